/*
 * Tests parseLanguageFile, which turns the bytes of a language file into entries from index to
 * text. It also tests TextTable, which holds the English texts and lays a language file's entries
 * over them. Each line of the form STR<index> = <text> sets one entry. A guard character keeps
 * blanks at either end of a text, and a /#/ marker starts a comment. Loading a language starts
 * again from English, and an unreadable or missing file leaves the English texts in place.
 */
#include "languagefile.h"
#include "texttable.h"

#include <QTemporaryDir>
#include <QTest>

class tst_LanguageFile : public QObject
{
    Q_OBJECT

private slots:
    void lineCases_data();
    void lineCases();
    void laterLineWins();
    void encodings_data();
    void encodings();
    void englishTable();
    void loadLanguage();
    void unreadableFileKeepsEnglish();
};

// Prepends the UTF-8 byte-order mark so each line case is read as UTF-8 and never through the
// Windows-1252 fallback.
static QByteArray utf8(const char *text) { return QByteArray("\xEF\xBB\xBF") + text; }

void tst_LanguageFile::lineCases_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("index"); // -1: the line sets nothing
    QTest::addColumn<QString>("text");

    // Without the guard character, the trailing blank would be trimmed away.
    QTest::newRow("trailing-blank-kept") << utf8("STR9 = None Configuration Opened \xC2\xB6") << 9
                                         << QStringLiteral("None Configuration Opened ");
    QTest::newRow("canonical") << utf8("STR12 = Text") << 12 << QStringLiteral("Text");
    QTest::newRow("blanks-around") << utf8("STR 12   =   Text") << 12 << QStringLiteral("Text");
    // The character just before "=" is dropped, so "STR12=" leaves index 1. This row pins that
    // behaviour.
    QTest::newRow("char-before-equals-dropped") << utf8("STR12= Text") << 1 << QStringLiteral("Text");
    // Dropping "5" from "STR5=" leaves no digits, so the line sets nothing.
    QTest::newRow("no-index-left") << utf8("STR5=Text") << -1 << QString();
    QTest::newRow("lower-case-str") << utf8("str12 = Text") << -1 << QString();
    QTest::newRow("comment-line") << utf8("; STR12 = Text") << -1 << QString();
    // Indexes run from 0 to 3799. 3800 is past the table, so that line is ignored.
    QTest::newRow("index-too-large") << utf8("STR3800 = Text") << -1 << QString();
    QTest::newRow("negative-index") << utf8("STR-1 = Text") << -1 << QString();
    QTest::newRow("last-index") << utf8("STR3799 = Text") << 3799 << QStringLiteral("Text");
    QTest::newRow("guarded-both-ends") << utf8("STR306 = \xC2\xB6 / \xC2\xB6") << 306 << QStringLiteral(" / ");
    QTest::newRow("comment-after-guard") << utf8("STR11 = Opened \xC2\xB6 /#/ label") << 11 << QStringLiteral("Opened ");
    QTest::newRow("only-comment") << utf8("STR305 = /#/ nothing") << -1 << QString();
    QTest::newRow("equals-in-text") << utf8("STR20 = a=b") << 20 << QStringLiteral("a=b");
    // A "$" prefix reads the index as hexadecimal, so 1A gives 26.
    QTest::newRow("hex-index") << utf8("STR$1A = Hex") << 26 << QStringLiteral("Hex");
    // An empty text sets nothing. A guard character alone, as the two rows below show, sets an
    // empty but non-null string.
    QTest::newRow("empty-text") << utf8("STR12 = ") << -1 << QString();
    QTest::newRow("guard-alone-is-empty-text") << utf8("STR12 = \xC2\xB6") << 12 << QString();
    QTest::newRow("two-guards-empty-text") << utf8("STR12 = \xC2\xB6\xC2\xB6") << 12 << QString();
    QTest::newRow("tabs-trimmed") << utf8("\tSTR12 = Text\t") << 12 << QStringLiteral("Text");
}

void tst_LanguageFile::lineCases()
{
    QFETCH(QByteArray, line);
    QFETCH(int, index);
    QFETCH(QString, text);
    const LanguageFileContent content = parseLanguageFile(line, TextTable::Text_Table_Size);
    if (index < 0) {
        QVERIFY(content.entries.isEmpty());
    } else {
        QCOMPARE(content.entries.keys(), QList<int>{index});
        QCOMPARE(content.entries.value(index), text);
        // An entry set to empty text must still be non-null, which tells it apart from an index
        // that was never set.
        QVERIFY(!content.entries.value(index).isNull());
    }
}

