/*
 * Runs the build and dump command-line jobs through runCommandLine on configurations made in a
 * temporary folder, and checks their exit codes and the bank files left behind. A successful build
 * is compared byte for byte with a BankBuilder run on the same two files. A failed build must
 * leave old bank files unchanged, or create none when there were none. The dump job must give
 * Success on good images, CheckFailed on a wrong checksum or a cut image, and Error on data that
 * is not an image and on a missing file.
 */
#include "bankbuilder.h"
#include "bankfiles.h"
#include "cli.h"
#include "clijob.h"
#include "imagefixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace ImageFixtures;

// The build and dump jobs: exit codes, and a failed build leaving the bank files as they were.
class TestImageJobs : public QObject
{
    Q_OBJECT

private slots:
    void buildWritesBothImages();
    void buildErrorWritesNothing_data();
    void buildErrorWritesNothing();
    void buildKeepsPairWhenSecondFileFails();
    void dumpExitCodes_data();
    void dumpExitCodes();

private:
    QString configuration(const QByteArray &client);

    QTemporaryDir m_dir;
    int m_count = 0;
};

// Each call makes a new folder, conf1, conf2 and so on, so rows never share files; the parameter
// file always comes from the worked fixture and only the client file varies.
QString TestImageJobs::configuration(const QByteArray &client)
{
    const QString folder = m_dir.filePath(QStringLiteral("conf%1").arg(++m_count));
    QDir().mkpath(folder + QStringLiteral("/bin"));
    if (!writeFile(folder + QStringLiteral("/ParGen.xml"),
                   readFile(testData(QStringLiteral("worked/ParGen.xml")))) ||
        !writeFile(folder + QStringLiteral("/OPC_UA_Client.xml"), client))
        qFatal("cannot write the fixture");
    return folder;
}

void TestImageJobs::buildWritesBothImages()
{
    const QString folder = configuration(readFile(testData(QStringLiteral("rich/OPC_UA_Client.xml"))));
    QCOMPARE(runCommandLine({QStringLiteral("build"), folder}), CliExit::Success);

    // Builds the expected bytes in memory from the same two files, to compare with what the job
    // wrote.
    BankBuilder builder;
    QString error;
    QVERIFY(builder.Build_Bank_Images(folder + QStringLiteral("/ParGen.xml"),
                                      folder + QStringLiteral("/OPC_UA_Client.xml"), &error));
    const BankFilePaths paths = bankFilePaths(folder);
    QCOMPARE(readFile(paths.bank1), builder.bank1Bytes());
    QCOMPARE(readFile(paths.bank2), builder.bank2Bytes());

    // What the build job writes, the dump job reads back without a problem.
    QCOMPARE(runCommandLine({QStringLiteral("dump"), paths.bank1}), CliExit::Success);
    QCOMPARE(runCommandLine({QStringLiteral("dump"), paths.bank2, QStringLiteral("--json")}),
             CliExit::Success);
}

void TestImageJobs::buildErrorWritesNothing_data()
{
    QTest::addColumn<QByteArray>("client");
    QTest::addColumn<bool>("oldFiles");

    // The rows cover the missing attribute with and without old files, an unclosed root element,
    // and a PrivateKey of 0x20000 characters.
    const QByteArray missingAttribute = clientFile(server({"-UserName"}, {}, {}));
    QTest::newRow("missing attribute, no old files") << missingAttribute << false;
    QTest::newRow("missing attribute, old files") << missingAttribute << true;
    QTest::newRow("not well-formed") << QByteArray("<OPC_UA_Client>") << true;
    QTest::newRow("too large") << clientFile(server({"PrivateKey=" + QString(0x20000, u'k')}, {}, {}))
                               << true;
}

void TestImageJobs::buildErrorWritesNothing()
{
    QFETCH(QByteArray, client);
    QFETCH(bool, oldFiles);
    const QString folder = configuration(client);
    const BankFilePaths paths = bankFilePaths(folder);
    if (oldFiles) {
        QVERIFY(writeFile(paths.bank1, "old bank 1"));
        QVERIFY(writeFile(paths.bank2, "old bank 2"));
    }
    // The old files are written first, so any write by the failed build would show in the
    // comparison below.
    QCOMPARE(runCommandLine({QStringLiteral("build"), folder}), CliExit::Error);
    if (oldFiles) {
        QCOMPARE(readFile(paths.bank1), QByteArray("old bank 1"));
        QCOMPARE(readFile(paths.bank2), QByteArray("old bank 2"));
    } else {
        // With no old files a failed build leaves the bin folder empty, without even a temporary
        // file.
        QCOMPARE(QDir(folder + QStringLiteral("/bin")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
    }
}

void TestImageJobs::buildKeepsPairWhenSecondFileFails()
{
    const QString folder = configuration(readFile(testData(QStringLiteral("worked/OPC_UA_Client.xml"))));
    const BankFilePaths paths = bankFilePaths(folder);
    QVERIFY(writeFile(paths.bank1, "old bank 1"));
    // A folder at bank 2's path makes its write fail; bank 1 must still hold its old content, so
    // the pair stays matched.
    QVERIFY(QDir().mkpath(paths.bank2));
    QCOMPARE(runCommandLine({QStringLiteral("build"), folder}), CliExit::Error);
    QCOMPARE(readFile(paths.bank1), QByteArray("old bank 1"));
}

void TestImageJobs::dumpExitCodes_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("exitCode");

    BankBuilder builder;
    QString error;
    if (!builder.Build_Bank_Images(testData(QStringLiteral("worked/ParGen.xml")),
                                   testData(QStringLiteral("worked/OPC_UA_Client.xml")), &error))
        qFatal("%s", qPrintable(error));
    QByteArray badChecksum = builder.bank1Bytes();
    // Adding 1 to the byte at 0x7FC gives the row named for a wrong checksum, which must give
    // CheckFailed rather than Error.
    badChecksum[0x7FC] = char(badChecksum[0x7FC] + 1);

    QTest::newRow("bank 1") << builder.bank1Bytes() << CliExit::Success;
    QTest::newRow("bank 2") << builder.bank2Bytes() << CliExit::Success;
    QTest::newRow("bank 1 with a wrong checksum") << badChecksum << CliExit::CheckFailed;
    // Keeps only the first 170 bytes of bank 2.
    QTest::newRow("bank 2 cut short") << builder.bank2Bytes().left(170) << CliExit::CheckFailed;
    QTest::newRow("not an image") << QByteArray("hello") << CliExit::Error;
}

void TestImageJobs::dumpExitCodes()
{
    QFETCH(QByteArray, data);
    QFETCH(int, exitCode);
    const QString path = m_dir.filePath(QStringLiteral("image%1.bin").arg(++m_count));
    QVERIFY(writeFile(path, data));
    QCOMPARE(runCommandLine({QStringLiteral("dump"), path}), exitCode);
    QCOMPARE(runCommandLine({QStringLiteral("dump"), path, QStringLiteral("--json")}), exitCode);
    // Every row also checks that a file that does not exist gives Error.
    QCOMPARE(runCommandLine({QStringLiteral("dump"), m_dir.filePath(QStringLiteral("missing.bin"))}),
             CliExit::Error);
}

QTEST_GUILESS_MAIN(TestImageJobs)
#include "tst_imagejobs.moc"
