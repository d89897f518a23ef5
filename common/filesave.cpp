/*
 * Saves bytes through a StagedFile, writing and then committing, and copies a file by reading it
 * whole and saving the copy the same way.
 */
#include "filesave.h"

#include "stagedfile.h"

#include <QFile>

bool saveBytesAtomically(const QByteArray &bytes, const QString &path, QString *error)
{
    StagedFile file(path);
    // commit runs only after write succeeds, and whichever step fails leaves its reason in error.
    return file.write(bytes, error) && file.commit(error);
}

bool keepCopyOf(const QString &path, const QString &copyPath, QString *error)
{
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, source.errorString());
        return false;
    }
    return saveBytesAtomically(source.readAll(), copyPath, error);
}
