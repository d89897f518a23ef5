/*
 * Checks a variable-bank image in the order the builder lays it out: header, server records, each
 * server's request records, one zero byte as the shared empty text, the header's texts, each
 * server's texts, then node id texts. The file must end exactly where the last text ends. Pointers
 * in the image are device addresses, and the file offset is the address minus loadAddress.
 * TextChain tracks the next expected text address, so any gap, overlap or reordering fails. Read
 * and write counts per server and some header values go into facts.
 */
#include "bank2check.h"

#include "bank2layout.h"
#include "bytereader.h"
#include "updatefiles.h"

namespace {

using Bank2::HeaderSize;
constexpr int ServerSize = Bank2::ServerRecordSize;
constexpr int RequestSize = Bank2::RequestRecordSize;
namespace Node = Bank2::NodeIdLayout;
constexpr quint8 LastDataType = 14;

// Upper-case hex padded to at least five digits, e.g. 0x1A3 becomes "0x001A3".
QString hex(quint32 value)
{
    return QStringLiteral("0x") + QString::number(value, 16).toUpper().rightJustified(5, QLatin1Char('0'));
}

// Walks the texts in the order they were laid out: every text address must be the next free one.
class TextChain
{
public:
    TextChain(const ByteReader &view, quint32 base, quint32 emptyString)
        : m_view(view), m_base(base), m_empty(emptyString), m_next(emptyString + 1)
    {
    }

    // A zero-terminated text: at the empty string when empty, else at the next free address.
    bool terminated(quint32 address, const QString &what, QString &text, QString *error)
    {
        // Every empty field shares the one zero byte, so only nonempty texts advance the chain.
        if (address == m_empty) {
            text.clear();
            return true;
        }
        QString bytes;
        // Example: with the empty text at 0x01200, the first text must be at 0x01201, and "abc"
        // there moves m_next to 0x01205. A zero byte anywhere but the empty text is rejected.
        if (address != m_next || !m_view.zeroTerminated(qint64(address) - m_base, bytes) || bytes.isEmpty()) {
            if (error)
                *error = QStringLiteral("%1 points to %2, expected %3 or the empty text at %4")
                             .arg(what, hex(address), hex(m_next), hex(m_empty));
            return false;
        }
        text = bytes;
        m_next += quint32(bytes.size()) + 1;
        return true;
    }

    // A node id text without terminator, of the given length.
    bool counted(quint32 address, quint32 length, const QString &what, QString *error)
    {
        // Counted texts advance by exactly their length, with no terminator.
        if (address != m_next || !m_view.contains(qint64(address) - m_base, length)) {
            if (error)
                *error = QStringLiteral("%1 (%2 characters) points to %3, expected %4 within the file")
                             .arg(what)
                             .arg(length)
                             .arg(hex(address), hex(m_next));
            return false;
        }
        m_next += length;
        return true;
    }

