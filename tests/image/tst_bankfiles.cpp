/*
 * Checks how the two bank files are written to <configuration>/bin: Save_Bank_Files writes both or
 * neither, and names the failing path. It also checks that BankPairWrite settles a pair write left
 * by a kill, and that Update_Device builds the images and writes them before it opens the dialog
 * through its callback. Each test gets its own configuration folder from newConfiguration, inside
 * one temporary folder that lasts as long as the test object. A failure is forced by creating a
 * folder at the path where a file must go.
 */
#include "appstate.h"
#include "bankbuilder.h"
#include "bankfiles.h"
#include "imagefixtures.h"
#include "updatedevice.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace ImageFixtures;

// Writing the two bank files: both or neither, and a failure named and reported.
class TestBankFiles : public QObject
{
    Q_OBJECT

private slots:
    void writesBothFiles();
    void createsMissingBinFolder();
    void firstFileBlocked();
    void secondFileBlockedPutsFirstBack();
    void secondFileBlockedRemovesNewFirst();
    void interruptedPairIsSettled_data();
    void interruptedPairIsSettled();
    void nextWriteSettlesFirst();
    void updateDeviceOpensDialogOnlyAfterWriting();
    void updateDeviceStopsOnBuildError();

private:
    // Each call makes a new numbered folder, conf1, conf2 and so on, with a bin subfolder unless
    // withBin is false. Tests never share files, because the temporary folder is kept for the
    // whole run.
    QString newConfiguration(bool withBin = true);

    QTemporaryDir m_dir;
    int m_count = 0;
};

QString TestBankFiles::newConfiguration(bool withBin)
{
    const QString folder = m_dir.filePath(QStringLiteral("conf%1").arg(++m_count));
    QDir().mkpath(withBin ? folder + QStringLiteral("/bin") : folder);
    return folder;
}

void TestBankFiles::writesBothFiles()
{
    const QString folder = newConfiguration();
    const BankFilePaths paths = bankFilePaths(folder);
    QCOMPARE(paths.bank1, folder + QStringLiteral("/bin/bank1.bin"));
    QCOMPARE(paths.bank2, folder + QStringLiteral("/bin/bank2.bin"));
    QVERIFY(writeFile(paths.bank1,
                      QByteArray(4000, 'x'))); // a longer old file is replaced, not overwritten in part
    QString error;
    // The new contents are shorter than the old 4000 bytes, so reading back exactly "one" shows
    // that no tail of the old file remains.
    QVERIFY2(Save_Bank_Files(folder, "one", "two!", &error), qPrintable(error));
    QCOMPARE(readFile(paths.bank1), QByteArray("one"));
    QCOMPARE(readFile(paths.bank2), QByteArray("two!"));
}

void TestBankFiles::createsMissingBinFolder()
{
    const QString folder = newConfiguration(false);
    QString error;
    QVERIFY2(Save_Bank_Files(folder, "1", "2", &error), qPrintable(error));
    QCOMPARE(readFile(bankFilePaths(folder).bank2), QByteArray("2"));
}

void TestBankFiles::firstFileBlocked()
{
    const QString folder = newConfiguration();
    const BankFilePaths paths = bankFilePaths(folder);
    // The error must start with the blocked path and ": ", and bank2.bin must keep its old
    // contents.
    QVERIFY(QDir().mkpath(paths.bank1)); // a folder where the file should go
    QVERIFY(writeFile(paths.bank2, "old"));
    QString error;
    QVERIFY(!Save_Bank_Files(folder, "new1", "new2", &error));
    QVERIFY2(error.startsWith(paths.bank1 + QStringLiteral(": ")), qPrintable(error));
    QCOMPARE(readFile(paths.bank2), QByteArray("old"));
}

