/*
 * Checks the variable bank image that BankBuilder makes from a client access file and a parameters
 * file, byte by byte, and the exact error texts for faulty client files. Each test writes its
 * fixture texts into a fresh numbered folder through build(), runs one build and reads the result
 * back as little-endian words with u32At. The image is a 16-byte header, then 40-byte server
 * records, 36-byte request records and the texts. Every address stored in it is 0x80000 plus a
 * byte offset into the image. Each data-driven slot gets its rows from the _data slot of the same
 * name, as QTest requires.
 */
#include "bank2image.h"
#include "bank2reader.h"
#include "bankbuilder.h"
#include "imagefixtures.h"

#include <QTemporaryDir>
#include <QTest>

using namespace ImageFixtures;

// The variable bank: records, addresses and bytes, and the faults of the client access file that
// stop a build.
class TestBank2Image : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs each of these slots once per row added by the matching _data slot; slots without
    // one run once.
    void typeSize_data();
    void typeSize();
    void workedExample();
    void emptyImages_data();
    void emptyImages();
    void requestRecord_data();
    void requestRecord();
    void serverCodes_data();
    void serverCodes();
    void serverChain();
    void textAddressesInOrder();
    void failures_data();
    void failures();
    void sizeLimit();
    void nothingLeaksIntoTheNextBuild();
    void packStaysWithinLimit();

private:
    // One build's outcome: the success flag, the error text, the packed variable bank and the
    // client file path, which every expected error text begins with.
    struct Result
    {
        bool ok = false;
        QString error;
        QByteArray bank2;
        QString clientPath;
    };
    // Builds from the given files (a null text: that file does not exist).
    Result build(const QByteArray &client, const QByteArray &parGen = QByteArray());

    // Parent of one folder per build; QTemporaryDir removes it and its contents when the test
    // object is destroyed.
    QTemporaryDir m_dir;
    // Numbers the build folders, so no build finds files written for an earlier one.
    int m_builds = 0;
};

// A null QByteArray skips writing that file, so the builder finds nothing at that path; an empty
// but non-null one still writes an empty file. The parameters path is passed first, then the
// client path. A fixture that cannot be written stops the whole run with qFatal.
TestBank2Image::Result TestBank2Image::build(const QByteArray &client, const QByteArray &parGen)
{
    // The pre-increment names the first folder "1"; mkpath creates it under the temporary
    // directory.
    const QString folder = m_dir.filePath(QString::number(++m_builds));
    QDir().mkpath(folder);
    Result r;
    r.clientPath = folder + QStringLiteral("/OPC_UA_Client.xml");
    const QString parGenPath = folder + QStringLiteral("/ParGen.xml");
    if (!client.isNull() && !writeFile(r.clientPath, client))
        qFatal("cannot write the fixture");
    if (!parGen.isNull() && !writeFile(parGenPath, parGen))
        qFatal("cannot write the fixture");
    BankBuilder builder;
    r.ok = builder.Build_Bank_Images(parGenPath, r.clientPath, &r.error);
    // Taken even when the build fails; the failures tests expect it empty then.
    r.bank2 = builder.bank2Bytes();
    return r;
}

// Assembles the four bytes at offset as a little-endian unsigned word; the quint8 casts keep a
// byte such as 0x80 from sign-extending through char. Example: bytes 10 00 08 00 give 0x80010. The
// caller keeps offset + 4 within the array.
static quint32 u32At(const QByteArray &b, int offset)
{
    return quint32(quint8(b[offset])) | quint32(quint8(b[offset + 1])) << 8 |
           quint32(quint8(b[offset + 2])) << 16 | quint32(quint8(b[offset + 3])) << 24;
}

// Byte size per type name: both string types report size 0 plus the string flag, and any name not
// recognised reports 1. The rows show names are trimmed and matched without regard to case.
void TestBank2Image::typeSize_data()
{
    QTest::addColumn<QString>("varType");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("isString");

    QTest::newRow("Boolean") << "Boolean" << 1 << false;
    QTest::newRow("Int8") << "Int8" << 1 << false;
    QTest::newRow("UInt8") << "UInt8" << 1 << false;
    QTest::newRow("Int16") << "Int16" << 2 << false;
    QTest::newRow("UInt16") << "UInt16" << 2 << false;
    QTest::newRow("Int32") << "Int32" << 4 << false;
    QTest::newRow("UInt32") << "UInt32" << 4 << false;
    QTest::newRow("Int64") << "Int64" << 8 << false;
    QTest::newRow("UInt64") << "UInt64" << 8 << false;
    QTest::newRow("Float") << "Float" << 4 << false;
    QTest::newRow("Double") << "Double" << 8 << false;
    QTest::newRow("String") << "String" << 0 << true;
    QTest::newRow("DateTime") << "DateTime" << 8 << false;
    QTest::newRow("Guid") << "Guid" << 16 << false;
    QTest::newRow("ByteString") << "ByteString" << 0 << true;
    // Trimming removes the tab as well as the blanks, and "bytestring" still counts as ByteString.
    QTest::newRow("lower case, blanks around") << "  bytestring\t" << 0 << true;
    QTest::newRow("unknown type") << "Real" << 1 << false;
    QTest::newRow("empty") << "" << 1 << false;
    // U+0131 does not fold to ASCII i, so this name is unknown and gets size 1.
    QTest::newRow("only ASCII letters fold") << QString::fromUtf8("str\u0131ng") << 1 << false;
}

