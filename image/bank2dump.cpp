/*
 * Decodes a variable-bank image and writes each field through a DumpWriter. It reads the header,
 * follows its server-list address to the server records, and follows each server's request-list
 * address to that server's request records. It then resolves each text address and node-id string.
 * Problems are collected rather than ending the decode, which stops early only when the header
 * itself is missing. When every text resolves, crossCheck lays the decoded records out again with
 * assignAddresses and compares each address and the total size with the image. dumpBank2 uses a
 * writer that discards everything when out is null, so a caller can decode without dumping.
 */
#include "bank2dump.h"

#include "bank2layout.h"
#include "bytereader.h"
#include "conversions.h"
#include "dumpwriter.h"
#include "guid.h"

namespace {

// Writes nothing: decoding without output.
class NullDumpWriter final : public DumpWriter
{
public:
    void beginGroup(const QString &, const QString &) override {}
    void beginList(const QString &) override {}
    void end() override {}
    void number(const QString &, qint64, const QString &) override {}
    void text(const QString &, const QString &) override {}
    void plain(const QString &, const QString &) override {}
    void flag(const QString &, bool) override {}
    void reference(const QString &, quint32, const QString &, const QString &) override {}
};

QString securityTypeText(quint32 code)
{
    // Codes 1 to 3 map to SecType_To_Str indices 0 to 2; 0 or any larger code gives an empty name.
    return code >= 1 && code <= 3 ? SecType_To_Str(int(code) - 1) : QString();
}

QString optionsText(quint8 options)
{
    static const struct
    {
        quint8 bit;
        const char *name;
    } kOptions[] = {{Bank2::Option::OnChange, "on change"},   {Bank2::Option::OnCommand, "on command"},
                    {Bank2::Option::OnTimer, "on timer"},     {Bank2::Option::SwapBytes, "swap bytes"},
                    {Bank2::Option::SwapWords, "swap words"}, {Bank2::Option::SwapAll, "swap all"}};
    QStringList names;
    for (const auto &option : kOptions) {
        if (options & option.bit)
            names << QLatin1String(option.name);
    }
    // The hex value is always two uppercase digits, so 10 shows as 0x0A; the names of any set bits
    // follow in parentheses, in table order.
    const QString hex = QStringLiteral("0x") + QString::number(options, 16).toUpper().rightJustified(2, u'0');
    return names.isEmpty() ? hex : QStringLiteral("%1 (%2)").arg(hex, names.join(QStringLiteral(", ")));
}

class Bank2Decoder
{
public:
    Bank2Decoder(QByteArrayView data, DumpWriter &out) : m_r(data), m_out(out) {}

    Bank2Decoded run()
    {
        m_out.number(QStringLiteral("bank"), 2);
        m_out.number(QStringLiteral("size"), m_r.size());
        m_out.number(QStringLiteral("base"), Bank2_Base, hexAddress(Bank2_Base));
        // When the header is short, only the bank, size, base and problem lines are written.
        if (readRecords()) {
            emitHeader();
            m_out.beginList(QStringLiteral("servers"));
            for (int i = 0; i < m_d.main.opcua_server.size(); ++i)
                emitServer(i);
            m_out.end();
            // An unresolved text or node-id string would make the re-layout differ from the image
            // for that reason alone, so the comparison runs only when all of them resolved.
            if (m_textsResolved)
                crossCheck();
        }
        writeProblems(m_out, m_d.problems);
        return m_d;
    }

private:
    void problem(const QString &text) { m_d.problems << text; }
    static qint64 offsetOf(quint32 address) { return qint64(address) - Bank2_Base; }
    static QString serverName(int index) { return QStringLiteral("server %1").arg(index + 1); }
    static QString requestName(int server, int request)
    {
        return QStringLiteral("server %1, request %2").arg(server + 1).arg(request + 1);
    }

