#include "bankfiles.h"

#include "filesave.h"
#include "updatefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

BankFilePaths bankFilePaths(const QString &configurationFolder)
{
    const QString bin =
        configurationFolder + QDir::separator() + UpdateFiles::BinFolderName + QDir::separator();
    return {bin + UpdateFiles::Bank1FileName, bin + UpdateFiles::Bank2FileName};
}

namespace {

// What was at a path before it is overwritten, so it can be put back.
struct PreviousFile
{
    bool existed = false;
    QByteArray bytes;
};

bool remember(const QString &path, PreviousFile &previous, QString *error)
{
    QFile file(path);
    previous.existed = file.exists();
    if (!previous.existed)
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    previous.bytes = file.readAll();
    return true;
}

bool putBack(const QString &path, const PreviousFile &previous)
{
    return previous.existed ? saveBytesAtomically(previous.bytes, path) : QFile::remove(path);
}

} // namespace

bool Save_Bank_Files(const QString &configurationFolder, QByteArrayView bank1, QByteArrayView bank2,
                     QString *error)
{
    const BankFilePaths paths = bankFilePaths(configurationFolder);
    const QString bin = QFileInfo(paths.bank1).absolutePath();
    if (!QDir().mkpath(bin)) {
        if (error)
            *error = QStringLiteral("%1: the folder cannot be created").arg(bin);
        return false;
    }
    PreviousFile previousBank1;
    if (!remember(paths.bank1, previousBank1, error))
        return false;
    if (!saveBytesAtomically(bank1.toByteArray(), paths.bank1, error))
        return false;
    if (!saveBytesAtomically(bank2.toByteArray(), paths.bank2, error)) {
        if (!putBack(paths.bank1, previousBank1) && error)
            *error += QStringLiteral("; %1 could not be put back and no longer matches %2")
                          .arg(paths.bank1, paths.bank2);
        return false;
    }
    return true;
}