void TestBank2Image::typeSize()
{
    QFETCH(QString, varType);
    QFETCH(int, size);
    QFETCH(bool, isString);
    QCOMPARE(Bank2::Type_Size(varType), size);
    QCOMPARE(Bank2::Is_String_Type(varType), isString);
}

void TestBank2Image::workedExample()
{
    const Result r = build(readFile(testData(QStringLiteral("worked/OPC_UA_Client.xml"))),
                           readFile(testData(QStringLiteral("worked/ParGen.xml"))));
    QVERIFY2(r.ok, qPrintable(r.error));

    // Every address is 0x80000 plus an offset: the 16-byte header, the 40-byte server record at
    // 16, two 36-byte requests at 56 and 92, so the texts start at 128 (0x80080).
    QByteArray expected;
    // Header.
    expected += le32(1);       // server_number
    expected += le32(1000);    // ntp_poll
    // "ntp.time.nl" follows the one-byte empty text, at 129 (0x81).
    expected += le32(0x80081); // ntp_address_add
    expected += le32(0x80010); // opcua_server_add
    // Server record at 16.
    expected += le32(0x8008D); // server_address_add
    expected += le32(0);       // Anonymous
    // Every empty value points at the single zero byte at 128 rather than getting a byte of its
    // own.
    expected += le32(0x80080); // username_add: the empty text
    expected += le32(0x80080); // password_add
    expected += le32(0x80080); // cert_add
    expected += le32(0x80080); // priv_key_add
    expected += le32(1);       // security type None, plus one
    expected += le32(0);       // security policy None
    expected += le32(2);       // num_requests
    // 16 + 40 = 56 (0x38), where the first request record starts.
    expected += le32(0x80038); // requests_add
    // Request records at 56 (read, numeric) and 92 (write, string).
    expected += request(2, 0, le32(1001), 0, 500, 4, 1, 0x04, 0, 0, 2);
    // The string node id stores its length 11 and its address, 141 + 27 characters + 1 zero byte =
    // 169 (0xA9).
    expected += request(3, 3, le32(11) + le32(0x800A9), 4, 1000, 9, 0, 0x25, 0, 0, 0);
    // The empty text at 128, the texts with their zero bytes, the node id without one.
    expected += QByteArray(1, '\0');
    expected += QByteArray("ntp.time.nl") + '\0';
    expected += QByteArray("opc.tcp://192.168.0.20:4840") + '\0';
    expected += QByteArray("Temperature");

    // 169 + the 11 bytes of "Temperature" = 180, so a size mismatch here shows the expected bytes
    // themselves are wrong.
    QCOMPARE(expected.size(), 180);
    // Hex with blank separators lets a failing comparison show which byte differs.
    QCOMPARE(r.bank2.toHex(' '), expected.toHex(' '));
}

void TestBank2Image::emptyImages_data()
{
    QTest::addColumn<QByteArray>("client");
    QTest::addColumn<QByteArray>("parGen");
    QTest::addColumn<QByteArray>("bank2");

    // The empty NTP URL leaves the NTP address on the empty text, which here sits right after the
    // header, at 0x80010.
    const QByteArray parGen =
        "<Par_Gen><NTP_Server_URL></NTP_Server_URL><NTP_Poll_Time>1000</NTP_Poll_Time></Par_Gen>";
    // A disabled server is never examined, so an incomplete one does no harm.
    QTest::newRow("only a disabled server")
        << clientFile("<OPC_UA_Server Enable=\"0\"/>") << parGen
        << le32(0) + le32(1000) + le32(0x80010) + le32(0x80010) + QByteArray(1, '\0');
    // An empty server list gives the same image as a list of only disabled servers: count 0, and
    // the list address at the end of the header.
    QTest::newRow("no server list entries")
        << clientFile("") << parGen
        << le32(0) + le32(1000) + le32(0x80010) + le32(0x80010) + QByteArray(1, '\0');
    // Without the client file the server list address keeps its start value 0; without the
    // parameters file the poll time does too.
    QTest::newRow("no files") << QByteArray() << QByteArray()
                              << le32(0) + le32(0) + le32(0x80010) + le32(0) + QByteArray(1, '\0');
}

