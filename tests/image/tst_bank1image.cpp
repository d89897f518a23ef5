/*
 * Checks the 2048-byte fixed bank built from a ParGen.xml parameters file: which bytes each
 * element becomes at which offset, which fallbacks apply to missing or unreadable values, the
 * trailing checksum, and which files are refused. writeParGen saves each fixture under a new
 * numbered name in one temporary folder. buildBank1 hands that path to BankBuilder together with a
 * client file path that is never written, then returns bank1Bytes. The parGen helper wraps
 * elements in a Par_Gen root followed by a SW_VERSION comment, and the version field is filled
 * from that comment. Some tests call Init_Bank1, Read_ParGen_Bank1 and Pack_Bank1 directly.
 */
#include "bank1image.h"
#include "bankbuilder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The fixed bank: what each value of the parameters file becomes at its offset.
class TestBank1Image : public QObject
{
    Q_OBJECT

private slots:
    void defaultsWithoutParametersFile();
    void valueAtOffset_data();
    void valueAtOffset();
    void checksumIsByteSumOfEverythingBefore();
    void ntpFieldsGoToVariableBank();
    void refusedFiles_data();
    void refusedFiles();
    void packNeedsRoom();

private:
    QString writeParGen(const QByteArray &xml);
    QByteArray buildBank1(const QString &parGenPath);

    QTemporaryDir m_dir;
    // Counts fixtures so each writeParGen call gets a fresh file name; earlier files stay in the
    // folder but are not read again.
    int m_files = 0;
};

QString TestBank1Image::writeParGen(const QByteArray &xml)
{
    const QString path = m_dir.filePath(QStringLiteral("ParGen%1.xml").arg(++m_files));
    QFile file(path);
    // qFatal ends the whole run, since no check means anything without its fixture.
    if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size())
        qFatal("cannot write the fixture");
    return path;
}

QByteArray TestBank1Image::buildBank1(const QString &parGenPath)
{
    BankBuilder builder;
    QString error;
    // A failed build is only logged as a warning; the callers' size and byte comparisons then
    // report the failure.
    if (!builder.Build_Bank_Images(parGenPath, m_dir.filePath(QStringLiteral("none.xml")), &error))
        qWarning() << error;
    return builder.bank1Bytes();
}

static QByteArray parGen(const QByteArray &elements)
{
    return "<Par_Gen>" + elements + "</Par_Gen><!--SW_VERSION = 1.005-->";
}

void TestBank1Image::defaultsWithoutParametersFile()
{
    // missing.xml is never written, so every field takes its default value.
    const QByteArray bank1 = buildBank1(m_dir.filePath(QStringLiteral("missing.xml")));
    QCOMPARE(bank1.size(), 2048);

    // Every byte that put does not place must be zero, so the comparison also covers all unlisted
    // offsets.
    QByteArray expected(2048, '\0');
    auto put = [&expected](int offset, const QByteArray &bytes) {
        expected.replace(offset, bytes.size(), bytes);
    };
    put(0x000, QByteArray::fromHex("90d00300"));         // 250000
    put(0x004, QByteArray::fromHex("90d00300"));         // 250000
    put(0x00C, QByteArray::fromHex("80250000"));         // 9600
    put(0x028, QByteArray::fromHex("c0a802cd"));         // 192.168.2.205
    put(0x02C, QByteArray::fromHex("ffffff00"));         // 255.255.255.0
    put(0x030, QByteArray::fromHex("ffffffff"));         // no gateway
    put(0x034, QByteArray::fromHex("102711271127"));     // 10000, 10001, 10001
    put(0x1B4, QByteArray::fromHex("0808080808080808")); // eight eights
    put(0x624, QByteArray::fromHex("00000800"));         // Bank2_Base, and the version field stays zero
    put(0x7FC, QByteArray::fromHex("8a0d0000"));         // checksum 3466
    // Comparing hex strings prints both banks readably when they differ.
    QCOMPARE(bank1.toHex(), expected.toHex());
}

