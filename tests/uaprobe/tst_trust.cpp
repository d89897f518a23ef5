// Server certificates against the trust store: the acceptance rules on certificates made for the test,
// the store's files, and node-opcua servers with trusted, untrusted, expired, wrong-URI and CA-issued
// certificates, where nothing secret may leave before the certificate is trusted.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "nodeserver.h"
#include "scanner.h"
#include "tcptransport.h"
#include "testcertificates.h"
#include "truststore.h"

using namespace uaprobe;

namespace {
using Findings = std::vector<CertificateFinding>;

// Shorthand for the policy object that TrustStore::check takes, for places that name the policy by
// its enum rather than by an int from a data column.
const SecurityPolicy &policy(SecurityPolicyId id)
{
    return SecurityPolicy::byId(id);
}

// Builds the full path of a file inside a temporary directory as a std::string, the form the test
// helpers and the store take.
std::string pathIn(const QTemporaryDir &dir, const char *name)
{
    return dir.filePath(QString::fromLatin1(name)).toStdString();
}

// A TCP transport that keeps a copy of everything the client sends.
class RecordingTransport : public Transport
{
public:
    // The buffer is shared so the test can still read it after the scanner has destroyed the
    // transport.
    explicit RecordingTransport(std::shared_ptr<std::string> sent) : m_sent(std::move(sent)) {}
    // Not an override: the transport factory in untrustedStopsBeforeAnythingSecret calls it
    // directly before handing the object to the scanner, and a nonzero status means the connection
    // failed.
    StatusCode connect(const std::string &host, uint16_t port, Deadline deadline, std::string &error)
    {
        return m_tcp.connect(host, port, deadline, error);
    }
    // Bytes are recorded before they are forwarded, so the record holds everything the client
    // tried to send, even when the TCP send then fails.
    StatusCode send(const uint8_t *data, size_t size, Deadline deadline) override
    {
        m_sent->append(reinterpret_cast<const char *>(data), size);
        return m_tcp.send(data, size, deadline);
    }
    // Incoming bytes are passed on unrecorded, because the test only asks what left the client.
    StatusCode receive(uint8_t *data, size_t size, Deadline deadline) override
    {
        return m_tcp.receive(data, size, deadline);
    }
    void close() override { m_tcp.close(); }

private:
    TcpTransport m_tcp;
    std::shared_ptr<std::string> m_sent;
};

// Counts of OPC UA chunks found in the recorded outgoing bytes.
struct Sent
{
    int secureOpens = 0; // OpenSecureChannel with a policy other than None
    int messages = 0;    // MSG chunks
};

// Walks the bytes chunk by chunk, reading each OPC UA binary header: a 3-byte type, one more byte,
// then the chunk's total size as 4 little-endian bytes at offsets 4 to 7. For example, "MSGF"
// followed by 0x20 0 0 0 gives a size of 32, so the next chunk starts 32 bytes later.
Sent summarize(const std::string &bytes)
{
    Sent s;
    size_t at = 0;
    // A tail shorter than a full 8-byte header is ignored.
    while (at + 8 <= bytes.size()) {
        const std::string type = bytes.substr(at, 3);
        // The top byte is widened to uint32_t before the 24-bit shift; a uint8_t promoted to int
        // and shifted that far could run into the sign bit.
        const uint32_t size = static_cast<uint8_t>(bytes[at + 4]) | static_cast<uint8_t>(bytes[at + 5]) << 8 |
                              static_cast<uint8_t>(bytes[at + 6]) << 16 |
                              static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 7])) << 24;
        // substr stops at the end of the string, so a last chunk whose stated size runs past the
        // recorded bytes is still searched in what is there.
        const std::string chunk = bytes.substr(at, size);
        // An OPN counts as secured unless the None policy URI appears in it; the policy URI is
        // carried as text in the chunk's header.
        if (type == "OPN" && chunk.find("SecurityPolicy#None") == std::string::npos)
            ++s.secureOpens;
        if (type == "MSG")
            ++s.messages;
        // A size below 8 would not move past the header, and a size of 0 would loop forever, so
        // the walk stops after counting this chunk.
        if (size < 8)
            break;
        at += size;
    }
    return s;
}
} // namespace

