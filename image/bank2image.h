#pragma once

#include "guid.h"
#include "typesize.h"

#include <QList>
#include <QString>
#include <span>

// The variable bank: the OPC UA servers and variables the device works with, as the device reads them
// in place at its load address. These records are the image builder's own; the client access editor
// has records of the same names, so the builder's live in this namespace.
namespace Bank2 {

// One variable the device reads from or writes to a server.
struct TOPC_UA_Var
{
    quint16 namespaceIndex = 0;
    quint16 identifierType = 0; // 0 numeric, 3 string, 4 GUID, 5 byte string
    quint32 numeric = 0;
    QString Astring;
    quint32 Astring_add = 0;
    TOPC_UA_Guid Guid;
    QString byteString;
    quint32 byteString_add = 0;
    quint32 position = 0;
    quint32 time = 0;
    quint8 Atype = 0;
    quint8 is_read = 0;
    quint8 options = 0;
    quint8 StartBit = 0;
    quint16 Start = 0;
    quint16 Tot = 0;

    friend bool operator==(const TOPC_UA_Var &, const TOPC_UA_Var &) = default;
};

// The bits of TOPC_UA_Var::options.
namespace Option {
constexpr quint8 OnChange = 0x01;
constexpr quint8 OnCommand = 0x02;
constexpr quint8 OnTimer = 0x04;
constexpr quint8 SwapBytes = 0x10;
constexpr quint8 SwapWords = 0x20;
constexpr quint8 SwapAll = 0x40;
} // namespace Option

struct TOPC_UA_Server
{
    QString server_address;
    quint32 server_address_add = 0;
    quint32 user_pass_auth_flag = 0;
    QString username;
    quint32 username_add = 0;
    QString password;
    quint32 password_add = 0;
    QString cert;
    quint32 cert_add = 0;
    QString priv_key;
    quint32 priv_key_add = 0;
    quint32 security_type = 0; // security mode code plus one
    quint32 security_policy = 0;
    quint32 num_requests = 0;
    QList<TOPC_UA_Var> requests; // read variables, then write variables
    quint32 requests_add = 0;

    friend bool operator==(const TOPC_UA_Server &, const TOPC_UA_Server &) = default;
};

// Default-constructed it holds the start values of a run: no server, no NTP settings.
struct TOPC_UA_Main
{
    quint32 server_number = 0;
    quint32 ntp_poll = 0;
    QString ntp_address;
    quint32 ntp_address_add = 0;
    QList<TOPC_UA_Server> opcua_server;
    quint32 opcua_server_add = 0;

    friend bool operator==(const TOPC_UA_Main &, const TOPC_UA_Main &) = default;
};

// Record sizes in the image.
constexpr int HeaderSize = 16;
constexpr int ServerRecordSize = 40;
constexpr int RequestRecordSize = 36;

// Bytes a value of the type occupies, shared with the data area map.
using ::Is_String_Type;
using ::Type_Size;

// Gives every address field (the servers' requests_add and every text's address) its device address
// for an image loaded at base, and returns the image's size in bytes.
qint64 assignAddresses(TOPC_UA_Main &main, quint32 base);

// Writes the image of main (addresses already assigned) into buffer from position on, never beyond
// limit. Returns the position after the last byte, or -1 when the image does not fit.
qint64 Pack_Bank2(const TOPC_UA_Main &main, qint64 position, std::span<quint8> buffer, qint64 limit);

} // namespace Bank2
