/*
 * Checks the EDE builder in Ede on its own, without windows or the save dialog: the objects built
 * from rules, the lines rendered from them, the refusal of fields that would break the
 * semicolon-separated layout, the object type codes and the file name extension. rule and example
 * assemble EdeInput values whose rows point at places in BACnet_Slave_SetAccess.xml, so refusals
 * can name the row. The lines are compared with a golden file and are also written to disk and
 * handed to a check script through pythonCheck, which returns an empty complaint when the script
 * accepts the file.
 */
#include "edefile.h"
#include "goldenlines.h"
#include "textlines.h"
#include "texttable.h"

#include <QTemporaryDir>
#include <QTest>

// The BACnet EDE file: objects, instance counters, names, the lines, and its reading as CSV.
class TestEdeFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Text_Table().Load_English_Texts(); }
    void matchesGolden();
    void readsAsCsvOfSevenFields();
    void countsInstancesPerType();
    void mapsObjectTypes_data();
    void mapsObjectTypes();
    void cutsNamesButKeepsKeyName_data();
    void cutsNamesButKeepsKeyName();
    void refusesFieldsThatSplitLines_data();
    void refusesFieldsThatSplitLines();
    void appendsExtension_data();
    void appendsExtension();

private:
    // Builds one rule whose place is a row of a list in BACnet_Slave_SetAccess.xml; by default it
    // is row 1 of BACnet_in_Read.
    static EdeRule rule(const QString &type, const QString &unit, const QString &mnemonic, int row = 1,
                        const QString &list = QStringLiteral("BACnet_in_Read"))
    {
        return EdeRule{type, unit, mnemonic,
                       RowPlace{QStringLiteral("BACnet_Slave_SetAccess.xml"), list, row}};
    }
    static EdeInput example();
};

// Two analog inputs read, a binary value between them, an analog input written; one long name.
EdeInput TestEdeFile::example()
{
    EdeInput input;
    input.configurationName = QStringLiteral("Plant 7");
    input.deviceInstance = QStringLiteral("4194");
    // Three analog inputs spread over two lists, with one binary value between them;
    // TempReturnLine20ch is the name longer than 16 characters, and SetPoint°C carries a non-ASCII
    // sign.
    input.rules = {
        rule(QStringLiteral("ANALOG INPUT"), QStringLiteral("62"), QStringLiteral("TempBoiler"), 1),
        rule(QStringLiteral("BINARY VALUE"), QStringLiteral("95"), QStringLiteral("PumpOn"), 2),
        rule(QStringLiteral("ANALOG INPUT"), QStringLiteral("62"), QStringLiteral("TempReturnLine20ch"), 3),
        rule(QStringLiteral("ANALOG INPUT"), QStringLiteral("98"), QStringLiteral("SetPoint\u00b0C"), 1,
             QStringLiteral("BACnet_in_Write"))};
    return input;
}

void TestEdeFile::matchesGolden()
{
    // A fixed moment keeps the time stamp in the lines equal to the one in the golden file.
    const QStringList lines =
        Ede::lines(example(), testProduct(), QDateTime(QDate(2024, 3, 9), QTime(7, 5, 3)));
    const QString difference = differenceFromGolden(lines, QStringLiteral("ede_example.csv"));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestEdeFile::readsAsCsvOfSevenFields()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.csv"));
    QString error;
    // Written with saveLines, so the check script reads the same encoding a real export would get.
    QVERIFY2(saveLines(Ede::lines(example(), testProduct(), QDateTime(QDate(2024, 3, 9), QTime(23, 59, 59))),
                       path, &error),
             qPrintable(error));
    // pythonCheck returns an empty string when the script accepts the file, otherwise the script's
    // complaint.
    const QString complaint = pythonCheck(QStringLiteral("check_ede.py"), path);
    QVERIFY2(complaint.isEmpty(), qPrintable(complaint));
}

