// The algorithms of the security policies against published test vectors, and secured messages with
// one bit changed: every change must be refused.
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include "applicationcertificate.h"
#include "binarywriter.h"
#include "crypto.h"
#include "memorytransport.h"
#include "securechannel.h"

using namespace uaprobe;

namespace {
// Turns a hex literal into bytes. QByteArray::fromHex skips characters that are not hex digits.
ByteString hex(const char *text)
{
    return QByteArray::fromHex(text).toStdString();
}

// Overload for hex text taken from the JSON vectors. toLatin1 is enough because hex digits are
// ASCII.
ByteString hex(const QString &text)
{
    return QByteArray::fromHex(text.toLatin1()).toStdString();
}

// Lets byte strings be passed to the Crypto functions, which take unsigned byte pointers.
const uint8_t *u8(const ByteString &s)
{
    return reinterpret_cast<const uint8_t *>(s.data());
}

// Reads rsa_vectors.json from the folder named by CFG4416_TEST_DATA. If the file is missing it
// returns an empty object, so the _data functions find no cases. Their QVERIFY and QCOMPARE on the
// case count then fail the test rather than letting it pass with zero rows.
QJsonObject vectors()
{
    QFile file(qEnvironmentVariable("CFG4416_TEST_DATA") + QStringLiteral("/rsa_vectors.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Parses a PEM public key into a PKey owning it with EVP_PKEY_free as deleter. It returns an empty
// PKey if parsing fails, which the callers' QVERIFY(key) catches.
PKey publicKeyFromPem(const QString &pem)
{
    const QByteArray bytes = pem.toLatin1();
    BIO *bio = BIO_new_mem_buf(bytes.constData(), int(bytes.size()));
    EVP_PKEY *key = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    return key ? PKey(key, EVP_PKEY_free) : PKey();
}

// The public operation alone (s^e mod n), so a signature's encoded message can be read.
ByteString rawPublic(const PKey &key, const ByteString &signature)
{
    // The buffer is sized to the key's modulus. With RSA_NO_PADDING the recovered block is
    // returned whole, including its leading 00 01 bytes, which the encoding test compares.
    EVP_PKEY_CTX *ctx = EVP_PKEY_CTX_new(key.get(), nullptr);
    ByteString out(Crypto::keySize(key), '\0');
    size_t len = out.size();
    const bool ok = ctx && EVP_PKEY_verify_recover_init(ctx) == 1 &&
                    EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_NO_PADDING) == 1 &&
                    EVP_PKEY_verify_recover(ctx, reinterpret_cast<unsigned char *>(out.data()), &len,
                                            u8(signature), signature.size()) == 1;
    EVP_PKEY_CTX_free(ctx);
    return ok ? out.substr(0, len) : ByteString();
}

// Copies only the public half of a key by writing it to DER and reading it back. Encryption and
// verification checks therefore cannot use the private part.
PKey publicOf(const PKey &privateKey)
{
    unsigned char *der = nullptr;
    const int len = i2d_PUBKEY(privateKey.get(), &der);
    const unsigned char *p = der;
    EVP_PKEY *pub = d2i_PUBKEY(nullptr, &p, len);
    OPENSSL_free(der);
    return PKey(pub, EVP_PKEY_free);
}

// Keeps the temporary folder alive as long as the certificate created in it. Destroying the Pair
// deletes the folder with its files.
struct Pair
{
    QTemporaryDir home;
    ApplicationCertificate certificate;
};

// Returns nullptr if the certificate could not be loaded or created. The error text is dropped.
std::unique_ptr<Pair> makePair()
{
    auto p = std::make_unique<Pair>();
    std::string error;
    if (!p->certificate.loadOrCreate(p->home.path().toStdString(), error))
        return nullptr;
    return p;
}

// Builds the Acknowledge message that the in-memory transport replays so Hello succeeds. It has
// the "ACKF" type, a total size of 28 (8 header bytes plus five 4-byte fields), then the five
// fields in order: protocol version 0, buffer sizes 65536 each, and 0 for the two remaining
// limits.
std::string ack()
{
    BinaryWriter w;
    w.writeBytes("ACKF", 4);
    w.writeUInt32(28);
    for (uint32_t v : {0u, 65536u, 65536u, 0u, 0u})
        w.writeUInt32(v);
    return w.takeBytes();
}

// Deadline five seconds from now, for calls that never really wait on a network.
Deadline soon()
{
    return Clock::now() + std::chrono::seconds(5);
}
} // namespace

// Registers std::string with Qt's type system, so it can be used as a test data column and fetched
// with QFETCH.
Q_DECLARE_METATYPE(std::string)

class TestCrypto : public QObject
{
    Q_OBJECT

private slots:
    void hmac_data();
    void hmac();
    void aesCbc_data();
    void aesCbc();
    void keyDerivation_data();
    void keyDerivation();
    void rsaSignatures_data();
    void rsaSignatures();
    void pkcs1SignaturesHaveTheStandardEncoding_data();
    void pkcs1SignaturesHaveTheStandardEncoding();
    void rsaDecryption_data();
    void rsaDecryption();
    void rsaEncryptionRoundTrip_data();
    void rsaEncryptionRoundTrip();
    void tamperedSymmetricMessages_data();
    void tamperedSymmetricMessages();
    void tamperedOpenResponses_data();
    void tamperedOpenResponses();
};

void TestCrypto::hmac_data()
{
    QTest::addColumn<bool>("sha256");
    QTest::addColumn<std::string>("key");
    QTest::addColumn<std::string>("data");
    QTest::addColumn<std::string>("mac");
    // RFC 2202 (HMAC-SHA1) and RFC 4231 (HMAC-SHA256), test cases 1 and 2.
    QTest::newRow("rfc2202-1") << false << hex("0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b")
                               << std::string("Hi There") << hex("b617318655057264e28bc0b6fb378c8ef146be00");
    QTest::newRow("rfc2202-2") << false << std::string("Jefe") << std::string("what do ya want for nothing?")
                               << hex("effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
    QTest::newRow("rfc4231-1") << true << hex("0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b")
                               << std::string("Hi There")
                               << hex("b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
    QTest::newRow("rfc4231-2") << true << std::string("Jefe") << std::string("what do ya want for nothing?")
                               << hex("5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

// Compares the whole MAC with the RFC value. sha256 chooses between HMAC-SHA256 and HMAC-SHA1.
void TestCrypto::hmac()
{
    QFETCH(bool, sha256);
    QFETCH(std::string, key);
    QFETCH(std::string, data);
    QFETCH(std::string, mac);
    QCOMPARE(Crypto::hmac(sha256, key, u8(data), data.size()), mac);
}

void TestCrypto::aesCbc_data()
{
    QTest::addColumn<std::string>("key");
    QTest::addColumn<std::string>("ciphertext");
    // NIST SP 800-38A, F.2.1 (CBC-AES128) and F.2.5 (CBC-AES256).
    QTest::newRow("sp800-38a-f.2.1")
        << hex("2b7e151628aed2a6abf7158809cf4f3c")
        << hex("7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b2"
               "73bed6b8e3c1743b7116e69e222295163ff1caa1681fac09120eca307586e1a7");
    QTest::newRow("sp800-38a-f.2.5")
        << hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4")
        << hex("f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
               "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b");
}

// Encrypts the 64-byte, four-block plaintext in place with the fixed IV, compares it with the NIST
// ciphertext, then decrypts it back. Crypto::aesCbc must refuse a length that is not a multiple of
// 16 bytes and a 24-byte key.
void TestCrypto::aesCbc()
{
    QFETCH(std::string, key);
    QFETCH(std::string, ciphertext);
    const ByteString iv = hex("000102030405060708090a0b0c0d0e0f");
    const ByteString plain = hex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
                                 "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
    ByteString data = plain;
    QVERIFY(Crypto::aesCbc(true, key, iv, reinterpret_cast<uint8_t *>(data.data()), data.size()));
    QCOMPARE(data, ciphertext);
    QVERIFY(Crypto::aesCbc(false, key, iv, reinterpret_cast<uint8_t *>(data.data()), data.size()));
    QCOMPARE(data, plain);
    // Not a whole number of blocks, or a key of a size no policy uses.
    QVERIFY(!Crypto::aesCbc(true, key, iv, reinterpret_cast<uint8_t *>(data.data()), 15));
    QVERIFY(!Crypto::aesCbc(true, ByteString(24, 'k'), iv, reinterpret_cast<uint8_t *>(data.data()), 16));
}

void TestCrypto::keyDerivation_data()
{
    QTest::addColumn<bool>("sha256");
    QTest::addColumn<std::string>("secret");
    QTest::addColumn<std::string>("seed");
    QTest::addColumn<std::string>("output");
    // P_SHA256: the TLS 1.2 PRF vector (IETF TLS list, confirmed on the PKCS #11 list); the seed is the
    // label "test label" followed by the seed.
    QTest::newRow("p_sha256-tls12") << true << hex("9bbe436ba940f017b17652849a71db35")
                                    << std::string("test label") + hex("a0ba9f936cda311827a6f796ffd5198c")
                                    << hex("e3f229ba727be17b8d122620557cd453c2aab21d07c3d495329b52d4e61edb5a"
                                           "6b301791e90d35c9c9a46b4e14baf9af0fa022f7077def17abfd3797c0564bab"
                                           "4fbc91666e9def9b97fce34f796789baa48082d122ee42c5a72e5a5110fff701"
                                           "87347b66");
    // P_SHA1 as OPC UA derives Basic128Rsa15 keys from two nonces (the vector of the ASNeG OPC UA stack).
    QTest::newRow("p_sha1-basic128rsa15")
        << false << std::string(16, '\x01') << std::string(16, '\x02')
        << hex("306505906ad66ce8510e76ceda07ecfcd90802c961646b1aa3694de3f096081e"
               "18459aa73ef7aedcb8efaa4230c97201");
}

// Derives exactly the length of the vector. Asking for 7 bytes must give the first 7 bytes of the
// longer output.
void TestCrypto::keyDerivation()
{
    QFETCH(bool, sha256);
    QFETCH(std::string, secret);
    QFETCH(std::string, seed);
    QFETCH(std::string, output);
    QCOMPARE(Crypto::pHash(sha256, secret, seed, output.size()), output);
    // A shorter request is the start of the same stream.
    QCOMPARE(Crypto::pHash(sha256, secret, seed, 7), output.substr(0, 7));
}

// One row per JSON case, named by the case. The schemes and expected results come from the file,
// so an empty file fails the QVERIFY rather than giving no rows.
void TestCrypto::rsaSignatures_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<std::string>("message");
    QTest::addColumn<std::string>("signature");
    QTest::addColumn<bool>("valid");
    const QJsonArray cases =
        vectors().value(QStringLiteral("signatures")).toObject().value(QStringLiteral("cases")).toArray();
    QVERIFY(!cases.isEmpty());
    for (const QJsonValue &v : cases) {
        const QJsonObject c = v.toObject();
        QTest::newRow(qPrintable(c.value(QStringLiteral("name")).toString()))
            << c.value(QStringLiteral("scheme")).toString() << hex(c.value(QStringLiteral("msg")).toString())
            << hex(c.value(QStringLiteral("sig")).toString()) << c.value(QStringLiteral("valid")).toBool();
    }
}

// Any scheme other than "pss-sha256" is checked as PKCS #1 v1.5 with SHA-256. For a valid vector,
// two tampered variants must both fail. The first XORs 0x10 into the signature's middle byte. The
// second appends one character to the message.
void TestCrypto::rsaSignatures()
{
    QFETCH(QString, scheme);
    QFETCH(std::string, message);
    QFETCH(std::string, signature);
    QFETCH(bool, valid);
    const PKey key = publicKeyFromPem(vectors()
                                          .value(QStringLiteral("signatures"))
                                          .toObject()
                                          .value(QStringLiteral("publicKeyPem"))
                                          .toString());
    QVERIFY(key);
    const AsymmetricSignature alg =
        scheme == u"pss-sha256" ? AsymmetricSignature::RsaPssSha256 : AsymmetricSignature::RsaPkcs1Sha256;
    QCOMPARE(Crypto::rsaVerify(key, alg, u8(message), message.size(), u8(signature), signature.size()),
             valid);
    if (valid) {
        // One bit off anywhere, in the signature or in the message, and it no longer verifies.
        std::string flipped = signature;
        flipped[flipped.size() / 2] ^= 0x10;
        QVERIFY(!Crypto::rsaVerify(key, alg, u8(message), message.size(), u8(flipped), flipped.size()));
        std::string other = message + "x";
        QVERIFY(!Crypto::rsaVerify(key, alg, u8(other), other.size(), u8(signature), signature.size()));
    }
}

void TestCrypto::pkcs1SignaturesHaveTheStandardEncoding_data()
{
    QTest::addColumn<int>("algorithm");
    QTest::addColumn<std::string>("digestInfo"); // the DER prefix of RFC 8017, 9.2, note 1
    QTest::newRow("sha1") << int(AsymmetricSignature::RsaPkcs1Sha1) << hex("3021300906052b0e03021a05000414");
    QTest::newRow("sha256") << int(AsymmetricSignature::RsaPkcs1Sha256)
                            << hex("3031300d060960864801650304020105000420");
}

// Signs with the first decryption key and undoes only the RSA step, so the padded block can be
// compared byte for byte. The 256-byte signature means a 2048-bit key. For SHA-256, the tail is 1
// + 19 + 32 = 52 bytes, leaving 256 - 2 - 52 = 202 bytes of FF. For SHA-1, the tail is 1 + 15 + 20
// = 36 bytes, leaving 218 bytes of FF.
void TestCrypto::pkcs1SignaturesHaveTheStandardEncoding()
{
    // What we sign with PKCS #1 v1.5 is EM = 00 01 FF..FF 00 DigestInfo, with the digest of the data.
    QFETCH(int, algorithm);
    QFETCH(std::string, digestInfo);
    const auto alg = static_cast<AsymmetricSignature>(algorithm);
    const PKey key = Crypto::privateKeyFromPem(vectors()
                                                   .value(QStringLiteral("decryptions"))
                                                   .toArray()
                                                   .at(0)
                                                   .toObject()
                                                   .value(QStringLiteral("privateKeyPem"))
                                                   .toString()
                                                   .toStdString());
    QVERIFY(key);
    const ByteString data = "OpenSecureChannel bytes";
    ByteString signature;
    QVERIFY(Crypto::rsaSign(key, alg, data, signature));
    QCOMPARE(signature.size(), size_t(256));
    const ByteString em = rawPublic(publicOf(key), signature);
    ByteString digest(alg == AsymmetricSignature::RsaPkcs1Sha1 ? 20 : 32, '\0');
    EVP_Digest(data.data(), data.size(), reinterpret_cast<unsigned char *>(digest.data()), nullptr,
               alg == AsymmetricSignature::RsaPkcs1Sha1 ? EVP_sha1() : EVP_sha256(), nullptr);
    const ByteString tail = std::string(1, '\0') + digestInfo + digest;
    const ByteString expected = hex("0001") + std::string(256 - 2 - tail.size(), '\xff') + tail;
    QCOMPARE(em, expected);
}

// Exactly three groups are required, one per scheme. Any scheme other than the two OAEP names is
// treated as PKCS #1 v1.5. Every case in a group uses that group's key.
void TestCrypto::rsaDecryption_data()
{
    QTest::addColumn<int>("algorithm");
    QTest::addColumn<QString>("keyPem");
    QTest::addColumn<std::string>("ciphertext");
    QTest::addColumn<std::string>("message");
    QTest::addColumn<bool>("valid");
    const QJsonArray groups = vectors().value(QStringLiteral("decryptions")).toArray();
    QCOMPARE(groups.size(), 3);
    for (const QJsonValue &g : groups) {
        const QJsonObject group = g.toObject();
        const QString scheme = group.value(QStringLiteral("scheme")).toString();
        const AsymmetricEncryption alg = scheme == u"oaep-sha1"     ? AsymmetricEncryption::RsaOaepSha1
                                         : scheme == u"oaep-sha256" ? AsymmetricEncryption::RsaOaepSha256
                                                                    : AsymmetricEncryption::RsaPkcs1;
        for (const QJsonValue &v : group.value(QStringLiteral("cases")).toArray()) {
            const QJsonObject c = v.toObject();
            QTest::newRow(qPrintable(c.value(QStringLiteral("name")).toString()))
                << int(alg) << group.value(QStringLiteral("privateKeyPem")).toString()
                << hex(c.value(QStringLiteral("ct")).toString())
                << hex(c.value(QStringLiteral("msg")).toString())
                << c.value(QStringLiteral("valid")).toBool();
        }
    }
}

// A valid case must decrypt exactly to the message. After one bit of byte 100 is flipped, which
// assumes a ciphertext longer than 100 bytes, it must either fail or give something else. An
// invalid case is judged the same way, so a decryptor that returns a substitute plaintext instead
// of an error also passes.
void TestCrypto::rsaDecryption()
{
    QFETCH(int, algorithm);
    QFETCH(QString, keyPem);
    QFETCH(std::string, ciphertext);
    QFETCH(std::string, message);
    QFETCH(bool, valid);
    const PKey key = Crypto::privateKeyFromPem(keyPem.toStdString());
    QVERIFY(key);
    const auto alg = static_cast<AsymmetricEncryption>(algorithm);
    ByteString plain;
    const bool ok = Crypto::rsaDecrypt(key, alg, u8(ciphertext), ciphertext.size(), plain);
    if (valid) {
        QVERIFY(ok);
        QCOMPARE(plain, message);
        // A ciphertext with one bit changed does not give the message back.
        std::string flipped = ciphertext;
        flipped[100] ^= 0x01;
        ByteString other;
        QVERIFY(!Crypto::rsaDecrypt(key, alg, u8(flipped), flipped.size(), other) || other != message);
    } else {
        QVERIFY(!ok || plain != message);
    }
}

// Lengths are set against the capacity of one 256-byte block: 256 minus the padding overhead. PKCS
// #1 v1.5 loses 11 bytes, leaving exactly 245. OAEP with SHA-1 loses 42 bytes, so 3 × 214 fills
// three blocks. OAEP with SHA-256 loses 66 bytes, so 191 needs a second block.
void TestCrypto::rsaEncryptionRoundTrip_data()
{
    QTest::addColumn<int>("algorithm");
    QTest::addColumn<int>("length");
    QTest::newRow("pkcs1-one-block") << int(AsymmetricEncryption::RsaPkcs1) << 245;
    QTest::newRow("oaep-sha1-three-blocks") << int(AsymmetricEncryption::RsaOaepSha1) << 3 * 214;
    QTest::newRow("oaep-sha256-two-blocks") << int(AsymmetricEncryption::RsaOaepSha256) << 190 + 1;
}

// Uses the second decryption key. Only its public half encrypts, through publicOf, and the full
// key decrypts.
void TestCrypto::rsaEncryptionRoundTrip()
{
    // Encryption is randomised, so it is checked by the decryption the vectors above check.
    QFETCH(int, algorithm);
    QFETCH(int, length);
    const auto alg = static_cast<AsymmetricEncryption>(algorithm);
    const PKey key = Crypto::privateKeyFromPem(vectors()
                                                   .value(QStringLiteral("decryptions"))
                                                   .toArray()
                                                   .at(1)
                                                   .toObject()
                                                   .value(QStringLiteral("privateKeyPem"))
                                                   .toString()
                                                   .toStdString());
    ByteString plain(static_cast<size_t>(length), '\0');
    // A repeating byte pattern, so a block put back in the wrong order or a truncated block would
    // not compare equal.
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = static_cast<char>(i * 31 + 7);
    ByteString cipher;
    QVERIFY(Crypto::rsaEncrypt(publicOf(key), alg, plain, cipher));
    // Rounds the block count up. For example, with OAEP-SHA256: (191 + 255 - 66) / 190 = 380 / 190
    // = 2 blocks, giving 512 bytes of ciphertext.
    const size_t blocks =
        (plain.size() + 255 - asymmetricPaddingOverhead(alg)) / (256 - asymmetricPaddingOverhead(alg));
    QCOMPARE(cipher.size(), blocks * 256);
    ByteString back;
    QVERIFY(Crypto::rsaDecrypt(key, alg, u8(cipher), cipher.size(), back));
    QCOMPARE(back, plain);
}

// For each policy and mode there is an untouched message that must decode (status 0), five
// single-bit changes that must fail the checks, and a changed channel id that must be rejected as
// such. Modes 2 and 3 are passed to MessageSecurityMode unchanged here, as Sign and
// SignAndEncrypt. That makes 5 × 2 × 7 = 70 rows.
void TestCrypto::tamperedSymmetricMessages_data()
{
    QTest::addColumn<int>("policy");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("where");
    QTest::addColumn<uint>("status");
    const char *policies[] = {
        "", "Basic128Rsa15", "Basic256", "Basic256Sha256", "Aes128_Sha256_RsaOaep", "Aes256_Sha256_RsaPss"};
    for (int policy = 1; policy <= 5; ++policy) {
        for (int mode : {2, 3}) {
            const char *m = mode == 2 ? "Sign" : "SignAndEncrypt";
            QTest::addRow("%s-%s-untouched", policies[policy], m) << policy << mode << "" << 0u;
            for (const char *where : {"signature", "body", "sequence-number", "request-id", "last-block"})
                QTest::addRow("%s-%s-%s", policies[policy], m, where)
                    << policy << mode << where << Status::BadSecurityChecksFailed;
            QTest::addRow("%s-%s-channel-id", policies[policy], m)
                << policy << mode << "channel-id" << Status::BadSecureChannelIdInvalid;
        }
    }
}

// Two SecureChannels are given the same token values with the two nonces swapped. The server's
// sending keys then match the client's receiving keys without any handshake. The server encodes
// one chunk with request id 42, one byte is changed, and the client decodes it.
void TestCrypto::tamperedSymmetricMessages()
{
    QFETCH(int, policy);
    QFETCH(int, mode);
    QFETCH(QString, where);
    QFETCH(uint, status);
    // Two ends of one channel: the server's keys are ours mirrored.
    SecureChannel::Config config;
    config.policy = &SecurityPolicy::byId(static_cast<SecurityPolicyId>(policy));
    config.mode = static_cast<MessageSecurityMode>(mode);
    const ByteString clientNonce(config.policy->nonceLength, 'c');
    const ByteString serverNonce(config.policy->nonceLength, 's');
    MemoryTransport t1, t2;
    UaTcpConnection tcp1(t1), tcp2(t2);
    SecureChannel client(tcp1), server(tcp2);
    client.adoptToken(config, 7, 3, clientNonce, serverNonce);
    server.adoptToken(config, 7, 3, serverNonce, clientNonce);

    const std::string body = "a response body of some length, long enough for several cipher blocks";
    std::vector<std::string> chunks;
    QCOMPARE(server.encodeSymmetric(tcpMessageType('M', 'S', 'G'), body, 42, chunks), Status::Good);
    QCOMPARE(chunks.size(), size_t(1));
    std::string bytes = chunks[0];
    // Only in Sign mode may the body text appear in clear in the chunk.
    QVERIFY(bytes.find("a response body") == std::string::npos || mode == 2); // encrypted when it should be
    const size_t signature = config.policy->symmetricSignatureSize();
    // The offsets follow the OPC UA symmetric chunk layout: channel id at byte 8, sequence number
    // at 16, request id at 20, and the body from 24. The signature occupies the last
    // symmetricSignatureSize bytes. Byte 20 is the low byte of the little-endian request id, so 42
    // becomes 42 XOR 0x80.
    if (where == u"signature")
        bytes[bytes.size() - 1] ^= 0x01;
    else if (where == u"body")
        bytes[24 + 5] ^= 0x01;
    else if (where == u"sequence-number")
        bytes[16] ^= 0x01;
    else if (where == u"request-id")
        bytes[20] ^= 0x80;
    else if (where == u"last-block") // where the padding lies when the message is encrypted
        bytes[bytes.size() - signature - 1] ^= 0x01;
    else if (where == u"channel-id")
        bytes[8] ^= 0x01;
    TcpChunk chunk;
    chunk.messageType = tcpMessageType('M', 'S', 'G');
    chunk.chunkType = 'F';
    chunk.bytes = bytes;
    uint32_t sequence = 0, requestId = 0;
    std::string plain, error;
    const StatusCode s = client.decodeChunk(chunk, sequence, requestId, plain, error);
    QCOMPARE(s, static_cast<StatusCode>(status));
    // The first message on a fresh token carries sequence number 1.
    if (status == 0) {
        QCOMPARE(plain, body);
        QCOMPARE(requestId, 42u);
        QCOMPARE(sequence, 1u);
    }
}

void TestCrypto::tamperedOpenResponses_data()
{
    QTest::addColumn<int>("policy");
    QTest::addColumn<QString>("where");
    QTest::addColumn<uint>("status");
    // Policies 1, 3 and 5 are Basic128Rsa15, Basic256Sha256 and Aes256_Sha256_RsaPss in the
    // numbering of the other tables. Each gets five rows.
    for (int policy : {1, 3, 5}) {
        const char *name = SecurityPolicy::byId(static_cast<SecurityPolicyId>(policy)).shortName;
        QTest::addRow("%s-untouched", name) << policy << "" << 0u;
        for (const char *where : {"first-block", "middle", "last-byte"})
            QTest::addRow("%s-%s", name, where) << policy << where << Status::BadSecurityChecksFailed;
        QTest::addRow("%s-sender-certificate", name)
            << policy << "sender-certificate" << Status::BadCertificateInvalid;
        QTest::addRow("%s-thumbprint", name) << policy << "thumbprint" << Status::BadCertificateInvalid;
    }
}

void TestCrypto::tamperedOpenResponses()
{
    QFETCH(int, policy);
    QFETCH(QString, where);
    QFETCH(uint, status);
    // Static, so both certificates are created once and shared by every row, and their folders
    // live until the program ends.
    static std::unique_ptr<Pair> clientPair = makePair();
    static std::unique_ptr<Pair> serverPair = makePair();
    QVERIFY(clientPair && serverPair);
    const SecurityPolicy &p = SecurityPolicy::byId(static_cast<SecurityPolicyId>(policy));
    std::string error;

    // One end of the channel after Hello; it sends its OpenSecureChannel and finds nobody answering.
    struct End
    {
        // The transport is preloaded with the Acknowledge, so hello succeeds. The
        // OpenSecureChannel that follows gets no reply, and open's result is ignored.
        MemoryTransport transport{ack()};
        UaTcpConnection tcp{transport};
        SecureChannel channel{tcp};
    };
    // Opens a channel from one end with own as its certificate and peer as the expected partner.
    // Running it for both ends makes the server end's outgoing chunk look, to the client end, like
    // a response from a server whose certificate it expects.
    const auto openFrom = [&](End &end, const Pair &own, const Pair &peer) {
        QCOMPARE(end.tcp.hello("opc.tcp://h", soon(), error), Status::Good);
        SecureChannel::Config config;
        config.policy = &p;
        config.mode = MessageSecurityMode::SignAndEncrypt;
        config.clientCertificate = own.certificate.der();
        config.clientKey = own.certificate.privateKey();
        config.serverCertificate = peer.certificate.der();
        end.channel.open(config, soon(), error);
    };
    // The server's chunk: a channel whose own certificate is the server's.
    End server, client;
    openFrom(server, *serverPair, *clientPair);
    openFrom(client, *clientPair, *serverPair);
    const std::string sent = server.transport.sent();
    // The transport saw Hello first and then the OPN chunk. Hello's size is read from bytes 4 and
    // 5 of its little-endian length, which is enough for a message this short, and is then
    // skipped.
    const uint32_t helloSize = static_cast<uint8_t>(sent[4]) | static_cast<uint8_t>(sent[5]) << 8;
    std::string bytes = sent.substr(helloSize);
    QVERIFY(bytes.rfind("OPNF", 0) == 0);

    // The sender certificate is found by searching for its DER bytes. After it comes a 4-byte
    // length and the 20-byte receiver thumbprint. Everything from encryptedAt onward is the
    // asymmetrically encrypted part.
    const size_t certificateAt = bytes.find(serverPair->certificate.der());
    const size_t thumbprintAt = certificateAt + serverPair->certificate.der().size() + 4;
    const size_t encryptedAt = thumbprintAt + 20;
    if (where == u"first-block")
        bytes[encryptedAt + 3] ^= 0x01;
    else if (where == u"middle")
        bytes[(encryptedAt + bytes.size()) / 2] ^= 0x01;
    else if (where == u"last-byte")
        bytes[bytes.size() - 1] ^= 0x01;
    else if (where == u"sender-certificate")
        bytes[certificateAt + 200] ^= 0x01;
    else if (where == u"thumbprint")
        bytes[thumbprintAt + 3] ^= 0x01;
    TcpChunk chunk;
    chunk.messageType = kTcpOpen;
    chunk.chunkType = 'F';
    chunk.bytes = bytes;
    uint32_t sequence = 0, requestId = 0;
    std::string plain;
    // error is cleared so that any text it holds afterwards comes only from this decode.
    error.clear();
    QCOMPARE(client.channel.decodeChunk(chunk, sequence, requestId, plain, error),
             static_cast<StatusCode>(status));
    // The OpenSecureChannel is the first request on the channel, so its request id is 1.
    if (status == 0) {
        QCOMPARE(requestId, 1u);
        QVERIFY(!plain.empty());
    }
}

QTEST_GUILESS_MAIN(TestCrypto)
#include "tst_crypto.moc"
