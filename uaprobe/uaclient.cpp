/*
 * Drives one OPC UA client connection over TCP. connect parses the opc.tcp address, fetches
 * endpoints over an unsecured channel and picks the one matching the requested mode and policy. It
 * checks the server certificate against the trust store when security depends on it, reopens a
 * secured channel when needed, and then creates and activates a session. Every request goes
 * through call, which builds the header, applies the deadline and recognizes service faults, and
 * service, which adds decoding; browse, browseNext and read wrap it. Failures funnel through fail,
 * which records text and Problem in m_error and m_failure, and disconnect closes the session
 * briefly before tearing down channel, connection and transport.
 */
#include "uaclient.h"

#include <algorithm>

#include "printable.h"
#include "tcptransport.h"

namespace uaprobe {

namespace {
// Endpoints with an empty transport profile or exactly this one are treated as binary over TCP.
const char *kBinaryTransportProfile = "http://opcfoundation.org/UA-Profile/Transport/uatcp-uasc-uabinary";

// Used in messages and in the offered list. Unknown values read "Invalid".
std::string modeName(MessageSecurityMode m)
{
    switch (m) {
    case MessageSecurityMode::None: return "None";
    case MessageSecurityMode::Sign: return "Sign";
    case MessageSecurityMode::SignAndEncrypt: return "Sign and Encrypt";
    default: return "Invalid";
    }
}

// Strips only spaces, tabs, CR and LF. An all-blank string gives empty.
std::string trim(const std::string &s)
{
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Returns null when connect reports a non-Good status. The failure kind is copied out before the
// transport is destroyed, so the caller can tell an unknown host from a refusal.
std::unique_ptr<Transport> connectTcp(const std::string &host, uint16_t port, Deadline deadline,
                                      const std::atomic<bool> *cancel, StatusCode &status, std::string &error,
                                      TcpTransport::ConnectFailure &failure)
{
    auto t = std::make_unique<TcpTransport>();
    t->setCancelFlag(cancel);
    status = t->connect(host, port, deadline, error);
    failure = t->connectFailure();
    if (status)
        return nullptr;
    return t;
}
} // namespace

bool parseServerAddress(const std::string &address, ParsedAddress &out, std::string &error)
{
    const std::string a = trim(address);
    const std::string scheme = "opc.tcp://";
    if (a.size() < scheme.size() || !std::equal(scheme.begin(), scheme.end(), a.begin(), [](char x, char y) {
            return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
        })) {
        error = "The server address must start with opc.tcp://";
        return false;
    }
    std::string rest = a.substr(scheme.size());
    rest = rest.substr(0, rest.find('/'));
    std::string host;
    std::string port;
    if (!rest.empty() && rest[0] == '[') { // [IPv6]:port
        const auto close = rest.find(']');
        if (close == std::string::npos) {
            error = "The server address has an unclosed [";
            return false;
        }
        host = rest.substr(1, close - 1);
        // After ']' only ":port" may follow; e.g. "[::1]x" is refused.
        if (close + 1 < rest.size()) {
            if (rest[close + 1] != ':') {
                error = "The server address has text after the host";
                return false;
            }
            port = rest.substr(close + 2);
        }
    } else {
        const auto colon = rest.find(':');
        host = rest.substr(0, colon);
        if (colon != std::string::npos)
            port = rest.substr(colon + 1);
    }
    if (host.empty()) {
        error = "The server address names no host";
        return false;
    }
    out.host = host;
    out.port = 4840;
    if (!port.empty()) {
        // The length check runs before stoi so stoi cannot overflow. "0" and "65536" fail the
        // range check, while "08080" gives 8080.
        if (port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; })
            || std::stoi(port) < 1 || std::stoi(port) > 65535) {
            error = "The server address has an invalid port \"" + printable(port, 40) + "\"";
            return false;
        }
        out.port = static_cast<uint16_t>(std::stoi(port));
    }
    return true;
}

UaClient::UaClient() = default;

UaClient::~UaClient()
{
    disconnect();
}

namespace {
// What a status from below the services means to the user when nothing more is known.
Problem problemOf(StatusCode status)
{
    // Compares only the upper 16 bits of the status, so a code with low-order bits set still maps.
    switch (status & 0xFFFF0000u) {
    case Status::BadTimeout:
        return Problem::NoAnswerInTime;
    case Status::BadRequestCancelledByClient:
        return Problem::Cancelled;
    case Status::BadConnectionClosed:
    case Status::BadNotConnected:
        return Problem::ConnectionLost;
    case Status::BadRequestTooLarge:
        return Problem::RequestTooLarge;
    case Status::BadSecurityChecksFailed:
    case Status::BadApplicationSignatureInvalid:
        return Problem::SecurityChecksFailed;
    case Status::BadCertificateInvalid:
        return Problem::ServerCertificateProblem;
    case Status::BadInternalError:
        return Problem::InternalError;
    case Status::BadDecodingError:
    case Status::BadEncodingLimitsExceeded:
    case Status::BadTcpMessageTooLarge:
    case Status::BadTcpMessageTypeInvalid:
    case Status::BadSequenceNumberInvalid:
    case Status::BadSecureChannelIdInvalid:
    case Status::BadResponseTooLarge:
    case Status::BadNonceInvalid:
    case Status::BadTcpEndpointUrlInvalid:
        return Problem::ProtocolViolation;
    default:
        // Any other status is shown as the server refusing.
        return Problem::RequestRefused;
    }
}
} // namespace

