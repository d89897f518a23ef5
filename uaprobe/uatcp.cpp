/*
 * Speaks the UA-TCP connection layer over a Transport. hello() sends a Hello built by encodeHello,
 * then reads the reply with receiveChunk. It decodes an Acknowledge into the server's limits and
 * stores them only after checking them. receiveChunk reads the 8-byte header, checks the size
 * against the local receive buffer and the chunk kind, then reads the rest. An ERR message there
 * is decoded and turned into a bad status with readable text.
 */
#include "uatcp.h"

#include "binaryreader.h"
#include "binarywriter.h"
#include "printable.h"

namespace uaprobe {

UaTcpConnection::UaTcpConnection(Transport &transport, TcpLimits local)
    : m_transport(transport)
    , m_local(local)
{
}

std::string UaTcpConnection::encodeHello(const TcpLimits &limits, const std::string &endpointUrl)
{
    BinaryWriter w;
    // The four bytes are the message type 'HEL' followed by the chunk type 'F', so the Hello goes
    // out as a single final chunk.
    w.writeBytes("HELF", 4);
    w.writeUInt32(0); // size, patched below
    w.writeUInt32(limits.protocolVersion);
    w.writeUInt32(limits.receiveBufferSize);
    w.writeUInt32(limits.sendBufferSize);
    w.writeUInt32(limits.maxMessageSize);
    w.writeUInt32(limits.maxChunkCount);
    w.writeString(endpointUrl);
    // The size field at offset 4 counts the whole message, header included, so it can only be
    // written once everything else is in.
    w.patchUInt32(4, static_cast<uint32_t>(w.size()));
    return w.takeBytes();
}

StatusCode UaTcpConnection::decodeAcknowledge(const std::string &body, TcpLimits &limits)
{
    BinaryReader r(body);
    r.readUInt32(limits.protocolVersion);
    r.readUInt32(limits.receiveBufferSize);
    r.readUInt32(limits.sendBufferSize);
    r.readUInt32(limits.maxMessageSize);
    r.readUInt32(limits.maxChunkCount);
    // Only the reader's final status is returned, so the five reads are not checked one by one.
    return r.status();
}

StatusCode UaTcpConnection::decodeError(const std::string &body, StatusCode &error, std::string &reason)
{
    BinaryReader r(body);
    r.readStatusCode(error);
    r.readString(reason);
    return r.status();
}

StatusCode UaTcpConnection::hello(const std::string &endpointUrl, Deadline deadline, std::string &error)
{
    // Servers refuse endpoint URLs longer than 4096 bytes.
    if (endpointUrl.size() > 4096) {
        error = "The server address is too long";
        return Status::BadTcpEndpointUrlInvalid;
    }
    const std::string hel = encodeHello(m_local, endpointUrl);
    if (StatusCode s = sendChunk(hel, deadline)) {
        error = "Cannot send Hello to the server (" + statusName(s) + ")";
        return s;
    }
    TcpChunk chunk;
    // receiveChunk may already have written a precise message, such as a size out of limits or an
    // ERR reason; only a bare transport status gets one here.
    if (StatusCode s = receiveChunk(chunk, deadline, error)) {
        if (error.empty())
            error = s == Status::BadTimeout ? "The server did not answer Hello in time"
                                            : "No answer to Hello (" + statusName(s) + ")";
        return s;
    }
    if (chunk.messageType != kTcpAcknowledge) {
        error = "The server answered Hello with an unexpected message";
        return Status::BadTcpMessageTypeInvalid;
    }
    TcpLimits remote;
    // The Acknowledge body starts after the 8-byte header that receiveChunk keeps at the front of
    // the bytes.
    if (decodeAcknowledge(chunk.bytes.substr(kTcpHeaderSize), remote)) {
        error = "Malformed Acknowledge from the server";
        return Status::BadDecodingError;
    }
    // This is checked before the clamp below, so a server announcing, say, 4096 bytes is refused
    // rather than accepted.
    if (remote.receiveBufferSize < kTcpMinBufferSize || remote.sendBufferSize < kTcpMinBufferSize) {
        error = "The server announced buffers smaller than 8192 bytes";
        return Status::BadTcpMessageTooLarge;
    }
    // The server may not send chunks larger than our receive buffer, nor accept larger than its own.
    if (remote.sendBufferSize > m_local.receiveBufferSize)
        remote.sendBufferSize = m_local.receiveBufferSize;
    // m_remote changes only on this path, so after a failed hello() remote() still shows what it
    // held before.
    m_remote = remote;
    return Status::Good;
}

StatusCode UaTcpConnection::sendChunk(const std::string &bytes, Deadline deadline)
{
    return m_transport.send(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size(), deadline);
}

StatusCode UaTcpConnection::receiveChunk(TcpChunk &chunk, Deadline deadline, std::string &error)
{
    uint8_t header[kTcpHeaderSize];
    if (StatusCode s = m_transport.receive(header, sizeof header, deadline))
        return s;
    // The message type is three little-endian ASCII bytes, the same layout tcpMessageType builds;
    // byte 3 is the chunk kind.
    chunk.messageType = header[0] | (header[1] << 8) | (header[2] << 16);
    chunk.chunkType = header[3];
    const uint32_t size = header[4] | (header[5] << 8) | (header[6] << 16) | (static_cast<uint32_t>(header[7]) << 24);
    // The size includes the header, so 8 means an empty body; anything above our own receive
    // buffer is refused before any body is read.
    if (size < kTcpHeaderSize || size > m_local.receiveBufferSize) {
        error = "The server sent a chunk of " + std::to_string(size) + " bytes, outside the agreed limits";
        return Status::BadTcpMessageTooLarge;
    }
    if (chunk.chunkType != 'F' && chunk.chunkType != 'C' && chunk.chunkType != 'A') {
        error = "The server sent a chunk of an unknown kind";
        return Status::BadTcpMessageTypeInvalid;
    }
    // The header stays at the front of bytes, so callers take the body from kTcpHeaderSize on.
    chunk.bytes.assign(reinterpret_cast<const char *>(header), sizeof header);
    chunk.bytes.resize(size);
    if (StatusCode s = m_transport.receive(reinterpret_cast<uint8_t *>(&chunk.bytes[kTcpHeaderSize]),
                                           size - kTcpHeaderSize, deadline))
        return s;
    if (chunk.messageType == kTcpError) {
        // This stays the result if the body cannot be decoded, and a non-bad code from the server
        // is replaced by it too, so an ERR never yields Good.
        StatusCode code = Status::BadCommunicationError;
        std::string reason;
        decodeError(chunk.bytes.substr(kTcpHeaderSize), code, reason);
        if (!isBad(code))
            code = Status::BadCommunicationError;
        // The printable form is both stored for errorReason() and quoted in the message.
        m_errorReason = printable(reason);
        error = "The server closed the connection: " + statusName(code) +
                (reason.empty() ? "" : " (" + *m_errorReason + ")");
        return code;
    }
    return Status::Good;
}

} // namespace uaprobe
