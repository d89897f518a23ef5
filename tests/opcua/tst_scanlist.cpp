// The scan's logic without windows: browse records to grid texts and variables, the records of a
// scan with their 8-bit texts, the connection record, the list limit and the worker thread.
#include "browserecords.h"
#include "conversions.h"
#include "scanconnection.h"
#include "scanlist.h"
#include "scanworker.h"
#include "topc_ua_server.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <cstring>
#include <thread>

using uaprobe::NodeId;
using uaprobe::ScannedVariable;

namespace {

// Returns a record of the given identifier kind with every numeric field and GUID byte cleared by
// memset. Its three text pointers all point at one static empty string, so the conversions meet a
// null pointer only where a test sets one.
opcua_structure record(quint16 kind = 0)
{
    opcua_structure r;
    std::memset(&r, 0, sizeof r);
    static char empty[] = "";
    r.identifierType = kind;
    r.stringname = empty;
    r.byteString = empty;
    r.displayName = empty;
    return r;
}

// The defaults are dataType 10 (Double in the code list) and access 3 (the read and write bits).
ScannedVariable variable(NodeId id, const std::string &name, int dataType = 10, quint8 access = 3)
{
    ScannedVariable v;
    v.nodeId = std::move(id);
    v.displayName = name;
    v.dataType = dataType;
    v.accessLevel = access;
    return v;
}

// std::string keeps its length, so the bytes may include a zero, as one scanned variable below
// needs.
NodeId byteStringId(const std::string &bytes, quint16 ns)
{
    NodeId id;
    id.namespaceIndex = ns;
    id.type = NodeId::Type::ByteString;
    id.text = bytes;
    return id;
}

// Names the variables prefix0, prefix1 and so on, so that their order after appending can be
// checked by name.
QList<TOPC_UA_Variable> named(const QString &prefix, int count)
{
    QList<TOPC_UA_Variable> list;
    for (int i = 0; i < count; ++i) {
        TOPC_UA_Variable v;
        v.DispalyName = prefix + QString::number(i);
        list.append(v);
    }
    return list;
}

} // namespace

class tst_ScanList : public QObject
{
    Q_OBJECT

private slots:
    void accessLevels_data();
    void accessLevels();
    void identifiers_data();
    void identifiers();
    void dataTypes_data();
    void dataTypes();
    void variableFromRecord();
    void serverTextsAreShownEscaped();
    void recordsOfAScan();
    void appendedRecordsKeepTheirTexts();
    void connectionRecord();
    void connectionCodes_data();
    void connectionCodes();
    void appendWithinLimit_data();
    void appendWithinLimit();
    void workerDeliversProgressAndResult();
    void workerCancelledOnDestruction();
    void workerReportsAThrownError();
};

void tst_ScanList::accessLevels_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("read");
    QTest::addColumn<bool>("write");
    QTest::addColumn<QString>("access");
    // Bit 1 gives the read tick and bit 2 the write tick, while bit 4 gives neither; level 0
    // offers both ticks. The access text is Read or Write only for levels exactly 1 or 2. Any
    // other level, even 4 with no tick, shows Read/Write.
    QTest::newRow("0-no-level-offers-both") << 0 << true << true << "Read/Write";
    QTest::newRow("1-read") << 1 << true << false << "Read";
    QTest::newRow("2-write") << 2 << false << true << "Write";
    QTest::newRow("3-read-write") << 3 << true << true << "Read/Write";
    QTest::newRow("4-history-only") << 4 << false << false << "Read/Write";
    QTest::newRow("5-read-and-history") << 5 << true << false << "Read/Write";
    QTest::newRow("7-all") << 7 << true << true << "Read/Write";
}

void tst_ScanList::accessLevels()
{
    QFETCH(int, level);
    QFETCH(bool, read);
    QFETCH(bool, write);
    QFETCH(QString, access);
    // The default record is kind 0 with dataType 0, a known type, so the ticks here depend only on
    // the level.
    opcua_structure r = record();
    r.accessLevel = quint8(level);
    const ScanRow row = scanRow(r);
    QCOMPARE(row.read, read);
    QCOMPARE(row.write, write);
    QCOMPARE(row.access, access);
}

