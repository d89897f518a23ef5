#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "applicationcertificate.h"
#include "failure.h"
#include "securechannel.h"
#include "services.h"
#include "tcptransport.h"
#include "transport.h"
#include "truststore.h"

namespace uaprobe {

enum class Authorization { Anonymous = 0, UserPassword = 1, Certificate = 2 };

struct ConnectSettings
{
    std::string serverAddress; // opc.tcp://host[:port][/path]
    Authorization authorization = Authorization::Anonymous;
    std::string userName;
    std::string password;
    std::string certificatePem; // user certificate for Authorization::Certificate
    std::string privateKeyPem;
    MessageSecurityMode securityMode = MessageSecurityMode::None;
    SecurityPolicyId securityPolicy = SecurityPolicyId::None;
    std::string homeFolder; // the trust store (own certificate included) is <homeFolder>/PKI
    std::string pkiFolder;  // another trust store; empty for <homeFolder>/PKI
    // A server certificate (DER) the user trusts for this connection only.
    ByteString trustOnce;
    // Trust a server certificate nobody has trusted yet, and keep it in the store.
    bool trustUntrusted = false;
    int connectTimeoutMs = 10000;
    int requestTimeoutMs = 15000;
    uint32_t channelLifetimeMs = 600000;
    double sessionTimeoutMs = 120000;

    std::string pki() const { return pkiFolder.empty() ? homeFolder + "/PKI" : pkiFolder; }
};

struct ParsedAddress
{
    std::string host;
    uint16_t port = 4840;
};

// Splits opc.tcp://host:port/path; false with an error text when the address is not usable.
bool parseServerAddress(const std::string &address, ParsedAddress &out, std::string &error);

// Opens a byte stream to host:port (the tests hand in scripted streams).
using TransportFactory = std::function<std::unique_ptr<Transport>(const std::string &host, uint16_t port,
                                                                   Deadline deadline, StatusCode &status,
                                                                   std::string &error)>;

// An OPC UA session: finds the endpoint, opens the secure channel, creates and activates the
// session, and calls services one at a time. Every failure leaves a text in lastError().
class UaClient
{
public:
    UaClient();
    ~UaClient();
    UaClient(const UaClient &) = delete;
    UaClient &operator=(const UaClient &) = delete;

    void setTransportFactory(TransportFactory factory) { m_factory = std::move(factory); }
    void setCancelFlag(const std::atomic<bool> *cancel) { m_cancel = cancel; }
    // Requests end no later than this, whatever their own time-out.
    void setOverallDeadline(Deadline deadline) { m_overall = deadline; }

    StatusCode connect(const ConnectSettings &settings);
    void disconnect();

    StatusCode browse(const std::vector<BrowseDescription> &nodes, uint32_t maxReferencesPerNode,
                      BrowseResponse &response);
    StatusCode browseNext(bool release, const std::vector<ByteString> &continuationPoints, BrowseResponse &response);
    StatusCode read(const std::vector<ReadValueId> &nodes, ReadResponse &response);
    // Renews the channel's token now (normally done when three quarters of its life have passed).
    StatusCode renewSecureChannel();

    const std::string &lastError() const { return m_error; }
    // The last failure as a code and its arguments.
    const Failure &failure() const { return m_failure; }
    const EndpointDescription &endpoint() const { return m_endpoint; }
    uint32_t secureChannelTokenId() const { return m_channel ? m_channel->tokenId() : 0; }
    uint32_t secureChannelLifetimeMs() const { return m_channel ? m_channel->lifetime() : 0; }
    bool isConnected() const { return m_sessionActive; }
    // The check of the server's certificate, when the connection needed one (a secured endpoint or a
    // password to encrypt); certificateRefused() when the connection ended there.
    const std::optional<CertificateCheck> &certificateCheck() const { return m_certificateCheck; }
    bool certificateRefused() const { return m_certificateRefused; }
    // The certificate was trusted and kept on this connection (ConnectSettings::trustUntrusted).
    bool certificateKept() const { return m_certificateKept; }
    // Bytes of every response body since connect, for the caps of a scan.
    uint64_t bytesReceived() const { return m_bytesReceived; }

private:
    // Records a failure: the English text for logs, and the code and arguments for the user; without a
    // code, one follows from the status.
    StatusCode fail(StatusCode status, const std::string &text);
    StatusCode fail(StatusCode status, Problem problem, const std::string &text,
                    std::vector<std::string> arguments = {});
    // A failure of the connection below the services: the server's ERR or abort reason when it gave one.
    StatusCode failOnConnection(StatusCode status, const std::string &text);
    StatusCode openChannel(const SecureChannel::Config &config);
    void closeChannel();
    StatusCode getEndpoints(std::vector<EndpointDescription> &endpoints);
    StatusCode createAndActivateSession();
    StatusCode buildIdentityToken(const ByteString &serverNonce, ActivateSessionRequest &request);
    // The endpoint's token policy for the chosen authorization, and the security policy it encrypts with.
    const UserTokenPolicy *tokenPolicy() const;
    const SecurityPolicy *tokenSecurity(const UserTokenPolicy &token) const;
    // Checks the endpoint's certificate against the trust store before anything secret goes out.
    StatusCode checkServerCertificate(const SecurityPolicy &policy);
    // Sends a request built by encode and returns the response body after its type id, which must be expected.
    StatusCode call(const std::function<StatusCode(BinaryWriter &, const RequestHeader &)> &encode,
                    uint32_t expected, std::string &body);
    StatusCode service(const std::function<StatusCode(BinaryWriter &, const RequestHeader &)> &encode,
                       uint32_t expected, const std::function<StatusCode(BinaryReader &)> &decode,
                       const char *name);
    Deadline requestDeadline() const;
    bool cancelled() const { return m_cancel && m_cancel->load(); }

    ConnectSettings m_settings;
    ParsedAddress m_address;
    TransportFactory m_factory;
    const std::atomic<bool> *m_cancel = nullptr;
    std::optional<Deadline> m_overall;
    std::unique_ptr<Transport> m_transport;
    std::unique_ptr<UaTcpConnection> m_tcp;
    std::unique_ptr<SecureChannel> m_channel;
    EndpointDescription m_endpoint;
    ApplicationCertificate m_certificate;
    bool m_haveCertificate = false;
    NodeId m_authenticationToken;
    ByteString m_sessionServerNonce;
    bool m_sessionActive = false;
    uint32_t m_requestHandle = 0;
    uint64_t m_bytesReceived = 0;
    std::optional<CertificateCheck> m_certificateCheck;
    bool m_certificateRefused = false;
    bool m_certificateKept = false;
    std::string m_error;
    Failure m_failure;
    TcpTransport::ConnectFailure m_connectFailure = TcpTransport::ConnectFailure::None;
};

} // namespace uaprobe
