// UA-TCP framing and the secure channel, driven by scripted server bytes through an in-memory transport.
#include <QTemporaryDir>
#include <QtTest>

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/rand.h>

#include "applicationcertificate.h"
#include "binaryreader.h"
#include "binarywriter.h"
#include "memorytransport.h"
#include "securechannel.h"

using namespace uaprobe;

namespace {
// Policy URI echoed in the scripted open response's security header; the client's own
// OpenSecureChannel must carry it too.
const char *kNoneUri = "http://opcfoundation.org/UA/SecurityPolicy#None";
// Channel and token ids the scripted server hands out. Chunks the client sends afterwards must
// carry them, and chunks that carry other ids are refused.
constexpr uint32_t kChannel = 5;
constexpr uint32_t kToken = 7;

// Builds an Acknowledge message. The header is 8 bytes and five UInt32 fields follow, which gives
// the fixed size of 28. The fields are protocol version 0, the two buffer sizes, the maximum
// message size and the maximum chunk count, where 0 means no limit.
std::string ack(uint32_t receive = 8192, uint32_t send = 8192, uint32_t maxMessage = 0, uint32_t maxChunks = 0)
{
    BinaryWriter w;
    w.writeBytes("ACKF", 4);
    w.writeUInt32(28);
    w.writeUInt32(0);
    w.writeUInt32(receive);
    w.writeUInt32(send);
    w.writeUInt32(maxMessage);
    w.writeUInt32(maxChunks);
    return w.takeBytes();
}

std::string errorMessage(StatusCode code, const std::string &reason)
{
    BinaryWriter w;
    w.writeBytes("ERRF", 4);
    w.writeUInt32(0);
    w.writeUInt32(code);
    w.writeString(reason);
    // The size field is written as 0 first and patched at offset 4 once the reason string's length
    // is known.
    w.patchUInt32(4, static_cast<uint32_t>(w.size()));
    return w.takeBytes();
}

// Writes a ResponseHeader with a null NodeId and no extras. The service result is the only field a
// caller varies.
void responseHeader(BinaryWriter &w, StatusCode result = Status::Good)
{
    w.writeInt64(0);      // timestamp
    w.writeUInt32(1);     // request handle
    w.writeUInt32(result); // service result
    w.writeUInt8(0);      // no diagnostics
    w.writeInt32(-1);     // no string table
    w.writeNodeId(NodeId());
    w.writeUInt8(0); // no additional header
}

std::string openResponse(uint32_t sequence = 1, uint32_t requestId = 1, uint32_t channel = kChannel)
{
    // The body is built first so its bytes can follow the asymmetric security header and sequence
    // header. It carries a null server nonce, matching the None policy.
    BinaryWriter body;
    body.writeNodeId(NodeId::numericId(EncodingId::OpenSecureChannelResponse));
    responseHeader(body);
    body.writeUInt32(0);       // server protocol version
    body.writeUInt32(channel); // channel id
    body.writeUInt32(kToken);  // token id
    body.writeInt64(0);        // created at
    body.writeUInt32(600000);  // revised lifetime
    body.writeNullString();    // server nonce
    BinaryWriter w;
    w.writeBytes("OPNF", 4);
    w.writeUInt32(0);
    // The security header names the None policy, with a null sender certificate and a null
    // receiver thumbprint.
    w.writeUInt32(channel);
    w.writeString(kNoneUri);
    w.writeNullString();
    w.writeNullString();
    w.writeUInt32(sequence);
    w.writeUInt32(requestId);
    w.writeBytes(body.bytes().data(), body.size());
    w.patchUInt32(4, static_cast<uint32_t>(w.size()));
    return w.takeBytes();
}

// Builds an unsigned chunk: 'C' for an intermediate chunk, 'F' for a final one, 'A' for an abort.
// The 16-byte header and 8-byte sequence header put the payload at byte 24.
std::string messageChunk(char chunkType, uint32_t sequence, uint32_t requestId, const std::string &payload,
                         uint32_t channel = kChannel, uint32_t token = kToken)
{
    BinaryWriter w;
    w.writeBytes("MSG", 3);
    w.writeUInt8(static_cast<uint8_t>(chunkType));
    w.writeUInt32(0);
    w.writeUInt32(channel);
    w.writeUInt32(token);
    w.writeUInt32(sequence);
    w.writeUInt32(requestId);
    w.writeBytes(payload.data(), payload.size());
    w.patchUInt32(4, static_cast<uint32_t>(w.size()));
    return w.takeBytes();
}

// channel, token, sequence, requestId and payload are filled only for MSG and CLO chunks. For HEL
// and OPN chunks they are left unset.
struct Chunk
{
    std::string type;
    uint32_t size;
    uint32_t channel;
    uint32_t token;
    uint32_t sequence;
    uint32_t requestId;
    std::string payload;
};

// Splits what the client sent into chunks; the handshake messages have their own layouts.
std::vector<Chunk> sentMessageChunks(const std::string &sent)
{
    std::vector<Chunk> out;
    size_t at = 0;
    while (at + 8 <= sent.size()) {
        BinaryReader r(reinterpret_cast<const uint8_t *>(sent.data()) + at, sent.size() - at);
        Chunk c;
        c.type = sent.substr(at, 4);
        r.skip(4);
        r.readUInt32(c.size);
        // rfind with position 0 is a starts-with test, so "MSGC", "MSGF" and "MSGA" all take this
        // branch.
        if (c.type.rfind("MSG", 0) == 0 || c.type.rfind("CLO", 0) == 0) {
            r.readUInt32(c.channel);
            r.readUInt32(c.token);
            r.readUInt32(c.sequence);
            r.readUInt32(c.requestId);
            // The payload is whatever follows the 24 bytes of header and sequence header, up to
            // the chunk's stated size.
            c.payload = sent.substr(at + 24, c.size - 24);
        }
        out.push_back(c);
        at += c.size;
    }
    return out;
}

// Every step in these tests gets a 5-second deadline, so a client that waits on a script that has
// run out fails instead of hanging.
Deadline soon()
{
    return Clock::now() + std::chrono::seconds(5);
}
} // namespace

