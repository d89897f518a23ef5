#include "bank1image.h"

#include "appidentity.h"
#include "integerreader.h"
#include "xmlfile.h"

#include <QDomDocument>
#include <QFileInfo>
#include <algorithm>
#include <numeric>

namespace O = Bank1Offset;

void TBank1_Image::setU16(int offset, quint16 value)
{
    bytes[offset] = quint8(value);
    bytes[offset + 1] = quint8(value >> 8);
}

void TBank1_Image::setU32(int offset, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = quint8(value >> (8 * i));
}

void TBank1_Image::setOctets(int offset, const std::array<quint8, 4> &octets)
{
    std::copy(octets.begin(), octets.end(), bytes.begin() + offset);
}

void TBank1_Image::setText(int offset, int fieldSize, QStringView text)
{
    const int count = std::min<int>(fieldSize, int(text.size()));
    for (int i = 0; i < fieldSize; ++i)
        bytes[offset + i] = i < count ? quint8(text[i].unicode()) : quint8(0);
}

quint32 TBank1_Image::u32(int offset) const
{
    quint32 value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | bytes[offset + i];
    return value;
}

void Init_Bank1(TBank1_Image &bank1)
{
    bank1.bytes.fill(0);
    bank1.setU32(O::Constant1, 250000);
    bank1.setU32(O::Constant2, 250000);
    bank1.setU32(O::Constant3, 9600);
    bank1.setOctets(O::ProfinetIp, {192, 168, 2, 205});
    bank1.setOctets(O::ProfinetMask, {255, 255, 255, 0});
    bank1.setOctets(O::ProfinetGateway, {255, 255, 255, 255});
    bank1.setU16(O::Constant4, 10000);
    bank1.setU16(O::Constant5, 10001);
    bank1.setU16(O::Constant6, 10001);
    std::fill_n(bank1.bytes.begin() + O::Eights, 8, quint8(8));
}

void Set_Bank1_Version(TBank1_Image &bank1)
{
    bank1.setText(O::Version, VersionFieldSize, AppIdentity::SW_Version);
}

namespace {

constexpr std::array<quint8, 4> kNoGateway{255, 255, 255, 255};

// Reads the values of the parameters file as the device needs them; each lookup is independent.
class ParGenValues
{
public:
    explicit ParGenValues(const QDomElement &root) : m_root(root) {}

    bool has(const QString &name) const { return !m_root.firstChildElement(name).isNull(); }
    QString text(const QString &name, const QString &fallback) const
    {
        return childText(m_root, name, fallback);
    }
    bool flag(const QString &name) const { return isFlagOn(text(name, QString())); }

    int number(const QString &name, int fallback) const
    {
        const QDomElement e = m_root.firstChildElement(name);
        return e.isNull() ? fallback : readInteger(e.text(), fallback);
    }

    // prefix1..prefix4, each octet its own low 8 bits.
    std::array<quint8, 4> octets(const QString &prefix, const std::array<quint8, 4> &fallback) const
    {
        std::array<quint8, 4> result{};
        for (int i = 0; i < 4; ++i)
            result[i] = quint8(number(prefix + QString::number(i + 1), fallback[i]));
        return result;
    }

private:
    QDomElement m_root;
};

} // namespace