// Every row must build, and the whole image is compared.
void TestBank2Image::emptyImages()
{
    QFETCH(QByteArray, client);
    QFETCH(QByteArray, parGen);
    QFETCH(QByteArray, bank2);
    const Result r = build(client, parGen);
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.bank2.toHex(' '), bank2.toHex(' '));
}

// Each row edits the default fixture variable: "Name=value" sets an attribute, "-Name" removes it.
// The rows show the fields of request() in order: namespace, node type, node id bytes, position,
// time, type code, 1 for read or 0 for write, flags, start bit, then the byte offset and byte
// length of the range.
void TestBank2Image::requestRecord_data()
{
    QTest::addColumn<bool>("isRead");
    QTest::addColumn<QStringList>("overrides");
    QTest::addColumn<QByteArray>("record");

    // One server without texts: the request record is at offset 56, the first node id text at 0x8005D.
    const QByteArray numeric7 = le32(7);
    // The default read is an Int16: type code 3, with a range of offset 0 and length 2, its whole
    // size.
    QTest::newRow("read Int16") << true << QStringList{}
                                << request(1, 0, numeric7, 0, 100, 3, 1, 0x04, 0, 0, 2);
    // Array ranges count elements: Start 3 and Length 10 of a 2-byte Int16 give byte offset 6 and
    // byte length 20.
    QTest::newRow("read Int16 array") << true << QStringList{"VarArray=Array", "Start=3", "Length=10"}
                                      << request(1, 0, numeric7, 0, 100, 3, 1, 0x04, 0, 6, 20);
    // Without Start, or with a Length that is not a number, the range falls back to the whole
    // scalar, offset 0 and length 2.
    QTest::newRow("read array without Start") << true << QStringList{"VarArray=Array", "-Start", "Length=10"}
                                              << request(1, 0, numeric7, 0, 100, 3, 1, 0x04, 0, 0, 2);
    QTest::newRow("read array, Length not a number")
        << true << QStringList{"VarArray=Array", "Start=1", "Length=ten"}
        << request(1, 0, numeric7, 0, 100, 3, 1, 0x04, 0, 0, 2);
    // The VarArray value is compared exactly, so "array" does not make an array.
    QTest::newRow("read array is exact text") << true << QStringList{"VarArray=array", "Start=3", "Length=10"}
                                              << request(1, 0, numeric7, 0, 100, 3, 1, 0x04, 0, 0, 2);
    // For string types, whose size is 0, Start and Length are stored as given in bytes; a missing
    // Length gives length 0.
    QTest::newRow("read String slice") << true << QStringList{"VarType=String", "Start=0", "Length=20"}
                                       << request(1, 0, numeric7, 0, 100, 11, 1, 0x04, 0, 0, 20);
    QTest::newRow("read ByteString slice") << true << QStringList{"VarType=ByteString", "Start=4", "Length=8"}
                                           << request(1, 0, numeric7, 0, 100, 14, 1, 0x04, 0, 4, 8);
    QTest::newRow("read String without Length") << true << QStringList{"VarType=String", "-Length"}
                                                << request(1, 0, numeric7, 0, 100, 11, 1, 0x04, 0, 0, 0);
    // Double is 8 bytes, so Start 2 gives offset 16 and Length 3 gives 24; the lower-case type
    // name still matches.
    QTest::newRow("read Double array")
        << true << QStringList{"VarType=double", "VarArray=Array", "Start=2", "Length=3"}
        << request(1, 0, numeric7, 0, 100, 10, 1, 0x04, 0, 16, 24);
    // An unknown type gets code 1 and a range of length 1, its size from Type_Size.
    QTest::newRow("read unknown type")
        << true << QStringList{"VarType=Real"} << request(1, 0, numeric7, 0, 100, 1, 1, 0x04, 0, 0, 1);
    // The three swap attributes raise the read flags from 0x04 to 0x74, while OnChange and OnCMD
    // leave a read variable's flags unchanged.
    QTest::newRow("read swaps") << true << QStringList{"Swap=1", "Swap_Word=1", "Swap_All=1"}
                                << request(1, 0, numeric7, 0, 100, 3, 1, 0x74, 0, 0, 2);
    QTest::newRow("read write flags ignored") << true << QStringList{"OnChange=1", "OnCMD=1"}
                                              << request(1, 0, numeric7, 0, 100, 3, 1, 0x04, 0, 0, 2);
    // Write variables never get a range: offset and length stay 0, even with array attributes.
    QTest::newRow("write on change, on timer, swap word")
        << false << QStringList{"OnChange=1", "OnTimer=1", "Swap_Word=1"}
        << request(1, 0, numeric7, 0, 100, 3, 0, 0x25, 0, 0, 0);
    // OnTimer with the text true sets no flag, so OnCMD and Swap alone give 0x12.
    QTest::newRow("write on command, swap") << false << QStringList{"OnCMD=1", "Swap=1", "OnTimer=true"}
                                            << request(1, 0, numeric7, 0, 100, 3, 0, 0x12, 0, 0, 0);
    QTest::newRow("write array range ignored")
        << false << QStringList{"VarArray=Array", "Start=3", "Length=10"}
        << request(1, 0, numeric7, 0, 100, 3, 0, 0x00, 0, 0, 0);
    // A write Time that is not a number is stored as 0 and the build still succeeds; a read Time
    // like that fails the build (see failures_data).
    QTest::newRow("write time not a number")
        << false << QStringList{"Time=fast"} << request(1, 0, numeric7, 0, 0, 3, 0, 0x00, 0, 0, 0);
    // Numeric ids are unsigned 32-bit: 4294967295 is stored as FF FF FF FF, for reads and writes
    // alike.
    QTest::newRow("read numeric 4294967295") << true << QStringList{"NodeID=4294967295"}
                                             << request(1, 0, le32(0xFFFFFFFF), 0, 100, 3, 1, 0x04, 0, 0, 2);
    // A write variable keeps a large numeric identifier whole, as a read variable does.
    QTest::newRow("write numeric 3000000000")
        << false << QStringList{"NodeID=3000000000"}
        << request(1, 0, le32(3000000000u), 0, 100, 3, 0, 0x00, 0, 0, 0);
    QTest::newRow("write numeric 4294967295") << false << QStringList{"NodeID=4294967295"}
                                              << request(1, 0, le32(0xFFFFFFFF), 0, 100, 3, 0, 0x00, 0, 0, 0);
    // 4294967298 is 2^32 + 2, so keeping the low 32 bits gives 2.
    QTest::newRow("numeric keeps low 32 bits")
        << true << QStringList{"NodeID=4294967298"} << request(1, 0, le32(2), 0, 100, 3, 1, 0x04, 0, 0, 2);
    // A text that is not a plain number gives numeric id 0 instead of an error.
    QTest::newRow("numeric not a number")
        << true << QStringList{"NodeID=ns=2;i=5"} << request(1, 0, le32(0), 0, 100, 3, 1, 0x04, 0, 0, 2);
    // Node type 4: the first three GUID groups are stored byte-reversed and the last two as
    // written, 16 bytes in all.
    QTest::newRow("guid") << true
                          << QStringList{"NodeType=Guid", "NodeID=12345678-9ABC-DEF0-1122-334455667788"}
                          << request(1, 4, QByteArray::fromHex("78563412bc9af0de1122334455667788"), 0, 100, 3,
                                     1, 0x04, 0, 0, 2);
    QTest::newRow("guid lower-case type and digits")
        << true << QStringList{"NodeType=guid", "NodeID=12345678-9abc-def0-1122-334455667788"}
        << request(1, 4, QByteArray::fromHex("78563412bc9af0de1122334455667788"), 0, 100, 3, 1, 0x04, 0, 0,
                   2);
    // A GUID text of 34 characters instead of 36 yields 16 zero bytes without failing the build.
    QTest::newRow("guid of 34 characters")
        << true << QStringList{"NodeType=Guid", "NodeID=12345678-9ABC-DEF0-1122-3344556677"}
        << request(1, 4, QByteArray(16, '\0'), 0, 100, 3, 1, 0x04, 0, 0, 2);
    // With one server and no server texts the records end at 16 + 40 + 36 = 92 (0x5C), the empty
    // text takes that byte, so the node id text starts at 0x8005D; 11 is its character count.
    QTest::newRow("string node id") << true << QStringList{"NodeType=String", "NodeID=Line1.Speed"}
                                    << request(1, 3, le32(11) + le32(0x8005D), 0, 100, 3, 1, 0x04, 0, 0, 2);
    // Node type 5 stores the text's length as written, 4 characters, plus its address; the type
    // name is matched regardless of case.
    QTest::newRow("byte string node id")
        << false << QStringList{"NodeType=BYTESTRING", "NodeID=AQID"}
        << request(1, 5, le32(4) + le32(0x8005D), 0, 100, 3, 0, 0x00, 0, 0, 0);
    // A node type not recognised is treated as numeric, type 0.
    QTest::newRow("unknown node type is numeric") << true << QStringList{"NodeType=Opaque", "NodeID=12"}
                                                  << request(1, 0, le32(12), 0, 100, 3, 1, 0x04, 0, 0, 2);
    // 65537 is 0x10001, and keeping the low 16 bits leaves 1.
    QTest::newRow("namespace keeps low 16 bits") << true << QStringList{"NameSpaceIndex=65537"}
                                                 << request(1, 0, numeric7, 0, 100, 3, 1, 0x04, 0, 0, 2);
    // Both "$" and "0x" mark hexadecimal, so 0x10 = 16 and 0x20 = 32.
    QTest::newRow("namespace and position in hex")
        << true << QStringList{"NameSpaceIndex=$10", "Position=0x20"}
        << request(16, 0, numeric7, 32, 100, 3, 1, 0x04, 0, 0, 2);
    QTest::newRow("start bit") << true << QStringList{"StartBit=5"}
                               << request(1, 0, numeric7, 0, 100, 3, 1, 0x04, 5, 0, 2);
    // A start bit that is missing or not a number is stored as 0.
    QTest::newRow("start bit missing")
        << true << QStringList{"-StartBit"} << request(1, 0, numeric7, 0, 100, 3, 1, 0x04, 0, 0, 2);
    QTest::newRow("start bit not a number")
        << true << QStringList{"StartBit=high"} << request(1, 0, numeric7, 0, 100, 3, 1, 0x04, 0, 0, 2);
    // A write variable without any flag attributes gets flags 0x00.
    QTest::newRow("missing flags are off")
        << false << QStringList{"-OnChange", "-OnCMD", "-OnTimer", "-Swap", "-Swap_Word", "-Swap_All"}
        << request(1, 0, numeric7, 0, 100, 3, 0, 0x00, 0, 0, 0);
}

