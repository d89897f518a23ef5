#include "bank1dump.h"

#include "bank1image.h"
#include "bytereader.h"
#include "dumpwriter.h"

#include <optional>

namespace {

QString octetsText(const ByteReader &r, int offset)
{
    QStringList parts;
    for (int i = 0; i < 4; ++i) {
        quint8 b = 0;
        r.u8(offset + i, b);
        parts << QString::number(b);
    }
    return parts.join(u'.');
}

enum class FieldKind
{
    U32,
    U16,
    Hex32,
    Octets,
    Text,
    Eights,
    Dhcp,
    Diagnostic,
    Checksum
};

struct Bank1Field
{
    const char *name;
    int offset;
    int size;
    FieldKind kind;
    std::optional<quint32> fixed; // the value the field always holds
};

const Bank1Field kBank1Fields[] = {
    {"constant_0x000", Bank1Offset::Constant1, 4, FieldKind::U32, 250000},
    {"constant_0x004", Bank1Offset::Constant2, 4, FieldKind::U32, 250000},
    {"constant_0x00C", Bank1Offset::Constant3, 4, FieldKind::U32, 9600},
    {"profinet_ip", Bank1Offset::ProfinetIp, 4, FieldKind::Octets, {}},
    {"profinet_subnet_mask", Bank1Offset::ProfinetMask, 4, FieldKind::Octets, {}},
    {"profinet_gateway", Bank1Offset::ProfinetGateway, 4, FieldKind::Octets, {}},
    {"constant_0x034", Bank1Offset::Constant4, 2, FieldKind::U16, 10000},
    {"constant_0x036", Bank1Offset::Constant5, 2, FieldKind::U16, 10001},
    {"constant_0x038", Bank1Offset::Constant6, 2, FieldKind::U16, 10001},
    {"profinet_name_of_station", Bank1Offset::StationName, StationNameFieldSize, FieldKind::Text, {}},
    {"profinet_tunneling_port", Bank1Offset::TunnelPort, 2, FieldKind::U16, {}},
    {"profinet_input_bytes", Bank1Offset::InputBytes, 4, FieldKind::U32, {}},
    {"profinet_output_bytes", Bank1Offset::OutputBytes, 4, FieldKind::U32, {}},
    {"profinet_diagnostic", Bank1Offset::Diagnostic, 4, FieldKind::Diagnostic, {}},
    {"opc_ua_client_ip", Bank1Offset::ClientIp, 4, FieldKind::Octets, {}},
    {"opc_ua_client_subnet_mask", Bank1Offset::ClientMask, 4, FieldKind::Octets, {}},
    {"opc_ua_client_gateway", Bank1Offset::ClientGateway, 4, FieldKind::Octets, {}},
    {"constant_0x1B4", Bank1Offset::Eights, 8, FieldKind::Eights, {}},
    {"dhcp_flags", Bank1Offset::DhcpFlags, 2, FieldKind::Dhcp, {}},
    {"device_name", Bank1Offset::DeviceName, DeviceNameFieldSize, FieldKind::Text, {}},
    {"secondary_dns", Bank1Offset::SecondaryDns, 4, FieldKind::Octets, {}},
    {"primary_dns", Bank1Offset::PrimaryDns, 4, FieldKind::Octets, {}},
    {"Bank2_Base", Bank1Offset::Bank2Base, 4, FieldKind::Hex32, Bank2_Base},
    {"version", Bank1Offset::Version, VersionFieldSize, FieldKind::Text, {}},
    {"checksum", Bank1Offset::Checksum, 4, FieldKind::Checksum, {}},
};

void dumpBank1Field(const ByteReader &r, const Bank1Field &f, DumpWriter &out, QStringList &problems)
{
    const QString name = QString::fromLatin1(f.name);
    const quint32 value = f.size == 2 ? r.u16At(f.offset) : f.size == 4 ? r.u32At(f.offset) : 0;
    switch (f.kind) {
    case FieldKind::U32:
    case FieldKind::U16:
        out.number(name, value);
        break;
    case FieldKind::Hex32:
        out.number(name, value, hexAddress(value));
        break;
    case FieldKind::Octets:
        out.plain(name, octetsText(r, f.offset));
        break;
    case FieldKind::Text: {
        QString text;
        const QByteArrayView field = r.bytes(f.offset, f.size);
        const qsizetype end = field.indexOf('\0');
        text = QString::fromLatin1(field.first(end < 0 ? field.size() : end));
        out.text(name, text);
        if (end < 0)
            problems << QStringLiteral("%1 has no zero byte at its end").arg(name);
        else if (field.sliced(end).count('\0') != field.size() - end)
            problems << QStringLiteral("%1 has bytes other than zero after its text").arg(name);
        break;
    }
    case FieldKind::Eights: {
        const QByteArrayView field = r.bytes(f.offset, f.size);
        QStringList parts;
        for (const char b : field)
            parts << QString::number(quint8(b));
        out.plain(name, parts.join(u' '));
        if (field.count('\x08') != f.size)
            problems << QStringLiteral("%1 does not hold eight bytes of value 8").arg(name);
        break;
    }
    case FieldKind::Dhcp: {
        QStringList on;
        if (value & 1)
            on << QStringLiteral("cable");
        if (value & 2)
            on << QStringLiteral("Wi-Fi");
        out.number(name, value,
                   codeText(value, on.isEmpty() ? QStringLiteral("none") : on.join(QStringLiteral(", "))));
        if (value & ~3u)
            problems << QStringLiteral("%1 has bits other than 0 and 1 set").arg(name);
        break;
    }
    case FieldKind::Diagnostic:
        out.number(name, value,
                   value == 0 ? QStringLiteral("0 (off)")
                              : QStringLiteral("%1 (address %2)").arg(value).arg(value - 1));
        break;
    case FieldKind::Checksum: {
        const quint32 computed =
            bank1Checksum(std::span(reinterpret_cast<const quint8 *>(r.bytes(0, TBank1_Image::Size).data()),
                                    size_t(TBank1_Image::Size)));
        out.number(name, value);
        out.number(QStringLiteral("checksum_computed"), computed);
        if (computed != value)
            problems << QStringLiteral("checksum %1 differs from the byte sum %2").arg(value).arg(computed);
        break;
    }
    }
    if (f.fixed && value != *f.fixed)
        problems << QStringLiteral("%1 holds %2 instead of %3").arg(name).arg(value).arg(*f.fixed);
}

} // namespace

