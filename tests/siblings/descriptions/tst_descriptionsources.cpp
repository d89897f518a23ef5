/*
 * Calls buildDescription, descriptionPrecondition and DescriptionSources::readMib in-process on
 * configuration folders and checks the lines or messages they return. The folders are either the
 * plant fixture or temporary folders filled with small XML files by the test. filesIn maps a
 * folder to the five file paths and takes the folder's own name as the configuration name, while
 * moment fixes the timestamp so output repeats exactly. The plant rows are compared with golden
 * files; for EDE and EDS the lines are also saved and run through a Python check. The other
 * functions pin down defaults and failures: missing files, choice of device instance, name length,
 * area sizes, lenient MIB reading, and the messages that stop a build with no lines at all.
 */
#include "descriptionexport.h"
#include "goldenlines.h"
#include "textlines.h"
#include "texttable.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(DescriptionKind)

// The four files made from a configuration folder: what each writer reads, and what stops it.
class TestDescriptionSources : public QObject
{
    Q_OBJECT

private slots:
    // English texts make the rendered errors match the wording of the expected strings.
    void initTestCase() { Text_Table().Load_English_Texts(); }
    void makesFilesOfConfiguration_data();
    void makesFilesOfConfiguration();
    void emptyConfiguration();
    void choosesDeviceInstanceAndNameLength_data();
    void choosesDeviceInstanceAndNameLength();
    void readsAreaSizesWithFallbackZero_data();
    void readsAreaSizesWithFallbackZero();
    void takesMibEntriesLeniently();
    void stopsAtWhatCannotBeRead_data();
    void stopsAtWhatCannotBeRead();

private:
    static DescriptionFiles filesIn(const QString &folder);
    // A local date and time without a zone; the EDS writer shows its time as CreationTime=12:30AM
    // in emptyConfiguration.
    static QDateTime moment() { return QDateTime(QDate(2025, 1, 2), QTime(0, 30, 15)); }
};

DescriptionFiles TestDescriptionSources::filesIn(const QString &folder)
{
    const QDir dir(folder);
    // dirName is the last path component; for a temporary folder it shows up in the EDE
    // PROJECT_NAME line.
    return DescriptionFiles{dir.dirName(),
                            dir.filePath(QStringLiteral("ParGen.xml")),
                            dir.filePath(QStringLiteral("BACnet_Slave_SetAccess.xml")),
                            dir.filePath(QStringLiteral("PDO_CANopen.xml")),
                            dir.filePath(QStringLiteral("SDO_Server_CANopen.xml")),
                            dir.filePath(QStringLiteral("SNMP_Trap.xml"))};
}

void TestDescriptionSources::makesFilesOfConfiguration_data()
{
    QTest::addColumn<DescriptionKind>("kind");
    QTest::addColumn<QString>("golden");
    QTest::addColumn<QString>("pythonCheck");
    // Only EDE and EDS have a Python check; an empty column skips that step.
    QTest::newRow("ede") << DescriptionKind::Ede << QStringLiteral("plant.csv")
                         << QStringLiteral("check_ede.py");
    QTest::newRow("eds") << DescriptionKind::Eds << QStringLiteral("plant.eds")
                         << QStringLiteral("check_eds.py");
    QTest::newRow("gsd") << DescriptionKind::Gsd << QStringLiteral("plant.gsd") << QString();
    QTest::newRow("mib") << DescriptionKind::Mib << QStringLiteral("plant.mib") << QString();
}

void TestDescriptionSources::makesFilesOfConfiguration()
{
    QFETCH(DescriptionKind, kind);
    QFETCH(QString, golden);
    QFETCH(QString, pythonCheck);
    const DescriptionBuild build =
        buildDescription(kind, filesIn(fixturePath(QStringLiteral("plant"))), testProduct(), moment());
    // On failure the rendered error is printed, so a broken fixture shows its reason.
    QVERIFY2(build.error.isNull(), qPrintable(build.error.render()));
    const QString difference = differenceFromGolden(build.lines, golden);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    if (!pythonCheck.isEmpty()) {
        // The check reads the lines as saveLines writes them to disk, in a temporary folder that
        // is removed when the row ends.
        QTemporaryDir dir;
        const QString path = dir.filePath(golden);
        QString error;
        QVERIFY2(saveLines(build.lines, path, &error), qPrintable(error));
        const QString complaint = ::pythonCheck(pythonCheck, path);
        QVERIFY2(complaint.isEmpty(), qPrintable(complaint));
    }
}

