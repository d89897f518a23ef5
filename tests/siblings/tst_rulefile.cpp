// The members' files: the exact XML written, reading with missing attributes told apart, malformed
// files refused, and round trips of awkward cell texts.
#include "rulefile.h"
#include "siblingtesthelpers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One row per group: "Y", "c1", "c2", ... in column order.
QList<CellRows> numberedRows(const SiblingMember &member)
{
    QList<CellRows> rows;
    for (const SiblingGroup &group : member.groups) {
        QStringList cells{QStringLiteral("Y")};
        // Counting from 1 leaves column 0 to the "Y" already placed, so a group of n columns gets
        // c1 to c(n-1).
        for (int c = 1; c < group.columns.size(); ++c)
            cells << QStringLiteral("c%1").arg(c);
        rows.append(CellRows{cells});
    }
    return rows;
}

} // namespace

class TestRuleFile : public QObject
{
    Q_OBJECT

private slots:
    void everyMemberOnce();
    void writtenAsGolden_data();
    void writtenAsGolden();
    void missingAttributes();
    void groupsByName();
    void missingFile();
    void refused_data();
    void refused();
    void roundTrip();
    void writeRefusesNonXmlCharacters();
    void writeFailureKeepsFile();
};

// The member table must hold 16 distinct window classes. siblingMember must return the address of
// the very element in siblingMembers, not a copy, and an unknown class such as TFParGen gives
// null.
void TestRuleFile::everyMemberOnce()
{
    QStringList classes;
    for (const SiblingMember &m : siblingMembers()) {
        QVERIFY2(!classes.contains(m.windowClass), qPrintable(m.windowClass));
        classes << m.windowClass;
        QCOMPARE(siblingMember(m.windowClass), &m);
    }
    QCOMPARE(classes.size(), 16);
    QCOMPARE(siblingMember(u"TFKNXAccess")->fileName, QStringLiteral("KNX_SetAccess.xml"));
    QVERIFY(!siblingMember(u"TFParGen"));
}

void TestRuleFile::writtenAsGolden_data()
{
    QTest::addColumn<QString>("windowClass");
    QTest::addColumn<QString>("golden");
    for (const SiblingMember &m : siblingMembers()) {
        // The two NMEA 0183 editors share one file with different attributes.
        const QString golden = m.windowClass == u"TFNMEA_0183_Set_Access2"
                                   ? QStringLiteral("NMEA_0183_Set_Access2.xml")
                                   : m.fileName;
        // Rows are named by window class, so a failure names the editor concerned.
        QTest::newRow(qPrintable(m.windowClass)) << m.windowClass << golden;
    }
}

void TestRuleFile::writtenAsGolden()
{
    QFETCH(QString, windowClass);
    QFETCH(QString, golden);
    const SiblingMember &member = *siblingMember(windowClass);
    QTemporaryDir dir;
    // The file is written into a fresh temporary folder under the member's own file name and
    // compared byte for byte with the golden copy from the test data.
    const QString path = dir.filePath(member.fileName);
    QString error;
    QVERIFY2(RuleFile::write(member, numberedRows(member), path, &error), qPrintable(error));
    QCOMPARE(readAll(path), readAll(dataPath(QStringLiteral("golden/") + golden)));

    // Read back, every cell as written.
    const RuleFile::ReadResult read = RuleFile::read(member, path);
    QCOMPARE(read.status, RuleFile::Status::Loaded);
    const QList<CellRows> expected = numberedRows(member);
    QCOMPARE(read.groups.size(), expected.size());
    for (int g = 0; g < expected.size(); ++g) {
        QCOMPARE(read.groups[g].size(), 1);
        QCOMPARE(read.groups[g].first().cells(), expected[g].first());
    }
}

