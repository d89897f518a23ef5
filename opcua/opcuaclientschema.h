#pragma once

#include <QLatin1String>

#include <array>

// The schema of OPC_UA_Client.xml: its elements, and the attributes of a server and of a variable in
// the order they are written, with what each reader does when one is missing. The editor's file and
// the image builder's reader both take every name from here.
namespace OpcUaClientSchema {

// The element tree: Root / ServerList / Server* / Variables / (ReadList, WriteList) / Variable*.
inline constexpr QLatin1String Root("OPC_UA_Client");
inline constexpr QLatin1String ServerList("OPC_UA_Server_List");
inline constexpr QLatin1String Server("OPC_UA_Server");
inline constexpr QLatin1String Variables("OPC_UA_Variables");
inline constexpr QLatin1String ReadList("OPC_UA_Read_Var");
inline constexpr QLatin1String WriteList("OPC_UA_Write_Var");
inline constexpr QLatin1String Variable("Variable");

// What the image builder does with an attribute. It reads only enabled servers and variables, and
// refuses to build when a required attribute is missing, so the device never gets a server or
// variable that is half described; the editor instead loads defaults for the optional ones.
enum class BankRead
{
    Required, // missing: the build stops
    Optional, // missing: read as an empty text (a flag is off)
    Unread,   // the device has no use for it
};

struct AttributeSpec
{
    QLatin1String name;
    // The editor's value when the attribute is missing; nullptr when the file cannot be loaded without it.
    const char *editorDefault;
    BankRead bank;
};

enum ServerAttribute
{
    SEnable,
    SServerAddress,
    SAuthorization,
    SUserName,
    SPassword,
    SCertificate,
    SPrivateKey,
    SSecurityType,
    SSecurityPolicy,
    SMnemonic,
    ServerAttributeCount
};

enum VariableAttribute
{
    VEnable,
    VDisplayName,
    VNodeType,
    VNodeID,
    VVarType,
    VNameSpaceIndex,
    VVarArray,
    VStart,
    VLength,
    VOnChange,
    VOnCMD,
    VOnTimer,
    VTime,
    VPosition,
    VStartBit,
    VSwap,
    VSwap_Word,
    VSwap_All,
    VMnemonic,
    VariableAttributeCount
};

// A server's attributes, in the order written.
inline constexpr std::array<AttributeSpec, ServerAttributeCount> ServerAttributes = {{
    {QLatin1String("Enable"), "0", BankRead::Optional},
    {QLatin1String("ServerAddress"), nullptr, BankRead::Required},
    {QLatin1String("Authorization"), nullptr, BankRead::Required},
    {QLatin1String("UserName"), nullptr, BankRead::Required},
    {QLatin1String("Password"), nullptr, BankRead::Required},
    {QLatin1String("Certificate"), nullptr, BankRead::Required},
    {QLatin1String("PrivateKey"), nullptr, BankRead::Required},
    {QLatin1String("SecurityType"), nullptr, BankRead::Required},
    {QLatin1String("SecurityPolicy"), nullptr, BankRead::Required},
    {QLatin1String("Mnemonic"), nullptr, BankRead::Unread},
}};

// A variable's attributes, in the order written; the same set for both lists.
inline constexpr std::array<AttributeSpec, VariableAttributeCount> VariableAttributes = {{
    {QLatin1String("Enable"), "0", BankRead::Optional},
    {QLatin1String("DisplayName"), nullptr, BankRead::Unread},
    {QLatin1String("NodeType"), nullptr, BankRead::Required},
    {QLatin1String("NodeID"), nullptr, BankRead::Required},
    {QLatin1String("VarType"), nullptr, BankRead::Required},
    {QLatin1String("NameSpaceIndex"), nullptr, BankRead::Required},
    {QLatin1String("VarArray"), "Variable", BankRead::Optional},
    {QLatin1String("Start"), "0", BankRead::Optional},
    {QLatin1String("Length"), "0", BankRead::Optional},
    {QLatin1String("OnChange"), "0", BankRead::Optional},
    {QLatin1String("OnCMD"), "0", BankRead::Optional},
    {QLatin1String("OnTimer"), "0", BankRead::Optional},
    {QLatin1String("Time"), nullptr, BankRead::Required},
    {QLatin1String("Position"), nullptr, BankRead::Required},
    {QLatin1String("StartBit"), "0", BankRead::Optional},
    {QLatin1String("Swap"), "0", BankRead::Optional},
    {QLatin1String("Swap_Word"), "0", BankRead::Optional},
    {QLatin1String("Swap_All"), "0", BankRead::Optional},
    {QLatin1String("Mnemonic"), nullptr, BankRead::Unread},
}};

inline constexpr QLatin1String name(ServerAttribute a)
{
    return ServerAttributes[size_t(a)].name;
}

inline constexpr QLatin1String name(VariableAttribute a)
{
    return VariableAttributes[size_t(a)].name;
}

} // namespace OpcUaClientSchema