// A configuration with none of the files: the headers alone, no PDO or SDO object, no value
// object; the GSD refuses.
void TestDescriptionSources::emptyConfiguration()
{
    QTemporaryDir dir;
    const DescriptionFiles files = filesIn(dir.path());

    const DescriptionBuild ede = buildDescription(DescriptionKind::Ede, files, testProduct(), moment());
    QVERIFY(ede.error.isNull());
    // Seven lines are the header alone; object lines would start at index 7, the index
    // choosesDeviceInstanceAndNameLength reads.
    QCOMPARE(ede.lines.size(), 7);
    QCOMPARE(ede.lines.first(), QStringLiteral("PROJECT_NAME; Dorvik-BAC100-") + QDir(dir.path()).dirName() +
                                    QStringLiteral(";;;;;;"));

    const DescriptionBuild eds = buildDescription(DescriptionKind::Eds, files, testProduct(), moment());
    QVERIFY(eds.error.isNull());
    QVERIFY(eds.lines.contains(QStringLiteral("NrOfRXPDO=0")));
    QVERIFY(eds.lines.contains(QStringLiteral("SupportedObjects=8")));
    // The pattern matches section headers with a hex index from 1000 to 7FFF. Eleven of them
    // remain when there are no PDO or SDO rows.
    QCOMPARE(eds.lines.filter(QRegularExpression(QStringLiteral("^\\[[1-7][0-9A-F]{3}\\]$"))).size(), 11);
    QVERIFY(eds.lines.contains(QStringLiteral("CreationTime=12:30AM")));

    // The refusal comes from the precondition, and buildDescription returns that same message as
    // its error.
    const MessageText refusal = descriptionPrecondition(DescriptionKind::Gsd, files);
    QCOMPARE(
        refusal.render(),
        QStringLiteral("Error! Please set the Set Communication Parameter before to create the GSD file"));
    QCOMPARE(buildDescription(DescriptionKind::Gsd, files, testProduct(), moment()).error, refusal);

    const DescriptionBuild mib = buildDescription(DescriptionKind::Mib, files, testProduct(), moment());
    QVERIFY(mib.error.isNull());
    // Without SNMP_Trap.xml, exactly one line holds bufferinval and no line opens a trapsval
    // object.
    QVERIFY(mib.lines.filter(QStringLiteral("bufferinval ")).size() == 1);
    QVERIFY(mib.lines.filter(QStringLiteral("{ trapsval ")).isEmpty());
}

