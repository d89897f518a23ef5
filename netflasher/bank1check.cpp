/*
 * Checks a fixed-bank image and decodes its facts. The size must equal Bank1Size, both name fields
 * must end in a zero byte, and the stored checksum must match the computed one. Facts are filled
 * before the name and checksum checks, so on those failures the caller still has what was decoded.
 * Offsets and sizes come from Bank1Layout.
 */
#include "bank1check.h"

#include "bank1layout.h"
#include "bytereader.h"
#include "updatefiles.h"

namespace {

// Four consecutive bytes read as unsigned, so a byte 0xC0 prints as 192 rather than -64.
QString dotted(const QByteArray &image, Bank1Field field)
{
    const int offset = Bank1Layout::field(field).offset;
    return QStringLiteral("%1.%2.%3.%4")
        .arg(quint8(image[offset]))
        .arg(quint8(image[offset + 1]))
        .arg(quint8(image[offset + 2]))
        .arg(quint8(image[offset + 3]));
}

// A zero-filled text field: the bytes before the first zero, one character each.
QString textField(const QByteArray &image, Bank1Field field)
{
    const Bank1FieldLayout &layout = Bank1Layout::field(field);
    // Bytes from the first zero on are dropped; a field with no zero yields all its bytes.
    QByteArray bytes = image.mid(layout.offset, layout.size);
    const qsizetype end = bytes.indexOf('\0');
    if (end >= 0)
        bytes.truncate(end);
    return QString::fromLatin1(bytes);
}

// The last byte of a text field, which must be the zero that ends the text.
bool endsWithZero(const QByteArray &image, Bank1Field field)
{
    const Bank1FieldLayout &layout = Bank1Layout::field(field);
    return image[layout.offset + layout.size - 1] == '\0';
}

} // namespace

bool checkBank1(const QByteArray &image, Bank1Facts &facts, QString *error)
{
    if (image.size() != qsizetype(UpdateFiles::Bank1Size)) {
        if (error)
            *error = QStringLiteral("is %1 bytes long, not %2").arg(image.size()).arg(UpdateFiles::Bank1Size);
        return false;
    }
    const ByteReader view(image);
    facts.computedChecksum =
        bank1Checksum(std::span(reinterpret_cast<const quint8 *>(image.constData()), size_t(image.size())));
    view.u32(Bank1Layout::field(Bank1Field::Checksum).offset, facts.storedChecksum);
    view.u32(Bank1Layout::field(Bank1Field::Bank2Base).offset, facts.bank2Base);
    facts.version = textField(image, Bank1Field::Version);
    facts.stationName = textField(image, Bank1Field::StationName);
    facts.profinetAddress = dotted(image, Bank1Field::ProfinetIp);
    facts.opcUaClientAddress = dotted(image, Bank1Field::ClientIp);
    // The device reads both names up to a zero byte, so each field must end with one.
    for (const Bank1Field name : {Bank1Field::StationName, Bank1Field::DeviceName}) {
        if (!endsWithZero(image, name)) {
            if (error)
                *error = QStringLiteral("a name field at 0x%1 has no closing zero byte")
                             .arg(Bank1Layout::field(name).offset, 3, 16, QLatin1Char('0'));
            return false;
        }
    }
    // Checked after the terminators, so a missing closing zero is reported first; both sums print
    // as eight zero-padded hex digits.
    if (facts.storedChecksum != facts.computedChecksum) {
        if (error)
            *error = QStringLiteral("checksum 0x%1 stored, but its bytes sum to 0x%2")
                         .arg(facts.storedChecksum, 8, 16, QLatin1Char('0'))
                         .arg(facts.computedChecksum, 8, 16, QLatin1Char('0'));
        return false;
    }
    return true;
}
