#pragma once

#include "bytereader.h"
#include "guid.h"

#include <QList>
#include <QString>

#include <span>
#include <stdexcept>
#include <type_traits>
#include <variant>

// The variable bank as the device reads it in place at its load address: a header, the server
// records, the request records, one zero byte (the empty text), the texts with their zero bytes and
// the node-id texts without. Little-endian; every reference is a device address. The builder, the
// dumper and the updater all take record sizes and offsets from the tables below.

// Where the variable bank is loaded, and the base of every address inside it.
constexpr quint32 Bank2_Base = 0x80000;
// The largest variable bank the device takes.
constexpr int Bank2_Limit = 0x1FFFF;

// The records of the bank. They are the image builder's own; the client access editor has records
// of the same names, so these live in this namespace.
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

// What a field of a record holds.
enum class FieldKind
{
    Number,
    Address,       // a device address
    TextAddress,   // the device address of a zero-terminated text (the empty text when empty)
    Authorization, // a code of the lists the editor shows
    SecurityType,  // the security mode's code plus one
    SecurityPolicy,
    NodeType,
    DataType,
    Options, // the bits of Option
    NodeId,  // 16 bytes laid out by identifierType (NodeIdLayout)
};

// One field of a record in the image: where it lies, and the record member it comes from.
template <typename Record> struct RecordField
{
    using Member = std::variant<std::monostate, quint8 Record::*, quint16 Record::*, quint32 Record::*>;

    const char *name; // the member's name, as the dump shows it
    int offset;
    int size;
    FieldKind kind;
    Member member;
    // A text address: the text it leads to, its name, and what the updater calls it.
    QString Record::*text = nullptr;
    const char *textName = nullptr;
    const char *title = nullptr;
};

using HeaderField = RecordField<TOPC_UA_Main>;
using ServerField = RecordField<TOPC_UA_Server>;
using RequestField = RecordField<TOPC_UA_Var>;

inline constexpr HeaderField HeaderFields[] = {
    {"server_number", 0, 4, FieldKind::Number, &TOPC_UA_Main::server_number},
    {"ntp_poll", 4, 4, FieldKind::Number, &TOPC_UA_Main::ntp_poll},
    {"ntp_address_add", 8, 4, FieldKind::TextAddress, &TOPC_UA_Main::ntp_address_add,
     &TOPC_UA_Main::ntp_address, "ntp_address", "NTP server text"},
    {"opcua_server_add", 12, 4, FieldKind::Address, &TOPC_UA_Main::opcua_server_add},
};

inline constexpr ServerField ServerFields[] = {
    {"server_address_add", 0, 4, FieldKind::TextAddress, &TOPC_UA_Server::server_address_add,
     &TOPC_UA_Server::server_address, "server_address", "address"},
    {"user_pass_auth_flag", 4, 4, FieldKind::Authorization, &TOPC_UA_Server::user_pass_auth_flag},
    {"username_add", 8, 4, FieldKind::TextAddress, &TOPC_UA_Server::username_add, &TOPC_UA_Server::username,
     "username", "user name"},
    {"password_add", 12, 4, FieldKind::TextAddress, &TOPC_UA_Server::password_add, &TOPC_UA_Server::password,
     "password", "password"},
    {"cert_add", 16, 4, FieldKind::TextAddress, &TOPC_UA_Server::cert_add, &TOPC_UA_Server::cert, "cert",
     "certificate"},
    {"priv_key_add", 20, 4, FieldKind::TextAddress, &TOPC_UA_Server::priv_key_add, &TOPC_UA_Server::priv_key,
     "priv_key", "private key"},
    {"security_type", 24, 4, FieldKind::SecurityType, &TOPC_UA_Server::security_type},
    {"security_policy", 28, 4, FieldKind::SecurityPolicy, &TOPC_UA_Server::security_policy},
    {"num_requests", 32, 4, FieldKind::Number, &TOPC_UA_Server::num_requests},
    {"requests_add", 36, 4, FieldKind::Address, &TOPC_UA_Server::requests_add},
};

inline constexpr RequestField RequestFields[] = {
    {"namespaceIndex", 0, 2, FieldKind::Number, &TOPC_UA_Var::namespaceIndex},
    {"identifierType", 2, 2, FieldKind::NodeType, &TOPC_UA_Var::identifierType},
    {"node id", 4, 16, FieldKind::NodeId, {}},
    {"position", 20, 4, FieldKind::Number, &TOPC_UA_Var::position},
    {"time", 24, 4, FieldKind::Number, &TOPC_UA_Var::time},
    {"Atype", 28, 1, FieldKind::DataType, &TOPC_UA_Var::Atype},
    {"is_read", 29, 1, FieldKind::Number, &TOPC_UA_Var::is_read},
    {"options", 30, 1, FieldKind::Options, &TOPC_UA_Var::options},
    {"StartBit", 31, 1, FieldKind::Number, &TOPC_UA_Var::StartBit},
    {"Start", 32, 2, FieldKind::Number, &TOPC_UA_Var::Start},
    {"Tot", 34, 2, FieldKind::Number, &TOPC_UA_Var::Tot},
};