// The variable goes into the read list or the write list of one default server, the other list
// left empty; its record is the 36 bytes at 56, right after the header and the server record.
void TestBank2Image::requestRecord()
{
    QFETCH(bool, isRead);
    QFETCH(QStringList, overrides);
    QFETCH(QByteArray, record);
    const QByteArray var = variable(overrides);
    const Result r = build(clientFile(server({}, isRead ? var : QByteArray(), isRead ? QByteArray() : var)));
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(r.bank2.mid(56, 36).toHex(' '), record.toHex(' '));
}

// Each row names one 32-bit code in the server record at 16: authorization at +4, security type at
// +24, security policy at +28.
void TestBank2Image::serverCodes_data()
{
    QTest::addColumn<QStringList>("overrides");
    QTest::addColumn<int>("offset");
    QTest::addColumn<quint32>("code");

    QTest::newRow("username and password") << QStringList{"Authorization=Username and Password"} << 4 << 1u;
    QTest::newRow("certificate") << QStringList{"Authorization=Certificate"} << 4 << 2u;
    // Authorization is matched exactly: "anonymous" in lower case gets 2, like Certificate, while
    // the worked example's "Anonymous" gives 0.
    QTest::newRow("authorization is case-sensitive") << QStringList{"Authorization=anonymous"} << 4 << 2u;
    QTest::newRow("security None") << QStringList{"SecurityType=None"} << 24 << 1u;
    QTest::newRow("security Sign") << QStringList{"SecurityType=Sign"} << 24 << 2u;
    QTest::newRow("security Sign and Encrypt") << QStringList{"SecurityType=Sign and Encrypt"} << 24 << 3u;
    // "sign" in lower case matches no name and gets 3, the code of Sign and Encrypt.
    QTest::newRow("security unknown") << QStringList{"SecurityType=sign"} << 24 << 3u;
    QTest::newRow("policy Basic 128 RSA 15") << QStringList{"SecurityPolicy=Basic 128 RSA 15"} << 28 << 1u;
    QTest::newRow("policy Basic 256 SHA 256") << QStringList{"SecurityPolicy=Basic 256 SHA 256"} << 28 << 3u;
    QTest::newRow("policy AES 128") << QStringList{"SecurityPolicy=AES 128 SHA 256 RSA OAEP"} << 28 << 4u;
    // Policy names are matched with their blanks, so "Basic256Sha256" gets 5 where "Basic 256 SHA
    // 256" gets 3.
    QTest::newRow("policy without blanks") << QStringList{"SecurityPolicy=Basic256Sha256"} << 28 << 5u;
}