bool Read_ParGen_Bank1(const QString &File_ParGen, TBank1_Image &bank1, Bank2::TOPC_UA_Main &main,
                       QString *error)
{
    if (!QFileInfo::exists(File_ParGen))
        return true;
    QDomDocument document;
    if (!loadXmlFile(File_ParGen, document, error))
        return false;
    const ParGenValues v(firstTopLevelElement(document));

    // Checked before anything changes, so a refused file leaves the record as it was.
    const QString stationName = v.text(QStringLiteral("PROFINET_NAME_STA"), QStringLiteral("devicename1"));
    if (stationName.size() > StationNameFieldSize - 1) {
        if (error)
            *error = QStringLiteral(
                         "%1: the PROFINET name of station \"%2\" has %3 characters; the device holds at "
                         "most %4")
                         .arg(File_ParGen, stationName)
                         .arg(stationName.size())
                         .arg(StationNameFieldSize - 1);
        return false;
    }

    Set_Bank1_Version(bank1);

    if (v.has(QStringLiteral("Eth_Conn_Device_Name")))
        bank1.setText(O::DeviceName, DeviceNameFieldSize - 1,
                      v.text(QStringLiteral("Eth_Conn_Device_Name"), {}));

    quint16 dhcp = 0;
    if (v.flag(QStringLiteral("Eth_Conn_DHCP_Cable")))
        dhcp |= 1;
    if (v.flag(QStringLiteral("Eth_Conn_DHCP_WiFi")))
        dhcp |= 2;
    bank1.setU16(O::DhcpFlags, dhcp);

    if (v.flag(QStringLiteral("Eth_Conn_Enable_DNS"))) {
        bank1.setOctets(O::PrimaryDns, v.octets(QStringLiteral("Eth_Conn_Primary_DNS"), {8, 8, 8, 8}));
        bank1.setOctets(O::SecondaryDns, v.octets(QStringLiteral("Eth_Conn_Secondary_DNS"), {8, 8, 4, 4}));
    }

    bank1.setOctets(O::ClientIp, v.octets(QStringLiteral("OPC_UA_Client_IP"), {192, 168, 0, 10}));
    bank1.setOctets(O::ClientMask, v.octets(QStringLiteral("OPC_UA_Client_SM"), {255, 255, 255, 255}));
    const std::array<quint8, 4> clientGateway =
        v.octets(QStringLiteral("OPC_UA_Client_GAT"), {192, 168, 0, 1});
    bank1.setOctets(O::ClientGateway,
                    v.flag(QStringLiteral("OPC_UA_Client_EN_GAT")) ? clientGateway : kNoGateway);

    main.ntp_address = v.text(QStringLiteral("NTP_Server_URL"), QString());
    main.ntp_poll = quint32(v.number(QStringLiteral("NTP_Poll_Time"), 1000));

    bank1.setOctets(O::ProfinetIp, v.octets(QStringLiteral("PROFINET_IP"), {192, 168, 0, 5}));
    bank1.setOctets(O::ProfinetMask, v.octets(QStringLiteral("PROFINET_SM"), {255, 255, 255, 0}));
    bank1.setOctets(O::ProfinetGateway, v.octets(QStringLiteral("PROFINET_GAT"), {192, 168, 0, 1}));
    if (!v.flag(QStringLiteral("PROFINET_EN_GAT")))
        bank1.setOctets(O::ProfinetGateway, kNoGateway);

    bank1.setU16(O::TunnelPort, quint16(v.number(QStringLiteral("PROFINET_PORT"), 2000)));
    bank1.setText(O::StationName, StationNameFieldSize, stationName);
    bank1.setU32(O::InputBytes, quint32(v.number(QStringLiteral("PROFINET_NB_IN"), 1438)));
    bank1.setU32(O::OutputBytes, quint32(v.number(QStringLiteral("PROFINET_NB_OUT"), 1438)));

    if (v.flag(QStringLiteral("PROFINET_ENABLE_DIAGNOSTIC"))) {
        // Stored plus one, so that 0 can mean "no diagnostic"; a present but unreadable address counts as 0.
        const bool present = v.has(QStringLiteral("PROFINET_DIAGNOSTIC_ADDRESS"));
        bank1.setU32(O::Diagnostic,
                     present ? quint32(v.number(QStringLiteral("PROFINET_DIAGNOSTIC_ADDRESS"), 0)) + 1u : 0u);
    }
    return true;
}

quint32 bank1Checksum(std::span<const quint8> record)
{
    return std::accumulate(record.begin(), record.begin() + Bank1Offset::Checksum, quint32(0));
}

qint64 Pack_Bank1(TBank1_Image &bank1, qint64 position, std::span<quint8> buffer)
{
    if (position < 0 || position > qint64(buffer.size()) - TBank1_Image::Size)
        return -1;
    bank1.setU32(O::Checksum, bank1Checksum(bank1.bytes));
    std::copy(bank1.bytes.begin(), bank1.bytes.end(), buffer.begin() + position);
    return position + TBank1_Image::Size;
}