    // The numbers of every record, following the addresses as the device does. False when even the
    // header is not there.
    bool readRecords()
    {
        Bank2::TOPC_UA_Main &main = m_d.main;
        // Every later read depends on the header's counts and addresses, so a short image ends the
        // decode here with false.
        if (!m_r.contains(0, Bank2::HeaderSize)) {
            problem(QStringLiteral("the image has %1 bytes, fewer than its %2-byte header")
                        .arg(m_r.size())
                        .arg(Bank2::HeaderSize));
            return false;
        }
        Bank2::readRecord(m_r, 0, Bank2::HeaderFields, main);

        // A configuration without a servers file leaves the list address 0; with no server it is
        // never followed.
        const quint32 expectedServers = Bank2_Base + Bank2::HeaderSize;
        // Address 0 is accepted only together with a server count of zero.
        if (main.opcua_server_add != expectedServers &&
            !(main.server_number == 0 && main.opcua_server_add == 0))
            problem(QStringLiteral("opcua_server_add is %1, not %2")
                        .arg(hexAddress(main.opcua_server_add), hexAddress(expectedServers)));

        const qint64 serversAt = offsetOf(main.opcua_server_add);
        // Out-of-range server records are not read at all. Returning true still lets run write the
        // header and an empty server list, and clearing m_textsResolved skips crossCheck.
        if (main.server_number > 0 &&
            !m_r.contains(serversAt, qint64(Bank2::ServerRecordSize) * main.server_number)) {
            problem(QStringLiteral("the %1 server records at %2 do not lie inside the image")
                        .arg(main.server_number)
                        .arg(hexAddress(main.opcua_server_add)));
            m_textsResolved = false;
            return true;
        }
        qint64 requestCount = 0;
        for (quint32 i = 0; i < main.server_number; ++i) {
            const qint64 at = serversAt + qint64(Bank2::ServerRecordSize) * i;
            Bank2::TOPC_UA_Server server;
            Bank2::readRecord(m_r, at, Bank2::ServerFields, server);
            const qint64 requestsAt = offsetOf(server.requests_add);
            // When its requests fall outside the image, the server is kept with an empty request
            // list and the decode goes on with the next server.
            if (server.num_requests > 0 &&
                !m_r.contains(requestsAt, qint64(Bank2::RequestRecordSize) * server.num_requests)) {
                problem(QStringLiteral("%1: the %2 request records at %3 do not lie inside the image")
                            .arg(serverName(int(i)))
                            .arg(server.num_requests)
                            .arg(hexAddress(server.requests_add)));
                m_textsResolved = false;
            } else {
                for (quint32 j = 0; j < server.num_requests; ++j)
                    server.requests.append(readRequest(requestsAt + qint64(Bank2::RequestRecordSize) * j));
            }
            // This counts the declared request count even when the records were not read, because
            // the empty text's position follows from the counts alone.
            requestCount += server.num_requests;
            main.opcua_server.append(server);
        }

        // Every empty text points at the zero byte after the last request record.
        m_emptyString = qint64(Bank2_Base) + Bank2::HeaderSize +
                        qint64(Bank2::ServerRecordSize) * main.server_number +
                        qint64(Bank2::RequestRecordSize) * requestCount;
        // Example: with one server and two requests, the empty text lies at Bank2_Base +
        // HeaderSize + ServerRecordSize + 2 * RequestRecordSize. zero starts at 1, so a failed
        // read fails this check just as a nonzero byte does.
        quint8 zero = 1;
        if (!m_r.u8(offsetOf(quint32(m_emptyString)), zero) || zero != 0) {
            problem(QStringLiteral("the empty text at %1 is not a zero byte inside the image")
                        .arg(hexAddress(quint32(m_emptyString))));
            // -1 turns off the shortcut in resolveText, so every text address is then read from
            // the image.
            m_emptyString = -1;
        }
        return true;
    }

    Bank2::TOPC_UA_Var readRequest(qint64 at)
    {
        Bank2::TOPC_UA_Var var;
        Bank2::readRecord(m_r, at, Bank2::RequestFields, var);
        // Only string and byte-string requests queue their length. emitNodeId later takes the
        // lengths in the same order, servers first and then requests, which is why readRecords and
        // emitServer walk the records alike.
        const quint32 length = Bank2::readNodeId(m_r, at, var);
        if (var.identifierType == Bank2::NodeIdLayout::String ||
            var.identifierType == Bank2::NodeIdLayout::ByteString)
            m_nodeIdLengths.append(length);
        return var;
    }

    QString resolveText(const QString &owner, const char *field, quint32 address)
    {
        // The shared empty text is answered without reading. "" is returned rather than a null
        // QString, which is what a failed read returns.
        if (m_emptyString >= 0 && address == m_emptyString)
            return QStringLiteral("");
        QString text;
        if (!m_r.zeroTerminated(offsetOf(address), text)) {
            problem(QStringLiteral("%1: %2 %3 leads to no zero-terminated text inside the image")
                        .arg(owner, QLatin1String(field), hexAddress(address)));
            m_textsResolved = false;
            return QString();
        }
        return text;
    }