void TestBank2Image::serverCodes()
{
    QFETCH(QStringList, overrides);
    QFETCH(int, offset);
    QFETCH(quint32, code);
    // The server has no variables, and only the overridden attribute differs from the default.
    const Result r = build(clientFile(server(overrides, {}, {})));
    QVERIFY2(r.ok, qPrintable(r.error));
    QCOMPARE(u32At(r.bank2, 16 + offset), code);
}

void TestBank2Image::serverChain()
{
    // Enabled, disabled (incomplete), enabled without enabled variables, enabled with two requests.
    const QByteArray servers = server({}, variable() + variable({"Enable=0", "-NodeID"}), variable()) +
                               "<OPC_UA_Server Enable=\"0\" ServerAddress=\"ignored\"/>" +
                               server({}, variable({"Enable=0"}), {}) +
                               server({}, variable({"Enable=true"}), variable() + variable());
    const Result r = build(clientFile(servers));
    QVERIFY2(r.ok, qPrintable(r.error));

    // Only the three enabled servers are counted and get records.
    QCOMPARE(u32At(r.bank2, 0), 3u);
    // Requests start after the header and three 40-byte server records, at 0x80000 + 136.
    const quint32 firstRequest = 0x80000 + 16 + 3 * 40;
    // Server 1: two requests, right after the three server records.
    QCOMPARE(u32At(r.bank2, 16 + 32), 2u);
    QCOMPARE(u32At(r.bank2, 16 + 36), firstRequest);
    // Server 3 of the file is the second record: no request, and the next server's address.
    QCOMPARE(u32At(r.bank2, 56 + 32), 0u);
    QCOMPARE(u32At(r.bank2, 56 + 36), firstRequest + 2 * 36);
    // Server 4's read variable with Enable=true adds no request; only its two default writes
    // count.
    QCOMPARE(u32At(r.bank2, 96 + 32), 2u);
    QCOMPARE(u32At(r.bank2, 96 + 36), firstRequest + 2 * 36);
    // Four requests, then the empty text: nothing else, since every text is empty.
    QCOMPARE(r.bank2.size(), 16 + 3 * 40 + 4 * 36 + 1);
    // The NTP address points at that empty text at the very end, because no parameters file gives
    // an NTP URL.
    QCOMPARE(u32At(r.bank2, 8), 0x80000u + 16 + 3 * 40 + 4 * 36);
}

