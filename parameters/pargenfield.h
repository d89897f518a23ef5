#pragma once

#include <QString>

#include <array>

// The 46 values of the communication parameters, in the order they stand in ParGen.xml. Each value
// lives in one control of the parameter window and one element of the file.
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

struct ParGenFieldSpec
{
    ParGenField field;
    const char *element; // element name in ParGen.xml
    const char *control; // objectName of the window's control
    ParGenForm form;
    const char *defaultText; // a flag's default is "0"
};

// The table of the 46 values, in file order (parGenField(f).field == f).
const std::array<ParGenFieldSpec, ParGenFieldCount> &parGenFields();
const ParGenFieldSpec &parGenField(ParGenField field);

constexpr int indexOf(ParGenField field)
{
    return static_cast<int>(field);
}
