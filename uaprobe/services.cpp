/*
 * Encodes OPC UA service requests and decodes their responses in the binary encoding, over
 * BinaryWriter and BinaryReader. Each request encoder writes the numeric encoding id, then the
 * request header, then the service's fields; each response decoder reads the response header
 * first. Results of the calls in between are ignored. A function returns the status of its last
 * call or of w.status(), and the array loops stop once r.status() reports a failure, so reads and
 * writes must keep the exact wire order. The identity token builders wrap their fields in an
 * ExtensionObject for ActivateSession.
 */
#include "services.h"

#include <chrono>

namespace uaprobe {

namespace {
void writeTypeId(BinaryWriter &w, uint32_t id)
{
    w.writeNodeId(NodeId::numericId(id));
}

StatusCode decodeSignatureData(BinaryReader &r, SignatureData &v)
{
    r.readString(v.algorithm);
    return r.readByteString(v.signature);
}

// An empty algorithm or signature goes out as a null string, not as one of length 0.
void encodeSignatureData(BinaryWriter &w, const SignatureData &v)
{
    if (v.algorithm.empty())
        w.writeNullString();
    else
        w.writeString(v.algorithm);
    if (v.signature.empty())
        w.writeNullString();
    else
        w.writeByteString(v.signature);
}

StatusCode decodeUserTokenPolicy(BinaryReader &r, UserTokenPolicy &v)
{
    int32_t type = 0;
    r.readString(v.policyId);
    r.readInt32(type);
    v.tokenType = static_cast<UserTokenType>(type);
    r.readString(v.issuedTokenType);
    r.readString(v.issuerEndpointUrl);
    return r.readString(v.securityPolicyUri);
}

StatusCode readStrings(BinaryReader &r, std::vector<std::string> &out)
{
    // Each string takes at least its 4-byte length on the wire, so 4 is the least element size
    // given.
    return r.readArray(out, [](BinaryReader &rr, std::string &s) { return rr.readString(s); }, 4);
}

// Diagnostic infos are only skipped; a failed length read ends at once with the reader's status.
StatusCode skipDiagnosticInfos(BinaryReader &r)
{
    int32_t n = 0;
    if (r.readArrayLength(n))
        return r.status();
    for (int32_t i = 0; i < n && !r.status(); ++i)
        r.skipDiagnosticInfo();
    return r.status();
}

StatusCode decodeReferenceDescription(BinaryReader &r, ReferenceDescription &v)
{
    r.readNodeId(v.referenceTypeId);
    r.readBoolean(v.isForward);
    r.readExpandedNodeId(v.nodeId);
    r.readQualifiedName(v.browseName);
    r.readLocalizedText(v.displayName);
    r.readInt32(v.nodeClass);
    return r.readExpandedNodeId(v.typeDefinition);
}

StatusCode decodeBrowseResult(BinaryReader &r, BrowseResult &v)
{
    r.readStatusCode(v.statusCode);
    r.readByteString(v.continuationPoint);
    // The smallest reference description takes 12 bytes on the wire.
    return r.readArray(v.references, decodeReferenceDescription, 12);
}
} // namespace

DateTime dateTimeNow()
{
    using namespace std::chrono;
    // 11644473600 s lie between 1601-01-01 and 1970-01-01.
    const auto since1970 = duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100;
    // DateTime counts 100 ns ticks from 1601, so nanoseconds are divided by 100 and 11644473600 s,
    // which is 116444736000000000 ticks, is added.
    return since1970 + 116444736000000000LL;
}

// Every request asks for no diagnostics and carries a null audit entry id and an empty additional
// header; only the token, timestamp, handle and timeout hint vary.
StatusCode encodeRequestHeader(BinaryWriter &w, const RequestHeader &h)
{
    w.writeNodeId(h.authenticationToken);
    w.writeDateTime(h.timestamp);
    w.writeUInt32(h.requestHandle);
    w.writeUInt32(0); // return no diagnostics
    w.writeNullString(); // audit entry id
    w.writeUInt32(h.timeoutHint);
    return w.writeExtensionObject(ExtensionObject());
}

// The diagnostic info, string table and additional header are read to stay aligned and are then
// dropped. Only the timestamp, handle and service result are kept.
StatusCode decodeResponseHeader(BinaryReader &r, ResponseHeader &h)
{
    r.readDateTime(h.timestamp);
    r.readUInt32(h.requestHandle);
    r.readStatusCode(h.serviceResult);
    r.skipDiagnosticInfo();
    std::vector<std::string> stringTable;
    readStrings(r, stringTable);
    ExtensionObject additional;
    return r.readExtensionObject(additional);
}

StatusCode decodeApplicationDescription(BinaryReader &r, ApplicationDescription &v)
{
    r.readString(v.applicationUri);
    r.readString(v.productUri);
    r.readLocalizedText(v.applicationName);
    r.readInt32(v.applicationType);
    r.readString(v.gatewayServerUri);
    r.readString(v.discoveryProfileUri);
    return readStrings(r, v.discoveryUrls);
}

StatusCode encodeApplicationDescription(BinaryWriter &w, const ApplicationDescription &v)
{
    w.writeString(v.applicationUri);
    w.writeString(v.productUri);
    w.writeLocalizedText(v.applicationName);
    w.writeInt32(v.applicationType);
    // The gateway server URI and discovery profile URI are always written null, so a decoded
    // description that is encoded again loses them.
    w.writeNullString();
    w.writeNullString();
    return w.writeStringArray(v.discoveryUrls);
}

StatusCode decodeEndpointDescription(BinaryReader &r, EndpointDescription &v)
{
    int32_t mode = 0;
    r.readString(v.endpointUrl);
    decodeApplicationDescription(r, v.server);
    r.readByteString(v.serverCertificate);
    r.readInt32(mode);
    v.securityMode = static_cast<MessageSecurityMode>(mode);
    r.readString(v.securityPolicyUri);
    // 20 bytes is the least a user token policy takes: its Int32 token type plus four string
    // lengths of 4 bytes each.
    r.readArray(v.userIdentityTokens, decodeUserTokenPolicy, 20);
    r.readString(v.transportProfileUri);
    return r.readUInt8(v.securityLevel);
}

StatusCode encodeEndpointDescription(BinaryWriter &w, const EndpointDescription &v)
{
    w.writeString(v.endpointUrl);
    encodeApplicationDescription(w, v.server);
    w.writeByteString(v.serverCertificate);
    w.writeInt32(static_cast<int32_t>(v.securityMode));
    w.writeString(v.securityPolicyUri);
    // User token policies are written inline after an Int32 count, in decodeUserTokenPolicy's
    // field order, so the two must change together.
    w.writeInt32(static_cast<int32_t>(v.userIdentityTokens.size()));
    for (const auto &t : v.userIdentityTokens) {
        w.writeString(t.policyId);
        w.writeInt32(static_cast<int32_t>(t.tokenType));
        w.writeString(t.issuedTokenType);
        w.writeString(t.issuerEndpointUrl);
        w.writeString(t.securityPolicyUri);
    }
    w.writeString(v.transportProfileUri);
    return w.writeUInt8(v.securityLevel);
}

StatusCode encodeOpenSecureChannelRequest(BinaryWriter &w, const RequestHeader &h, uint32_t requestType,
                                          MessageSecurityMode mode, const ByteString &clientNonce,
                                          uint32_t requestedLifetime)
{
    writeTypeId(w, EncodingId::OpenSecureChannelRequest);
    encodeRequestHeader(w, h);
    w.writeUInt32(0); // client protocol version
    w.writeUInt32(requestType);
    w.writeInt32(static_cast<int32_t>(mode));
    w.writeByteString(clientNonce);
    return w.writeUInt32(requestedLifetime);
}

StatusCode decodeOpenSecureChannelResponse(BinaryReader &r, OpenSecureChannelResponse &v)
{
    decodeResponseHeader(r, v.header);
    r.readUInt32(v.serverProtocolVersion);
    r.readUInt32(v.token.channelId);
    r.readUInt32(v.token.tokenId);
    r.readDateTime(v.token.createdAt);
    r.readUInt32(v.token.revisedLifetime);
    return r.readByteString(v.serverNonce);
}

StatusCode encodeCloseSecureChannelRequest(BinaryWriter &w, const RequestHeader &h)
{
    writeTypeId(w, EncodingId::CloseSecureChannelRequest);
    return encodeRequestHeader(w, h);
}

StatusCode encodeGetEndpointsRequest(BinaryWriter &w, const RequestHeader &h, const std::string &endpointUrl)
{
    writeTypeId(w, EncodingId::GetEndpointsRequest);
    encodeRequestHeader(w, h);
    w.writeString(endpointUrl);
    w.writeInt32(0); // locale ids
    return w.writeInt32(0); // profile uris
}

StatusCode decodeGetEndpointsResponse(BinaryReader &r, GetEndpointsResponse &v)
{
    decodeResponseHeader(r, v.header);
    return r.readArray(v.endpoints, decodeEndpointDescription, 30);
}

StatusCode encodeCreateSessionRequest(BinaryWriter &w, const RequestHeader &h, const CreateSessionRequest &v)
{
    writeTypeId(w, EncodingId::CreateSessionRequest);
    encodeRequestHeader(w, h);
    encodeApplicationDescription(w, v.clientDescription);
    w.writeString(v.serverUri);
    w.writeString(v.endpointUrl);
    w.writeString(v.sessionName);
    w.writeByteString(v.clientNonce);
    if (v.clientCertificate.empty())
        w.writeNullString();
    else
        w.writeByteString(v.clientCertificate);
    w.writeDouble(v.requestedSessionTimeout);
    return w.writeUInt32(v.maxResponseMessageSize);
}

StatusCode decodeCreateSessionResponse(BinaryReader &r, CreateSessionResponse &v)
{
    decodeResponseHeader(r, v.header);
    r.readNodeId(v.sessionId);
    r.readNodeId(v.authenticationToken);
    r.readDouble(v.revisedSessionTimeout);
    r.readByteString(v.serverNonce);
    r.readByteString(v.serverCertificate);
    r.readArray(v.serverEndpoints, decodeEndpointDescription, 30);
    int32_t n = 0;
    // 8 bytes is the least one entry takes, two byte string lengths of 4; the contents are read
    // and thrown away.
    r.readArrayLength(n, 8); // software certificates: two byte strings each, unused
    for (int32_t i = 0; i < n && !r.status(); ++i) {
        ByteString a, b;
        r.readByteString(a);
        r.readByteString(b);
    }
    decodeSignatureData(r, v.serverSignature);
    return r.readUInt32(v.maxRequestMessageSize);
}

StatusCode encodeActivateSessionRequest(BinaryWriter &w, const RequestHeader &h, const ActivateSessionRequest &v)
{
    writeTypeId(w, EncodingId::ActivateSessionRequest);
    encodeRequestHeader(w, h);
    encodeSignatureData(w, v.clientSignature);
    // The request always sends no software certificates and exactly one locale, "en". It returns
    // w.status() instead of the last write's result.
    w.writeInt32(0); // client software certificates
    w.writeInt32(1); // locale ids
    w.writeString("en");
    w.writeExtensionObject(v.userIdentityToken);
    encodeSignatureData(w, v.userTokenSignature);
    return w.status();
}

StatusCode decodeActivateSessionResponse(BinaryReader &r, ActivateSessionResponse &v)
{
    decodeResponseHeader(r, v.header);
    r.readByteString(v.serverNonce);
    // Each status code takes exactly 4 bytes, the least element size given.
    r.readArray(v.results, [](BinaryReader &rr, StatusCode &s) { return rr.readStatusCode(s); }, 4);
    return skipDiagnosticInfos(r);
}

StatusCode encodeCloseSessionRequest(BinaryWriter &w, const RequestHeader &h, bool deleteSubscriptions)
{
    writeTypeId(w, EncodingId::CloseSessionRequest);
    encodeRequestHeader(w, h);
    return w.writeBoolean(deleteSubscriptions);
}

StatusCode decodeCloseSessionResponse(BinaryReader &r, ResponseHeader &v)
{
    return decodeResponseHeader(r, v);
}

StatusCode encodeBrowseRequest(BinaryWriter &w, const RequestHeader &h, uint32_t maxReferencesPerNode,
                               const std::vector<BrowseDescription> &nodes)
{
    writeTypeId(w, EncodingId::BrowseRequest);
    encodeRequestHeader(w, h);
    w.writeNodeId(NodeId()); // view: the whole address space
    // The two zeros are the view's timestamp and version, which go with the null view NodeId.
    w.writeDateTime(0);
    w.writeUInt32(0);
    w.writeUInt32(maxReferencesPerNode);
    // The node count is an Int32, followed by each BrowseDescription's six fields in wire order.
    w.writeInt32(static_cast<int32_t>(nodes.size()));
    for (const auto &n : nodes) {
        w.writeNodeId(n.nodeId);
        w.writeInt32(n.browseDirection);
        w.writeNodeId(n.referenceTypeId);
        w.writeBoolean(n.includeSubtypes);
        w.writeUInt32(n.nodeClassMask);
        w.writeUInt32(n.resultMask);
    }
    return w.status();
}

StatusCode encodeBrowseNextRequest(BinaryWriter &w, const RequestHeader &h, bool release,
                                   const std::vector<ByteString> &continuationPoints)
{
    writeTypeId(w, EncodingId::BrowseNextRequest);
    encodeRequestHeader(w, h);
    // With release true, the server frees the given points instead of returning more references,
    // which is how resolveDataTypeCodes drops points it does not need.
    w.writeBoolean(release);
    w.writeInt32(static_cast<int32_t>(continuationPoints.size()));
    for (const auto &c : continuationPoints)
        w.writeByteString(c);
    return w.status();
}

StatusCode decodeBrowseResponse(BinaryReader &r, BrowseResponse &v)
{
    decodeResponseHeader(r, v.header);
    // A browse result takes at least 12 bytes: a status code, a continuation point length and a
    // references array length, 4 bytes each.
    r.readArray(v.results, decodeBrowseResult, 12);
    return skipDiagnosticInfos(r);
}

StatusCode encodeReadRequest(BinaryWriter &w, const RequestHeader &h, const std::vector<ReadValueId> &nodes)
{
    writeTypeId(w, EncodingId::ReadRequest);
    encodeRequestHeader(w, h);
    w.writeDouble(0); // max age
    w.writeInt32(3); // timestamps: neither
    w.writeInt32(static_cast<int32_t>(nodes.size()));
    for (const auto &n : nodes) {
        w.writeNodeId(n.nodeId);
        w.writeUInt32(n.attributeId);
        w.writeNullString(); // index range
        w.writeUInt16(0); // data encoding: a null name, which servers read as "the default"
        w.writeNullString();
    }
    return w.status();
}

StatusCode decodeReadResponse(BinaryReader &r, ReadResponse &v)
{
    decodeResponseHeader(r, v.header);
    // A DataValue can be as small as its 1-byte encoding mask, hence 1.
    r.readArray(v.results, [](BinaryReader &rr, DataValue &d) { return rr.readDataValue(d); }, 1);
    return skipDiagnosticInfos(r);
}

ExtensionObject anonymousIdentityToken(const std::string &policyId)
{
    BinaryWriter w;
    w.writeString(policyId);
    // The encoding byte 1 marks the body as binary bytes, which is what the writer produced.
    return ExtensionObject{NodeId::numericId(EncodingId::AnonymousIdentityToken), 1, w.takeBytes()};
}

ExtensionObject userNameIdentityToken(const std::string &policyId, const std::string &userName,
                                      const ByteString &password, const std::string &encryptionAlgorithm)
{
    BinaryWriter w;
    w.writeString(policyId);
    w.writeString(userName);
    w.writeByteString(password);
    // A null encryption algorithm marks the password bytes as sent unencrypted.
    if (encryptionAlgorithm.empty())
        w.writeNullString();
    else
        w.writeString(encryptionAlgorithm);
    return ExtensionObject{NodeId::numericId(EncodingId::UserNameIdentityToken), 1, w.takeBytes()};
}

ExtensionObject x509IdentityToken(const std::string &policyId, const ByteString &certificate)
{
    BinaryWriter w;
    w.writeString(policyId);
    w.writeByteString(certificate);
    return ExtensionObject{NodeId::numericId(EncodingId::X509IdentityToken), 1, w.takeBytes()};
}

} // namespace uaprobe
