#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "crypto.h"
#include "securitypolicy.h"
#include "services.h"
#include "uatcp.h"

namespace uaprobe {

// Sequence numbers as the binary protocol has them for RSA policies: they count up by one and may wrap
// only once past kSequenceWrapAfter, to a number below 1024.
constexpr uint32_t kSequenceWrapAfter = 4294966271u; // UInt32 max - 1024
uint32_t nextSequenceNumber(uint32_t n);
bool followsSequenceNumber(uint32_t previous, uint32_t next);

struct SymmetricKeys
{
    ByteString signingKey;
    ByteString encryptingKey;
    ByteString iv;
};

// The secure channel over a UA-TCP connection: open (issue), renew and close, and the chunking,
// signing and encryption of every message. Requests and responses go one at a time.
class SecureChannel
{
public:
    struct Config
    {
        const SecurityPolicy *policy = &SecurityPolicy::byId(SecurityPolicyId::None);
        MessageSecurityMode mode = MessageSecurityMode::None;
        ByteString clientCertificate; // DER, needed unless the policy is None
        PKey clientKey;
        ByteString serverCertificate; // DER of the server's certificate as its endpoint announced it
        uint32_t requestedLifetime = 600000;
    };

    explicit SecureChannel(UaTcpConnection &tcp);

    // Sends OpenSecureChannel (issue) on a connection that has done Hello.
    StatusCode open(const Config &config, Deadline deadline, std::string &error);
    StatusCode renew(Deadline deadline, std::string &error);
    // True once three quarters of the token's lifetime have passed.
    bool renewDue() const;
    // Sends a request body (type id first) and returns the response body.
    StatusCode transact(const std::string &request, std::string &response, Deadline deadline, std::string &error);
    // Sends CloseSecureChannel; no answer is expected.
    void close(Deadline deadline);

    bool isOpen() const { return m_open; }
    // The reason of the last response the server aborted (printable), when one did.
    const std::optional<std::string> &abortReason() const { return m_abortReason; }
    uint32_t channelId() const { return m_channelId; }
    uint32_t tokenId() const { return m_current.tokenId; }
    // The token's lifetime as the server revised it, in milliseconds.
    uint32_t lifetime() const { return m_lifetime; }
    const ByteString &serverNonce() const { return m_serverNonce; }

    // A channel whose token was agreed elsewhere, with its keys derived from the two nonces as an open
    // derives them. For the tests and the fuzz target, which cannot forge a server's asymmetric signature
    // but must reach what is checked after it.
    void adoptToken(const Config &config, uint32_t channelId, uint32_t tokenId, const ByteString &clientNonce,
                    const ByteString &serverNonce);

    // Splits and secures one message into chunks (exposed for tests).
    StatusCode encodeSymmetric(uint32_t messageType, const std::string &body, uint32_t requestId,
                               std::vector<std::string> &chunks);
    // Checks and unwraps one received chunk into its sequence header and body.
    StatusCode decodeChunk(const TcpChunk &chunk, uint32_t &sequenceNumber, uint32_t &requestId, std::string &body,
                           std::string &error);

private:
    struct Token
    {
        uint32_t tokenId = 0;
        SymmetricKeys client; // what we sign and encrypt with
        SymmetricKeys server; // what the server signs and encrypts with
    };

    StatusCode openOrRenew(uint32_t requestType, Deadline deadline, std::string &error);
    StatusCode encodeAsymmetric(const std::string &body, uint32_t requestId, std::string &chunk, std::string &error);
    StatusCode decodeAsymmetric(const TcpChunk &chunk, std::string &plain, std::string &error);
    StatusCode decodeSymmetric(const TcpChunk &chunk, std::string &plain, std::string &error);
    StatusCode receiveResponse(uint32_t requestId, std::string &body, Deadline deadline, std::string &error);
    void deriveKeys(Token &token, const ByteString &clientNonce, const ByteString &serverNonce) const;
    bool securityActive() const { return m_config.policy->id != SecurityPolicyId::None; }
    RequestHeader nextHeader(Deadline deadline);

    UaTcpConnection &m_tcp;
    Config m_config;
    PKey m_serverKey;
    bool m_open = false;
    uint32_t m_channelId = 0;
    Token m_current;
    std::optional<Token> m_previous;
    ByteString m_clientNonce;
    ByteString m_serverNonce;
    uint32_t m_sendSequence = 0;
    std::optional<uint32_t> m_receiveSequence;
    uint32_t m_nextRequestId = 0;
    uint32_t m_nextHandle = 0;
    Clock::time_point m_tokenStart;
    uint32_t m_lifetime = 0;
    std::optional<std::string> m_abortReason;
};

} // namespace uaprobe