    QString resolveNodeId(const QString &owner, const char *field, quint32 length, quint32 address)
    {
        QString text;
        // Node-id strings are read by their stored length rather than up to a zero byte.
        if (!m_r.text(offsetOf(address), length, text)) {
            problem(QStringLiteral("%1: the %2 characters at %3 (%4) do not lie inside the image")
                        .arg(owner)
                        .arg(length)
                        .arg(hexAddress(address), QLatin1String(field)));
            m_textsResolved = false;
            return QString();
        }
        return text;
    }

    void emitText(const QString &owner, const char *addressField, const char *textField, quint32 address,
                  QString &text)
    {
        // The text is stored back into the decoded record, so that crossCheck and the returned
        // Bank2Decoded both carry it.
        text = resolveText(owner, addressField, address);
        m_out.reference(QLatin1String(addressField), address, QLatin1String(textField), text);
    }

    // The fields of a record in layout order, each shown as its kind says.
    template <typename Record, size_t N>
    void emitFields(const QString &owner, Record &record, const Bank2::RecordField<Record> (&fields)[N])
    {
        using K = Bank2::FieldKind;
        for (const Bank2::RecordField<Record> &f : fields) {
            const quint32 value = Bank2::fieldValue(record, f);
            const QString name = QLatin1String(f.name);
            switch (f.kind) {
            case K::Number:
                m_out.number(name, value);
                break;
            case K::Address:
                m_out.number(name, value, hexAddress(value));
                break;
            case K::TextAddress:
                // f.text is a pointer to the record's member that receives the resolved text.
                emitText(owner, f.name, f.textName, value, record.*(f.text));
                break;
            case K::Authorization:
                // Only codes 0 to 2 have an authorization name, and only codes 0 to 5 (below) a
                // policy name; other codes get an empty name.
                m_out.number(name, value, codeText(value, value <= 2 ? Auth_To_Str(int(value)) : QString()));
                break;
            case K::SecurityType:
                m_out.number(name, value, codeText(value, securityTypeText(value)));
                break;
            case K::SecurityPolicy:
                m_out.number(name, value,
                             codeText(value, value <= 5 ? SecPolicy_To_Str(int(value)) : QString()));
                break;
            case K::NodeType:
                m_out.number(name, value, codeText(value, NodeType_To_Str(int(value))));
                break;
            case K::DataType:
                m_out.number(name, value, codeText(value, DataType_To_Str(int(value))));
                break;
            case K::Options:
                m_out.number(name, value, optionsText(quint8(value)));
                break;
            case K::NodeId:
                // Only request records have a node id. if constexpr lets the header and server
                // instantiations compile without emitNodeId.
                if constexpr (std::is_same_v<Record, Bank2::TOPC_UA_Var>)
                    emitNodeId(owner, record);
                break;
            }
        }
    }

    void emitHeader()
    {
        m_out.beginGroup(QStringLiteral("header"));
        emitFields(QStringLiteral("header"), m_d.main, Bank2::HeaderFields);
        m_out.end();
    }

    void emitServer(int index)
    {
        Bank2::TOPC_UA_Server &server = m_d.main.opcua_server[index];
        const QString owner = serverName(index);
        // Server records lie back to back after the list address, so server index 2 is at
        // opcua_server_add + 2 * ServerRecordSize.
        const quint32 at = m_d.main.opcua_server_add + quint32(Bank2::ServerRecordSize * index);
        m_out.beginGroup(QStringLiteral("server"), QStringLiteral("%1 at %2").arg(owner, hexAddress(at)));
        m_out.number(QStringLiteral("number"), index + 1);
        emitFields(owner, server, Bank2::ServerFields);
        m_out.beginList(QStringLiteral("requests"));
        for (int j = 0; j < server.requests.size(); ++j)
            emitRequest(index, j, server.requests_add + quint32(Bank2::RequestRecordSize * j),
                        server.requests[j]);
        m_out.end();
        m_out.end();
    }

    void emitRequest(int server, int index, quint32 at, Bank2::TOPC_UA_Var &var)
    {
        m_out.beginGroup(QStringLiteral("request"),
                         QStringLiteral("request %1 at %2").arg(index + 1).arg(hexAddress(at)));
        m_out.number(QStringLiteral("number"), index + 1);
        emitFields(requestName(server, index), var, Bank2::RequestFields);
        m_out.end();
    }

