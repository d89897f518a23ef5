/*
 * Checks how Settings reads and writes its XML file and how it copies itself to and from AppState.
 * reading builds a file for each row, or none, passes it through Settings::load and compares every
 * field. writtenForm fixes the exact bytes that save produces. roundTrip and stateRoundTrip
 * require save/load and applyTo/of to give back an equal Settings. unwritableFolder requires a
 * failed save to name the file in its error text.
 */
#include "appstate.h"
#include "settingsfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class tst_SettingsFile : public QObject
{
    Q_OBJECT

private slots:
    void reading_data();
    void reading();
    void writtenForm();
    void roundTrip();
    void unwritableFolder();
    void stateRoundTrip();
};

// Registered so that a Settings value can be held in a data-driven test column.
Q_DECLARE_METATYPE(Settings)

static Settings defaults() { return Settings(); }

void tst_SettingsFile::reading_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file at all
    QTest::addColumn<Settings>("expected");

    // A missing file and a malformed file both yield the defaults rather than an error.
    QTest::newRow("missing-file") << QByteArray() << defaults();
    QTest::newRow("not-well-formed") << QByteArray("<Conf_Settings><lastproj>") << defaults();

    Settings full;
    full.projectName = QStringLiteral("Line 1");
    full.ipAddress = QStringLiteral("10.0.0.7");
    full.language = QStringLiteral("Italiano");
    full.enableInternet = true;
    full.enableUpdate = false;
    full.enableJumpFieldTables = true;
    full.doubleClickAutoSize = true;
    QTest::newRow("all-values")
        << QByteArray("<Conf_Settings><lastproj><projectname>Line 1</projectname></lastproj>"
                      "<lastipadd><ipaddress>10.0.0.7</ipaddress></lastipadd>"
                      "<lastlang><language>Italiano</language></lastlang>"
                      "<lastinternet><enable_internet>1</enable_internet><enable_update>0</enable_update>"
                      "<enable_jump_field_tables>1</enable_jump_field_tables>"
                      "<Double_Click_Auto_Size>1</Double_Click_Auto_Size></lastinternet></Conf_Settings>")
        << full;

    Settings onlyOne = defaults();
    onlyOne.enableInternet = true;
    // Only the exact text 1 turns a flag on: "true" and " 1" with a leading blank leave
    // enable_update and enable_jump_field_tables at their default of false.
    QTest::newRow("flag-only-exact-1")
        << QByteArray("<Conf_Settings><lastinternet><enable_internet>1</enable_internet>"
                      "<enable_update>true</enable_update><enable_jump_field_tables> 1</enable_jump_field_tables>"
                      "</lastinternet></Conf_Settings>")
        << onlyOne;

    Settings noInternet = defaults();
    noInternet.projectName = QStringLiteral("P");
    noInternet.language = QStringLiteral("Deutsch");
    QTest::newRow("no-lastinternet")
        << QByteArray("<Conf_Settings><lastproj><projectname>P</projectname></lastproj>"
                      "<lastlang><language>Deutsch</language></lastlang></Conf_Settings>")
        << noInternet;

    Settings emptyIp = defaults();
    emptyIp.ipAddress = QString();
    QTest::newRow("empty-element-is-empty-not-default")
        << QByteArray("<Conf_Settings><lastipadd><ipaddress></ipaddress></lastipadd></Conf_Settings>") << emptyIp;

    Settings anyRoot = defaults();
    anyRoot.language = QStringLiteral("X");
    // Only the nested element names are matched, so any root element will do; the next row shows
    // those names must match in case as well.
    QTest::newRow("root-name-not-checked")
        << QByteArray("<?xml version=\"1.0\"?><Other><lastlang><language>X</language></lastlang></Other>") << anyRoot;

    Settings caseSensitive = defaults();
    QTest::newRow("names-case-sensitive")
        << QByteArray("<Conf_Settings><LastLang><language>X</language></LastLang></Conf_Settings>") << caseSensitive;
}

void tst_SettingsFile::reading()
{
    QFETCH(QByteArray, content);
    QFETCH(Settings, expected);
    // Each row gets a new temporary folder, so a row with empty content really has no file at all.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tessera.xml"));
    if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    const Settings actual = Settings::load(path);
    // The fields are compared one at a time so that a failure names the field that differs.
    QCOMPARE(actual.projectName, expected.projectName);
    QCOMPARE(actual.ipAddress, expected.ipAddress);
    QCOMPARE(actual.language, expected.language);
    QCOMPARE(actual.enableInternet, expected.enableInternet);
    QCOMPARE(actual.enableUpdate, expected.enableUpdate);
    QCOMPARE(actual.enableJumpFieldTables, expected.enableJumpFieldTables);
    QCOMPARE(actual.doubleClickAutoSize, expected.doubleClickAutoSize);
}

void tst_SettingsFile::writtenForm()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tessera.xml"));
    Settings s;
    s.enableUpdate = true;
    QVERIFY(s.save(path));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(),
             QByteArray("<Conf_Settings><lastproj><projectname></projectname></lastproj>"
                        "<lastipadd><ipaddress>192.168.2.205</ipaddress></lastipadd>"
                        "<lastlang><language>English</language></lastlang>"
                        "<lastinternet><enable_internet>0</enable_internet><enable_update>1</enable_update>"
                        "<enable_jump_field_tables>0</enable_jump_field_tables>"
                        "<Double_Click_Auto_Size>0</Double_Click_Auto_Size></lastinternet></Conf_Settings>"));
}

void tst_SettingsFile::roundTrip()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tessera.xml"));
    Settings s;
    // Angle brackets, ampersand and quotes must survive escaping on save and unescaping on load.
    s.projectName = QStringLiteral("Linea <1> & \"2\"");
    s.language = QStringLiteral("Italiano");
    s.doubleClickAutoSize = true;
    QVERIFY(s.save(path));
    QCOMPARE(Settings::load(path), s);
}

void tst_SettingsFile::unwritableFolder()
{
    QTemporaryDir dir;
    // The subfolder does not exist, so the save is expected to fail.
    const QString path = dir.filePath(QStringLiteral("missing/Tessera.xml"));
    QString error;
    QVERIFY(!Settings().save(path, &error));
    QVERIFY(error.contains(QStringLiteral("Tessera.xml")));
}

void tst_SettingsFile::stateRoundTrip()
{
    Settings s;
    s.projectName = QStringLiteral("P");
    s.ipAddress = QStringLiteral("10.0.0.1");
    s.language = QStringLiteral("Italiano");
    s.enableInternet = true;
    s.enableJumpFieldTables = true;
    AppState state;
    s.applyTo(state);
    QCOMPARE(state.Active_Conf_Name, QStringLiteral("P"));
    QCOMPARE(state.Language_Sel, QStringLiteral("Italiano"));
    // Each AppState flag takes the matching Settings flag, so of(state) can rebuild an equal
    // Settings.
    QVERIFY(state.En_Internet && !state.En_Update && state.En_Jump_Field && !state.En_DblClick_Auto_Size);
    QCOMPARE(Settings::of(state), s);
}

QTEST_GUILESS_MAIN(tst_SettingsFile)
#include "tst_settingsfile.moc"