// The 16 node-id bytes of a request, by identifierType, relative to the field's offset.
namespace NodeIdLayout {
constexpr quint16 Numeric = 0;
constexpr quint16 String = 3;
constexpr quint16 Guid = 4;
constexpr quint16 ByteString = 5;
// Numeric: the identifier. String and byte string: the length in characters, then the text's address.
constexpr int ValueOffset = 0;
constexpr int LengthOffset = 0;
constexpr int AddressOffset = 4;
// GUID: data1, data2, data3, then the eight bytes of data4.
constexpr int Data1Offset = 0;
constexpr int Data2Offset = 4;
constexpr int Data3Offset = 6;
constexpr int Data4Offset = 8;
} // namespace NodeIdLayout

// The size of a record whose fields lie one after the other from offset 0, or -1 when they do not
// (a gap, an overlap, a member narrower than its field).
template <typename Record, size_t N> constexpr int recordSize(const RecordField<Record> (&fields)[N])
{
    int end = 0;
    for (const RecordField<Record> &f : fields) {
        if (f.offset != end || f.size <= 0)
            return -1;
        const int memberSize = f.member.index() == 1   ? 1
                               : f.member.index() == 2 ? 2
                               : f.member.index() == 3 ? 4
                                                       : 0;
        if (f.kind == FieldKind::NodeId ? (memberSize != 0 || f.size != 16) : memberSize != f.size)
            return -1;
        if ((f.kind == FieldKind::TextAddress) != (f.text != nullptr))
            return -1;
        end += f.size;
    }
    return end;
}

constexpr int HeaderSize = recordSize(HeaderFields);
constexpr int ServerRecordSize = recordSize(ServerFields);
constexpr int RequestRecordSize = recordSize(RequestFields);
static_assert(HeaderSize == 16 && ServerRecordSize == 40 && RequestRecordSize == 36,
              "the records must follow each other without gaps, as the device reads them");

// The field that holds member.
template <typename Record, typename T, size_t N>
constexpr const RecordField<Record> &fieldFor(const RecordField<Record> (&fields)[N], T Record::*member)
{
    for (const RecordField<Record> &f : fields) {
        if (std::holds_alternative<T Record::*>(f.member) && std::get<T Record::*>(f.member) == member)
            return f;
    }
    throw std::logic_error("no field holds this member");
}
template <typename T> constexpr const HeaderField &field(T TOPC_UA_Main::*member)
{
    return fieldFor(HeaderFields, member);
}
template <typename T> constexpr const ServerField &field(T TOPC_UA_Server::*member)
{
    return fieldFor(ServerFields, member);
}
template <typename T> constexpr const RequestField &field(T TOPC_UA_Var::*member)
{
    return fieldFor(RequestFields, member);
}

// The value of a field's member (0 for the node id, which has none of its own).
template <typename Record> quint32 fieldValue(const Record &record, const RecordField<Record> &field)
{
    return std::visit(
        [&](auto member) -> quint32 {
            if constexpr (std::is_same_v<decltype(member), std::monostate>)
                return 0;
            else
                return quint32(record.*member);
        },
        field.member);
}

// Stores value, cut to the member's width, in the field's member.
template <typename Record> void setFieldValue(Record &record, const RecordField<Record> &field, quint32 value)
{
    std::visit(
        [&](auto member) {
            if constexpr (!std::is_same_v<decltype(member), std::monostate>)
                record.*member = std::remove_reference_t<decltype(record.*member)>(value);
        },
        field.member);
}

// Every text of the header and the servers in image order, with its address: visit(text, address).
template <typename Main, typename Visit> void forEachText(Main &main, Visit visit)
{
    for (const HeaderField &f : HeaderFields) {
        if (f.kind == FieldKind::TextAddress)
            visit(main.*(f.text), main.*std::get<quint32 TOPC_UA_Main::*>(f.member));
    }
    for (auto &server : main.opcua_server) {
        for (const ServerField &f : ServerFields) {
            if (f.kind == FieldKind::TextAddress)
                visit(server.*(f.text), server.*std::get<quint32 TOPC_UA_Server::*>(f.member));
        }
    }
}

// Reads the members of a record at offset into record; the node id is left to readNodeId. False when
// the record does not lie inside the image.
template <typename Record, size_t N>
bool readRecord(const ByteReader &image, qint64 offset, const RecordField<Record> (&fields)[N],
                Record &record)
{
    if (!image.contains(offset, recordSize(fields)))
        return false;
    for (const RecordField<Record> &f : fields) {
        quint32 value = 0;
        quint8 byte = 0;
        if (f.size == 1 && image.u8(offset + f.offset, byte))
            value = byte;
        else if (f.size == 2)
            value = image.u16At(offset + f.offset);
        else if (f.size == 4)
            value = image.u32At(offset + f.offset);
        setFieldValue(record, f, value);
    }
    return true;
}

// Reads the node id of the request record at offset (inside the image) into the form its
// identifierType selects: numeric, Guid, or the address of a text. Returns the text's length for the
// two text forms, else 0.
quint32 readNodeId(const ByteReader &image, qint64 offset, TOPC_UA_Var &var);

// The offset of the node id in a request record.
int nodeIdOffset();

} // namespace Bank2