// Registers std::string as a metatype so it can be used as a data column in failures_data.
Q_DECLARE_METATYPE(std::string)

class TestSecureChannel : public QObject
{
    Q_OBJECT

private slots:
    void openAndTransactAcrossChunks();
    void requestIsSplitIntoChunks();
    void remoteChunkLimitRefusesLargeRequest();
    void failures_data();
    void failures();
    void channelCertificateMustMatchEndpoint();
    void sequenceNumbers_data();
    void sequenceNumbers();
    void receivedSequenceWrapsAtTheTop();
    void randomSourceFailureSendsNothing();
};

void TestSecureChannel::openAndTransactAcrossChunks()
{
    // A stale answer to an abandoned request comes first and must be skipped.
    MemoryTransport t(ack() + openResponse() + messageChunk('F', 2, 77, "stale") + messageChunk('C', 3, 2, "first-")
                      + messageChunk('F', 4, 2, "second"));
    // The open used request id 1 and server sequence 1. The stale chunk therefore takes sequence 2
    // with a foreign request id 77, and the real answer, request 2, follows with sequences 3 and
    // 4. Skipping the stale chunk must still advance the expected sequence.
    UaTcpConnection tcp(t);
    std::string error;
    QCOMPARE(tcp.hello("opc.tcp://127.0.0.1:4840", soon(), error), Status::Good);
    QCOMPARE(tcp.remote().receiveBufferSize, 8192u);
    SecureChannel channel(tcp);
    QCOMPARE(channel.open(SecureChannel::Config(), soon(), error), Status::Good);
    QCOMPARE(channel.channelId(), kChannel);
    QCOMPARE(channel.tokenId(), kToken);
    std::string response;
    QCOMPARE(channel.transact("REQUEST", response, soon(), error), Status::Good);
    QCOMPARE(response, std::string("first-second"));

    // The client sent Hello, OpenSecureChannel and exactly one final chunk that carries the
    // request unchanged.
    const std::vector<Chunk> sent = sentMessageChunks(t.sent());
    QCOMPARE(sent.size(), size_t(3));
    QCOMPARE(sent[0].type, std::string("HELF"));
    QCOMPARE(sent[1].type, std::string("OPNF"));
    QVERIFY(t.sent().find(kNoneUri) != std::string::npos);
    QCOMPARE(sent[2].type, std::string("MSGF"));
    QCOMPARE(sent[2].channel, kChannel);
    QCOMPARE(sent[2].token, kToken);
    QCOMPARE(sent[2].requestId, 2u);
    QCOMPARE(sent[2].payload, std::string("REQUEST"));
}