void TestBank2Image::textAddressesInOrder()
{
    const QByteArray servers =
        server({"ServerAddress=opc.tcp://a", "Authorization=Username and Password", "UserName=op",
                "Password=secret", "PrivateKey=KEY"},
               variable({"NodeType=String", "NodeID=abc"}), variable({"NodeType=ByteString", "NodeID=xy"})) +
        server({"Certificate=C"}, variable({"NodeType=String", "NodeID=z"}), {});
    const Result r = build(clientFile(servers), "<Par_Gen><NTP_Server_URL>ntp</NTP_Server_URL></Par_Gen>");
    QVERIFY2(r.ok, qPrintable(r.error));

    // Texts come after the header, two server records and three requests, starting with the empty
    // text at 0x80000 + 204.
    const quint32 empty = 0x80000 + 16 + 2 * 40 + 3 * 36;
    // After the empty byte come the NTP URL, then each server's address, user name, password,
    // certificate and key, each with a zero byte; empty values take no bytes and point at the
    // empty text.
    QCOMPARE(u32At(r.bank2, 8), empty + 1);        // "ntp"
    QCOMPARE(u32At(r.bank2, 16 + 0), empty + 5);   // "opc.tcp://a"
    QCOMPARE(u32At(r.bank2, 16 + 8), empty + 17);  // "op"
    QCOMPARE(u32At(r.bank2, 16 + 12), empty + 20); // "secret"
    QCOMPARE(u32At(r.bank2, 16 + 16), empty);      // no certificate
    QCOMPARE(u32At(r.bank2, 16 + 20), empty + 27); // "KEY"
    QCOMPARE(u32At(r.bank2, 56 + 0), empty);       // second server: no address
    QCOMPARE(u32At(r.bank2, 56 + 16), empty + 31); // "C"
    const int requests = 16 + 2 * 40;
    // Node id texts follow all server texts and carry no zero byte, because the record stores
    // their length: "abc" at 33, "xy" at 36, "z" at 38.
    QCOMPARE(u32At(r.bank2, requests + 8), empty + 33);      // "abc", no terminator
    QCOMPARE(u32At(r.bank2, requests + 36 + 8), empty + 36); // "xy"
    QCOMPARE(u32At(r.bank2, requests + 72 + 8), empty + 38); // "z"
    // The literal is given its length 39 explicitly because it holds zero bytes, where a plain
    // literal would stop at the first.
    QCOMPARE(r.bank2.mid(int(empty - 0x80000)),
             QByteArray("\0ntp\0opc.tcp://a\0op\0secret\0KEY\0C\0abcxyz", 39));
}