void TestRuleFile::missingAttributes()
{
    // parse works on bytes, with no file involved. Extra is not a column of the group, so it is
    // dropped, while the empty TimeOut still counts as present.
    const SiblingMember &can = memberOf("TFReceiveCAN");
    const RuleFile::ReadResult read = RuleFile::parse(
        can, R"(<Receive_Frames><row COBID="10" TimeOut="" Extra="x"/><row/></Receive_Frames>)");
    QCOMPARE(read.status, RuleFile::Status::Loaded);
    QCOMPARE(read.groups.first().size(), 2);
    const RuleRow &first = read.groups.first().first();
    QVERIFY(first.has(u"COBID"));
    QVERIFY(first.has(u"TimeOut"));
    QVERIFY(!first.has(u"Enable"));
    QVERIFY(!first.has(u"Extra"));
    // value returns the default only for an absent attribute; a present but empty one gives an
    // empty string.
    QCOMPARE(first.value(u"TimeOut", QStringLiteral("d")), QString());
    QCOMPARE(first.value(u"Enable", QStringLiteral("d")), QStringLiteral("d"));
    // Missing: Enable "Y", TimeOut "0", Mnemonic and the rest empty.
    const QStringList cells = read.groups.first().last().cells();
    QCOMPARE(cells.value(0), QStringLiteral("Y"));
    QCOMPARE(cells.value(can.groups.first().columnOf(u"TimeOut")), QStringLiteral("0"));
    QCOMPARE(cells.value(can.groups.first().columnOf(u"COBID")), QString());
    QCOMPARE(cells.value(can.groups.first().columnOf(u"Mnemonic")), QString());
    // An attribute present but empty stays empty.
    QCOMPARE(first.cells().value(can.groups.first().columnOf(u"TimeOut")), QString());
}

void TestRuleFile::groupsByName()
{
    // Groups in any order, the first of a name counts, foreign elements and comments are passed over,
    // the root's name is not looked at.
    const SiblingMember &sdo = memberOf("TFSet_SDO_Server_Access");
    const RuleFile::ReadResult read =
        RuleFile::parse(sdo, "<Anything><!-- note --><SDO_Write><row Index=\"9000\"/>"
                             "<row Index=\"9001\"><child/></row></SDO_Write>"
                             "<Other><row Index=\"1\"/></Other>"
                             "<SDO_Write><row Index=\"2\"/></SDO_Write></Anything>"
                             "<!--SW_VERSION = 1.000-->");
    QCOMPARE(read.status, RuleFile::Status::Loaded);
    // The SDO member has two groups. The first finds no element of its name and stays empty.
    // SDO_Write takes only the rows of the first SDO_Write element, ignoring the child inside a
    // row, the Other element, the later SDO_Write and the comment after the root.
    QCOMPARE(read.groups.size(), 2);
    QCOMPARE(read.groups[0].size(), 0);
    QCOMPARE(read.groups[1].size(), 2);
    QCOMPARE(read.groups[1][1].value(u"Index"), QStringLiteral("9001"));
}

void TestRuleFile::missingFile()
{
    QTemporaryDir dir;
    const SiblingMember &mqtt = memberOf("TFMQTT_Set_Topic");
    // A file that does not exist is not an error: the status Missing comes with one empty row list
    // per group, two for this member.
    const RuleFile::ReadResult read = RuleFile::read(mqtt, dir.filePath(mqtt.fileName));
    QCOMPARE(read.status, RuleFile::Status::Missing);
    QCOMPARE(read.groups.size(), 2);
    QVERIFY(read.groups[0].isEmpty() && read.groups[1].isEmpty());
}

void TestRuleFile::refused_data()
{
    // Each malformed input must be Unreadable, with an error containing the given word. Syntax
    // errors mention a line, and a DOCTYPE is refused as a document type. An undeclared entity,
    // 40001 rows under one root and 65 attributes on one row are each refused.
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty") << QByteArray() << "line";
    QTest::newRow("not-closed") << QByteArray("<Receive_Frames><row COBID=\"1\"/>") << "line";
    QTest::newRow("two-roots") << QByteArray("<Receive_Frames/><Receive_Frames/>") << "line";
    QTest::newRow("bad-attribute") << QByteArray("<Receive_Frames><row COBID=1/></Receive_Frames>") << "line";
    QTest::newRow("doctype") << QByteArray("<!DOCTYPE r [<!ENTITY a \"aaaa\">]><Receive_Frames/>")
                             << "document type";
    QTest::newRow("entity") << QByteArray("<Receive_Frames><row COBID=\"&x;\"/></Receive_Frames>")
                            << "refused";
    QByteArray many("<Receive_Frames>");
    for (int i = 0; i < 40001; ++i)
        many += "<row/>";
    many += "</Receive_Frames>";
    QTest::newRow("too-many-elements") << many << "refused";
    QByteArray wide("<Receive_Frames><row");
    for (int i = 0; i < 65; ++i)
        wide += " a" + QByteArray::number(i) + "=\"\"";
    QTest::newRow("too-many-attributes") << wide + "/></Receive_Frames>"
                                         << "refused";
}