StatusCode UaClient::fail(StatusCode status, const std::string &text)
{
    // A Good status is mapped as BadUnexpectedError, so the problem is never derived from Good.
    return fail(status, problemOf(status ? status : Status::BadUnexpectedError), text);
}

StatusCode UaClient::fail(StatusCode status, Problem problem, const std::string &text,
                          std::vector<std::string> arguments)
{
    m_error = text;
    m_failure = {problem, std::move(arguments)};
    // Cancellation overrides the recorded text and problem. cancelled() is also checked, so a
    // failure caused by the cancel, such as a closed socket, still reads as Cancelled.
    if (status == Status::BadRequestCancelledByClient || cancelled()) {
        m_error = "Cancelled";
        m_failure = {Problem::Cancelled, {}};
        return Status::BadRequestCancelledByClient;
    }
    // fail never returns Good.
    return status ? status : Status::BadUnexpectedError;
}

// Prefers a reason the peer gave: the one the TCP connection recorded, then the channel's abort
// reason, and otherwise the status mapping alone.
StatusCode UaClient::failOnConnection(StatusCode status, const std::string &text)
{
    if (m_tcp && m_tcp->errorReason())
        return fail(status, Problem::ServerClosedConnection, text, {*m_tcp->errorReason()});
    if (m_channel && m_channel->abortReason())
        return fail(status, Problem::ServerAborted, text, {*m_channel->abortReason()});
    return fail(status, text);
}

// Returns the earlier of now plus the request timeout and the overall deadline; e.g. a 5000 ms
// timeout with 2 s left overall gives 2 s.
Deadline UaClient::requestDeadline() const
{
    Deadline d = Clock::now() + std::chrono::milliseconds(m_settings.requestTimeoutMs);
    if (m_overall && *m_overall < d)
        d = *m_overall;
    return d;
}

StatusCode UaClient::openChannel(const SecureChannel::Config &config)
{
    // Closing first lets the secured channel replace the discovery channel.
    closeChannel();
    Deadline connectDeadline = Clock::now() + std::chrono::milliseconds(m_settings.connectTimeoutMs);
    if (m_overall && *m_overall < connectDeadline)
        connectDeadline = *m_overall;
    StatusCode status = Status::Good;
    std::string error;
    // A factory transport reports no failure kind, so its failures fall through to
    // ConnectionFailed.
    m_connectFailure = TcpTransport::ConnectFailure::Failed;
    if (m_factory)
        m_transport = m_factory(m_address.host, m_address.port, connectDeadline, status, error);
    else
        m_transport = connectTcp(m_address.host, m_address.port, connectDeadline, m_cancel, status, error,
                                 m_connectFailure);
    if (!m_transport) {
        // A transport can fail without a status, in which case BadCommunicationError is used.
        status = status ? status : Status::BadCommunicationError;
        const std::string where = printable(m_address.host) + ":" + std::to_string(m_address.port);
        switch (m_connectFailure) {
        case TcpTransport::ConnectFailure::HostNotFound:
            return fail(status, Problem::HostNotFound, error, {printable(m_address.host)});
        case TcpTransport::ConnectFailure::Refused:
            return fail(status, Problem::ConnectionRefused, error, {where});
        case TcpTransport::ConnectFailure::TimedOut:
            return fail(status, Problem::ConnectionTimedOut, error, {where});
        case TcpTransport::ConnectFailure::Cancelled:
            return fail(Status::BadRequestCancelledByClient, error);
        default:
            return fail(status, Problem::ConnectionFailed, error, {where});
        }
    }
    // The cancel flag is set here as well so that factory-made transports honour it too.
    m_transport->setCancelFlag(m_cancel);
    m_tcp = std::make_unique<UaTcpConnection>(*m_transport);
    // Hello carries the trimmed address as typed. One connect deadline covers the TCP connect,
    // Hello and channel open.
    if (StatusCode s = m_tcp->hello(trim(m_settings.serverAddress), connectDeadline, error))
        return failOnConnection(s, error);
    m_channel = std::make_unique<SecureChannel>(*m_tcp);
    if (StatusCode s = m_channel->open(config, connectDeadline, error)) {
        if (s == Status::BadInternalError) // the only internal failure of an open: no random nonce
            return fail(s, Problem::RandomSourceFailed, error);
        return failOnConnection(s, error);
    }
    return Status::Good;
}

