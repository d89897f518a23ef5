// `cfg4416 scan` as an engineer runs it: the real executable against a node-opcua server on
// 127.0.0.1, its JSON and table listings, the security and user options, and its failures.
#include "hostileserver.h"
#include "nodeserver.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include "processrun.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "testcertificates.h"

namespace {

using Run = ProcessResult;

// Returns the first entry whose nodeType and nodeId both match, or an empty object when none does;
// jsonMembers treats an empty object as not listed.
QJsonObject member(const QJsonArray &list, const QString &nodeType, const QString &nodeId)
{
    for (const QJsonValue &v : list) {
        const QJsonObject o = v.toObject();
        if (o.value(QStringLiteral("nodeType")).toString() == nodeType &&
            o.value(QStringLiteral("nodeId")).toString() == nodeId)
            return o;
    }
    return {};
}

// Returns the position of the first entry with this nodeId whatever its node type, or -1 if there
// is none.
int indexOf(const QJsonArray &list, const QString &nodeId)
{
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i).toObject().value(QStringLiteral("nodeId")).toString() == nodeId)
            return i;
    }
    return -1;
}

} // namespace

class tst_ScanJob : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void jsonMembers_data();
    void jsonMembers();
    void jsonKeepsBrowseOrder();
    void tableListing();
    void securityAndUsers_data();
    void securityAndUsers();
    void certificateUser();
    void failures_data();
    void failures();
    void serverTextsArePrintedEscaped();
    void trustDecisions();
    void pkiJobFailures_data();
    void pkiJobFailures();

private:
    Run run(QStringList arguments);

    // Started once in initTestCase and shared by every test.
    NodeServer m_server;
    // Shared by every test, so the PKI files made by the secured scan in initTestCase stay
    // available later. certificateUser reads its own certificate and key from here.
    QTemporaryDir m_home;
    QJsonArray m_anonymous; // the listing without security, read once
};

// Prepending in reverse order gives "--home HOME scan ARGS...". The child gets this process's
// environment, from which initTestCase removed CFG4416_HOME.
Run tst_ScanJob::run(QStringList arguments)
{
    arguments.prepend(QStringLiteral("scan"));
    arguments.prepend(m_home.path());
    arguments.prepend(QStringLiteral("--home"));
    return runProcess(cfg4416Executable(), arguments, QProcessEnvironment::systemEnvironment(), 60000);
}

void tst_ScanJob::initTestCase()
{
    // Removed from this process's environment so it cannot reach the children through
    // systemEnvironment.
    qunsetenv("CFG4416_HOME");
    QVERIFY2(m_server.start({}), qPrintable(m_server.error()));
    QVERIFY2(m_server.waitReady(), qPrintable(m_server.error()));
    // This anonymous JSON listing is parsed once and reused by jsonMembers, jsonKeepsBrowseOrder,
    // tableListing and the secured comparisons.
    const Run r = run({m_server.url(), QStringLiteral("--json")});
    QCOMPARE(r.exitCode, 0);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(r.out.toUtf8(), &error);
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString()));
    QVERIFY(doc.isArray());
    m_anonymous = doc.array();
    // Requiring more than 50 entries makes a near-empty listing fail here rather than in every
    // later test.
    QVERIFY(m_anonymous.size() > 50);
    // The one variable that cannot be listed is named on standard error.
    QVERIFY2(
        r.err.contains(QStringLiteral("Variables not listed, because their identifiers use characters the "
                                      "device cannot store: 1")),
        qPrintable(r.err));
    // The secured scans below talk to a server whose certificate is trusted.
    const Run trusting =
        run({m_server.url(), QStringLiteral("--mode"), QStringLiteral("sign"), QStringLiteral("--policy"),
             QStringLiteral("Basic256Sha256"), QStringLiteral("--trust-server")});
    QVERIFY2(trusting.exitCode == 0, qPrintable(trusting.err));
}

