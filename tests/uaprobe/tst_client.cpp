// The client against an independent server (node-opcua): every policy and mode, the three user
// tokens, large address spaces under tight server limits, failures and time-outs, and the C functions.
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <cstddef>
#include <fstream>
#include <set>
#include <thread>

#include <openssl/pem.h>
#include <openssl/x509.h>

#include "applicationcertificate.h"
#include "nodeserver.h"
#include "scanner.h"
#include "uaprobe.h"

using namespace uaprobe;

namespace {
// Variables the test server creates outside its large folder.
constexpr int kBigFolder = 2500;

// Linear search for the first variable whose identifier is a string equal to stringId. It returns
// nullptr when none matches. Numeric, GUID and opaque identifiers are never compared, even if
// their text happens to match. Several callers dereference the result straight away, so their
// names must exist on the server.
const ScannedVariable *find(const std::vector<ScannedVariable> &vars, const std::string &stringId)
{
    for (const auto &v : vars) {
        if (v.nodeId.type == NodeId::Type::String && v.nodeId.text == stringId)
            return &v;
    }
    return nullptr;
}

// Counts string identifiers that start with prefix. rfind(prefix, 0) only looks for a match
// starting at position 0, so it is a starts-with test. For example, "Big.V12" counts for "Big.V",
// but "X.Big.V12" does not.
int countPrefix(const std::vector<ScannedVariable> &vars, const std::string &prefix)
{
    int n = 0;
    for (const auto &v : vars) {
        if (v.nodeId.type == NodeId::Type::String && v.nodeId.text.rfind(prefix, 0) == 0)
            ++n;
    }
    return n;
}

// Detects a node listed twice by its printed identifier: set::insert returns false in .second for
// the second copy. An empty list counts as unique.
bool allUnique(const std::vector<ScannedVariable> &vars)
{
    std::set<std::string> seen;
    for (const auto &v : vars) {
        if (!seen.insert(v.nodeId.toString()).second)
            return false;
    }
    return true;
}

// Reads the whole file as raw bytes, since a DER certificate is binary. If the file cannot be
// opened, the iterators meet at once and the result is empty, which the certificate test relies on
// when it checks that something was written.
std::string readFile(const QString &path)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Converts a DER certificate into the PEM text that the X.509 user token expects. d2i_X509
// advances p, so the local copy is used rather than der.data(). The memory BIO's buffer is not
// null-terminated, so the length from BIO_get_mem_data sizes the copy. Both OpenSSL objects are
// freed only after the text has been copied out.
std::string certificatePem(const ByteString &der)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(der.data());
    X509 *cert = d2i_X509(nullptr, &p, static_cast<long>(der.size()));
    BIO *bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(bio, cert);
    char *data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    std::string pem(data, static_cast<size_t>(n));
    BIO_free(bio);
    X509_free(cert);
    return pem;
}
} // namespace

// QtTest runs initTestCase first, then each private slot in declaration order. For a slot with a
// _data twin, it runs once per row. The three node servers and the user key material are set up
// once and shared by every test.
class TestClient : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void recordLayout();
    void policiesAndModes_data();
    void policiesAndModes();
    void userTokens_data();
    void userTokens();
    void passwordIsEncryptedOnUnsecuredEndpoint();
    void dataTypesIdentifiersAndOrder();
    void serverLimitsAndContinuationPoints_data();
    void serverLimitsAndContinuationPoints();
    void secureChannelRenewal();
    void clientCertificateIsKeptAndReused();
    void cFunctions();
    void unreachablePort();
    void unknownHost();
    void silentServerTimesOut_data();
    void silentServerTimesOut();
    void cancelStopsTheScan();
    void badSettings_data();
    void badSettings();

private:
    // Builds scan settings for one server URL, with mode and policy given as the small row numbers
    // used in the _data tables.
    ScanSettings settings(const QString &url, int mode = 0, int policy = 0) const;

    // Each NodeServer is a separate server process with its own URL. Tests choose the server whose
    // limits they exercise.
    NodeServer m_server;  // the full address space
    NodeServer m_limited; // tight operation limits
    NodeServer m_hidden;  // the same limits, enforced without being announced
    // One home folder shared by the scans of most tests, so the client's own certificate is
    // created once and then reused.
    QTemporaryDir m_home;
    // The user certificate and its key, plus the key of a different certificate, as PEM texts for
    // the X.509 user token rows.
    std::string m_userCertPem;
    std::string m_userKeyPem;
    std::string m_otherKeyPem;
};

