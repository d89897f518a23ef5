/*
 * Tests the reading and writing of the OPC UA client file through OpcUaClientFile: write to bytes,
 * save to a path, and load into a server list with a status and an optional reason. sampleServers
 * builds one fixed list that serves the byte-for-byte golden comparison, the round trip and the
 * failed save. The load tests seed the list with a server first to show that loading replaces what
 * was held, and that Missing or Failed leaves it empty. Fixtures are read from the folder named by
 * CFG4416_TEST_DATA.
 */
#include "opcuaclientfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString dataPath(const QString &name) { return QDir(qEnvironmentVariable("CFG4416_TEST_DATA")).filePath(name); }

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, so callers that need a fixture check for
    // non-empty bytes.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Two servers covering every attribute: texts needing escapes, a multi-line certificate, each node
// identifier kind, a write variable whose record holds array settings, and a server without variables.
OpcUaServerList sampleServers()
{
    OpcUaServerList servers;
    TOPC_UA_Server &s1 = servers.emplace_back();
    s1.Enable = true;
    s1.ServerAddress = QStringLiteral("opc.tcp://192.168.2.10:4840");
    s1.Authorization = QStringLiteral("Username and Password");
    s1.UserName = QStringLiteral("op");
    // The password's spaces, including the trailing one, must survive the round trip.
    s1.Password = QStringLiteral("se cret ");
    s1.SecurityType = QStringLiteral("Sign");
    s1.SecurityPolicy = QStringLiteral("Basic 256 SHA 256");
    s1.Mnemonic = QStringLiteral("Line 1 <A&B> \"q\"");

    TOPC_UA_Variable &r1 = s1.Var_List_R.emplace_back();
    r1.Enable = true;
    r1.DispalyName = QStringLiteral("Temp");
    r1.setNodeType(QStringLiteral("Numeric"));
    r1.setNodeID(QStringLiteral("1001"));
    r1.setVarType(QStringLiteral("Float"));
    r1.nameSpaceIndex = 2;
    r1.VarArray = QStringLiteral("Variable");
    r1.Start = r1.Len = QStringLiteral("0");
    r1.OnChange = r1.OnCMD = r1.OnTimer = QStringLiteral("N");
    r1.Time = QStringLiteral("100");
    r1.Position = QStringLiteral("0");
    r1.Swap = true;
    r1.Mnemonic = QStringLiteral("T1");

    // This row is left disabled, so a disabled variable is also written and read back.
    TOPC_UA_Variable &r2 = s1.Var_List_R.emplace_back();
    r2.DispalyName = QStringLiteral("Id");
    r2.setNodeType(QStringLiteral("Guid"));
    // Given in lowercase, this Guid comes back uppercase after loading, as roundTrip checks.
    r2.setNodeID(QStringLiteral("12345678-9abc-def0-1122-334455667788"));
    r2.setVarType(QStringLiteral("Double"));
    r2.VarArray = QStringLiteral("Array");
    r2.Start = QStringLiteral("2");
    r2.Len = QStringLiteral("4");
    r2.OnChange = r2.OnCMD = r2.OnTimer = QStringLiteral("N");
    r2.Time = QStringLiteral("250");
    r2.Position = QStringLiteral("4");
    r2.Swap_Word = true;

    TOPC_UA_Variable &r3 = s1.Var_List_R.emplace_back();
    r3.Enable = true;
    r3.DispalyName = QStringLiteral("Raw");
    r3.setNodeType(QStringLiteral("ByteString"));
    r3.setNodeID(QStringLiteral("AQID"));
    r3.setVarType(QStringLiteral("ByteString"));
    r3.VarArray = QStringLiteral("Variable");
    r3.Start = QStringLiteral("0");
    r3.Len = QStringLiteral("20");
    r3.OnChange = r3.OnCMD = r3.OnTimer = QStringLiteral("N");
    r3.Time = QStringLiteral("1000");
    r3.Position = QStringLiteral("36");
    r3.StartBit = QStringLiteral("0");

    TOPC_UA_Variable &w1 = s1.Var_List_W.emplace_back();
    w1.Enable = true;
    w1.DispalyName = QStringLiteral("Cmd");
    w1.setNodeType(QStringLiteral("String"));
    w1.setNodeID(QStringLiteral("Pump.Cmd"));
    w1.setVarType(QStringLiteral("Int16"));
    w1.nameSpaceIndex = 3;
    // These array settings are not written for a write variable: it is saved as "Var" with Start
    // and Length "0".
    w1.VarArray = QStringLiteral("Array");
    w1.Start = QStringLiteral("7");
    w1.Len = QStringLiteral("9");
    w1.OnChange = QStringLiteral("Y");
    w1.OnCMD = QStringLiteral("N");
    w1.OnTimer = QStringLiteral("Y");
    w1.Time = QStringLiteral("500");
    w1.Position = QStringLiteral("10");
    w1.StartBit = QStringLiteral("3");
    w1.Swap_All = true;
    w1.Mnemonic = QStringLiteral("C");

    // The second server has no variables, so it is written with two empty lists.
    TOPC_UA_Server &s2 = servers.emplace_back();
    s2.ServerAddress = QStringLiteral("opc.tcp://plc:4840");
    s2.Authorization = QStringLiteral("Certificate");
    // The line breaks and the tab in the certificate, and the CR LF in the private key, test how
    // control characters in text are kept.
    s2.Certificate = QStringLiteral("-----BEGIN CERTIFICATE-----\nMIIB\tx\n-----END CERTIFICATE-----\n");
    s2.PrivateKey = QStringLiteral("K\r\nL");
    s2.SecurityType = QStringLiteral("Sign and Encrypt");
    s2.SecurityPolicy = QStringLiteral("AES 256 SHA 256 RSA PSS");
    return servers;
}

} // namespace

