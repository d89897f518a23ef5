/*
 * The slots run in a fixed order. initTestCase mounts a 512 KiB tmpfs over the temporary directory
 * or skips every case, init empties it before each case, and cleanupTestCase unmounts it. Each
 * case first writes while there is room, then fillDisk uses up the space. The case then checks
 * that saveBytesAtomically or the cfg4416 program fails with the system's "No space left on
 * device" text and leaves earlier bytes unchanged.
 */
#include "filesave.h"
#include "processrun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/mount.h>

// Saves on a disk that is full: the save fails with the system's reason and the previous file stays
// whole. Runs on a small tmpfs, which needs root to mount.
class TestFullDisk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void saveKeepsPreviousFile_data();
    void saveKeepsPreviousFile();
    void saveSucceedsWithRoom();
    void jobsFailAndKeepFiles_data();
    void jobsFailAndKeepFiles();

private:
    // Every file a case touches goes through here so that it lands on the small disk.
    QString path(const QString &name) const { return m_disk.filePath(name); }
    void fillDisk(qint64 room = 0);
    void emptyDisk();

    // The directory is removed when the object is destroyed, after cleanupTestCase has unmounted
    // the tmpfs on top of it.
    QTemporaryDir m_disk;
    // Set only after a successful mount, so cleanup unmounts only what this test mounted.
    bool m_mounted = false;
};

void TestFullDisk::initTestCase()
{
    QVERIFY(m_disk.isValid());
    // size=512k keeps the disk small enough to fill quickly; mount returns nonzero when the
    // process may not mount.
    if (::mount("tmpfs", QFile::encodeName(m_disk.path()).constData(), "tmpfs", 0, "size=512k") != 0)
        QSKIP("mounting a small tmpfs needs root; the full-disk cases are not run");
    m_mounted = true;
}

void TestFullDisk::cleanupTestCase()
{
    if (m_mounted)
        ::umount(QFile::encodeName(m_disk.path()).constData());
}

void TestFullDisk::init()
{
    // All cases share one disk, so each starts without the filler or files from the previous case.
    emptyDisk();
}

void TestFullDisk::emptyDisk()
{
    QDir disk(m_disk.path());
    // Folders are removed recursively because jobsFailAndKeepFiles creates the PROJECTS and out
    // trees.
    for (const QString &name : disk.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
        QFileInfo(disk.filePath(name)).isDir() ? QDir(disk.filePath(name)).removeRecursively() : disk.remove(name);
}

// Writes a filler file until the disk takes no more, then gives room bytes back.
void TestFullDisk::fillDisk(qint64 room)
{
    QFile filler(path(QStringLiteral("filler")));
    // Unbuffered, so every write reaches the file system and a short write shows at once that the
    // disk is full.
    QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray block(4096, 'x');
    // 4096-byte blocks fill most of the disk quickly, stopping at the first short or failed write.
    while (filler.write(block) == block.size()) {
    }
    filler.write(QByteArray(1, 'x'));
    // Single bytes then take whatever part of a block is left, so not even one byte of room
    // remains.
    while (filler.write(QByteArray(1, 'x')) == 1) {
    }
    // Room is given back by shrinking the filler; 4096 leaves space to stage one bank in the build
    // case.
    if (room > 0)
        QVERIFY(filler.resize(filler.size() - room));
}

void TestFullDisk::saveKeepsPreviousFile_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("small") << 100;
    // The sizes fall below and above the buffer that the row names refer to, and the save must
    // fail in both cases.
    QTest::newRow("under-the-write-buffer") << 15000;
    QTest::newRow("larger-than-the-buffer") << 100000;
}

void TestFullDisk::saveKeepsPreviousFile()
{
    QFETCH(int, size);
    const QString file = path(QStringLiteral("ParGen.xml"));
    const QByteArray previous("<Par_Gen><x>1</x></Par_Gen>");
    // Written before the disk fills, this is the content the failed save must leave intact.
    QVERIFY(saveBytesAtomically(previous, file));
    fillDisk();

    QString error;
    QVERIFY(!saveBytesAtomically(QByteArray(size, 'y'), file, &error));
    // The error is the file path, then ": ", then the system message.
    QVERIFY2(error.startsWith(file + QStringLiteral(": ")), qPrintable(error));
    QVERIFY2(error.contains(QStringLiteral("No space left on device")), qPrintable(error));

    QFile read(file);
    QVERIFY(read.open(QIODevice::ReadOnly));
    QCOMPARE(read.readAll(), previous);
    // No temporary file is left behind.
    QCOMPARE(QDir(m_disk.path()).entryList(QDir::Files).size(), 2);
}

