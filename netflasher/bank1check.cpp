#include "bank1check.h"

#include "byteview.h"
#include "updatefiles.h"

namespace {

// Offsets in the fixed bank.
constexpr int ProfinetAddressOffset = 0x028;
constexpr int StationNameOffset = 0x050;
constexpr int StationNameSize = 16;
constexpr int OpcUaClientAddressOffset = 0x184;
constexpr int DeviceNameOffset = 0x514;
constexpr int DeviceNameSize = 32;
constexpr int Bank2BaseOffset = 0x624;
constexpr int VersionOffset = 0x66C;
constexpr int VersionSize = 8;
constexpr int ChecksumOffset = 0x7FC;

QString dotted(const QByteArray &image, int offset)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(quint8(image[offset]))
        .arg(quint8(image[offset + 1]))
        .arg(quint8(image[offset + 2]))
        .arg(quint8(image[offset + 3]));
}

// A zero-filled text field: the bytes before the first zero, one character each.
QString textField(const QByteArray &image, int offset, int size)
{
    QByteArray bytes = image.mid(offset, size);
    const qsizetype end = bytes.indexOf('\0');
    if (end >= 0)
        bytes.truncate(end);
    return QString::fromLatin1(bytes);
}

} // namespace

bool checkBank1(const QByteArray &image, Bank1Facts &facts, QString *error)
{
    if (image.size() != qsizetype(UpdateFiles::Bank1Size)) {
        if (error)
            *error = QStringLiteral("is %1 bytes long, not %2").arg(image.size()).arg(UpdateFiles::Bank1Size);
        return false;
    }
    const ByteView view(image);
    quint32 sum = 0;
    for (int i = 0; i < ChecksumOffset; ++i)
        sum += quint8(image[i]);
    facts.computedChecksum = sum;
    view.u32(ChecksumOffset, facts.storedChecksum);
    view.u32(Bank2BaseOffset, facts.bank2Base);
    facts.version = textField(image, VersionOffset, VersionSize);
    facts.stationName = textField(image, StationNameOffset, StationNameSize);
    facts.profinetAddress = dotted(image, ProfinetAddressOffset);
    facts.opcUaClientAddress = dotted(image, OpcUaClientAddressOffset);
    // The device reads both names up to a zero byte, so each field must end with one.
    if (image[StationNameOffset + StationNameSize - 1] != '\0' ||
        image[DeviceNameOffset + DeviceNameSize - 1] != '\0') {
        if (error)
            *error = QStringLiteral("a name field at 0x%1 has no closing zero byte")
                         .arg(image[StationNameOffset + StationNameSize - 1] != '\0' ? StationNameOffset
                                                                                     : DeviceNameOffset,
                              3, 16, QLatin1Char('0'));
        return false;
    }
    if (facts.storedChecksum != facts.computedChecksum) {
        if (error)
            *error = QStringLiteral("checksum 0x%1 stored, but its bytes sum to 0x%2")
                         .arg(facts.storedChecksum, 8, 16, QLatin1Char('0'))
                         .arg(facts.computedChecksum, 8, 16, QLatin1Char('0'));
        return false;
    }
    return true;
}
