#include "bank2image.h"

#include "bytewriter.h"
#include "conversions.h"
#include "textutil.h"

namespace Bank2 {

namespace {

bool sameType(const QString &varType, QStringView name)
{
    return equalsFoldingAsciiLetters(trimControl(varType), name);
}

// Every text of the header and the servers in image order, with its address field.
template <typename Main, typename Visit> void forEachText(Main &main, Visit visit)
{
    visit(main.ntp_address, main.ntp_address_add);
    for (auto &server : main.opcua_server) {
        visit(server.server_address, server.server_address_add);
        visit(server.username, server.username_add);
        visit(server.password, server.password_add);
        visit(server.cert, server.cert_add);
        visit(server.priv_key, server.priv_key_add);
    }
}

const QString *nodeIdText(const TOPC_UA_Var &var)
{
    if (var.identifierType == 3)
        return &var.Astring;
    if (var.identifierType == 5)
        return &var.byteString;
    return nullptr;
}

void writeNodeId(ByteWriter &out, const TOPC_UA_Var &var)
{
    switch (var.identifierType) {
    case 0:
        out.u32(var.numeric);
        out.zeros(12);
        break;
    case 3:
        out.u32(quint32(var.Astring.size()));
        out.u32(var.Astring_add);
        out.zeros(8);
        break;
    case 4:
        out.u32(var.Guid.data1);
        out.u16(var.Guid.data2);
        out.u16(var.Guid.data3);
        for (const quint8 b : var.Guid.data4)
            out.u8(b);
        break;
    case 5:
        out.u32(quint32(var.byteString.size()));
        out.u32(var.byteString_add);
        out.zeros(8);
        break;
    default:
        out.zeros(16);
        break;
    }
}

void writeRequest(ByteWriter &out, const TOPC_UA_Var &var)
{
    out.u16(var.namespaceIndex);
    out.u16(var.identifierType);
    writeNodeId(out, var);
    out.u32(var.position);
    out.u32(var.time);
    out.u8(var.Atype);
    out.u8(var.is_read);
    out.u8(var.options);
    out.u8(var.StartBit);
    out.u16(var.Start);
    out.u16(var.Tot);
}

void writeServer(ByteWriter &out, const TOPC_UA_Server &server)
{
    out.u32(server.server_address_add);
    out.u32(server.user_pass_auth_flag);
    out.u32(server.username_add);
    out.u32(server.password_add);
    out.u32(server.cert_add);
    out.u32(server.priv_key_add);
    out.u32(server.security_type);
    out.u32(server.security_policy);
    out.u32(server.num_requests);
    out.u32(server.requests_add);
}

} // namespace

int Type_Size(const QString &varType)
{
    const DataTypeSizes *sizes = dataTypeSizes(trimControl(varType));
    return sizes ? sizes->valueSize : 1;
}

bool Is_String_Type(const QString &varType)
{
    return sameType(varType, u"STRING") || sameType(varType, u"BYTESTRING");
}

qint64 assignAddresses(TOPC_UA_Main &main, quint32 base)
{
    // Counted in 64 bits: an oversized configuration must be measured, not wrapped, so that the
    // build can refuse it.
    // Each server's request records follow the previous server's, the first ones follow the last
    // server record.
    qint64 requests = qint64(base) + HeaderSize + qint64(ServerRecordSize) * main.opcua_server.size();
    for (TOPC_UA_Server &server : main.opcua_server) {
        server.requests_add = quint32(requests);
        requests += qint64(RequestRecordSize) * server.requests.size();
    }
    const qint64 emptyString = requests;
    qint64 next = emptyString + 1;

    forEachText(main, [&](const QString &text, quint32 &address) {
        if (text.isEmpty()) {
            address = quint32(emptyString);
        } else {
            address = quint32(next);
            next += text.size() + 1;
        }
    });
    for (TOPC_UA_Server &server : main.opcua_server) {
        for (TOPC_UA_Var &var : server.requests) {
            if (var.identifierType == 3) {
                var.Astring_add = quint32(next);
                next += var.Astring.size();
            } else if (var.identifierType == 5) {
                var.byteString_add = quint32(next);
                next += var.byteString.size();
            }
        }
    }
    return next - base;
}

qint64 Pack_Bank2(const TOPC_UA_Main &main, qint64 position, std::span<quint8> buffer, qint64 limit)
{
    ByteWriter out(buffer, position, limit);
    out.u32(main.server_number);
    out.u32(main.ntp_poll);
    out.u32(main.ntp_address_add);
    out.u32(main.opcua_server_add);
    for (const TOPC_UA_Server &server : main.opcua_server)
        writeServer(out, server);
    for (const TOPC_UA_Server &server : main.opcua_server) {
        for (const TOPC_UA_Var &var : server.requests)
            writeRequest(out, var);
    }
    out.u8(0); // every empty text points here

    forEachText(main, [&](const QString &text, quint32) {
        if (!text.isEmpty()) {
            out.text(text);
            out.u8(0);
        }
    });
    for (const TOPC_UA_Server &server : main.opcua_server) {
        for (const TOPC_UA_Var &var : server.requests) {
            if (const QString *text = nodeIdText(var))
                out.text(*text); // the length field bounds it; no terminator
        }
    }
    return out.overflowed() ? -1 : out.position();
}

} // namespace Bank2
