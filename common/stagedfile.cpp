#include "stagedfile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

StagedFile::StagedFile(const QString &path) : m_path(path) {}

StagedFile::~StagedFile()
{
    cancel();
}

bool StagedFile::fail(const QString &reason, QString *error)
{
    if (error)
        *error = QStringLiteral("%1: %2").arg(m_path, reason);
    cancel();
    return false;
}

bool StagedFile::write(QByteArrayView bytes, QString *error)
{
    cancel();
    // A folder in the file's place would only be found by the rename at commit.
    if (QFileInfo(m_path).isDir())
        return fail(QStringLiteral("a folder is in the way"), error);
    m_file = std::make_unique<QSaveFile>(m_path);
    // Unbuffered, so a write the disk cannot take fails here with the system's reason; a buffered
    // write that fails only when commit() flushes is not reported and leaves an empty file behind.
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(m_file->errorString(), error);
    if (m_file->write(bytes.data(), bytes.size()) != bytes.size())
        return fail(m_file->errorString(), error);
#ifdef Q_OS_UNIX
    // The bytes must be on the disk before the rename makes them the file (delayed allocation can
    // still fail here).
    if (::fsync(m_file->handle()) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)), error);
#endif
    return true;
}

bool StagedFile::commit(QString *error)
{
    if (!m_file)
        return fail(QStringLiteral("nothing was written"), error);
    if (!m_file->commit())
        return fail(m_file->errorString(), error);
    m_file.reset();
    syncFolder(QFileInfo(m_path).absolutePath());
    return true;
}

void StagedFile::cancel()
{
    if (m_file) {
        m_file->cancelWriting();
        m_file.reset();
    }
}

void syncFolder(const QString &folder)
{
#ifdef Q_OS_UNIX
    const int handle = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (handle >= 0) {
        ::fsync(handle);
        ::close(handle);
    }
#else
    Q_UNUSED(folder);
#endif
}