void TestBankFiles::secondFileBlockedPutsFirstBack()
{
    const QString folder = newConfiguration();
    const BankFilePaths paths = bankFilePaths(folder);
    QVERIFY(writeFile(paths.bank1, "old1"));
    // The first file can be written, but the second cannot: the old bank 1 must stay in place.
    QVERIFY(QDir().mkpath(paths.bank2));
    QString error;
    QVERIFY(!Save_Bank_Files(folder, "new1", "new2", &error));
    QVERIFY2(error.startsWith(paths.bank2 + QStringLiteral(": ")), qPrintable(error));
    QCOMPARE(readFile(paths.bank1), QByteArray("old1"));
}

void TestBankFiles::secondFileBlockedRemovesNewFirst()
{
    const QString folder = newConfiguration();
    const BankFilePaths paths = bankFilePaths(folder);
    // There is no old bank 1 here, so after the failure no bank 1 may exist at all.
    QVERIFY(QDir().mkpath(paths.bank2));
    QString error;
    QVERIFY(!Save_Bank_Files(folder, "new1", "new2", &error));
    QVERIFY(!QFileInfo::exists(paths.bank1));
}

// What a kill leaves at each point of a pair write, and what the next write makes of it: the pair
// of one build, old or new, never one of each.
void TestBankFiles::interruptedPairIsSettled_data()
{
    QTest::addColumn<QStringList>("left"); // the files found, as name=content
    QTest::addColumn<QByteArray>("bank1"); // the pair once settled
    QTest::addColumn<QByteArray>("bank2");

    // The rows show the rule: once bank2.bin.pending exists, both files were staged, and the
    // pending files replace the pair. A lone bank1.bin.pending is removed and the old pair is
    // kept.
    QTest::newRow("nothing-left") << QStringList{"bank1.bin=old1", "bank2.bin=old2"} << QByteArray("old1")
                                  << QByteArray("old2");
    QTest::newRow("killed-before-bank2-was-staged")
        << QStringList{"bank1.bin=old1", "bank2.bin=old2", "bank1.bin.pending=new1"} << QByteArray("old1")
        << QByteArray("old2");
    QTest::newRow("killed-after-both-were-staged")
        << QStringList{"bank1.bin=old1", "bank2.bin=old2", "bank1.bin.pending=new1", "bank2.bin.pending=new2"}
        << QByteArray("new1") << QByteArray("new2");
    // bank1.bin was already renamed, so bank2.bin.pending completes the new pair.
    QTest::newRow("killed-between-the-renames")
        << QStringList{"bank1.bin=new1", "bank2.bin=old2", "bank2.bin.pending=new2"} << QByteArray("new1")
        << QByteArray("new2");
    // A first build with only bank 1 staged leaves no pair at all, and bin ends up empty.
    QTest::newRow("first-build-killed-before-bank2-was-staged")
        << QStringList{"bank1.bin.pending=new1"} << QByteArray() << QByteArray();
    QTest::newRow("first-build-killed-after-both-were-staged")
        << QStringList{"bank1.bin.pending=new1", "bank2.bin.pending=new2"} << QByteArray("new1")
        << QByteArray("new2");
}

void TestBankFiles::interruptedPairIsSettled()
{
    QFETCH(QStringList, left);
    QFETCH(QByteArray, bank1);
    QFETCH(QByteArray, bank2);
    const QString folder = newConfiguration();
    const QDir bin(folder + QStringLiteral("/bin"));
    // Each entry is split at its first '=' into a file name in bin and its contents.
    for (const QString &file : left)
        QVERIFY(writeFile(bin.filePath(file.section(u'=', 0, 0)), file.section(u'=', 1).toUtf8()));

    QString error;
    QVERIFY2(BankPairWrite::settleLeftover(folder, &error), qPrintable(error));
    const BankFilePaths paths = bankFilePaths(folder);
    QCOMPARE(readFile(paths.bank1), bank1);
    QCOMPARE(readFile(paths.bank2), bank2);
    QStringList expected;
    // After settling, only the two bank files may be in bin, or nothing at all when no pair
    // survives. Either way, no .pending file is left.
    if (!bank1.isEmpty())
        expected << QStringLiteral("bank1.bin") << QStringLiteral("bank2.bin");
    QCOMPARE(bin.entryList(QDir::Files, QDir::Name), expected);
}

