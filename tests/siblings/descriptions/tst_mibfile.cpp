/*
 * Checks the SNMP MIB text that Mib::lines builds from the read and write entry lists, and the
 * refusal that Mib::refusal gives before anything is written. Read entries become read-only
 * OBJECT-TYPE lines under bufferinval, and each also gets a trapvalN NOTIFICATION-TYPE line under
 * trapsval. Write entries become read-write lines under bufferoutval. Unnamed entries get
 * generated names. Names are judged by isValidName and for clashes with user, generated and fixed
 * names across both lists. Refusal messages name the entry's row, table and file.
 */
#include "goldenlines.h"
#include "mibfile.h"
#include "texttable.h"

#include <QTest>

// Lets MibInput travel through a QTest data column, as refuses_data and refuses need.
Q_DECLARE_METATYPE(MibInput)

// The SNMP MIB file: the module, the value and trap lines, and the names a MIB compiler would refuse.
class TestMibFile : public QObject
{
    Q_OBJECT

private slots:
    // The English texts are loaded so that rendered refusals match the English messages in
    // refuses_data.
    void initTestCase() { Text_Table().Load_English_Texts(); }
    void matchesGolden();
    void writesEveryEntryOfFullLists();
    void judgesNames_data();
    void judgesNames();
    void refuses_data();
    void refuses();

private:
    // Builds an entry placed at the given row of SNMP_Trap_Read, or of SNMP_Trap_Write when read
    // is false, in SNMP_Trap.xml. When integer is set the entry gets INTEGER syntax, otherwise
    // OCTET STRING.
    static MibEntry entry(const QString &description, bool integer, int row, bool read = true)
    {
        return MibEntry{description, integer,
                        RowPlace{QStringLiteral("SNMP_Trap.xml"),
                                 read ? QStringLiteral("SNMP_Trap_Read") : QStringLiteral("SNMP_Trap_Write"),
                                 row}};
    }
};

// The temperature read as an integer, an unnamed octet string, and two written values.
void TestMibFile::matchesGolden()
{
    MibInput input;
    input.read = {entry(QStringLiteral("temperature"), true, 1), entry(QString(), false, 3)};
    input.write = {entry(QStringLiteral("setPoint2"), true, 1, false), entry(QString(), false, 2, false)};
    // A null refusal means the input is acceptable and the text may be built.
    QVERIFY(Mib::refusal(input).isNull());
    const QStringList lines = Mib::lines(input, testProduct());
    // The named read entry keeps its name and gets index 1 under bufferinval. Its trap is
    // trapval1, with the same description and syntax.
    QVERIFY(lines.contains(
        QStringLiteral("temperature OBJECT-TYPE SYNTAX INTEGER MAX-ACCESS read-only STATUS current "
                       "DESCRIPTION \"temperature\" ::= { bufferinval 1 }")));
    QVERIFY(
        lines.contains(QStringLiteral("trapval1 NOTIFICATION-TYPE SYNTAX INTEGER MAX-ACCESS read-only STATUS "
                                      "current DESCRIPTION \"temperature\" ::= { trapsval 1 }")));
    const QString difference = differenceFromGolden(lines, QStringLiteral("mib_example.mib"));
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestMibFile::writesEveryEntryOfFullLists()
{
    MibInput input;
    // Each list is filled to Mib::MaxEntries, the most that refusal accepts. Odd positions are
    // named in or out plus the number, and even ones are left unnamed. Every third read entry is
    // INTEGER, while all write entries are OCTET STRING.
    for (int i = 1; i <= Mib::MaxEntries; ++i) {
        input.read << entry(i % 2 ? QStringLiteral("in%1").arg(i) : QString(), i % 3 == 0, i);
        input.write << entry(i % 2 ? QStringLiteral("out%1").arg(i) : QString(), false, i, false);
    }
    QVERIFY(Mib::refusal(input).isNull());
    const QStringList lines = Mib::lines(input, testProduct());
    // Each list yields one value line per entry, and each read entry yields one trap line: 256 of
    // each.
    QCOMPARE(lines.filter(QStringLiteral("::= { bufferinval ")).size(), 256);
    QCOMPARE(lines.filter(QStringLiteral("::= { bufferoutval ")).size(), 256);
    QCOMPARE(lines.filter(QStringLiteral("::= { trapsval ")).size(), 256);
    // Entry 256 is even and 256 % 3 is 1, so it is unnamed, is called bufferinval256 and gets
    // OCTET STRING. Entry 255 is odd and divisible by 3, so it keeps the name in255 with INTEGER.
    QVERIFY(
        lines.contains(QStringLiteral("bufferinval256 OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS read-only "
                                      "STATUS current DESCRIPTION \"\" ::= { bufferinval 256 }")));
    QVERIFY(
        lines.contains(QStringLiteral("in255 OBJECT-TYPE SYNTAX INTEGER MAX-ACCESS read-only STATUS current "
                                      "DESCRIPTION \"in255\" ::= { bufferinval 255 }")));
    QVERIFY(lines.contains(
        QStringLiteral("out1 OBJECT-TYPE SYNTAX OCTET STRING MAX-ACCESS read-write STATUS current "
                       "DESCRIPTION \"out1\" ::= { bufferoutval 1 }")));
    QVERIFY(
        lines.contains(QStringLiteral("trapval256 NOTIFICATION-TYPE SYNTAX OCTET STRING MAX-ACCESS read-only "
                                      "STATUS current DESCRIPTION \"\" ::= { trapsval 256 }")));
    // The module closes with END as its very last line.
    QCOMPARE(lines.last(), QStringLiteral("END"));
}

// A valid name is a lower-case ASCII letter followed by up to 63 ASCII letters or digits, 64
// characters in all. Hyphens, underscores, blanks, quotes, accented letters and the empty string
// are refused.
void TestMibFile::judgesNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("valid");
    QTest::newRow("lower") << QStringLiteral("temperature") << true;
    QTest::newRow("camel-digits") << QStringLiteral("tankLevel2") << true;
    QTest::newRow("one-letter") << QStringLiteral("x") << true;
    QTest::newRow("64") << (u'a' + QString(63, u'B')) << true;
    QTest::newRow("65") << (u'a' + QString(64, u'B')) << false;
    QTest::newRow("upper-first") << QStringLiteral("Temperature") << false;
    QTest::newRow("digit-first") << QStringLiteral("2temp") << false;
    QTest::newRow("hyphen") << QStringLiteral("tank-level") << false;
    QTest::newRow("underscore") << QStringLiteral("tank_level") << false;
    QTest::newRow("blank") << QStringLiteral("tank level") << false;
    QTest::newRow("quote") << QStringLiteral("a\"b") << false;
    QTest::newRow("accented") << QStringLiteral("temp\u00e9") << false;
    QTest::newRow("empty") << QString() << false;
}

