#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "transport.h"
#include "uatypes.h"

namespace uaprobe {

// The buffer limits each side announces in Hello and Acknowledge.
struct TcpLimits
{
    uint32_t protocolVersion = 0;
    uint32_t receiveBufferSize = 65536;
    uint32_t sendBufferSize = 65536;
    uint32_t maxMessageSize = 32u * 1024u * 1024u;
    uint32_t maxChunkCount = 0; // 0: no limit of its own; the message size bounds it
};

// One chunk as it came off the wire, header included.
struct TcpChunk
{
    uint32_t messageType = 0; // three ASCII letters, little-endian ('MSG' etc.)
    uint8_t chunkType = 0;    // 'F' final, 'C' intermediate, 'A' abort
    std::string bytes;
};

constexpr uint32_t tcpMessageType(char a, char b, char c)
{
    return static_cast<uint32_t>(static_cast<uint8_t>(a)) | (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8)
           | (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16);
}
constexpr uint32_t kTcpHello = tcpMessageType('H', 'E', 'L');
constexpr uint32_t kTcpAcknowledge = tcpMessageType('A', 'C', 'K');
constexpr uint32_t kTcpError = tcpMessageType('E', 'R', 'R');
constexpr uint32_t kTcpReverseHello = tcpMessageType('R', 'H', 'E');
constexpr uint32_t kTcpMessage = tcpMessageType('M', 'S', 'G');
constexpr uint32_t kTcpOpen = tcpMessageType('O', 'P', 'N');
constexpr uint32_t kTcpClose = tcpMessageType('C', 'L', 'O');
constexpr size_t kTcpHeaderSize = 8;
// The smallest buffer a peer may announce.
constexpr uint32_t kTcpMinBufferSize = 8192;

// UA-TCP: the Hello/Acknowledge handshake and chunk framing over a transport.
class UaTcpConnection
{
public:
    explicit UaTcpConnection(Transport &transport, TcpLimits local = TcpLimits());

    StatusCode hello(const std::string &endpointUrl, Deadline deadline, std::string &error);
    StatusCode sendChunk(const std::string &bytes, Deadline deadline);
    // Reads one chunk; an ERR message becomes a bad status with the server's reason in error.
    StatusCode receiveChunk(TcpChunk &chunk, Deadline deadline, std::string &error);

    // The reason of the server's last ERR message (printable), when one came.
    const std::optional<std::string> &errorReason() const { return m_errorReason; }

    const TcpLimits &local() const { return m_local; }
    const TcpLimits &remote() const { return m_remote; }
    Transport &transport() { return m_transport; }

    static std::string encodeHello(const TcpLimits &limits, const std::string &endpointUrl);
    static StatusCode decodeAcknowledge(const std::string &body, TcpLimits &limits);
    // Error body: a status and a reason text.
    static StatusCode decodeError(const std::string &body, StatusCode &error, std::string &reason);

private:
    Transport &m_transport;
    TcpLimits m_local;
    TcpLimits m_remote;
    std::optional<std::string> m_errorReason;
};

} // namespace uaprobe
