#pragma once

#include <QDomDocument>
#include <QString>

#include <array>

// The schema of ParGen.xml: the 46 values of the communication parameters, in the order they stand
// in the file. Each value lives in one control of the parameter window and one element of the file;
// every reader and the writer of the file take the names and fallbacks from this table.
enum class ParGenField : int
{
    OPC_UA_Client_IP1,
    OPC_UA_Client_IP2,
    OPC_UA_Client_IP3,
    OPC_UA_Client_IP4,
    OPC_UA_Client_SM1,
    OPC_UA_Client_SM2,
    OPC_UA_Client_SM3,
    OPC_UA_Client_SM4,
    OPC_UA_Client_GAT1,
    OPC_UA_Client_GAT2,
    OPC_UA_Client_GAT3,
    OPC_UA_Client_GAT4,
    OPC_UA_Client_EN_GAT,
    Eth_Conn_Device_Name,
    Eth_Conn_DHCP_Cable,
    Eth_Conn_DHCP_WiFi,
    Eth_Conn_Enable_DNS,
    Eth_Conn_Primary_DNS1,
    Eth_Conn_Primary_DNS2,
    Eth_Conn_Primary_DNS3,
    Eth_Conn_Primary_DNS4,
    Eth_Conn_Secondary_DNS1,
    Eth_Conn_Secondary_DNS2,
    Eth_Conn_Secondary_DNS3,
    Eth_Conn_Secondary_DNS4,
    NTP_Server_URL,
    NTP_Poll_Time,
    PROFINET_IP1,
    PROFINET_IP2,
    PROFINET_IP3,
    PROFINET_IP4,
    PROFINET_SM1,
    PROFINET_SM2,
    PROFINET_SM3,
    PROFINET_SM4,
    PROFINET_GAT1,
    PROFINET_GAT2,
    PROFINET_GAT3,
    PROFINET_GAT4,
    PROFINET_EN_GAT,
    PROFINET_PORT,
    PROFINET_NAME_STA,
    PROFINET_NB_IN,
    PROFINET_NB_OUT,
    PROFINET_ENABLE_DIAGNOSTIC,
    PROFINET_DIAGNOSTIC_ADDRESS,
};

inline constexpr int ParGenFieldCount = 46;

// How a value is held: octets and numbers are decimal text, a flag is a check box ("1" / "0"),
// a text is kept as typed.
enum class ParGenForm
{
    Octet,
    Number,
    Flag,
    Text
};

// The programs that read the file. Each falls back in its own way when a value is missing.
enum class ParGenReader
{
    Window,      // the parameter window (and the check job, which sees what the window would)
    Bank,        // the image builder
    Description, // the GSDML writer
};

// One row of the file's schema: the element, the window's control, the form, and what each reader
// takes when the element is missing (a number also when its text is not one).
struct ParGenFieldSpec
{
    ParGenField field;
    const char *element; // element name in ParGen.xml
    const char *control; // objectName of the window's control
    ParGenForm form;
    const char *defaultText; // the window's; a flag's is "0"
    // The builder's: the values the device runs with, which are not always the ones the window
    // offers for editing (the client side's 192.168.0.10 / 255.255.255.255, no NTP server).
    // nullptr: the builder leaves the value's field as it is.
    const char *bankFallback;
    // The GSDML writer's, for the three values the description carries; nullptr where it reads none.
    const char *descriptionFallback;
};

// The root element as written; readers take the document's first element whatever its name.
inline constexpr char ParGenRootElement[] = "Par_Gen";

// The table of the 46 values, in file order (parGenField(f).field == f).
const std::array<ParGenFieldSpec, ParGenFieldCount> &parGenFields();
const ParGenFieldSpec &parGenField(ParGenField field);

constexpr int indexOf(ParGenField field)
{
    return static_cast<int>(field);
}

// The element following field in the table, as the four octets of an address follow each other.
constexpr ParGenField nextField(ParGenField field, int steps = 1)
{
    return static_cast<ParGenField>(indexOf(field) + steps);
}

// What reader takes for field when the element is missing (a null text where it reads none).
QString parGenFallback(ParGenField field, ParGenReader reader);
int parGenNumberFallback(ParGenField field, ParGenReader reader);

// Lookups by field in a parsed ParGen.xml, each falling back as its reader does (pugixml's
// child(name).text().as_int(def), with the default taken from the schema).
class ParGenLookup
{
public:
    // The root is the document's first top-level element, whatever its name.
    ParGenLookup(const QDomDocument &document, ParGenReader reader);

    bool has(ParGenField field) const;
    // The text of the root's first element of that name, else the reader's fallback.
    QString text(ParGenField field) const;
    // The text read as a 32-bit integer; the fallback when missing or not a number.
    int number(ParGenField field) const;
    // On only for the exact text "1"; a missing flag is off.
    bool flag(ParGenField field) const;
    QString fallback(ParGenField field) const;

private:
    QDomElement element(ParGenField field) const;

    QDomElement m_root;
    ParGenReader m_reader;
};
