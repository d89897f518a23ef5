/*
 * Checks the EDS builder in Eds on its own: the INI lines built from PDO and SDO input, the
 * numbering of optional and manufacturer objects, the order of sub-entries, the 12-hour time text
 * and each refusal. pdo and sdo build rules whose places point at rows of PDO_CANopen.xml and
 * SDO_Server_CANopen.xml, with read-only SDO rules placed in SDO_Read and the others in SDO_Write,
 * so refusals can name the row. Tests call Eds::refusal first and build lines only from input it
 * accepts; the lines are compared with a golden file or checked by a script through pythonCheck.
 */
#include "edsfile.h"
#include "goldenlines.h"
#include "textlines.h"
#include "texttable.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

// Needed so EdsInput can be a QTest data column.
Q_DECLARE_METATYPE(EdsInput)

// The CANopen EDS file: sections, PDO and SDO objects, numbers, times, refusals, and its reading as INI.
class TestEdsFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Text_Table().Load_English_Texts(); }
    void matchesGolden();
    void readsAsStrictIni_data();
    void readsAsStrictIni();
    void numbersOptionalObjects();
    void sortsSubEntries();
    void namesThirtiethPdos();
    void writesTwelveHourClock_data();
    void writesTwelveHourClock();
    void refuses_data();
    void refuses();

private:
    static PdoRule pdo(const QString &cobId, const QString &dimension, const QString &list, int row)
    {
        return PdoRule{cobId, dimension, RowPlace{QStringLiteral("PDO_CANopen.xml"), list, row}};
    }
    // The readonly flag picks both the access flag stored in the rule and the list a refusal
    // names.
    static SdoRule sdo(const QString &index, const QString &sub, const QString &nByte, bool readonly, int row)
    {
        return SdoRule{index, sub, nByte, readonly,
                       RowPlace{QStringLiteral("SDO_Server_CANopen.xml"),
                                readonly ? QStringLiteral("SDO_Read") : QStringLiteral("SDO_Write"), row}};
    }
    static EdsInput example();
    // Generates the requested numbers of receive and transmit PDOs with valid data, for tests that
    // only care about counts.
    static EdsInput withPdos(int receive, int transmit);
    // A fixed moment keeps the date and time lines equal to those in the golden file.
    static QDateTime moment() { return QDateTime(QDate(2024, 11, 5), QTime(14, 7)); }
};

// Two receive PDOs and one transmit PDO; SDO index 0x2000 with sub-indexes 3, 1 and 2, and 0x2100
// from sub-index 0, written with each byte count.
EdsInput TestEdsFile::example()
{
    EdsInput input;
    // COB-IDs appear both in decimal and in $-prefixed hex.
    input.receive = {pdo(QStringLiteral("513"), QStringLiteral("2"), QStringLiteral("Receive_PDO"), 1),
                     pdo(QStringLiteral("$20A"), QStringLiteral("1"), QStringLiteral("Receive_PDO"), 2)};
    input.transmit = {pdo(QStringLiteral("385"), QStringLiteral("x"), QStringLiteral("Transmit_PDO"), 1)};
    // 8192 and 0x2000 name the same index, as do 8448 and 0x2100, so the five rules fold into two
    // indexes; read rows and write rows each count from 1.
    input.sdo = {sdo(QStringLiteral("8192"), QStringLiteral("3"), QStringLiteral("1"), true, 1),
                 sdo(QStringLiteral("8448"), QStringLiteral("0"), QStringLiteral("4"), true, 2),
                 sdo(QStringLiteral("8192"), QStringLiteral("1"), QStringLiteral("2"), true, 3),
                 sdo(QStringLiteral("0x2000"), QStringLiteral("2"), QStringLiteral("4"), false, 1),
                 sdo(QStringLiteral("8448"), QStringLiteral("10"), QStringLiteral("2"), false, 2)};
    return input;
}

EdsInput TestEdsFile::withPdos(int receive, int transmit)
{
    EdsInput input;
    // Receive COB-IDs count up from 0x200 and transmit ones from 0x180, written in decimal;
    // receive dimensions cycle through 0 to 8, so every allowed value is used, and rows count from
    // 1.
    for (int n = 0; n < receive; ++n)
        input.receive << pdo(QString::number(0x200 + n), QString::number(n % 9),
                             QStringLiteral("Receive_PDO"), n + 1);
    for (int n = 0; n < transmit; ++n)
        input.transmit << pdo(QString::number(0x180 + n), QStringLiteral("8"), QStringLiteral("Transmit_PDO"),
                              n + 1);
    return input;
}