void TestBank1Image::valueAtOffset_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");

    // Element groups reused by several rows, with different enable flags: the gateway octets for
    // the PROFINET side and for the client, and the primary and secondary DNS octets.
    const QByteArray gateway = "<PROFINET_GAT1>192</PROFINET_GAT1><PROFINET_GAT2>168</PROFINET_GAT2>"
                               "<PROFINET_GAT3>0</PROFINET_GAT3><PROFINET_GAT4>1</PROFINET_GAT4>";
    const QByteArray clientGateway =
        "<OPC_UA_Client_GAT1>10</OPC_UA_Client_GAT1><OPC_UA_Client_GAT2>1</OPC_UA_Client_GAT2>"
        "<OPC_UA_Client_GAT3>2</OPC_UA_Client_GAT3><OPC_UA_Client_GAT4>3</OPC_UA_Client_GAT4>";
    const QByteArray dns =
        "<Eth_Conn_Primary_DNS1>1</Eth_Conn_Primary_DNS1><Eth_Conn_Primary_DNS2>1</Eth_Conn_Primary_DNS2>"
        "<Eth_Conn_Primary_DNS3>1</Eth_Conn_Primary_DNS3><Eth_Conn_Primary_DNS4>1</Eth_Conn_Primary_DNS4>"
        "<Eth_Conn_Secondary_DNS1>9</Eth_Conn_Secondary_DNS1><Eth_Conn_Secondary_DNS2>9</"
        "Eth_Conn_Secondary_DNS2>"
        "<Eth_Conn_Secondary_DNS3>9</Eth_Conn_Secondary_DNS3><Eth_Conn_Secondary_DNS4>9</"
        "Eth_Conn_Secondary_DNS4>";
    const QByteArray empty = parGen("");

    // PROFINET side.
    QTest::newRow("profinet ip fallback") << empty << 0x028 << QByteArray::fromHex("c0a80005");
    // 300 is 0x12C; only its low byte 0x2C lands in the first octet, and the other octets keep
    // their fallbacks.
    QTest::newRow("profinet octet keeps low 8 bits")
        << parGen("<PROFINET_IP1>300</PROFINET_IP1>") << 0x028 << QByteArray::fromHex("2ca80005");
    // $0A is read as hex 10, and -1 as 0xFF, the low 8 bits of its two's complement.
    QTest::newRow("profinet octet hex and negative")
        << parGen("<PROFINET_IP1>$0A</PROFINET_IP1><PROFINET_IP2>-1</PROFINET_IP2>") << 0x028
        << QByteArray::fromHex("0aff0005");
    QTest::newRow("profinet mask fallback") << empty << 0x02C << QByteArray::fromHex("ffffff00");
    QTest::newRow("profinet gateway off") << parGen(gateway + "<PROFINET_EN_GAT>0</PROFINET_EN_GAT>") << 0x030
                                          << QByteArray::fromHex("ffffffff");
    QTest::newRow("profinet gateway on") << parGen(gateway + "<PROFINET_EN_GAT>1</PROFINET_EN_GAT>") << 0x030
                                         << QByteArray::fromHex("c0a80001");
    // With the flag on but no octets given, each octet falls back, here to the same bytes the
    // explicit row produces.
    QTest::newRow("profinet gateway on, octets missing")
        << parGen("<PROFINET_EN_GAT>1</PROFINET_EN_GAT>") << 0x030 << QByteArray::fromHex("c0a80001");
    // The flag counts as on only when its text is exactly 1; a leading blank leaves it off, and so
    // does true on the client side.
    QTest::newRow("profinet gateway flag with blank is off")
        << parGen(gateway + "<PROFINET_EN_GAT> 1</PROFINET_EN_GAT>") << 0x030
        << QByteArray::fromHex("ffffffff");
    // The station name field is 16 bytes and zero-padded; 15 characters plus the terminating zero
    // fill it, and refusedFiles shows that 16 characters are refused.
    QTest::newRow("station name fallback") << empty << 0x050 << QByteArray("devicename1\0\0\0\0\0", 16);
    QTest::newRow("station name of 15 characters")
        << parGen("<PROFINET_NAME_STA>abcdefghijklmno</PROFINET_NAME_STA>") << 0x050
        << QByteArray("abcdefghijklmno\0", 16);
    QTest::newRow("station name empty")
        << parGen("<PROFINET_NAME_STA></PROFINET_NAME_STA>") << 0x050 << QByteArray(16, '\0');
    QTest::newRow("port fallback") << empty << 0x068 << QByteArray::fromHex("d007");
    // 70000 is 0x11170; the low 16 bits, 0x1170, are stored low byte first as 70 11.
    QTest::newRow("port keeps low 16 bits")
        << parGen("<PROFINET_PORT>70000</PROFINET_PORT>") << 0x068 << QByteArray::fromHex("7011");
    QTest::newRow("port hex") << parGen("<PROFINET_PORT>0x1F90</PROFINET_PORT>") << 0x068
                              << QByteArray::fromHex("901f");
    // The trailing blank makes the number unreadable, so the port's fallback bytes are stored, as
    // in the fallback row.
    QTest::newRow("port with trailing blank")
        << parGen("<PROFINET_PORT>3000 </PROFINET_PORT>") << 0x068 << QByteArray::fromHex("d007");
    // Text and values beyond 32 bits both fall back to the same bytes, while -1 wraps to ffffffff.
    QTest::newRow("input bytes not a number")
        << parGen("<PROFINET_NB_IN>abc</PROFINET_NB_IN>") << 0x074 << QByteArray::fromHex("9e050000");
    QTest::newRow("input bytes beyond 32 bits")
        << parGen("<PROFINET_NB_IN>4294967296</PROFINET_NB_IN>") << 0x074 << QByteArray::fromHex("9e050000");
    QTest::newRow("input bytes negative")
        << parGen("<PROFINET_NB_IN>-1</PROFINET_NB_IN>") << 0x074 << QByteArray::fromHex("ffffffff");
    QTest::newRow("output bytes") << parGen("<PROFINET_NB_OUT>256</PROFINET_NB_OUT>") << 0x078
                                  << QByteArray::fromHex("00010000");
    // With diagnostics on, the stored value is the address plus one: 100 becomes 0x65, and 0 and
    // the unreadable abc both become 1. A missing address, or diagnostics off, stores zero.
    QTest::newRow("diagnostic on, address 0")
        << parGen("<PROFINET_ENABLE_DIAGNOSTIC>1</PROFINET_ENABLE_DIAGNOSTIC><PROFINET_DIAGNOSTIC_ADDRESS>0</"
                  "PROFINET_DIAGNOSTIC_ADDRESS>")
        << 0x180 << QByteArray::fromHex("01000000");
    QTest::newRow("diagnostic on, address abc")
        << parGen("<PROFINET_ENABLE_DIAGNOSTIC>1</"
                  "PROFINET_ENABLE_DIAGNOSTIC><PROFINET_DIAGNOSTIC_ADDRESS>abc</PROFINET_DIAGNOSTIC_ADDRESS>")
        << 0x180 << QByteArray::fromHex("01000000");
    QTest::newRow("diagnostic on, address 100")
        << parGen("<PROFINET_ENABLE_DIAGNOSTIC>1</"
                  "PROFINET_ENABLE_DIAGNOSTIC><PROFINET_DIAGNOSTIC_ADDRESS>100</PROFINET_DIAGNOSTIC_ADDRESS>")
        << 0x180 << QByteArray::fromHex("65000000");
    QTest::newRow("diagnostic on, address missing")
        << parGen("<PROFINET_ENABLE_DIAGNOSTIC>1</PROFINET_ENABLE_DIAGNOSTIC>") << 0x180
        << QByteArray::fromHex("00000000");
    QTest::newRow("diagnostic off")
        << parGen("<PROFINET_ENABLE_DIAGNOSTIC>0</PROFINET_ENABLE_DIAGNOSTIC><PROFINET_DIAGNOSTIC_ADDRESS>5</"
                  "PROFINET_DIAGNOSTIC_ADDRESS>")
        << 0x180 << QByteArray::fromHex("00000000");

    // OPC UA client side.
    QTest::newRow("client ip fallback 192.168.0.10") << empty << 0x184 << QByteArray::fromHex("c0a8000a");
    // A missing fourth octet is taken from the fallback address, so the three given octets are
    // followed by the fallback's last byte 0a.
    QTest::newRow("client ip4 missing")
        << parGen("<OPC_UA_Client_IP1>10</OPC_UA_Client_IP1><OPC_UA_Client_IP2>0</"
                  "OPC_UA_Client_IP2><OPC_UA_Client_IP3>0</OPC_UA_Client_IP3>")
        << 0x184 << QByteArray::fromHex("0a00000a");
    QTest::newRow("client mask fallback") << empty << 0x188 << QByteArray::fromHex("ffffffff");
    QTest::newRow("client gateway off")
        << parGen(clientGateway + "<OPC_UA_Client_EN_GAT>0</OPC_UA_Client_EN_GAT>") << 0x18C
        << QByteArray::fromHex("ffffffff");
    QTest::newRow("client gateway true is off")
        << parGen(clientGateway + "<OPC_UA_Client_EN_GAT>true</OPC_UA_Client_EN_GAT>") << 0x18C
        << QByteArray::fromHex("ffffffff");
    QTest::newRow("client gateway on")
        << parGen(clientGateway + "<OPC_UA_Client_EN_GAT>1</OPC_UA_Client_EN_GAT>") << 0x18C
        << QByteArray::fromHex("0a010203");

    // Ethernet connection.
    QTest::newRow("dhcp cable and wifi")
        << parGen("<Eth_Conn_DHCP_Cable>1</Eth_Conn_DHCP_Cable><Eth_Conn_DHCP_WiFi>1</Eth_Conn_DHCP_WiFi>")
        << 0x4E8 << QByteArray::fromHex("0300");
    // Cable DHCP sets bit 0 and WiFi DHCP sets bit 1 of a 16-bit field: both give 3, WiFi alone
    // gives 2, and true counts as off.
    QTest::newRow("dhcp wifi only") << parGen("<Eth_Conn_DHCP_WiFi>1</Eth_Conn_DHCP_WiFi>") << 0x4E8
                                    << QByteArray::fromHex("0200");
    QTest::newRow("dhcp true is off")
        << parGen("<Eth_Conn_DHCP_Cable>true</Eth_Conn_DHCP_Cable>") << 0x4E8 << QByteArray::fromHex("0000");
    // The device name field is 32 bytes, so a 40-character name is cut to 31 and the last byte
    // stays a zero terminator.
    QTest::newRow("device name of 40 characters cut to 31")
        << parGen("<Eth_Conn_Device_Name>0123456789012345678901234567890123456789</Eth_Conn_Device_Name>")
        << 0x514 << QByteArray("0123456789012345678901234567890\0", 32);
    // Characters above U+00FF keep only their low byte, and the name still ends with a zero byte.
    QTest::newRow("device name keeps low 8 bits of each character")
        << parGen("<Eth_Conn_Device_Name>\xc5\x81\xc3\xb3"
                  "d\xc5\xba</Eth_Conn_Device_Name>")
        << 0x514 << QByteArray::fromHex("41f3647a00");
    // With DNS off both address fields stay zero even though octets are given; the rows with DNS
    // on show that 0x53C holds the secondary address and 0x58C the primary.
    QTest::newRow("dns off") << parGen(dns + "<Eth_Conn_Enable_DNS>0</Eth_Conn_Enable_DNS>") << 0x53C
                             << QByteArray(4, '\0');
    QTest::newRow("dns off, primary")
        << parGen(dns + "<Eth_Conn_Enable_DNS>0</Eth_Conn_Enable_DNS>") << 0x58C << QByteArray(4, '\0');
    QTest::newRow("dns on") << parGen(dns + "<Eth_Conn_Enable_DNS>1</Eth_Conn_Enable_DNS>") << 0x53C
                            << QByteArray::fromHex("09090909");
    QTest::newRow("dns on, primary") << parGen(dns + "<Eth_Conn_Enable_DNS>1</Eth_Conn_Enable_DNS>") << 0x58C
                                     << QByteArray::fromHex("01010101");
    // With DNS on and no octets given, each field falls back to its own fixed address.
    QTest::newRow("dns on, fallbacks")
        << parGen("<Eth_Conn_Enable_DNS>1</Eth_Conn_Enable_DNS>") << 0x53C << QByteArray::fromHex("08080404");
    QTest::newRow("dns on, primary fallback")
        << parGen("<Eth_Conn_Enable_DNS>1</Eth_Conn_Enable_DNS>") << 0x58C << QByteArray::fromHex("08080808");

    // Fixed parts.
    QTest::newRow("version") << empty << 0x66C << QByteArray("1.005\0\0\0", 8);
    // Bank 2 base is the same constant with or without a parameters file.
    QTest::newRow("bank 2 base") << empty << 0x624 << QByteArray::fromHex("00000800");
    // The root element's name is not checked: 3000, stored as b8 0b, is read from a Settings root.
    QTest::newRow("root of another name is read")
        << QByteArray("<Settings><PROFINET_PORT>3000</PROFINET_PORT></Settings>") << 0x068
        << QByteArray::fromHex("b80b");
    // Of two PROFINET_PORT elements, the first one wins.
    QTest::newRow("first of duplicate elements")
        << parGen("<PROFINET_PORT>3000</PROFINET_PORT><PROFINET_PORT>4000</PROFINET_PORT>") << 0x068
        << QByteArray::fromHex("b80b");
}