void tst_ScanJob::jsonMembers_data()
{
    QTest::addColumn<QString>("nodeType");
    QTest::addColumn<QString>("nodeId");
    QTest::addColumn<QString>("access");
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<QString>("dataType");
    QTest::addColumn<int>("namespaceIndex");
    QTest::newRow("double") << "String"
                            << "Types.Double"
                            << "Read/Write"
                            << "Double"
                            << "Double" << 1;
    // SByte is listed with the data type Int8.
    QTest::newRow("sbyte-is-int8") << "String"
                                   << "Types.SByte"
                                   << "Read/Write"
                                   << "SByte"
                                   << "Int8" << 1;
    QTest::newRow("read-only") << "String"
                               << "Special.ReadOnly"
                               << "Read"
                               << "ReadOnly"
                               << "Double" << 1;
    QTest::newRow("numeric") << "Numeric"
                             << "4711"
                             << "Read/Write"
                             << "NumericId"
                             << "Double" << 1;
    QTest::newRow("guid") << "Guid"
                          << "12345678-9ABC-DEF0-0102-030405060708"
                          << "Read/Write"
                          << "GuidId"
                          << "Double" << 1;
    QTest::newRow("byte-string") << "ByteString"
                                 << "opaque-id"
                                 << "Read/Write"
                                 << "OpaqueId"
                                 << "Double" << 1;
    // A variable without a usable type code is listed with an empty data type.
    QTest::newRow("no-type-code") << "String"
                                  << "Special.Text"
                                  << "Read/Write"
                                  << "Text"
                                  << "" << 1;
    // A custom type derived from UInt16 is listed as UInt16.
    QTest::newRow("subtype-of-uint16") << "String"
                                       << "Special.Custom"
                                       << "Read/Write"
                                       << "Custom"
                                       << "UInt16" << 1;
    // An accented identifier is listed, unlike Special.Δ in jsonKeepsBrowseOrder.
    QTest::newRow("accented") << "String" << QString::fromUtf8("Special.Température") << "Read/Write"
                              << QString::fromUtf8("Température") << "Double" << 1;
    // A numeric identifier in namespace 0, read only.
    QTest::newRow("server-state-namespace-0") << "Numeric"
                                              << "2259"
                                              << "Read"
                                              << "State"
                                              << "Int32" << 0;
}

void tst_ScanJob::jsonMembers()
{
    QFETCH(QString, nodeType);
    QFETCH(QString, nodeId);
    QFETCH(QString, access);
    QFETCH(QString, displayName);
    QFETCH(QString, dataType);
    QFETCH(int, namespaceIndex);
    const QJsonObject o = member(m_anonymous, nodeType, nodeId);
    QVERIFY2(!o.isEmpty(), qPrintable(nodeId));
    // Exactly six keys, so any added key fails. namespaceIndex must be a JSON number, not a
    // string.
    QCOMPARE(o.size(), 6);
    QCOMPARE(o.value(QStringLiteral("access")).toString(), access);
    QCOMPARE(o.value(QStringLiteral("displayName")).toString(), displayName);
    QCOMPARE(o.value(QStringLiteral("dataType")).toString(), dataType);
    QVERIFY(o.value(QStringLiteral("namespaceIndex")).isDouble());
    QCOMPARE(o.value(QStringLiteral("namespaceIndex")).toInt(), namespaceIndex);
}

// The 15 Types.* variables must appear one after another in this order, starting at Types.Boolean.
void tst_ScanJob::jsonKeepsBrowseOrder()
{
    const char *types[] = {"Boolean", "SByte", "Byte",   "Int16",  "UInt16",   "Int32", "UInt32",    "Int64",
                           "UInt64",  "Float", "Double", "String", "DateTime", "Guid",  "ByteString"};
    const int first = indexOf(m_anonymous, QStringLiteral("Types.Boolean"));
    QVERIFY(first >= 0);
    for (int i = 0; i < 15; ++i)
        QCOMPARE(indexOf(m_anonymous, QStringLiteral("Types.") + QLatin1String(types[i])), first + i);
    // Special.Δ must not be listed at all.
    QCOMPARE(indexOf(m_anonymous, QString::fromUtf8("Special.Δ")), -1);
}