    void emitNodeId(const QString &owner, Bank2::TOPC_UA_Var &var)
    {
        namespace N = Bank2::NodeIdLayout;
        switch (var.identifierType) {
        case N::Numeric:
            m_out.number(QStringLiteral("numeric"), var.numeric);
            break;
        case N::String: {
            // QList::value gives 0 past the end, so a missing queued length reads as zero
            // characters.
            const quint32 length = m_nodeIdLengths.value(m_nextLength++);
            m_out.number(QStringLiteral("Astring_length"), length);
            var.Astring = resolveNodeId(owner, "Astring_add", length, var.Astring_add);
            m_out.reference(QStringLiteral("Astring_add"), var.Astring_add, QStringLiteral("Astring"),
                            var.Astring);
            break;
        }
        case N::Guid:
            m_out.plain(QStringLiteral("Guid"), guidToText(var.Guid));
            break;
        case N::ByteString: {
            const quint32 length = m_nodeIdLengths.value(m_nextLength++);
            m_out.number(QStringLiteral("byteString_length"), length);
            var.byteString = resolveNodeId(owner, "byteString_add", length, var.byteString_add);
            m_out.reference(QStringLiteral("byteString_add"), var.byteString_add,
                            QStringLiteral("byteString"), var.byteString);
            break;
        }
        // No node id is written for an unknown identifierType; only the problem is recorded.
        default:
            problem(QStringLiteral("%1: identifierType %2 is not a node id kind")
                        .arg(owner)
                        .arg(var.identifierType));
            break;
        }
    }

    // Compares the address of every text of a record.
    template <typename Record, size_t N, typename Compare>
    static void compareTexts(const QString &owner, const Record &actual, const Record &expected,
                             const Bank2::RecordField<Record> (&fields)[N], Compare compare)
    {
        for (const Bank2::RecordField<Record> &f : fields) {
            if (f.kind == Bank2::FieldKind::TextAddress)
                compare(owner, f.name, Bank2::fieldValue(actual, f), Bank2::fieldValue(expected, f));
        }
    }

    // Lays the decoded records and texts out again as the builder does and compares every address and
    // the size with the image's.
    void crossCheck()
    {
        // expected is a copy, so assignAddresses rewrites only its addresses while actual keeps
        // the image's.
        Bank2::TOPC_UA_Main expected = m_d.main;
        const qint64 size = Bank2::assignAddresses(expected, Bank2_Base);
        const Bank2::TOPC_UA_Main &actual = m_d.main;
        auto compare = [this](const QString &owner, const char *field, quint32 is, quint32 should) {
            if (is != should)
                problem(QStringLiteral("%1: %2 is %3; the layout puts it at %4")
                            .arg(owner, QLatin1String(field), hexAddress(is), hexAddress(should)));
        };
        compareTexts(QStringLiteral("header"), actual, expected, Bank2::HeaderFields, compare);
        for (int i = 0; i < actual.opcua_server.size(); ++i) {
            const Bank2::TOPC_UA_Server &a = actual.opcua_server[i];
            const Bank2::TOPC_UA_Server &e = expected.opcua_server[i];
            const QString owner = serverName(i);
            compareTexts(owner, a, e, Bank2::ServerFields, compare);
            // requests_add is an address field, not a text address, so compareTexts skips it and
            // it is compared here.
            compare(owner, "requests_add", a.requests_add, e.requests_add);
            for (int j = 0; j < a.requests.size(); ++j) {
                // Only string and byte-string node ids point outside the record, so these are the
                // only node-id addresses checked.
                if (a.requests[j].identifierType == Bank2::NodeIdLayout::String)
                    compare(requestName(i, j), "Astring_add", a.requests[j].Astring_add,
                            e.requests[j].Astring_add);
                else if (a.requests[j].identifierType == Bank2::NodeIdLayout::ByteString)
                    compare(requestName(i, j), "byteString_add", a.requests[j].byteString_add,
                            e.requests[j].byteString_add);
            }
        }
        // Stray bytes or missing bytes after the last text show up only in this size check.
        if (size != m_r.size())
            problem(QStringLiteral("the image has %1 bytes; its records and texts take %2")
                        .arg(m_r.size())
                        .arg(size));
    }

    ByteReader m_r;
    DumpWriter &m_out;
    Bank2Decoded m_d;
    // Cleared by any failed text or record-range read; it gates crossCheck.
    bool m_textsResolved = true;
    // Address of the shared zero byte, or -1 when it could not be confirmed.
    qint64 m_emptyString = -1;
    QList<quint32> m_nodeIdLengths; // of the string and byte string requests, in image order
    // Index of the next length in m_nodeIdLengths to be taken by emitNodeId.
    int m_nextLength = 0;
};

} // namespace

Bank2Decoded dumpBank2(QByteArrayView data, DumpWriter *out)
{
    // none outlives the decoder it is passed to, because the decoder keeps only a reference to its
    // writer.
    NullDumpWriter none;
    return Bank2Decoder(data, out ? *out : none).run();
}