// The channel and connection hold references to the layers below them, so they are destroyed
// top-down. The cancel flag is cleared so the close message goes out, limited to 500 ms.
void UaClient::closeChannel()
{
    if (m_channel && m_channel->isOpen() && m_transport) {
        m_transport->setCancelFlag(nullptr); // the goodbye goes out even after a cancel
        m_channel->close(Clock::now() + std::chrono::milliseconds(500));
    }
    m_channel.reset();
    m_tcp.reset();
    if (m_transport)
        m_transport->close();
    m_transport.reset();
}

// Fails without sending when cancelled or not connected. Each request gets the next handle, and
// timeoutHint is the remaining time in ms, clamped at 0.
StatusCode UaClient::call(const std::function<StatusCode(BinaryWriter &, const RequestHeader &)> &encode,
                          uint32_t expected, std::string &body)
{
    if (cancelled())
        return fail(Status::BadRequestCancelledByClient, "Cancelled");
    if (!m_channel || !m_channel->isOpen())
        return fail(Status::BadNotConnected, "Not connected to the server");
    const Deadline deadline = requestDeadline();
    RequestHeader h;
    h.authenticationToken = m_authenticationToken;
    h.timestamp = dateTimeNow();
    h.requestHandle = ++m_requestHandle;
    h.timeoutHint = static_cast<uint32_t>(
        std::max<long long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count()));
    // Bounds the request by the server's announced maximum message size, or by 64 MiB when it
    // announced none. Any encode failure is reported as too large.
    BinaryWriter w(m_tcp->remote().maxMessageSize ? m_tcp->remote().maxMessageSize : 64u * 1024u * 1024u);
    if (encode(w, h))
        return fail(Status::BadRequestTooLarge, "The request is too large for the server");
    std::string error;
    if (StatusCode s = m_channel->transact(w.bytes(), body, deadline, error)) {
        if (s == Status::BadTimeout)
            error = "The server did not answer in time";
        // Only records the reason; the value returned below is the transport's status, or the
        // cancel status.
        failOnConnection(s, error);
        // A channel that failed mid-message cannot carry another request.
        closeChannel();
        // With the channel gone, later calls fail with BadNotConnected until connect runs again.
        m_sessionActive = false;
        return s == Status::BadRequestCancelledByClient || cancelled() ? Status::BadRequestCancelledByClient
                                                                       : s;
    }
    // A response body begins with the NodeId of its message type.
    BinaryReader r(body);
    NodeId type;
    r.readNodeId(type);
    if (r.status())
        return fail(Status::BadDecodingError, "Malformed response from the server");
    if (type.isNumeric(EncodingId::ServiceFault)) {
        ResponseHeader fault;
        decodeResponseHeader(r, fault);
        // A fault whose result is not Bad still fails, as BadUnexpectedError.
        const StatusCode s = isBad(fault.serviceResult) ? fault.serviceResult : Status::BadUnexpectedError;
        return fail(s, "The server refused the request: " + statusName(s));
    }
    if (!type.isNumeric(expected))
        return fail(Status::BadDecodingError,
                    "The server answered with an unexpected message type " + printable(type.toString()));
    // Strips the type id so decoders start at the response header. Received bytes are counted
    // after stripping.
    body.erase(0, r.position());
    m_bytesReceived += body.size();
    return Status::Good;
}

// Any decode failure becomes BadDecodingError naming the service.
StatusCode UaClient::service(const std::function<StatusCode(BinaryWriter &, const RequestHeader &)> &encode,
                             uint32_t expected, const std::function<StatusCode(BinaryReader &)> &decode,
                             const char *name)
{
    std::string body;
    if (StatusCode s = call(encode, expected, body))
        return s;
    BinaryReader r(body);
    if (decode(r))
        return fail(Status::BadDecodingError, std::string("Malformed ") + name + " response from the server");
    return Status::Good;
}

StatusCode UaClient::getEndpoints(std::vector<EndpointDescription> &endpoints)
{
    GetEndpointsResponse response;
    const std::string url = trim(m_settings.serverAddress);
    StatusCode s = service([&](BinaryWriter &w, const RequestHeader &h) { return encodeGetEndpointsRequest(w, h, url); },
                           EncodingId::GetEndpointsResponse,
                           [&](BinaryReader &r) { return decodeGetEndpointsResponse(r, response); }, "GetEndpoints");
    if (s)
        return s;
    if (isBad(response.header.serviceResult))
        return fail(response.header.serviceResult, "GetEndpoints failed: " + statusName(response.header.serviceResult));
    endpoints = std::move(response.endpoints);
    return Status::Good;
}