// Lets Findings serve as a QTest data column and be read back with QFETCH.
Q_DECLARE_METATYPE(Findings)

class TestTrust : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void acceptanceRules_data();
    void acceptanceRules();
    void trustRejectAndList();
    void unreadableCertificate();
    void serverCertificates_data();
    void serverCertificates();
    void untrustedStopsBeforeAnythingSecret_data();
    void untrustedStopsBeforeAnythingSecret();
    void trustOnceAndTrustAndKeep();
    void anonymousWithoutSecurityNeedsNoDecision();

private:
    ScanSettings settings(const NodeServer &server, const std::string &pki, int mode = 2,
                          int policy = 3) const;

    // Made once in initTestCase. m_ca is a certificate authority that names no application or
    // host, and m_issued is signed by it.
    TestCertificate m_ca;
    TestCertificate m_self;
    TestCertificate m_expired;
    TestCertificate m_wrongUri;
    TestCertificate m_issued;
    // Holds the PEM and key files the servers are started with. It is declared before the
    // NodeServer members, so those members are destroyed first and the files are still there until
    // then.
    QTemporaryDir m_files;
    // One server per test certificate. All four are started with the same application URI,
    // urn:cfg4416:test-server, which is the URI the checks below expect.
    NodeServer m_selfServer;
    NodeServer m_expiredServer;
    NodeServer m_wrongUriServer;
    NodeServer m_issuedServer;
};

void TestTrust::initTestCase()
{
    // Cleared so that a value set in the environment running the tests cannot reach the code under
    // test.
    qunsetenv("CFG4416_HOME");
    CertificateRequest ca;
    ca.commonName = "uaprobe test CA";
    // A CA certificate names no application URI, host name or IP address, so the request's
    // defaults are cleared.
    ca.applicationUri.clear();
    ca.hostNames.clear();
    ca.ipAddresses.clear();
    ca.certificateAuthority = true;
    m_ca = makeTestCertificate(ca);
    m_self = makeTestCertificate({});
    CertificateRequest expired;
    // Valid from 60 days ago until yesterday, so the certificate is already expired when the tests
    // run.
    expired.validFromDays = -60;
    expired.validUntilDays = -1;
    m_expired = makeTestCertificate(expired);
    CertificateRequest other;
    // Differs from the URI the servers are started with and the URI the checks expect.
    other.applicationUri = "urn:somebody:else";
    m_wrongUri = makeTestCertificate(other);
    CertificateRequest issued;
    // Signed with m_ca's key, so m_ca must be made before this line.
    issued.issuer = &m_ca;
    m_issued = makeTestCertificate(issued);

    const struct
    {
        NodeServer *server;
        const TestCertificate *certificate;
        const char *name;
    } servers[] = {{&m_selfServer, &m_self, "self"},
                   {&m_expiredServer, &m_expired, "expired"},
                   {&m_wrongUriServer, &m_wrongUri, "wrong-uri"},
                   {&m_issuedServer, &m_issued, "issued"}};
    // Each server gets its certificate and key written under m_files, named after its entry,
    // before it is started.
    for (const auto &s : servers) {
        const std::string cert = pathIn(m_files, s.name) + ".pem";
        const std::string key = pathIn(m_files, s.name) + ".key";
        QVERIFY(writeTestFile(cert, s.certificate->certificatePem));
        QVERIFY(writeTestFile(key, s.certificate->privateKeyPem));
        QVERIFY2(
            s.server->start({QStringLiteral("--cert"), QString::fromStdString(cert), QStringLiteral("--key"),
                             QString::fromStdString(key), QStringLiteral("--application-uri"),
                             QStringLiteral("urn:cfg4416:test-server")}),
            qPrintable(s.server->error()));
    }
    // All servers are started first and only then awaited, so they start up side by side rather
    // than one after another.
    for (const auto &s : servers)
        QVERIFY2(s.server->waitReady(), qPrintable(s.server->error()));
}

