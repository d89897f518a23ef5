/*
 * Holds the schema table and the lookups that read ParGen.xml through it. Each row gives the
 * element name, the control, the form and one fallback per reader. The static_assert proves that
 * the rows stand in enum order, which lets parGenField index the array directly. ParGenLookup
 * takes the document's first element as its root and answers each field from the root's first
 * child of that element's name, falling back as its reader does.
 */
#include "pargenschema.h"

#include "xmlfile.h"
#include "integerreader.h"

namespace {

using F = ParGenField;
using Form = ParGenForm;

// Field, element, control, form, the window's default, the builder's fallback, the GSDML writer's.
constexpr std::array<ParGenFieldSpec, ParGenFieldCount> kFields = {{
    {F::OPC_UA_Client_IP1, "OPC_UA_Client_IP1", "E_OPC_UA_Client_IP1", Form::Octet, "192", "192", nullptr},
    {F::OPC_UA_Client_IP2, "OPC_UA_Client_IP2", "E_OPC_UA_Client_IP2", Form::Octet, "168", "168", nullptr},
    {F::OPC_UA_Client_IP3, "OPC_UA_Client_IP3", "E_OPC_UA_Client_IP3", Form::Octet, "0", "0", nullptr},
    {F::OPC_UA_Client_IP4, "OPC_UA_Client_IP4", "E_OPC_UA_Client_IP4", Form::Octet, "5", "10", nullptr},
    {F::OPC_UA_Client_SM1, "OPC_UA_Client_SM1", "E_OPC_UA_Client_SM1", Form::Octet, "255", "255", nullptr},
    {F::OPC_UA_Client_SM2, "OPC_UA_Client_SM2", "E_OPC_UA_Client_SM2", Form::Octet, "255", "255", nullptr},
    {F::OPC_UA_Client_SM3, "OPC_UA_Client_SM3", "E_OPC_UA_Client_SM3", Form::Octet, "255", "255", nullptr},
    {F::OPC_UA_Client_SM4, "OPC_UA_Client_SM4", "E_OPC_UA_Client_SM4", Form::Octet, "0", "255", nullptr},
    {F::OPC_UA_Client_GAT1, "OPC_UA_Client_GAT1", "E_OPC_UA_Client_GAT1", Form::Octet, "192", "192", nullptr},
    {F::OPC_UA_Client_GAT2, "OPC_UA_Client_GAT2", "E_OPC_UA_Client_GAT2", Form::Octet, "168", "168", nullptr},
    {F::OPC_UA_Client_GAT3, "OPC_UA_Client_GAT3", "E_OPC_UA_Client_GAT3", Form::Octet, "0", "0", nullptr},
    {F::OPC_UA_Client_GAT4, "OPC_UA_Client_GAT4", "E_OPC_UA_Client_GAT4", Form::Octet, "1", "1", nullptr},
    {F::OPC_UA_Client_EN_GAT, "OPC_UA_Client_EN_GAT", "CB_OPC_UA_Client_En_GAT", Form::Flag, "0", "0",
     nullptr},
    {F::Eth_Conn_Device_Name, "Eth_Conn_Device_Name", "E_EthConn_Device_Name", Form::Text, "", nullptr,
     nullptr},
    {F::Eth_Conn_DHCP_Cable, "Eth_Conn_DHCP_Cable", "CB_EthConn_En_DHCP_Cable", Form::Flag, "0", "0",
     nullptr},
    {F::Eth_Conn_DHCP_WiFi, "Eth_Conn_DHCP_WiFi", "CB_EthConn_En_DHCP_WiFi", Form::Flag, "0", "0", nullptr},
    {F::Eth_Conn_Enable_DNS, "Eth_Conn_Enable_DNS", "CB_EthConn_Enable_DNS", Form::Flag, "0", "0", nullptr},
    {F::Eth_Conn_Primary_DNS1, "Eth_Conn_Primary_DNS1", "E_EthConn_Pri_DNS_IP1", Form::Octet, "8", "8",
     nullptr},
    {F::Eth_Conn_Primary_DNS2, "Eth_Conn_Primary_DNS2", "E_EthConn_Pri_DNS_IP2", Form::Octet, "8", "8",
     nullptr},
    {F::Eth_Conn_Primary_DNS3, "Eth_Conn_Primary_DNS3", "E_EthConn_Pri_DNS_IP3", Form::Octet, "8", "8",
     nullptr},
    {F::Eth_Conn_Primary_DNS4, "Eth_Conn_Primary_DNS4", "E_EthConn_Pri_DNS_IP4", Form::Octet, "8", "8",
     nullptr},
    {F::Eth_Conn_Secondary_DNS1, "Eth_Conn_Secondary_DNS1", "E_EthConn_Sec_DNS_IP1", Form::Octet, "8", "8",
     nullptr},
    {F::Eth_Conn_Secondary_DNS2, "Eth_Conn_Secondary_DNS2", "E_EthConn_Sec_DNS_IP2", Form::Octet, "8", "8",
     nullptr},
    {F::Eth_Conn_Secondary_DNS3, "Eth_Conn_Secondary_DNS3", "E_EthConn_Sec_DNS_IP3", Form::Octet, "4", "4",
     nullptr},
    {F::Eth_Conn_Secondary_DNS4, "Eth_Conn_Secondary_DNS4", "E_EthConn_Sec_DNS_IP4", Form::Octet, "4", "4",
     nullptr},
    // A public NTP server pool.
    {F::NTP_Server_URL, "NTP_Server_URL", "E_NTP_Server_URL", Form::Text, "pool.ntp.org", "", nullptr},
    {F::NTP_Poll_Time, "NTP_Poll_Time", "E_NTP_Poll_Time", Form::Number, "1000", "1000", nullptr},
    {F::PROFINET_IP1, "PROFINET_IP1", "E_PROFINET_IP1", Form::Octet, "192", "192", nullptr},
    {F::PROFINET_IP2, "PROFINET_IP2", "E_PROFINET_IP2", Form::Octet, "168", "168", nullptr},
    {F::PROFINET_IP3, "PROFINET_IP3", "E_PROFINET_IP3", Form::Octet, "0", "0", nullptr},
    {F::PROFINET_IP4, "PROFINET_IP4", "E_PROFINET_IP4", Form::Octet, "5", "5", nullptr},
    {F::PROFINET_SM1, "PROFINET_SM1", "E_PROFINET_SM1", Form::Octet, "255", "255", nullptr},
    {F::PROFINET_SM2, "PROFINET_SM2", "E_PROFINET_SM2", Form::Octet, "255", "255", nullptr},
    {F::PROFINET_SM3, "PROFINET_SM3", "E_PROFINET_SM3", Form::Octet, "255", "255", nullptr},
    {F::PROFINET_SM4, "PROFINET_SM4", "E_PROFINET_SM4", Form::Octet, "0", "0", nullptr},
    {F::PROFINET_GAT1, "PROFINET_GAT1", "E_PROFINET_GAT1", Form::Octet, "192", "192", nullptr},
    {F::PROFINET_GAT2, "PROFINET_GAT2", "E_PROFINET_GAT2", Form::Octet, "168", "168", nullptr},
    {F::PROFINET_GAT3, "PROFINET_GAT3", "E_PROFINET_GAT3", Form::Octet, "0", "0", nullptr},
    {F::PROFINET_GAT4, "PROFINET_GAT4", "E_PROFINET_GAT4", Form::Octet, "1", "1", nullptr},
    {F::PROFINET_EN_GAT, "PROFINET_EN_GAT", "CB_PROFINET_GAT", Form::Flag, "0", "0", nullptr},
    {F::PROFINET_PORT, "PROFINET_PORT", "E_PROFINET_TunnelPort", Form::Number, "2000", "2000", nullptr},
    {F::PROFINET_NAME_STA, "PROFINET_NAME_STA", "E_PROFINET_NameStation", Form::Text, "devicename1",
     "devicename1", "SERIAL"},
    {F::PROFINET_NB_IN, "PROFINET_NB_IN", "E_PROFINET_NByte_In", Form::Number, "1438", "1438", "1438"},
    {F::PROFINET_NB_OUT, "PROFINET_NB_OUT", "E_PROFINET_NByte_Out", Form::Number, "1438", "1438", "1438"},
    {F::PROFINET_ENABLE_DIAGNOSTIC, "PROFINET_ENABLE_DIAGNOSTIC", "CB_PROFINET_Diagnostic", Form::Flag, "0",
     "0", nullptr},
    {F::PROFINET_DIAGNOSTIC_ADDRESS, "PROFINET_DIAGNOSTIC_ADDRESS", "E_PROFINET_Diagnostic", Form::Number,
     "0", "0", nullptr},
}};

// Runs at compile time: row i must hold the field whose value is i, so a missing, doubled or
// swapped row stops the build.
constexpr bool tableInFieldOrder()
{
    for (int i = 0; i < ParGenFieldCount; ++i) {
        if (static_cast<int>(kFields[size_t(i)].field) != i)
            return false;
    }
    return true;
}
static_assert(tableInFieldOrder(), "the rows must follow the order of ParGenField");

} // namespace

