#include "bankfiles.h"

#include "filesave.h"
#include "stagedfile.h"
#include "updatefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

BankFilePaths bankFilePaths(const QString &configurationFolder)
{
    const QString bin =
        configurationFolder + QDir::separator() + UpdateFiles::BinFolderName + QDir::separator();
    return {bin + UpdateFiles::Bank1FileName, bin + UpdateFiles::Bank2FileName};
}

namespace {

const QLatin1String kPendingSuffix(".pending");

// Replaces to with from in one step, whatever to was; false with the system's reason.
bool replaceWith(const QString &from, const QString &to, QString *error)
{
    std::error_code code;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()),
                            std::filesystem::path(to.toStdU16String()), code);
    if (!code)
        return true;
    if (error)
        *error = QStringLiteral("%1: %2").arg(to, QString::fromLocal8Bit(code.message().c_str()));
    return false;
}

bool removeFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.exists() || file.remove())
        return true;
    if (error)
        *error = QStringLiteral("%1: %2").arg(path, file.errorString());
    return false;
}

} // namespace

BankPairWrite::BankPairWrite(const QString &configurationFolder) : m_folder(configurationFolder) {}

BankPairWrite::~BankPairWrite()
{
    discard();
}

BankFilePaths BankPairWrite::pendingPaths(const QString &configurationFolder)
{
    const BankFilePaths paths = bankFilePaths(configurationFolder);
    return {paths.bank1 + kPendingSuffix, paths.bank2 + kPendingSuffix};
}

bool BankPairWrite::settleLeftover(const QString &configurationFolder, QString *error)
{
    const BankFilePaths paths = bankFilePaths(configurationFolder);
    const BankFilePaths pending = pendingPaths(configurationFolder);
    // Bank 2 is staged only after bank 1 is whole, and renamed last: while it waits, the pair is
    // complete and bank 1 is either still pending or already in place.
    if (QFileInfo(pending.bank2).isFile()) {
        if (QFileInfo(pending.bank1).isFile() && !replaceWith(pending.bank1, paths.bank1, error))
            return false;
        if (!replaceWith(pending.bank2, paths.bank2, error))
            return false;
        syncFolder(QFileInfo(paths.bank1).absolutePath());
        return true;
    }
    return removeFile(pending.bank1, error);
}

bool BankPairWrite::stage(QByteArrayView bank1, QByteArrayView bank2, QString *error)
{
    discard();
    const BankFilePaths paths = bankFilePaths(m_folder);
    const QString bin = QFileInfo(paths.bank1).absolutePath();
    if (!QDir().mkpath(bin)) {
        if (error)
            *error = QStringLiteral("%1: the folder cannot be created").arg(bin);
        return false;
    }
    if (!settleLeftover(m_folder, error))
        return false;
    // A folder in a bank's place would only be found by the rename, after the other bank moved.
    for (const QString &path : {paths.bank1, paths.bank2}) {
        if (QFileInfo(path).isDir()) {
            if (error)
                *error = QStringLiteral("%1: a folder is in the way").arg(path);
            return false;
        }
    }
    const BankFilePaths pending = pendingPaths(m_folder);
    m_staged = true;
    if (!saveBytesAtomically(bank1.toByteArray(), pending.bank1, error) ||
        !saveBytesAtomically(bank2.toByteArray(), pending.bank2, error)) {
        discard();
        return false;
    }
    return true;
}

bool BankPairWrite::commit(QString *error)
{
    if (!m_staged) {
        if (error)
            *error = QStringLiteral("%1: no images were written").arg(bankFilePaths(m_folder).bank1);
        return false;
    }
    const BankFilePaths paths = bankFilePaths(m_folder);
    const BankFilePaths pending = pendingPaths(m_folder);
    if (!replaceWith(pending.bank1, paths.bank1, error)) {
        discard();
        return false;
    }
    // From here the pair is decided: should bank 2 not move now, the next write finishes it.
    m_staged = false;
    if (!replaceWith(pending.bank2, paths.bank2, error))
        return false;
    syncFolder(QFileInfo(paths.bank1).absolutePath());
    return true;
}

void BankPairWrite::discard()
{
    if (!m_staged)
        return;
    m_staged = false;
    const BankFilePaths pending = pendingPaths(m_folder);
    // Bank 2 first, so that a pending bank 1 left alone never reads as a complete pair.
    QFile::remove(pending.bank2);
    QFile::remove(pending.bank1);
}

bool Save_Bank_Files(const QString &configurationFolder, QByteArrayView bank1, QByteArrayView bank2,
                     QString *error)
{
    BankPairWrite pair(configurationFolder);
    return pair.stage(bank1, bank2, error) && pair.commit(error);
}