// The security mode is the data column's value plus one, so the default column value 2 becomes 3
// and 0 becomes 1. The policy is cast unchanged, and the default 3 is the value the rules table
// calls b256.
ScanSettings TestTrust::settings(const NodeServer &server, const std::string &pki, int mode, int policy) const
{
    ScanSettings s;
    s.connection.serverAddress = server.url().toStdString();
    s.connection.securityMode = static_cast<MessageSecurityMode>(mode + 1);
    s.connection.securityPolicy = static_cast<SecurityPolicyId>(policy);
    s.connection.pkiFolder = pki;
    return s;
}

// Each row gives the certificate presented, what the store's trusted and issuers folders hold,
// whether a CRL revokes the issued certificate, the host dialled, the policy, and the findings
// expected in their exact order.
void TestTrust::acceptanceRules_data()
{
    QTest::addColumn<QString>("certificate"); // which one the server presents
    QTest::addColumn<QStringList>("trusted"); // what trusted/certs holds
    QTest::addColumn<QStringList>("issuers"); // what issuers/certs holds
    QTest::addColumn<bool>("revokeIt");       // a CRL of the CA in trusted/crl revokes it
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("policy");
    QTest::addColumn<Findings>("findings");

    using F = CertificateFinding;
    // The rows treat 3 as Basic256Sha256, 2 as Basic256, 4 as an Aes128 policy and 1 as
    // Basic128Rsa15, as their names show.
    const int b256 = 3;
    QTest::newRow("self-signed-unknown")
        << "self" << QStringList() << QStringList() << false << "127.0.0.1" << b256 << Findings{F::Untrusted};
    QTest::newRow("self-signed-trusted")
        << "self" << QStringList{"self"} << QStringList() << false << "127.0.0.1" << b256 << Findings{};
    // localhost is also named in the default certificate, so dialling it raises no finding.
    QTest::newRow("trusted-by-host-name")
        << "self" << QStringList{"self"} << QStringList() << false << "localhost" << b256 << Findings{};
    QTest::newRow("host-name-not-named") << "self" << QStringList{"self"} << QStringList() << false << "plc-7"
                                         << b256 << Findings{F::HostNameMismatch};
    QTest::newRow("expired-trusted") << "expired" << QStringList{"expired"} << QStringList() << false
                                     << "127.0.0.1" << b256 << Findings{F::TimeInvalid};
    // An unknown certificate that is also expired reports both findings, Untrusted first.
    QTest::newRow("expired-unknown") << "expired" << QStringList() << QStringList() << false << "127.0.0.1"
                                     << b256 << Findings{F::Untrusted, F::TimeInvalid};
    QTest::newRow("not-yet-valid") << "future" << QStringList{"future"} << QStringList() << false
                                   << "127.0.0.1" << b256 << Findings{F::TimeInvalid};
    QTest::newRow("other-application") << "wrong-uri" << QStringList{"wrong-uri"} << QStringList() << false
                                       << "127.0.0.1" << b256 << Findings{F::UriMismatch};
    QTest::newRow("ca-trusted") << "issued" << QStringList{"ca"} << QStringList() << false << "127.0.0.1"
                                << b256 << Findings{};
    // A CA that sits only among the issuers can complete a chain but does not make the certificate
    // it issued trusted.
    QTest::newRow("ca-only-an-issuer") << "issued" << QStringList() << QStringList{"ca"} << false
                                       << "127.0.0.1" << b256 << Findings{F::Untrusted};
    QTest::newRow("ca-unknown") << "issued" << QStringList() << QStringList() << false << "127.0.0.1" << b256
                                << Findings{F::Untrusted};
    QTest::newRow("revoked-by-crl") << "issued" << QStringList{"ca"} << QStringList() << true << "127.0.0.1"
                                    << b256 << Findings{F::Revoked};
    QTest::newRow("forged-signature") << "forged" << QStringList{"ca"} << QStringList() << false
                                      << "127.0.0.1" << b256 << Findings{F::SignatureInvalid};
    // The same 1024-bit key is refused for Basic256Sha256 but passes for Basic256 in the next row.
    // The SHA-1 rows below test the same thing for signatures.
    QTest::newRow("1024-bits-for-Basic256Sha256") << "small" << QStringList{"small"} << QStringList() << false
                                                  << "127.0.0.1" << b256 << Findings{F::UnsuitableForPolicy};
    QTest::newRow("1024-bits-for-Basic256")
        << "small" << QStringList{"small"} << QStringList() << false << "127.0.0.1" << 2 << Findings{};
    QTest::newRow("sha1-for-Aes128") << "sha1" << QStringList{"sha1"} << QStringList() << false << "127.0.0.1"
                                     << 4 << Findings{F::UnsuitableForPolicy};
    QTest::newRow("sha1-for-Basic128Rsa15")
        << "sha1" << QStringList{"sha1"} << QStringList() << false << "127.0.0.1" << 1 << Findings{};
}

