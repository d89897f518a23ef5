/*
 * Checks how bank images are decoded, using the two images that BankBuilder makes from a fixture
 * folder. It checks that detectBankKind sorts byte arrays into bank 1, bank 2 or unknown, and that
 * renderBankDump matches golden text and JSON files. It also checks that dumpBank2 gives back the
 * builder's records, which Pack_Bank2 packs into the same bytes, and that patched images report
 * one exact problem text each. Every image comes from the single builder held in built(), which is
 * rebuilt on each call.
 */
#include "bank1image.h"
#include "bankbuilder.h"
#include "bankdump.h"
#include "imagefixtures.h"

#include <QTest>

using namespace ImageFixtures;

// Decoding the images: golden dumps, the round trip from the builder, and the faults the checks find.
class TestBankDump : public QObject
{
    Q_OBJECT

private slots:
    void kinds_data();
    void kinds();
    void golden_data();
    void golden();
    void roundTrip_data();
    void roundTrip();
    void everyFieldItsOwn();
    void bank1Faults_data();
    void bank1Faults();
    void bank2Faults_data();
    void bank2Faults();
};

// Each call rebuilds the one static builder from the named fixture, so a reference returned here
// holds the other fixture's images after any later call. A fixture that fails to build stops the
// whole run through qFatal rather than failing one row.
static BankBuilder &built(const QString &fixture)
{
    static BankBuilder builder;
    QString error;
    if (!builder.Build_Bank_Images(testData(fixture + QStringLiteral("/ParGen.xml")),
                                   testData(fixture + QStringLiteral("/OPC_UA_Client.xml")), &error))
        qFatal("%s", qPrintable(error));
    return builder;
}

void TestBankDump::kinds_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("kind");

    // The row data is copied out of the builder at once, so rows from the same fixture do not
    // depend on later rebuilds.
    QTest::newRow("bank 1") << built(QStringLiteral("worked")).bank1Bytes() << int(BankKind::Bank1);
    QTest::newRow("bank 2") << built(QStringLiteral("worked")).bank2Bytes() << int(BankKind::Bank2);
    // A 16-byte header with a server count of 0 and ntp_address_add (the word at offset 8) set to
    // 0x80010, which is Bank2_Base 0x80000 plus the header. That address lands on the one zero
    // byte appended after the header, so the text is inside the image.
    QTest::newRow("bank 2 without client file")
        << le32(0) + le32(0) + le32(0x80010) + le32(0) + QByteArray(1, '\0') << int(BankKind::Bank2);
    QTest::newRow("text file") << QByteArray("<OPC_UA_Client><OPC_UA_Server_List/></OPC_UA_Client>")
                               << int(BankKind::Unknown);
    // The same header without the trailing byte: address 0x80010 now points just past the 16
    // bytes, and the data is no longer taken as bank 2.
    QTest::newRow("bank 2 header only")
        << le32(0) + le32(0) + le32(0x80010) + le32(0x80010) << int(BankKind::Unknown);
    QTest::newRow("empty") << QByteArray() << int(BankKind::Unknown);
}

void TestBankDump::kinds()
{
    QFETCH(QByteArray, data);
    QFETCH(int, kind);
    QCOMPARE(int(detectBankKind(data)), kind);
}

void TestBankDump::golden_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("bank");
    QTest::addColumn<bool>("json");
    QTest::addColumn<QString>("golden");

    QTest::newRow("worked bank 1") << "worked" << 1 << false << "dump/worked_bank1.txt";
    QTest::newRow("worked bank 1 json") << "worked" << 1 << true << "dump/worked_bank1.json";
    QTest::newRow("worked bank 2") << "worked" << 2 << false << "dump/worked_bank2.txt";
    QTest::newRow("worked bank 2 json") << "worked" << 2 << true << "dump/worked_bank2.json";
    QTest::newRow("rich bank 2") << "rich" << 2 << false << "dump/rich_bank2.txt";
}