void tst_ScanJob::tableListing()
{
    const Run r = run({m_server.url()});
    QCOMPARE(r.exitCode, 0);
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    // One header line plus one line for each JSON entry.
    QCOMPARE(lines.size(), m_anonymous.size() + 1);
    const QString header = lines.first();
    QVERIFY2(header.startsWith(QStringLiteral("Read/Write  Display Name")), qPrintable(header));
    const QStringList columns{"Display Name", "Node Type", "Node Identifier", "Data Type",
                              "Name Space Index"};
    // Each header column must start after the previous one, which fixes their order.
    qsizetype previous = 0;
    for (const QString &c : columns) {
        QVERIFY(header.indexOf(c) > previous);
        previous = header.indexOf(c);
    }
    // Every column starts where its header does.
    QString doubleLine;
    // Takes the last line that contains Types.Double with a space on each side.
    for (const QString &line : lines) {
        if (line.contains(QStringLiteral(" Types.Double ")))
            doubleLine = line;
    }
    QVERIFY(!doubleLine.isEmpty());
    // Alignment is checked by start offsets: the identifier sits under Node Identifier and its
    // node type String under Node Type. From the Name Space Index column to the end there is only
    // "1".
    QCOMPARE(doubleLine.indexOf(QStringLiteral("Types.Double")),
             header.indexOf(QStringLiteral("Node Identifier")));
    QCOMPARE(doubleLine.indexOf(QStringLiteral("String")), header.indexOf(QStringLiteral("Node Type")));
    QCOMPARE(doubleLine.mid(header.indexOf(QStringLiteral("Name Space Index"))), QStringLiteral("1"));
    // Two spaces after Read/Write, then the display name.
    QVERIFY(doubleLine.startsWith(QStringLiteral("Read/Write  Double ")));
}

void tst_ScanJob::securityAndUsers_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("errorPart");
    const QString user = QStringLiteral("operator");
    const QString password = QString::fromUtf8("s3cret-pässword");
    // The spaced policy text "Basic 256 SHA 256" is accepted as well as the short name.
    QTest::newRow("dialog-policy-text")
        << QStringList{"--mode", "sign-and-encrypt", "--policy", "Basic 256 SHA 256"} << 0 << QString();
    QTest::newRow("short-policy-name-sign")
        << QStringList{"--mode", "sign", "--policy", "Aes256_Sha256_RsaPss"} << 0 << QString();
    // Accepts the "--option=value" form and a short policy name in lower case.
    QTest::newRow("short-name-any-case")
        << QStringList{"--mode=sign-and-encrypt", "--policy=basic128rsa15"} << 0 << QString();
    QTest::newRow("user-unsecured") << QStringList{"--auth", "user", "--user", user, "--password", password}
                                    << 0 << QString();
    // --user without --auth is enough for user authentication over an encrypted channel.
    QTest::newRow("user-implied-encrypted")
        << QStringList{"--user",           user,       "--password",           password, "--mode",
                       "sign-and-encrypt", "--policy", "Aes128_Sha256_RsaOaep"}
        << 0 << QString();
    // A wrong password exits with 2 and reports the server's refusal.
    QTest::newRow("wrong-password") << QStringList{"--user", user, "--password", "guess"} << 2
                                    << QStringLiteral("refused the user");
    // A policy given while the mode stays at its default is refused.
    QTest::newRow("mode-none-with-policy")
        << QStringList{"--policy", "Basic256"} << 2 << QStringLiteral("policy None");
}

void tst_ScanJob::securityAndUsers()
{
    QFETCH(QStringList, options);
    QFETCH(int, exitCode);
    QFETCH(QString, errorPart);
    const Run r = run(QStringList{m_server.url(), QStringLiteral("--json")} + options);
    QCOMPARE(r.exitCode, exitCode);
    // A successful secured scan must list as many entries as the anonymous scan, with an identical
    // Types.Double object.
    if (exitCode == 0) {
        const QJsonArray list = QJsonDocument::fromJson(r.out.toUtf8()).array();
        QCOMPARE(list.size(), m_anonymous.size());
        QCOMPARE(member(list, QStringLiteral("String"), QStringLiteral("Types.Double")),
                 member(m_anonymous, QStringLiteral("String"), QStringLiteral("Types.Double")));
    } else {
        QVERIFY(r.out.isEmpty());
        // On failure there is one line, starting with the URL and a colon.
        const QStringList lines = r.err.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().startsWith(m_server.url() + QStringLiteral(": ")), qPrintable(r.err));
        QVERIFY2(r.err.contains(errorPart), qPrintable(r.err));
    }
}