void tst_ScanList::identifiers_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("text"); // 8-bit identifier text
    QTest::addColumn<QString>("nodeType");
    QTest::addColumn<QString>("nodeId");
    // Kinds 0, 3, 4 and 5 are Numeric, String, Guid and ByteString. Other kinds give an empty node
    // type and identifier. A string identifier is 8-bit and read through the code page, as the
    // expected é and € show.
    QTest::newRow("numeric-largest") << 0 << QByteArray() << "Numeric"
                                     << "4294967295";
    QTest::newRow("string-8-bit") << 3 << QByteArray("Temp\xe9rature \x80") << "String"
                                  << QString::fromUtf8("Température €");
    QTest::newRow("guid") << 4 << QByteArray() << "Guid"
                          << "12345678-9ABC-DEF0-0102-030405060708";
    QTest::newRow("byte-string-as-text") << 5 << QByteArray("opaque-id") << "ByteString"
                                         << "opaque-id";
    QTest::newRow("kind-1-has-no-text") << 1 << QByteArray() << ""
                                        << "";
    QTest::newRow("kind-2-has-no-text") << 2 << QByteArray() << ""
                                        << "";
    QTest::newRow("kind-9") << 9 << QByteArray() << ""
                            << "";
}

void tst_ScanList::identifiers()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, text);
    QFETCH(QString, nodeType);
    QFETCH(QString, nodeId);
    opcua_structure r = record(quint16(kind));
    // Every identifier field is filled whatever the kind, so each row proves that only the field
    // matching the kind is read.
    r.numeric = 4294967295u;
    r.guide1 = 0x12345678;
    r.guide2 = 0x9ABC;
    r.guide3 = 0xDEF0;
    const quint8 bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::memcpy(r.guide4, bytes, 8);
    if (kind == 3)
        r.stringname = text.data();
    if (kind == 5)
        r.byteString = text.data();
    // 65535, the largest quint16, checks that the namespace index is neither narrowed nor read as
    // signed.
    r.nameSpaceIndex = 65535;
    const ScanRow row = scanRow(r);
    QCOMPARE(row.nodeType, nodeType);
    QCOMPARE(row.nodeId, nodeId);
    QCOMPARE(row.nameSpaceIndex, QStringLiteral("65535"));

    // The variable a tick makes names the same node.
    const TOPC_UA_Variable v = scannedVariable(r);
    QCOMPARE(v.NodeType(), nodeType);
    QCOMPARE(v.NodeID(), nodeId);
    QCOMPARE(v.nameSpaceIndex, quint16(65535));
}

void tst_ScanList::dataTypes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("boolean") << 0 << "Boolean";
    QTest::newRow("int8") << 1 << "Int8";
    QTest::newRow("double") << 10 << "Double";
    QTest::newRow("byte-string") << 14 << "ByteString";
    // Codes outside 0..14 have no grid text.
    QTest::newRow("unknown-minus-1") << -1 << "";
    QTest::newRow("unknown-15") << 15 << "";
}

void tst_ScanList::dataTypes()
{
    QFETCH(int, code);
    QFETCH(QString, text);
    opcua_structure r = record();
    r.dataType = code;
    r.accessLevel = 3;
    const ScanRow row = scanRow(r);
    QCOMPARE(row.dataType, text);
    // A type the device cannot exchange would be saved as Boolean: such a row is offered unticked.
    QCOMPARE(row.read, !text.isEmpty());
    QCOMPARE(row.write, !text.isEmpty());
    QCOMPARE(hasDeviceDataType(r), !text.isEmpty());
    // The variable keeps the raw code even when it is unknown; only the grid text is blank.
    QCOMPARE(scannedVariable(r).dataType, code);
}

void tst_ScanList::variableFromRecord()
{
    // The literal is split so that the C is not read as a further hex digit of the \xb0 escape.
    QByteArray name("Pression \xb0"
                    "C");
    QByteArray id("Line1.P");
    opcua_structure r = record(3);
    r.displayName = name.data();
    r.stringname = id.data();
    r.nameSpaceIndex = 4;
    r.dataType = 9;
    r.accessLevel = 1;
    const TOPC_UA_Variable v = scannedVariable(r);
    // A variable made from a record starts enabled, as if its tick were set.
    QCOMPARE(v.Enable, true);
    QCOMPARE(v.DispalyName, QString::fromUtf8("Pression °C"));
    QCOMPARE(v.stringname, QStringLiteral("Line1.P"));
    QCOMPARE(v.identifierType, quint16(3));
    QCOMPARE(v.dataType, 9);
    // Everything the user sets later keeps its construction value.
    TOPC_UA_Variable expected;
    expected.Enable = true;
    expected.DispalyName = v.DispalyName;
    expected.stringname = v.stringname;
    expected.identifierType = 3;
    expected.nameSpaceIndex = 4;
    expected.dataType = 9;
    QCOMPARE(v, expected);
    QCOMPARE(v.StartBit, QStringLiteral("0"));
    QVERIFY(v.VarArray.isEmpty() && v.Time.isEmpty() && v.Position.isEmpty());

    // Null texts read as empty texts.
    opcua_structure bare = record(5);
    // Null pointers are set on purpose here, unlike the empty strings record() gives.
    bare.byteString = nullptr;
    bare.displayName = nullptr;
    QCOMPARE(scannedVariable(bare).byteString, QString());
    QCOMPARE(scanRow(bare).displayName, QString());
}

