// libFuzzer target: whatever a server sends must end in a status, never in a crash, a hang or a
// read past the end. The input goes through every response decoder and, as the server's side of
// a connection, through UA-TCP and the secure channel.
#include <cstddef>
#include <cstdint>
#include <string>

#include "binaryreader.h"
#include "binarywriter.h"
#include "memorytransport.h"
#include "securechannel.h"
#include "services.h"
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
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    decodeWith<ResponseHeader>(data, size, decodeResponseHeader);
    decodeWith<GetEndpointsResponse>(data, size, decodeGetEndpointsResponse);
    decodeWith<OpenSecureChannelResponse>(data, size, decodeOpenSecureChannelResponse);
    decodeWith<CreateSessionResponse>(data, size, decodeCreateSessionResponse);
    decodeWith<ActivateSessionResponse>(data, size, decodeActivateSessionResponse);
    decodeWith<BrowseResponse>(data, size, decodeBrowseResponse);
    decodeWith<ReadResponse>(data, size, decodeReadResponse);
    decodeWith<DataValue>(data, size, [](BinaryReader &r, DataValue &v) { return r.readDataValue(v); });
    decodeWith<ExpandedNodeId>(data, size, [](BinaryReader &r, ExpandedNodeId &v) { return r.readExpandedNodeId(v); });

    const std::string input(reinterpret_cast<const char *>(data), size);
    TcpLimits limits;
    UaTcpConnection::decodeAcknowledge(input, limits);
    StatusCode code = 0;
    std::string reason;
    UaTcpConnection::decodeError(input, code, reason);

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