void tst_ScanJob::certificateUser()
{
    // The client's own certificate, made on the first secured scan, serves as a user certificate too.
    QCOMPARE(run({m_server.url(), QStringLiteral("--mode"), QStringLiteral("sign"),
                  QStringLiteral("--policy"), QStringLiteral("Basic256Sha256")})
                 .exitCode,
             0);
    // The DER certificate that the first secured scan writes under the shared home's PKI folder.
    QFile der(m_home.filePath(QStringLiteral("PKI/own/certs/uaprobe.der")));
    QVERIFY(der.open(QIODevice::ReadOnly));
    // DER becomes PEM as base64 in 64-character lines between BEGIN and END markers. For example,
    // 1000 base64 characters give 15 full lines and a last line of 40.
    QByteArray pem = "-----BEGIN CERTIFICATE-----\n";
    const QByteArray base64 = der.readAll().toBase64();
    for (qsizetype i = 0; i < base64.size(); i += 64)
        pem += base64.mid(i, 64) + '\n';
    pem += "-----END CERTIFICATE-----\n";
    QTemporaryDir files;
    const QString certPath = files.filePath(QStringLiteral("user.pem"));
    QFile cert(certPath);
    QVERIFY(cert.open(QIODevice::WriteOnly));
    cert.write(pem);
    cert.close();
    // The private key of that certificate, from the same home.
    const QString keyPath = m_home.filePath(QStringLiteral("PKI/own/private/uaprobe.pem"));

    Run r = run({m_server.url(), QStringLiteral("--json"), QStringLiteral("--auth"),
                 QStringLiteral("certificate"), QStringLiteral("--cert"), certPath, QStringLiteral("--key"),
                 keyPath, QStringLiteral("--mode"), QStringLiteral("sign"), QStringLiteral("--policy"),
                 QStringLiteral("Basic256Sha256")});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QCOMPARE(QJsonDocument::fromJson(r.out.toUtf8()).array().size(), m_anonymous.size());

    // A missing key file is named.
    const QString missing = files.filePath(QStringLiteral("none.pem"));
    // Given --cert and --key but no --auth, the missing key file must open the error with its
    // path.
    r = run({m_server.url(), QStringLiteral("--cert"), certPath, QStringLiteral("--key"), missing});
    QCOMPARE(r.exitCode, 2);
    QVERIFY2(r.err.startsWith(missing + QStringLiteral(": ")), qPrintable(r.err));
    QVERIFY(r.out.isEmpty());
}

void tst_ScanJob::failures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("firstLine"); // how standard error begins
    // The expected message repeats the port, which section cuts back out of dead after the last
    // colon.
    const QString dead = QStringLiteral("opc.tcp://127.0.0.1:%1").arg(NodeServer::freePort());
    QTest::newRow("unreachable-port")
        << QStringList{dead}
        << dead + QStringLiteral(": The server at 127.0.0.1:%1 refused the connection. "
                                 "(BadCommunicationError)")
                      .arg(dead.section(u':', -1));
    // The same arguments appear twice: this row checks the full message, the next row only its
    // prefix.
    QTest::newRow("not-opc-tcp-said-plainly")
        << QStringList{"http://127.0.0.1:80"}
        << "http://127.0.0.1:80: The server address http://127.0.0.1:80 is not valid: it must have the form "
           "opc.tcp://host:port. (BadTcpEndpointUrlInvalid)";
    QTest::newRow("not-opc-tcp") << QStringList{"http://127.0.0.1:80"} << "http://127.0.0.1:80: ";
    // Argument errors that the parser cannot place get the usage line.
    QTest::newRow("no-url") << QStringList{"--json"} << "usage: cfg4416 scan URL";
    QTest::newRow("two-urls") << QStringList{"opc.tcp://a:1", "opc.tcp://b:2"} << "usage: cfg4416 scan URL";
    QTest::newRow("unknown-option") << QStringList{"opc.tcp://a:1", "--verbose"} << "usage: cfg4416 scan URL";
    QTest::newRow("policy-without-value")
        << QStringList{"opc.tcp://a:1", "--policy"} << "usage: cfg4416 scan URL";
    // Bad option values and conflicting options get a message beginning with "scan:".
    QTest::newRow("unknown-mode") << QStringList{"opc.tcp://a:1", "--mode", "encrypt"}
                                  << "scan: unknown --mode";
    QTest::newRow("unknown-policy") << QStringList{"opc.tcp://a:1", "--policy", "Basic256Sha512"}
                                    << "scan: unknown --policy";
    QTest::newRow("unknown-auth") << QStringList{"opc.tcp://a:1", "--auth", "kerberos"}
                                  << "scan: unknown --auth";
    QTest::newRow("user-without-name")
        << QStringList{"opc.tcp://a:1", "--auth", "user"} << "scan: --auth user needs";
    QTest::newRow("certificate-without-key")
        << QStringList{"opc.tcp://a:1", "--auth", "certificate", "--cert", "c.pem"}
        << "scan: --auth certificate needs";
    QTest::newRow("user-and-certificate") << QStringList{"opc.tcp://a:1", "--user", "u", "--cert", "c.pem"}
                                          << "scan: both a user and a certificate";
}