void TestBank2Image::failures_data()
{
    QTest::addColumn<QByteArray>("client");
    QTest::addColumn<QString>("message");

    // A complete server, placed first so the faulty one that follows is server 2.
    const QByteArray ok = server({}, variable(), variable());
    // A character whose low 8 bits are zero would end the zero-terminated text early.
    const QString zero = QStringLiteral(", which the device would store as a zero byte, the end of the text "
                                        "(it keeps the low 8 bits of each character)");
    QTest::newRow("server address with U+4E00")
        << clientFile(server({QString::fromUtf8("ServerAddress=opc.tcp://\u4e00:4840")}, {}, {}))
        << QString::fromUtf8(
               "server 1: ServerAddress \"opc.tcp://\u4e00:4840\" holds U+4E00 (character 11)") +
               zero;
    // The disabled first server holds a character that would fail but is not checked; it still
    // counts, so the faulty one is server 2.
    QTest::newRow("user name with U+0100 after a disabled server")
        << clientFile(server({"Enable=0", QString::fromUtf8("UserName=\u0100")}, {}, {}) +
                      server({QString::fromUtf8("UserName=op\u0100")}, {}, {}))
        << QString::fromUtf8("server 2: UserName \"op\u0100\" holds U+0100 (character 3)") + zero;
    // For a password the message shows neither the value nor the character.
    QTest::newRow("password is not shown")
        << clientFile(server({QString::fromUtf8("Password=secret\u0300")}, {}, {}))
        << "server 1: Password holds a character" + zero;
    QTest::newRow("root missing") << QByteArray("<OPC_UA_Clients/>")
                                  << "the element OPC_UA_Client is missing";
    QTest::newRow("server list missing")
        << QByteArray("<OPC_UA_Client/>") << "the element OPC_UA_Server_List is missing";
    // A disabled server without attributes is skipped, but a missing attribute on an enabled one
    // is reported by name.
    QTest::newRow("server attribute missing")
        << clientFile("<OPC_UA_Server Enable=\"0\"/>" + server({"-SecurityPolicy"}, {}, {}))
        << "server 2: the attribute SecurityPolicy is missing";
    QTest::newRow("server address missing") << clientFile(server({"-ServerAddress"}, {}, {}))
                                            << "server 1: the attribute ServerAddress is missing";
    // container() with an empty body gives a server with full attributes but no OPC_UA_Variables
    // element.
    QTest::newRow("variables element missing")
        << clientFile(ok + container("OPC_UA_Server", "", withOverrides(serverAttributes(), {})))
        << "server 2: the element OPC_UA_Variables is missing";
    // Both the read and the write list must be present, even when empty.
    QTest::newRow("read list missing")
        << clientFile(container("OPC_UA_Server", "<OPC_UA_Variables><OPC_UA_Write_Var/></OPC_UA_Variables>",
                                serverAttributes()))
        << "server 1: the element OPC_UA_Read_Var is missing";
    QTest::newRow("write list missing")
        << clientFile(container("OPC_UA_Server", "<OPC_UA_Variables><OPC_UA_Read_Var/></OPC_UA_Variables>",
                                serverAttributes()))
        << "server 1: the element OPC_UA_Write_Var is missing";
    QTest::newRow("read variable node id missing")
        << clientFile(server({}, variable() + variable({"-NodeID"}), {}))
        << "server 1, read variable 2: the attribute NodeID is missing";
    // The disabled first write variable still takes number 1, so the faulty one is 2.
    QTest::newRow("numbering counts disabled variables")
        << clientFile(server({}, {}, variable({"Enable=0"}) + variable({"-VarType"})))
        << "server 1, write variable 2: the attribute VarType is missing";
    QTest::newRow("node type missing") << clientFile(server({}, variable({"-NodeType"}), {}))
                                       << "server 1, read variable 1: the attribute NodeType is missing";
    QTest::newRow("write time missing") << clientFile(server({}, {}, variable({"-Time"})))
                                        << "server 1, write variable 1: the attribute Time is missing";
    QTest::newRow("position missing") << clientFile(server({}, variable({"-Position"}), {}))
                                      << "server 1, read variable 1: the attribute Position is missing";
    // Integer attributes reject a value with letters, a trailing blank or nothing at all.
    QTest::newRow("namespace not an integer")
        << clientFile(server({}, {}, variable({"NameSpaceIndex=ns1"})))
        << "server 1, write variable 1: the attribute NameSpaceIndex is not an integer: \"ns1\"";
    QTest::newRow("position not an integer")
        << clientFile(server({}, variable({"Position=12 "}), {}))
        << "server 1, read variable 1: the attribute Position is not an integer: \"12 \"";
    QTest::newRow("position empty")
        << clientFile(server({}, {}, variable({"Position="})))
        << "server 1, write variable 1: the attribute Position is not an integer: \"\"";
    QTest::newRow("read time not an integer")
        << clientFile(ok + server({}, variable({"Time=1s"}), {}))
        << "server 2, read variable 1: the attribute Time is not an integer: \"1s\"";
    // A read Time must fit in 32 bits; 4294967296 is 2^32.
    QTest::newRow("read time beyond 32 bits")
        << clientFile(server({}, variable({"Time=4294967296"}), {}))
        << "server 1, read variable 1: the attribute Time is not an integer: \"4294967296\"";
}

