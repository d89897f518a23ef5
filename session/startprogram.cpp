/*
 * Runs an external program and waits for it inside a local event loop that stops when the program
 * ends or the time limit passes, whichever comes first. The limit is a file-wide value, read when
 * each wait starts.
 */
#include "startprogram.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QTimer>

namespace {
int g_timeLimitMs = 150000;
}

int startProgramTimeLimitMs() { return g_timeLimitMs; }
void setStartProgramTimeLimitMs(int ms) { g_timeLimitMs = ms; }

ProgramRun Start_Program(const QString &NomeSW, const QStringList &Parameter, bool tipo,
                         const QProcessEnvironment &environment)
{
    Q_UNUSED(tipo);
    ProgramRun run;
    // On the heap: a program still running at the time limit goes on, and is released when it ends.
    auto *process = new QProcess(QCoreApplication::instance());
    process->setProcessEnvironment(environment);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(NomeSW, Parameter);
    // Fails after 10 s without a start; the error message is kept, the process is freed and
    // started stays false.
    if (!process->waitForStarted(10000)) {
        run.error = process->errorString();
        delete process;
        return run;
    }
    run.started = true;

    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(process, &QProcess::finished, &loop, &QEventLoop::quit);
    limit.start(g_timeLimitMs);
    // A program that has already ended would never send finished to this loop, which would then
    // wait out the whole limit.
    if (process->state() != QProcess::NotRunning)
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    if (process->state() == QProcess::NotRunning) {
        run.finished = true;
        run.exitCode = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
        delete process;
    } else {
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    }
    return run;
}