void TestEdeFile::countsInstancesPerType()
{
    const QList<TBACnet_EDE_Obj> objects = Ede::objects(example());
    QCOMPARE(objects.size(), 4);
    // Each entry joins the type code and the instance with a slash.
    QStringList instances;
    for (const TBACnet_EDE_Obj &o : objects)
        instances << o.ObjectType + u'/' + o.ObjectInstance;
    // Counters run per type in rule order: the analog inputs, type 0, get 0, 1 and 2, while the
    // binary value, type 5, gets its own 0.
    QCOMPARE(instances, (QStringList{"0/0", "5/0", "0/1", "0/2"}));
    // Every export starts its counters again.
    QCOMPARE(Ede::objects(example()).first().ObjectInstance, QStringLiteral("0"));
}

void TestEdeFile::mapsObjectTypes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    const QList<QPair<const char *, int>> table = {{"ANALOG INPUT", 0},
                                                   {"ANALOG OUT", 1},
                                                   {"ANALOG VALUE", 2},
                                                   {"BINARY INPUT", 3},
                                                   {"BINARY OUT", 4},
                                                   {"BINARY VALUE", 5},
                                                   {"MULTI STATE INPUT", 13},
                                                   {"MULTI STATE OUTPUT", 14},
                                                   {"MULTI STATE VALUE", 19},
                                                   {"LIFE SAFETY POINT", 21},
                                                   {"LIFE SAFETY ZONE", 22},
                                                   {"ACCUMULATOR", 23},
                                                   {"ACCESS DOOR", 30},
                                                   {"CHARACTERSTRING VALUE", 40},
                                                   {"DATETIME VALUE", 44},
                                                   {"INTEGER VALUE", 45},
                                                   {"LARGE ANALOG VALUE", 46},
                                                   {"OCTET STRING", 47},
                                                   {"POSITIVE INTEGER VALUE", 48}};
    // Each table entry becomes a row named after its text.
    for (const auto &[text, code] : table)
        QTest::newRow(text) << QString::fromLatin1(text) << code;
    // Surrounding blanks and case are ignored, so binary value with a trailing tab still maps to
    // 5.
    QTest::newRow("lower-case-and-blanks") << QStringLiteral("  binary value\t") << 5;
    // Unknown or empty text yields 0, the same code as ANALOG INPUT; ANALOG OUTPUT counts as
    // unknown because the table spells it ANALOG OUT.
    QTest::newRow("unknown") << QStringLiteral("ANALOG OUTPUT") << 0;
    QTest::newRow("empty") << QString() << 0;
    // Only the ends are trimmed, so two blanks between the words do not match.
    QTest::newRow("blank-inside-differs") << QStringLiteral("BINARY  VALUE") << 0;
}

void TestEdeFile::mapsObjectTypes()
{
    QFETCH(QString, text);
    QFETCH(int, code);
    QCOMPARE(Ede::objectTypeCode(text), code);
}

void TestEdeFile::cutsNamesButKeepsKeyName_data()
{
    QTest::addColumn<QString>("mnemonic");
    QTest::addColumn<bool>("longNames");
    QTest::addColumn<QString>("name");
    const QString twenty = QStringLiteral("ABCDEFGHIJKLMNOPQRST");
    const QString forty = twenty + twenty.toLower();
    // Without long names the name is cut to 16 characters, and with them to 32: the 20-character
    // mnemonic passes whole and the 40-character one loses its last 8.
    QTest::newRow("20-short") << twenty << false << twenty.left(16);
    QTest::newRow("20-long") << twenty << true << twenty;
    QTest::newRow("40-long") << forty << true << forty.left(32);
    QTest::newRow("16-short") << twenty.left(16) << false << twenty.left(16);
    QTest::newRow("empty") << QString() << false << QString();
}

