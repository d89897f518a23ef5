#include "bank2check.h"

#include "byteview.h"
#include "updatefiles.h"

namespace {

constexpr int HeaderSize = 16;
constexpr int ServerSize = 40;
constexpr int RequestSize = 36;

// Node id types whose text lies in the bank.
constexpr quint16 NumericNode = 0;
constexpr quint16 StringNode = 3;
constexpr quint16 GuidNode = 4;
constexpr quint16 ByteStringNode = 5;
constexpr quint8 LastDataType = 14;

QString hex(quint32 value)
{
    return QStringLiteral("0x") + QString::number(value, 16).toUpper().rightJustified(5, QLatin1Char('0'));
}

// Walks the texts in the order they were laid out: every text address must be the next free one.
class TextChain
{
public:
    TextChain(const ByteView &view, quint32 base, quint32 emptyString)
        : m_view(view), m_base(base), m_empty(emptyString), m_next(emptyString + 1)
    {
    }

    // A zero-terminated text: at the empty string when empty, else at the next free address.
    bool terminated(quint32 address, const QString &what, QString &text, QString *error)
    {
        if (address == m_empty) {
            text.clear();
            return true;
        }
        QByteArray bytes;
        if (address != m_next || !m_view.zeroTerminated(qint64(address) - m_base, bytes) || bytes.isEmpty()) {
            if (error)
                *error = QStringLiteral("%1 points to %2, expected %3 or the empty text at %4")
                             .arg(what, hex(address), hex(m_next), hex(m_empty));
            return false;
        }
        text = QString::fromLatin1(bytes);
        m_next += quint32(bytes.size()) + 1;
        return true;
    }

    // A node id text without terminator, of the given length.
    bool counted(quint32 address, quint32 length, const QString &what, QString *error)
    {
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
    const ByteView &m_view;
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
    const ByteView view(image);
    if (image.size() < HeaderSize + 1)
        return fail(
            error,
            QStringLiteral("is %1 bytes long, shorter than its header and empty text").arg(image.size()));
    if (quint32(image.size()) > UpdateFiles::Bank2SizeLimit)
        return fail(error, QStringLiteral("is %1 bytes long, more than the limit of %2")
                               .arg(image.size())
                               .arg(UpdateFiles::Bank2SizeLimit));

    quint32 serverCount = 0;
    quint32 ntpAddress = 0;
    quint32 firstServer = 0;
    view.u32(0, serverCount);
    view.u32(4, facts.ntpPoll);
    view.u32(8, ntpAddress);
    view.u32(12, firstServer);
    // A configuration without a client file leaves the server address unset: no servers, nothing to follow.
    if (serverCount == 0 && firstServer == 0)
        firstServer = loadAddress + HeaderSize;
    facts.base = firstServer - HeaderSize;
    if (firstServer != loadAddress + HeaderSize)
        return fail(
            error,
            QStringLiteral(
                "its first server record is addressed at %1, so it is meant to be loaded at %2, not at %3")
                .arg(hex(firstServer), hex(facts.base), hex(loadAddress)));
    if (!view.contains(HeaderSize, qint64(serverCount) * ServerSize))
        return fail(error, QStringLiteral("announces %1 servers, more than the file holds").arg(serverCount));

    // The request records follow the server records, each server's right after the previous one's.
    quint32 requests = loadAddress + HeaderSize + serverCount * ServerSize;
    QList<quint32> requestCounts;
    for (quint32 s = 0; s < serverCount; ++s) {
        const qint64 record = HeaderSize + qint64(s) * ServerSize;
        quint32 count = 0;
        quint32 address = 0;
        view.u32(record + 32, count);
        view.u32(record + 36, address);
        if (address != requests)
            return fail(error, QStringLiteral("server %1: its requests are addressed at %2, expected %3")
                                   .arg(s + 1)
                                   .arg(hex(address), hex(requests)));
        if (!view.contains(qint64(address) - loadAddress, qint64(count) * RequestSize))
            return fail(
                error, QStringLiteral("server %1: %2 requests do not fit in the file").arg(s + 1).arg(count));
        requests += count * RequestSize;
        requestCounts << count;
    }

    // One zero byte: the empty text every empty field points to.
    const quint32 emptyString = requests;
    quint8 zero = 1;
    if (!view.u8(qint64(emptyString) - loadAddress, zero) || zero != 0)
        return fail(error, QStringLiteral("no zero byte for the empty text at %1").arg(hex(emptyString)));

    TextChain chain(view, loadAddress, emptyString);
    if (!chain.terminated(ntpAddress, QStringLiteral("the NTP server text"), facts.ntpAddress, error))
        return false;
    static const char *const serverTexts[] = {"address", "user name", "password", "certificate",
                                              "private key"};
    for (quint32 s = 0; s < serverCount; ++s) {
        const qint64 record = HeaderSize + qint64(s) * ServerSize;
        // Texts at offsets 0, 8, 12, 16, 20 of the record, in that order.
        static const int textOffsets[] = {0, 8, 12, 16, 20};
        Bank2Server server;
        for (int t = 0; t < 5; ++t) {
            quint32 address = 0;
            view.u32(record + textOffsets[t], address);
            QString text;
            const QString what =
                QStringLiteral("server %1: the %2").arg(s + 1).arg(QString::fromLatin1(serverTexts[t]));
            if (!chain.terminated(address, what, text, error))
                return false;
            if (t == 0)
                server.address = text;
        }
        facts.servers << server;
    }

    // The node id texts, request by request, without terminators.
    qint64 request = HeaderSize + qint64(serverCount) * ServerSize;
    for (quint32 s = 0; s < serverCount; ++s) {
        for (quint32 r = 0; r < requestCounts[s]; ++r, request += RequestSize) {
            const QString what = QStringLiteral("server %1, request %2").arg(s + 1).arg(r + 1);
            quint16 type = 0;
            quint8 dataType = 0;
            quint8 isRead = 0;
            view.u16(request + 2, type);
            view.u8(request + 28, dataType);
            view.u8(request + 29, isRead);
            if (isRead > 1)
                return fail(error,
                            QStringLiteral("%1: read flag %2 is neither 0 nor 1").arg(what).arg(isRead));
            if (dataType > LastDataType)
                return fail(error, QStringLiteral("%1: unknown data type %2").arg(what).arg(dataType));
            if (isRead)
                ++facts.servers[s].reads;
            else
                ++facts.servers[s].writes;
            if (type == StringNode || type == ByteStringNode) {
                quint32 length = 0;
                quint32 address = 0;
                view.u32(request + 4, length);
                view.u32(request + 8, address);
                if (!chain.counted(address, length, what + QStringLiteral(": the node id text"), error))
                    return false;
            } else if (type != NumericNode && type != GuidNode) {
                return fail(error, QStringLiteral("%1: unknown node id type %2").arg(what).arg(type));
            }
        }
    }

    const quint32 end = loadAddress + quint32(image.size());
    if (chain.next() != end)
        return fail(
            error,
            QStringLiteral("its texts end at %1, but the file ends at %2").arg(hex(chain.next()), hex(end)));
    return true;
}