void TestBank2Image::failures()
{
    QFETCH(QByteArray, client);
    QFETCH(QString, message);
    const Result r = build(client);
    // A failing build leaves no bank bytes, and its error begins with the client path and ": ".
    QVERIFY(!r.ok);
    QCOMPARE(r.error, r.clientPath + QStringLiteral(": ") + message);
    QVERIFY(r.bank2.isEmpty());

    // The reader leaves the record as it was.
    Bank2::TOPC_UA_Main main;
    // A field set away from its default, so any write to the record shows up in the comparison.
    main.ntp_address = QStringLiteral("kept");
    const Bank2::TOPC_UA_Main before = main;
    QString error;
    // Reads the same failing file directly, with the 0x80000 base address used throughout.
    QVERIFY(!Bank2::Read_OPC_UA_Client_Main(r.clientPath, 0x80000, main, &error));
    QVERIFY(main == before);
}

void TestBank2Image::sizeLimit()
{
    // Header, one server record, the empty text and the certificate with its zero byte.
    const int fixed = 16 + 40 + 1 + 1;
    // 0x1FFFF - 58 = 131013 characters bring the image to exactly 131071 bytes, which still
    // builds.
    const Result fits = build(clientFile(server({"Certificate=" + QString(0x1FFFF - fixed, u'c')}, {}, {})));
    QVERIFY2(fits.ok, qPrintable(fits.error));
    QCOMPARE(fits.bank2.size(), 0x1FFFF);

    // One character more makes 131072 bytes, which fails and leaves no bank bytes.
    const Result over =
        build(clientFile(server({"Certificate=" + QString(0x1FFFF - fixed + 1, u'c')}, {}, {})));
    QVERIFY(!over.ok);
    QCOMPARE(
        over.error,
        over.clientPath +
            QStringLiteral(": the variable bank would take 131072 bytes, more than the device's limit "
                           "of 131071 bytes (0x1FFFF); remove servers, variables, certificates or keys"));
    QVERIFY(over.bank2.isEmpty());
}

void TestBank2Image::nothingLeaksIntoTheNextBuild()
{
    // One builder runs twice; the second build, from paths in a folder that does not exist, must
    // give the no-files image of emptyImages, with nothing kept from the first.
    BankBuilder builder;
    QString error;
    QVERIFY(builder.Build_Bank_Images(testData(QStringLiteral("worked/ParGen.xml")),
                                      testData(QStringLiteral("worked/OPC_UA_Client.xml")), &error));
    // Bank2_Length holds the 180 bytes of the worked example after the first build.
    QCOMPARE(builder.Bank2_Length, 180);
    QVERIFY(builder.Build_Bank_Images(m_dir.filePath(QStringLiteral("none/ParGen.xml")),
                                      m_dir.filePath(QStringLiteral("none/OPC_UA_Client.xml")), &error));
    QCOMPARE(builder.bank2Bytes().toHex(' '),
             (le32(0) + le32(0) + le32(0x80010) + le32(0) + QByteArray(1, '\0')).toHex(' '));
    QCOMPARE(builder.bank1Bytes().mid(0x66C, 8), QByteArray(8, '\0')); // no version without the file
}

void TestBank2Image::packStaysWithinLimit()
{
    BankBuilder builder;
    QString error;
    QVERIFY(builder.Build_Bank_Images(testData(QStringLiteral("worked/ParGen.xml")),
                                      testData(QStringLiteral("worked/OPC_UA_Client.xml")), &error));
    // 0xEE marks the bytes the pack must leave untouched.
    std::vector<quint8> buffer(256, 0xEE);
    // From offset 10 the 180 bytes end at 190, which just fits the limit 190; the return is that
    // end offset.
    QCOMPARE(Bank2::Pack_Bank2(builder.OPC_UA_Main, 10, buffer, 190), 190);
    // Neither the byte before the start nor the byte at the limit changes.
    QCOMPARE(buffer[9], quint8(0xEE));
    QCOMPARE(buffer[190], quint8(0xEE));
    std::fill(buffer.begin(), buffer.end(), quint8(0xEE));
    // With limit 189 the bank does not fit, and the call returns -1.
    QCOMPARE(Bank2::Pack_Bank2(builder.OPC_UA_Main, 10, buffer, 189), -1);
    // No byte at or beyond the limit is written when the pack does not fit.
    QVERIFY(std::all_of(buffer.begin() + 189, buffer.end(), [](quint8 b) { return b == 0xEE; }));
}

QTEST_GUILESS_MAIN(TestBank2Image)
#include "tst_bank2image.moc"