void TestDescriptionSources::choosesDeviceInstanceAndNameLength_data()
{
    // The elements go under a root named Other_Root, which shows that they are read whatever the
    // root is called.
    QTest::addColumn<QString>("parGen"); // elements inside the root
    QTest::addColumn<QString>("line");   // the object line of the rule
    const QString ids =
        QStringLiteral("<BACnet_DEV_IDE>77</BACnet_DEV_IDE><BACnet_Ser_DEV_IDE>5</BACnet_Ser_DEV_IDE>");
    // BACnet_Type 0 takes BACnet_DEV_IDE (77), while 1 or $1 takes BACnet_Ser_DEV_IDE (5). A value
    // that is not a number falls back to 77. The 20-letter mnemonic is cut to 16 letters unless
    // the limit element is exactly 1.
    QTest::newRow("ip") << ids + QStringLiteral("<BACnet_Type>0</BACnet_Type>")
                        << QStringLiteral(
                               "77_ABCDEFGHIJKLMNOPQRST_0;77;ABCDEFGHIJKLMNOP;2;0;ABCDEFGHIJKLMNOP;1;");
    QTest::newRow("serial") << ids + QStringLiteral("<BACnet_Type>1</BACnet_Type>")
                            << QStringLiteral(
                                   "5_ABCDEFGHIJKLMNOPQRST_0;5;ABCDEFGHIJKLMNOP;2;0;ABCDEFGHIJKLMNOP;1;");
    QTest::newRow("serial-hex") << ids + QStringLiteral("<BACnet_Type>$1</BACnet_Type>")
                                << QStringLiteral(
                                       "5_ABCDEFGHIJKLMNOPQRST_0;5;ABCDEFGHIJKLMNOP;2;0;ABCDEFGHIJKLMNOP;1;");
    QTest::newRow("type-not-number") << ids + QStringLiteral("<BACnet_Type>one</BACnet_Type>")
                                     << QStringLiteral("77_ABCDEFGHIJKLMNOPQRST_0;77;ABCDEFGHIJKLMNOP;2;0;"
                                                       "ABCDEFGHIJKLMNOP;1;");
    // With no instance elements, the instance is empty in both the name prefix and the second
    // field; it is not 0.
    QTest::newRow("no-instance") << QString()
                                 << QStringLiteral("_ABCDEFGHIJKLMNOPQRST_0;;ABCDEFGHIJKLMNOP;2;0;"
                                                   "ABCDEFGHIJKLMNOP;1;");
    QTest::newRow("long-names") << ids +
                                       QStringLiteral("<BACnet_Desc_Chars_Limit>1</BACnet_Desc_Chars_Limit>")
                                << QStringLiteral("77_ABCDEFGHIJKLMNOPQRST_0;77;ABCDEFGHIJKLMNOPQRST;2;0;"
                                                  "ABCDEFGHIJKLMNOPQRST;1;");
    // The leading space makes the value differ from exactly 1, so names stay cut at 16 letters.
    QTest::newRow("long-names-not-exactly-1")
        << ids + QStringLiteral("<BACnet_Desc_Chars_Limit> 1</BACnet_Desc_Chars_Limit>")
        << QStringLiteral("77_ABCDEFGHIJKLMNOPQRST_0;77;ABCDEFGHIJKLMNOP;2;0;ABCDEFGHIJKLMNOP;1;");
}

void TestDescriptionSources::choosesDeviceInstanceAndNameLength()
{
    QFETCH(QString, parGen);
    QFETCH(QString, line);
    QTemporaryDir dir;
    const DescriptionFiles files = filesIn(dir.path());
    // Next to ParGen.xml only the BACnet file is written; its one ANALOG VALUE row gives one
    // object line after the header.
    QVERIFY(writeBytes(files.parGen, QStringLiteral("<Other_Root>%1</Other_Root>").arg(parGen).toUtf8()));
    QVERIFY(writeBytes(
        files.bacnetSetAccess,
        "<BACnet_to_Modbus><BACnet_in_Read><row Data_Type=\"ANALOG VALUE\" Eng_Unit=\"1\" "
        "Mnemonic=\"ABCDEFGHIJKLMNOPQRST\"/></BACnet_in_Read><BACnet_in_Write/></BACnet_to_Modbus>"));
    const DescriptionBuild build = buildDescription(DescriptionKind::Ede, files, testProduct(), moment());
    QVERIFY2(build.error.isNull(), qPrintable(build.error.render()));
    // value(7) gives an empty string when the line is missing, so a missing object line fails the
    // comparison instead of crashing.
    QCOMPARE(build.lines.value(7), line);
}

void TestDescriptionSources::readsAreaSizesWithFallbackZero_data()
{
    QTest::addColumn<QString>("parGen");
    QTest::addColumn<QString>("maxModule");
    QTest::newRow("both") << QStringLiteral(
                                 "<PROFINET_NB_IN>1</PROFINET_NB_IN><PROFINET_NB_OUT>65</PROFINET_NB_OUT>")
                          << QStringLiteral("Max_Module=3");
    // Missing or non-numeric area sizes both count as zero and give Max_Module=0.
    QTest::newRow("missing") << QString() << QStringLiteral("Max_Module=0");
    QTest::newRow("not-numbers") << QStringLiteral("<PROFINET_NB_IN>many</PROFINET_NB_IN><PROFINET_NB_OUT/>")
                                 << QStringLiteral("Max_Module=0");
}