void TestEdsFile::matchesGolden()
{
    // The golden comparison only makes sense for input that the refusal check accepts.
    QVERIFY(Eds::refusal(example()).isNull());
    const QString difference = differenceFromGolden(Eds::lines(example(), testProduct(), moment()),
                                                    QStringLiteral("eds_example.eds"));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestEdsFile::readsAsStrictIni_data()
{
    QTest::addColumn<EdsInput>("input");
    QTest::addColumn<int>("sections");
    // 7 header sections and 25 of the fixed objects; a PDO of d bytes adds 5 + 2 × (2 + d).
    QTest::newRow("no-pdo") << withPdos(0, 0) << 32;
    // withPdos(1, 1) gives a receive PDO of dimension 0, adding 5 + 2 × 2 = 9 sections, and a
    // transmit PDO of dimension 8, adding 5 + 2 × 10 = 25, so 32 + 9 + 25 = 66.
    QTest::newRow("one-each") << withPdos(1, 1) << 32 + 9 + 25;
    // A count of -1 skips the section count and keeps only the INI and blank-line checks.
    QTest::newRow("thirty-each") << withPdos(30, 30) << -1;
    QTest::newRow("example") << example() << -1;
}

void TestEdsFile::readsAsStrictIni()
{
    QFETCH(EdsInput, input);
    QFETCH(int, sections);
    QVERIFY(Eds::refusal(input).isNull());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.eds"));
    QString error;
    const QStringList lines = Eds::lines(input, testProduct(), moment());
    QVERIFY2(saveLines(lines, path, &error), qPrintable(error));
    const QString complaint = pythonCheck(QStringLiteral("check_eds.py"), path);
    QVERIFY2(complaint.isEmpty(), qPrintable(complaint));
    // Section headers are the lines that start with an opening bracket.
    if (sections >= 0)
        QCOMPARE(lines.filter(QRegularExpression(QStringLiteral("^\\["))).size(), sections);
    // Every section and object entry is followed by an empty line, the last one included.
    QVERIFY(lines.last().isEmpty());
    // Every header after the first line must follow an empty line.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].startsWith(u'['))
            QVERIFY2(lines[i - 1].isEmpty(), qPrintable(lines[i]));
    }
}

void TestEdsFile::numbersOptionalObjects()
{
    const QStringList lines = Eds::lines(example(), testProduct(), moment());
    const qsizetype at = lines.indexOf(QStringLiteral("[OptionalObjects]"));
    QVERIFY(at >= 0);
    // Eight fixed entries, then 0x1400+n, 0x1600+n and 0x7000+n for each receive PDO and 0x1800+n,
    // 0x1A00+n and 0x7050+n for each transmit PDO, listed in ascending order: 8 + 3 × 2 + 3 × 1 =
    // 17.
    QCOMPARE(lines.mid(at + 1, 18),
             (QStringList{"SupportedObjects=17", "1=0x1005", "2=0x1006", "3=0x1008", "4=0x1014", "5=0x1016",
                          "6=0x1017", "7=0x1029", "8=0x1280", "9=0x1400", "10=0x1401", "11=0x1600",
                          "12=0x1601", "13=0x1800", "14=0x1A00", "15=0x7000", "16=0x7001", "17=0x7050"}));
    QCOMPARE(lines.at(at + 19), QString());
    const qsizetype manufacturer = lines.indexOf(QStringLiteral("[ManufacturerObjects]"));
    // Only the two SDO indexes count as manufacturer objects, and their list ends with a blank
    // line.
    QCOMPARE(lines.mid(manufacturer + 1, 4), (QStringList{"SupportedObjects=2", "1=0x2000", "2=0x2100", ""}));
}