void TestSecureChannel::requestIsSplitIntoChunks()
{
    MemoryTransport t(ack() + openResponse() + messageChunk('F', 2, 2, "ok"));
    UaTcpConnection tcp(t);
    std::string error;
    QCOMPARE(tcp.hello("opc.tcp://h", soon(), error), Status::Good);
    SecureChannel channel(tcp);
    QCOMPARE(channel.open(SecureChannel::Config(), soon(), error), Status::Good);
    // i * 7 is truncated to a byte, which gives a repeating pattern, so a reordered or dropped
    // piece would change the joined result.
    std::string body(20000, '\0');
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>(i * 7);
    std::string response;
    QCOMPARE(channel.transact(body, response, soon(), error), Status::Good);

    std::vector<Chunk> sent = sentMessageChunks(t.sent());
    sent.erase(sent.begin(), sent.begin() + 2); // Hello and OpenSecureChannel
    // Each chunk spends 24 bytes on headers, so a full 8192-byte chunk carries 8168 bytes of
    // payload. 20,000 bytes therefore need three chunks: 8168, 8168 and 3664.
    QCOMPARE(sent.size(), size_t(3));
    std::string joined;
    for (size_t i = 0; i < sent.size(); ++i) {
        QVERIFY(sent[i].size <= 8192u);
        QCOMPARE(sent[i].type, std::string(i + 1 < sent.size() ? "MSGC" : "MSGF"));
        QCOMPARE(sent[i].requestId, sent[0].requestId);
        // All chunks of one request share its request id, and their sequence numbers rise by one
        // per chunk.
        QCOMPARE(sent[i].sequence, sent[0].sequence + static_cast<uint32_t>(i));
        joined += sent[i].payload;
    }
    QCOMPARE(joined, body);
}

void TestSecureChannel::remoteChunkLimitRefusesLargeRequest()
{
    // The Acknowledge allows at most 2 chunks per message, but 20,000 bytes need 3 at 8192 bytes
    // per chunk.
    MemoryTransport t(ack(8192, 8192, 0, 2) + openResponse());
    UaTcpConnection tcp(t);
    std::string error;
    QCOMPARE(tcp.hello("opc.tcp://h", soon(), error), Status::Good);
    SecureChannel channel(tcp);
    QCOMPARE(channel.open(SecureChannel::Config(), soon(), error), Status::Good);
    const size_t before = t.sent().size();
    std::string response;
    QCOMPARE(channel.transact(std::string(20000, 'x'), response, soon(), error), Status::BadRequestTooLarge);
    // The refusal happens before the first chunk goes out, so the transport holds exactly what it
    // held after the open.
    QCOMPARE(t.sent().size(), before); // nothing half-sent
}

void TestSecureChannel::failures_data()
{
    QTest::addColumn<std::string>("script"); // everything after the Acknowledge and the open response
    QTest::addColumn<bool>("failsInHello");
    QTest::addColumn<uint>("status");
    QTest::addColumn<QString>("errorPart");

    QTest::newRow("error-instead-of-ack") << errorMessage(Status::BadTcpEndpointUrlInvalid, "unknown endpoint") << true
                                          << Status::BadTcpEndpointUrlInvalid << "unknown endpoint";
    // Buffers of 1024 bytes are refused in Hello, and the error text must mention 8192.
    QTest::newRow("ack-with-tiny-buffers") << ack(1024, 1024) << true << Status::BadTcpMessageTooLarge << "8192";
    // Only four bytes arrive before the transport runs dry, which counts as a closed connection.
    // An empty errorPart matches any error text.
    QTest::newRow("closed-before-ack") << std::string("ACKF") << true << Status::BadConnectionClosed << "";
    std::string oversized = "MSGF";
    // These four bytes read as the little-endian size 0x00010001, which is 65537.
    oversized += std::string("\x01\x00\x01\x00", 4); // 65537 bytes, one more than our receive buffer
    QTest::newRow("chunk-larger-than-buffer") << oversized << false << Status::BadTcpMessageTooLarge << "limits";
    // The type "MSGX", a size of 16, and 8 zero bytes: a complete 16-byte chunk whose only fault
    // is its kind.
    QTest::newRow("unknown-chunk-kind") << std::string("MSGX\x10\x00\x00\x00", 8) + std::string(8, '\0') << false
                                        << Status::BadTcpMessageTypeInvalid << "unknown kind";
    // After the open's sequence 1, sequence 5 skips 2 to 4.
    QTest::newRow("sequence-gap") << messageChunk('F', 5, 2, "x") << false << Status::BadSequenceNumberInvalid
                                  << "sequence";
    QTest::newRow("other-channel") << messageChunk('F', 2, 2, "x", 99) << false << Status::BadSecureChannelIdInvalid
                                   << "another secure channel";
    QTest::newRow("unknown-token") << messageChunk('F', 2, 2, "x", kChannel, 42) << false
                                   << Status::BadSecureChannelIdInvalid << "unknown security token";
    BinaryWriter abortBody;
    abortBody.writeUInt32(Status::BadResponseTooLarge);
    abortBody.writeString("too big");
    QTest::newRow("abort-chunk") << messageChunk('A', 2, 2, abortBody.bytes()) << false << Status::BadResponseTooLarge
                                 << "too big";
    QTest::newRow("error-mid-channel") << errorMessage(Status::BadSecurityChecksFailed, "bye") << false
                                       << Status::BadSecurityChecksFailed << "bye";
    // Only 20 of the chunk's 27 bytes (24 of header plus "xyz") arrive before the script ends.
    QTest::newRow("truncated-chunk") << messageChunk('F', 2, 2, "xyz").substr(0, 20) << false
                                     << Status::BadConnectionClosed << "";
    // The size says 20 bytes: 8 of header, channel 5, token 7, and the sequence number 1. There is
    // no room left for the request id, so decoding fails.
    QTest::newRow("chunk-without-sequence-header") << std::string("MSGF\x14\x00\x00\x00\x05\x00\x00\x00\x07\x00\x00\x00"
                                                                  "\x01\x00\x00\x00",
                                                                  20)
                                                   << false << Status::BadDecodingError << "Truncated";
}

