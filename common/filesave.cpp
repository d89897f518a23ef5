#include "filesave.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#endif

bool saveBytesAtomically(const QByteArray &bytes, const QString &path, QString *error)
{
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, reason);
        return false;
    };
    QSaveFile file(path);
    // Unbuffered, so a write the disk cannot take fails here with the system's reason; a buffered
    // write that fails only when commit() flushes is not reported and leaves an empty file behind.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return fail(reason);
    }
#ifdef Q_OS_UNIX
    // The bytes must be on the disk before the rename makes them the file (delayed allocation can
    // still fail here).
    if (::fsync(file.handle()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        file.cancelWriting();
        return fail(reason);
    }
#endif
    if (!file.commit())
        return fail(file.errorString());
#ifdef Q_OS_UNIX
    // And the rename itself must survive a power cut.
    const int folder = ::open(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
#endif
    return true;
}