// A leftover is settled before the next pair is staged: a write that then fails cannot leave the
// pair mixed.
void TestBankFiles::nextWriteSettlesFirst()
{
    const QString folder = newConfiguration();
    const BankFilePaths paths = bankFilePaths(folder);
    const BankFilePaths pending = BankPairWrite::pendingPaths(folder);
    // This is the leftover of a kill between the renames: new bank 1, old bank 2, and staged bank
    // 2.
    QVERIFY(writeFile(paths.bank1, "built1")); // killed between the renames
    QVERIFY(writeFile(paths.bank2, "old2"));
    QVERIFY(writeFile(pending.bank2, "built2"));
    // A folder at the pending bank 1 path makes staging fail after the leftover has been settled.
    QVERIFY(QDir().mkpath(pending.bank1)); // the next bank 1 cannot be staged

    QString error;
    QVERIFY(!Save_Bank_Files(folder, "new1", "new2", &error));
    QVERIFY2(error.startsWith(pending.bank1 + QStringLiteral(": ")), qPrintable(error));
    // The pair reads built1 and built2, which shows that the leftover was settled before the
    // failed staging. The staged bank 2 is gone.
    QCOMPARE(readFile(paths.bank1), QByteArray("built1"));
    QCOMPARE(readFile(paths.bank2), QByteArray("built2"));
    QVERIFY(!QFileInfo::exists(pending.bank2));
}

void TestBankFiles::updateDeviceOpensDialogOnlyAfterWriting()
{
    const QString folder = newConfiguration();
    QVERIFY(writeFile(folder + QStringLiteral("/OPC_UA_Client.xml"),
                      readFile(testData(QStringLiteral("worked/OPC_UA_Client.xml")))));
    AppState state;
    state.Active_Conf_Path = folder;
    state.Set_Files();

    int opened = 0;
    qint64 sizeWhenOpened = -1;
    const QString error = Update_Device(state, [&] {
        ++opened;
        // The size is read inside the callback, so it shows that bank2.bin is complete when the
        // dialog opens.
        sizeWhenOpened = QFileInfo(bankFilePaths(folder).bank2).size();
    });
    QCOMPARE(error, QString());
    QCOMPARE(opened, 1);
    QCOMPARE(sizeWhenOpened, 180 - 12); // written before the dialog opens; no NTP text without ParGen.xml
    // A bank 1 image is always 2048 bytes.
    QCOMPARE(QFileInfo(bankFilePaths(folder).bank1).size(), 2048);

    // A bank file that cannot be written: the error names it and the dialog stays closed.
    QVERIFY(QFile::remove(bankFilePaths(folder).bank2));
    // The second run finds a folder where bank2.bin belongs, so writing fails, and the count stays
    // at 1.
    QVERIFY(QDir().mkpath(bankFilePaths(folder).bank2));
    const QString writeError = Update_Device(state, [&] { ++opened; });
    QVERIFY2(writeError.startsWith(bankFilePaths(folder).bank2), qPrintable(writeError));
    QCOMPARE(opened, 1);
}

void TestBankFiles::updateDeviceStopsOnBuildError()
{
    const QString folder = newConfiguration();
    // An unclosed root element makes the client file fail to parse. The error names that file, the
    // dialog stays closed, and bin stays empty because nothing is written after a build error.
    QVERIFY(writeFile(folder + QStringLiteral("/OPC_UA_Client.xml"), "<OPC_UA_Client>"));
    AppState state;
    state.Active_Conf_Path = folder;
    state.Set_Files();
    bool opened = false;
    const QString error = Update_Device(state, [&] { opened = true; });
    QVERIFY2(error.startsWith(state.File_OPC_UA_Client + QStringLiteral(": ")), qPrintable(error));
    QVERIFY(!opened);
    QVERIFY(QDir(folder + QStringLiteral("/bin")).isEmpty());
}

QTEST_GUILESS_MAIN(TestBankFiles)
#include "tst_bankfiles.moc"
