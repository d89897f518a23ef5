/*
 * Checks the writer of NetFlasher.xml. Compile_XML_Parameter_New_Boot turns a NetFlasherRequest
 * into that file in a given home folder. Each test reads the result back from disk and compares it
 * with a fixture, or checks that nothing was written. Requests are built by hand with fixed paths,
 * or through makeNetFlasherRequest, whose path rules get a test of their own.
 */
#include "netflasherfile.h"
#include "updatefiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestNetFlasherFile : public QObject
{
    Q_OBJECT

private slots:
    void matchesGoldenFile_data();
    void matchesGoldenFile();
    void requestPathsFollowFolders();
    void unknownOptionWritesNothing();
    void rewriteReplacesWholeFile();
};

static QByteArray readFixture(const QString &name)
{
    // The CFG4416_TEST_DATA environment variable names the fixture folder. A missing fixture ends
    // the whole run with qFatal instead of failing one test, because no row could be judged
    // without it.
    QFile file(QDir(qEnvironmentVariable("CFG4416_TEST_DATA")).filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture %s missing", qPrintable(name));
    return file.readAll();
}

static NetFlasherRequest request(int option, bool readBack)
{
    NetFlasherRequest r;
    r.deviceAddress = QStringLiteral("192.168.2.205");
    r.updateOption = option;
    r.readBack = readBack;
    // These paths are fixed, and one contains a blank, so the golden files hold exactly these
    // strings.
    r.firmwareImage = QStringLiteral("/home/cfg/MASTER/Img4416.sim");
    r.bank1File = QStringLiteral("/home/cfg/PROJECTS/Plant 1/bin/bank1.bin");
    r.bank2File = QStringLiteral("/home/cfg/PROJECTS/Plant 1/bin/bank2.bin");
    return r;
}

void TestNetFlasherFile::matchesGoldenFile_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("readBack");
    QTest::addColumn<QString>("golden");
    // The rows cover three update options. The last row also turns read-back off, so the golden
    // files differ in their operations and in their flags.
    QTest::newRow("firmware+configuration")
        << int(UpdateOption::FirmwareAndConfiguration) << true << "netflasher_both.xml";
    QTest::newRow("firmware") << int(UpdateOption::Firmware) << true << "netflasher_firmware.xml";
    QTest::newRow("configuration-no-read-back")
        << int(UpdateOption::Configuration) << false << "netflasher_configuration.xml";
}

// The written file, byte for byte: element order, empty elements, no declaration, no indentation.
void TestNetFlasherFile::matchesGoldenFile()
{
    QFETCH(int, option);
    QFETCH(bool, readBack);
    QFETCH(QString, golden);
    QTemporaryDir home;
    QString error;
    QVERIFY2(Compile_XML_Parameter_New_Boot(request(option, readBack), home.path(), &error),
             qPrintable(error));
    QFile written(QDir(home.path()).filePath(QStringLiteral("NetFlasher.xml")));
    QVERIFY(written.open(QIODevice::ReadOnly));
    // Both sides are decoded as UTF-8, so a mismatch prints as readable text.
    QCOMPARE(QString::fromUtf8(written.readAll()), QString::fromUtf8(readFixture(golden)));
}

void TestNetFlasherFile::requestPathsFollowFolders()
{
    const NetFlasherRequest r =
        makeNetFlasherRequest(QStringLiteral("10.0.0.7"), UpdateOption::Configuration, false,
                              QStringLiteral("/h/MASTER"), QStringLiteral("/h/PROJECTS/A"));
    // The firmware image comes from the master folder and both banks come from the configuration's
    // bin subfolder, all with the platform's native separators.
    QCOMPARE(r.firmwareImage, QDir::toNativeSeparators(QStringLiteral("/h/MASTER/Img4416.sim")));
    QCOMPARE(r.bank1File, QDir::toNativeSeparators(QStringLiteral("/h/PROJECTS/A/bin/bank1.bin")));
    QCOMPARE(r.bank2File, QDir::toNativeSeparators(QStringLiteral("/h/PROJECTS/A/bin/bank2.bin")));
    QCOMPARE(r.deviceAddress, QStringLiteral("10.0.0.7"));
    QCOMPARE(r.updateOption, int(UpdateOption::Configuration));
    QVERIFY(!r.readBack);
}

void TestNetFlasherFile::unknownOptionWritesNothing()
{
    QTemporaryDir home;
    QString error;
    // Option 3 is none of the options the golden rows use. The call fails, names the file in its
    // error and leaves no file behind.
    QVERIFY(!Compile_XML_Parameter_New_Boot(request(3, true), home.path(), &error));
    QVERIFY(error.contains(QStringLiteral("NetFlasher.xml")));
    QVERIFY(!QFile::exists(QDir(home.path()).filePath(QStringLiteral("NetFlasher.xml"))));
}

// The previous content never survives a rewrite with fewer operations.
void TestNetFlasherFile::rewriteReplacesWholeFile()
{
    QTemporaryDir home;
    // A null error pointer is passed here, and the call must still succeed.
    QVERIFY(Compile_XML_Parameter_New_Boot(request(UpdateOption::FirmwareAndConfiguration, true), home.path(),
                                           nullptr));
    QVERIFY(Compile_XML_Parameter_New_Boot(request(UpdateOption::Firmware, true), home.path(), nullptr));
    QFile written(QDir(home.path()).filePath(QStringLiteral("NetFlasher.xml")));
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The first write holds three operations and the second only one. Comparing raw bytes with the
    // firmware-only golden file shows that no tail of the longer file is left.
    QCOMPARE(written.readAll(), readFixture(QStringLiteral("netflasher_firmware.xml")));
}

QTEST_GUILESS_MAIN(TestNetFlasherFile)
#include "tst_netflasherfile.moc"
