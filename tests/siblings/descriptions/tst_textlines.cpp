/*
 * Checks encodeLines, which turns lines into Windows-1252 bytes each ending in CR LF, and
 * saveLines, which writes them to a path and reports any failure through an error string.
 */
#include "textlines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// How every description file reaches the disk: Windows-1252, CR LF, whole or not at all.
class TestTextLines : public QObject
{
    Q_OBJECT

private slots:
    void encodesCodePageWithCrLf();
    void failedSaveNamesFileAndKeepsOld();
};

void TestTextLines::encodesCodePageWithCrLf()
{
    // The degree sign becomes 0xB0 and the euro sign 0x80, while the CJK character has no
    // Windows-1252 byte and becomes ?. The empty line is a bare CR LF, and the last line ends in
    // CR LF too.
    QCOMPARE(encodeLines({QStringLiteral("a\u00b0C"), QString(), QStringLiteral("\u20ac \u4e2d")}),
             QByteArray("a\xb0"
                        "C\r\n\r\n\x80 ?\r\n"));
    QCOMPARE(encodeLines({}), QByteArray());
}

void TestTextLines::failedSaveNamesFileAndKeepsOld()
{
    QTemporaryDir dir;
    QString error;
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/x.eds"));
    // A missing folder is not created: the save fails, and the error is the path, then ": ", then
    // a reason.
    QVERIFY(!saveLines({QStringLiteral("x")}, missing, &error));
    QVERIFY2(error.startsWith(missing + QStringLiteral(": ")) && error.size() > missing.size() + 2,
             qPrintable(error));
    QVERIFY(!QFileInfo::exists(missing));

    // A read-only folder: the old file stays as it was and no temporary file is left behind.
    const QString path = dir.filePath(QStringLiteral("old.mib"));
    QVERIFY(saveLines({QStringLiteral("old")}, path, &error));
    // Read and execute only on the folder keep the old file readable but forbid creating files in
    // the folder.
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    const bool saved = saveLines({QStringLiteral("new")}, path, &error);
    // Write permission is restored before any check, so QTemporaryDir can still delete the folder
    // if a check fails.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (saved)
        QSKIP("the folder stays writable for this user (root)");
    QVERIFY(error.startsWith(path));
    QFile old(path);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("old\r\n"));
    // Only old.mib remains, so the failed save left no stray file behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("old.mib")});
}

QTEST_GUILESS_MAIN(TestTextLines)
#include "tst_textlines.moc"
