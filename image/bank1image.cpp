#include "bank1image.h"

#include "appidentity.h"
#include "bytewriter.h"
#include "pargenschema.h"
#include "quotedtext.h"
#include "xmlfile.h"

#include <QDomDocument>
#include <QFileInfo>
#include <algorithm>
#include <optional>

void TBank1_Image::set(Bank1Field field, quint32 value)
{
    Bank1Layout::write(bytes, Bank1Layout::field(field), value);
}

void TBank1_Image::setText(Bank1Field field, QStringView text, int maxChars)
{
    Bank1Layout::writeText(bytes, Bank1Layout::field(field), text, maxChars);
}

quint32 TBank1_Image::get(Bank1Field field) const
{
    return Bank1Layout::read(bytes, Bank1Layout::field(field));
}

void Init_Bank1(TBank1_Image &bank1)
{
    bank1.bytes.fill(0);
    for (const Bank1FieldLayout &field : Bank1Layout::Fields) {
        if (field.source == Bank1Source::Constant || field.source == Bank1Source::Parameters)
            Bank1Layout::write(bank1.bytes, field, field.value);
    }
}

void Set_Bank1_Version(TBank1_Image &bank1)
{
    bank1.setText(Bank1Field::Version, AppIdentity::SW_Version, Bank1Layout::field(Bank1Field::Version).size);
}

namespace {

using F = ParGenField;

// What the build does with a text longer than its field holds (a zero byte always ends it).
enum class TooLong
{
    Cut,
    // The PROFINET name of station addresses the device; a cut name would name another station.
    Refuse,
};

// Which values of the parameters file fill which field of the record. Octets take four elements from
// first on, the DHCP flags two flags. A gated field is read only while its gate's flag is on; otherwise
// it holds whenOff, or keeps its value when there is none.
struct ParGenSource
{
    Bank1Field target;
    ParGenField first;
    std::optional<ParGenField> gate = std::nullopt;
    std::optional<quint32> whenOff = std::nullopt;
    TooLong tooLong = TooLong::Cut;
};

constexpr quint32 kNoGateway = octetsValue(255, 255, 255, 255);

constexpr ParGenSource kParGenSources[] = {
    {Bank1Field::DeviceName, F::Eth_Conn_Device_Name},
    {Bank1Field::DhcpFlags, F::Eth_Conn_DHCP_Cable},
    {Bank1Field::PrimaryDns, F::Eth_Conn_Primary_DNS1, F::Eth_Conn_Enable_DNS},
    {Bank1Field::SecondaryDns, F::Eth_Conn_Secondary_DNS1, F::Eth_Conn_Enable_DNS},
    {Bank1Field::ClientIp, F::OPC_UA_Client_IP1},
    {Bank1Field::ClientMask, F::OPC_UA_Client_SM1},
    {Bank1Field::ClientGateway, F::OPC_UA_Client_GAT1, F::OPC_UA_Client_EN_GAT, kNoGateway},
    {Bank1Field::ProfinetIp, F::PROFINET_IP1},
    {Bank1Field::ProfinetMask, F::PROFINET_SM1},
    {Bank1Field::ProfinetGateway, F::PROFINET_GAT1, F::PROFINET_EN_GAT, kNoGateway},
    {Bank1Field::TunnelPort, F::PROFINET_PORT},
    {Bank1Field::StationName, F::PROFINET_NAME_STA, std::nullopt, std::nullopt, TooLong::Refuse},
    {Bank1Field::InputBytes, F::PROFINET_NB_IN},
    {Bank1Field::OutputBytes, F::PROFINET_NB_OUT},
    {Bank1Field::Diagnostic, F::PROFINET_DIAGNOSTIC_ADDRESS, F::PROFINET_ENABLE_DIAGNOSTIC},
};

// Every field the parameters fill has exactly one source, and no source fills another field.
constexpr bool everyParameterFieldHasOneSource()
{
    for (const Bank1FieldLayout &field : Bank1Layout::Fields) {
        int sources = 0;
        for (const ParGenSource &source : kParGenSources)
            sources += source.target == field.field ? 1 : 0;
        if (sources != (field.source == Bank1Source::Parameters ? 1 : 0))
            return false;
    }
    return true;
}
static_assert(everyParameterFieldHasOneSource(), "each field read from the parameters needs one source");

// The characters a text field takes: one byte stays for the zero that ends it.
int textRoom(const Bank1FieldLayout &field)
{
    return field.size - 1;
}

// The value of a source as its field's kind reads it.
quint32 sourceValue(const ParGenLookup &file, const ParGenSource &source, const Bank1FieldLayout &field)
{
    switch (field.kind) {
    case Bank1Kind::Octets: {
        quint8 octets[4];
        for (int i = 0; i < 4; ++i)
            octets[i] = quint8(file.number(nextField(source.first, i)));
        return octetsValue(octets[0], octets[1], octets[2], octets[3]);
    }
    case Bank1Kind::DhcpFlags:
        return (file.flag(source.first) ? 1u : 0u) | (file.flag(nextField(source.first)) ? 2u : 0u);
    case Bank1Kind::PlusOne:
        // A present but unreadable number counts as its fallback; a missing one switches it off.
        return file.has(source.first) ? quint32(file.number(source.first)) + 1u : 0u;
    default:
        return quint32(file.number(source.first));
    }
}

} // namespace

