/*
 * Runs the test server's accept loop and its per-connection exchange. serve() polls the listening
 * socket and hands each accepted connection in turn to session(), which reads UA-TCP messages
 * framed by their 8-byte header, parses the security and request headers, and writes a canned
 * response for each known service. Responses are built with BinaryWriter into a body and wrapped
 * by chunk(), which fills in the chunk length last. The stop flag set by the destructor ends both
 * loops at the next 50 ms poll while they wait for data. The sequence counter and nextVariable
 * live only as long as one connection.
 */
#include "hostileserver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <vector>

#include "binaryreader.h"
#include "binarywriter.h"
#include "services.h"

using namespace uaprobe;

namespace {
// Written as the policy in every OPN chunk's security header and offered as the policy of the only
// endpoint.
const char *kNoneUri = "http://opcfoundation.org/UA/SecurityPolicy#None";
// Channel id and token id that every chunk carries and that the OpenSecureChannel response hands
// out; the values the client sends back are skipped, not checked.
constexpr uint32_t kChannel = 9;
constexpr uint32_t kToken = 1;

// Waits for the socket while the server is to keep going.
bool waitReadable(int fd, const std::atomic<bool> &stop)
{
    // Re-checks stop every 50 ms, so a stop request is noticed even while nothing arrives; a
    // timeout (rc == 0) loops, and a stop or a poll error gives false.
    while (!stop) {
        pollfd p{fd, POLLIN, 0};
        const int rc = ::poll(&p, 1, 50);
        if (rc > 0)
            return true;
        if (rc < 0)
            return false;
    }
    return false;
}

// Loops until exactly n bytes are in, since recv may return fewer; a closed peer (0) or an error
// gives false and leaves out partly filled.
bool readAll(int fd, char *out, size_t n, const std::atomic<bool> &stop)
{
    while (n > 0) {
        if (!waitReadable(fd, stop))
            return false;
        const ssize_t got = ::recv(fd, out, n, 0);
        if (got <= 0)
            return false;
        out += got;
        n -= static_cast<size_t>(got);
    }
    return true;
}

// MSG_NOSIGNAL makes a write to a closed peer fail with an error instead of raising SIGPIPE, which
// would end the test process; short sends resume from at.
bool sendAll(int fd, const std::string &bytes)
{
    size_t at = 0;
    while (at < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        at += static_cast<size_t>(n);
    }
    return true;
}

// Response header: zero timestamp, the request's handle echoed so the client can match the reply,
// a Good service result, and empty diagnostics, string table and additional header.
void responseHeader(BinaryWriter &w, uint32_t handle)
{
    w.writeInt64(0);
    w.writeUInt32(handle);
    w.writeUInt32(Status::Good);
    w.writeUInt8(0);  // no diagnostics
    w.writeInt32(-1); // no string table
    w.writeExtensionObject(ExtensionObject());
}

// One chunk: 3-byte type, kind byte ('F' final or 'A' abort here), a zero size patched at offset 4
// once the whole chunk is written, the channel id, then the None security header for OPN or the
// token id for others, then sequence number, request id and the body as given.
std::string chunk(const char *type, char kind, uint32_t sequence, uint32_t requestId, const std::string &body)
{
    BinaryWriter w;
    w.writeBytes(type, 3);
    w.writeUInt8(static_cast<uint8_t>(kind));
    w.writeUInt32(0);
    w.writeUInt32(kChannel);
    if (std::string(type) == "OPN") {
        w.writeString(kNoneUri);
        w.writeNullString();
        w.writeNullString();
    } else {
        w.writeUInt32(kToken);
    }
    w.writeUInt32(sequence);
    w.writeUInt32(requestId);
    w.writeBytes(body.data(), body.size());
    w.patchUInt32(4, static_cast<uint32_t>(w.size()));
    return w.takeBytes();
}

// A Variable reached through reference type 47, with a string node id in namespace 1 and the same
// name as both browse and display name.
ReferenceDescription variable(const std::string &id, const std::string &name)
{
    ReferenceDescription r;
    r.referenceTypeId = NodeId::numericId(47);
    r.nodeId.nodeId = NodeId::stringId(id, 1);
    r.browseName.name = name;
    r.displayName.text = name;
    r.nodeClass = NodeClass::Variable;
    return r;
}

// Each reference is written as forward (true) with an empty type definition; an empty
// continuationPoint marks the result as complete.
void writeBrowseResult(BinaryWriter &w, const std::string &continuationPoint,
                       const std::vector<ReferenceDescription> &refs)
{
    w.writeUInt32(Status::Good);
    w.writeByteString(continuationPoint);
    w.writeInt32(static_cast<int32_t>(refs.size()));
    for (const auto &r : refs) {
        w.writeNodeId(r.referenceTypeId);
        w.writeBoolean(true);
        w.writeExpandedNodeId(r.nodeId);
        w.writeQualifiedName(r.browseName);
        w.writeLocalizedText(r.displayName);
        w.writeInt32(r.nodeClass);
        w.writeExpandedNodeId(ExpandedNodeId());
    }
}

// What the reply needs from a request: the numeric part of its encoding id, which picks the
// service, and the request handle to echo.
struct Request
{
    uint32_t type = 0;
    uint32_t handle = 0;
};

// Reads the encoding id that comes before the header and then every request header field, keeping
// only type and handle; true only when the reader's status is still zero after all of them.
bool readRequestHeader(BinaryReader &r, Request &q)
{
    NodeId type, token;
    r.readNodeId(type);
    q.type = type.numeric;
    r.readNodeId(token);
    int64_t timestamp = 0;
    r.readInt64(timestamp);
    r.readUInt32(q.handle);
    uint32_t diagnostics = 0, timeout = 0;
    r.readUInt32(diagnostics);
    std::string audit;
    r.readString(audit);
    r.readUInt32(timeout);
    ExtensionObject additional;
    r.readExtensionObject(additional);
    return !r.status();
}
} // namespace

