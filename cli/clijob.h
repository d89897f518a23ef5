#pragma once

#include <QString>
#include <QStringList>

// One headless job of the executable.
struct CliJob
{
    const char *name;
    const char *usage; // the arguments after the job's name
    int (*run)(const QStringList &arguments); // arguments after the job's name
};

// Exit codes shared by every job.
namespace CliExit {
constexpr int Success = 0;
constexpr int CheckFailed = 1;
constexpr int Error = 2;
} // namespace CliExit

// Writes one line to standard output / standard error (UTF-8); on standard error, control characters
// are escaped and a very long message is cut.
void printOut(const QString &line);
void printError(const QString &line);

// Removes a flag such as "--json" from arguments; true when it was there.
bool takeFlag(QStringList &arguments, const QString &flag);
// Removes "--name VALUE" (or --name=VALUE) from arguments. ok is false when the value is missing.
QString takeOption(QStringList &arguments, const QString &name, bool *ok = nullptr);

// The jobs, one function each.
int runLanguageJob(const QStringList &arguments);

// The configuration folder a job names: a path to a folder, else a name under the home folder's
// PROJECTS. Empty (with a message on standard error) when neither exists.
QString resolveConfigFolder(const QString &argument);

int runCheckJob(const QStringList &arguments);

int runGsdmlJob(const QStringList &arguments);
int runUpdateJob(const QStringList &arguments);
