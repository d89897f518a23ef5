/*
 * Checks the language files and flags bundled under :/shipped-language/ and how ShippedLanguages
 * copies them into a folder. The install tests work in a QTemporaryDir. They call installMissing
 * and compare the list of copied names it returns, and the bytes it writes, against the resource
 * helper. The content tests parse the bundled .lng files with parseLanguageFile and hold the
 * Italian file against the program's own English table at :/language/english.lng. The flag test
 * decodes the bitmaps with QImage and samples their colours.
 */
#include "languagefile.h"
#include "shippedlanguages.h"
#include "texttable.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// The language files and flags that come with the program, and how they reach the LANGUAGE folder.
class tst_SoftOptionsShipped : public QObject
{
    Q_OBJECT

private slots:
    void installsWhatIsMissing();
    void neverReplacesUsersFiles();
    void installedFilesAreListable();
    void englishSetsNothing();
    void italianIsComplete();
    void flagsArePictures();

private:
    static QByteArray resource(const QString &name);
};

// Reads a bundled file whole. A name with no resource gives an empty array, so a missing resource
// shows up as a byte mismatch in the caller.
QByteArray tst_SoftOptionsShipped::resource(const QString &name)
{
    QFile file(QStringLiteral(":/shipped-language/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void tst_SoftOptionsShipped::installsWhatIsMissing()
{
    const QStringList shipped{"English.bmp", "English.lng", "Italiano.bmp", "Italiano.lng"};
    // fileNames must list all four shipped files in exactly this order, because the return of
    // installMissing is compared against the same list.
    QCOMPARE(ShippedLanguages::fileNames(), shipped);
    QTemporaryDir dir;
    // On an empty folder every shipped file is missing, so all four are copied and come back in
    // fileNames order.
    QCOMPARE(ShippedLanguages::installMissing(dir.path()), shipped);
    for (const QString &name : shipped) {
        QFile file(QDir(dir.path()).filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), resource(name));
    }
    // A second run over a complete folder copies nothing and returns an empty list.
    QCOMPARE(ShippedLanguages::installMissing(dir.path()), QStringList());

    // One deleted file comes back on its own.
    QVERIFY(QFile::remove(QDir(dir.path()).filePath("Italiano.lng")));
    QCOMPARE(ShippedLanguages::installMissing(dir.path()), QStringList{"Italiano.lng"});

    // A folder that cannot be written leaves the program without them, quietly.
    QCOMPARE(ShippedLanguages::installMissing(QDir(dir.path()).filePath("no/such/folder")), QStringList());
}

void tst_SoftOptionsShipped::neverReplacesUsersFiles()
{
    QTemporaryDir dir;
    const QString mine = QDir(dir.path()).filePath("Italiano.lng");
    {
        QFile file(mine);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("STR0 = Il mio inizio\n");
    }
    const QString link = QDir(dir.path()).filePath("English.lng");
    // A symbolic link whose target does not exist still counts as the user's file. A check that
    // follows the link would report it missing and overwrite it.
    QVERIFY(QFile::link(QDir(dir.path()).filePath("elsewhere.lng"), link)); // dangling, but the user's
    // Only the two flags are copied, because both .lng names are already taken, one by the user's
    // file and one by the link.
    QCOMPARE(ShippedLanguages::installMissing(dir.path()), QStringList({"English.bmp", "Italiano.bmp"}));
    QFile file(mine);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("STR0 = Il mio inizio\n"));
    // The link itself must survive and must not be replaced by a regular file.
    QVERIFY(QFileInfo(link).isSymLink());
}

void tst_SoftOptionsShipped::installedFilesAreListable()
{
    // The options list leaves read-only files out, so what is installed must be writable by its owner.
    QTemporaryDir dir;
    ShippedLanguages::installMissing(dir.path());
    // Files copied out of Qt resources can carry read-only permissions, so the owner write bit is
    // checked on each shipped name.
    for (const QString &name : ShippedLanguages::fileNames())
        QVERIFY(QFileInfo(QDir(dir.path()).filePath(name)).permissions().testFlag(QFileDevice::WriteOwner));
}

void tst_SoftOptionsShipped::englishSetsNothing()
{
    const QByteArray bytes = resource(QStringLiteral("English.lng"));
    // The shipped file starts with the UTF-8 byte order mark, which the parser must pass over.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    const LanguageFileContent content = parseLanguageFile(bytes, TextTable::Text_Table_Size);
    // The file parses to no entries at all, so loading it overrides no text.
    QVERIFY(content.entries.isEmpty());
}

void tst_SoftOptionsShipped::italianIsComplete()
{
    QFile englishFile(QStringLiteral(":/language/english.lng"));
    QVERIFY(englishFile.open(QIODevice::ReadOnly));
    // The built-in English table is the reference: its keys decide which STR entries Italian must
    // define.
    const LanguageFileContent english = parseLanguageFile(englishFile.readAll(), TextTable::Text_Table_Size);
    const QByteArray italianBytes = resource(QStringLiteral("Italiano.lng"));
    QVERIFY(italianBytes.startsWith("\xEF\xBB\xBF"));
    const LanguageFileContent italian = parseLanguageFile(italianBytes, TextTable::Text_Table_Size);

    // Guards against an empty pass: an empty reference would make the key comparison below succeed
    // trivially.
    QVERIFY(!english.entries.isEmpty());
    // Italian must define exactly the English keys, with none missing and none extra.
    QCOMPARE(italian.entries.keys(), english.entries.keys());
    // Only comment lines and blank lines are passed over.
    for (const LanguageFileContent::IgnoredLine &line : italian.ignored) {
        // IgnoredLine numbers start at 1, hence line - 1. value() gives an empty array for an
        // index out of range, and that array then passes as a blank line.
        const QString text = QString::fromUtf8(italianBytes.split('\n').value(line.line - 1)).trimmed();
        QVERIFY2(text.isEmpty() || text.startsWith(u';'),
                 qPrintable(QString::number(line.line) + ": " + text));
    }

    // Matches markers made of a percent sign and one lowercase letter, such as %s or %d.
    static const QRegularExpression placeholder(QStringLiteral("%[a-z]"));
    for (auto it = english.entries.cbegin(); it != english.entries.cend(); ++it) {
        const QString en = it.value();
        // value() gives an empty string for a key that Italian lacks, and the trimmed check below
        // catches that.
        const QString it_ = italian.entries.value(it.key());
        const QString where = QStringLiteral("STR%1: \"%2\" / \"%3\"").arg(it.key()).arg(en, it_);
        // Texts are joined with values and other texts as they stand, so their blanks must match.
        QVERIFY2(en.startsWith(u' ') == it_.startsWith(u' '), qPrintable(where));
        QVERIFY2(en.endsWith(u' ') == it_.endsWith(u' '), qPrintable(where));
        QVERIFY2(!it_.trimmed().isEmpty(), qPrintable(where));
        QStringList enMarks, itMarks;
        for (const auto &m : placeholder.globalMatch(en))
            enMarks << m.captured();
        for (const auto &m : placeholder.globalMatch(it_))
            itMarks << m.captured();
        // The markers must match in order as well as in number. For example, English "%s of %d"
        // against Italian "%d di %s" fails.
        QVERIFY2(enMarks == itMarks, qPrintable(where));
    }
}

void tst_SoftOptionsShipped::flagsArePictures()
{
    for (const char *name : {"English.bmp", "Italiano.bmp"}) {
        const QImage image = QImage::fromData(resource(QLatin1String(name)), "BMP");
        QVERIFY2(!image.isNull(), name);
        // Each flag must fit within 48 by 48 pixels.
        QVERIFY(image.width() <= 48 && image.height() <= 48);
    }
    // The Italian tricolour: green, white, red from left to right.
    const QImage italian = QImage::fromData(resource(QStringLiteral("Italiano.bmp")), "BMP");
    // Sampling the middle row at 1/6, 1/2 and 5/6 of the width lands in the centre of each
    // vertical third. For a flag 30 pixels wide, that is x = 5, 15 and 25.
    const int y = italian.height() / 2;
    QCOMPARE(italian.pixelColor(italian.width() / 6, y), QColor(0, 146, 70));
    QCOMPARE(italian.pixelColor(italian.width() / 2, y), QColor(Qt::white));
    QCOMPARE(italian.pixelColor(italian.width() * 5 / 6, y), QColor(206, 43, 55));
}

QTEST_GUILESS_MAIN(tst_SoftOptionsShipped)
#include "tst_softoptions_shipped.moc"