class tst_OpcUaClientFile : public QObject
{
    Q_OBJECT

private slots:
    void goldenFile();
    void roundTrip();
    void writeListAlwaysSingleValues();
    void defaultsOnReading();
    void foreignLayout();
    void missingFileIsEmpty();
    void unloadable_data();
    void unloadable();
    void failedSaveLeavesFileWhole();
};

void tst_OpcUaClientFile::goldenFile()
{
    QByteArray bytes;
    QVERIFY(OpcUaClientFile::write(sampleServers(), bytes));
    const QByteArray golden = readAll(dataPath(QStringLiteral("golden_two_servers.xml")));
    QVERIFY(!golden.isEmpty());
    // The written bytes must equal the stored golden file exactly.
    QCOMPARE(bytes, golden);
}

void tst_OpcUaClientFile::roundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("OPC_UA_Client.xml"));
    OpcUaServerList expected = sampleServers();
    QVERIFY(OpcUaClientFile::save(path, expected));

    OpcUaServerList loaded;
    // The extra server must be gone after loading, since exactly two are expected.
    loaded.append(TOPC_UA_Server()); // whatever was held before is dropped
    QString reason;
    QCOMPARE(OpcUaClientFile::load(path, loaded, &reason), OpcUaClientFile::Status::Loaded);
    QVERIFY2(reason.isEmpty(), qPrintable(reason));

    // A write variable comes back as a single value, whatever its record held.
    TOPC_UA_Variable &w1 = expected[0].Var_List_W[0];
    // The expected list is brought to what a write variable loads as, so that whole lists can be
    // compared.
    w1.VarArray = QStringLiteral("Var");
    w1.Start = w1.Len = QStringLiteral("0");
    QCOMPARE(loaded.size(), 2);
    QCOMPARE(loaded[0].Var_List_R, expected[0].Var_List_R);
    QCOMPARE(loaded[0].Var_List_W, expected[0].Var_List_W);
    QCOMPARE(loaded, expected);
    QCOMPARE(loaded[1].Certificate, expected[1].Certificate); // line breaks and tabs survive
    QCOMPARE(loaded[0].Var_List_R[1].NodeID(), QStringLiteral("12345678-9ABC-DEF0-1122-334455667788"));

    // Saving what was loaded gives the same bytes again.
    const QByteArray first = readAll(path);
    // Saving the loaded list must give the first save's bytes again, so a load and save cycle is
    // stable.
    QVERIFY(OpcUaClientFile::save(path, loaded));
    QCOMPARE(readAll(path), first);
}