void TestBank1Image::valueAtOffset()
{
    QFETCH(QByteArray, file);
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    const QByteArray bank1 = buildBank1(writeParGen(file));
    QCOMPARE(bank1.size(), 2048);
    // Only the row's bytes at its offset are compared; the rest of the bank is left to other
    // tests.
    QCOMPARE(bank1.mid(offset, bytes.size()).toHex(), bytes.toHex());
}

void TestBank1Image::checksumIsByteSumOfEverythingBefore()
{
    QFile fixture(QString::fromLocal8Bit(qgetenv("CFG4416_TEST_DATA")) +
                  QStringLiteral("/worked/ParGen.xml"));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    const QByteArray bank1 = buildBank1(writeParGen(fixture.readAll()));
    QCOMPARE(bank1.size(), 2048);
    // The checksum is the plain 32-bit sum of bytes 0 to 0x7FB taken as unsigned values; casting
    // to quint8 keeps bytes above 0x7F from being sign-extended.
    quint32 sum = 0;
    for (int i = 0; i < 0x7FC; ++i)
        sum += quint8(bank1[i]);
    QVERIFY(sum != 3466); // the file changed the record
    const QByteArray stored = bank1.mid(0x7FC, 4);
    // The stored checksum is read low byte first from the last four bytes, 0x7FC to 0x7FF.
    QCOMPARE(quint32(quint8(stored[0]) | quint8(stored[1]) << 8 | quint8(stored[2]) << 16 |
                     quint8(stored[3]) << 24),
             sum);
}