void TestTrust::acceptanceRules()
{
    QFETCH(QString, certificate);
    QFETCH(QStringList, trusted);
    QFETCH(QStringList, issuers);
    QFETCH(bool, revokeIt);
    QFETCH(QString, host);
    QFETCH(int, policy);
    QFETCH(Findings, findings);

    // Static, so it is filled on the first row and reused by every later row. The extra
    // certificates (future, small, sha1, forged) are therefore generated only once per run.
    static std::map<QString, TestCertificate> made;
    if (made.empty()) {
        made["ca"] = m_ca;
        made["self"] = m_self;
        made["expired"] = m_expired;
        made["wrong-uri"] = m_wrongUri;
        made["issued"] = m_issued;
        CertificateRequest future;
        // Becomes valid 10 days from now, so it is not yet valid.
        future.validFromDays = 10;
        made["future"] = makeTestCertificate(future);
        CertificateRequest small;
        small.keyBits = 1024;
        made["small"] = makeTestCertificate(small);
        CertificateRequest sha1;
        sha1.sha1 = true;
        made["sha1"] = makeTestCertificate(sha1);
        // The CA's certificate with one bit of its signature flipped.
        TestCertificate forged = m_issued;
        // Only the DER copy is changed; certificatePem still holds the unchanged certificate,
        // which is why the check is given .der.
        forged.der[forged.der.size() - 10] ^= 0x01;
        made["forged"] = forged;
    }
    // A fresh store for each row, so no row sees files written by another.
    QTemporaryDir pki;
    const QString root = pki.path();
    // The three folders are created even when a row leaves them empty.
    QDir().mkpath(root + QStringLiteral("/trusted/certs"));
    QDir().mkpath(root + QStringLiteral("/issuers/certs"));
    QDir().mkpath(root + QStringLiteral("/trusted/crl"));
    // Other tools name their files as they like and write PEM as often as DER.
    for (const QString &name : trusted)
        QVERIFY(writeTestFile(
            (root + QStringLiteral("/trusted/certs/") + name + QStringLiteral(".pem")).toStdString(),
            made[name].certificatePem));
    for (const QString &name : issuers)
        QVERIFY(writeTestFile(
            (root + QStringLiteral("/issuers/certs/") + name + QStringLiteral(".der")).toStdString(),
            made[name].der));
    // A CRL from the CA is present in every row. Outside the revoked row it lists a serial 1000
    // above the issued certificate's, so it exists but revokes nothing.
    if (revokeIt)
        QVERIFY(writeTestFile((root + QStringLiteral("/trusted/crl/ca.crl")).toStdString(),
                              makeTestCrl(m_ca, {m_issued.serial})));
    else
        QVERIFY(writeTestFile((root + QStringLiteral("/trusted/crl/ca.crl")).toStdString(),
                              makeTestCrl(m_ca, {m_issued.serial + 1000})));

    // Given the DER, the application URI the server should have, the host dialled and the policy.
    const CertificateCheck check =
        TrustStore(root.toStdString())
            .check(made[certificate].der, "urn:cfg4416:test-server", host.toStdString(),
                   SecurityPolicy::byId(static_cast<SecurityPolicyId>(policy)));
    QCOMPARE(check.findings, findings);
    // The thumbprints are hex text: 20 bytes of SHA-1 make 40 characters, and 32 bytes of SHA-256
    // make 64.
    QCOMPARE(check.certificate.sha1.size(), size_t(40));
    QCOMPARE(check.certificate.sha256.size(), size_t(64));
    // A host name mismatch is only a warning: a check with no findings, or with that finding
    // alone, is accepted.
    const bool onlyWarnings = findings.empty() || findings == Findings{CertificateFinding::HostNameMismatch};
    QCOMPARE(check.accepted(), onlyWarnings);
    // Only a lone Untrusted finding can be cured by trusting. In the expired-unknown row,
    // Untrusted together with TimeInvalid gives false.
    QCOMPARE(check.canBeTrusted(), findings == Findings{CertificateFinding::Untrusted});
}