void TestMibFile::judgesNames()
{
    QFETCH(QString, name);
    QFETCH(bool, valid);
    QCOMPARE(Mib::isValidName(name), valid);
}

// Each row pairs an input with the exact rendered refusal. An empty message means the input must
// pass.
void TestMibFile::refuses_data()
{
    QTest::addColumn<MibInput>("input");
    QTest::addColumn<QString>("message");
    const QString bad = QStringLiteral(
        "Error! Not a valid MIB object name (a lower-case letter, then up to 63 letters and digits): ");
    const QString twice = QStringLiteral("Error! The MIB object name is used twice: ");
    const QString file = QStringLiteral(" in the file SNMP_Trap.xml");

    MibInput input;
    // The valid "ok" in row 1 is passed over, and the message quotes "Temp" with its row and
    // table.
    input.read = {entry(QStringLiteral("ok"), true, 1), entry(QStringLiteral("Temp"), true, 4)};
    QTest::newRow("upper-first") << input
                                 << bad + QStringLiteral("\"Temp\" in row 4 of SNMP_Trap_Read") + file;
    // A control character appears escaped in the message, so the tab is shown as \t.
    input.read = {entry(QStringLiteral("level\tx"), true, 2)};
    QTest::newRow("control-character")
        << input << bad + QStringLiteral("\"level\\tx\" in row 2 of SNMP_Trap_Read") + file;
    // The same name in the read and the write list clashes, and the later entry, row 7 of the
    // write table, is reported.
    input.read = {entry(QStringLiteral("level"), true, 1)};
    input.write = {entry(QStringLiteral("level"), false, 7, false)};
    QTest::newRow("read-and-write-alike")
        << input << twice + QStringLiteral("\"level\" in row 7 of SNMP_Trap_Write") + file;
    // A name that the module already uses for a fixed object clashes even when no other entry
    // exists.
    input.read = {entry(QStringLiteral("data"), true, 1)};
    input.write = {};
    QTest::newRow("fixed-object") << input
                                  << twice + QStringLiteral("\"data\" in row 1 of SNMP_Trap_Read") + file;
    // Two read entries reserve trapval1 and trapval2 for their traps, so naming the first entry
    // trapval2 clashes, and row 1 is reported.
    input.read = {entry(QStringLiteral("trapval2"), true, 1), entry(QString(), true, 2)};
    QTest::newRow("trap-name") << input
                               << twice + QStringLiteral("\"trapval2\" in row 1 of SNMP_Trap_Read") + file;
    // The unnamed second entry is given bufferinval2, which the first entry already holds, so the
    // clash is reported at row 2, where the generated name arises.
    input.read = {entry(QStringLiteral("bufferinval2"), true, 1), entry(QString(), true, 2)};
    QTest::newRow("generated-name") << input
                                    << twice + QStringLiteral("\"bufferinval2\" in row 2 of SNMP_Trap_Read") +
                                           file;
    // Generated names clash across the lists too: the unnamed write entry gets bufferoutval1,
    // which is already the read entry's name.
    input.read = {entry(QStringLiteral("bufferoutval1"), true, 1)};
    input.write = {entry(QString(), true, 1, false)};
    QTest::newRow("generated-write-name")
        << input << twice + QStringLiteral("\"bufferoutval1\" in row 1 of SNMP_Trap_Write") + file;
    // Resetting clears both lists. 257 write entries exceed the 256-row limit, and the message
    // names the table rather than a row.
    input = MibInput();
    for (int i = 1; i <= 257; ++i)
        input.write << entry(QString(), false, i, false);
    QTest::newRow("257-entries") << input
                                 << QStringLiteral(
                                        "Error! The description file has room for at most 256 rows of "
                                        "SNMP_Trap_Write in the file SNMP_Trap.xml");
    input = MibInput();
    // trapval1x only begins like a trap name, so this input passes.
    input.read = {entry(QString(), false, 1), entry(QStringLiteral("trapval1x"), true, 2)};
    QTest::newRow("well-formed") << input << QString();
}

void TestMibFile::refuses()
{
    QFETCH(MibInput, input);
    QFETCH(QString, message);
    QCOMPARE(Mib::refusal(input).render(), message);
}

QTEST_GUILESS_MAIN(TestMibFile)
#include "tst_mibfile.moc"