void tst_ScanJob::failures()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, firstLine);
    const Run r = run(arguments);
    // Every failure exits with 2, prints nothing to standard output, and only the start of
    // standard error is compared.
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.startsWith(firstLine), qPrintable(r.err));
}

void tst_ScanJob::serverTextsArePrintedEscaped()
{
    // A display name that would clear the screen and ring the bell, and an error reason that would
    // forge a second line, reach the terminal as visible escapes.
    HostileServer::Behaviour names;
    names.displayName = "Tank\x1b[2J\x07Level";
    HostileServer named(names);
    Run r = run({QString::fromStdString(named.url())});
    QCOMPARE(r.exitCode, 0);
    // Raw ESC and BEL never reach standard output, only their spelled-out escapes.
    QVERIFY(!r.out.contains(QChar(0x1B)) && !r.out.contains(QChar(0x07)));
    QVERIFY2(r.out.contains(QStringLiteral("Tank\\x1B[2J\\x07Level")), qPrintable(r.out));

    HostileServer::Behaviour refusing;
    // The explicit length 20 keeps every byte of the literal, so the NULs stay in the reason
    // instead of ending it. 60000 x's follow.
    refusing.helloErrorReason = std::string("bad\r\nERROR: forged\0", 20) + std::string(60000, 'x');
    HostileServer refuser(refusing);
    r = run({QString::fromStdString(refuser.url())});
    QCOMPARE(r.exitCode, 2);
    // One newline only, and the 60000 characters are cut so the whole message stays under 500.
    QCOMPARE(r.err.count(u'\n'), 1);
    QVERIFY2(r.err.contains(QStringLiteral("bad\\x0D\\x0AERROR: forged\\x00")), qPrintable(r.err));
    QVERIFY2(r.err.size() < 500, qPrintable(r.err));
}