void TestBankDump::golden()
{
    QFETCH(QString, fixture);
    QFETCH(int, bank);
    QFETCH(bool, json);
    QFETCH(QString, golden);
    // The builder is used before any other call to built(), so the bytes are the named fixture's.
    BankBuilder &builder = built(fixture);
    QStringList problems;
    const QString dump =
        renderBankDump(bank == 1 ? builder.bank1Bytes() : builder.bank2Bytes(), json, &problems);
    // A clean image must give no problems; any problem text would also change the dump itself.
    QCOMPARE(problems, QStringList());
    const QString expected = QString::fromUtf8(readFile(testData(golden)));
    // When the dumps differ, they are compared line by line so the failure names the first line
    // that differs. value() returns an empty string past the end, so a missing or extra line shows
    // against an empty one.
    if (dump != expected) {
        const QStringList a = dump.split(u'\n');
        const QStringList b = expected.split(u'\n');
        for (int i = 0; i < std::max(a.size(), b.size()); ++i)
            QCOMPARE(a.value(i), b.value(i));
    }
}

void TestBankDump::roundTrip_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::newRow("worked") << "worked";
    QTest::newRow("rich") << "rich";
}

// Decoding an image gives back the builder's records, and packing those gives the same bytes.
void TestBankDump::roundTrip()
{
    QFETCH(QString, fixture);
    BankBuilder &builder = built(fixture);
    const QByteArray bank2 = builder.bank2Bytes();
    // The null argument means no problem list is passed in; the problems are read from the decoded
    // result instead.
    const Bank2Decoded decoded = dumpBank2(bank2, nullptr);
    QCOMPARE(decoded.problems, QStringList());

    // The builder fills every node id form; the image carries only the selected one.
    Bank2::TOPC_UA_Main expected = builder.OPC_UA_Main;
    // identifierType selects the node id form that is kept: 0 numeric, 3 Astring, 4 Guid, 5
    // byteString. Every other form is reset to its empty value to match what decoding produces.
    for (Bank2::TOPC_UA_Server &server : expected.opcua_server) {
        for (Bank2::TOPC_UA_Var &var : server.requests) {
            if (var.identifierType != 0)
                var.numeric = 0;
            if (var.identifierType != 3)
                var.Astring.clear();
            if (var.identifierType != 4)
                var.Guid = TOPC_UA_Guid();
            if (var.identifierType != 5)
                var.byteString.clear();
        }
    }
    // The records are compared from the narrowest to the widest, so a failure names the first
    // request and server that differ before the whole record is checked. The request loop counts
    // the expected requests.
    QCOMPARE(decoded.main.opcua_server.size(), expected.opcua_server.size());
    for (int i = 0; i < expected.opcua_server.size(); ++i) {
        for (int j = 0; j < expected.opcua_server[i].requests.size(); ++j)
            QVERIFY2(decoded.main.opcua_server[i].requests[j] == expected.opcua_server[i].requests[j],
                     qPrintable(QStringLiteral("server %1, request %2").arg(i + 1).arg(j + 1)));
        QVERIFY(decoded.main.opcua_server[i] == expected.opcua_server[i]);
    }
    QVERIFY(decoded.main == expected);

    // The decoded records are packed again from offset 0 within Bank2_Limit. The returned end is
    // the image length, and it must reproduce the built bytes exactly.
    std::vector<quint8> buffer(BankBuilder::BufferSize);
    const qint64 end = Bank2::Pack_Bank2(decoded.main, 0, buffer, BankBuilder::Bank2_Limit);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(buffer.data()), end), bank2);
}