void tst_ScanList::serverTextsAreShownEscaped()
{
    // What a server names its nodes reaches the grid, the table of `scan` and the editor as visible
    // escapes; the identifier the device uses stays as the server has it.
    QByteArray name("Tank\x1b[2J\x07Level\x81");
    QByteArray id("Line\n1");
    opcua_structure r = record(3);
    r.displayName = name.data();
    r.stringname = id.data();
    const ScanRow row = scanRow(r);
    QCOMPARE(row.displayName, QStringLiteral("Tank\\x1B[2J\\x07Level\\x81"));
    // The grid shows the newline as \x0A, while the variable's stringname keeps the raw newline.
    QCOMPARE(row.nodeId, QStringLiteral("Line\\x0A1"));
    const TOPC_UA_Variable v = scannedVariable(r);
    QCOMPARE(v.DispalyName, row.displayName);
    QCOMPARE(v.stringname, QStringLiteral("Line\n1"));

    // A name of 60,000 characters is cut where it is shown.
    QByteArray longName(60000, 'n');
    r.displayName = longName.data();
    // The shown text stays under 1100 characters and ends with the full byte count.
    QVERIFY(scanRow(r).displayName.size() < 1100);
    QVERIFY(scanRow(r).displayName.endsWith(QStringLiteral("(60000 bytes)")));
}

void tst_ScanList::recordsOfAScan()
{
    NodeId guid;
    guid.namespaceIndex = 2;
    guid.type = NodeId::Type::Guid;
    // data2 and data3 are left zero, so they print as 0000. data4 prints as the 0908 group
    // followed by the other six bytes.
    guid.guid.data1 = 0xA1B2C3D4;
    guid.guid.data4 = {9, 8, 7, 6, 5, 4, 3, 2};
    // Of six scanned variables, assign leaves out two, so four records remain. A display name
    // character outside the code page becomes "?", and the zero byte ends the last name at "Cut".
    const std::vector<ScannedVariable> scanned = {
        variable(NodeId::numericId(4711, 1), "Numeric", 10, 1),
        variable(NodeId::stringId("Special.Temp\xc3\xa9rature", 1), "Temp\xc3\xa9rature", -1, 3),
        variable(NodeId::stringId("Special.\xce\x94", 1), "Delta"),     // not in the code page: left out
        variable(byteStringId(std::string("a\0b", 3), 1), "Zero byte"), // cannot be a text: left out
        variable(byteStringId("opaque", 3), "Opaque \xce\x94", 0, 2),   // the name takes a "?"
        variable(guid, std::string("Cut\0off", 7), 13, 0),
    };
    uaprobe::BrowseRecords list;
    QCOMPARE(list.assign(scanned), 2);
    QCOMPARE(list.size(), 4);
    QStringList ids, names;
    for (const opcua_structure &r : list.records()) {
        QVERIFY(r.stringname && r.byteString && r.displayName); // never null
        // Each stored length agrees with strlen of its 8-bit text. For example, 19 is 12 for
        // "Special.Temp" plus 7 for "érature" at one byte each, where the UTF-8 source takes 20
        // bytes.
        QCOMPARE(r.displayNameLength, quint32(std::strlen(r.displayName)));
        const ScanRow row = scanRow(r);
        ids << row.nodeType + u':' + row.nodeId;
        names << row.displayName;
    }
    QCOMPARE(ids, QStringList({"Numeric:4711", QString::fromUtf8("String:Special.Température"),
                               "ByteString:opaque", "Guid:A1B2C3D4-0000-0000-0908-070605040302"}));
    QCOMPARE(names, QStringList({"Numeric", QString::fromUtf8("Température"), "Opaque ?", "Cut"}));
    QCOMPARE(QByteArray(list.at(1).stringname), QByteArray("Special.Temp\xe9rature"));
    QCOMPARE(list.at(1).stringLength, quint32(19));
    QCOMPARE(list.at(2).byteStringLength, quint32(6));
    // The data type -1 and the access level pass into the records unchanged.
    QCOMPARE(list.at(1).dataType, -1);
    QCOMPARE(list.at(2).accessLevel, quint8(2));

    // A new scan replaces the whole list.
    QCOMPARE(list.assign({variable(NodeId::numericId(1), "Only")}), 0);
    QCOMPARE(list.size(), 1);
    QCOMPARE(QByteArray(list.at(0).displayName), QByteArray("Only"));
    list.clear();
    QVERIFY(list.isEmpty());
}