// Mode is shifted by one before the cast, so table rows 0, 1 and 2 become enum values 1, 2 and 3.
// Mode 0 becomes MessageSecurityMode::None, as passwordIsEncryptedOnUnsecuredEndpoint checks.
// Policy is cast unchanged, so 0 to 5 follow the names table in policiesAndModes_data.
ScanSettings TestClient::settings(const QString &url, int mode, int policy) const
{
    ScanSettings s;
    s.connection.serverAddress = url.toStdString();
    s.connection.securityMode = static_cast<MessageSecurityMode>(mode + 1);
    s.connection.securityPolicy = static_cast<SecurityPolicyId>(policy);
    s.connection.homeFolder = m_home.path().toStdString();
    // These tests are about the protocol: the server's certificate is trusted on first sight (the trust
    // decisions have tests of their own).
    s.connection.trustUntrusted = true;
    return s;
}

void TestClient::initTestCase()
{
    // The variable is cleared so the scans use the homeFolder in their settings. The certificate
    // tests show that this variable, when set, wins over that folder.
    qunsetenv("CFG4416_HOME");
    // All three servers are started before the certificates are made and are only waited for at
    // the end. Server start-up and key generation can therefore overlap.
    QVERIFY2(m_server.start({QStringLiteral("--big"), QString::number(kBigFolder)}), qPrintable(m_server.error()));
    QVERIFY2(m_limited.start({QStringLiteral("--limits"), QStringLiteral("--big"), QStringLiteral("300")}),
             qPrintable(m_limited.error()));
    QVERIFY2(m_hidden.start({QStringLiteral("--hidden-limits"), QStringLiteral("--big"), QStringLiteral("300")}),
             qPrintable(m_hidden.error()));
    // User certificates for the X.509 token: made the same way as our own, handed over as PEM texts.
    QTemporaryDir userHome, otherHome;
    // userHome and otherHome are deleted when this function returns. The certificate and both keys
    // are therefore copied into members first.
    ApplicationCertificate user, other;
    std::string error;
    // The error text is not examined; a failure just fails the verification.
    QVERIFY(user.loadOrCreate(userHome.path().toStdString(), error));
    QVERIFY(other.loadOrCreate(otherHome.path().toStdString(), error));
    m_userCertPem = certificatePem(user.der());
    m_userKeyPem = readFile(QString::fromStdString(ApplicationCertificate::privateKeyPath(userHome.path().toStdString())));
    m_otherKeyPem = readFile(QString::fromStdString(ApplicationCertificate::privateKeyPath(otherHome.path().toStdString())));
    // A sanity check that the key file really held a PEM private key and not an empty read.
    QVERIFY(m_userKeyPem.find("PRIVATE KEY") != std::string::npos);
    // Only now is each server required to be listening; a failure reports the server's own error
    // text.
    QVERIFY2(m_server.waitReady(), qPrintable(m_server.error()));
    QVERIFY2(m_limited.waitReady(), qPrintable(m_limited.error()));
    QVERIFY2(m_hidden.waitReady(), qPrintable(m_hidden.error()));
}

// The C records are shared with callers compiled separately, so their byte layout is pinned down
// field by field. For example, user_pass_auth_flag sits at offset 8 and the next field at 16, not
// 12. The pointer-sized field after it must start on an 8-byte boundary.
void TestClient::recordLayout()
{
    // 64-bit: field order kept, natural alignment, 8-byte pointers.
    static_assert(sizeof(void *) == 8);
    QCOMPARE(offsetof(opcua_server_to_discover, user_pass_auth_flag), size_t(8));
    QCOMPARE(offsetof(opcua_server_to_discover, username), size_t(16));
    QCOMPARE(offsetof(opcua_server_to_discover, priv_key), size_t(40));
    QCOMPARE(offsetof(opcua_server_to_discover, security_type), size_t(48));
    QCOMPARE(offsetof(opcua_server_to_discover, security_policy), size_t(52));
    QCOMPARE(sizeof(opcua_server_to_discover), size_t(56));
    QCOMPARE(offsetof(opcua_structure, identifierType), size_t(2));
    QCOMPARE(offsetof(opcua_structure, numeric), size_t(4));
    QCOMPARE(offsetof(opcua_structure, stringname), size_t(8));
    QCOMPARE(offsetof(opcua_structure, stringLength), size_t(16));
    QCOMPARE(offsetof(opcua_structure, guide1), size_t(20));
    QCOMPARE(offsetof(opcua_structure, guide2), size_t(24));
    QCOMPARE(offsetof(opcua_structure, guide3), size_t(26));
    QCOMPARE(offsetof(opcua_structure, guide4), size_t(28));
    QCOMPARE(offsetof(opcua_structure, byteString), size_t(40));
    QCOMPARE(offsetof(opcua_structure, displayName), size_t(56));
    QCOMPARE(offsetof(opcua_structure, dataType), size_t(68));
    QCOMPARE(offsetof(opcua_structure, accessLevel), size_t(72));
    QCOMPARE(sizeof(opcua_structure), size_t(80));
}