void TestFullDisk::saveSucceedsWithRoom()
{
    // init has removed the filler, so 100000 bytes fit on the 512 KiB disk.
    const QString file = path(QStringLiteral("bank1.bin"));
    const QByteArray bytes(100000, 'z');
    QString error;
    QVERIFY2(saveBytesAtomically(bytes, file, &error), qPrintable(error));
    QFile read(file);
    QVERIFY(read.open(QIODevice::ReadOnly));
    QCOMPARE(read.readAll(), bytes);
}

void TestFullDisk::jobsFailAndKeepFiles_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<qint64>("room");
    const QStringList build{QStringLiteral("build"), QStringLiteral("conf")};
    const QStringList banks{QStringLiteral("PROJECTS/conf/bin")};
    // kept lists folders or files whose bytes must survive, and room is the space given back after
    // filling.
    QTest::newRow("build") << build << banks << qint64(0);
    // Room to stage one bank but not the other: the pair stays the previous one, nothing pending left.
    QTest::newRow("build-room-for-one-bank") << build << banks << qint64(4096);
    // "@out" expands to the out folder on the small disk.
    QTest::newRow("gsdml") << QStringList{QStringLiteral("gsdml"), QStringLiteral("conf"),
                                          QStringLiteral("--out"), QStringLiteral("@out")}
                           << QStringList{QStringLiteral("out")} << qint64(0);
}

// The jobs report the full disk with exit 2 and leave what the previous run wrote.
void TestFullDisk::jobsFailAndKeepFiles()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, kept);
    QFETCH(qint64, room);
    QVERIFY(QDir().mkpath(path(QStringLiteral("PROJECTS/conf/bin"))));
    QVERIFY(QDir().mkpath(path(QStringLiteral("out"))));
    // "@name" stands for a path on the small disk.
    QStringList withHome{QStringLiteral("--home"), m_disk.path()};
    for (const QString &argument : arguments)
        withHome << (argument.startsWith(u'@') ? path(argument.mid(1)) : argument);

    // The first run has the whole disk and must succeed, producing the files that the second run
    // must leave.
    const ProcessResult first = runProcess(cfg4416Executable(), withHome);
    QVERIFY2(first.exitCode == 0, qPrintable(first.err));
    QMap<QString, QByteArray> before;
    for (const QString &place : kept) {
        QDir folder(path(place));
        // A kept entry that is not a folder is read as a single file, which the empty name marks.
        const QStringList files = folder.exists() && QFileInfo(path(place)).isDir()
                                      ? folder.entryList(QDir::Files)
                                      : QStringList{QString()};
        for (const QString &name : files) {
            QFile file(name.isEmpty() ? path(place) : folder.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            before.insert(file.fileName(), file.readAll());
            // Each captured file must have content, so an empty file cannot pass as unchanged.
            QVERIFY(!before.last().isEmpty());
        }
    }
    // At least one file must be captured, so the comparison below is not vacuous.
    QVERIFY(!before.isEmpty());

    // What the second run would write differs from what the first one wrote.
    QVERIFY(saveBytesAtomically("<ParGen><PROFINET_NAME_STA>other</PROFINET_NAME_STA>"
                                "<NTP_Server_URL>ntp.example</NTP_Server_URL></ParGen>",
                                path(QStringLiteral("PROJECTS/conf/ParGen.xml"))));
    // The disk is filled only after ParGen.xml is changed, so that the change itself fits.
    fillDisk(room);
    const ProcessResult second = runProcess(cfg4416Executable(), withHome);
    // The jobs exit with 2 when the disk is full.
    QCOMPARE(second.exitCode, 2);
    QVERIFY2(second.err.contains(QStringLiteral("No space left on device")), qPrintable(second.err));
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        QFile file(it.key());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), it.value());
    }
    // Nothing half-written is left beside them either.
    for (const QString &place : kept)
        QCOMPARE(QDir(path(place)).entryList(QDir::Files).size(), before.size());
}

QTEST_GUILESS_MAIN(TestFullDisk)
#include "tst_fulldisk.moc"