void tst_ScanList::appendedRecordsKeepTheirTexts()
{
    uaprobe::BrowseRecords list;
    {
        QByteArray name("First");
        opcua_structure r = record(3);
        r.displayName = name.data();
        r.stringname = name.data();
        list.append(r);
        // The source bytes are overwritten after append, yet still read "First" below, so append
        // copies the texts into storage the list owns.
        name.fill('x');
    }
    // Many more texts later, the first record's texts are where they were.
    const char *before = list.at(0).displayName;
    // 5000 more appends grow the list far past its first size. The pointer comparison then proves
    // that the first record's text stayed at the same address.
    for (int i = 0; i < 5000; ++i) {
        QByteArray text = QByteArray::number(i);
        opcua_structure r = record(3);
        r.displayName = text.data();
        list.append(r);
    }
    QCOMPARE(list.at(0).displayName, before);
    QCOMPARE(QByteArray(list.at(0).displayName), QByteArray("First"));
    QCOMPARE(QByteArray(list.at(0).stringname), QByteArray("First"));
    // Index 4999 holds "4998" because index 0 is "First" and the loop numbers from 0.
    QCOMPARE(QByteArray(list.at(4999).displayName), QByteArray("4998"));
}

void tst_ScanList::connectionRecord()
{
    TOPC_UA_Server server;
    // The blanks around the address stay in the record, but scanSettings trims them, as the check
    // further down shows.
    server.ServerAddress = QStringLiteral(" opc.tcp://plc:4840 ");
    server.Authorization = QStringLiteral("Username and Password");
    server.UserName = QString::fromUtf8("Müller");
    server.Password = QString::fromUtf8("s3cret-pässword€Δ");
    server.SecurityType = QStringLiteral("Sign");
    server.SecurityPolicy = QStringLiteral("Basic 256 SHA 256");

    ScanConnection connection;
    QVERIFY(!connection.hasAddress());
    connection.setFrom(server);
    const opcua_server_to_discover &r = connection.record();
    QVERIFY(connection.hasAddress());
    QCOMPARE(QByteArray(r.server_address), QByteArray(" opc.tcp://plc:4840 "));
    // Record texts are 8-bit, one byte for ü, while the settings are UTF-8. The "?" that replaced
    // Δ in the record also appears in the settings, so the lost character is not recovered there.
    QCOMPARE(QByteArray(r.username), QByteArray("M\xfcller"));
    // The 8-bit texts: a character outside the code page becomes "?".
    QCOMPARE(QByteArray(r.password), QByteArray("s3cret-p\xe4ssword\x80?"));
    // Empty fields are empty texts, never null pointers.
    QVERIFY(r.cert && r.priv_key);
    QCOMPARE(QByteArray(r.cert), QByteArray());
    // "Username and Password" gives code 1, "Sign" gives 1, and "Basic 256 SHA 256" gives 3.
    QCOMPARE(r.user_pass_auth_flag, 1);
    QCOMPARE(r.security_type, 1);
    QCOMPARE(r.security_policy, 3);

    // The home folder is given on each call and copied into the settings.
    const uaprobe::ScanSettings s = connection.scanSettings(QStringLiteral("/home/x"));
    QCOMPARE(s.connection.serverAddress, std::string("opc.tcp://plc:4840"));
    QCOMPARE(s.connection.userName, std::string("M\xc3\xbcller"));
    QCOMPARE(s.connection.password, std::string("s3cret-p\xc3\xa4ssword\xe2\x82\xac?"));
    QVERIFY(s.connection.authorization == uaprobe::Authorization::UserPassword);
    QVERIFY(s.connection.securityMode == uaprobe::MessageSecurityMode::Sign);
    QVERIFY(s.connection.securityPolicy == uaprobe::SecurityPolicyId::Basic256Sha256);
    QCOMPARE(s.connection.homeFolder, std::string("/home/x"));

    // A new server replaces every text.
    TOPC_UA_Server other;
    other.Certificate = QStringLiteral("-----BEGIN CERTIFICATE-----\nAAAA\n-----END CERTIFICATE-----\n");
    connection.setFrom(other);
    QVERIFY(!connection.hasAddress());
    QCOMPARE(QByteArray(connection.record().username), QByteArray());
    QCOMPARE(connection.scanSettings(QString()).connection.certificatePem, other.Certificate.toStdString());
}

