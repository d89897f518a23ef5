/*
 * Runs the built configurator's check command as a separate process on project "Plant" in a
 * temporary home folder. The project's OPC_UA_Client.xml is made from a fixture, optionally
 * changed by one text replacement, or left out. Each data row gives the expected exit code and a
 * line expected in stdout or stderr. A row expecting neither requires that no output line start
 * with the file name at all. The file's bytes are read before the run and compared after it. In
 * the rows, exit code 0 goes with a passing file or no file, 1 with a failed rule, and 2 with a
 * file that cannot be loaded.
 */
#include <QDir>
#include <QFile>
#include "processrun.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// `cfg4416 check` on a configuration's OPC_UA_Client.xml, run as a user would run it.
class tst_OpcUaCheckJob : public QObject
{
    Q_OBJECT

private slots:
    void check_data();
    void check();
};

void tst_OpcUaCheckJob::check_data()
{
    QTest::addColumn<QString>("fixture"); // empty: no file
    QTest::addColumn<QString>("patch");   // a text of the fixture to replace, then its replacement
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QString>("err");

    QTest::newRow("passes") << "editor_two_servers.xml" << "" << 0 << "" << "";
    QTest::newRow("no-file") << "" << "" << 0 << "" << "";
    QTest::newRow("rule-fails")
        << "editor_two_servers.xml" << "Enable=\"0\" DisplayName=\"Spare\"|Enable=\"1\" DisplayName=\"Spare\"" << 1
        << "OPC_UA_Client.xml: Error in Server Number 1 in Read Variable 3!! Time cannot be empty" << "";
    QTest::newRow("position-bound-filled-in")
        << "editor_two_servers.xml" << "Time=\"200\" Position=\"4\"|Time=\"200\" Position=\"1500\"" << 1
        << "OPC_UA_Client.xml: Error in Server Number 2 in Read Variable 2!! Position must be between 0 and 1499"
        << "";
    QTest::newRow("unloadable") << "broken_server_attribute.xml" << "" << 2 << ""
                                << "OPC_UA_Client.xml: line 1: server 2 lacks the attribute \"Mnemonic\"";
}

void tst_OpcUaCheckJob::check()
{
    QFETCH(QString, fixture);
    QFETCH(QString, patch);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const QString exe = cfg4416Executable();
    QVERIFY2(QFile::exists(exe), "the configurator's executable is not built");

    QTemporaryDir home;
    // The folder is made under PROJECTS in the home passed with --home, so the project name
    // "Plant" finds it.
    const QString folder = QDir(home.path()).filePath(QStringLiteral("PROJECTS/Plant"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("OPC_UA_Client.xml"));
    if (!fixture.isEmpty()) {
        QFile in(QDir(qEnvironmentVariable("CFG4416_TEST_DATA")).filePath(fixture));
        QVERIFY(in.open(QIODevice::ReadOnly));
        QByteArray bytes = in.readAll();
        if (!patch.isEmpty()) {
            const QStringList parts = patch.split(u'|');
            // If the fixture no longer holds the text, the row fails here rather than quietly
            // checking an unpatched file.
            QVERIFY(bytes.contains(parts[0].toUtf8()));
            bytes.replace(parts[0].toUtf8(), parts[1].toUtf8());
        }
        QFile outFile(path);
        QVERIFY(outFile.open(QIODevice::WriteOnly));
        outFile.write(bytes);
    }
    // With no file, before stays empty and the no-write check at the end is skipped.
    const QByteArray before = QFile::exists(path) ? [&] { QFile f(path); f.open(QIODevice::ReadOnly); return f.readAll(); }()
                                                  : QByteArray();

    const ProcessResult job =
        runProcess(exe, {QStringLiteral("--home"), home.path(), QStringLiteral("check"), QStringLiteral("Plant")});
    const QString &stdOut = job.out;
    const QString &stdErr = job.err;
    QCOMPARE(job.exitCode, exitCode);
    // Only lines about the client file are kept, taken from both streams, so unrelated output does
    // not count against the rows expecting silence.
    const QStringList ours = [](const QString &text) {
        QStringList lines;
        for (const QString &line : text.split(u'\n', Qt::SkipEmptyParts))
            if (line.startsWith(QStringLiteral("OPC_UA_Client.xml")))
                lines << line.trimmed();
        return lines;
    }(stdOut + stdErr);
    if (out.isEmpty() && err.isEmpty())
        QVERIFY2(ours.isEmpty(), qPrintable(ours.join(u'\n')));
    if (!out.isEmpty())
        QVERIFY2(stdOut.split(u'\n').contains(out), qPrintable(stdOut));
    if (!err.isEmpty())
        QVERIFY2(stdErr.split(u'\n').contains(err), qPrintable(stdErr));
    // Checking never writes.
    if (!before.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }
}

QTEST_APPLESS_MAIN(tst_OpcUaCheckJob)
#include "tst_opcuacheckjob.moc"