void TestBank1Image::ntpFieldsGoToVariableBank()
{
    // Read_ParGen_Bank1 is called directly because the NTP values go into the variable bank's main
    // record, not into the fixed bank's bytes.
    TBank1_Image bank1;
    Init_Bank1(bank1);
    Bank2::TOPC_UA_Main main;
    // Values seeded before the read show which fields the read overwrites.
    main.ntp_address = QStringLiteral("left over");
    main.ntp_poll = 7;
    QString error;
    QVERIFY(Read_ParGen_Bank1(writeParGen(parGen("<NTP_Server_URL> pool.ntp.org </NTP_Server_URL>"
                                                 "<NTP_Poll_Time>abc</NTP_Poll_Time>")),
                              bank1, main, &error));
    QCOMPARE(main.ntp_address, QStringLiteral(" pool.ntp.org ")); // taken unchanged
    // An unreadable poll time becomes 1000.
    QCOMPARE(main.ntp_poll, 1000u);

    QVERIFY(Read_ParGen_Bank1(writeParGen(parGen("<NTP_Poll_Time>60</NTP_Poll_Time>")), bank1, main, &error));
    // A file without NTP_Server_URL clears the address instead of keeping the earlier one.
    QCOMPARE(main.ntp_address, QString());
    QCOMPARE(main.ntp_poll, 60u);

    // Without the file neither field is touched.
    QVERIFY(Read_ParGen_Bank1(m_dir.filePath(QStringLiteral("missing.xml")), bank1, main, &error));
    // The read still returns true for a missing file, and the poll time from the previous read
    // remains.
    QCOMPARE(main.ntp_poll, 60u);
}