// Eleven rows: None with policy 0, then Sign (1) and SignAndEncrypt (2) for each policy from 1 to
// 5. names[0] is never used; it keeps the indices equal to the policy numbers.
void TestClient::policiesAndModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("policy");
    QTest::newRow("None") << 0 << 0;
    const char *names[] = {"", "Basic128Rsa15", "Basic256", "Basic256Sha256", "Aes128_Sha256_RsaOaep",
                           "Aes256_Sha256_RsaPss"};
    for (int policy = 1; policy <= 5; ++policy) {
        QTest::addRow("Sign-%s", names[policy]) << 1 << policy;
        QTest::addRow("SignAndEncrypt-%s", names[policy]) << 2 << policy;
    }
}

// Each row runs a full scan of the main server. With 2500 variables in the big folder and 1000
// references per response, at least two BrowseNext calls are needed. Types.Double must report the
// scanner's data type code 10 and access level 3, as in the table of dataTypesIdentifiersAndOrder.
void TestClient::policiesAndModes()
{
    QFETCH(int, mode);
    QFETCH(int, policy);
    const ScanResult r = Scanner().scan(settings(m_server.url(), mode, policy));
    QVERIFY2(r.ok(), r.errorText.c_str());
    QVERIFY(r.errorText.empty());
    QCOMPARE(countPrefix(r.variables, "Big.V"), kBigFolder); // needs BrowseNext: 1000 references per response
    const ScannedVariable *d = find(r.variables, "Types.Double");
    QVERIFY(d);
    QCOMPARE(d->dataType, 10);
    QCOMPARE(d->accessLevel, uint8_t(3));
}

// Column auth goes straight into the Authorization enum. Rows using 1 carry a user name and
// password; rows using 2 rely on the certificate and key. Status 0 means the scan must succeed.
// Otherwise the row gives the expected status and a fragment of the error text. The password
// contains a non-ASCII letter.
void TestClient::userTokens_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("policy");
    QTest::addColumn<int>("auth");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("otherKey");
    QTest::addColumn<uint>("status");
    QTest::addColumn<QString>("errorPart");

    const QString user = QStringLiteral("operator");
    const QString good = QStringLiteral("s3cret-pässword");
    // Mode 2 with policy 3 is SignAndEncrypt with Basic256Sha256, per the numbering of settings().
    QTest::newRow("anonymous-encrypted") << 2 << 3 << 0 << QString() << QString() << false << 0u << QString();
    QTest::newRow("password-unsecured") << 0 << 0 << 1 << user << good << false << 0u << QString();
    QTest::newRow("password-Basic256Sha256") << 2 << 3 << 1 << user << good << false << 0u << QString();
    QTest::newRow("password-Aes256_Sha256_RsaPss") << 1 << 5 << 1 << user << good << false << 0u << QString();
    QTest::newRow("password-Basic128Rsa15") << 2 << 1 << 1 << user << good << false << 0u << QString();
    QTest::newRow("wrong-password") << 0 << 0 << 1 << user << QStringLiteral("guess") << false
                                    << Status::BadUserAccessDenied << QStringLiteral("refused the user");
    QTest::newRow("wrong-password-encrypted") << 2 << 4 << 1 << user << QStringLiteral("guess") << false
                                              << Status::BadUserAccessDenied << QStringLiteral("refused the user");
    QTest::newRow("certificate-unsecured") << 0 << 0 << 2 << QString() << QString() << false << 0u << QString();
    QTest::newRow("certificate-Basic256Sha256") << 2 << 3 << 2 << QString() << QString() << false << 0u << QString();
    QTest::newRow("certificate-Aes256_Sha256_RsaPss") << 1 << 5 << 2 << QString() << QString() << false << 0u
                                                      << QString();
    // The certificate is paired with the key of another certificate; the server must reject the
    // token.
    QTest::newRow("certificate-with-foreign-key") << 0 << 0 << 2 << QString() << QString() << true
                                                  << Status::BadIdentityTokenInvalid << QStringLiteral("does not belong");
}