void TestEdsFile::sortsSubEntries()
{
    // sdoIndexes merges rules by numeric index regardless of spelling or list, and sorts both the
    // indexes and their sub-indexes.
    const QList<SDO_Index> indexes = Eds::sdoIndexes(example().sdo);
    QCOMPARE(indexes.size(), 2);
    QCOMPARE(indexes[0].Index, quint16(0x2000));
    // Each entry holds the sub-index, byte count and read-only flag; the write row for sub-index 2
    // keeps false.
    QCOMPARE(indexes[0].Sub_Indexs,
             (QList<SDO_Sub_Type>{{1, 2, true, {}}, {2, 4, false, {}}, {3, 1, true, {}}}));
    QCOMPARE(indexes[1].Index, quint16(0x2100));
    QCOMPARE(indexes[1].Sub_Indexs, (QList<SDO_Sub_Type>{{0, 4, true, {}}, {10, 2, false, {}}}));

    const QStringList lines = Eds::lines(example(), testProduct(), moment());
    const qsizetype at = lines.indexOf(QStringLiteral("[2000]"));
    // SubNumber counts sub-index 0 plus the three given ones, and the DefaultValue of sub0 is the
    // largest sub-index, 3.
    QCOMPARE(lines.mid(at, 12),
             (QStringList{"[2000]", "SubNumber=4", "ParameterName=App Vars", "ObjectType=0x9", "",
                          "[2000sub0]", "ParameterName=Largest Sub-Index supported", "ObjectType=0x7",
                          "DataType=0x0005", "AccessType=ro", "DefaultValue=0x03", "PDOMapping=0"}));
    QVERIFY(lines.indexOf(QStringLiteral("[2000sub1]")) < lines.indexOf(QStringLiteral("[2000sub2]")));
    QVERIFY(lines.indexOf(QStringLiteral("[2000sub2]")) < lines.indexOf(QStringLiteral("[2000sub3]")));
    // Starting at sub-index 0 adds no entry of its own; sub-index 10 is written in hexadecimal.
    QCOMPARE(lines.at(lines.indexOf(QStringLiteral("[2100]")) + 1), QStringLiteral("SubNumber=2"));
    QVERIFY(lines.contains(QStringLiteral("[2100subA]")));
}

void TestEdsFile::namesThirtiethPdos()
{
    // With 30 PDOs of each kind, the optional objects number 8 + 3 × 30 + 3 × 30 = 188, and the
    // thirtieth receive and transmit PDOs get 0x7000 + 29 = 0x701D and 0x7050 + 29 = 0x706D.
    const QStringList lines = Eds::lines(withPdos(30, 30), testProduct(), moment());
    QVERIFY(lines.contains(QStringLiteral("NrOfRXPDO=30")));
    QVERIFY(lines.contains(QStringLiteral("SupportedObjects=188")));
    QVERIFY(lines.contains(QStringLiteral("[701D]")));
    QVERIFY(lines.contains(QStringLiteral("[706D]")));
    QVERIFY(lines.contains(QStringLiteral("ParameterName=av2")));
    QVERIFY(lines.contains(QStringLiteral("ParameterName=cv8")));
    QVERIFY(lines.contains(QStringLiteral("ParameterName=Transmit PDO Mapping Parameter 30")));
}

void TestEdsFile::writesTwelveHourClock_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("text");
    // Hour 0 is written as 12AM and hour 12 as 12PM; hours 13 to 23 drop 12, hours below 10 get a
    // leading zero, and seconds are dropped.
    QTest::newRow("midnight") << QTime(0, 0) << QStringLiteral("12:00AM");
    QTest::newRow("after-midnight") << QTime(0, 59) << QStringLiteral("12:59AM");
    QTest::newRow("morning") << QTime(9, 5) << QStringLiteral("09:05AM");
    QTest::newRow("before-noon") << QTime(11, 59) << QStringLiteral("11:59AM");
    QTest::newRow("noon") << QTime(12, 0) << QStringLiteral("12:00PM");
    QTest::newRow("after-noon") << QTime(12, 30) << QStringLiteral("12:30PM");
    QTest::newRow("afternoon") << QTime(13, 5) << QStringLiteral("01:05PM");
    QTest::newRow("late") << QTime(23, 59, 59) << QStringLiteral("11:59PM");
}

void TestEdsFile::writesTwelveHourClock()
{
    QFETCH(QTime, time);
    QFETCH(QString, text);
    QCOMPARE(Eds::timeText(time), text);
}