HostileServer::HostileServer(Behaviour behaviour) : m_behaviour(std::move(behaviour))
{
    m_listen = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 ||
        ::listen(m_listen, 8) != 0)
        return;
    socklen_t len = sizeof addr;
    ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    // Started last, once m_listen and m_port are set, because serve() reads m_listen.
    m_thread = std::thread([this] { serve(); });
}

HostileServer::~HostileServer()
{
    // Setting m_stop before join lets serve() and a running session() leave their poll loops; the
    // listening socket is closed only after the thread no longer uses it.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    if (m_listen >= 0)
        ::close(m_listen);
}

void HostileServer::serve()
{
    // Connections are served one after another: a second client waits in the listen backlog until
    // the current session ends.
    while (waitReadable(m_listen, m_stop)) {
        const int fd = ::accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC);
        // A failed accept just goes back to waiting.
        if (fd < 0)
            continue;
        session(fd);
        ::close(fd);
    }
}

void HostileServer::session(int fd)
{
    // Server sequence numbers for this connection start at 1 and rise with every chunk sent;
    // nextVariable numbers the Endless variables so each answer brings new ids.
    uint32_t sequence = 1;
    uint32_t nextVariable = 0;
    for (;;) {
        char header[8];
        if (!readAll(fd, header, 8, m_stop))
            return;
        // Little-endian message size from header bytes 4 to 7; e.g. bytes 1C 00 00 00 give 28.
        const uint32_t size = static_cast<uint8_t>(header[4]) | static_cast<uint8_t>(header[5]) << 8 |
                              static_cast<uint8_t>(header[6]) << 16 |
                              static_cast<uint32_t>(static_cast<uint8_t>(header[7])) << 24;
        // A size below the header itself or above 1 MiB ends the connection, so one bad header
        // cannot make the server allocate or wait for a huge message.
        if (size < 8 || size > (1u << 20))
            return;
        std::string message(header, 8);
        message.resize(size);
        if (!readAll(fd, &message[8], size - 8, m_stop))
            return;
        const std::string kind = message.substr(0, 3);
        // A silent server still reads each message whole, so the client's sends go through, but
        // never answers.
        if (m_behaviour.silent)
            continue;
        if (kind == "HEL") {
            BinaryWriter w;
            // With a reason set, Hello gets an ERR message with BadTcpInternalError and that
            // reason; otherwise an ACK with protocol version 0, buffers of 65536, a 16 MiB message
            // limit and chunk count 0. Either way the size is patched in after writing.
            if (!m_behaviour.helloErrorReason.empty()) {
                w.writeBytes("ERRF", 4);
                w.writeUInt32(0);
                w.writeUInt32(Status::BadTcpInternalError);
                w.writeString(m_behaviour.helloErrorReason);
            } else {
                w.writeBytes("ACKF", 4);
                w.writeUInt32(0);
                for (uint32_t v : {0u, 65536u, 65536u, 1u << 24, 0u})
                    w.writeUInt32(v);
            }
            w.patchUInt32(4, static_cast<uint32_t>(w.size()));
            if (!sendAll(fd, w.bytes()))
                return;
            continue;
        }
        BinaryReader r(message);
        // Skips the 3-byte type, the kind byte, the size and the channel id.
        r.skip(12); // header and channel id
        // OPN carries the asymmetric security header (policy URI, certificate, thumbprint), read
        // and ignored; every other chunk carries a 4-byte token id.
        if (kind == "OPN") {
            std::string uri, cert, thumb;
            r.readString(uri);
            r.readByteString(cert);
            r.readByteString(thumb);
        } else {
            r.skip(4); // token
        }
        uint32_t seq = 0, requestId = 0;
        r.readUInt32(seq);
        r.readUInt32(requestId);
        // CloseSecureChannel ends the session with no reply; serve() then closes the socket.
        if (kind == "CLO")
            return;
        Request q;
        // A request header that does not decode drops the connection.
        if (!readRequestHeader(r, q))
            return;
        BinaryWriter body;
        const auto typeId = [&](uint32_t id) { body.writeNodeId(NodeId::numericId(id)); };
        std::string reply;
        switch (q.type) {
        // Fixed OpenSecureChannel response: protocol version 0, channel kChannel, token kToken,
        // zero creation time, a lifetime of 600000 ms and no server nonce; it is sent as an OPN
        // chunk, the only reply that is not MSG.
        case EncodingId::OpenSecureChannelRequest:
            typeId(EncodingId::OpenSecureChannelResponse);
            responseHeader(body, q.handle);
            body.writeUInt32(0);
            body.writeUInt32(kChannel);
            body.writeUInt32(kToken);
            body.writeInt64(0);
            body.writeUInt32(600000);
            body.writeNullString();
            reply = chunk("OPN", 'F', sequence++, requestId, body.bytes());
            break;
        // Offers exactly one endpoint, security None with an anonymous user token policy.
        case EncodingId::GetEndpointsRequest: {
            typeId(EncodingId::GetEndpointsResponse);
            responseHeader(body, q.handle);
            EndpointDescription e;
            e.endpointUrl = "opc.tcp://127.0.0.1";
            e.server.applicationUri = "urn:hostile";
            e.securityMode = MessageSecurityMode::None;
            e.securityPolicyUri = kNoneUri;
            UserTokenPolicy anonymous;
            anonymous.policyId = "anonymous";
            e.userIdentityTokens.push_back(anonymous);
            body.writeInt32(1);
            encodeEndpointDescription(body, e);
            break;
        }
        // Session id ns=1;i=1, authentication token ns=1;i=2, a revised timeout of 60000 ms and a
        // 32-byte nonce, then a null certificate, an empty endpoint array, a null software
        // certificate array, a null signature algorithm and signature, and a maximum request size
        // of 0.
        case EncodingId::CreateSessionRequest:
            typeId(EncodingId::CreateSessionResponse);
            responseHeader(body, q.handle);
            body.writeNodeId(NodeId::numericId(1, 1));
            body.writeNodeId(NodeId::numericId(2, 1));
            body.writeDouble(60000);
            body.writeByteString(std::string(32, 'n'));
            body.writeNullString();
            body.writeInt32(0);
            body.writeInt32(-1);
            body.writeNullString();
            body.writeNullString();
            body.writeUInt32(0);
            break;
        // A null server nonce, then null result and diagnostic-info arrays.
        case EncodingId::ActivateSessionRequest:
            typeId(EncodingId::ActivateSessionResponse);
            responseHeader(body, q.handle);
            body.writeNullString();
            body.writeInt32(-1);
            body.writeInt32(-1);
            break;
        case EncodingId::CloseSessionRequest:
            typeId(EncodingId::CloseSessionResponse);
            responseHeader(body, q.handle);
            break;
        case EncodingId::BrowseRequest:
        case EncodingId::BrowseNextRequest: {
            // A BrowseNext request holds the release flag and then the continuation points; a
            // Browse request holds a view description and a reference limit, then the nodes to
            // browse. n is the length of either list.
            const bool next = q.type == EncodingId::BrowseNextRequest;
            int32_t n = 0;
            bool release = false;
            if (next) {
                r.readBoolean(release);
                // Only BrowseNext calls that ask for more are counted for browseNextCount(); a
                // release is answered with an empty result array.
                if (!release)
                    ++m_browseNext;
            } else {
                NodeId view;
                int64_t at = 0;
                uint32_t version = 0, maxRefs = 0;
                r.readNodeId(view);
                r.readInt64(at);
                r.readUInt32(version);
                r.readUInt32(maxRefs);
            }
            r.readInt32(n);
            typeId(next ? EncodingId::BrowseNextResponse : EncodingId::BrowseResponse);
            responseHeader(body, q.handle);
            body.writeInt32(release ? 0 : n);
            // Each entry is read in full even though only the node id of a Browse is used, so the
            // reader stays aligned on the next entry.
            for (int32_t i = 0; i < n && !release; ++i) {
                NodeId node;
                if (!next) {
                    int32_t direction = 0;
                    NodeId refType;
                    bool subtypes = false;
                    uint32_t mask = 0, resultMask = 0;
                    r.readNodeId(node);
                    r.readInt32(direction);
                    r.readNodeId(refType);
                    r.readBoolean(subtypes);
                    r.readUInt32(mask);
                    r.readUInt32(resultMask);
                } else {
                    ByteString point;
                    r.readByteString(point);
                }
                const bool objects = !next && node.isNumeric(85);
                std::vector<ReferenceDescription> refs;
                std::string point;
                // Plain mode, or a Browse of any node but Objects (numeric id 85), gives the three
                // variables for Objects and nothing elsewhere, with no continuation point.
                // Otherwise Endless mode on every call, and Stalled mode on the first Browse of
                // Objects, add 1000 fresh variables and a continuation point; a Stalled BrowseNext
                // gets no references and the same "cp-stalled" point.
                if (m_behaviour.browse == Browse::Plain || (!next && !objects)) {
                    if (objects) {
                        for (int k = 0; k < 3; ++k)
                            refs.push_back(variable("V" + std::to_string(k), m_behaviour.displayName));
                    }
                } else if (m_behaviour.browse == Browse::Endless || !next) {
                    for (int k = 0; k < 1000; ++k) {
                        const std::string id = "E" + std::to_string(nextVariable++);
                        refs.push_back(variable(id, id));
                    }
                    // The point holds the next number, e.g. "cp1000" after E0 to E999; it is never
                    // read back, since nextVariable alone drives the ids.
                    point = "cp" + std::to_string(nextVariable);
                } else {
                    point = "cp-stalled";
                }
                writeBrowseResult(body, point, refs);
            }
            // A null diagnostic-info array ends the response.
            body.writeInt32(-1);
            break;
        }
        case EncodingId::ReadRequest: {
            // Keeps each requested attribute id in order, so the results below line up one to one
            // with the request; reading stops at the first decode failure.
            double maxAge = 0;
            int32_t timestamps = 0, n = 0;
            r.readDouble(maxAge);
            r.readInt32(timestamps);
            r.readInt32(n);
            std::vector<uint32_t> attributes;
            for (int32_t i = 0; i < n && !r.status(); ++i) {
                NodeId node;
                uint32_t attribute = 0;
                std::string range;
                QualifiedName encoding;
                r.readNodeId(node);
                r.readUInt32(attribute);
                r.readString(range);
                r.readQualifiedName(encoding);
                attributes.push_back(attribute);
            }
            // A Read whose first attribute is Value counts as the limits read and is always
            // answered; any other Read is aborted when readAbortReason is set, with an 'A' chunk
            // holding a status and the reason instead of a response.
            const bool limits = !attributes.empty() && attributes[0] == AttributeId::Value;
            if (!limits && !m_behaviour.readAbortReason.empty()) {
                BinaryWriter abort;
                abort.writeUInt32(Status::BadTcpInternalError);
                abort.writeString(m_behaviour.readAbortReason);
                reply = chunk("MSG", 'A', sequence++, requestId, abort.bytes());
                break;
            }
            typeId(EncodingId::ReadResponse);
            responseHeader(body, q.handle);
            body.writeInt32(static_cast<int32_t>(attributes.size()));
            // Each result is a DataValue: mask 0x01 means a variant follows as a type byte and its
            // encoding, and mask 0x02 means a status only. DisplayName gets the configured name,
            // DataType numeric node id 11, AccessLevel the byte 3, and every other attribute,
            // Value included, BadNodeIdUnknown.
            for (uint32_t attribute : attributes) {
                if (attribute == AttributeId::DisplayName) {
                    body.writeUInt8(0x01);
                    body.writeUInt8(BuiltinType::LocalizedText);
                    body.writeLocalizedText({"", m_behaviour.displayName});
                } else if (attribute == AttributeId::DataType) {
                    body.writeUInt8(0x01);
                    body.writeUInt8(BuiltinType::NodeId);
                    body.writeNodeId(NodeId::numericId(11));
                } else if (attribute == AttributeId::AccessLevel) {
                    body.writeUInt8(0x01);
                    body.writeUInt8(BuiltinType::Byte);
                    body.writeUInt8(3);
                } else {
                    body.writeUInt8(0x02); // a status and no value
                    body.writeUInt32(Status::BadNodeIdUnknown);
                }
            }
            body.writeInt32(-1);
            break;
        }
        // Any other service ends the connection without an answer.
        default:
            return;
        }
        // Everything except OPN and an aborted Read goes out as a final MSG chunk with the next
        // sequence number.
        if (reply.empty())
            reply = chunk("MSG", 'F', sequence++, requestId, body.bytes());
        if (!sendAll(fd, reply))
            return;
    }
}