// Certificate and key are filled in for every row, even password and anonymous rows, so only the
// authorization value chooses the token. A refused login must leave no variables and must name the
// reason in the error text.
void TestClient::userTokens()
{
    QFETCH(int, mode);
    QFETCH(int, policy);
    QFETCH(int, auth);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, otherKey);
    QFETCH(uint, status);
    QFETCH(QString, errorPart);

    ScanSettings s = settings(m_server.url(), mode, policy);
    s.connection.authorization = static_cast<Authorization>(auth);
    s.connection.userName = user.toStdString();
    s.connection.password = password.toStdString();
    s.connection.certificatePem = m_userCertPem;
    s.connection.privateKeyPem = otherKey ? m_otherKeyPem : m_userKeyPem;
    const ScanResult r = Scanner().scan(s);
    if (status == 0) {
        QVERIFY2(r.ok(), r.errorText.c_str());
        QVERIFY(find(r.variables, "Types.Boolean"));
    } else {
        QCOMPARE(r.status, static_cast<StatusCode>(status));
        QVERIFY(r.variables.empty());
        QVERIFY2(QString::fromStdString(r.errorText).contains(errorPart), r.errorText.c_str());
    }
}

// Uses UaClient directly, not Scanner, so that the chosen endpoint and its user token policies can
// be inspected after connecting.
void TestClient::passwordIsEncryptedOnUnsecuredEndpoint()
{
    UaClient client;
    ConnectSettings c = settings(m_server.url()).connection;
    c.authorization = Authorization::UserPassword;
    c.userName = "operator";
    c.password = "s3cret-pässword";
    QCOMPARE(client.connect(c), Status::Good);
    // The server asks for encryption even without channel security; the login above proves we did it.
    bool requiresEncryption = false;
    // If several UserName tokens are offered, only the last one's verdict is kept.
    for (const auto &t : client.endpoint().userIdentityTokens) {
        if (t.tokenType == UserTokenType::UserName)
            requiresEncryption = !t.securityPolicyUri.empty()
                                 && t.securityPolicyUri != "http://opcfoundation.org/UA/SecurityPolicy#None";
    }
    QVERIFY(requiresEncryption);
    QCOMPARE(client.endpoint().securityMode, MessageSecurityMode::None);
    client.disconnect();
}

// A scan with no security, checked against what the server defines. The 15 names are listed in the
// order of the scanner's data type codes, so a name's index is its expected code: Boolean is 0,
// Double 10, ByteString 14.
void TestClient::dataTypesIdentifiersAndOrder()
{
    const ScanResult r = Scanner().scan(settings(m_server.url()));
    QVERIFY2(r.ok(), r.errorText.c_str());
    const char *types[] = {"Boolean", "SByte", "Byte",   "Int16",  "UInt16",   "Int32", "UInt32",    "Int64",
                           "UInt64",  "Float", "Double", "String", "DateTime", "Guid",  "ByteString"};
    // The variables of one object stay together, in the server's order.
    const ScannedVariable *first = find(r.variables, "Types.Boolean");
    QVERIFY(first);
    // The index of Types.Boolean comes from pointer subtraction. The loop then reads the 14
    // entries after it, which requires all 15 to be adjacent in the result.
    const size_t base = static_cast<size_t>(first - r.variables.data());
    for (int code = 0; code < 15; ++code) {
        const ScannedVariable &v = r.variables[base + code];
        QCOMPARE(v.nodeId.text, std::string("Types.") + types[code]);
        QCOMPARE(v.displayName, std::string(types[code]));
        QCOMPARE(v.dataType, code);
        QCOMPARE(v.accessLevel, uint8_t(3));
    }
    QCOMPARE(find(r.variables, "Special.ReadOnly")->accessLevel, uint8_t(1));
    // These lines check how subtypes, enumerations and custom types are mapped onto the code
    // table.
    QCOMPARE(find(r.variables, "Special.Duration")->dataType, 10); // a Double subtype
    QCOMPARE(find(r.variables, "Special.State")->dataType, 5);     // an enumeration
    QCOMPARE(find(r.variables, "Special.Custom")->dataType, 4);    // two levels of the server's own types over UInt16
    QCOMPARE(find(r.variables, "Special.Text")->dataType, -1);     // LocalizedText has no code
    // The identifier and display name are given as UTF-8 bytes, so the scanner must keep non-ASCII
    // text unchanged.
    QCOMPARE(find(r.variables, "Special.Temp\xc3\xa9rature")->displayName, std::string("Temp\xc3\xa9rature"));

    // Each flag stays false unless a namespace-1 variable with that identifier kind is found with
    // the expected details.
    bool numeric = false, guid = false, opaque = false;
    for (const auto &v : r.variables) {
        if (v.nodeId.namespaceIndex != 1)
            continue;
        if (v.nodeId.type == NodeId::Type::Numeric && v.nodeId.numeric == 4711)
            numeric = v.displayName == "NumericId";
        if (v.nodeId.type == NodeId::Type::Guid)
            guid = v.nodeId.toString() == "ns=1;g=12345678-9ABC-DEF0-0102-030405060708";
        if (v.nodeId.type == NodeId::Type::ByteString)
            opaque = v.nodeId.text == "opaque-id";
    }
    QVERIFY(numeric);
    QVERIFY(guid);
    QVERIFY(opaque);
    // Special organizes its own ancestor: every variable is still listed once.
    QVERIFY(allUnique(r.variables));
}