void TestDescriptionSources::readsAreaSizesWithFallbackZero()
{
    QFETCH(QString, parGen);
    QFETCH(QString, maxModule);
    QTemporaryDir dir;
    const DescriptionFiles files = filesIn(dir.path());
    QVERIFY(writeBytes(files.parGen, QStringLiteral("<Par_Gen>%1</Par_Gen>").arg(parGen).toUtf8()));
    // A ParGen.xml whose root is Par_Gen meets the GSD precondition even without any area element.
    QVERIFY(descriptionPrecondition(DescriptionKind::Gsd, files).isNull());
    const DescriptionBuild build = buildDescription(DescriptionKind::Gsd, files, testProduct(), moment());
    QVERIFY(build.error.isNull());
    // On failure, the Max_Module lines that were actually produced are printed.
    QVERIFY2(build.lines.contains(maxModule),
             qPrintable(build.lines.filter(QStringLiteral("Max_Module")).join(u' ')));
}

// Enable in any case, a missing Enable as off, a missing Description as empty, a missing Type as an
// octet string, a missing list as empty.
void TestDescriptionSources::takesMibEntriesLeniently()
{
    MibInput input;
    const DescriptionFiles plant = filesIn(fixturePath(QStringLiteral("plant")));
    // A null message means readMib read the file and filled input.read and input.write.
    QVERIFY(DescriptionSources::readMib(plant, input).isNull());
    QStringList read;
    for (const MibEntry &e : input.read)
        read << QStringLiteral("%1:%2:%3").arg(e.place.row).arg(e.description).arg(e.integer);
    // Each entry is written as row:description:integer. Of the fixture's read list, only rows 1, 3
    // and 5 become entries. Row 3 has an empty description and is not an integer.
    QCOMPARE(read, (QStringList{"1:temperature:1", "3::0", "5::1"}));
    QCOMPARE(input.write.size(), 1);
    QCOMPARE(input.write[0].description, QStringLiteral("setPoint"));
    QVERIFY(!input.write[0].integer);

    QTemporaryDir dir;
    const DescriptionFiles files = filesIn(dir.path());
    QVERIFY(writeBytes(
        files.snmpTrap,
        "<SNMP_Trap><SNMP_Trap_Write><row Enable=\"Y\" Description=\"level\" Type=\"INT\"/></SNMP_Trap_Write>"
        "</SNMP_Trap>"));
    // input still holds the plant entries. Afterwards read is empty, so readMib replaces the lists
    // rather than appending to them.
    QVERIFY(DescriptionSources::readMib(files, input).isNull());
    QVERIFY(input.read.isEmpty());
    QCOMPARE(input.write.size(), 1);
}