void tst_ScanList::connectionCodes_data()
{
    QTest::addColumn<QString>("auth");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("policy");
    QTest::addColumn<int>("authCode");
    QTest::addColumn<int>("modeCode");
    QTest::addColumn<int>("policyCode");
    // The codes are Anonymous 0, user 1 and Certificate 2; None 0, Sign 1 and Sign and Encrypt 2;
    // None 0, Basic 128 RSA 15 1 and AES 256 SHA 256 RSA PSS 5. Matching is exact, so a lower-case
    // or unspaced text counts as unknown.
    QTest::newRow("anonymous-none") << "Anonymous"
                                    << "None"
                                    << "None" << 0 << 0 << 0;
    QTest::newRow("certificate-encrypt-pss") << "Certificate"
                                             << "Sign and Encrypt"
                                             << "AES 256 SHA 256 RSA PSS" << 2 << 2 << 5;
    QTest::newRow("rsa15-oaep") << "Anonymous"
                                << "Sign"
                                << "Basic 128 RSA 15" << 0 << 1 << 1;
    // Texts outside the lists give each list's last code.
    QTest::newRow("unknown-texts") << "anonymous"
                                   << ""
                                   << "Basic256Sha256" << 2 << 2 << 5;
}

void tst_ScanList::connectionCodes()
{
    QFETCH(QString, auth);
    QFETCH(QString, mode);
    QFETCH(QString, policy);
    QFETCH(int, authCode);
    QFETCH(int, modeCode);
    QFETCH(int, policyCode);
    TOPC_UA_Server server;
    server.Authorization = auth;
    server.SecurityType = mode;
    server.SecurityPolicy = policy;
    ScanConnection connection;
    connection.setFrom(server);
    QCOMPARE(connection.record().user_pass_auth_flag, authCode);
    QCOMPARE(connection.record().security_type, modeCode);
    QCOMPARE(connection.record().security_policy, policyCode);
    const uaprobe::ScanSettings s = connection.scanSettings(QString());
    QCOMPARE(int(s.connection.authorization), authCode);
    // The settings' security mode is one above the record code, so record 0 (None) is 1.
    // Authorization and policy match code for code.
    QCOMPARE(int(s.connection.securityMode), modeCode + 1);
    QCOMPARE(int(s.connection.securityPolicy), policyCode);
}

void tst_ScanList::appendWithinLimit_data()
{
    QTest::addColumn<int>("existing");
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("leftOut");
    // New variables are added only while the list holds fewer than 1024, and the count left out is
    // returned. For example, 1500 into an empty list keeps 1024 and leaves out 476. A list already
    // at or above 1024 takes nothing and is not trimmed.
    QTest::newRow("room-for-all") << 10 << 20 << 30 << 0;
    QTest::newRow("exactly-full") << 1000 << 24 << 1024 << 0;
    QTest::newRow("one-too-many") << 1000 << 25 << 1024 << 1;
    QTest::newRow("big-scan-into-empty-list") << 0 << 1500 << 1024 << 476;
    QTest::newRow("list-already-full") << 1024 << 3 << 1024 << 3;
    QTest::newRow("list-longer-than-the-grid") << 1030 << 3 << 1030 << 3;
}

