/*
 * Declares the in-memory forms of the OPC UA messages a client uses to open a secure channel, list
 * endpoints, create and activate a session, browse and read. It also declares the functions that
 * write requests to a BinaryWriter and read responses from a BinaryReader. A request encoder takes
 * a RequestHeader plus that request's own fields, and each response struct leads with a
 * ResponseHeader that its decoder fills. The EncodingId constants are the binary type ids of these
 * messages, with ServiceFault among them. The identity-token builders wrap a token in an
 * ExtensionObject for ActivateSessionRequest.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "binaryreader.h"
#include "binarywriter.h"

namespace uaprobe {

// Binary encoding ids (namespace 0) of the messages the client exchanges.
namespace EncodingId {
// A server may answer any request with this id in place of the expected response.
constexpr uint32_t ServiceFault = 397;
// Each response id here lies three above its request id, so GetEndpoints goes out as 428 and comes
// back as 431; CloseSecureChannel has no response id listed.
constexpr uint32_t GetEndpointsRequest = 428, GetEndpointsResponse = 431;
constexpr uint32_t OpenSecureChannelRequest = 446, OpenSecureChannelResponse = 449;
constexpr uint32_t CloseSecureChannelRequest = 452;
constexpr uint32_t CreateSessionRequest = 461, CreateSessionResponse = 464;
constexpr uint32_t ActivateSessionRequest = 467, ActivateSessionResponse = 470;
constexpr uint32_t CloseSessionRequest = 473, CloseSessionResponse = 476;
constexpr uint32_t BrowseRequest = 527, BrowseResponse = 530;
constexpr uint32_t BrowseNextRequest = 533, BrowseNextResponse = 536;
constexpr uint32_t ReadRequest = 631, ReadResponse = 634;
// Ids for the identity token bodies that are wrapped into an ExtensionObject for ActivateSession.
constexpr uint32_t AnonymousIdentityToken = 321, UserNameIdentityToken = 324, X509IdentityToken = 327;
} // namespace EncodingId

// Enumerator values are the Int32s on the wire; a default EndpointDescription holds Invalid (0)
// until it is decoded.
enum class MessageSecurityMode : int32_t { Invalid = 0, None = 1, Sign = 2, SignAndEncrypt = 3 };
// Of these types, only Anonymous, UserName and Certificate have a token builder among the
// functions at the end.
enum class UserTokenType : int32_t { Anonymous = 0, UserName = 1, Certificate = 2, IssuedToken = 3 };

// Passed to every request encoder; authenticationToken is where a session's token, as returned in
// CreateSessionResponse, goes.
struct RequestHeader
{
    NodeId authenticationToken;
    DateTime timestamp = 0;
    uint32_t requestHandle = 0;
    uint32_t timeoutHint = 0;
};

// serviceResult starts as Good, so only a decoded header can report a failed service.
struct ResponseHeader
{
    DateTime timestamp = 0;
    uint32_t requestHandle = 0;
    StatusCode serviceResult = Status::Good;
};

// Serves both sides: the server's description inside EndpointDescription and the client's own in
// CreateSessionRequest, where the default applicationType fits.
struct ApplicationDescription
{
    std::string applicationUri;
    std::string productUri;
    LocalizedText applicationName;
    int32_t applicationType = 1; // client
    std::string gatewayServerUri;
    std::string discoveryProfileUri;
    std::vector<std::string> discoveryUrls;
};

struct UserTokenPolicy
{
    std::string policyId;
    UserTokenType tokenType = UserTokenType::Anonymous;
    std::string issuedTokenType;
    std::string issuerEndpointUrl;
    std::string securityPolicyUri;
};

// securityLevel ranks one server's endpoints against each other; a higher number means the server
// rates that endpoint as more secure.
struct EndpointDescription
{
    std::string endpointUrl;
    ApplicationDescription server;
    ByteString serverCertificate;
    MessageSecurityMode securityMode = MessageSecurityMode::Invalid;
    std::string securityPolicyUri;
    std::vector<UserTokenPolicy> userIdentityTokens;
    std::string transportProfileUri;
    uint8_t securityLevel = 0;
};

struct SignatureData
{
    std::string algorithm;
    ByteString signature;
};

struct ChannelSecurityToken
{
    uint32_t channelId = 0;
    uint32_t tokenId = 0;
    DateTime createdAt = 0;
    // Token lifetime in milliseconds as granted by the server, which may differ from the lifetime
    // requested.
    uint32_t revisedLifetime = 0;
};

struct OpenSecureChannelResponse
{
    ResponseHeader header;
    uint32_t serverProtocolVersion = 0;
    ChannelSecurityToken token;
    ByteString serverNonce;
};

struct GetEndpointsResponse
{
    ResponseHeader header;
    std::vector<EndpointDescription> endpoints;
};

struct CreateSessionRequest
{
    ApplicationDescription clientDescription;
    std::string serverUri;
    std::string endpointUrl;
    std::string sessionName;
    ByteString clientNonce;
    ByteString clientCertificate;
    // Milliseconds; 60000 asks for a one-minute session, which the server may revise.
    double requestedSessionTimeout = 60000;
    // Zero places no limit on the response size.
    uint32_t maxResponseMessageSize = 0;
};

struct CreateSessionResponse
{
    ResponseHeader header;
    NodeId sessionId;
    // Token to place in RequestHeader::authenticationToken for the session's later requests.
    NodeId authenticationToken;
    double revisedSessionTimeout = 0;
    ByteString serverNonce;
    ByteString serverCertificate;
    std::vector<EndpointDescription> serverEndpoints;
    SignatureData serverSignature;
    uint32_t maxRequestMessageSize = 0;
};

struct ActivateSessionRequest
{
    // userIdentityToken is built by one of the identity token helpers declared at the end.
    SignatureData clientSignature;
    ExtensionObject userIdentityToken;
    SignatureData userTokenSignature;
};

struct ActivateSessionResponse
{
    ResponseHeader header;
    ByteString serverNonce;
    std::vector<StatusCode> results;
};

struct BrowseDescription
{
    NodeId nodeId;
    int32_t browseDirection = 0; // forward
    NodeId referenceTypeId;
    bool includeSubtypes = true;
    // Zero puts no filter on node class; any other value is an OR of NodeClass values.
    uint32_t nodeClassMask = 0;
    uint32_t resultMask = 0;
};

struct ReferenceDescription
{
    NodeId referenceTypeId;
    bool isForward = true;
    ExpandedNodeId nodeId;
    QualifiedName browseName;
    LocalizedText displayName;
    int32_t nodeClass = 0;
    ExpandedNodeId typeDefinition;
};

struct BrowseResult
{
    StatusCode statusCode = Status::Good;
    // Non-empty when the server holds back more references; hand it to encodeBrowseNextRequest to
    // fetch them.
    ByteString continuationPoint;
    std::vector<ReferenceDescription> references;
};

struct BrowseResponse // also the BrowseNext response, which has the same fields
{
    ResponseHeader header;
    std::vector<BrowseResult> results;
};

struct ReadValueId
{
    NodeId nodeId;
    // One of the AttributeId constants below.
    uint32_t attributeId = 0;
};

struct ReadResponse
{
    ResponseHeader header;
    std::vector<DataValue> results;
};

namespace AttributeId {
// Attribute numbers have gaps: Value is 13, between DisplayName 4 and DataType 14.
constexpr uint32_t NodeClass = 2, DisplayName = 4, DataType = 14, ValueRank = 15, AccessLevel = 17, Value = 13;
}

namespace NodeClass {
// Each class is its own bit, so a mask can combine them: Object | Variable gives 3.
constexpr int32_t Object = 1, Variable = 2, Method = 4, ObjectType = 8, VariableType = 16, ReferenceType = 32,
                  DataType = 64, View = 128;
}

// Current time in OPC UA ticks.
DateTime dateTimeNow();

StatusCode encodeRequestHeader(BinaryWriter &w, const RequestHeader &h);
StatusCode decodeResponseHeader(BinaryReader &r, ResponseHeader &h);
StatusCode decodeApplicationDescription(BinaryReader &r, ApplicationDescription &v);
StatusCode encodeApplicationDescription(BinaryWriter &w, const ApplicationDescription &v);
StatusCode decodeEndpointDescription(BinaryReader &r, EndpointDescription &v);
StatusCode encodeEndpointDescription(BinaryWriter &w, const EndpointDescription &v);

// Each encoder writes the message's type id and then its fields.
StatusCode encodeOpenSecureChannelRequest(BinaryWriter &w, const RequestHeader &h, uint32_t requestType,
                                          MessageSecurityMode mode, const ByteString &clientNonce,
                                          uint32_t requestedLifetime);
StatusCode decodeOpenSecureChannelResponse(BinaryReader &r, OpenSecureChannelResponse &v);
StatusCode encodeCloseSecureChannelRequest(BinaryWriter &w, const RequestHeader &h);
StatusCode encodeGetEndpointsRequest(BinaryWriter &w, const RequestHeader &h, const std::string &endpointUrl);
StatusCode decodeGetEndpointsResponse(BinaryReader &r, GetEndpointsResponse &v);
StatusCode encodeCreateSessionRequest(BinaryWriter &w, const RequestHeader &h, const CreateSessionRequest &v);
StatusCode decodeCreateSessionResponse(BinaryReader &r, CreateSessionResponse &v);
StatusCode encodeActivateSessionRequest(BinaryWriter &w, const RequestHeader &h, const ActivateSessionRequest &v);
StatusCode decodeActivateSessionResponse(BinaryReader &r, ActivateSessionResponse &v);
StatusCode encodeCloseSessionRequest(BinaryWriter &w, const RequestHeader &h, bool deleteSubscriptions);
// CloseSession's response has nothing but the header.
StatusCode decodeCloseSessionResponse(BinaryReader &r, ResponseHeader &v);
StatusCode encodeBrowseRequest(BinaryWriter &w, const RequestHeader &h, uint32_t maxReferencesPerNode,
                               const std::vector<BrowseDescription> &nodes);
// With release true, the server frees the continuation points and returns no further references.
StatusCode encodeBrowseNextRequest(BinaryWriter &w, const RequestHeader &h, bool release,
                                   const std::vector<ByteString> &continuationPoints);
// Decodes both Browse and BrowseNext responses into the same struct.
StatusCode decodeBrowseResponse(BinaryReader &r, BrowseResponse &v);
StatusCode encodeReadRequest(BinaryWriter &w, const RequestHeader &h, const std::vector<ReadValueId> &nodes);
StatusCode decodeReadResponse(BinaryReader &r, ReadResponse &v);

ExtensionObject anonymousIdentityToken(const std::string &policyId);
ExtensionObject userNameIdentityToken(const std::string &policyId, const std::string &userName,
                                      const ByteString &password, const std::string &encryptionAlgorithm);
ExtensionObject x509IdentityToken(const std::string &policyId, const ByteString &certificate);

} // namespace uaprobe
