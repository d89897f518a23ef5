/*
 * Client side of an OPC UA secure channel over a UaTcpConnection. open and renew exchange
 * OpenSecureChannel in single asymmetric OPN chunks, which are signed with the client key and
 * encrypted to the server key when a policy is active. transact splits a request into symmetric
 * chunks that are HMAC-signed and AES-CBC encrypted under keys derived from both nonces, and
 * receiveResponse reassembles the answer. The channel id, current and previous tokens, sequence
 * numbers and id counters are shared state. open or adoptToken must come first; transact renews
 * the token itself once it is due, and close ends the channel.
 */
#include "securechannel.h"

#include <openssl/crypto.h>

#include "printable.h"

namespace uaprobe {

namespace {
// 8 bytes of TCP message header plus channel id and token id; symmetric encryption begins after
// these bytes, while the signature covers them.
constexpr size_t kSymmetricHeaderSize = 16; // message header, channel id, token id
// Sequence number and request id, 4 bytes each.
constexpr size_t kSequenceHeaderSize = 8;

// A deadline now or already past gives 0 instead of a wrapped unsigned value.
uint32_t millisecondsLeft(Deadline deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<uint32_t>(left) : 0;
}

// CRYPTO_memcmp takes the same time wherever the bytes differ, so a MAC comparison does not reveal
// how many leading bytes matched.
bool sameBytes(const uint8_t *a, const uint8_t *b, size_t n)
{
    return CRYPTO_memcmp(a, b, n) == 0;
}

const uint8_t *u8(const std::string &s)
{
    return reinterpret_cast<const uint8_t *>(s.data());
}

} // namespace

uint32_t nextSequenceNumber(uint32_t n)
{
    // Counting on to the top keeps every server content: one that wraps by rule and one that only
    // lets the 32 bits overflow both take 0 after 4294967295.
    return n == UINT32_MAX ? 0 : n + 1;
}

// Accepts exactly previous + 1, or a wrap: once previous is past kSequenceWrapAfter, any value
// below 1024 is accepted. Previous UINT32_MAX can only be followed through the wrap branch,
// because previous + 1 would overflow to 0.
bool followsSequenceNumber(uint32_t previous, uint32_t next)
{
    if (previous != UINT32_MAX && next == previous + 1)
        return true;
    return previous > kSequenceWrapAfter && next < 1024;
}

SecureChannel::SecureChannel(UaTcpConnection &tcp)
    : m_tcp(tcp)
{
}

// Every header takes a new handle, incremented before use; the timeout hint is the time left until
// the deadline, in ms.
RequestHeader SecureChannel::nextHeader(Deadline deadline)
{
    RequestHeader h;
    h.timestamp = dateTimeNow();
    h.requestHandle = ++m_nextHandle;
    h.timeoutHint = millisecondsLeft(deadline);
    return h;
}

// Channel state is reset before any check, so a failed open leaves a closed channel with no token.
// Policy and mode must agree: an active policy needs a mode other than None, a readable RSA server
// key, and a client key and certificate; no policy allows only mode None. Request type 0 issues a
// new token.
StatusCode SecureChannel::open(const Config &config, Deadline deadline, std::string &error)
{
    m_config = config;
    m_open = false;
    m_channelId = 0;
    m_previous.reset();
    m_receiveSequence.reset();
    m_sendSequence = 0;
    if (securityActive()) {
        if (m_config.mode == MessageSecurityMode::None) {
            error = "Security mode None cannot be used with a security policy";
            return Status::BadSecurityPolicyRejected;
        }
        m_serverKey = Crypto::publicKeyOfCertificate(Crypto::leafCertificate(m_config.serverCertificate));
        if (!m_serverKey) {
            error = "The server's certificate cannot be read (an RSA certificate is needed)";
            return Status::BadCertificateInvalid;
        }
        if (!m_config.clientKey || m_config.clientCertificate.empty()) {
            error = "No client certificate for a secured channel";
            return Status::BadConfigurationError;
        }
    } else if (m_config.mode != MessageSecurityMode::None) {
        error = "Security modes Sign and Sign and Encrypt need a security policy other than None";
        return Status::BadSecurityPolicyRejected;
    }
    return openOrRenew(0, deadline, error);
}

// Installs a channel opened elsewhere from its ids and nonces without sending anything. Keys are
// derived here, sequence numbers start over, and the lifetime is the requested one because no
// revised lifetime is known.
void SecureChannel::adoptToken(const Config &config, uint32_t channelId, uint32_t tokenId,
                               const ByteString &clientNonce, const ByteString &serverNonce)
{
    m_config = config;
    m_serverKey = Crypto::publicKeyOfCertificate(Crypto::leafCertificate(m_config.serverCertificate));
    m_previous.reset();
    m_receiveSequence.reset();
    m_sendSequence = 0;
    m_current = Token();
    m_current.tokenId = tokenId;
    if (securityActive())
        deriveKeys(m_current, clientNonce, serverNonce);
    m_clientNonce = clientNonce;
    m_serverNonce = serverNonce;
    m_channelId = channelId;
    m_lifetime = m_config.requestedLifetime;
    m_tokenStart = Clock::now();
    m_open = true;
}

// Request type 1 renews the token on the existing channel id.
StatusCode SecureChannel::renew(Deadline deadline, std::string &error)
{
    if (!m_open) {
        error = "The secure channel is not open";
        return Status::BadNotConnected;
    }
    return openOrRenew(1, deadline, error);
}

// Due once three quarters of the token's lifetime has passed since it was received; a lifetime of
// 600000 ms makes it due after 450000 ms. A lifetime of 0 is never due.
bool SecureChannel::renewDue() const
{
    if (!m_open || m_lifetime == 0)
        return false;
    return Clock::now() - m_tokenStart >= std::chrono::milliseconds(m_lifetime) * 3 / 4;
}

void SecureChannel::deriveKeys(Token &token, const ByteString &clientNonce, const ByteString &serverNonce) const
{
    const SecurityPolicy &p = *m_config.policy;
    // Each side's pHash output is cut, in order, into signing key, encrypting key and IV. With a
    // 32-byte signing key, a 32-byte encrypting key and 16-byte blocks, 80 bytes split into
    // [0,32), [32,64) and [64,80).
    const size_t length = p.signingKeyLength + p.encryptingKeyLength + SecurityPolicy::kBlockSize;
    auto split = [&](const ByteString &material) {
        SymmetricKeys k;
        k.signingKey = material.substr(0, p.signingKeyLength);
        k.encryptingKey = material.substr(p.signingKeyLength, p.encryptingKeyLength);
        k.iv = material.substr(p.signingKeyLength + p.encryptingKeyLength, SecurityPolicy::kBlockSize);
        return k;
    };
    // Our keys come from the server's nonce as secret and ours as seed; the server's the other way round.
    token.client = split(Crypto::pHash(p.sha256, serverNonce, clientNonce, length));
    token.server = split(Crypto::pHash(p.sha256, clientNonce, serverNonce, length));
}

StatusCode SecureChannel::openOrRenew(uint32_t requestType, Deadline deadline, std::string &error)
{
    const SecurityPolicy &p = *m_config.policy;
    // A fresh nonce for every open and renew; without security the nonce is empty, and empty is
    // also what the check expects.
    m_clientNonce = securityActive() ? Crypto::randomBytes(p.nonceLength) : ByteString();
    if (m_clientNonce.size() != (securityActive() ? p.nonceLength : 0)) {
        // Keys from a missing or short nonce would be guessable: nothing goes out.
        error = "The random-number source failed: " + Crypto::lastError();
        return Status::BadInternalError;
    }
    BinaryWriter body;
    encodeOpenSecureChannelRequest(body, nextHeader(deadline), requestType, m_config.mode, m_clientNonce,
                                   m_config.requestedLifetime);
    if (body.status()) {
        error = "Cannot encode OpenSecureChannel";
        return body.status();
    }
    // Request ids are incremented before use; receiveResponse uses the id to skip answers to other
    // requests.
    const uint32_t requestId = ++m_nextRequestId;
    std::string chunk;
    if (StatusCode s = encodeAsymmetric(body.bytes(), requestId, chunk, error))
        return s;
    if (StatusCode s = m_tcp.sendChunk(chunk, deadline)) {
        error = "Cannot send OpenSecureChannel (" + statusName(s) + ")";
        return s;
    }
    std::string response;
    if (StatusCode s = receiveResponse(requestId, response, deadline, error)) {
        if (error.empty())
            error = s == Status::BadTimeout ? "The server did not answer OpenSecureChannel in time"
                                            : "No answer to OpenSecureChannel (" + statusName(s) + ")";
        return s;
    }
    BinaryReader r(response);
    NodeId type;
    r.readNodeId(type);
    // The fault's header is decoded only for its result, and a fault carrying a non-bad result
    // still fails as BadUnexpectedError.
    if (type.isNumeric(EncodingId::ServiceFault)) {
        ResponseHeader h;
        decodeResponseHeader(r, h);
        error = "The server refused the secure channel: " + statusName(h.serviceResult);
        return isBad(h.serviceResult) ? h.serviceResult : Status::BadUnexpectedError;
    }
    OpenSecureChannelResponse osc;
    if (!type.isNumeric(EncodingId::OpenSecureChannelResponse) || decodeOpenSecureChannelResponse(r, osc)) {
        error = "Malformed OpenSecureChannel response";
        return Status::BadDecodingError;
    }
    if (isBad(osc.header.serviceResult)) {
        error = "The server refused the secure channel: " + statusName(osc.header.serviceResult);
        return osc.header.serviceResult;
    }
    // A renewal must keep the channel id the channel already has.
    if (requestType == 1 && osc.token.channelId != m_channelId) {
        error = "The server changed the secure channel id while renewing";
        return Status::BadSecureChannelIdInvalid;
    }
    Token token;
    token.tokenId = osc.token.tokenId;
    if (securityActive()) {
        // A server nonce longer than nonceLength is accepted; only a shorter one is refused.
        if (osc.serverNonce.size() < p.nonceLength) {
            error = "The server's nonce is too short for the security policy";
            return Status::BadNonceInvalid;
        }
        deriveKeys(token, m_clientNonce, osc.serverNonce);
    }
    // On renewal the old token stays as m_previous, so chunks the server still sends under it can
    // be decoded until it switches to the new one.
    if (requestType == 1)
        m_previous = m_current;
    m_current = token;
    m_channelId = osc.token.channelId;
    m_serverNonce = osc.serverNonce;
    // The revised lifetime drives renewDue, counted from when the answer arrived.
    m_lifetime = osc.token.revisedLifetime;
    m_tokenStart = Clock::now();
    m_open = true;
    return Status::Good;
}

// Builds one OPN chunk. It holds the "OPNF" type, a size placeholder, the channel id (0 on a first
// open) and the policy URI, then either the client certificate and the SHA-1 thumbprint of the
// server's certificate or two nulls. The size at offset 4 is patched once it is known.
StatusCode SecureChannel::encodeAsymmetric(const std::string &body, uint32_t requestId, std::string &chunk,
                                           std::string &error)
{
    const SecurityPolicy &p = *m_config.policy;
    BinaryWriter w;
    w.writeBytes("OPNF", 4);
    w.writeUInt32(0);
    w.writeUInt32(m_channelId);
    w.writeString(p.uri);
    if (securityActive()) {
        w.writeByteString(m_config.clientCertificate);
        w.writeByteString(Crypto::sha1(Crypto::leafCertificate(m_config.serverCertificate)));
    } else {
        w.writeNullString();
        w.writeNullString();
    }
    // Everything before this offset travels in clear text but is still covered by the signature.
    const size_t securityHeaderEnd = w.size();
    // OPN chunks draw from the same send sequence counter as symmetric chunks.
    m_sendSequence = nextSequenceNumber(m_sendSequence);
    BinaryWriter plain;
    plain.writeUInt32(m_sendSequence);
    plain.writeUInt32(requestId);
    plain.writeBytes(body.data(), body.size());
    if (!securityActive()) {
        w.writeBytes(plain.bytes().data(), plain.size());
        w.patchUInt32(4, static_cast<uint32_t>(w.size()));
    } else {
        // cipherBlock is the server key's size in bytes; plainBlock is what one RSA block can hold
        // after the encryption scheme's overhead; the signature is as long as the client key.
        const size_t cipherBlock = Crypto::keySize(m_serverKey);
        const size_t plainBlock = cipherBlock - asymmetricPaddingOverhead(p.asymmetricEncryption);
        const size_t signatureSize = Crypto::keySize(m_config.clientKey);
        // A server key over 256 bytes needs a second byte for the padding size.
        const bool extraPadding = cipherBlock > 256;
        const size_t paddingOverhead = extraPadding ? 2 : 1;
        // Padding makes plaintext, padding bytes and signature fill whole plainBlocks. For
        // example, with plainBlock 214, a 256-byte signature, 100 plain bytes and one size byte:
        // 357 % 214 = 143, so padding is 71. That gives 172 + 256 = 428 bytes, which is 2 blocks
        // and 512 encrypted bytes.
        const size_t padding =
            (plainBlock - ((plain.size() + paddingOverhead + signatureSize) % plainBlock)) % plainBlock;
        // padding + 1 bytes each hold the low byte of the padding count; with extra padding, one
        // more byte holds the high byte.
        for (size_t i = 0; i < padding + 1; ++i)
            plain.writeUInt8(static_cast<uint8_t>(padding & 0xFF));
        if (extraPadding)
            plain.writeUInt8(static_cast<uint8_t>(padding >> 8));
        const size_t total = plain.size() + signatureSize;
        const size_t encryptedSize = total / plainBlock * cipherBlock;
        // The final size goes into the header before signing, because the signature covers the
        // header.
        w.patchUInt32(4, static_cast<uint32_t>(securityHeaderEnd + encryptedSize));
        ByteString signature;
        // The signature must be exactly the client key's length, or the block arithmetic above
        // would not match what gets encrypted.
        if (!Crypto::rsaSign(m_config.clientKey, p.asymmetricSignature, w.bytes() + plain.bytes(), signature)
            || signature.size() != signatureSize) {
            error = "Cannot sign OpenSecureChannel: " + Crypto::lastError();
            return Status::BadSecurityChecksFailed;
        }
        ByteString encrypted;
        // The encrypted length must equal the size already written into the header.
        if (!Crypto::rsaEncrypt(m_serverKey, p.asymmetricEncryption, plain.bytes() + signature, encrypted)
            || encrypted.size() != encryptedSize) {
            error = "Cannot encrypt OpenSecureChannel: " + Crypto::lastError();
            return Status::BadSecurityChecksFailed;
        }
        w.writeBytes(encrypted.data(), encrypted.size());
    }
    if (w.status()) {
        error = "Cannot encode OpenSecureChannel";
        return w.status();
    }
    // An OPN message is never split, so the whole of it must fit in one chunk of the server's
    // receive buffer.
    if (w.size() > m_tcp.remote().receiveBufferSize) {
        error = "OpenSecureChannel does not fit in the server's receive buffer";
        return Status::BadTcpMessageTooLarge;
    }
    chunk = w.takeBytes();
    return Status::Good;
}

StatusCode SecureChannel::encodeSymmetric(uint32_t messageType, const std::string &body, uint32_t requestId,
                                          std::vector<std::string> &chunks)
{
    chunks.clear();
    const SecurityPolicy &p = *m_config.policy;
    const bool sign = securityActive() && m_config.mode != MessageSecurityMode::None;
    const bool encrypt = securityActive() && m_config.mode == MessageSecurityMode::SignAndEncrypt;
    const size_t signatureSize = sign ? p.symmetricSignatureSize() : 0;
    const size_t chunkSize = m_tcp.remote().receiveBufferSize;
    // maxBody is what one chunk can carry after the headers and signature; with encryption, whole
    // blocks are kept and one byte is saved for the padding count. With an 8192-byte buffer,
    // 16-byte blocks and a 32-byte signature, encryption gives 511 blocks, 8176 - 8 - 32 - 1 =
    // 8135, and no encryption gives 8136.
    size_t maxBody = 0;
    if (encrypt) {
        const size_t blocks = (chunkSize - kSymmetricHeaderSize) / SecurityPolicy::kBlockSize;
        maxBody = blocks * SecurityPolicy::kBlockSize - kSequenceHeaderSize - signatureSize - 1;
    } else {
        maxBody = chunkSize - kSymmetricHeaderSize - kSequenceHeaderSize - signatureSize;
    }
    const TcpLimits &remote = m_tcp.remote();
    // A limit of zero means no limit.
    if (remote.maxMessageSize && body.size() > remote.maxMessageSize)
        return Status::BadRequestTooLarge;
    // Rounds up, and an empty body still takes one chunk; 20000 bytes at 8135 per chunk take 3
    // chunks.
    const size_t count = body.empty() ? 1 : (body.size() + maxBody - 1) / maxBody;
    if (remote.maxChunkCount && count > remote.maxChunkCount)
        return Status::BadRequestTooLarge;

    // The three type letters come from the low bytes of messageType, lowest first.
    const char type[3] = {static_cast<char>(messageType & 0xFF), static_cast<char>((messageType >> 8) & 0xFF),
                          static_cast<char>((messageType >> 16) & 0xFF)};
    for (size_t i = 0; i < count; ++i) {
        const size_t at = i * maxBody;
        // The clamps give n = 0 and an offset of 0 for an empty body.
        const size_t n = std::min(maxBody, body.size() - std::min(body.size(), at));
        BinaryWriter w;
        w.writeBytes(type, 3);
        // 'F' marks the last chunk and 'C' each one before it.
        w.writeUInt8(i + 1 == count ? 'F' : 'C');
        w.writeUInt32(0);
        w.writeUInt32(m_channelId);
        w.writeUInt32(m_current.tokenId);
        // Each chunk gets its own sequence number, while all chunks share the request id.
        m_sendSequence = nextSequenceNumber(m_sendSequence);
        w.writeUInt32(m_sendSequence);
        w.writeUInt32(requestId);
        w.writeBytes(body.data() + std::min(body.size(), at), n);
        if (encrypt) {
            // With n = 100 and a 32-byte signature, 8 + 100 + 1 + 32 = 141, and 141 % 16 = 13, so
            // padding is 3 and four bytes of value 3 are written.
            const size_t padding = (SecurityPolicy::kBlockSize
                                    - ((kSequenceHeaderSize + n + 1 + signatureSize) % SecurityPolicy::kBlockSize))
                                   % SecurityPolicy::kBlockSize;
            for (size_t k = 0; k < padding + 1; ++k)
                w.writeUInt8(static_cast<uint8_t>(padding));
        }
        // The size includes the signature that is still to be appended, and it is set before the
        // HMAC because the MAC covers the header.
        w.patchUInt32(4, static_cast<uint32_t>(w.size() + signatureSize));
        if (w.status())
            return w.status();
        std::string out = w.takeBytes();
        // The HMAC covers the whole chunk including the header; encryption then covers everything
        // after the 16-byte header, signature included.
        if (sign)
            out += Crypto::hmac(p.sha256, m_current.client.signingKey, u8(out), out.size());
        if (encrypt
            && !Crypto::aesCbc(true, m_current.client.encryptingKey, m_current.client.iv,
                               reinterpret_cast<uint8_t *>(&out[kSymmetricHeaderSize]),
                               out.size() - kSymmetricHeaderSize))
            return Status::BadSecurityChecksFailed;
        chunks.push_back(std::move(out));
    }
    return Status::Good;
}

// After the TCP header it reads the channel id, policy URI, sender certificate and thumbprint; the
// policy must match ours. Without security the rest is plain. With security, the sender
// certificate must equal the endpoint's, and the thumbprint must name our certificate. The rest is
// then decrypted with the client key, its signature is checked with the server key, and the
// padding is stripped.
StatusCode SecureChannel::decodeAsymmetric(const TcpChunk &chunk, std::string &plain, std::string &error)
{
    const SecurityPolicy &p = *m_config.policy;
    BinaryReader r(chunk.bytes);
    r.skip(kTcpHeaderSize);
    uint32_t channelId = 0;
    std::string policyUri;
    ByteString senderCertificate, thumbprint;
    r.readUInt32(channelId);
    r.readString(policyUri);
    r.readByteString(senderCertificate);
    r.readByteString(thumbprint);
    if (r.status()) {
        error = "Malformed OpenSecureChannel response header";
        return Status::BadDecodingError;
    }
    if (policyUri != p.uri) {
        error = "The server answered with another security policy (" + printable(policyUri) + ")";
        return Status::BadSecurityPolicyRejected;
    }
    const size_t headerEnd = r.position();
    if (!securityActive()) {
        plain = chunk.bytes.substr(headerEnd);
        return Status::Good;
    }
    // The channel must be presented with the certificate the endpoint announced.
    const ByteString expected = Crypto::leafCertificate(m_config.serverCertificate);
    if (Crypto::leafCertificate(senderCertificate) != expected) {
        error = "The server's channel certificate differs from the one its endpoint announced";
        return Status::BadCertificateInvalid;
    }
    if (thumbprint != Crypto::sha1(m_config.clientCertificate)) {
        error = "The server's answer is not meant for our certificate";
        return Status::BadCertificateInvalid;
    }
    ByteString decrypted;
    if (!Crypto::rsaDecrypt(m_config.clientKey, p.asymmetricEncryption, u8(chunk.bytes) + headerEnd,
                            chunk.bytes.size() - headerEnd, decrypted)) {
        error = "Cannot decrypt the server's OpenSecureChannel response";
        return Status::BadSecurityChecksFailed;
    }
    // The signature is as long as the server key, while the padding size takes two bytes when the
    // client key, the one the server encrypted to, is over 256 bytes.
    const size_t signatureSize = Crypto::keySize(m_serverKey);
    const bool extraPadding = Crypto::keySize(m_config.clientKey) > 256;
    const size_t minimum = kSequenceHeaderSize + (extraPadding ? 2 : 1) + signatureSize;
    // The minimum keeps the padding-size bytes read below inside the decrypted data.
    if (decrypted.size() < minimum) {
        error = "The server's OpenSecureChannel response is too short";
        return Status::BadSecurityChecksFailed;
    }
    const size_t signedSize = decrypted.size() - signatureSize;
    // The signed data is the clear header followed by the decrypted bytes up to the signature.
    const std::string signedData = chunk.bytes.substr(0, headerEnd) + decrypted.substr(0, signedSize);
    if (!Crypto::rsaVerify(m_serverKey, p.asymmetricSignature, u8(signedData), signedData.size(),
                           u8(decrypted) + signedSize, signatureSize)) {
        error = "The server's OpenSecureChannel signature is not valid";
        return Status::BadSecurityChecksFailed;
    }
    size_t padding = 0;
    size_t paddingBytes = 0;
    if (extraPadding) {
        const uint8_t high = static_cast<uint8_t>(decrypted[signedSize - 1]);
        const uint8_t low = static_cast<uint8_t>(decrypted[signedSize - 2]);
        padding = static_cast<size_t>(high) << 8 | low;
        paddingBytes = padding + 2;
    } else {
        padding = static_cast<uint8_t>(decrypted[signedSize - 1]);
        paddingBytes = padding + 1;
    }
    // Padding may not reach into the sequence header.
    if (paddingBytes > signedSize - kSequenceHeaderSize) {
        error = "Bad padding in the server's OpenSecureChannel response";
        return Status::BadSecurityChecksFailed;
    }
    plain = decrypted.substr(0, signedSize - paddingBytes);
    return Status::Good;
}

// The channel id and token are checked before any cryptography is done.
StatusCode SecureChannel::decodeSymmetric(const TcpChunk &chunk, std::string &plain, std::string &error)
{
    BinaryReader r(chunk.bytes);
    r.skip(kTcpHeaderSize);
    uint32_t channelId = 0, tokenId = 0;
    r.readUInt32(channelId);
    r.readUInt32(tokenId);
    if (r.status()) {
        error = "Truncated message from the server";
        return Status::BadDecodingError;
    }
    if (channelId != m_channelId) {
        error = "The server sent a message for another secure channel";
        return Status::BadSecureChannelIdInvalid;
    }
    // The previous token is accepted until the first message under the current one.
    const Token *token = nullptr;
    if (tokenId == m_current.tokenId) {
        token = &m_current;
        m_previous.reset(); // the server switched to the new token; the old one is done
    } else if (m_previous && tokenId == m_previous->tokenId) {
        token = &*m_previous;
    } else {
        error = "The server used an unknown security token";
        return Status::BadSecureChannelIdInvalid;
    }
    // With no policy, or with mode None, the plaintext is everything after the 16-byte header,
    // with no MAC.
    if (!securityActive() || m_config.mode == MessageSecurityMode::None) {
        plain = chunk.bytes.substr(kSymmetricHeaderSize);
        return Status::Good;
    }
    const SecurityPolicy &p = *m_config.policy;
    // Decrypted in a copy, because the chunk is const.
    std::string bytes = chunk.bytes;
    const bool encrypt = m_config.mode == MessageSecurityMode::SignAndEncrypt;
    if (encrypt) {
        const size_t n = bytes.size() - kSymmetricHeaderSize;
        // Ciphertext must be a whole number of blocks.
        if (n % SecurityPolicy::kBlockSize != 0
            || !Crypto::aesCbc(false, token->server.encryptingKey, token->server.iv,
                               reinterpret_cast<uint8_t *>(&bytes[kSymmetricHeaderSize]), n)) {
            error = "Cannot decrypt a message from the server";
            return Status::BadSecurityChecksFailed;
        }
    }
    const size_t signatureSize = p.symmetricSignatureSize();
    // This length check keeps the subtractions below from wrapping.
    if (bytes.size() < kSymmetricHeaderSize + kSequenceHeaderSize + signatureSize + (encrypt ? 1 : 0)) {
        error = "A message from the server is too short";
        return Status::BadSecurityChecksFailed;
    }
    const size_t signedSize = bytes.size() - signatureSize;
    // The MAC uses the server signing key of the token the chunk named and covers everything
    // before the signature.
    const ByteString mac = Crypto::hmac(p.sha256, token->server.signingKey, u8(bytes), signedSize);
    if (mac.size() != signatureSize || !sameBytes(u8(mac), u8(bytes) + signedSize, signatureSize)) {
        error = "A message from the server has a bad signature";
        return Status::BadSecurityChecksFailed;
    }
    size_t end = signedSize;
    if (encrypt) {
        // The last byte before the signature is the count p, and the last p + 1 bytes must all
        // equal p; a chunk ending in 03 03 03 03 loses 4 bytes.
        const uint8_t padding = static_cast<uint8_t>(bytes[end - 1]);
        if (static_cast<size_t>(padding) + 1 > end - kSymmetricHeaderSize - kSequenceHeaderSize) {
            error = "Bad padding in a message from the server";
            return Status::BadSecurityChecksFailed;
        }
        for (size_t i = end - 1 - padding; i < end; ++i) {
            if (static_cast<uint8_t>(bytes[i]) != padding) {
                error = "Bad padding in a message from the server";
                return Status::BadSecurityChecksFailed;
            }
        }
        end -= static_cast<size_t>(padding) + 1;
    }
    plain = bytes.substr(kSymmetricHeaderSize, end - kSymmetricHeaderSize);
    return Status::Good;
}

// OPN chunks are always decoded asymmetrically; MSG and CLO chunks are decoded symmetrically only
// on an open channel; anything else is BadTcpMessageTypeInvalid. The plaintext then starts with
// the sequence number and request id, and the body is the rest.
StatusCode SecureChannel::decodeChunk(const TcpChunk &chunk, uint32_t &sequenceNumber, uint32_t &requestId,
                                      std::string &body, std::string &error)
{
    std::string plain;
    StatusCode s = Status::Good;
    if (chunk.messageType == kTcpOpen)
        s = decodeAsymmetric(chunk, plain, error);
    else if (chunk.messageType == kTcpMessage || chunk.messageType == kTcpClose)
        s = m_open ? decodeSymmetric(chunk, plain, error) : Status::BadTcpMessageTypeInvalid;
    else
        s = Status::BadTcpMessageTypeInvalid;
    if (s) {
        if (error.empty())
            error = "Unexpected message from the server";
        return s;
    }
    BinaryReader r(plain);
    r.readUInt32(sequenceNumber);
    r.readUInt32(requestId);
    if (r.status()) {
        error = "Truncated message from the server";
        return Status::BadDecodingError;
    }
    body = plain.substr(kSequenceHeaderSize);
    return Status::Good;
}

// Gathers the chunks for requestId until one marked 'F'. Sequence numbers are checked across every
// chunk received, including ones for other requests, and abort chunks ('A') end the wait only when
// they carry this request's id. The chunk count and total size are held to the local limits.
StatusCode SecureChannel::receiveResponse(uint32_t requestId, std::string &body, Deadline deadline,
                                          std::string &error)
{
    body.clear();
    size_t chunkCount = 0;
    const TcpLimits &local = m_tcp.local();
    for (;;) {
        TcpChunk chunk;
        if (StatusCode s = m_tcp.receiveChunk(chunk, deadline, error))
            return s;
        uint32_t sequence = 0, id = 0;
        std::string part;
        if (StatusCode s = decodeChunk(chunk, sequence, id, part, error))
            return s;
        // The first chunk after an open has nothing to follow, so any number is accepted.
        if (m_receiveSequence && !followsSequenceNumber(*m_receiveSequence, sequence)) {
            error = "The server's messages arrived out of sequence";
            return Status::BadSequenceNumberInvalid;
        }
        // Updated before the request id is checked, so skipped chunks still advance the sequence.
        m_receiveSequence = sequence;
        if (chunk.chunkType == 'A') {
            StatusCode code = Status::BadCommunicationError;
            std::string reason;
            UaTcpConnection::decodeError(part, code, reason);
            if (id != requestId)
                continue; // an older, abandoned request
            m_abortReason = printable(reason);
            error = "The server aborted the response: " + statusName(code) +
                    (reason.empty() ? "" : " (" + *m_abortReason + ")");
            // An abort whose code is not bad still fails, as BadCommunicationError.
            return isBad(code) ? code : Status::BadCommunicationError;
        }
        if (id != requestId) {
            // A late answer to a request given up earlier.
            continue;
        }
        ++chunkCount;
        if ((local.maxChunkCount && chunkCount > local.maxChunkCount)
            || body.size() + part.size() > local.maxMessageSize) {
            error = "The server's response exceeds the agreed message size";
            return Status::BadResponseTooLarge;
        }
        body += part;
        if (chunk.chunkType == 'F')
            return Status::Good;
    }
}

StatusCode SecureChannel::transact(const std::string &request, std::string &response, Deadline deadline,
                                   std::string &error)
{
    if (!m_open) {
        error = "The secure channel is not open";
        return Status::BadNotConnected;
    }
    // Renewal uses the same deadline, so it eats into the time this request has.
    if (renewDue()) {
        if (StatusCode s = renew(deadline, error))
            return s;
    }
    const uint32_t requestId = ++m_nextRequestId;
    std::vector<std::string> chunks;
    if (StatusCode s = encodeSymmetric(kTcpMessage, request, requestId, chunks)) {
        error = "The request is larger than the server accepts";
        return s;
    }
    // Chunks go out in order, and the first send failure stops the request.
    for (const auto &c : chunks) {
        if (StatusCode s = m_tcp.sendChunk(c, deadline)) {
            error = s == Status::BadTimeout ? "Sending a request timed out" : "Cannot send a request (" + statusName(s) + ")";
            return s;
        }
    }
    return receiveResponse(requestId, response, deadline, error);
}

// Sends CloseSecureChannel without waiting for an answer and ignores send errors; the channel is
// marked closed even when encoding fails.
void SecureChannel::close(Deadline deadline)
{
    if (!m_open)
        return;
    BinaryWriter body;
    encodeCloseSecureChannelRequest(body, nextHeader(deadline));
    std::vector<std::string> chunks;
    if (!body.status() && !encodeSymmetric(kTcpClose, body.bytes(), ++m_nextRequestId, chunks)) {
        for (const auto &c : chunks)
            m_tcp.sendChunk(c, deadline);
    }
    m_open = false;
}

} // namespace uaprobe