void TestBank1Image::refusedFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("messagePart");

    // Each message must start with the file's path, which refusedFiles checks, and then contain
    // the quoted part.
    QTest::newRow("station name of 16 characters")
        << parGen("<PROFINET_NAME_STA>abcdefghijklmnop</PROFINET_NAME_STA>")
        << QStringLiteral(": the PROFINET name of station \"abcdefghijklmnop\" has 16 characters; the device "
                          "holds at most 15");
    // A parse error reports its position as a line and a column.
    QTest::newRow("not well-formed") << QByteArray("<Par_Gen><PROFINET_PORT>1</Par_Gen>")
                                     << QStringLiteral("(line 1, column");
    // A character whose low 8 bits are zero would end the zero-terminated text early.
    const QString zero = QStringLiteral(", which the device would store as a zero byte, the end of the text");
    QTest::newRow("station name with U+0100")
        << parGen("<PROFINET_NAME_STA>dev\xc4\x80</PROFINET_NAME_STA>")
        << QStringLiteral(": PROFINET_NAME_STA \"dev\u0100\" holds U+0100 (character 4)") + zero;
    QTest::newRow("device name with U+4E00")
        << parGen("<Eth_Conn_Device_Name>\xe4\xb8\x80x</Eth_Conn_Device_Name>")
        << QStringLiteral(": Eth_Conn_Device_Name \"\u4e00x\" holds U+4E00 (character 1)") + zero;
    QTest::newRow("ntp server with U+0200")
        << parGen("<NTP_Server_URL>pool\xc8\x80</NTP_Server_URL>")
        << QStringLiteral(": NTP_Server_URL \"pool\u0200\" holds U+0200 (character 5)") + zero;
}

