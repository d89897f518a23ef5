/*
 * Runs Start_Program against real system programs and checks the ProgramRun it returns. The third
 * argument asks it to wait for the program, and that wait is capped by a time limit that tests can
 * set.
 */
#include "startprogram.h"

#include <QElapsedTimer>
#include <QTest>

class tst_StartProgram : public QObject
{
    Q_OBJECT

private slots:
    void exitCodeAfterEnd();
    void missingProgram();
    void stopsWaitingAtTheLimit();
};

void tst_StartProgram::exitCodeAfterEnd()
{
    const ProgramRun run = Start_Program(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("exit 3")}, true);
    QVERIFY(run.started);
    QVERIFY(run.finished);
    QCOMPARE(run.exitCode, 3);
}

void tst_StartProgram::missingProgram()
{
    const ProgramRun run = Start_Program(QStringLiteral("/nonexistent/NetFlasher"), {}, false);
    QVERIFY(!run.started);
    QVERIFY(!run.error.isEmpty());
}

void tst_StartProgram::stopsWaitingAtTheLimit()
{
    // The limit is global, so it is saved and restored straight after the call, before any QVERIFY
    // can return early.
    const int saved = startProgramTimeLimitMs();
    setStartProgramTimeLimitMs(300);
    QElapsedTimer timer;
    timer.start();
    const ProgramRun run = Start_Program(QStringLiteral("/bin/sleep"), {QStringLiteral("5")}, true);
    setStartProgramTimeLimitMs(saved);
    QVERIFY(run.started);
    QVERIFY(!run.finished);
    // The limit is 300 ms against a 5-second sleep. The 4000 ms bound leaves slack yet still shows
    // the wait did not last the full 5 s.
    QVERIFY2(timer.elapsed() < 4000, "the wait must end at the limit, not with the program");
}

QTEST_GUILESS_MAIN(tst_StartProgram)
#include "tst_startprogram.moc"
