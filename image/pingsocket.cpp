/*
 * Implements EchoTransport with a POSIX ICMP socket. open tries a datagram socket, falls back to a
 * raw one, and picks a random identifier and a random starting sequence. sendEcho builds each
 * request with the next sequence number and remembers the target and payload. waitForReply drains
 * the queued packets without blocking and returns the first one matchReply accepts, then polls for
 * whatever remains of the wait. m_sequence, m_target and m_data link sendEcho to matchReply, so
 * only the reply to the last request sent is accepted.
 */
#include "pingsocket.h"

#include <QElapsedTimer>
#include <QRandomGenerator>

#include <array>
#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// ICMP echo types, and the 8-byte header: type, code, checksum, identifier, sequence.
constexpr unsigned char EchoRequest = 8;
constexpr unsigned char EchoReply = 0;
constexpr int IcmpHeaderSize = 8;

QString systemError(const char *what, int code)
{
    return QStringLiteral("%1: %2").arg(QString::fromLatin1(what),
                                        QString::fromLocal8Bit(std::strerror(code)));
}

// Adds big-endian 16-bit words; an odd trailing byte counts as a high byte with zero below it.
// Carries are folded back into the low 16 bits and the complement is returned. Example: words
// 0x0800 and 0x0001 sum to 0x0801, and the result is 0xF7FE.
quint16 internetChecksum(const QByteArray &bytes)
{
    quint32 sum = 0;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    qsizetype n = bytes.size();
    for (; n > 1; p += 2, n -= 2)
        sum += quint32(p[0]) << 8 | p[1];
    if (n == 1)
        sum += quint32(p[0]) << 8;
    while (sum >> 16)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return quint16(~sum);
}

// Errors by which the network says the device cannot be reached: the device did not answer.
bool isUnreachable(int code)
{
    // waitForReply treats these errors as "nothing received yet", so the ping ends as not answered
    // rather than failing with an error.
    return code == ECONNREFUSED || code == EHOSTUNREACH || code == ENETUNREACH || code == EHOSTDOWN;
}

} // namespace

IcmpEchoSocket::~IcmpEchoSocket()
{
    close();
}

// Can be called more than once; afterwards Closed always means there is no descriptor.
void IcmpEchoSocket::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_kind = Kind::Closed;
}

// Closes any earlier descriptor first, so reopening does not keep two descriptors.
bool IcmpEchoSocket::open(QString *error)
{
    close();
    m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
    if (m_fd >= 0) {
        m_kind = Kind::Datagram;
    } else {
        // Saved because the raw socket call overwrites errno, and the message reports both
        // failures.
        const int datagramError = errno;
        m_fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
        if (m_fd < 0) {
            if (error)
                *error = QStringLiteral("cannot open an ICMP socket (%1; %2)")
                             .arg(systemError("datagram", datagramError), systemError("raw", errno));
            return false;
        }
        m_kind = Kind::Raw;
    }
    // A datagram socket gets its identifier from the system; a raw one uses its own.
    m_identifier = quint16(QRandomGenerator::global()->bounded(1, 0x10000));
    m_sequence = quint16(QRandomGenerator::global()->bounded(0, 0x8000));
    return true;
}

bool IcmpEchoSocket::sendEcho(quint32 address, const QByteArray &data, QString *error)
{
    if (m_fd < 0) {
        if (error)
            *error = QStringLiteral("ICMP socket not open");
        return false;
    }
    // Incremented before every request, and it wraps at 16 bits. matchReply accepts only this
    // value, so late replies to earlier requests are passed over.
    ++m_sequence;
    m_target = address;
    m_data = data;

    // The checksum bytes 2 and 3 stay zero while the checksum is computed over header plus data;
    // they are filled in afterwards. The code byte stays zero.
    QByteArray packet(IcmpHeaderSize, '\0');
    packet[0] = char(EchoRequest);
    packet[4] = char(m_identifier >> 8);
    packet[5] = char(m_identifier & 0xFF);
    packet[6] = char(m_sequence >> 8);
    packet[7] = char(m_sequence & 0xFF);
    packet += data;
    const quint16 checksum = internetChecksum(packet);
    packet[2] = char(checksum >> 8);
    packet[3] = char(checksum & 0xFF);

    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(address);
    // Retries only on EINTR. A short send counts as a failure, because a partial packet cannot be
    // answered.
    for (;;) {
        const ssize_t sent = ::sendto(m_fd, packet.constData(), size_t(packet.size()), 0,
                                      reinterpret_cast<const sockaddr *>(&to), sizeof to);
        if (sent == packet.size())
            return true;
        if (sent < 0 && errno == EINTR)
            continue;
        if (error)
            *error =
                sent < 0 ? systemError("echo request", errno) : QStringLiteral("echo request: sent in part");
        return false;
    }
}

