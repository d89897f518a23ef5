/*
 * Tests checkBank1 and checkBank2. They validate the two configuration bank images and report what
 * they read as Bank1Facts or Bank2Facts, or give an error explaining why an image is refused. Good
 * images come from fixtures. Broken ones are made by patching single bytes or little-endian 32-bit
 * words of a good fixture. Bank 1 is a fixed 2048-byte block ending in a checksum. Bank 2 is
 * checked against the address it will be loaded at, because its pointers are absolute addresses.
 */
#include "bank1check.h"
#include "bank2check.h"

#include <QDir>
#include <QFile>
#include <QTest>

class TestNetFlasherBanks : public QObject
{
    Q_OBJECT

private slots:
    void readsGoodBank1();
    void refusesBrokenBank1_data();
    void refusesBrokenBank1();
    void readsGoodBank2_data();
    void readsGoodBank2();
    void refusesBrokenBank2_data();
    void refusesBrokenBank2();
};

static QByteArray fixture(const char *name)
{
    QFile file(QDir(qEnvironmentVariable("CFG4416_TEST_DATA")).filePath(QLatin1String(name)));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture %s missing", name);
    return file.readAll();
}

static void putU32(QByteArray &bytes, int offset, quint32 value)
{
    // Writes value little-endian, lowest byte at offset. Offset must leave four bytes inside the
    // array.
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = char(value >> (8 * i));
}

// Recomputes the fixed bank's checksum after a change, so only the change is judged.
static void reseal(QByteArray &bank1)
{
    quint32 sum = 0;
    // 0x7FC is 2044, so the sum covers every byte except the four-byte checksum field at the end
    // of the 2048-byte bank.
    for (int i = 0; i < 0x7FC; ++i)
        sum += quint8(bank1[i]);
    putU32(bank1, 0x7FC, sum);
}

void TestNetFlasherBanks::readsGoodBank1()
{
    Bank1Facts facts;
    QString error;
    QVERIFY2(checkBank1(fixture("bank1_defaults.bin"), facts, &error), qPrintable(error));
    // 3466 is 0xD8A, the value that the checksum error rows quote.
    QCOMPARE(facts.storedChecksum, 3466u);
    QCOMPARE(facts.computedChecksum, 3466u);
    // Bank 1 records where bank 2 lies. In this fixture that is 0x80000, the load address
    // checkBank2 is given below.
    QCOMPARE(facts.bank2Base, 0x80000u);
    QCOMPARE(facts.profinetAddress, QStringLiteral("192.168.2.205"));
    QCOMPARE(facts.version, QString());
    QCOMPARE(facts.stationName, QString());
}

void TestNetFlasherBanks::refusesBrokenBank1_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<QString>("reason");
    const QByteArray good = fixture("bank1_defaults.bin");

    QByteArray changed = good;
    // Writing 'x' (0x78) raises the sum: 0xD8A + 0x78 = 0xE02, which shows the byte was zero
    // before.
    changed[0x050] = 'x';
    QTest::newRow("byte-changed-after-checksum")
        << changed << "checksum 0x00000d8a stored, but its bytes sum to 0x00000e02";
    // The length must be exactly 2048: one byte short, one byte long and an empty image are all
    // refused.
    QTest::newRow("one-byte-short") << good.left(2047) << "is 2047 bytes long, not 2048";
    QTest::newRow("one-byte-long") << good + '\0' << "is 2049 bytes long, not 2048";
    QTest::newRow("empty") << QByteArray() << "is 0 bytes long, not 2048";

    QByteArray station = good;
    // Non-zero bytes fill the whole name field at 0x050, so it has no closing zero. reseal keeps
    // the checksum valid, so only this rule fails, and the same holds for the device name at 0x514
    // below.
    for (int i = 0; i < 16; ++i)
        station[0x050 + i] = 'a';
    reseal(station);
    QTest::newRow("station-name-without-zero") << station << "a name field at 0x050 has no closing zero byte";
    QByteArray device = good;
    for (int i = 0; i < 32; ++i)
        device[0x514 + i] = 'd';
    reseal(device);
    QTest::newRow("device-name-without-zero") << device << "a name field at 0x514 has no closing zero byte";
}

void TestNetFlasherBanks::refusesBrokenBank1()
{
    QFETCH(QByteArray, image);
    QFETCH(QString, reason);
    Bank1Facts facts;
    QString error;
    QVERIFY(!checkBank1(image, facts, &error));
    QCOMPARE(error, reason);
}

void TestNetFlasherBanks::readsGoodBank2_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<QString>("ntp");
    QTest::addColumn<int>("servers");
    QTest::newRow("one-server-two-requests") << fixture("bank2_example.bin") << "time.google" << 1;
    QTest::newRow("no-server") << fixture("bank2_empty.bin") << "" << 0;
    // Built from a configuration without a client file: the server address stays unset.
    QByteArray noClientFile = fixture("bank2_empty.bin");
    // The header word at offset 12 holds the first server record's address. Zero is accepted here,
    // where no server is announced.
    putU32(noClientFile, 12, 0);
    QTest::newRow("no-client-file") << noClientFile << "" << 0;
}