void TestBank1Image::refusedFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, messagePart);
    const QString path = writeParGen(file);
    BankBuilder builder;
    QString error;
    // After a refusal both bank lengths must be zero.
    QVERIFY(!builder.Build_Bank_Images(path, m_dir.filePath(QStringLiteral("none.xml")), &error));
    QVERIFY2(error.startsWith(path), qPrintable(error));
    QVERIFY2(error.contains(messagePart), qPrintable(error));
    QCOMPARE(builder.Bank1_Length, 0);
    QCOMPARE(builder.Bank2_Length, 0);
}

void TestBank1Image::packNeedsRoom()
{
    TBank1_Image bank1;
    Init_Bank1(bank1);
    // Filling with 0xAA shows exactly which bytes packing overwrote.
    std::vector<quint8> buffer(4096, 0xAA);
    // Packing at offset 2048 fills bytes 2048 to 4095 and returns 4096, the offset after the bank;
    // byte 2048 must be the first default byte, 0x90, and byte 2047 must stay untouched.
    QCOMPARE(Pack_Bank1(bank1, 2048, buffer), 4096);
    QCOMPARE(buffer[2048], quint8(0x90));
    QCOMPARE(buffer[2047], quint8(0xAA));
    // At offset 2049 the bank would end one byte past the buffer, so -1 is returned.
    QCOMPARE(Pack_Bank1(bank1, 2049, buffer), -1);
}

QTEST_GUILESS_MAIN(TestBank1Image)
#include "tst_bank1image.moc"
