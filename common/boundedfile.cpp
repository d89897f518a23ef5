#include "boundedfile.h"

#include <QFile>

#include <algorithm>

bool readBoundedFile(const QString &path, QByteArray &bytes, qint64 maxBytes, QString *error)
{
    bytes.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // One byte past the limit at most, so a huge file or a device is refused without reading it all.
    // In pieces: a pipe or a file of the system may give less than asked, or tell no size.
    bytes.reserve(qsizetype(std::min(file.size(), maxBytes) + 1));
    while (bytes.size() <= maxBytes) {
        const QByteArray piece = file.read(std::min<qint64>(maxBytes + 1 - bytes.size(), 1 << 20));
        if (piece.isEmpty())
            break;
        bytes += piece;
    }
    QString problem;
    if (file.error() != QFileDevice::NoError)
        problem = file.errorString();
    else if (bytes.size() > maxBytes)
        problem = QStringLiteral("refused: larger than %1 bytes").arg(maxBytes);
    if (problem.isEmpty())
        return true;
    bytes.clear();
    if (error)
        *error = problem;
    return false;
}
