#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// How a program run by a test ended; exitCode is -1 when it crashed or did not end in time.
struct ProcessResult
{
    int exitCode = -1;
    QString out;
    QString err;
};

// The configurator's executable, as the build hands it to every test.
QString cfg4416Executable();

// Runs program with arguments and waits for it to end.
ProcessResult runProcess(const QString &program, const QStringList &arguments,
                         const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
                         int timeoutMs = 30000);
