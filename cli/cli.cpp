/*
 * Sends the command line to a job. The first argument is matched against the names in a fixed
 * table, the remaining arguments go to that job's function, and its return value becomes the exit
 * code. The same table produces the usage text, so one row both makes a job reachable and lists
 * it. The help words print the usage and succeed. An unknown or missing name prints the usage and
 * fails with the error code.
 */
#include "cli.h"

#include "clijob.h"
#include "quotedtext.h"

// The image jobs (buildjob.cpp, dumpjob.cpp).
int runBuildJob(const QStringList &arguments);
int runDumpJob(const QStringList &arguments);
// The OPC UA browse (scanjob.cpp) and its trust store (pkijob.cpp).
int runScanJob(const QStringList &arguments);
int runPkiJob(const QStringList &arguments);
// Variable lists as CSV (csvjob.cpp).
int runCsvJob(const QStringList &arguments);
// The PROFINET data areas (mapjob.cpp).
int runMapJob(const QStringList &arguments);
// The variables checked on their servers (verifyjob.cpp).
int runVerifyJob(const QStringList &arguments);
// The sibling converters' description files (descriptionjobs.cpp).
int runEdeJob(const QStringList &arguments);
int runEdsJob(const QStringList &arguments);
int runGsdJob(const QStringList &arguments);
int runMibJob(const QStringList &arguments);

namespace {

// Rows are searched in order by exact name. Each usage string holds only the arguments after the
// name, because printUsage prints "cfg4416 NAME" in front of it.
const CliJob kJobs[] = {
    {"build", "CONFIG", runBuildJob},
    {"check", "CONFIG", runCheckJob},
    {"csv", "export CONFIG FILE | csv import CONFIG FILE [--replace]", runCsvJob},
    {"dump", "FILE [--json]", runDumpJob},
    {"ede", "CONFIG --out FILE [--overwrite]", runEdeJob},
    {"eds", "CONFIG --out FILE [--overwrite]", runEdsJob},
    {"gsd", "CONFIG --out FILE [--overwrite]", runGsdJob},
    {"gsdml", "CONFIG [--user PART] [--out DIR]", runGsdmlJob},
    {"language", "FILE.lng [--json]", runLanguageJob},
    {"map", "CONFIG [--json]", runMapJob},
    {"mib", "CONFIG --out FILE [--overwrite]", runMibJob},
    {"pki", "list | trust FILE | reject THUMBPRINT [--pki DIR]", runPkiJob},
    {"scan",
     "URL [--auth anonymous|user|certificate] [--user U] [--password P] [--cert FILE] [--key FILE] "
     "[--mode none|sign|sign-and-encrypt] [--policy NAME] [--trust-server] [--pki DIR] [--json]",
     runScanJob},
    {"update", "CONFIG --ip A.B.C.D [--option both|firmware|configuration] [--no-read-back]", runUpdateJob},
    {"verify", "CONFIG [--pki DIR] [--json]", runVerifyJob},
};

void printUsage()
{
    printError(QStringLiteral("usage: cfg4416 [--home DIR] JOB ARGUMENTS (no arguments start the configurator)"));
    for (const CliJob &job : kJobs)
        printError(QStringLiteral("  cfg4416 %1 %2").arg(QString::fromLatin1(job.name), QString::fromLatin1(job.usage)));
}

} // namespace

int runCommandLine(const QStringList &arguments)
{
    // With no arguments, value(0) gives an empty string. That matches no row, so it ends at the
    // unknown-job message.
    const QString name = arguments.value(0);
    if (name == u"--help" || name == u"-h" || name == u"help") {
        printUsage();
        return CliExit::Success;
    }
    for (const CliJob &job : kJobs) {
        if (name == QLatin1String(job.name))
            return job.run(arguments.mid(1));
    }
    printError(QStringLiteral("cfg4416: unknown job %1").arg(quoted(name)));
    printUsage();
    return CliExit::Error;
}
