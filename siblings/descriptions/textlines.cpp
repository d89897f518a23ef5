#include "textlines.h"

#include "ansicodec.h"
#include "filesave.h"

QByteArray encodeLines(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += toAnsi(line);
        bytes += "\r\n";
    }
    return bytes;
}

bool saveLines(const QStringList &lines, const QString &path, QString *error)
{
    return saveBytesAtomically(encodeLines(lines), path, error);
}