void TestRuleFile::refused()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, reason);
    const RuleFile::ReadResult read = RuleFile::parse(memberOf("TFReceiveCAN"), xml);
    // Unlike a missing file, an unreadable one yields no groups at all.
    QCOMPARE(read.status, RuleFile::Status::Unreadable);
    QVERIFY2(read.error.contains(reason), qPrintable(read.error));
    QVERIFY(read.groups.isEmpty());
}

void TestRuleFile::roundTrip()
{
    const SiblingMember &mqtt = memberOf("TFMQTT_Set_Topic");
    // These texts need escaping or whitespace care: quotes, an ampersand, angle brackets, edge
    // blanks, newline, tab, carriage return, non-ASCII letters and the empty string. XML parsers
    // turn raw tabs and line breaks in attribute values into spaces, so these can come back only
    // if written as character references.
    const QStringList awkward{
        QStringLiteral("{\"v\": %VALUE%, 'q': <a&b>}"), QStringLiteral("  leading and trailing  "),
        QStringLiteral("line\nbreak\ttab\rreturn"), QStringLiteral("Grüße €"), QString()};
    CellRows publish;
    for (const QString &text : awkward) {
        QStringList cells;
        for (int c = 0; c < mqtt.groups[0].columns.size(); ++c)
            cells << text;
        publish << cells;
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(mqtt.fileName);
    QString error;
    // Every column of the first group gets the same text, one row per text. The second group is
    // written with no rows and must read back empty.
    QVERIFY2(RuleFile::write(mqtt, {publish, {}}, path, &error), qPrintable(error));
    const RuleFile::ReadResult read = RuleFile::read(mqtt, path);
    QCOMPARE(read.status, RuleFile::Status::Loaded);
    QCOMPARE(read.groups[0].size(), publish.size());
    for (int r = 0; r < publish.size(); ++r)
        QCOMPARE(read.groups[0][r].cells(), publish[r]);
    QVERIFY(read.groups[1].isEmpty());
}

void TestRuleFile::writeRefusesNonXmlCharacters()
{
    const SiblingMember &can = memberOf("TFReceiveCAN");
    QTemporaryDir dir;
    const QString path = dir.filePath(can.fileName);
    // A golden file is copied in first, to show that a refused write leaves it byte for byte as it
    // was.
    QFile::copy(dataPath(QStringLiteral("golden/CAN_Rec_Frames.xml")), path);
    QStringList cells(can.groups.first().columns.size());
    // BEL (0x07) is not allowed in XML 1.0, so the write must fail, and the error must name the
    // Mnemonic column.
    cells[can.groups.first().columnOf(u"Mnemonic")] = QStringLiteral("bell\x07");
    QString error;
    QVERIFY(!RuleFile::write(can, {CellRows{cells}}, path, &error));
    QVERIFY2(error.contains(QLatin1String("Mnemonic")), qPrintable(error));
    QCOMPARE(readAll(path), readAll(dataPath(QStringLiteral("golden/CAN_Rec_Frames.xml"))));
}

void TestRuleFile::writeFailureKeepsFile()
{
    const SiblingMember &dmx = memberOf("TFDMXDefVal");
    QTemporaryDir dir;
    QString error;
    // The target folder does not exist, so the write fails and the error names the file.
    QVERIFY(
        !RuleFile::write(dmx, {CellRows{}}, dir.filePath(QStringLiteral("missing/") + dmx.fileName), &error));
    QVERIFY(error.contains(dmx.fileName));
}

QTEST_GUILESS_MAIN(TestRuleFile)
#include "tst_rulefile.moc"
