#pragma once

#include <QStringList>

// Runs the headless job the arguments name (the first argument is the job). Returns the exit code:
// 0 success, 1 a check failed, 2 bad input or an error (with a one-line message on standard error).
int runCommandLine(const QStringList &arguments);
