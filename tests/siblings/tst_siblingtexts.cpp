// The texts the members show: the CAN block word for word, every index a member uses set in English
// and in the shipped Italian file, inside the member's block, and no index serving two purposes.
#include "siblingmembers.h"
#include "texttable.h"
#include "textutil.h"

#include <QHash>
#include <QSet>
#include <QTest>

namespace {

// Every text index a member uses, with what it is used for. Headers of the same attribute may share
// an index between a member's two grids.
QList<QPair<int, QString>> textUses(const SiblingMember &m)
{
    QList<QPair<int, QString>> uses;
    // A negative index means the member does not use that text, so it is skipped; zero counts as
    // used.
    auto use = [&uses](int index, const QString &what) {
        if (index >= 0)
            uses.append({index, what});
    };
    use(m.caption, QStringLiteral("caption"));
    use(m.subtitle, QStringLiteral("subtitle"));
    // Six slots each are counted from firstButton and firstButtonHint; with a firstButton of 1902
    // the uses are 1902 to 1907.
    for (int i = 0; i < 6; ++i) {
        use(m.firstButton + i, QStringLiteral("button %1").arg(i));
        use(m.firstButtonHint + i, QStringLiteral("button hint %1").arg(i));
    }
    use(m.errorRow, QStringLiteral("error row"));
    use(m.deleteQuestion, QStringLiteral("delete question"));
    use(m.helper.button, QStringLiteral("helper button"));
    use(m.helper.buttonHint, QStringLiteral("helper hint"));
    use(m.mainCaption, QStringLiteral("main caption"));
    use(m.mainHint, QStringLiteral("main hint"));
    for (const SiblingGroup &g : m.groups) {
        use(g.numberHeader, QStringLiteral("header N"));
        use(g.pageCaption, QStringLiteral("page ") + g.element);
        use(g.location, QStringLiteral("location ") + g.element);
        for (const SiblingColumn &c : g.columns) {
            // Labels carry the attribute, so the same attribute's header in the member's two grids
            // gives equal labels.
            use(c.header, QStringLiteral("header ") + c.attribute);
            use(c.hint, QStringLiteral("hint ") + c.attribute);
        }
        for (const SiblingRule &r : g.rules) {
            // A rule label holds the index itself, so reusing a rule index gives an equal label.
            use(r.text, QStringLiteral("rule %1").arg(r.text));
            use(r.tailText, QStringLiteral("tail %1").arg(r.tailText));
        }
    }
    return uses;
}

} // namespace

class TestSiblingTexts : public QObject
{
    Q_OBJECT

private slots:
    void canBlockAsQuoted_data();
    void canBlockAsQuoted();
    void everyUsedTextIsSet();
};

void TestSiblingTexts::canBlockAsQuoted_data()
{
    // Each row pairs a text index with the exact English text it must hold.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    const QList<QPair<int, const char *>> quoted{
        {1900, "Receive CAN Frames Set Access"},
        {1902, "OK"},
        {1903, "Cancel"},
        {1904, "Delete Row"},
        {1905, "Insert Row"},
        {1906, "Copy Row"},
        {1907, "Paste Row"},
        {1908, "N"},
        {1909, "Enable"},
        {1910, "CobID"},
        {1911, "Type"},
        {1912, "Dimension"},
        {1913, "TimeOut"},
        {1922, "Mnemonic"},
        {1944, "Error row "},
        {1945, "!! CobID must be between 0 and 2047"},
        {1946, "!! CobID must be between 0x00000000 and 0x1FFFFFFF"},
        {1947, "!! Dimension must be between 1 and 8"},
        {1948, "!! TimeOut must be between 0 and 100000000 milliseconds"},
        {1949, "!! Byte1 must be between 0 and "},
        {1950, " or None"},
        {1958, "Are you sure to delete the Row number "},
    };
    // Rows are named by their index, so a failure names the entry.
    for (const auto &[index, text] : quoted)
        QTest::newRow(qPrintable(QString::number(index))) << index << QString::fromUtf8(text);
    // Byte1 to Byte8 sit at 1914 to 1921, between TimeOut at 1913 and Mnemonic at 1922.
    for (int k = 1; k <= 8; ++k)
        QTest::newRow(qPrintable(QStringLiteral("Byte%1").arg(k)))
            << 1913 + k << QStringLiteral("Byte%1").arg(k);
    // Starts at 2 because the Byte1 message (1949) is quoted above and 1950 holds " or None"; k 2
    // to 8 gives 1951 to 1957.
    for (int k = 2; k <= 8; ++k) {
        QTest::newRow(qPrintable(QString::number(1949 + k)))
            << 1949 + k << QStringLiteral("!! Byte%1 must be between 0 and ").arg(k);
    }
}

void TestSiblingTexts::canBlockAsQuoted()
{
    QFETCH(int, index);
    QFETCH(QString, text);
    // Loaded again for each row, so textAt compares against the English texts whatever language
    // was loaded before.
    Text_Table().Load_English_Texts();
    QCOMPARE(textAt(index), text);
}

void TestSiblingTexts::everyUsedTextIsSet()
{
    TextTable english;
    english.Load_English_Texts();
    // What the Italian file sets: entries that differ from a table of markers.
    TextTable italian;
    // Every entry starts as the marker; any entry still holding it after the file is read was not
    // set by the Italian file.
    for (int i = 0; i < TextTable::Text_Table_Size; ++i)
        italian.set(i, QStringLiteral("\x01"));
    QVERIFY(italian.Read_Language_File(QStringLiteral(CFG4416_SOURCE_DIR "/language/shipped/Italiano.lng")));

    QHash<int, QString> owner; // index -> the first use
    for (const SiblingMember &m : siblingMembers()) {
        for (const auto &[index, what] : textUses(m)) {
            const QString where = QStringLiteral("%1 %2 (%3)").arg(m.windowClass).arg(index).arg(what);
            QVERIFY2(!isBlank(english.at(index)), qPrintable(where + QStringLiteral(": no English text")));
            QVERIFY2(italian.at(index) != u"\x01", qPrintable(where + QStringLiteral(": no Italian text")));
            // The main window's caption and hint may lie below 100 or in the member's block; every
            // other index must share the hundreds of the member's caption, so caption 1900 admits
            // 1958 but not 2001.
            const bool mainWindow = index == m.mainCaption || index == m.mainHint;
            QVERIFY2(mainWindow ? index < 100 || index / 100 == m.caption / 100
                                : index / 100 == m.caption / 100,
                     qPrintable(where + QStringLiteral(": outside the block")));
            const QString previous = owner.value(index);
            // The first use claims the index. A main-window use is never checked and replaces the
            // owner, so members may share the main window's texts.
            if (previous.isEmpty() || mainWindow) {
                owner.insert(index, what);
                continue;
            }
            // The same header, hint or rule text again (the member's other grid) is sharing, not a clash.
            QVERIFY2(previous == what, qPrintable(where + QStringLiteral(": also ") + previous));
        }
    }
}

// Only texts are checked, so a QCoreApplication suffices.
QTEST_GUILESS_MAIN(TestSiblingTexts)
#include "tst_siblingtexts.moc"
