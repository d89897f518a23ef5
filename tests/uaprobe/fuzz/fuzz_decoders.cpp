// libFuzzer target: whatever a server sends must end in a status, never in a crash, a hang or a
// read past the end. The input goes through every response decoder and, as the server's side of
// a connection, through UA-TCP and the secure channel: unsecured, as a secured chunk (decryption,
// signature and padding checks), and as a body the server secured properly, so that what comes after
// the checks is reached too. It is also a server certificate chain for the trust store to check.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "binaryreader.h"
#include "binarywriter.h"
#include "memorytransport.h"
#include "nodefacts.h"
#include "securechannel.h"
#include "services.h"
#include "truststore.h"
#include "uatcp.h"

using namespace uaprobe;

namespace {
template<typename T, typename F>
void decodeWith(const uint8_t *data, size_t size, F &&decode)
{
    BinaryReader r(data, size);
    T value;
    decode(r, value);
    (void)r.status();
}

std::string acknowledge()
{
    BinaryWriter w;
    w.writeBytes("ACKF", 4);
    w.writeUInt32(28);
    w.writeUInt32(0);
    w.writeUInt32(65536);
    w.writeUInt32(65536);
    w.writeUInt32(1u << 20);
    w.writeUInt32(64);
    return w.takeBytes();
}
// Both ends of a secured channel; the first input byte picks the policy and the mode.
void securedPath(const uint8_t *data, size_t size)
{
    if (size < 1)
        return;
    SecureChannel::Config config;
    config.policy = &SecurityPolicy::byId(static_cast<SecurityPolicyId>(1 + data[0] % 5));
    config.mode = (data[0] & 0x80) ? MessageSecurityMode::SignAndEncrypt : MessageSecurityMode::Sign;
    const ByteString clientNonce(config.policy->nonceLength, 'c');
    const ByteString serverNonce(config.policy->nonceLength, 's');
    const std::string input(reinterpret_cast<const char *>(data + 1), size - 1);
    std::string error, body;
    uint32_t sequence = 0, requestId = 0;

    // As a chunk on the wire: header, then whatever the input holds where the secured part goes.
    MemoryTransport rawTransport;
    UaTcpConnection rawTcp(rawTransport);
    SecureChannel client(rawTcp);
    client.adoptToken(config, 7, 3, clientNonce, serverNonce);
    BinaryWriter w;
    w.writeBytes("MSGF", 4);
    w.writeUInt32(static_cast<uint32_t>(16 + input.size()));
    w.writeUInt32(7);
    w.writeUInt32(3);
    w.writeBytes(input.data(), input.size());
    TcpChunk chunk;
    chunk.messageType = kTcpMessage;
    chunk.chunkType = 'F';
    chunk.bytes = w.bytes();
    client.decodeChunk(chunk, sequence, requestId, body, error);

    // As a response the server secured: it passes the checks, and its body meets the decoders.
    MemoryTransport serverTransport;
    UaTcpConnection serverTcp(serverTransport);
    SecureChannel server(serverTcp);
    server.adoptToken(config, 7, 3, serverNonce, clientNonce);
    std::vector<std::string> chunks;
    if (server.encodeSymmetric(kTcpMessage, input, 1, chunks))
        return;
    std::string wire;
    for (const auto &c : chunks)
        wire += c;
    MemoryTransport transport(wire);
    UaTcpConnection tcp(transport);
    SecureChannel receiving(tcp);
    receiving.adoptToken(config, 7, 3, clientNonce, serverNonce);
    std::string response;
    if (receiving.transact("request", response, Clock::now() + std::chrono::seconds(1), error))
        return;
    BinaryReader r(response);
    NodeId type;
    r.readNodeId(type);
    BrowseResponse browse;
    decodeBrowseResponse(r, browse);
    BinaryReader again(response);
    again.readNodeId(type);
    ReadResponse read;
    decodeReadResponse(again, read);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    decodeWith<ResponseHeader>(data, size, decodeResponseHeader);
    decodeWith<GetEndpointsResponse>(data, size, decodeGetEndpointsResponse);
    decodeWith<OpenSecureChannelResponse>(data, size, decodeOpenSecureChannelResponse);
    decodeWith<CreateSessionResponse>(data, size, decodeCreateSessionResponse);
    decodeWith<ActivateSessionResponse>(data, size, decodeActivateSessionResponse);
    decodeWith<BrowseResponse>(data, size, decodeBrowseResponse);
    decodeWith<ReadResponse>(data, size, [](BinaryReader &r, ReadResponse &v) {
        const StatusCode s = decodeReadResponse(r, v);
        // A verification's reading of the attributes it asked for, whatever came back for them.
        for (size_t at = 0; at < v.results.size(); at += 6)
            (void)factsFrom(v.results.data() + at, std::min<size_t>(6, v.results.size() - at));
        return s;
    });
    decodeWith<DataValue>(data, size, [](BinaryReader &r, DataValue &v) { return r.readDataValue(v); });
    decodeWith<ExpandedNodeId>(data, size, [](BinaryReader &r, ExpandedNodeId &v) { return r.readExpandedNodeId(v); });

    const std::string input(reinterpret_cast<const char *>(data), size);
    TcpLimits limits;
    UaTcpConnection::decodeAcknowledge(input, limits);
    StatusCode code = 0;
    std::string reason;
    UaTcpConnection::decodeError(input, code, reason);

    securedPath(data, size);

    // A server's certificate (chain) as the trust store checks and describes it.
    static const SecurityPolicy &policy = SecurityPolicy::byId(SecurityPolicyId::Basic256Sha256);
    const CertificateCheck check =
        TrustStore("/nonexistent-pki").check(input, "urn:fuzz", "fuzz-host", policy);
    (void)check.accepted();

    // The server's side of a whole exchange: Hello, open, and two requests.
    MemoryTransport transport(acknowledge() + input);
    TcpLimits local;
    local.maxMessageSize = 1u << 20;
    UaTcpConnection tcp(transport, local);
    std::string error;
    const Deadline deadline = Clock::now() + std::chrono::seconds(1);
    if (tcp.hello("opc.tcp://fuzz", deadline, error))
        return 0;
    SecureChannel channel(tcp);
    if (channel.open(SecureChannel::Config(), deadline, error))
        return 0;
    std::string response;
    for (int i = 0; i < 2; ++i) {
        if (channel.transact("request", response, deadline, error))
            break;
        BinaryReader r(response);
        NodeId type;
        r.readNodeId(type);
        BrowseResponse browse;
        decodeBrowseResponse(r, browse);
    }
    return 0;
}