// Records whose every field holds a value of its own come back field for field: no field of the
// layout is written from or read into another's member.
void TestBankDump::everyFieldItsOwn()
{
    Bank2::TOPC_UA_Main main;
    main.ntp_poll = 61;
    main.ntp_address = QStringLiteral("ntp.example");
    // One entry per node id form, so each server carries one request of every form.
    const quint16 nodeTypes[] = {0, 3, 4, 5};
    for (quint32 s = 0; s < 2; ++s) {
        Bank2::TOPC_UA_Server server;
        const QString n = QString::number(s + 1);
        server.server_address = QStringLiteral("opc.tcp://server") + n;
        server.user_pass_auth_flag = s + 1;
        server.username = QStringLiteral("user") + n;
        server.password = QStringLiteral("password") + n;
        server.cert = QStringLiteral("certificate") + n;
        server.priv_key = QStringLiteral("key") + n;
        server.security_type = s + 2;
        server.security_policy = s + 4;
        for (int k = 0; k < 4; ++k) {
            // i numbers the requests 0 to 7 across both servers. For example, server 2's Guid
            // request (s = 1, k = 2) gets i = 6: namespaceIndex 106, position 1006, time 2006,
            // options 0x16, StartBit 5, Start 306, Tot 406.
            const int i = int(s) * 4 + k;
            Bank2::TOPC_UA_Var var;
            var.namespaceIndex = quint16(100 + i);
            var.identifierType = nodeTypes[k];
            var.numeric = k == 0 ? 700000u + quint32(i) : 0u;
            var.Astring = k == 1 ? QStringLiteral("node") + QString::number(i) : QString();
            // Only the Guid request has a non-empty Guid, and its first word and last byte change
            // with i.
            if (k == 2)
                var.Guid = TOPC_UA_Guid{0x12345678u + quint32(i),
                                        quint16(0x9ABC),
                                        quint16(0xDEF0),
                                        {1, 2, 3, 4, 5, 6, 7, quint8(i)}};
            var.byteString = k == 3 ? QStringLiteral("bytes") + QString::number(i) : QString();
            var.position = 1000u + quint32(i);
            var.time = 2000u + quint32(i);
            var.Atype = quint8(i);
            // is_read alternates 0, 1, 0, 1 over the four requests of a server.
            var.is_read = quint8(k % 2);
            var.options = quint8(0x10 + i);
            var.StartBit = quint8(7 - k);
            var.Start = quint16(300 + i);
            var.Tot = quint16(400 + i);
            server.requests.append(var);
        }
        server.num_requests = quint32(server.requests.size());
        main.opcua_server.append(server);
    }
    main.server_number = quint32(main.opcua_server.size());
    // The server list starts just after the header. assignAddresses then lays out every record and
    // text from Bank2_Base and returns the image size that packing must reach.
    main.opcua_server_add = Bank2_Base + Bank2::HeaderSize;
    const qint64 size = Bank2::assignAddresses(main, Bank2_Base);

    std::vector<quint8> buffer(BankBuilder::BufferSize);
    // Packing must end exactly at the size the layout computed, or the decoded slice below would
    // be cut short or carry extra bytes.
    QCOMPARE(Bank2::Pack_Bank2(main, 0, buffer, BankBuilder::Bank2_Limit), size);
    const Bank2Decoded decoded =
        dumpBank2(QByteArray(reinterpret_cast<const char *>(buffer.data()), size), nullptr);
    QCOMPARE(decoded.problems, QStringList());
    QVERIFY(decoded.main == main);
}

void TestBankDump::bank1Faults_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("problem");

    // The stored checksum 7702 (0x1E16) loses its low byte and reads 0x1E00 = 7680. The byte sum
    // stays 7702, which shows that the checksum bytes are not counted in the sum.
    QTest::newRow("checksum") << 0x7FC << QByteArray::fromHex("00")
                              << "checksum 7680 differs from the byte sum 7702";
    QTest::newRow("stray byte") << 0x010 << QByteArray::fromHex("01")
                                << "bytes outside the fields are not zero at 0x010";
    // The bytes 0x81 0x25, read little-endian, give 0x2581 = 9601, one more than 0x2580 = 9600.
    QTest::newRow("constant") << 0x00C << QByteArray::fromHex("8125")
                              << "constant_0x00C holds 9601 instead of 9600";
    QTest::newRow("station name without end")
        << 0x050 << QByteArray(16, 'x') << "profinet_name_of_station has no zero byte at its end";
    QTest::newRow("bytes after a text")
        << 0x530 << QByteArray("x") << "device_name has bytes other than zero after its text";
    // The bytes 06 00 give the value 6, which has bit 2 set as well as bit 1.
    QTest::newRow("dhcp bits") << 0x4E8 << QByteArray::fromHex("0600")
                               << "dhcp_flags has bits other than 0 and 1 set";
    // The bytes 00 00 09 00 give 0x90000 = 589824 in place of 0x80000 = 524288.
    QTest::newRow("bank 2 base") << 0x624 << QByteArray::fromHex("00000900")
                                 << "Bank2_Base holds 589824 instead of 524288";
}

