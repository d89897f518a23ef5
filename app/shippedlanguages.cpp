/*
 * Copies the language files built into the program's resources into the language folder. Any name
 * already present there is skipped, and the names actually written are reported.
 */
#include "shippedlanguages.h"

#include "filesave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ShippedLanguages {

namespace {

const QString kResourceFolder = QStringLiteral(":/shipped-language");

} // namespace

QStringList fileNames()
{
    // Sorted by name, so installMissing copies files in name order.
    return QDir(kResourceFolder).entryList(QDir::Files, QDir::Name);
}

QStringList installMissing(const QString &dirLanguage)
{
    QStringList installed;
    const QDir target(dirLanguage);
    for (const QString &name : fileNames()) {
        const QString path = target.filePath(name);
        const QFileInfo existing(path);
        // A dangling link counts as the user's too: it is not replaced.
        if (existing.exists() || existing.isSymLink())
            continue;
        QFile source(kResourceFolder + QLatin1Char('/') + name);
        // An unreadable resource is skipped; only files that saveBytesAtomically reports as
        // written are returned.
        if (!source.open(QIODevice::ReadOnly))
            continue;
        if (saveBytesAtomically(source.readAll(), path))
            installed << name;
    }
    return installed;
}

} // namespace ShippedLanguages