// Begins with disconnect and resets the per-connection state, so no result of an earlier attempt
// survives. Address and mode/policy consistency are validated before any network traffic.
StatusCode UaClient::connect(const ConnectSettings &settings)
{
    disconnect();
    m_settings = settings;
    m_error.clear();
    m_failure = Failure();
    m_bytesReceived = 0;
    m_certificateCheck.reset();
    m_certificateRefused = false;
    m_certificateKept = false;
    std::string error;
    if (!parseServerAddress(settings.serverAddress, m_address, error))
        return fail(Status::BadTcpEndpointUrlInvalid, Problem::AddressInvalid, error,
                    {printable(trim(settings.serverAddress))});
    const SecurityPolicy &policy = SecurityPolicy::byId(settings.securityPolicy);
    if (settings.securityMode == MessageSecurityMode::None && policy.id != SecurityPolicyId::None)
        return fail(Status::BadSecurityPolicyRejected, Problem::SecuritySettingsMismatch,
                    "Security mode None needs security policy None");
    if (settings.securityMode != MessageSecurityMode::None && policy.id == SecurityPolicyId::None)
        return fail(Status::BadSecurityPolicyRejected, Problem::SecuritySettingsMismatch,
                    "Security mode " + modeName(settings.securityMode) +
                        " needs a security policy other than None");

    // Discovery over an unsecured channel; the endpoints tell which certificate the server uses.
    // Without security the same channel then carries the session.
    SecureChannel::Config discovery;
    // The default config carries no policy, so the discovery channel is unsecured.
    discovery.requestedLifetime = settings.channelLifetimeMs;
    if (StatusCode s = openChannel(discovery))
        return s;
    std::vector<EndpointDescription> endpoints;
    if (StatusCode s = getEndpoints(endpoints)) {
        closeChannel();
        return s;
    }
    const EndpointDescription *chosen = nullptr;
    std::string offered;
    size_t listed = 0;
    // Non-binary endpoints are left out of both the offered list and the choice. The first match
    // wins, compared by identity of the SecurityPolicy entry.
    for (const auto &e : endpoints) {
        const bool binary = e.transportProfileUri.empty() || e.transportProfileUri == kBinaryTransportProfile;
        if (!binary)
            continue;
        const SecurityPolicy *p = SecurityPolicy::byUri(e.securityPolicyUri);
        // The list names what the server offers; a server with thousands of endpoints gets a short one.
        if (++listed <= 12)
            offered += (offered.empty() ? "" : ", ") + modeName(e.securityMode) + "/" +
                       (p ? std::string(p->shortName) : printable(e.securityPolicyUri, 80));
        else if (listed == 13)
            offered += ", ...";
        if (!chosen && e.securityMode == settings.securityMode && p == &policy)
            chosen = &e;
    }
    if (!chosen) {
        closeChannel();
        return fail(Status::BadSecurityPolicyRejected, Problem::NoMatchingEndpoint,
                    "The server has no endpoint with security mode " + modeName(settings.securityMode) +
                        " and policy " + policy.shortName +
                        " (it offers: " + (offered.empty() ? "none" : offered) + ")",
                    {modeName(settings.securityMode), policy.shortName, offered.empty() ? "-" : offered});
    }
    m_endpoint = *chosen;
    // Whatever host name the server advertises, we keep talking to the address the user typed.
    m_endpoint.endpointUrl = trim(settings.serverAddress);

    // The certificate the endpoint announced came over a channel anybody could have tampered with:
    // it must be trusted before a secured request or an encrypted password goes out with it.
    const SecurityPolicy *checkedPolicy = policy.id != SecurityPolicyId::None ? &policy : nullptr;
    // Without channel security the certificate still matters when a password is to be encrypted
    // with it, so the token's policy is checked. tokenPolicy reads m_endpoint, which must already
    // be set.
    if (!checkedPolicy && settings.authorization == Authorization::UserPassword) {
        const UserTokenPolicy *token = tokenPolicy();
        const SecurityPolicy *tokenPolicySecurity = token ? tokenSecurity(*token) : nullptr;
        if (tokenPolicySecurity && tokenPolicySecurity->id != SecurityPolicyId::None)
            checkedPolicy = tokenPolicySecurity;
    }
    // Under policy None with an anonymous user or an unencrypted password, no certificate check is
    // made.
    if (checkedPolicy) {
        if (StatusCode s = checkServerCertificate(*checkedPolicy)) {
            closeChannel();
            return s;
        }
    }

    const bool needCertificate = policy.id != SecurityPolicyId::None;
    // The own certificate is loaded once per client and kept across connects, since connect does
    // not reset m_haveCertificate.
    if (needCertificate && !m_haveCertificate) {
        if (!m_certificate.loadOrCreate(settings.pki(), error)) {
            closeChannel();
            return fail(Status::BadConfigurationError, Problem::OwnCertificateFailed, error,
                        {settings.pki() + "/own"});
        }
        m_haveCertificate = true;
    }
    if (needCertificate) {
        SecureChannel::Config config;
        config.policy = &policy;
        config.mode = settings.securityMode;
        config.clientCertificate = m_certificate.der();
        config.clientKey = m_certificate.privateKey();
        config.serverCertificate = m_endpoint.serverCertificate;
        config.requestedLifetime = settings.channelLifetimeMs;
        if (m_endpoint.serverCertificate.empty()) {
            closeChannel();
            return fail(Status::BadCertificateInvalid, "The server's endpoint carries no certificate");
        }
        // openChannel closes the discovery channel, and the session then runs over the secured
        // one.
        if (StatusCode s = openChannel(config))
            return s;
    }
    if (StatusCode s = createAndActivateSession()) {
        closeChannel();
        return s;
    }
    return Status::Good;
}