bool Read_ParGen_Bank1(const QString &File_ParGen, TBank1_Image &bank1, Bank2::TOPC_UA_Main &main,
                       QString *error)
{
    if (!QFileInfo::exists(File_ParGen))
        return true;
    QDomDocument document;
    if (!loadXmlFile(File_ParGen, document, error))
        return false;
    const ParGenLookup file(document, ParGenReader::Bank);

    // Checked before anything changes, so a refused file leaves the record as it was.
    for (const ParGenSource &source : kParGenSources) {
        const Bank1FieldLayout &field = Bank1Layout::field(source.target);
        if (field.kind != Bank1Kind::Text)
            continue;
        const QString text = file.text(source.first);
        const QString problem = zeroByteProblem(QString::fromLatin1(parGenField(source.first).element),
                                                QStringView(text).left(textRoom(field)));
        if (!problem.isEmpty()) {
            if (error)
                *error = QStringLiteral("%1: %2").arg(File_ParGen, problem);
            return false;
        }
        if (source.tooLong == TooLong::Refuse && text.size() > textRoom(field)) {
            if (error)
                *error = QStringLiteral(
                             "%1: the PROFINET name of station %2 has %3 characters; the device holds at "
                             "most %4")
                             .arg(File_ParGen, quoted(text))
                             .arg(text.size())
                             .arg(textRoom(field));
            return false;
        }
    }

    // The NTP server's address goes into the variable bank, whole.
    const QString ntpProblem = zeroByteProblem(QString::fromLatin1(parGenField(F::NTP_Server_URL).element),
                                               file.text(F::NTP_Server_URL));
    if (!ntpProblem.isEmpty()) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(File_ParGen, ntpProblem);
        return false;
    }

    Set_Bank1_Version(bank1);

    for (const ParGenSource &source : kParGenSources) {
        const Bank1FieldLayout &field = Bank1Layout::field(source.target);
        if (source.gate && !file.flag(*source.gate)) {
            if (source.whenOff)
                bank1.set(source.target, *source.whenOff);
            continue;
        }
        if (field.kind == Bank1Kind::Text) {
            // A value without fallback for the builder leaves its field as it is when missing.
            if (!file.has(source.first) && !parGenField(source.first).bankFallback)
                continue;
            bank1.setText(source.target, file.text(source.first), textRoom(field));
        } else {
            bank1.set(source.target, sourceValue(file, source, field));
        }
    }

    main.ntp_address = file.text(F::NTP_Server_URL);
    main.ntp_poll = quint32(file.number(F::NTP_Poll_Time));
    return true;
}

qint64 Pack_Bank1(TBank1_Image &bank1, qint64 position, std::span<quint8> buffer)
{
    if (position < 0 || position > qint64(buffer.size()) - TBank1_Image::Size)
        return -1;
    bank1.set(Bank1Field::Checksum, bank1Checksum(bank1.bytes));
    std::copy(bank1.bytes.begin(), bank1.bytes.end(), buffer.begin() + position);
    return position + TBank1_Image::Size;
}
