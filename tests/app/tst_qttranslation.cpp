/*
 * Checks that QtTranslation turns a language name from the program's list into a Qt translation
 * code, and that installing a language switches Qt's own strings, such as standard button texts.
 * codes runs each name through codeOf. buttonsFollowLanguage installs languages one after another
 * and reads a Qt string back through QCoreApplication::translate after each install.
 */
#include "qttranslation.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTest>

class tst_QtTranslation : public QObject
{
    Q_OBJECT

private slots:
    void codes_data();
    void codes();
    void buttonsFollowLanguage();
};

// The rows expect codeOf to ignore case and surrounding blanks, to accept accented names, and to
// return an empty code both for English and for an unknown name.
void tst_QtTranslation::codes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("code");
    QTest::newRow("Italiano") << "Italiano"
                              << "it";
    QTest::newRow("case and blanks") << " ITALIANO "
                                     << "it";
    QTest::newRow("accented") << QString::fromUtf8("Français") << "fr";
    QTest::newRow("English keeps Qt's own") << "English"
                                            << "";
    QTest::newRow("unknown") << "Klingon"
                             << "";
}

void tst_QtTranslation::codes()
{
    QFETCH(QString, name);
    QFETCH(QString, code);
    QCOMPARE(QtTranslation::codeOf(name), code);
}

void tst_QtTranslation::buttonsFollowLanguage()
{
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The install checks need Qt's Italian .qm file in the translations folder; when it is absent
    // the test is skipped, not failed.
    if (!QFileInfo::exists(folder + QStringLiteral("/qtbase_it.qm")))
        QSKIP("Qt's Italian translations are not installed (qt6-translations-l10n)");
    const QString yes = QStringLiteral("&Yes");
    QVERIFY(QtTranslation::install(QStringLiteral("Italiano"), folder));
    const QString italian = QCoreApplication::translate("QPlatformTheme", "&Yes");
    QVERIFY2(italian != yes && !italian.isEmpty(), qPrintable(italian));
    // Back to English, and a language without Qt translations, both give Qt's English again.
    QVERIFY(!QtTranslation::install(QStringLiteral("English"), folder));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), yes);
    QVERIFY(QtTranslation::install(QStringLiteral("Italiano"), folder));
    QVERIFY(!QtTranslation::install(QStringLiteral("Klingon"), folder));
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "&Yes"), yes);
}

QTEST_MAIN(tst_QtTranslation)
#include "tst_qttranslation.moc"