void tst_OpcUaClientFile::writeListAlwaysSingleValues()
{
    QByteArray bytes;
    QVERIFY(OpcUaClientFile::write(sampleServers(), bytes));
    QVERIFY(bytes.contains(R"(<OPC_UA_Write_Var><Variable Enable="1" DisplayName="Cmd" NodeType="String" )"
                           R"(NodeID="Pump.Cmd" VarType="Int16" NameSpaceIndex="3" VarArray="Var" Start="0" )"
                           R"(Length="0" OnChange="1" OnCMD="0" OnTimer="1" )"));
    // A server without variables has two empty lists.
    QVERIFY(bytes.contains("<OPC_UA_Variables><OPC_UA_Read_Var/><OPC_UA_Write_Var/></OPC_UA_Variables>"));
    QVERIFY(!bytes.startsWith("<?xml"));
    // The document has no declaration and no newline, so the certificate's line breaks must be
    // written escaped.
    QVERIFY(!bytes.contains('\n'));
}

void tst_OpcUaClientFile::defaultsOnReading()
{
    OpcUaServerList servers;
    QString reason;
    QCOMPARE(OpcUaClientFile::load(dataPath(QStringLiteral("defaults.xml")), servers, &reason),
             OpcUaClientFile::Status::Loaded);
    QCOMPARE(servers.size(), 1);
    // value(0) gives a default variable rather than failing if the fixture holds no read variable.
    const TOPC_UA_Variable &r = servers[0].Var_List_R.value(0);
    QCOMPARE(r.VarArray, QStringLiteral("Variable"));
    QCOMPARE(r.Start, QStringLiteral("0"));
    QCOMPARE(r.Len, QStringLiteral("0"));
    QCOMPARE(r.StartBit, QStringLiteral("0"));
    QCOMPARE(r.Swap, true);
    QCOMPARE(r.Swap_All, false);
    QCOMPARE(r.OnChange, QStringLiteral("Y"));
    QCOMPARE(r.OnTimer, QStringLiteral("N")); // only "1" is on
    QCOMPARE(r.VarType(), QStringLiteral("UInt16"));
    const TOPC_UA_Variable &w = servers[0].Var_List_W.value(0);
    QCOMPARE(w.Enable, false); // "true" is not "1"
    QCOMPARE(w.Time, QString());
    // Time stays empty when not given, while Position comes from the fixture.
    QCOMPARE(w.Position, QStringLiteral("2"));
}

void tst_OpcUaClientFile::foreignLayout()
{
    OpcUaServerList servers;
    QString reason;
    QCOMPARE(OpcUaClientFile::load(dataPath(QStringLiteral("foreign_layout.xml")), servers, &reason),
             OpcUaClientFile::Status::Loaded);
    QVERIFY2(reason.isEmpty(), qPrintable(reason));
    QCOMPARE(servers.size(), 1);
    QCOMPARE(servers[0].Enable, true);
    QCOMPARE(servers[0].Authorization, QStringLiteral("Username and Password"));
    QCOMPARE(servers[0].Password, QStringLiteral("pw"));
    QCOMPARE(servers[0].Var_List_R.size(), 1);
    QCOMPARE(servers[0].Var_List_W.size(), 0);
    const TOPC_UA_Variable &v = servers[0].Var_List_R[0];
    QCOMPARE(v.NodeType(), QStringLiteral("Guid"));
    QCOMPARE(v.NodeID(), QStringLiteral("00112233-4455-6677-8899-AABBCCDDEEFF"));
    QCOMPARE(v.VarType(), QStringLiteral("Guid"));
    QCOMPARE(int(v.nameSpaceIndex), 16);
}