// Keeps the result in m_certificateCheck so callers can show it. A failing check refuses the
// connection unless the user allowed trusting.
StatusCode UaClient::checkServerCertificate(const SecurityPolicy &policy)
{
    if (m_endpoint.serverCertificate.empty())
        return fail(Status::BadCertificateInvalid, "The server's endpoint carries no certificate");
    const TrustStore store(m_settings.pki());
    m_certificateCheck =
        store.check(m_endpoint.serverCertificate, m_endpoint.server.applicationUri, m_address.host, policy);
    const CertificateCheck &check = *m_certificateCheck;
    if (check.accepted())
        return Status::Good;
    // trustOnce accepts this exact leaf for this connection without writing it, while
    // trustUntrusted writes it to trusted/certs. Either applies only when canBeTrusted holds.
    const bool once = !m_settings.trustOnce.empty() && m_settings.trustOnce == check.certificate.der;
    if (check.canBeTrusted() && (once || m_settings.trustUntrusted)) {
        std::string error;
        if (!once && !store.trust(check.certificate.der, error))
            return fail(Status::BadConfigurationError, Problem::TrustStoreFailed,
                        "Cannot keep the server's certificate: " + error, {error});
        // Set only when the certificate was actually written.
        m_certificateKept = !once;
        return Status::Good;
    }
    m_certificateRefused = true;
    // The first finding in table order decides the status; e.g. Untrusted together with
    // TimeInvalid gives BadCertificateTimeInvalid, because Untrusted comes last.
    struct
    {
        CertificateFinding finding;
        StatusCode status;
        const char *text;
    } const reasons[] = {
        {CertificateFinding::Unreadable, Status::BadCertificateInvalid, "it cannot be read"},
        {CertificateFinding::SignatureInvalid, Status::BadCertificateInvalid, "its signature is not valid"},
        {CertificateFinding::Revoked, Status::BadCertificateRevoked, "it has been revoked"},
        {CertificateFinding::TimeInvalid, Status::BadCertificateTimeInvalid,
         "it is outside its validity period"},
        {CertificateFinding::UriMismatch, Status::BadCertificateUriInvalid,
         "it was issued for another application URI"},
        {CertificateFinding::UnsuitableForPolicy, Status::BadCertificatePolicyCheckFailed,
         "its key or signature does not suit the security policy"},
        {CertificateFinding::Untrusted, Status::BadCertificateUntrusted, "it is not trusted"},
    };
    for (const auto &r : reasons) {
        if (check.has(r.finding))
            return fail(r.status, Problem::CertificateNotAccepted,
                        std::string("The server's certificate is not accepted: ") + r.text + " (" +
                            check.certificate.subject + ", SHA-1 " + check.certificate.sha1 + ")");
    }
    return fail(Status::BadCertificateInvalid, Problem::CertificateNotAccepted,
                "The server's certificate is not accepted");
}