void tst_ScanList::appendWithinLimit()
{
    QFETCH(int, existing);
    QFETCH(int, added);
    QFETCH(int, size);
    QFETCH(int, leftOut);
    QList<TOPC_UA_Variable> list = named(QStringLiteral("old"), existing);
    // The :: selects the free function, since the test slot of the same name would otherwise hide
    // it.
    QCOMPARE(::appendWithinLimit(list, named(QStringLiteral("new"), added)), leftOut);
    QCOMPARE(list.size(), size);
    // The existing variables stay first, the new ones follow in order.
    if (existing > 0)
        QCOMPARE(list.first().DispalyName, QStringLiteral("old0"));
    if (size > existing) {
        QCOMPARE(list[existing].DispalyName, QStringLiteral("new0"));
        QCOMPARE(list.last().DispalyName, QStringLiteral("new%1").arg(size - existing - 1));
    }
}

// ScanWorker is a QThread that runs the given scan function, then hands back its result through
// takeResult.
void tst_ScanList::workerDeliversProgressAndResult()
{
    std::atomic<int> calls{0};
    std::atomic<bool> onUiThread{true};
    const Qt::HANDLE uiThread = QThread::currentThreadId();
    ScanWorker worker({}, [&](const uaprobe::ScanSettings &s, const uaprobe::ProgressCallback &progress,
                              const std::atomic<bool> *) {
        ++calls;
        onUiThread = QThread::currentThreadId() == uiThread;
        uaprobe::ScanResult r;
        // 500 reports are made in a burst, each with nodesBrowsed set to i.
        for (size_t i = 1; i <= 500; ++i)
            progress({i, i / 2, 0});
        r.variables.push_back(variable(NodeId::stringId(s.connection.serverAddress, 1), "V"));
        return r;
    });
    QSignalSpy progressed(&worker, &ScanWorker::progressChanged);
    QSignalSpy finished(&worker, &QThread::finished);
    worker.start();
    // The thread may end before the spy starts waiting, so count rather than wait for a new emission.
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 5000);
    QCOMPARE(calls.load(), 1);
    // The scan function must have run on the worker's thread, not the test's.
    QVERIFY(!onUiThread);
    // Announcements wait for the reader: 500 reports gave one, and the figures are the latest.
    QCOMPARE(progressed.size(), 1);
    QCOMPARE(worker.progress().nodesBrowsed, size_t(500));
    const uaprobe::ScanResult r = worker.takeResult();
    QVERIFY(r.ok());
    QCOMPARE(r.variables.size(), size_t(1));
}

void tst_ScanList::workerCancelledOnDestruction()
{
    // The worker lives in the inner scope, so leaving that scope runs its destructor while the
    // browse is still going.
    std::atomic<bool> browsing{false};
    std::atomic<bool> sawCancel{false};
    QElapsedTimer timer;
    {
        ScanWorker worker({}, [&](const uaprobe::ScanSettings &, const uaprobe::ProgressCallback &,
                                  const std::atomic<bool> *cancel) {
            // A browse that only ends when it is cancelled.
            browsing = true;
            // The cancel flag is checked every 5 ms. Nothing inside sets it, so the loop ends only
            // when the worker's destruction sets it.
            while (!cancel->load())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            sawCancel = true;
            uaprobe::ScanResult r;
            r.status = uaprobe::Status::BadRequestCancelledByClient;
            r.errorText = "Cancelled";
            return r;
        });
        worker.start();
        QTRY_VERIFY(browsing.load());
        QVERIFY(worker.isRunning());
        // The timer starts just before the scope closes, so it measures only the destruction.
        timer.start();
    }
    QVERIFY(sawCancel);
    // sawCancel proves that the scan function saw the flag and finished before the destructor
    // returned, and within a second.
    QVERIFY(timer.elapsed() < 1000);
}

void tst_ScanList::workerReportsAThrownError()
{
    // The scan function throws instead of returning a result.
    ScanWorker worker({},
                      [](const uaprobe::ScanSettings &, const uaprobe::ProgressCallback &,
                         const std::atomic<bool> *) -> uaprobe::ScanResult { throw std::bad_alloc(); });
    worker.start();
    // wait() returning true shows that the thread ended normally despite the exception.
    QVERIFY(worker.wait(5000));
    const uaprobe::ScanResult r = worker.takeResult();
    QVERIFY(!r.ok());
    // The exception becomes a failed result that carries an error text.
    QVERIFY(!r.errorText.empty());
}

// A core application gives the event loop that queued signals and the QTRY macros need, without
// widgets.
QTEST_GUILESS_MAIN(tst_ScanList)
#include "tst_scanlist.moc"