void TestDescriptionSources::stopsAtWhatCannotBeRead_data()
{
    QTest::addColumn<DescriptionKind>("kind");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("message"); // %1 is the file's path; the parser's own words are not compared

    const QByteArray bacnetRow = "<row Data_Type=\"ANALOG INPUT\" Eng_Unit=\"62\" Mnemonic=\"T\"/>";
    QTest::newRow("ede-no-write-list")
        << DescriptionKind::Ede << QStringLiteral("BACnet_Slave_SetAccess.xml")
        << "<BACnet_to_Modbus><BACnet_in_Read>" + bacnetRow + "</BACnet_in_Read></BACnet_to_Modbus>"
        << QStringLiteral("Error! Missing element BACnet_in_Write in the file %1");
    QTest::newRow("ede-no-mnemonic")
        << DescriptionKind::Ede << QStringLiteral("BACnet_Slave_SetAccess.xml")
        << "<BACnet_to_Modbus><BACnet_in_Read>" + bacnetRow +
               "<row Data_Type=\"ANALOG INPUT\" "
               "Eng_Unit=\"62\"/></BACnet_in_Read><BACnet_in_Write/></BACnet_to_Modbus>"
        << QStringLiteral("Error! Missing attribute Mnemonic in row 2 of BACnet_in_Read in the file %1");
    QTest::newRow("ede-no-unit-in-write")
        << DescriptionKind::Ede << QStringLiteral("BACnet_Slave_SetAccess.xml")
        << QByteArray("<BACnet_to_Modbus><BACnet_in_Read/><BACnet_in_Write><row Data_Type=\"BINARY OUT\" "
                      "Mnemonic=\"P\"/></BACnet_in_Write></BACnet_to_Modbus>")
        << QStringLiteral("Error! Missing attribute Eng_Unit in row 1 of BACnet_in_Write in the file %1");
    // For malformed XML the message starts with the path, line and column where parsing stopped;
    // only that prefix is fixed.
    QTest::newRow("ede-malformed") << DescriptionKind::Ede << QStringLiteral("BACnet_Slave_SetAccess.xml")
                                   << QByteArray("<BACnet_to_Modbus><BACnet_in_Read>")
                                   << QStringLiteral("%1: line 1, column 34: ");
    // A malformed ParGen.xml stops the EDE as well, not only the GSD.
    QTest::newRow("ede-malformed-pargen") << DescriptionKind::Ede << QStringLiteral("ParGen.xml")
                                          << QByteArray("<Par_Gen><BACnet_Type>") << QStringLiteral("%1: ");
    QTest::newRow("eds-no-transmit-list")
        << DescriptionKind::Eds << QStringLiteral("PDO_CANopen.xml")
        << QByteArray("<PDO_CANopen><Receive_PDO/></PDO_CANopen>")
        << QStringLiteral("Error! Missing element Transmit_PDO in the file %1");
    QTest::newRow("eds-no-dimension")
        << DescriptionKind::Eds << QStringLiteral("PDO_CANopen.xml")
        << QByteArray(
               "<PDO_CANopen><Receive_PDO/><Transmit_PDO><row COB-ID=\"385\"/></Transmit_PDO></PDO_CANopen>")
        << QStringLiteral("Error! Missing attribute Dimension in row 1 of Transmit_PDO in the file %1");
    QTest::newRow("eds-no-sdo-read-list")
        << DescriptionKind::Eds << QStringLiteral("SDO_Server_CANopen.xml")
        << QByteArray("<SDO_Server_CANopen><SDO_Write/></SDO_Server_CANopen>")
        << QStringLiteral("Error! Missing element SDO_Read in the file %1");
    // Index 8192 passes the reader. SubIndex one fails the integer check from 0 to 255 and stops
    // the build.
    QTest::newRow("eds-sdo-not-integer")
        << DescriptionKind::Eds << QStringLiteral("SDO_Server_CANopen.xml")
        << QByteArray(
               "<SDO_Server_CANopen><SDO_Read/><SDO_Write><row Index=\"8192\" SubIndex=\"one\" NByte=\"1\"/>"
               "</SDO_Write></SDO_Server_CANopen>")
        << QStringLiteral(
               "Error! Not an integer from 0 to 255 in attribute SubIndex in row 1 of SDO_Write in the "
               "file %1");
    QTest::newRow("gsd-malformed-pargen") << DescriptionKind::Gsd << QStringLiteral("ParGen.xml")
                                          << QByteArray("<Par_Gen></Par>") << QStringLiteral("%1: ");
    QTest::newRow("mib-malformed") << DescriptionKind::Mib << QStringLiteral("SNMP_Trap.xml")
                                   << QByteArray("<SNMP_Trap><SNMP_Trap_Read><row Enable=Y/>")
                                   << QStringLiteral("%1: line 1, column 40: ");
}

void TestDescriptionSources::stopsAtWhatCannotBeRead()
{
    QFETCH(DescriptionKind, kind);
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(file);
    QVERIFY(writeBytes(path, content));
    const DescriptionBuild build = buildDescription(kind, filesIn(dir.path()), testProduct(), moment());
    const QString shown = build.error.render();
    // A message ending in ": " is a prefix, and the rendered text must add something after it,
    // namely the parser's or system's reason.
    if (message.endsWith(QLatin1String(": ")))
        QVERIFY2(shown.startsWith(message.arg(path)) && shown.size() > message.arg(path).size(),
                 qPrintable(shown));
    else
        QCOMPARE(shown, message.arg(path));
    // Whatever the error, the build returns no lines along with it.
    QVERIFY(build.lines.isEmpty());
}

QTEST_GUILESS_MAIN(TestDescriptionSources)
#include "tst_descriptionsources.moc"