void TestTrust::trustRejectAndList()
{
    QTemporaryDir pki;
    const TrustStore store(pki.path().toStdString());
    std::string error;
    // Rejecting works on a store whose folders do not exist yet.
    QVERIFY(store.reject(m_self.der, error));
    CertificateCheck check = store.check(m_self.der, "urn:cfg4416:test-server", "127.0.0.1",
                                         policy(SecurityPolicyId::Basic256Sha256));
    // A rejected certificate reports Rejected after Untrusted and, unlike the acceptance rows, can
    // still be trusted.
    QCOMPARE(check.findings, (Findings{CertificateFinding::Untrusted, CertificateFinding::Rejected}));
    QVERIFY(check.canBeTrusted()); // the user may change their mind

    // Trusting a rejected certificate moves it: afterwards the rejected folder is empty and the
    // trusted folder holds one file.
    QVERIFY(store.trust(m_self.der, error));
    const QString name = QString::fromStdString(TrustStore::thumbprintFileName(m_self.der));
    QCOMPARE(name.size(), 44);
    QCOMPARE(QDir(pki.path() + QStringLiteral("/trusted/certs")).entryList(QDir::Files), QStringList{name});
    QCOMPARE(QDir(pki.path() + QStringLiteral("/rejected/certs")).entryList(QDir::Files), QStringList());
    QFile file(pki.path() + QStringLiteral("/trusted/certs/") + name);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The trusted file holds the certificate's DER bytes, whatever form the store was given.
    QCOMPARE(file.readAll().toStdString(), m_self.der);
    QVERIFY(
        store.check(m_self.der, "urn:cfg4416:test-server", "127.0.0.1", policy(SecurityPolicyId::Basic256))
            .accepted());

    // With the CA trusted and self rejected again, list() reports trusted entries before rejected
    // ones in this case.
    QVERIFY(store.trust(m_ca.der, error));
    QVERIFY(store.reject(m_self.der, error));
    const std::vector<TrustStore::Entry> entries = store.list();
    QCOMPARE(entries.size(), size_t(2));
    QCOMPARE(entries[0].place, std::string("trusted"));
    QCOMPARE(entries[0].certificate.subject, std::string("CN=uaprobe test CA"));
    QVERIFY(entries[0].certificate.isCertificateAuthority);
    QCOMPARE(entries[1].place, std::string("rejected"));
    QCOMPARE(entries[1].certificate.der, m_self.der);
    QCOMPARE(entries[1].certificate.applicationUri, std::string("urn:cfg4416:test-server"));
    // Rejecting an already trusted certificate takes it out of trust.
    QVERIFY(
        !store.check(m_self.der, "urn:cfg4416:test-server", "127.0.0.1", policy(SecurityPolicyId::Basic256))
             .accepted());
}

void TestTrust::unreadableCertificate()
{
    QTemporaryDir pki;
    // Bytes that are not a certificate give Unreadable as the only finding, and such a certificate
    // is neither accepted nor trustable.
    const CertificateCheck check =
        TrustStore(pki.path().toStdString())
            .check("not a certificate", "urn:x", "h", policy(SecurityPolicyId::Basic256));
    QCOMPARE(check.findings, Findings{CertificateFinding::Unreadable});
    QVERIFY(!check.accepted());
    QVERIFY(!check.canBeTrusted());
}

