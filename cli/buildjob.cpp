/*
 * Implements the build job: it accepts exactly one argument naming a configuration, compiles that
 * configuration's files into two banks with a BankBuilder, and prints each bank file's path with
 * the byte length the builder reports.
 */
#include "clijob.h"

#include "bankbuilder.h"
#include "bankfiles.h"
#include "configurationfiles.h"
#include "updatedevice.h"

// Compiles a configuration into its two bank files, as Step 5 does before the update dialog.
int runBuildJob(const QStringList &args)
{
    if (args.size() != 1) {
        printError(QStringLiteral("usage: cfg4416 build CONFIG"));
        return CliExit::Error;
    }
    const QString folder = resolveConfigFolder(args.first());
    if (folder.isEmpty())
        return CliExit::Error;

    BankBuilder builder;
    QString error;
    if (!buildBankFiles(builder, ConfigurationFiles::in(folder), &error)) {
        printError(error);
        return CliExit::Error;
    }
    // The paths are derived from the folder alone, while the printed lengths are read from the
    // builder that buildBankFiles filled.
    const BankFilePaths paths = bankFilePaths(folder);
    printOut(QStringLiteral("%1 (%2 bytes)").arg(paths.bank1).arg(builder.Bank1_Length));
    printOut(QStringLiteral("%1 (%2 bytes)").arg(paths.bank2).arg(builder.Bank2_Length));
    return CliExit::Success;
}
