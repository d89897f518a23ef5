/*
 * Runs an external program for tests and returns its exit code and output; the executable under
 * test comes from the CFG4416_BIN environment variable.
 */
#include "processrun.h"

#include <QProcess>

QString cfg4416Executable() { return qEnvironmentVariable("CFG4416_BIN"); }

ProcessResult runProcess(const QString &program, const QStringList &arguments,
                         const QProcessEnvironment &environment, int timeoutMs)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ProcessResult result;
    // On timeout the process is killed and given up to five seconds to end; only the error text is
    // returned and exitCode stays -1.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        result.err = process.errorString();
        return result;
    }
    // A crash gives -1 as well.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = QString::fromUtf8(process.readAllStandardOutput());
    result.err = QString::fromUtf8(process.readAllStandardError());
    return result;
}