void TestEdsFile::refuses_data()
{
    QTest::addColumn<EdsInput>("input");
    QTest::addColumn<QString>("message");
    const QString sdoFile = QStringLiteral(" in the file SDO_Server_CANopen.xml");

    // 31 rows exceed the room for 30 in either PDO list; the message names only the list and file,
    // not a row.
    QTest::newRow("thirty-one-receive")
        << withPdos(31, 0)
        << QStringLiteral(
               "Error! The description file has room for at most 30 rows of Receive_PDO in the file "
               "PDO_CANopen.xml");
    QTest::newRow("thirty-one-transmit")
        << withPdos(0, 31)
        << QStringLiteral(
               "Error! The description file has room for at most 30 rows of Transmit_PDO in the file "
               "PDO_CANopen.xml");
    EdsInput dimension = withPdos(2, 0);
    // QTest stores the row data when it is added, so changing the dimension afterwards creates the
    // second row without altering the first; row 1's dimension 0 passes both times.
    dimension.receive[1].dimension = QStringLiteral("9");
    QTest::newRow("dimension-9") << dimension
                                 << QStringLiteral(
                                        "Error! Not an integer from 0 to 8 in attribute Dimension in row 2 "
                                        "of Receive_PDO in the file PDO_CANopen.xml");
    dimension.receive[1].dimension = QStringLiteral("-1");
    QTest::newRow("dimension-negative")
        << dimension
        << QStringLiteral("Error! Not an integer from 0 to 8 in attribute Dimension in "
                          "row 2 of Receive_PDO in the file PDO_CANopen.xml");

    // Each SDO case starts from one PDO of each kind, so 0x7000 and 0x7050 are in use.
    const auto withSdo = [](QList<SdoRule> rules) {
        EdsInput input = withPdos(1, 1);
        input.sdo = rules;
        return input;
    };
    // The first rule is valid, so the refusal names the second rule's row, row 2 of SDO_Read.
    QTest::newRow("index-not-integer")
        << withSdo({sdo(QStringLiteral("8192"), QStringLiteral("1"), QStringLiteral("1"), true, 1),
                    sdo(QStringLiteral("abc"), QStringLiteral("1"), QStringLiteral("1"), true, 2)})
        << QStringLiteral("Error! Not an integer from 0 to 65535 in attribute Index in row 2 of SDO_Read") +
               sdoFile;
    QTest::newRow("index-too-large")
        << withSdo({sdo(QStringLiteral("65536"), QStringLiteral("1"), QStringLiteral("1"), false, 4)})
        << QStringLiteral("Error! Not an integer from 0 to 65535 in attribute Index in row 4 of SDO_Write") +
               sdoFile;
    QTest::newRow("sub-index-256")
        << withSdo({sdo(QStringLiteral("8192"), QStringLiteral("256"), QStringLiteral("1"), true, 1)})
        << QStringLiteral("Error! Not an integer from 0 to 255 in attribute SubIndex in row 1 of SDO_Read") +
               sdoFile;
    // An empty byte count is refused just like a non-number.
    QTest::newRow("nbyte-empty")
        << withSdo({sdo(QStringLiteral("8192"), QStringLiteral("1"), QString(), true, 1)})
        << QStringLiteral("Error! Not an integer from 0 to 255 in attribute NByte in row 1 of SDO_Read") +
               sdoFile;
    // 8192 and 0x2000 are the same index, so sub-index 1 appears twice across SDO_Read and
    // SDO_Write, and the later row is the one named.
    QTest::newRow("same-sub-twice")
        << withSdo({sdo(QStringLiteral("8192"), QStringLiteral("1"), QStringLiteral("1"), true, 1),
                    sdo(QStringLiteral("0x2000"), QStringLiteral("1"), QStringLiteral("2"), false, 3)})
        << QStringLiteral("Error! The object is described twice: [2000sub1] in row 3 of SDO_Write") + sdoFile;
    // An index the builder already writes itself, such as 0x1018, cannot be described again by an
    // SDO rule.
    QTest::newRow("fixed-object")
        << withSdo({sdo(QStringLiteral("0x1018"), QStringLiteral("1"), QStringLiteral("1"), true, 1)})
        << QStringLiteral("Error! The object is described twice: [1018] in row 1 of SDO_Read") + sdoFile;
    // 0x7050 belongs to the one transmit PDO, while 0x7051 would belong to a second transmit PDO
    // that does not exist, so it is accepted.
    QTest::newRow("pdo-object")
        << withSdo({sdo(QStringLiteral("0x7050"), QStringLiteral("1"), QStringLiteral("1"), true, 1)})
        << QStringLiteral("Error! The object is described twice: [7050] in row 1 of SDO_Read") + sdoFile;
    QTest::newRow("unused-pdo-index-is-free")
        << withSdo({sdo(QStringLiteral("0x7051"), QStringLiteral("1"), QStringLiteral("1"), true, 1)})
        << QString();
}

void TestEdsFile::refuses()
{
    QFETCH(EdsInput, input);
    QFETCH(QString, message);
    // A null refusal renders as empty, which matches the accepted row.
    QCOMPARE(Eds::refusal(input).render(), message);
}

QTEST_GUILESS_MAIN(TestEdsFile)
#include "tst_edsfile.moc"
