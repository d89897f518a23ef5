#include "clijob.h"

#include "clientfilecheck.h"

#include "messagetext.h"
#include "pargencheck.h"
#include "pargenfile.h"
#include "texttable.h"

#include <QDir>
#include <functional>

namespace {

// One row per file the configuration's windows check, in the order they are checked.
struct FileChecker
{
    const char *fileName;
    std::function<FileCheck(const QString &path)> check;
};

// ParGen.xml as the parameter window shows it after loading it: a missing file shows the defaults.
FileCheck checkParGen(const QString &path)
{
    ParGenValues values;
    QString error;
    if (ParGenFile::load(path, values, &error) == ParGenFile::LoadResult::Unreadable) {
        // The loader names the file by its path; the job names it once, before every message.
        const QString prefix = path + QStringLiteral(": ");
        return {FileCheck::Outcome::Unreadable, error.startsWith(prefix) ? error.mid(prefix.size()) : error};
    }
    const MessageText message = ParGenCheck::Controllo_Dati(values);
    if (message.isNull())
        return {};
    return {FileCheck::Outcome::RuleFailed, message.render()};
}

const FileChecker kCheckers[] = {
    {"ParGen.xml", checkParGen},
    {"OPC_UA_Client.xml", checkOpcUaClientFile},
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