QStringList dumpBank1(QByteArrayView data, DumpWriter &out)
{
    QStringList problems;
    const ByteReader r(data);
    out.number(QStringLiteral("bank"), 1);
    out.number(QStringLiteral("size"), r.size());
    out.number(QStringLiteral("load_address"), Bank1_Load_Address, hexAddress(Bank1_Load_Address));
    if (r.size() != TBank1_Image::Size) {
        problems
            << QStringLiteral("the image has %1 bytes instead of %2").arg(r.size()).arg(TBank1_Image::Size);
        writeProblems(out, problems);
        return problems;
    }
    std::array<bool, TBank1_Image::Size> covered{};
    for (const Bank1Field &field : kBank1Fields) {
        dumpBank1Field(r, field, out, problems);
        std::fill_n(covered.begin() + field.offset, field.size, true);
    }
    QStringList stray;
    for (int i = 0; i < TBank1_Image::Size; ++i) {
        quint8 b = 0;
        r.u8(i, b);
        if (!covered[i] && b != 0)
            stray << QStringLiteral("0x%1").arg(QString::number(i, 16).toUpper().rightJustified(3, u'0'));
    }
    if (!stray.isEmpty()) {
        const qsizetype shown = std::min<qsizetype>(stray.size(), 8);
        problems << QStringLiteral("bytes outside the fields are not zero at %1%2")
                        .arg(stray.first(shown).join(QStringLiteral(", ")),
                             stray.size() > shown ? QStringLiteral(" and %1 more").arg(stray.size() - shown)
                                                  : QString());
    }
    writeProblems(out, problems);
    return problems;
}