void tst_OpcUaClientFile::missingFileIsEmpty()
{
    QTemporaryDir dir;
    OpcUaServerList servers{TOPC_UA_Server()};
    QCOMPARE(OpcUaClientFile::load(dir.filePath(QStringLiteral("OPC_UA_Client.xml")), servers),
             OpcUaClientFile::Status::Missing);
    QVERIFY(servers.isEmpty());
}

void tst_OpcUaClientFile::unloadable_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("reason"); // a part of the reason given

    QTest::newRow("server-attribute") << "broken_server_attribute.xml"
                                      << "server 2 lacks the attribute \"Mnemonic\"";
    QTest::newRow("variable-attribute") << "broken_variable_attribute.xml"
                                        << "read variable 2 of server 1 lacks the attribute \"NodeID\"";
    QTest::newRow("namespace-index") << "broken_namespace_index.xml" << "NameSpaceIndex \"two\" is not a number";
    QTest::newRow("no-variables-element") << "broken_no_variables.xml"
                                          << "server 1 lacks the element \"OPC_UA_Variables\"";
    QTest::newRow("no-write-list") << "broken_no_write_list.xml" << "lacks the element \"OPC_UA_Write_Var\"";
    QTest::newRow("no-server-list") << "broken_no_server_list.xml" << "lacks the element \"OPC_UA_Server_List\"";
    QTest::newRow("wrong-root") << "broken_wrong_root.xml" << "the root element is \"Client\"";
    QTest::newRow("not-well-formed") << "broken_not_well_formed.xml" << "not well-formed XML at line 1";
    QTest::newRow("second-root") << "broken_two_roots.xml" << "not well-formed XML";
    QTest::newRow("empty-file") << "broken_empty.xml" << "Premature end of document";
}

void tst_OpcUaClientFile::unloadable()
{
    QFETCH(QString, file);
    QFETCH(QString, reason);
    const QString path = dataPath(file);
    const QByteArray before = readAll(path);
    OpcUaServerList servers{TOPC_UA_Server()};
    QString why;
    // Every broken fixture gives Failed, and the reason must contain the row's text.
    QCOMPARE(OpcUaClientFile::load(path, servers, &why), OpcUaClientFile::Status::Failed);
    QVERIFY2(why.contains(reason), qPrintable(why));
    // Nothing of a broken file is kept, and reading it changes nothing on disk.
    QVERIFY(servers.isEmpty());
    QCOMPARE(readAll(path), before);
}

void tst_OpcUaClientFile::failedSaveLeavesFileWhole()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("OPC_UA_Client.xml"));
    QVERIFY(OpcUaClientFile::save(path, sampleServers()));
    const QByteArray before = readAll(path);

    // A character XML cannot carry: the save is refused and names where it is.
    OpcUaServerList servers = sampleServers();
    // The character 0x01 is not allowed in XML 1.0 text, so the save must refuse it.
    servers[0].Var_List_R[1].Mnemonic = QStringLiteral("bad") + QChar(0x01);
    QString error;
    QVERIFY(!OpcUaClientFile::save(path, servers, &error));
    // The error names the variable as "read variable 2 of server 1", and also the path. The file
    // written before keeps its bytes.
    QVERIFY2(error.contains(QStringLiteral("read variable 2 of server 1")), qPrintable(error));
    QVERIFY(error.contains(path));
    QCOMPARE(readAll(path), before);

    // A folder that cannot be written: the error names the file.
    const QString blocked = dir.filePath(QStringLiteral("missing-folder/OPC_UA_Client.xml"));
    // The folder does not exist, so the save fails, and the error names the target path.
    QVERIFY(!OpcUaClientFile::save(blocked, sampleServers(), &error));
    QVERIFY(error.contains(blocked));
}

QTEST_APPLESS_MAIN(tst_OpcUaClientFile)
#include "tst_opcuaclientfile.moc"