// The client URI comes from the own certificate when one is loaded. A nonce shorter than 32 bytes
// counts as a failed random source.
StatusCode UaClient::createAndActivateSession()
{
    const SecurityPolicy &policy = SecurityPolicy::byId(m_settings.securityPolicy);
    const bool secured = policy.id != SecurityPolicyId::None;
    CreateSessionRequest request;
    request.clientDescription.applicationUri =
        m_haveCertificate ? m_certificate.applicationUri() : std::string("urn:cfg4416:uaprobe");
    request.clientDescription.productUri = "urn:cfg4416:uaprobe";
    request.clientDescription.applicationName.text = "cfg4416 uaprobe";
    request.serverUri = m_endpoint.server.applicationUri;
    request.endpointUrl = m_endpoint.endpointUrl;
    request.sessionName = "cfg4416 scan";
    request.clientNonce = Crypto::randomBytes(32);
    if (request.clientNonce.size() != 32)
        return fail(Status::BadInternalError, Problem::RandomSourceFailed,
                    "The random-number source failed: " + Crypto::lastError());
    if (secured)
        request.clientCertificate = m_certificate.der();
    request.requestedSessionTimeout = m_settings.sessionTimeoutMs;
    request.maxResponseMessageSize = m_tcp->local().maxMessageSize;

    CreateSessionResponse created;
    if (StatusCode s = service(
            [&](BinaryWriter &w, const RequestHeader &h) { return encodeCreateSessionRequest(w, h, request); },
            EncodingId::CreateSessionResponse, [&](BinaryReader &r) { return decodeCreateSessionResponse(r, created); },
            "CreateSession"))
        return s;
    if (isBad(created.header.serviceResult))
        return fail(created.header.serviceResult,
                    "The server refused to create a session: " + statusName(created.header.serviceResult));
    // Stored before activation so the ActivateSession header carries it, since call copies
    // m_authenticationToken.
    m_authenticationToken = created.authenticationToken;

    // Only leaves are compared, so chains that differ above the same leaf pass.
    const ByteString serverLeaf = Crypto::leafCertificate(m_endpoint.serverCertificate);
    if (secured) {
        if (Crypto::leafCertificate(created.serverCertificate) != serverLeaf)
            return fail(Status::BadCertificateInvalid,
                        "The session's server certificate differs from the one its endpoint announced");
        // The server proves it holds its key by signing our certificate and nonce.
        const ByteString data = m_certificate.der() + request.clientNonce;
        PKey serverKey = Crypto::publicKeyOfCertificate(serverLeaf);
        // Verified with the asymmetric signature algorithm of the channel policy.
        if (!Crypto::rsaVerify(serverKey, policy.asymmetricSignature, reinterpret_cast<const uint8_t *>(data.data()),
                               data.size(), reinterpret_cast<const uint8_t *>(created.serverSignature.signature.data()),
                               created.serverSignature.signature.size()))
            return fail(Status::BadApplicationSignatureInvalid, "The server's session signature is not valid");
    }

    ActivateSessionRequest activate;
    if (secured) {
        activate.clientSignature.algorithm = asymmetricSignatureUri(policy.asymmetricSignature);
        // Proves possession of our key by signing the server's leaf followed by its nonce.
        if (!Crypto::rsaSign(m_certificate.privateKey(), policy.asymmetricSignature, serverLeaf + created.serverNonce,
                             activate.clientSignature.signature))
            return fail(Status::BadSecurityChecksFailed, Problem::SecurityFunctionFailed,
                        "Cannot sign the session activation: " + Crypto::lastError(), {Crypto::lastError()});
    }
    if (StatusCode s = buildIdentityToken(created.serverNonce, activate))
        return s;
    ActivateSessionResponse activated;
    if (StatusCode s = service(
            [&](BinaryWriter &w, const RequestHeader &h) { return encodeActivateSessionRequest(w, h, activate); },
            EncodingId::ActivateSessionResponse,
            [&](BinaryReader &r) { return decodeActivateSessionResponse(r, activated); }, "ActivateSession")) {
        // Only a plain refusal is renamed UserRefused; timeouts, lost connections and the like
        // keep their problem.
        if (m_failure.problem == Problem::RequestRefused) {
            m_error = "The server refused the user: " + statusName(s);
            m_failure = {Problem::UserRefused, {}};
        }
        return s;
    }
    if (isBad(activated.header.serviceResult))
        return fail(activated.header.serviceResult, Problem::UserRefused,
                    "The server refused the user: " + statusName(activated.header.serviceResult));
    m_sessionServerNonce = activated.serverNonce;
    m_sessionActive = true;
    return Status::Good;
}

namespace {
// Every other authorization is anonymous.
UserTokenType tokenTypeOf(Authorization a)
{
    switch (a) {
    case Authorization::UserPassword:
        return UserTokenType::UserName;
    case Authorization::Certificate:
        return UserTokenType::Certificate;
    default:
        return UserTokenType::Anonymous;
    }
}
} // namespace

// Returns the first token policy of the wanted type on the chosen endpoint, or null.
const UserTokenPolicy *UaClient::tokenPolicy() const
{
    const UserTokenType wanted = tokenTypeOf(m_settings.authorization);
    for (const auto &t : m_endpoint.userIdentityTokens) {
        if (t.tokenType == wanted)
            return &t;
    }
    return nullptr;
}