void tst_LanguageFile::laterLineWins()
{
    const LanguageFileContent content =
        parseLanguageFile("STR12 = First\r\nSTR12 = Second\rSTR13 = Third\n", TextTable::Text_Table_Size);
    QCOMPARE(content.entries.value(12), QStringLiteral("Second"));
    QCOMPARE(content.entries.value(13), QStringLiteral("Third"));
}

void tst_LanguageFile::encodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QString text = QStringLiteral("STR12 = Gr\u00FC\u00DFe \u20AC");
    QTest::newRow("utf8-bom") << QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    QByteArray le("\xFF\xFE");
    QByteArray be("\xFE\xFF");
    // Builds UTF-16 by hand, low byte first for little-endian and high byte first for big-endian,
    // each behind its byte-order mark. Every character here fits in one UTF-16 unit.
    for (QChar c : text) {
        le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    }
    QTest::newRow("utf16-le") << le;
    QTest::newRow("utf16-be") << be;
    // Without a byte-order mark: Windows-1252, where the euro sign is 0x80.
    QTest::newRow("windows-1252") << QByteArray("STR12 = Gr\xFC\xDF" "e \x80");
}

void tst_LanguageFile::encodings()
{
    QFETCH(QByteArray, bytes);
    QCOMPARE(parseLanguageFile(bytes, TextTable::Text_Table_Size).entries.value(12),
             QStringLiteral("Gr\u00FC\u00DFe \u20AC"));
}

void tst_LanguageFile::englishTable()
{
    TextTable table;
    table.Load_English_Texts();
    // The English table fills every slot. Unused slots hold a single blank, as indexes 60, 3550
    // and 3799 show.
    QCOMPARE(table.size(), TextTable::Text_Table_Size);
    QCOMPARE(table.at(0), QStringLiteral("Begin"));
    QCOMPARE(table.at(9), QStringLiteral("None Configuration Opened "));
    QCOMPARE(table.at(18), QStringLiteral("Error! Project not Valid"));
    QCOMPARE(table.at(305), QStringLiteral("Page "));
    QCOMPARE(table.at(306), QStringLiteral(" / "));
    QCOMPARE(table.at(1300), QStringLiteral("Error in Server Number %d in Read Variable %d!! Position must be between 0 and %d"));
    QCOMPARE(table.at(60), QStringLiteral(" "));
    QCOMPARE(table.at(3550), QStringLiteral(" "));
    QCOMPARE(table.at(3799), QStringLiteral(" "));
}

void tst_LanguageFile::loadLanguage()
{
    QTemporaryDir dir;
    QFile a(dir.filePath(QStringLiteral("A.lng")));
    QVERIFY(a.open(QIODevice::WriteOnly));
    a.write("STR0 = Anfang\nSTR1 = Schritt 1\n");
    a.close();
    QFile b(dir.filePath(QStringLiteral("B.lng")));
    QVERIFY(b.open(QIODevice::WriteOnly));
    b.write("STR0 = Inizio\n");
    b.close();

    TextTable table;
    QString language = QStringLiteral("A");
    // The language name is passed by reference because Load_Language may change it.
    table.Load_Language(dir.path(), language);
    QCOMPARE(table.at(1), QStringLiteral("Schritt 1"));
    // A's entry that B does not define falls back to English, not to A.
    language = QStringLiteral("B");
    table.Load_Language(dir.path(), language);
    QCOMPARE(table.at(0), QStringLiteral("Inizio"));
    // Entry 1 came from A, but B does not define it. Seeing "Step 1" shows that loading B started
    // again from English.
    QCOMPARE(table.at(1), QStringLiteral("Step 1"));
    // A deleted language falls back to English and is remembered as such.
    language = QStringLiteral("Gone");
    table.Load_Language(dir.path(), language);
    QCOMPARE(language, QStringLiteral("English"));
    QCOMPARE(table.at(0), QStringLiteral("Begin"));
}

void tst_LanguageFile::unreadableFileKeepsEnglish()
{
    QTemporaryDir dir;
    TextTable table;
    table.Load_English_Texts();
    // A folder in place of the file cannot be read as one.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("X.lng")));
    QVERIFY(!table.Read_Language_File(dir.filePath(QStringLiteral("X.lng"))));
    QCOMPARE(table.at(0), QStringLiteral("Begin"));
    // Read_Language_File returns false, and the table keeps both its English texts and its size.
    QCOMPARE(table.size(), TextTable::Text_Table_Size);
}

QTEST_GUILESS_MAIN(tst_LanguageFile)
#include "tst_languagefile.moc"