const std::array<ParGenFieldSpec, ParGenFieldCount> &parGenFields()
{
    return kFields;
}

const ParGenFieldSpec &parGenField(ParGenField field)
{
    // Valid only for one of the 46 enumerators; the order proved above makes row and field agree.
    return kFields[size_t(indexOf(field))];
}

ParGenLookup::ParGenLookup(const QDomDocument &document, ParGenReader reader)
    : m_root(firstTopLevelElement(document)), m_reader(reader)
{
}

QDomElement ParGenLookup::element(ParGenField field) const
{
    // Only direct children of the root are searched; with duplicate elements the first one wins,
    // and none gives a null element.
    return m_root.firstChildElement(QString::fromLatin1(parGenField(field).element));
}

bool ParGenLookup::has(ParGenField field) const
{
    return !element(field).isNull();
}

QString parGenFallback(ParGenField field, ParGenReader reader)
{
    const ParGenFieldSpec &spec = parGenField(field);
    // Each reader has its own column. A nullptr column gives a null text, as for the GSDML writer
    // on every value but the three it carries.
    switch (reader) {
    case ParGenReader::Window:
        return QString::fromLatin1(spec.defaultText);
    case ParGenReader::Bank:
        return QString::fromLatin1(spec.bankFallback);
    case ParGenReader::Description:
        return QString::fromLatin1(spec.descriptionFallback);
    }
    // Reached only for a reader value outside the enum; it returns a null text.
    return QString();
}

int parGenNumberFallback(ParGenField field, ParGenReader reader)
{
    // A null or non-numeric fallback reads as 0. For example, PROFINET_NB_IN for the builder gives
    // 1438, while NTP_Poll_Time for the GSDML writer has no fallback and gives 0.
    return readInteger(parGenFallback(field, reader), 0);
}

QString ParGenLookup::fallback(ParGenField field) const
{
    return parGenFallback(field, m_reader);
}

QString ParGenLookup::text(ParGenField field) const
{
    const QDomElement e = element(field);
    // An element that is present but empty gives an empty text, not the fallback; only a missing
    // element falls back.
    return e.isNull() ? fallback(field) : e.text();
}

int ParGenLookup::number(ParGenField field) const
{
    // One default serves both cases, a missing element and a text that is not a number. For
    // example, PROFINET_PORT for the window with the text "abc" gives 2000.
    const int def = parGenNumberFallback(field, m_reader);
    const QDomElement e = element(field);
    return e.isNull() ? def : readInteger(e.text(), def);
}

bool ParGenLookup::flag(ParGenField field) const
{
    // Through text, a missing flag takes the reader's fallback, "0" for the window's flags, so it
    // reads as off.
    return isFlagOn(text(field));
}
