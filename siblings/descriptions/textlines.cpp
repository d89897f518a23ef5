/*
 * Turns lines into the bytes of a description file, each line passed through toAnsi and ended by
 * CR LF (the last one too, so no lines give no bytes), then saves them atomically.
 */
#include "textlines.h"

#include "ansicodec.h"
#include "filesave.h"
#include "textutil.h"

QByteArray encodeLines(const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines) {
        bytes += toAnsi(line);
        bytes += "\r\n";
    }
    return bytes;
}

QString withExtension(const QString &chosen, QStringView extension)
{
    // right() returns the whole name when it is shorter than the extension, so a bare "csv" still
    // gets ".csv" appended.
    if (equalsFoldingAsciiLetters(QStringView(chosen).right(extension.size()), extension))
        return chosen;
    return chosen + extension.toString();
}

bool saveLines(const QStringList &lines, const QString &path, QString *error)
{
    return saveBytesAtomically(encodeLines(lines), path, error);
}