void TestTrust::serverCertificates_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>(
        "trust"); // what the store holds: "", "self", "ca", "ca-issuer", "expired", "wrong-uri"
    // 0 means the scan should succeed; any other value is the status the scan must stop with.
    QTest::addColumn<uint>("status");
    QTest::newRow("trusted") << "self"
                             << "self" << 0u;
    QTest::newRow("untrusted") << "self"
                               << "" << Status::BadCertificateUntrusted;
    // A store that trusts a different certificate does not make this server's certificate trusted.
    QTest::newRow("a-new-certificate-where-another-was-trusted")
        << "self"
        << "wrong-uri" << Status::BadCertificateUntrusted;
    QTest::newRow("expired") << "expired"
                             << "expired" << Status::BadCertificateTimeInvalid;
    QTest::newRow("other-application-uri") << "wrong-uri"
                                           << "wrong-uri" << Status::BadCertificateUriInvalid;
    QTest::newRow("issued-by-trusted-ca") << "issued"
                                          << "ca" << 0u;
    // The CA is present only under issuers/certs, which still leaves the issued certificate
    // untrusted.
    QTest::newRow("issued-by-untrusted-ca") << "issued"
                                            << "ca-issuer" << Status::BadCertificateUntrusted;
}

void TestTrust::serverCertificates()
{
    QFETCH(QString, server);
    QFETCH(QString, trust);
    QFETCH(uint, status);
    const std::map<QString, const NodeServer *> servers{{"self", &m_selfServer},
                                                        {"expired", &m_expiredServer},
                                                        {"wrong-uri", &m_wrongUriServer},
                                                        {"issued", &m_issuedServer}};
    // issued is not listed because no row trusts it directly; rows for that server name the CA
    // instead.
    const std::map<QString, const TestCertificate *> certificates{
        {"self", &m_self}, {"ca", &m_ca}, {"expired", &m_expired}, {"wrong-uri", &m_wrongUri}};
    QTemporaryDir pki;
    std::string error;
    const TrustStore store(pki.path().toStdString());
    // The ca-issuer case writes the CA as a DER file into issuers/certs directly, not through
    // trust().
    if (trust == u"ca-issuer") {
        QDir().mkpath(pki.path() + QStringLiteral("/issuers/certs"));
        QVERIFY(writeTestFile(pathIn(pki, "issuers/certs/ca.der"), m_ca.der));
    } else if (!trust.isEmpty()) {
        QVERIFY(store.trust(certificates.at(trust)->der, error));
    }
    // Uses the default secured mode and policy from settings(), so the server certificate must be
    // checked.
    const ScanResult r = Scanner().scan(settings(*servers.at(server), pki.path().toStdString()));
    QCOMPARE(r.status, static_cast<StatusCode>(status));
    // The certificate is reported whether or not the scan went through.
    QVERIFY(r.certificate.has_value());
    QCOMPARE(r.certificateRefused, status != 0);
    if (status == 0) {
        // On success the scan has read more than 50 variables from the server.
        QVERIFY2(r.variables.size() > 50, r.errorText.c_str());
    } else {
        QVERIFY(r.variables.empty());
        // The error names the refused certificate by its SHA-1 thumbprint, as reported in
        // r.certificate.
        QVERIFY2(QString::fromStdString(r.errorText)
                     .contains(QString::fromStdString(r.certificate->certificate.sha1)),
                 r.errorText.c_str());
    }
}

void TestTrust::untrustedStopsBeforeAnythingSecret_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("policy");
    // The one MSG chunk allowed out before the stop is the GetEndpoints request.
    QTest::addColumn<int>("messages"); // what may have gone out in MSG chunks: GetEndpoints
    QTest::newRow("secured-endpoint") << 2 << 3 << 1;
    QTest::newRow("sign-only") << 1 << 5 << 1;
    // No channel security, but the server wants the password encrypted with its certificate.
    QTest::newRow("password-on-unsecured-endpoint") << 0 << 0 << 1;
}