// Both rows use the same limits. One server announces them and the other only enforces them, so
// the client must also cope by reacting to refusals.
void TestClient::serverLimitsAndContinuationPoints_data()
{
    QTest::addColumn<bool>("hidden");
    QTest::newRow("announced") << false;
    // Requests refused as too large are split; nodes refused for lack of continuation points are retried.
    QTest::newRow("enforced-but-not-announced") << true;
}

// The scan runs with maxReferencesPerNode at 50 and a progress callback that records every report.
// All 300 big-folder variables must arrive once each. A second scan with default settings must
// find the same number, so the limits change how the scan proceeds but not its result.
void TestClient::serverLimitsAndContinuationPoints()
{
    QFETCH(bool, hidden);
    // 20 nodes per Browse, 60 per Read, 5 continuation points, and we ask for 50 references at a time.
    const QString url = hidden ? m_hidden.url() : m_limited.url();
    ScanSettings s = settings(url);
    s.maxReferencesPerNode = 50;
    std::vector<ScanProgress> progress;
    const ScanResult r = Scanner().scan(s, [&](const ScanProgress &p) { progress.push_back(p); });
    QVERIFY2(r.ok(), r.errorText.c_str());
    QCOMPARE(countPrefix(r.variables, "Big.V"), 300);
    QVERIFY(allUnique(r.variables));
    QCOMPARE(find(r.variables, "Big.V299")->dataType, 5);
    // Progress comes after each request and never goes back.
    QVERIFY(progress.size() > 20);
    // Both counters are compared with the previous report. A drop anywhere, such as after a
    // retried request, fails the test.
    for (size_t i = 1; i < progress.size(); ++i) {
        QVERIFY(progress[i].variablesFound >= progress[i - 1].variablesFound);
        QVERIFY(progress[i].variablesRead >= progress[i - 1].variablesRead);
    }
    // The last report must count exactly the variables the result holds.
    QCOMPARE(progress.back().variablesRead, r.variables.size());

    const ScanResult full = Scanner().scan(settings(url));
    QVERIFY2(full.ok(), full.errorText.c_str());
    QCOMPARE(full.variables.size(), r.variables.size());
}

// Renews the channel by hand twice, checking that the token id changes and that reads still work
// under the new keys. The DataType attribute holds the standard node id, i=11 for Double and i=4
// for Int16. That is one above the scanner's codes 10 and 3.
void TestClient::secureChannelRenewal()
{
    UaClient client;
    ConnectSettings c = settings(m_server.url(), 2, 3).connection;
    QCOMPARE(client.connect(c), Status::Good);
    const uint32_t first = client.secureChannelTokenId();
    QCOMPARE(client.renewSecureChannel(), Status::Good);
    QVERIFY(client.secureChannelTokenId() != first);
    // Messages go out under the new keys and the server's answers are understood.
    ReadResponse response;
    QCOMPARE(client.read({{NodeId::stringId("Types.Double", 1), AttributeId::DataType}}, response), Status::Good);
    QVERIFY(response.results[0].value.nodeId == NodeId::numericId(11));
    QCOMPARE(client.renewSecureChannel(), Status::Good);
    QCOMPARE(client.read({{NodeId::stringId("Types.Int16", 1), AttributeId::DataType}}, response), Status::Good);
    QVERIFY(response.results[0].value.nodeId == NodeId::numericId(4));
    client.disconnect();

    // A short-lived token is renewed on its own before it runs out (the server may lengthen it a little).
    c.channelLifetimeMs = 1000;
    QCOMPARE(client.connect(c), Status::Good);
    const uint32_t lifetime = client.secureChannelLifetimeMs();
    QVERIFY(lifetime >= 1000 && lifetime <= 10000);
    const uint32_t before = client.secureChannelTokenId();
    QTest::qWait(static_cast<int>(lifetime * 4 / 5));
    QCOMPARE(client.read({{NodeId::stringId("Types.Int16", 1), AttributeId::DataType}}, response), Status::Good);
    QVERIFY(client.secureChannelTokenId() != before);
    client.disconnect();
}

