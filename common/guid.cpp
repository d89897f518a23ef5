/*
 * Converts GUIDs between the struct and the 8-4-4-4-12 text: reading takes each group's
 * hexadecimal digits from fixed positions through readInteger, and writing pads each field with
 * zeros in upper case.
 */
#include "guid.h"

#include "integerreader.h"

namespace {

int hexField(const QString &text, int firstPosition, int length)
{
    // Positions count from 1; a text of 35 characters gives the last field from its one remaining digit.
    return readInteger(QStringLiteral("0x") + text.mid(firstPosition - 1, length), 0);
}

} // namespace

bool Str_To_Guid(const QString &text, TOPC_UA_Guid &guid)
{
    guid = TOPC_UA_Guid{};
    if (text.size() < 35)
        return false;
    // Eight digits read as a 32-bit bit pattern, so FFFFFFFF gives -1 and the cast restores
    // 0xFFFFFFFF.
    guid.data1 = quint32(hexField(text, 1, 8));
    guid.data2 = quint16(hexField(text, 10, 4));
    guid.data3 = quint16(hexField(text, 15, 4));
    // Group four starts at 20 and group five at 25, after the hyphen at 24, so a full text is 36
    // characters.
    constexpr int kBytePositions[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (int i = 0; i < 8; ++i)
        guid.data4[i] = quint8(hexField(text, kBytePositions[i], 2));
    return true;
}

QString guidToText(const TOPC_UA_Guid &guid)
{
    auto hex = [](quint64 v, int digits) { return QString::number(v, 16).toUpper().rightJustified(digits, u'0'); };
    QString out = hex(guid.data1, 8) + u'-' + hex(guid.data2, 4) + u'-' + hex(guid.data3, 4) + u'-';
    out += hex(guid.data4[0], 2) + hex(guid.data4[1], 2) + u'-';
    for (int i = 2; i < 8; ++i)
        out += hex(guid.data4[i], 2);
    return out;
}
