/*
 * Checks Configurations::create and Search_Open_Conf without any window. create must make a folder
 * holding only an empty bin folder, and on a refused name it must return the matching message
 * index and leave the PROJECTS folder as it was. The search returns the first position whose name
 * matches ignoring ASCII case, or -1. English texts are loaded once before all tests.
 */
#include "configurations.h"
#include "texttable.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class tst_Configurations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Text_Table().Load_English_Texts(); }
    void create_data();
    void create();
    void createsFolderAndBin();
    void search_data();
    void search();
};

void tst_Configurations::create_data()
{
    QTest::addColumn<QString>("name");
    // A non-negative value is the MessageText index that create must return.
    QTest::addColumn<int>("error"); // -1: created
    QTest::newRow("plain") << "Line 1" << -1;
    QTest::newRow("unicode") << QStringLiteral("Linea \u00E8") << -1;
    QTest::newRow("empty") << "" << 107;
    QTest::newRow("exists") << "Existing" << 106;
    // A name differing only in case from an existing folder still counts as taken.
    QTest::newRow("exists-other-case") << "EXISTING" << 106;
    QTest::newRow("question-mark") << "What?" << 105;
    QTest::newRow("slash") << "a/b" << 105;
    QTest::newRow("backslash") << "a\\b" << 105;
    QTest::newRow("dot") << "." << 105;
    QTest::newRow("dot-dot") << ".." << 105;
    // Blanks at either end are refused, as are separators, dot names and control characters.
    QTest::newRow("leading-blank") << " x" << 105;
    QTest::newRow("trailing-blank") << "x " << 105;
    QTest::newRow("colon") << "a:b" << 105;
    QTest::newRow("control-char") << QStringLiteral("a\tb") << 105;
}

void tst_Configurations::create()
{
    QFETCH(QString, name);
    QFETCH(int, error);
    // A fresh folder per row, each holding only Existing, so rows cannot affect each other.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Existing")));
    const MessageText result = Configurations::create(dir.path(), name);
    QCOMPARE(result.index(), error);
    // On refusal nothing new may appear next to Existing.
    if (error >= 0)
        QCOMPARE(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"Existing"});
}

void tst_Configurations::createsFolderAndBin()
{
    QTemporaryDir dir;
    QVERIFY(Configurations::create(dir.path(), QStringLiteral("Line 1")).isNull());
    const QDir folder(dir.filePath(QStringLiteral("Line 1")));
    QVERIFY(folder.exists(QStringLiteral("bin")));
    QCOMPARE(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"bin"});
    // bin exists and is empty.
    QVERIFY(QDir(folder.filePath(QStringLiteral("bin"))).isEmpty());
    // A missing PROJECTS folder cannot take a configuration.
    QCOMPARE(Configurations::create(dir.filePath(QStringLiteral("nope")), QStringLiteral("x")).index(), 105);
}

void tst_Configurations::search_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("position");
    QTest::newRow("exact") << "Line 1" << 1;
    QTest::newRow("case-folded") << "line 1" << 1;
    // Both "alpha" (0) and "Alpha" (2) match, and the lower position is returned.
    QTest::newRow("first-match-wins") << "ALPHA" << 0;
    // Upper-case È does not find lower-case è at 3, since only ASCII letters are folded.
    QTest::newRow("non-ascii-letters-not-folded") << QStringLiteral("\u00C8") << -1;
    QTest::newRow("absent") << "zzz" << -1;
    QTest::newRow("empty") << "" << -1;
}

void tst_Configurations::search()
{
    QFETCH(QString, name);
    QFETCH(int, position);
    const QStringList list{"alpha", "Line 1", "Alpha", QStringLiteral("\u00E8")};
    QCOMPARE(Configurations::Search_Open_Conf(list, name), position);
}

// No windows are shown, so no GUI application is needed.
QTEST_GUILESS_MAIN(tst_Configurations)
#include "tst_configurations.moc"