// Callers treat a null result, an unknown URI, as unsupported.
const SecurityPolicy *UaClient::tokenSecurity(const UserTokenPolicy &token) const
{
    // An empty token policy takes the endpoint's.
    return SecurityPolicy::byUri(token.securityPolicyUri.empty() ? m_endpoint.securityPolicyUri
                                                                 : token.securityPolicyUri);
}

StatusCode UaClient::buildIdentityToken(const ByteString &serverNonce, ActivateSessionRequest &request)
{
    const UserTokenType wanted = tokenTypeOf(m_settings.authorization);
    const char *what = wanted == UserTokenType::UserName      ? "user name and password"
                       : wanted == UserTokenType::Certificate ? "user certificates"
                                                              : "anonymous users";
    const UserTokenPolicy *tokenPolicy = this->tokenPolicy();
    if (!tokenPolicy)
        return fail(Status::BadIdentityTokenRejected, Problem::AuthorizationNotAccepted,
                    std::string("The endpoint does not accept ") + what,
                    {std::to_string(static_cast<int>(m_settings.authorization))});
    const SecurityPolicy *tokenSecurity = this->tokenSecurity(*tokenPolicy);
    if (!tokenSecurity) {
        const std::string uri =
            printable(tokenPolicy->securityPolicyUri.empty() ? m_endpoint.securityPolicyUri
                                                             : tokenPolicy->securityPolicyUri);
        return fail(Status::BadSecurityPolicyRejected, Problem::TokenPolicyUnsupported,
                    "The user token needs an unsupported security policy " + uri, {uri});
    }
    const ByteString serverLeaf = Crypto::leafCertificate(m_endpoint.serverCertificate);

    switch (wanted) {
    case UserTokenType::Anonymous:
        request.userIdentityToken = anonymousIdentityToken(tokenPolicy->policyId);
        return Status::Good;
    case UserTokenType::UserName: {
        // Under token policy None the password goes as plain bytes with no algorithm URI.
        if (tokenSecurity->id == SecurityPolicyId::None) {
            request.userIdentityToken =
                userNameIdentityToken(tokenPolicy->policyId, m_settings.userName, m_settings.password, {});
            return Status::Good;
        }
        // The password travels encrypted with the server's key: length, password, server nonce.
        PKey serverKey = Crypto::publicKeyOfCertificate(serverLeaf);
        if (!serverKey)
            return fail(Status::BadCertificateInvalid, "The server's certificate is needed to encrypt the password");
        if (serverNonce.empty())
            return fail(Status::BadNonceInvalid, "The server sent no nonce to encrypt the password with");
        BinaryWriter plain;
        // The length counts password and nonce; e.g. an 8-byte password with a 32-byte nonce
        // writes 40, then 40 more bytes.
        plain.writeUInt32(static_cast<uint32_t>(m_settings.password.size() + serverNonce.size()));
        plain.writeBytes(m_settings.password.data(), m_settings.password.size());
        plain.writeBytes(serverNonce.data(), serverNonce.size());
        ByteString secret;
        if (!Crypto::rsaEncrypt(serverKey, tokenSecurity->asymmetricEncryption, plain.bytes(), secret))
            return fail(Status::BadSecurityChecksFailed, Problem::SecurityFunctionFailed,
                        "Cannot encrypt the password: " + Crypto::lastError(), {Crypto::lastError()});
        request.userIdentityToken = userNameIdentityToken(tokenPolicy->policyId, m_settings.userName, secret,
                                                          asymmetricEncryptionUri(tokenSecurity->asymmetricEncryption));
        return Status::Good;
    }
    case UserTokenType::Certificate: {
        const ByteString der = Crypto::certificateFromPem(m_settings.certificatePem);
        if (der.empty())
            return fail(Status::BadIdentityTokenInvalid, Problem::UserCertificateUnreadable,
                        "The user certificate is not a readable PEM certificate");
        PKey key = Crypto::privateKeyFromPem(m_settings.privateKeyPem);
        if (!key)
            return fail(
                Status::BadIdentityTokenInvalid, Problem::UserCertificateUnreadable,
                "The user private key is not a readable PEM RSA key (encrypted keys are not supported)");
        if (!Crypto::keyMatchesCertificate(key, der))
            return fail(Status::BadIdentityTokenInvalid, Problem::UserKeyMismatch,
                        "The user private key does not belong to the user certificate");
        // Proof of possession: sign the server's certificate and nonce. Without a policy the
        // signature still needs an algorithm; SHA-256 is the one servers accept.
        const AsymmetricSignature alg = tokenSecurity->id == SecurityPolicyId::None ? AsymmetricSignature::RsaPkcs1Sha256
                                                                                   : tokenSecurity->asymmetricSignature;
        // The token carries the certificate, and the signature proves the matching key.
        request.userIdentityToken = x509IdentityToken(tokenPolicy->policyId, der);
        request.userTokenSignature.algorithm = asymmetricSignatureUri(alg);
        if (!Crypto::rsaSign(key, alg, serverLeaf + serverNonce, request.userTokenSignature.signature))
            return fail(Status::BadSecurityChecksFailed, Problem::SecurityFunctionFailed,
                        "Cannot sign with the user key: " + Crypto::lastError(), {Crypto::lastError()});
        return Status::Good;
    }
    default: break;
    }
    return fail(Status::BadIdentityTokenRejected, Problem::InternalError, "Unsupported user token",
                {"user token"});
}