void TestTrust::untrustedStopsBeforeAnythingSecret()
{
    QFETCH(int, mode);
    QFETCH(int, policy);
    QFETCH(int, messages);
    QTemporaryDir pki;
    auto sent = std::make_shared<std::string>();
    Scanner scanner;
    // Every connection the scanner opens records into the same shared buffer. When connect fails,
    // the status is passed back and no transport is returned.
    scanner.setTransportFactory([sent](const std::string &host, uint16_t port, Deadline deadline,
                                       StatusCode &status, std::string &error) -> std::unique_ptr<Transport> {
        auto t = std::make_unique<RecordingTransport>(sent);
        status = t->connect(host, port, deadline, error);
        return status ? nullptr : std::move(t);
    });
    ScanSettings s = settings(m_selfServer, pki.path().toStdString(), mode, policy);
    // Credentials are set so the test can show they never leave the client while the certificate
    // is untrusted.
    s.connection.authorization = Authorization::UserPassword;
    s.connection.userName = "operator";
    s.connection.password = "s3cret-pässword";
    const ScanResult r = scanner.scan(s);
    QCOMPARE(r.status, Status::BadCertificateUntrusted);
    QVERIFY(r.certificateRefused);
    QCOMPARE(r.certificate->certificate.der, m_self.der);
    QVERIFY(r.certificate->canBeTrusted());
    const Sent what = summarize(*sent);
    // No OpenSecureChannel was sent with a policy other than None.
    QCOMPARE(what.secureOpens, 0);
    QCOMPARE(what.messages, messages);
    // The user name never appears in any byte sent.
    QVERIFY(sent->find("operator") == std::string::npos);
    // Nothing was written to the store without the user's word.
    QVERIFY(!QDir(pki.path() + QStringLiteral("/trusted/certs")).exists());
}

void TestTrust::trustOnceAndTrustAndKeep()
{
    QTemporaryDir pki;
    ScanSettings s = settings(m_selfServer, pki.path().toStdString());
    // trustOnce accepts exactly these DER bytes for this one scan and writes nothing to the store;
    // the checks below show the trusted folder is not even created.
    s.connection.trustOnce = m_self.der;
    ScanResult r = Scanner().scan(s);
    QVERIFY2(r.ok(), r.errorText.c_str());
    QVERIFY(!r.certificateKept);
    QVERIFY(!QDir(pki.path() + QStringLiteral("/trusted/certs")).exists());
    // Trusting one certificate once does not trust another.
    s.connection.trustOnce = m_wrongUri.der;
    QCOMPARE(Scanner().scan(s).status, Status::BadCertificateUntrusted);

    s.connection.trustOnce.clear();
    // trustUntrusted trusts the server's certificate and keeps it: the store then holds one file
    // named by thumbprintFileName.
    s.connection.trustUntrusted = true;
    r = Scanner().scan(s);
    QVERIFY2(r.ok(), r.errorText.c_str());
    QVERIFY(r.certificateKept);
    QCOMPARE(QDir(pki.path() + QStringLiteral("/trusted/certs")).entryList(QDir::Files),
             QStringList{QString::fromStdString(TrustStore::thumbprintFileName(m_self.der))});
    s.connection.trustUntrusted = false;
    // The next scan is accepted from the store, and certificateKept stays false because nothing
    // new was stored.
    r = Scanner().scan(s);
    QVERIFY2(r.ok(), r.errorText.c_str());
    QVERIFY(!r.certificateKept);

    // An expired certificate is not trusted on request.
    QTemporaryDir other;
    ScanSettings expired = settings(m_expiredServer, other.path().toStdString());
    // trustUntrusted does not override an expiry: the scan stops with TimeInvalid and nothing is
    // stored.
    expired.connection.trustUntrusted = true;
    r = Scanner().scan(expired);
    QCOMPARE(r.status, Status::BadCertificateTimeInvalid);
    QVERIFY(!QDir(other.path() + QStringLiteral("/trusted/certs")).exists());
}

void TestTrust::anonymousWithoutSecurityNeedsNoDecision()
{
    QTemporaryDir pki;
    // Mode 0 and policy 0 give no channel security, and the connection is anonymous, so the
    // expired certificate is never checked and none is reported.
    const ScanResult r = Scanner().scan(settings(m_expiredServer, pki.path().toStdString(), 0, 0));
    QVERIFY2(r.ok(), r.errorText.c_str());
    QVERIFY(!r.certificate.has_value());
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestTrust)
#include "tst_trust.moc"