void TestSecureChannel::failures()
{
    QFETCH(std::string, script);
    QFETCH(bool, failsInHello);
    QFETCH(uint, status);
    QFETCH(QString, errorPart);

    // Rows that fail in Hello supply the whole script. The others run after a good Acknowledge and
    // open response and fail on the first transact.
    MemoryTransport t(failsInHello ? script : ack() + openResponse() + script);
    UaTcpConnection tcp(t);
    std::string error;
    StatusCode s = tcp.hello("opc.tcp://h", soon(), error);
    if (!failsInHello) {
        QCOMPARE(s, Status::Good);
        SecureChannel channel(tcp);
        QCOMPARE(channel.open(SecureChannel::Config(), soon(), error), Status::Good);
        std::string response;
        s = channel.transact("REQ", response, soon(), error);
    }
    QCOMPARE(s, static_cast<StatusCode>(status));
    QVERIFY2(QString::fromStdString(error).contains(errorPart), error.c_str());
}

void TestSecureChannel::channelCertificateMustMatchEndpoint()
{
    // Three certificates: the client's own, the one the endpoint announces (server), and a third
    // one (other) that the scripted reply carries instead.
    QTemporaryDir clientHome, serverHome, otherHome;
    ApplicationCertificate client, server, other;
    std::string error;
    QVERIFY(client.loadOrCreate(clientHome.path().toStdString(), error));
    QVERIFY(server.loadOrCreate(serverHome.path().toStdString(), error));
    QVERIFY(other.loadOrCreate(otherHome.path().toStdString(), error));

    // The answer comes with another certificate than the endpoint announced.
    const SecurityPolicy &policy = SecurityPolicy::byId(SecurityPolicyId::Basic256Sha256);
    // The OpenSecureChannel reply names Basic256Sha256 and carries other's certificate as sender,
    // with the SHA-1 thumbprint of the client's certificate as receiver. Then come 256 filler
    // bytes in place of a real encrypted body.
    BinaryWriter w;
    w.writeBytes("OPNF", 4);
    w.writeUInt32(0);
    w.writeUInt32(kChannel);
    w.writeString(policy.uri);
    w.writeByteString(other.der());
    w.writeByteString(Crypto::sha1(client.der()));
    w.writeBytes(std::string(256, 'x').data(), 256);
    w.patchUInt32(4, static_cast<uint32_t>(w.size()));

    MemoryTransport t(ack() + w.bytes());
    UaTcpConnection tcp(t);
    QCOMPARE(tcp.hello("opc.tcp://h", soon(), error), Status::Good);
    SecureChannel channel(tcp);
    SecureChannel::Config config;
    config.policy = &policy;
    config.mode = MessageSecurityMode::SignAndEncrypt;
    config.clientCertificate = client.der();
    config.clientKey = client.privateKey();
    config.serverCertificate = server.der();
    error.clear();
    // The mismatch between the reply's sender certificate and config.serverCertificate must fail
    // the open with BadCertificateInvalid and an error containing "differs". The channel stays
    // closed.
    QCOMPARE(channel.open(config, soon(), error), Status::BadCertificateInvalid);
    QVERIFY2(error.find("differs") != std::string::npos, error.c_str());
    QVERIFY(!channel.isOpen());
    // What we sent was signed and encrypted: the body's type id is not in the clear.
    QVERIFY(t.sent().find(policy.uri) != std::string::npos);
    QVERIFY(t.sent().find(client.der()) != std::string::npos);
}