void tst_ScanJob::trustDecisions()
{
    // A fresh --pki folder for this test, separate from the store trusted in initTestCase.
    QTemporaryDir pki;
    const QStringList secured{m_server.url(),
                              QStringLiteral("--mode"),
                              QStringLiteral("sign-and-encrypt"),
                              QStringLiteral("--policy"),
                              QStringLiteral("Basic256"),
                              QStringLiteral("--pki"),
                              pki.path()};
    // Not trusted yet: one line with what to decide on, and nothing listed.
    Run r = run(secured);
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.out.isEmpty());
    QCOMPARE(r.err.count(u'\n'), 1);
    QVERIFY2(r.err.contains(QStringLiteral("is not trusted")), qPrintable(r.err));
    // The 40 hex-digit SHA-1 thumbprint is captured, and later steps use it to find the
    // certificate.
    const QRegularExpressionMatch thumbprint =
        QRegularExpression(QStringLiteral("SHA-1 ([0-9A-F]{40})")).match(r.err);
    QVERIFY2(thumbprint.hasMatch(), qPrintable(r.err));
    const QString sha1 = thumbprint.captured(1);
    QVERIFY2(r.err.contains(QStringLiteral("CN=")), qPrintable(r.err));
    // An untrusted answer must not create trusted/certs.
    QVERIFY(!QDir(pki.filePath(QStringLiteral("trusted/certs"))).exists());

    // --trust-server trusts it and keeps it, named by its thumbprint.
    r = run(secured + QStringList{QStringLiteral("--trust-server")});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral("now trusted")) && r.err.contains(sha1), qPrintable(r.err));
    // The kept certificate is stored as the thumbprint plus ".der", and it is the only file there.
    QCOMPARE(QDir(pki.filePath(QStringLiteral("trusted/certs"))).entryList(QDir::Files),
             QStringList{sha1 + QStringLiteral(".der")});
    // A second run now succeeds without --trust-server.
    r = run(secured);
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));

    // The store as the pki job shows and changes it.
    const auto pkiJob = [&](QStringList arguments) {
        arguments.prepend(QStringLiteral("pki"));
        arguments << QStringLiteral("--pki") << pki.path();
        arguments.prepend(m_home.path());
        arguments.prepend(QStringLiteral("--home"));
        return runProcess(cfg4416Executable(), arguments);
    };
    r = pkiJob({QStringLiteral("list")});
    QCOMPARE(r.exitCode, 0);
    QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    // A header and one certificate.
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].startsWith(QStringLiteral("Place")) &&
                 lines[0].contains(QStringLiteral("SHA-1 Thumbprint")),
             qPrintable(lines[0]));
    QVERIFY2(lines[1].startsWith(QStringLiteral("trusted")) && lines[1].contains(sha1), qPrintable(lines[1]));

    // The thumbprint is accepted in lower case.
    r = pkiJob({QStringLiteral("reject"), sha1.toLower()});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    r = pkiJob({QStringLiteral("list")});
    lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    // The same certificate now shows as rejected; there are still two lines.
    QVERIFY2(lines.size() == 2 && lines[1].startsWith(QStringLiteral("rejected")), qPrintable(r.out));
    r = run(secured);
    QCOMPARE(r.exitCode, 2);
    // A server rejected once is refused on the next secured scan.
    QVERIFY2(r.err.contains(QStringLiteral("rejected before")), qPrintable(r.err));

    // A certificate from a file, PEM or DER.
    const TestCertificate other = makeTestCertificate({});
    const QString file = pki.filePath(QStringLiteral("other.pem"));
    QVERIFY(writeTestFile(file.toStdString(), other.certificatePem));
    r = pkiJob({QStringLiteral("trust"), file});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    // trust reports the certificate's CN on standard output.
    QVERIFY2(r.out.startsWith(QStringLiteral("trusted: CN=uaprobe test server")), qPrintable(r.out));
    r = pkiJob({QStringLiteral("list")});
    // Header, the rejected server and the trusted file: three lines.
    QCOMPARE(r.out.split(u'\n', Qt::SkipEmptyParts).size(), 3);
}

void tst_ScanJob::pkiJobFailures_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("errorStart");
    QTest::newRow("no-command") << QStringList{"pki"} << "usage: cfg4416 pki";
    QTest::newRow("unknown-command") << QStringList{"pki", "delete", "x"} << "usage: cfg4416 pki";
    QTest::newRow("trust-without-file") << QStringList{"pki", "trust"} << "usage: cfg4416 pki";
    QTest::newRow("trust-missing-file")
        << QStringList{"pki", "trust", "/nonexistent/x.der"} << "/nonexistent/x.der: no such file";
    QTest::newRow("trust-not-a-certificate")
        << QStringList{"pki", "trust", "/etc/hostname"} << "/etc/hostname: not a certificate";
    QTest::newRow("reject-not-a-thumbprint")
        << QStringList{"pki", "reject", "12AB"} << "pki: \"12AB\" is not";
    QTest::newRow("reject-unknown") << QStringList{"pki", "reject", QString(40, u'A')}
                                    << "pki: no certificate with thumbprint";
}

void tst_ScanJob::pkiJobFailures()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, errorStart);
    QTemporaryDir pki;
    // No --home here: each failure row gets only its own empty --pki folder, and its arguments
    // start with "pki".
    arguments << QStringLiteral("--pki") << pki.path();
    const Run r = runProcess(cfg4416Executable(), arguments);
    QCOMPARE(r.exitCode, 2);
    QVERIFY(r.out.isEmpty());
    QVERIFY2(r.err.startsWith(errorStart), qPrintable(r.err));
}

QTEST_GUILESS_MAIN(tst_ScanJob)
#include "tst_scanjob.moc"