void TestEdeFile::cutsNamesButKeepsKeyName()
{
    QFETCH(QString, mnemonic);
    QFETCH(bool, longNames);
    QFETCH(QString, name);
    EdeInput input;
    input.deviceInstance = QStringLiteral("77");
    input.longNames = longNames;
    input.rules = {rule(QStringLiteral("ANALOG VALUE"), QStringLiteral("1"), mnemonic)};
    // There is only one rule, so the first object is the only one and its instance is 0.
    const TBACnet_EDE_Obj object = Ede::objects(input).first();
    QCOMPARE(object.ObjectName, name);
    // Description carries the same cut text as ObjectName.
    QCOMPARE(object.Description, name);
    // The key name keeps the full mnemonic and is built as device instance, underscore, mnemonic,
    // underscore, instance; for example, the 20-short row gives 77_ABCDEFGHIJKLMNOPQRST_0.
    QCOMPARE(object.Keyname, QStringLiteral("77_") + mnemonic + QStringLiteral("_0"));
    QCOMPARE(object.DevObjInstance, QStringLiteral("77"));
}

void TestEdeFile::refusesFieldsThatSplitLines_data()
{
    QTest::addColumn<QString>("mnemonic");
    QTest::addColumn<QString>("configuration");
    QTest::addColumn<QString>("message");
    QTest::newRow("well-formed") << QStringLiteral("Temp") << QStringLiteral("Plant") << QString();
    QTest::newRow("semicolon-in-mnemonic")
        << QStringLiteral("a;b") << QStringLiteral("Plant")
        << QStringLiteral(
               "Error! A semicolon or line break cannot stand in a field of the EDE file: \"a;b\" in row 2 "
               "of BACnet_in_Write in the file BACnet_Slave_SetAccess.xml");
    // The line break appears escaped as a backslash and n, so the message itself stays on one
    // line.
    QTest::newRow("line-break-in-mnemonic")
        << QStringLiteral("a\nb") << QStringLiteral("Plant")
        << QStringLiteral(
               "Error! A semicolon or line break cannot stand in a field of the EDE file: \"a\\nb\" in row "
               "2 of BACnet_in_Write in the file BACnet_Slave_SetAccess.xml");
    // A bad configuration name is not tied to a row, so its message ends after the quoted text.
    QTest::newRow("semicolon-in-configuration")
        << QStringLiteral("Temp") << QStringLiteral("Plant;7")
        << QStringLiteral(
               "Error! A semicolon or line break cannot stand in a field of the EDE file: \"Plant;7\"");
}

void TestEdeFile::refusesFieldsThatSplitLines()
{
    QFETCH(QString, mnemonic);
    QFETCH(QString, configuration);
    QFETCH(QString, message);
    EdeInput input;
    input.configurationName = configuration;
    // The first rule is well formed, so any refusal must point at the second rule, row 2 of
    // BACnet_in_Write.
    input.rules = {rule(QStringLiteral("ANALOG VALUE"), QStringLiteral("1"), QStringLiteral("Fine")),
                   rule(QStringLiteral("ANALOG VALUE"), QStringLiteral("1"), mnemonic, 2,
                        QStringLiteral("BACnet_in_Write"))};
    // A null refusal renders as an empty string, which matches the well-formed row.
    QCOMPARE(Ede::refusal(input).render(), message);
}

void TestEdeFile::appendsExtension_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    // .csv is added unless the name already ends in it in any case; a .txt name gets .csv after
    // it, and sv is too short to hold .csv, so it becomes sv.csv.
    QTest::newRow("none") << QStringLiteral("/p/plant") << QStringLiteral("/p/plant.csv");
    QTest::newRow("lower") << QStringLiteral("/p/plant.csv") << QStringLiteral("/p/plant.csv");
    QTest::newRow("upper") << QStringLiteral("/p/plant.CSV") << QStringLiteral("/p/plant.CSV");
    QTest::newRow("mixed") << QStringLiteral("/p/plant.cSv") << QStringLiteral("/p/plant.cSv");
    QTest::newRow("other") << QStringLiteral("/p/plant.txt") << QStringLiteral("/p/plant.txt.csv");
    QTest::newRow("short") << QStringLiteral("sv") << QStringLiteral("sv.csv");
}

void TestEdeFile::appendsExtension()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QCOMPARE(Ede::fileName(chosen), written);
}

QTEST_GUILESS_MAIN(TestEdeFile)
#include "tst_edefile.moc"