// Uses a fresh home, so the first scan must create the certificate. The private key must not be
// readable by group or others: masking its permissions with those two bits must leave nothing. The
// second scan must leave the certificate file byte-for-byte the same.
void TestClient::clientCertificateIsKeptAndReused()
{
    QTemporaryDir home;
    ScanSettings s = settings(m_server.url(), 1, 3);
    s.connection.homeFolder = home.path().toStdString();
    QVERIFY(Scanner().scan(s).ok());
    const QString certPath =
        QString::fromStdString(ApplicationCertificate::certificatePath(s.connection.pki()));
    const std::string der = readFile(certPath);
    QVERIFY(!der.empty());
    QVERIFY(ApplicationCertificate::uriOfCertificate(der).rfind("urn:", 0) == 0);
    QCOMPARE(QFile(QString::fromStdString(ApplicationCertificate::privateKeyPath(s.connection.pki())))
                     .permissions() &
                 (QFileDevice::ReadOther | QFileDevice::ReadGroup),
             QFileDevice::Permissions());
    QVERIFY(Scanner().scan(s).ok());
    QCOMPARE(readFile(certPath), der); // the same certificate, not a new one per scan

    // CFG4416_HOME wins over the folder the caller passes.
    QTemporaryDir envHome;
    // The variable is removed right after the scan and before any check. A failed check therefore
    // cannot leave it set for later tests.
    qputenv("CFG4416_HOME", envHome.path().toUtf8());
    const bool ok = Scanner().scan(s).ok();
    qunsetenv("CFG4416_HOME");
    QVERIFY(ok);
    QVERIFY(QFile::exists(envHome.path() + QStringLiteral("/PKI/own/certs/uaprobe.der")));
}