StatusCode UaClient::browse(const std::vector<BrowseDescription> &nodes, uint32_t maxReferencesPerNode,
                            BrowseResponse &response)
{
    StatusCode s = service(
        [&](BinaryWriter &w, const RequestHeader &h) { return encodeBrowseRequest(w, h, maxReferencesPerNode, nodes); },
        EncodingId::BrowseResponse, [&](BinaryReader &r) { return decodeBrowseResponse(r, response); }, "Browse");
    // A Good call must still return exactly one result per node.
    if (!s && isBad(response.header.serviceResult))
        return fail(response.header.serviceResult, "Browse failed: " + statusName(response.header.serviceResult));
    if (!s && response.results.size() != nodes.size())
        return fail(Status::BadDecodingError, "The server answered Browse with the wrong number of results");
    return s;
}

StatusCode UaClient::browseNext(bool release, const std::vector<ByteString> &continuationPoints,
                                BrowseResponse &response)
{
    StatusCode s = service(
        [&](BinaryWriter &w, const RequestHeader &h) {
            return encodeBrowseNextRequest(w, h, release, continuationPoints);
        },
        EncodingId::BrowseNextResponse, [&](BinaryReader &r) { return decodeBrowseResponse(r, response); },
        "BrowseNext");
    if (!s && isBad(response.header.serviceResult))
        return fail(response.header.serviceResult, "BrowseNext failed: " + statusName(response.header.serviceResult));
    // When releasing, the result count is not checked.
    if (!s && !release && response.results.size() != continuationPoints.size())
        return fail(Status::BadDecodingError, "The server answered BrowseNext with the wrong number of results");
    return s;
}

StatusCode UaClient::read(const std::vector<ReadValueId> &nodes, ReadResponse &response)
{
    StatusCode s = service([&](BinaryWriter &w, const RequestHeader &h) { return encodeReadRequest(w, h, nodes); },
                           EncodingId::ReadResponse, [&](BinaryReader &r) { return decodeReadResponse(r, response); },
                           "Read");
    if (!s && isBad(response.header.serviceResult))
        return fail(response.header.serviceResult, "Read failed: " + statusName(response.header.serviceResult));
    if (!s && response.results.size() != nodes.size())
        return fail(Status::BadDecodingError, "The server answered Read with the wrong number of results");
    return s;
}

// Renews the channel's security token within one request deadline.
StatusCode UaClient::renewSecureChannel()
{
    if (!m_channel || !m_channel->isOpen())
        return fail(Status::BadNotConnected, "Not connected to the server");
    std::string error;
    if (StatusCode s = m_channel->renew(requestDeadline(), error))
        return failOnConnection(s, error);
    return Status::Good;
}

void UaClient::disconnect()
{
    // Clean-up gets a short time of its own, also after a cancel or when the scan's time is up:
    // closing the session frees what the server holds for us (continuation points among them).
    const std::atomic<bool> *cancel = m_cancel;
    // The caller's cancel flag and overall deadline are restored at the end, so they survive the
    // disconnect that connect starts with.
    const std::optional<Deadline> overall = m_overall;
    m_cancel = nullptr;
    m_overall.reset();
    if (m_transport)
        m_transport->setCancelFlag(nullptr);
    if (m_sessionActive && m_channel && m_channel->isOpen()) {
        const int saved = m_settings.requestTimeoutMs;
        // CloseSession gets at most 1 s.
        m_settings.requestTimeoutMs = std::min(saved, 1000);
        ResponseHeader h;
        // A failed CloseSession must not replace the failure that led here.
        const std::string keepError = m_error;
        const Failure keepFailure = m_failure;
        service([](BinaryWriter &w, const RequestHeader &rh) { return encodeCloseSessionRequest(w, rh, true); },
                EncodingId::CloseSessionResponse, [&](BinaryReader &r) { return decodeCloseSessionResponse(r, h); },
                "CloseSession");
        m_error = keepError;
        m_failure = keepFailure;
        m_settings.requestTimeoutMs = saved;
    }
    m_sessionActive = false;
    // Cleared so a later call never sends the old session's token.
    m_authenticationToken = NodeId();
    closeChannel();
    m_cancel = cancel;
    m_overall = overall;
}

} // namespace uaprobe
