/*
 * Writes the configuration's GSDML file. The values come from the configuration's ParGen.xml. The
 * name is composed from a fixed part, the optional --user part and today's date, and the file goes
 * into --out or, without it, the configuration folder itself. All argument, user-part and folder
 * checks come before the read, and the written path is printed on success.
 */
#include "clijob.h"

#include "gsdmldocument.h"
#include "gsdmlfilename.h"
#include "gsdmlvalues.h"
#include "quotedtext.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>

// Writes the configuration's GSDML file, as Step 4 does, without asking before it overwrites.
int runGsdmlJob(const QStringList &args)
{
    QStringList arguments = args;
    bool userOk = true;
    bool outOk = true;
    const QString userPart = takeOption(arguments, QStringLiteral("--user"), &userOk);
    const QString outFolder = takeOption(arguments, QStringLiteral("--out"), &outOk);
    if (!userOk || !outOk || arguments.size() != 1 || arguments.first().startsWith(QLatin1String("--"))) {
        printError(QStringLiteral("usage: cfg4416 gsdml CONFIG [--user PART] [--out DIR]"));
        return CliExit::Error;
    }
    const QString folder = resolveConfigFolder(arguments.first());
    if (folder.isEmpty())
        return CliExit::Error;
    // Checked before the name is composed, so the user part cannot carry the file into another
    // folder or put control characters into the name.
    if (!GsdmlFileName::isPlainUserPart(userPart)) {
        printError(
            QStringLiteral("gsdml: the user part %1 must not hold folder separators or control characters")
                .arg(quoted(userPart)));
        return CliExit::Error;
    }
    // An empty --out, given or not, means the configuration folder.
    const QString target = outFolder.isEmpty() ? folder : outFolder;
    if (!QFileInfo(target).isDir()) {
        printError(QStringLiteral("%1: no such folder").arg(target));
        return CliExit::Error;
    }

    const QString name = GsdmlFileName::compose(GsdmlFileName::FixedPart, userPart,
                                                GsdmlFileName::datePart(QDate::currentDate()));
    const QString path = QDir::toNativeSeparators(QDir(QDir(target).absolutePath()).filePath(name));
    GsdmlValues values;
    QString error;
    // Short-circuit: a failed read skips the write, and both steps report through the same error
    // string.
    if (!readGsdmlValues(QDir(folder).filePath(QStringLiteral("ParGen.xml")), values, &error) ||
        !Gsdml::writeFile(path, values, &error)) {
        printError(error);
        return CliExit::Error;
    }
    printOut(path);
    return CliExit::Success;
}