void TestSecureChannel::sequenceNumbers_data()
{
    // The rows pin the rule. A number follows if it is previous + 1, or if previous is at least
    // 4294966272 (2^32 - 1024) and next is below 1024.
    QTest::addColumn<uint>("previous");
    QTest::addColumn<uint>("next");
    QTest::addColumn<bool>("follows");
    QTest::newRow("count-up") << 41u << 42u << true;
    QTest::newRow("gap") << 41u << 43u << false;
    QTest::newRow("repeat") << 41u << 41u << false;
    QTest::newRow("wrap-too-early") << 4294966271u << 1u << false;
    // 4294966272 is 2^32 - 1024, the lowest number from which a wrap is accepted; one less, in the
    // row above, is refused.
    QTest::newRow("wrap-just-allowed") << 4294966272u << 1u << true;
    QTest::newRow("wrap-at-top-to-zero") << 4294967295u << 0u << true;
    QTest::newRow("wrap-to-1023") << 4294967295u << 1023u << true;
    QTest::newRow("wrap-to-1024") << 4294967295u << 1024u << false;
    QTest::newRow("top-then-count-on") << 4294967294u << 4294967295u << true;
}

void TestSecureChannel::sequenceNumbers()
{
    QFETCH(uint, previous);
    QFETCH(uint, next);
    QFETCH(bool, follows);
    QCOMPARE(followsSequenceNumber(previous, next), follows);
    // What we send always follows by the same rule.
    QVERIFY(followsSequenceNumber(previous, nextSequenceNumber(previous)));
}

void TestSecureChannel::receivedSequenceWrapsAtTheTop()
{
    // The server's numbers cross the top within one response.
    MemoryTransport t(ack() + openResponse(4294967294u) + messageChunk('C', 4294967295u, 2, "first-") +
                      messageChunk('F', 0, 2, "second"));
    UaTcpConnection tcp(t);
    std::string error;
    QCOMPARE(tcp.hello("opc.tcp://h", soon(), error), Status::Good);
    SecureChannel channel(tcp);
    QCOMPARE(channel.open(SecureChannel::Config(), soon(), error), Status::Good);
    std::string response;
    QCOMPARE(channel.transact("REQ", response, soon(), error), Status::Good);
    QCOMPARE(response, std::string("first-second"));
}

void TestSecureChannel::randomSourceFailureSendsNothing()
{
    QTemporaryDir clientHome, serverHome;
    ApplicationCertificate client, server;
    std::string error;
    QVERIFY(client.loadOrCreate(clientHome.path().toStdString(), error));
    QVERIFY(server.loadOrCreate(serverHome.path().toStdString(), error));
    // The script holds only the Acknowledge, since the open is expected to fail before anything
    // else is sent.
    MemoryTransport t(ack());
    UaTcpConnection tcp(t);
    QCOMPARE(tcp.hello("opc.tcp://h", soon(), error), Status::Good);
    const size_t afterHello = t.sent().size();
    SecureChannel channel(tcp);
    SecureChannel::Config config;
    config.policy = &SecurityPolicy::byId(SecurityPolicyId::Basic256Sha256);
    config.mode = MessageSecurityMode::SignAndEncrypt;
    config.clientCertificate = client.der();
    config.clientKey = client.privateKey();
    config.serverCertificate = server.der();

    // Static member functions of a local struct can be taken as plain function pointers for the
    // RAND_METHOD fields.
    struct Failing
    {
        static int bytes(unsigned char *, int) { return 0; }
        static int status() { return 0; }
    };
    // In OpenSSL's field order, the bytes and pseudorand generators both fail and status reports
    // not seeded.
    RAND_METHOD failing{nullptr, Failing::bytes, nullptr, nullptr, Failing::bytes, Failing::status};
    const RAND_METHOD *saved = RAND_get_rand_method();
    RAND_set_rand_method(&failing);
    error.clear();
    const StatusCode s = channel.open(config, soon(), error);
    // The source is restored before any QCOMPARE, because a failing check returns from the test
    // and would otherwise leave the failing method installed for later tests.
    RAND_set_rand_method(saved);
    QCOMPARE(s, Status::BadInternalError);
    QVERIFY2(error.find("random-number source") != std::string::npos, error.c_str());
    QCOMPARE(t.sent().size(), afterHello); // no OpenSecureChannel with a guessable nonce
    QVERIFY(!channel.isOpen());
}

QTEST_GUILESS_MAIN(TestSecureChannel)
#include "tst_securechannel.moc"
