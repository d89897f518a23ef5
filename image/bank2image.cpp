/*
 * Lays out and writes the variable bank image in two passes that must agree. assignAddresses runs
 * first: it gives each server its requests address, and each text and node-id text its device
 * address, in the order they will be written. Pack_Bank2 then writes the header, the server
 * records, the request records, one zero byte, the zero-terminated texts and the unterminated
 * node-id texts through a ByteWriter. Both passes walk the same field tables and the same
 * forEachText order, so a change to a table moves the two together.
 */
#include "bank2image.h"

#include "bytewriter.h"
#include "textutil.h"

namespace Bank2 {

namespace {

namespace N = NodeIdLayout;

// Only the two text forms of a node id carry a text; numeric, GUID and unknown types give null, so
// no text is counted or written for them.
const QString *nodeIdText(const TOPC_UA_Var &var)
{
    if (var.identifierType == N::String)
        return &var.Astring;
    if (var.identifierType == N::ByteString)
        return &var.byteString;
    return nullptr;
}

// The 16 node-id bytes in the form identifierType selects; zero for an unknown type.
void writeNodeId(ByteWriter &out, const TOPC_UA_Var &var, int size)
{
    // The buffer starts zeroed, so any bytes a form leaves unused are written as zero, for example
    // bytes 4 to 15 of a numeric id.
    QByteArray bytes(size, '\0');
    // Writes count bytes of value little-endian: put(4, 0x12345678, 4) stores 78 56 34 12 at
    // offsets 4 to 7.
    auto put = [&bytes](int offset, quint32 value, int count) {
        for (int i = 0; i < count; ++i)
            bytes[offset + i] = char(quint8(value >> (8 * i)));
    };
    switch (var.identifierType) {
    case N::Numeric:
        put(N::ValueOffset, var.numeric, 4);
        break;
    case N::Guid:
        put(N::Data1Offset, var.Guid.data1, 4);
        put(N::Data2Offset, var.Guid.data2, 2);
        put(N::Data3Offset, var.Guid.data3, 2);
        // The bytes of data4 go one per offset from Data4Offset, after data1, data2 and data3.
        for (int i = 0; i < int(var.Guid.data4.size()); ++i)
            put(N::Data4Offset + i, var.Guid.data4[size_t(i)], 1);
        break;
    default:
        if (const QString *text = nodeIdText(var)) {
            // The length is the text's character count, and the address is the one assignAddresses
            // gave it; the text itself is written later, after the zero-terminated texts.
            put(N::LengthOffset, quint32(text->size()), 4);
            put(N::AddressOffset, var.identifierType == N::String ? var.Astring_add : var.byteString_add, 4);
        }
        break;
    }
    out.bytes(bytes);
}

// Writes a record's fields one after the other, as the layout lays them out.
template <typename Record, size_t N>
void writeRecord(ByteWriter &out, const Record &record, const RecordField<Record> (&fields)[N])
{
    for (const RecordField<Record> &f : fields) {
        // The if constexpr keeps the node-id branch to request records, the only record type with
        // such a field; fieldValue gives 0 for it anyway.
        const quint32 value = fieldValue(record, f);
        if constexpr (std::is_same_v<Record, TOPC_UA_Var>) {
            if (f.kind == FieldKind::NodeId) {
                writeNodeId(out, record, f.size);
                continue;
            }
        }
        // A width other than 1 or 2 falls through to a 4-byte write.
        switch (f.size) {
        case 1:
            out.u8(quint8(value));
            break;
        case 2:
            out.u16(quint16(value));
            break;
        default:
            out.u32(value);
            break;
        }
    }
}

} // namespace

qint64 assignAddresses(TOPC_UA_Main &main, quint32 base)
{
    // Counted in 64 bits: an oversized configuration must be measured, not wrapped, so that the
    // build can refuse it.
    // Each server's request records follow the previous server's, the first ones follow the last
    // server record.
    qint64 requests = qint64(base) + HeaderSize + qint64(ServerRecordSize) * main.opcua_server.size();
    // Worked example at base 0x80000 with two servers of 3 and 1 requests: the requests start at
    // 0x80000 + 16 + 80 = 0x80060. The second server's requests_add is 0x80060 + 108 = 0x800CC,
    // and the empty text byte lands at 0x800F0.
    for (TOPC_UA_Server &server : main.opcua_server) {
        server.requests_add = quint32(requests);
        requests += qint64(RequestRecordSize) * server.requests.size();
    }
    // Every empty text shares the one zero byte at emptyString and costs nothing more; a non-empty
    // text takes its length plus a terminator, so "abc" advances next by 4.
    const qint64 emptyString = requests;
    qint64 next = emptyString + 1;

    // Must visit the texts in the same order as the writing pass in Pack_Bank2, or each address
    // would lead to another text.
    forEachText(main, [&](const QString &text, quint32 &address) {
        if (text.isEmpty()) {
            address = quint32(emptyString);
        } else {
            address = quint32(next);
            next += text.size() + 1;
        }
    });
    // Node-id texts come after every ordinary text and take no terminator, which matches the
    // length that writeNodeId stores beside the address.
    for (TOPC_UA_Server &server : main.opcua_server) {
        for (TOPC_UA_Var &var : server.requests) {
            if (var.identifierType == N::String) {
                var.Astring_add = quint32(next);
                next += var.Astring.size();
            } else if (var.identifierType == N::ByteString) {
                var.byteString_add = quint32(next);
                next += var.byteString.size();
            }
        }
    }
    // The size is measured from base: with no servers it is the 16 header bytes plus the empty
    // text's byte, 17.
    return next - base;
}

qint64 Pack_Bank2(const TOPC_UA_Main &main, qint64 position, std::span<quint8> buffer, qint64 limit)
{
    ByteWriter out(buffer, position, limit);
    writeRecord(out, main, HeaderFields);
    for (const TOPC_UA_Server &server : main.opcua_server)
        writeRecord(out, server, ServerFields);
    for (const TOPC_UA_Server &server : main.opcua_server) {
        for (const TOPC_UA_Var &var : server.requests)
            writeRecord(out, var, RequestFields);
    }
    // Must follow the request records directly, since assignAddresses placed the empty text's
    // address right there.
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
    // Overflow is checked once, at the end, so the result is -1 whenever any write went past the
    // limit.
    return out.overflowed() ? -1 : out.position();
}

} // namespace Bank2