// Tests the C entry points. First a normal scan into a fresh home trusts the server's certificate
// there. The environment variable then points the C functions at that home, because their record
// has no field for a folder.
void TestClient::cFunctions()
{
    QTemporaryDir home;
    // The server's certificate is trusted in the store the C functions use.
    ScanSettings trusting = settings(m_server.url(), 2, 3);
    trusting.connection.homeFolder = home.path().toStdString();
    QVERIFY(Scanner().scan(trusting).certificateKept);
    qputenv("CFG4416_HOME", home.path().toUtf8());
    const std::string address = m_server.url().toStdString();
    // Texts come in the 8-bit code page: "ä" is the single byte E4.
    opcua_server_to_discover server{address.c_str(), 1, "operator", "s3cret-p\xe4ssword", "", "", 2, 3};
    // The count covers the 2500 big-folder variables plus the other folders, so it must exceed
    // kBigFolder. On failure, lastErrorText explains why.
    const int32_t count = opcua_client_begin(server);
    qunsetenv("CFG4416_HOME");
    QVERIFY2(count > kBigFolder, lastErrorText().c_str());
    QVERIFY(QFile::exists(home.path() + QStringLiteral("/PKI/own/certs/uaprobe.der")));
    // The variable whose identifier holds a Greek letter cannot be passed on in the code page.
    QVERIFY2(QString::fromStdString(lastErrorText()).contains(QStringLiteral("1 variable(s) left out")),
             lastErrorText().c_str());

    // Every index from 0 to count-1 must fill a record. Index count, a negative index and a null
    // record must each give -1.
    std::vector<opcua_structure> records(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
        QCOMPARE(opcua_return_variable(&records[static_cast<size_t>(i)], i), 0);
    opcua_structure spare;
    QCOMPARE(opcua_return_variable(&spare, count), -1);
    QCOMPARE(opcua_return_variable(&spare, -1), -1);
    QCOMPARE(opcua_return_variable(nullptr, 0), -1);

    bool sawDouble = false, sawAccent = false, sawGuid = false, sawOpaque = false, sawNumeric = false;
    // The checks treat identifierType 0 as numeric, 3 as string, 4 as GUID and 5 as opaque. The
    // string fields must never be null and displayNameLength must equal strlen. For example,
    // "Types.Double" gives stringLength 12 and "opaque-id" gives byteStringLength 9.
    for (const opcua_structure &r : records) {
        QVERIFY(r.stringname && r.byteString && r.displayName); // never null
        QCOMPARE(r.displayNameLength, static_cast<uint32_t>(std::strlen(r.displayName)));
        if (r.identifierType == 3 && std::string(r.stringname) == "Types.Double") {
            sawDouble = r.nameSpaceIndex == 1 && r.dataType == 10 && r.accessLevel == 3
                        && std::string(r.displayName) == "Double" && r.stringLength == 12;
        }
        // In the records the é is the single byte E9 of the 8-bit code page, unlike the UTF-8 form
        // used in the C++ result.
        if (r.identifierType == 3 && std::string(r.stringname) == "Special.Temp\xe9rature")
            sawAccent = std::string(r.displayName) == "Temp\xe9rature";
        if (r.identifierType == 4) {
            // The GUID's last eight bytes as they appear in its text form ...0102-030405060708.
            // The first three groups are compared as integers.
            const uint8_t data4[8] = {1, 2, 3, 4, 5, 6, 7, 8};
            sawGuid = r.guide1 == 0x12345678 && r.guide2 == 0x9ABC && r.guide3 == 0xDEF0
                      && std::memcmp(r.guide4, data4, 8) == 0;
        }
        if (r.identifierType == 5)
            sawOpaque = std::string(r.byteString) == "opaque-id" && r.byteStringLength == 9;
        if (r.identifierType == 0 && r.nameSpaceIndex == 1 && r.numeric == 4711)
            sawNumeric = std::string(r.displayName) == "NumericId";
        // No record may be a Special variable whose display name is "Delta".
        QVERIFY(!(r.identifierType == 3 && std::string(r.stringname).find("Special.") == 0
                  && std::string(r.displayName) == "Delta"));
    }
    QVERIFY(sawDouble);
    QVERIFY(sawAccent);
    QVERIFY(sawGuid);
    QVERIFY(sawOpaque);
    QVERIFY(sawNumeric);

    // A failing scan gives -1, a reason, and no records.
    const std::string dead = "opc.tcp://127.0.0.1:" + std::to_string(NodeServer::freePort());
    opcua_server_to_discover nowhere{dead.c_str(), 0, nullptr, nullptr, nullptr, nullptr, 0, 0};
    QCOMPARE(opcua_client_begin(nowhere), -1);
    QVERIFY(!lastErrorText().empty());
    QCOMPARE(opcua_return_variable(&spare, 0), -1);
    // Codes outside the lists are refused before any connection.
    opcua_server_to_discover badCode{address.c_str(), 0, "", "", "", "", 0, 9};
    QCOMPARE(opcua_client_begin(badCode), -1);
    QVERIFY(QString::fromStdString(lastErrorText()).contains(QStringLiteral("policy")));
}

// A refused TCP connection must be reported as BadCommunicationError quickly, well within 3 s, and
// not by waiting for a time-out.
void TestClient::unreachablePort()
{
    QElapsedTimer timer;
    timer.start();
    const ScanResult r =
        Scanner().scan(settings(QStringLiteral("opc.tcp://127.0.0.1:%1").arg(NodeServer::freePort())));
    QCOMPARE(r.status, Status::BadCommunicationError);
    QVERIFY2(QString::fromStdString(r.errorText).contains(QStringLiteral("refused")), r.errorText.c_str());
    QVERIFY(timer.elapsed() < 3000);
}

void TestClient::unknownHost()
{
    // .invalid never resolves; without a reachable name server the look-up may hang instead, and the
    // connect time-out must end it.
    ScanSettings s = settings(QStringLiteral("opc.tcp://no-such-host.invalid:4840"));
    // With a 2000 ms connect time-out, either outcome must arrive within 4000 ms. The error text
    // must name the host.
    s.connection.connectTimeoutMs = 2000;
    QElapsedTimer timer;
    timer.start();
    const ScanResult r = Scanner().scan(s);
    QVERIFY2(r.status == Status::BadTcpEndpointUrlInvalid || r.status == Status::BadTimeout, r.errorText.c_str());
    QVERIFY2(QString::fromStdString(r.errorText).contains(QStringLiteral("no-such-host.invalid")), r.errorText.c_str());
    QVERIFY(timer.elapsed() < 4000);
}

// Each row sets one time-out short and the other long, so the message shows which one fired. The
// scan time-out of 1200 ms is expected to be reported as "1 s".
void TestClient::silentServerTimesOut_data()
{
    QTest::addColumn<int>("connectTimeout");
    QTest::addColumn<int>("scanTimeout");
    QTest::addColumn<QString>("errorPart");
    QTest::newRow("connect-time-out") << 1000 << 300000 << QStringLiteral("did not answer Hello in time");
    QTest::newRow("whole-scan-time-out") << 60000 << 1200 << QStringLiteral("did not finish within 1 s");
}

// SilentServer accepts the connection but never answers. The lower bound of 900 ms shows the scan
// really waited for its time-out instead of failing at once. The upper bound shows it did not wait
// for the longer of the two.
void TestClient::silentServerTimesOut()
{
    QFETCH(int, connectTimeout);
    QFETCH(int, scanTimeout);
    QFETCH(QString, errorPart);
    SilentServer silent;
    ScanSettings s = settings(QStringLiteral("opc.tcp://127.0.0.1:%1").arg(silent.port()));
    s.connection.connectTimeoutMs = connectTimeout;
    s.scanTimeoutMs = scanTimeout;
    QElapsedTimer timer;
    timer.start();
    const ScanResult r = Scanner().scan(s);
    QCOMPARE(r.status, Status::BadTimeout);
    QVERIFY2(QString::fromStdString(r.errorText).contains(errorPart), r.errorText.c_str());
    QVERIFY(timer.elapsed() >= 900);
    QVERIFY(timer.elapsed() < 4000);
}

// The scan runs on a worker thread and gets a pointer to the cancel flag. The progress callback
// sets the flag once more than 100 variables are found and starts the timer at that moment. A
// cancelled scan must return no partial variables. sinceCancel is read only after join, so the
// main thread sees the worker's start().
void TestClient::cancelStopsTheScan()
{
    std::atomic<bool> cancel{false};
    ScanResult r;
    QElapsedTimer sinceCancel;
    std::thread worker([&] {
        r = Scanner().scan(settings(m_server.url(), 2, 3), [&](const ScanProgress &p) {
            if (p.variablesFound > 100 && !cancel) {
                sinceCancel.start();
                cancel = true;
            }
        }, &cancel);
    });
    worker.join();
    QVERIFY(cancel);
    QCOMPARE(r.status, Status::BadRequestCancelledByClient);
    QCOMPARE(r.errorText, std::string("Cancelled"));
    QVERIFY(r.variables.empty());
    QVERIFY(sinceCancel.elapsed() < 2000);
}

// Each row must be rejected by checking the settings, before any connection. Port 99999 is above
// the TCP maximum of 65535. Port 1 is used where the scan must fail before trying to connect.
void TestClient::badSettings_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("policy");
    QTest::addColumn<uint>("status");
    QTest::addColumn<QString>("errorPart");
    QTest::newRow("no-scheme") << QStringLiteral("127.0.0.1:4840") << 0 << 0 << Status::BadTcpEndpointUrlInvalid
                               << QStringLiteral("opc.tcp://");
    QTest::newRow("bad-port") << QStringLiteral("opc.tcp://127.0.0.1:99999") << 0 << 0
                              << Status::BadTcpEndpointUrlInvalid << QStringLiteral("port");
    QTest::newRow("sign-without-policy") << QStringLiteral("opc.tcp://127.0.0.1:1") << 1 << 0
                                         << Status::BadSecurityPolicyRejected << QStringLiteral("policy other than None");
    QTest::newRow("none-with-policy") << QStringLiteral("opc.tcp://127.0.0.1:1") << 0 << 3
                                      << Status::BadSecurityPolicyRejected << QStringLiteral("policy None");
}

// Only the status and a fragment of the error text are checked; no server is involved.
void TestClient::badSettings()
{
    QFETCH(QString, url);
    QFETCH(int, mode);
    QFETCH(int, policy);
    QFETCH(uint, status);
    QFETCH(QString, errorPart);
    const ScanResult r = Scanner().scan(settings(url, mode, policy));
    QCOMPARE(r.status, static_cast<StatusCode>(status));
    QVERIFY2(QString::fromStdString(r.errorText).contains(errorPart), r.errorText.c_str());
}

// Runs the tests with a QCoreApplication, without a GUI. The moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestClient)
#include "tst_client.moc"
