/*
 * Converts between Windows-1252 bytes and text, one byte per character, and decodes text files
 * whose byte-order mark selects UTF-8 or UTF-16.
 */
#include "ansicodec.h"

#include "windows1252.h"

#include <QStringDecoder>

QString fromAnsi(QByteArrayView bytes)
{
    QString out;
    // Sized up front because each byte maps to exactly one UTF-16 unit, so writing by index fills
    // the whole string.
    out.resize(bytes.size());
    QChar *d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i)
        d[i] = QChar(char16_t(uaprobe::windows1252CodePoint(quint8(bytes[i]))));
    return out;
}

QByteArray toAnsi(QStringView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        // Starts as '?', which stays when windows1252Byte finds no byte for the character.
        char byte = '?';
        uaprobe::windows1252Byte(c.unicode(), byte);
        out.append(byte);
    }
    return out;
}

QString decodeTextFile(QByteArrayView bytes)
{
    // The mark is sliced off before decoding, so it never reaches the text.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QStringDecoder(QStringConverter::Utf8).decode(bytes.sliced(3));
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringConverter::Utf16LE).decode(bytes.sliced(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringConverter::Utf16BE).decode(bytes.sliced(2));
    return fromAnsi(bytes);
}
