#include "clijob.h"

#include "clientfilecheck.h"

#include "messagetext.h"
#include "texttable.h"

#include <QDir>
#include <functional>

namespace {

// What checking one file of a configuration found.
struct FileCheck
{
    enum class Outcome { Passed, RuleFailed, Unreadable };
    Outcome outcome = Outcome::Passed;
    QString message; // the text the window would show, or why the file could not be loaded
};

// One row per file the configuration's windows check, in the order they are checked.
struct FileChecker
{
    const char *fileName;
    std::function<FileCheck(const QString &path)> check;
};

const FileChecker kCheckers[] = {
    // Filled by the subsystems that own the files.
    {nullptr, nullptr},
    {"OPC_UA_Client.xml",
     [](const QString &path) {
         const ClientFileCheck c = checkOpcUaClientFile(path);
         const FileCheck::Outcome outcome[] = {FileCheck::Outcome::Passed, FileCheck::Outcome::RuleFailed,
                                               FileCheck::Outcome::Unreadable};
         return FileCheck{outcome[int(c.outcome)], c.message};
     }},
};

} // namespace

// Runs each file's checks as its window would and prints the first failure of each.
int runCheckJob(const QStringList &args)
{
    if (args.size() != 1) {
        printError(QStringLiteral("usage: cfg4416 check CONFIG"));
        return CliExit::Error;
    }
    const QString folder = resolveConfigFolder(args.first());
    if (folder.isEmpty())
        return CliExit::Error;
    Text_Table().Load_English_Texts();

    int exitCode = CliExit::Success;
    for (const FileChecker &checker : kCheckers) {
        if (!checker.fileName)
            continue;
        const QString name = QString::fromLatin1(checker.fileName);
        const FileCheck result = checker.check(QDir(folder).filePath(name));
        switch (result.outcome) {
        case FileCheck::Outcome::Passed:
            break;
        case FileCheck::Outcome::RuleFailed:
            printOut(QStringLiteral("%1: %2").arg(name, result.message));
            exitCode = std::max(exitCode, CliExit::CheckFailed);
            break;
        case FileCheck::Outcome::Unreadable:
            printError(QStringLiteral("%1: %2").arg(name, result.message));
            exitCode = CliExit::Error;
            break;
        }
    }
    return exitCode;
}