void TestNetFlasherBanks::readsGoodBank2()
{
    QFETCH(QByteArray, image);
    QFETCH(QString, ntp);
    QFETCH(int, servers);
    Bank2Facts facts;
    QString error;
    // The load address is passed in because the image's pointers are absolute: a first server
    // record at 0x80010 means base 0x80000.
    QVERIFY2(checkBank2(image, 0x80000, facts, &error), qPrintable(error));
    QCOMPARE(facts.base, 0x80000u);
    QCOMPARE(facts.ntpAddress, ntp);
    // The good fixtures have an NTP poll of 1000.
    QCOMPARE(facts.ntpPoll, 1000u);
    QCOMPARE(facts.servers.size(), servers);
    if (servers == 1) {
        QCOMPARE(facts.servers[0].address, QStringLiteral("opc.tcp://192.168.0.10:4840"));
        QCOMPARE(facts.servers[0].reads, 1u);
        QCOMPARE(facts.servers[0].writes, 1u);
    }
}

void TestNetFlasherBanks::refusesBrokenBank2_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<quint32>("loadAddress");
    QTest::addColumn<QString>("reason");
    const QByteArray good = fixture("bank2_example.bin");
    // Offsets in the example: header 0, server record 16, requests 56 and 92, empty text 128.
    struct Patch
    {
        const char *row;
        int offset;
        quint32 value;
        const char *reason;
    };
    // The rows show the layout. The header has the server count at 0, the NTP text pointer at 8
    // and the first server record at 12. A server record has the user name pointer at +8, the
    // request count at +32 and the request pointer at +36. A request has the node id length at +4
    // and its text pointer at +8. Requests belong at 0x80038 = 0x80000 + 56, right after the
    // 40-byte server record. A node id of 11 characters from 0x800A9 ends exactly at 0x800B4, the
    // end of the 180-byte file, so 12 characters run one byte past it.
    const Patch patches[] = {
        {"ntp-text-misplaced", 8, 0x80082,
         "the NTP server text points to 0x80082, expected 0x80081 or the empty text at 0x80080"},
        {"requests-misplaced", 16 + 36, 0x8003C,
         "server 1: its requests are addressed at 0x8003C, expected 0x80038"},
        {"built-for-other-base", 12, 0x90010,
         "its first server record is addressed at 0x90010, so it is meant to be loaded at 0x90000, not at "
         "0x80000"},
        {"too-many-servers", 0, 1000, "announces 1000 servers, more than the file holds"},
        {"too-many-requests", 16 + 32, 0x0FFFFFFF, "server 1: 268435455 requests do not fit in the file"},
        {"user-name-out-of-order", 16 + 8, 0x80081,
         "server 1: the user name points to 0x80081, expected 0x800A9 or the empty text at 0x80080"},
        {"node-text-misplaced", 92 + 8, 0x800AA,
         "server 1, request 2: the node id text (11 characters) points to 0x800AA, expected 0x800A9 within "
         "the file"},
        {"node-text-too-long", 92 + 4, 12,
         "server 1, request 2: the node id text (12 characters) points to 0x800A9, expected 0x800A9 within "
         "the file"},
    };
    for (const Patch &patch : patches) {
        QByteArray image = good;
        putU32(image, patch.offset, patch.value);
        QTest::newRow(patch.row) << image << 0x80000u << QString::fromLatin1(patch.reason);
    }
    QByteArray type = good;
    // Single bytes: the node id type sits at request offset +2, the data type at +28 and the read
    // flag at +29.
    type[92 + 2] = 7;
    QTest::newRow("unknown-node-type") << type << 0x80000u << "server 1, request 2: unknown node id type 7";
    QByteArray readFlag = good;
    readFlag[92 + 29] = 2;
    QTest::newRow("read-flag-not-0-or-1")
        << readFlag << 0x80000u << "server 1, request 2: read flag 2 is neither 0 nor 1";
    QByteArray dataType = good;
    dataType[56 + 28] = 15;
    QTest::newRow("unknown-data-type") << dataType << 0x80000u << "server 1, request 1: unknown data type 15";
    QByteArray noZero = good;
    // The empty text at offset 128, address 0x80080, must be a zero byte.
    noZero[128] = 'x';
    QTest::newRow("empty-text-not-zero")
        << noZero << 0x80000u << "no zero byte for the empty text at 0x80080";
    // One extra byte: the texts end at 0x800B4 (0x80000 + 180), but the file now reaches 0x800B5.
    QTest::newRow("trailing-byte") << good + 'x' << 0x80000u
                                   << "its texts end at 0x800B4, but the file ends at 0x800B5";
    // Dropping the last byte cuts the final node id text, so the error names that text.
    QTest::newRow("truncated") << good.left(179) << 0x80000u
                               << "server 1, request 2: the node id text (11 characters) points to 0x800A9, "
                                  "expected 0x800A9 within the file";
    QTest::newRow("header-only") << good.left(16) << 0x80000u
                                 << "is 16 bytes long, shorter than its header and empty text";
    // The image is good but the load address is wrong. The pointer 0x80010 shows the base the
    // image was built for.
    QTest::newRow("loaded-elsewhere") << good << 0x81000u
                                      << "its first server record is addressed at 0x80010, so it is meant to "
                                         "be loaded at 0x80000, not at 0x81000";
    // 0x20000 bytes is 131072, one past the 131071 limit. The size error is the one reported,
    // although the contents are all zero.
    QTest::newRow("over-the-limit") << QByteArray(0x20000, '\0') << 0x80000u
                                    << "is 131072 bytes long, more than the limit of 131071";
}

void TestNetFlasherBanks::refusesBrokenBank2()
{
    QFETCH(QByteArray, image);
    QFETCH(quint32, loadAddress);
    QFETCH(QString, reason);
    Bank2Facts facts;
    QString error;
    QVERIFY(!checkBank2(image, loadAddress, facts, &error));
    QCOMPARE(error, reason);
}

QTEST_GUILESS_MAIN(TestNetFlasherBanks)
#include "tst_netflasherbanks.moc"
