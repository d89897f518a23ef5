/*
 * Writes one description file (EDE, EDS, GSD or MIB) for a configuration folder from the command
 * line. The four public entry points pass their kind to one shared routine. That routine parses
 * --out and --overwrite, resolves the folder, loads the English texts, asks the kind's
 * precondition about the configuration's files, builds the lines and saves them. Each failure
 * prints one message and returns CliExit::Error; nothing is saved until the build has succeeded,
 * and the output path is printed only on success.
 */
#include "clijob.h"

#include "configurationfiles.h"
#include "descriptionclock.h"
#include "descriptionexport.h"
#include "textlines.h"
#include "texttable.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Writes one description file of the configuration, as its main-window button does, with the name
// given instead of asked. An existing file is replaced only with --overwrite.
int runDescriptionJob(DescriptionKind kind, const QStringList &args)
{
    const DescriptionKindSpec &spec = descriptionKind(kind);
    // A copy, so the take helpers can remove what they consume; after the flag and option are
    // taken, exactly the CONFIG argument must remain.
    QStringList arguments = args;
    const bool overwrite = takeFlag(arguments, QStringLiteral("--overwrite"));
    bool outOk = true;
    const QString out = takeOption(arguments, QStringLiteral("--out"), &outOk);
    // A leftover that starts with "--" is an option nobody took, such as a misspelt one, and is
    // refused rather than read as the folder.
    if (!outOk || out.isEmpty() || arguments.size() != 1 ||
        arguments.first().startsWith(QLatin1String("--"))) {
        printError(
            QStringLiteral("usage: cfg4416 %1 CONFIG --out FILE [--overwrite]").arg(QLatin1String(spec.job)));
        return CliExit::Error;
    }
    const QString folder = resolveConfigFolder(arguments.first());
    if (folder.isEmpty())
        return CliExit::Error;
    // Loaded before any MessageText below is rendered.
    Text_Table().Load_English_Texts();

    const DescriptionFiles files =
        descriptionFilesOf(ConfigurationFiles::in(QDir::toNativeSeparators(folder)), QDir(folder).dirName());

    MessageText refusal = descriptionPrecondition(kind, files);
    if (!refusal.isNull()) {
        printError(refusal.render());
        return CliExit::Error;
    }
    // The --out name goes through descriptionFileName for this kind before it is made absolute, so
    // the path that is checked, written and printed is the same one.
    const QString path =
        QDir::toNativeSeparators(QFileInfo(descriptionFileName(kind, out)).absoluteFilePath());
    if (QFileInfo(path).isDir()) {
        printError(QStringLiteral("%1: a folder, not a file").arg(path));
        return CliExit::Error;
    }
    // An existing file without --overwrite is refused before the build runs.
    if (QFileInfo::exists(path) && !overwrite) {
        printError(QStringLiteral("%1: the file already exists; --overwrite replaces it").arg(path));
        return CliExit::Error;
    }
    const DescriptionBuild build =
        buildDescription(kind, files, ProductConstants::shipped(), descriptionNow());
    if (!build.error.isNull()) {
        printError(build.error.render());
        return CliExit::Error;
    }
    QString error;
    if (!saveLines(build.lines, path, &error)) {
        printError(error);
        return CliExit::Error;
    }
    printOut(path);
    return CliExit::Success;
}

} // namespace

// The four entry points differ only in the kind, which also picks the job name shown in the usage
// line.
int runEdeJob(const QStringList &arguments)
{
    return runDescriptionJob(DescriptionKind::Ede, arguments);
}

int runEdsJob(const QStringList &arguments)
{
    return runDescriptionJob(DescriptionKind::Eds, arguments);
}

int runGsdJob(const QStringList &arguments)
{
    return runDescriptionJob(DescriptionKind::Gsd, arguments);
}

int runMibJob(const QStringList &arguments)
{
    return runDescriptionJob(DescriptionKind::Mib, arguments);
}