void TestBankDump::bank1Faults()
{
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, problem);
    QByteArray bank1 = built(QStringLiteral("worked")).bank1Bytes();
    // This fixes the baseline sum, so the numbers in the checksum row hold for the built image.
    QCOMPARE(bank1Checksum(std::span(reinterpret_cast<const quint8 *>(bank1.constData()), 2048)), 7702u);
    bank1.replace(offset, bytes.size(), bytes);
    QStringList problems;
    // Rendering goes on despite the fault: the dump is still produced, and the fault is only
    // listed.
    QVERIFY(!renderBankDump(bank1, false, &problems).isEmpty());
    QVERIFY2(problems.contains(problem), qPrintable(problems.join(u'\n')));
}

void TestBankDump::bank2Faults_data()
{
    QTest::addColumn<QByteArray>("bank2");
    QTest::addColumn<QString>("problem");

    const QByteArray good = built(QStringLiteral("worked")).bank2Bytes();
    // Each row patches its own copy, so every row differs from the good image in one place only.
    auto patched = [&good](int offset, const QByteArray &bytes) {
        return QByteArray(good).replace(offset, bytes.size(), bytes);
    };

    // The word at 8 in the first server record (image offset 16) is username_add. 0x80081 points
    // into a text that lies elsewhere in the layout.
    QTest::newRow("text address on another text")
        << patched(16 + 8, le32(0x80081))
        << "server 1: username_add is 0x00080081; the layout puts it at 0x000800A9";
    QTest::newRow("text address outside")
        << patched(8, le32(0x90000))
        << "header: ntp_address_add 0x00090000 leads to no zero-terminated text inside the image";
    // The Astring of request 2 starts at offset 0xA9 = 169, and its 11 characters reach offset
    // 180. Cutting the image to 179 bytes leaves them outside.
    QTest::newRow("node id cut off")
        << good.left(179)
        << "server 1, request 2: the 11 characters at 0x000800A9 (Astring_add) do not lie inside the image";
    // The good image is 180 bytes long, so one appended byte is reported as 181 against 180.
    QTest::newRow("trailing byte") << good + 'x' << "the image has 181 bytes; its records and texts take 180";
    QTest::newRow("server list address")
        << patched(12, le32(0x80020)) << "opcua_server_add is 0x00080020, not 0x00080010";
    // The word at 36 in the first server record is the address of its request records. 0x80100
    // lies past the image end at 0x80000 + 180 = 0x800B4.
    QTest::newRow("request records outside")
        << patched(16 + 36, le32(0x80100))
        << "server 1: the 2 request records at 0x00080100 do not lie inside the image";
    // The word at offset 0 is the server count. Five records from 0x80010 run past the image end.
    QTest::newRow("too many servers")
        << patched(0, le32(5)) << "the 5 server records at 0x00080010 do not lie inside the image";
    QTest::newRow("empty text not zero")
        << patched(128, "x") << "the empty text at 0x00080080 is not a zero byte inside the image";
    // Bytes 58 and 59 hold request 1's identifierType, and 2 is none of the kinds 0, 3, 4 or 5.
    QTest::newRow("unknown node id kind")
        << patched(56 + 2, le16(2)) << "server 1, request 1: identifierType 2 is not a node id kind";
}

void TestBankDump::bank2Faults()
{
    QFETCH(QByteArray, bank2);
    QFETCH(QString, problem);
    QStringList problems;
    // Bank 2 faults are rendered as JSON, while bank 1 faults use the text form. Both must list
    // the same kind of problem text.
    QVERIFY(!renderBankDump(bank2, true, &problems).isEmpty());
    QVERIFY2(problems.contains(problem), qPrintable(problems.join(u'\n')));
}

QTEST_GUILESS_MAIN(TestBankDump)
#include "tst_bankdump.moc"