int IcmpEchoSocket::matchReply(const unsigned char *packet, int size, quint32 source) const
{
    const int total = size;
    // A raw socket (and some systems' datagram sockets) hand over the IPv4 header too.
    if (size > 0 && (packet[0] >> 4) == 4) {
        const int headerSize = (packet[0] & 0x0F) * 4;
        if (headerSize < 20 || size < headerSize)
            return 0;
        packet += headerSize;
        size -= headerSize;
    }
    if (size < IcmpHeaderSize || source != m_target)
        return 0;
    if (packet[0] != EchoReply || packet[1] != 0)
        return 0;
    const quint16 sequence = quint16(packet[6] << 8 | packet[7]);
    if (sequence != m_sequence)
        return 0;
    // The identifier is compared only on a raw socket, because a datagram socket's identifier is
    // set by the system rather than by m_identifier.
    if (m_kind == Kind::Raw && quint16(packet[4] << 8 | packet[5]) != m_identifier)
        return 0;
    // The reply carries the request's data back.
    if (size - IcmpHeaderSize != m_data.size() ||
        std::memcmp(packet + IcmpHeaderSize, m_data.constData(), size_t(m_data.size())) != 0)
        return 0;
    // Returns the full size including any IPv4 header, so a match is always at least 8 and never
    // confused with "nothing yet".
    return total;
}

// Returns at most after about waitMs when nothing matching arrives; errors other than EINTR, no
// data and the unreachable codes end the wait with -1.
int IcmpEchoSocket::waitForReply(int waitMs, QString *error)
{
    if (m_fd < 0) {
        if (error)
            *error = QStringLiteral("ICMP socket not open");
        return -1;
    }
    QElapsedTimer elapsed;
    elapsed.start();
    // Large enough for any IPv4 datagram, so a packet is never cut short before matching.
    std::array<unsigned char, 65536> buffer{};
    for (;;) {
        // Read everything queued; packets of other exchanges are passed over.
        for (;;) {
            sockaddr_in from{};
            socklen_t fromSize = sizeof from;
            const ssize_t got = ::recvfrom(m_fd, buffer.data(), buffer.size(), MSG_DONTWAIT,
                                           reinterpret_cast<sockaddr *>(&from), &fromSize);
            if (got < 0) {
                if (errno == EINTR)
                    continue;
                // No more queued data, or a reported unreachable error: go on to poll for the
                // remaining time.
                if (errno == EAGAIN || errno == EWOULDBLOCK || isUnreachable(errno))
                    break;
                if (error)
                    *error = systemError("echo reply", errno);
                return -1;
            }
            const int bytes = matchReply(buffer.data(), int(got), ntohl(from.sin_addr.s_addr));
            if (bytes > 0)
                return bytes;
        }
        // The remaining budget; for example, with waitMs 10 and 4 ms spent reading, the poll waits
        // at most 6 ms.
        const qint64 left = waitMs - elapsed.elapsed();
        if (left <= 0)
            return 0;
        pollfd descriptor{m_fd, POLLIN, 0};
        const int ready = ::poll(&descriptor, 1, int(left));
        // An EINTR from poll falls through and loops back, so the queue is drained again and the
        // budget recomputed.
        if (ready < 0 && errno != EINTR) {
            if (error)
                *error = systemError("echo reply", errno);
            return -1;
        }
        // A positive result loops back to read. If only other exchanges' packets arrived, the wait
        // goes on within the same budget.
        if (ready == 0)
            return 0;
    }
}
