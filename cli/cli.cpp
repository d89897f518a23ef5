#include "cli.h"

#include "clijob.h"
#include "quotedtext.h"

// The image jobs (buildjob.cpp, dumpjob.cpp).
int runBuildJob(const QStringList &arguments);
int runDumpJob(const QStringList &arguments);
// The OPC UA browse (scanjob.cpp).
int runScanJob(const QStringList &arguments);
// Variable lists as CSV (csvjob.cpp).
int runCsvJob(const QStringList &arguments);
// The PROFINET data areas (mapjob.cpp).
int runMapJob(const QStringList &arguments);

namespace {

const CliJob kJobs[] = {
    {"build", "CONFIG", runBuildJob},
    {"check", "CONFIG", runCheckJob},
    {"csv", "export CONFIG FILE | csv import CONFIG FILE [--replace]", runCsvJob},
    {"dump", "FILE [--json]", runDumpJob},
    {"gsdml", "CONFIG [--user PART] [--out DIR]", runGsdmlJob},
    {"language", "FILE.lng [--json]", runLanguageJob},
    {"map", "CONFIG [--json]", runMapJob},
    {"scan", "URL [--auth anonymous|user|certificate] [--user U] [--password P] [--cert FILE] [--key FILE] "
             "[--mode none|sign|sign-and-encrypt] [--policy NAME] [--json]",
     runScanJob},
    {"update", "CONFIG --ip A.B.C.D [--option both|firmware|configuration] [--no-read-back]", runUpdateJob},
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