    quint32 next() const { return m_next; }

private:
    const ByteReader &m_view;
    quint32 m_base;
    quint32 m_empty;
    quint32 m_next;
};

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

bool checkBank2(const QByteArray &image, quint32 loadAddress, Bank2Facts &facts, QString *error)
{
    const ByteReader view(image);
    // The smallest image is the header plus the single zero byte of the empty text.
    if (image.size() < HeaderSize + 1)
        return fail(
            error,
            QStringLiteral("is %1 bytes long, shorter than its header and empty text").arg(image.size()));
    if (quint32(image.size()) > UpdateFiles::Bank2SizeLimit)
        return fail(error, QStringLiteral("is %1 bytes long, more than the limit of %2")
                               .arg(image.size())
                               .arg(UpdateFiles::Bank2SizeLimit));

    Bank2::TOPC_UA_Main header;
    Bank2::readRecord(view, 0, Bank2::HeaderFields, header);
    const quint32 serverCount = header.server_number;
    facts.ntpPoll = header.ntp_poll;
    quint32 firstServer = header.opcua_server_add;
    // A configuration without a client file leaves the server address unset: no servers, nothing to follow.
    if (serverCount == 0 && firstServer == 0)
        firstServer = loadAddress + HeaderSize;
    // The first server's address minus HeaderSize gives the address the image was built for; the
    // error names it when it differs from loadAddress.
    facts.base = firstServer - HeaderSize;
    if (firstServer != loadAddress + HeaderSize)
        return fail(
            error,
            QStringLiteral(
                "its first server record is addressed at %1, so it is meant to be loaded at %2, not at %3")
                .arg(hex(firstServer), hex(facts.base), hex(loadAddress)));
    // Server records start right after the header; the qint64 product keeps count times size from
    // wrapping.
    if (!view.contains(HeaderSize, qint64(serverCount) * ServerSize))
        return fail(error, QStringLiteral("announces %1 servers, more than the file holds").arg(serverCount));

    // The request records follow the server records, each server's right after the previous one's.
    QList<Bank2::TOPC_UA_Server> servers;
    // A device address: the first server's requests start after all server records, and each later
    // server's requests start where the previous server's end.
    quint32 requests = loadAddress + HeaderSize + serverCount * ServerSize;
    for (quint32 s = 0; s < serverCount; ++s) {
        Bank2::TOPC_UA_Server &server = servers.emplace_back();
        Bank2::readRecord(view, HeaderSize + qint64(s) * ServerSize, Bank2::ServerFields, server);
        if (server.requests_add != requests)
            return fail(error, QStringLiteral("server %1: its requests are addressed at %2, expected %3")
                                   .arg(s + 1)
                                   .arg(hex(server.requests_add), hex(requests)));
        // requests_add was just checked against the expected address, so this confirms the whole
        // block lies inside the file.
        if (!view.contains(qint64(server.requests_add) - loadAddress,
                           qint64(server.num_requests) * RequestSize))
            return fail(error, QStringLiteral("server %1: %2 requests do not fit in the file")
                                   .arg(s + 1)
                                   .arg(server.num_requests));
        requests += server.num_requests * RequestSize;
    }

    // One zero byte: the empty text every empty field points to.
    const quint32 emptyString = requests;
    quint8 zero = 1;
    // A read past the end and a nonzero byte both fail here.
    if (!view.u8(qint64(emptyString) - loadAddress, zero) || zero != 0)
        return fail(error, QStringLiteral("no zero byte for the empty text at %1").arg(hex(emptyString)));

    // The texts in the order the builder lays them out: the header's, then every server's.
    TextChain chain(view, loadAddress, emptyString);
    // Only TextAddress fields hold text pointers; each decoded text is stored back through the
    // member pointer f.text.
    for (const Bank2::HeaderField &f : Bank2::HeaderFields) {
        if (f.kind != Bank2::FieldKind::TextAddress)
            continue;
        QString text;
        if (!chain.terminated(Bank2::fieldValue(header, f),
                              QStringLiteral("the %1").arg(QLatin1String(f.title)), text, error))
            return false;
        header.*(f.text) = text;
    }
    facts.ntpAddress = header.ntp_address;
    // Server texts continue the same chain, so they must directly follow the header's texts,
    // server by server.
    for (quint32 s = 0; s < serverCount; ++s) {
        Bank2::TOPC_UA_Server &server = servers[s];
        for (const Bank2::ServerField &f : Bank2::ServerFields) {
            if (f.kind != Bank2::FieldKind::TextAddress)
                continue;
            const QString what = QStringLiteral("server %1: the %2").arg(s + 1).arg(QLatin1String(f.title));
            if (!chain.terminated(Bank2::fieldValue(server, f), what, server.*(f.text), error))
                return false;
        }
        // Appended in server order, so facts.servers[s] matches servers[s] in the counting below.
        facts.servers << Bank2Server{server.server_address};
    }

    // The node id texts, request by request, without terminators.
    qint64 request = HeaderSize + qint64(serverCount) * ServerSize;
    for (quint32 s = 0; s < serverCount; ++s) {
        for (quint32 r = 0; r < servers[s].num_requests; ++r, request += RequestSize) {
            const QString what = QStringLiteral("server %1, request %2").arg(s + 1).arg(r + 1);
            Bank2::TOPC_UA_Var var;
            Bank2::readRecord(view, request, Bank2::RequestFields, var);
            // The read flag must be 0 or 1, and data types above 14 are rejected.
            if (var.is_read > 1)
                return fail(error,
                            QStringLiteral("%1: read flag %2 is neither 0 nor 1").arg(what).arg(var.is_read));
            if (var.Atype > LastDataType)
                return fail(error, QStringLiteral("%1: unknown data type %2").arg(what).arg(var.Atype));
            if (var.is_read)
                ++facts.servers[s].reads;
            else
                ++facts.servers[s].writes;
            // readNodeId returns the node id's text length. Only String and ByteString ids place
            // text in the chain; Numeric and Guid ids have none, and any other type fails.
            const quint32 length = Bank2::readNodeId(view, request, var);
            if (var.identifierType == Node::String || var.identifierType == Node::ByteString) {
                const quint32 address =
                    var.identifierType == Node::String ? var.Astring_add : var.byteString_add;
                if (!chain.counted(address, length, what + QStringLiteral(": the node id text"), error))
                    return false;
            } else if (var.identifierType != Node::Numeric && var.identifierType != Node::Guid) {
                return fail(error,
                            QStringLiteral("%1: unknown node id type %2").arg(what).arg(var.identifierType));
            }
        }
    }

    // The chain must end exactly at the file's end, so no unreferenced bytes may follow the last
    // text.
    const quint32 end = loadAddress + quint32(image.size());
    if (chain.next() != end)
        return fail(
            error,
            QStringLiteral("its texts end at %1, but the file ends at %2").arg(hex(chain.next()), hex(end)));
    return true;
}
