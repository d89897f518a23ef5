/*
 * Tests the GSDML path from a ParGen.xml to an output file. readGsdmlValues reads the station name
 * and data sizes, with fallbacks. Gsdml::fileBytes and Gsdml::writeFile render them as a document
 * of fixed shape, and GsdmlFileName composes and judges the output name. The golden test runs the
 * whole path from a fixture file and compares the result line by line with a stored expected file.
 * The other slots check each step alone, using temporary folders.
 */
#include "gsdmldocument.h"
#include "gsdmlfilename.h"
#include "gsdmlvalues.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestGsdml : public QObject
{
    Q_OBJECT

private slots:
    void matchesGoldenFile();
    void keepsShapeForAnyStationName_data();
    void keepsShapeForAnyStationName();
    void readsValuesWithFallbacks_data();
    void readsValuesWithFallbacks();
    void refusesMalformedParGen();
    void composesFileName_data();
    void composesFileName();
    void judgesUserPart_data();
    void judgesUserPart();
    void failedWriteNamesFile();
};

static QString fixturePath(const char *name)
{
    // Fixtures come from the folder named by CFG4416_TEST_DATA. When the variable is unset, QDir
    // of an empty string is the current directory.
    return QDir(qEnvironmentVariable("CFG4416_TEST_DATA")).filePath(QLatin1String(name));
}

// Line by line against the expected document: UTF-8 with BOM, CR LF after every line.
void TestGsdml::matchesGoldenFile()
{
    GsdmlValues values;
    QString error;
    QVERIFY2(readGsdmlValues(fixturePath("ParGen_in100_out20.xml"), values, &error), qPrintable(error));
    QCOMPARE(values.stationName, QStringLiteral("devicename1"));
    QCOMPARE(values.inputBytes, 100);
    QCOMPARE(values.outputBytes, 20);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.xml"));
    QVERIFY2(Gsdml::writeFile(path, values, &error), qPrintable(error));
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QFile golden(fixturePath("gsdml_devicename1_in100_out20.xml"));
    QVERIFY(golden.open(QIODevice::ReadOnly));
    // Splitting on LF leaves each CR at the end of its line, so the comparison also checks line
    // endings, and the first line still includes the byte order mark.
    const QList<QByteArray> got = written.readAll().split('\n');
    const QList<QByteArray> want = golden.readAll().split('\n');
    // The counts are compared first, so the indexed loop below cannot read past the end of got.
    QCOMPARE(got.size(), want.size());
    for (qsizetype i = 0; i < want.size(); ++i)
        QVERIFY2(got[i] == want[i],
                 qPrintable(QStringLiteral("line %1:\n%2\n%3")
                                .arg(i + 1)
                                .arg(QString::fromUtf8(got[i]), QString::fromUtf8(want[i]))));
}

void TestGsdml::keepsShapeForAnyStationName_data()
{
    QTest::addColumn<QString>("station");
    QTest::addColumn<int>("inputBytes");
    QTest::addColumn<int>("outputBytes");
    // 1438 bytes in each direction, the same value readGsdmlValues falls back to.
    QTest::newRow("plain") << "devicename1" << 1438 << 1438;
    // Characters that XML must escape, paired with zero sizes.
    QTest::newRow("xml-specials") << "a&b<c>\"d\"" << 0 << 0;
    // A name shaped like a placeholder must read back as itself, so nothing is substituted into
    // the station name.
    QTest::newRow("placeholder-look-alike") << "${INPUT_BYTES}" << 7 << 9;
    // CR LF and a tab in the name must not add lines, so the 167 CR LF pairs below stay the same.
    QTest::newRow("line-breaks-and-tabs") << "one\r\ntwo\tthree" << 1 << 2;
    QTest::newRow("non-ascii") << QStringLiteral("ständer-\u00e9") << 10 << 20;
    // Leading and trailing blanks must survive into both attributes.
    QTest::newRow("blanks-kept") << " padded " << 10 << 20;
}

// Always 167 lines, always well-formed, and the station name reads back exactly as stored.
void TestGsdml::keepsShapeForAnyStationName()
{
    QFETCH(QString, station);
    QFETCH(int, inputBytes);
    QFETCH(int, outputBytes);
    GsdmlValues values;
    values.stationName = station;
    values.inputBytes = inputBytes;
    values.outputBytes = outputBytes;
    const QByteArray bytes = Gsdml::fileBytes(values);
    // The document must start with the UTF-8 byte order mark.
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(bytes.endsWith("</ISO15745Profile>\r\n"));
    // Equal counts of CR LF, LF and CR mean every line break is a CR LF pair. No bare CR or LF
    // leaks out of the station name.
    QCOMPARE(bytes.count("\r\n"), 167);
    QCOMPARE(bytes.count('\n'), 167);
    QCOMPARE(bytes.count('\r'), 167);

    QDomDocument document;
    QString message;
    // The second argument turns on namespace processing, so localName and namespaceURI below are
    // filled in.
    QVERIFY2(document.setContent(bytes, true, &message), qPrintable(message));
    const QDomElement root = document.documentElement();
    QCOMPARE(root.localName(), QStringLiteral("ISO15745Profile"));
    QCOMPARE(root.namespaceURI(), QStringLiteral("http://www.profibus.com/GSDML/2003/11/DeviceProfile"));
    QCOMPARE(
        root.attributeNS(QStringLiteral("http://www.w3.org/2001/XMLSchema-instance"),
                         QStringLiteral("schemaLocation")),
        QStringLiteral(
            "http://www.profibus.com/GSDML/2003/11/DeviceProfile ..\\xsd\\GSDML-DeviceProfile-v2.31.xsd"));
    const QDomElement dap =
        document.elementsByTagName(QStringLiteral("DeviceAccessPointItem")).at(0).toElement();
    // Both attributes read back equal to the stored name, so the escaping is undone exactly.
    QCOMPARE(dap.attribute(QStringLiteral("ImplementationType")), station);
    QCOMPARE(dap.attribute(QStringLiteral("DNS_CompatibleName")), station);
    const QDomElement identity =
        document.elementsByTagName(QStringLiteral("DeviceIdentity")).at(0).toElement();
    // VendorID must be 0x followed by exactly four upper-case hex digits.
    QVERIFY(QRegularExpression(QStringLiteral("^0x[0-9A-F]{4}$"))
                .match(identity.attribute(QStringLiteral("VendorID")))
                .hasMatch());
    // The controller's input data item is the converter's output area, and the other way round.
    const QDomNodeList items = document.elementsByTagName(QStringLiteral("DataItem"));
    QCOMPARE(items.size(), 2);
    QCOMPARE(items.at(0).parentNode().nodeName(), QStringLiteral("Input"));
    // Input Length carries outputBytes and Output Length carries inputBytes. The distinct 7 and 9
    // in one row catch a swap.
    QCOMPARE(items.at(0).toElement().attribute(QStringLiteral("Length")), QString::number(outputBytes));
    QCOMPARE(items.at(1).parentNode().nodeName(), QStringLiteral("Output"));
    QCOMPARE(items.at(1).toElement().attribute(QStringLiteral("Length")), QString::number(inputBytes));
}

void TestGsdml::readsValuesWithFallbacks_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file
    QTest::addColumn<QString>("station");
    QTest::addColumn<int>("inputBytes");
    QTest::addColumn<int>("outputBytes");
    // With no file, reading still succeeds and gives the fallbacks: SERIAL, and 1438 in each
    // direction.
    QTest::newRow("no-file") << QByteArray() << "SERIAL" << 1438 << 1438;
    QTest::newRow("no-elements") << QByteArray("<Par_Gen/>") << "SERIAL" << 1438 << 1438;
    QTest::newRow("blank-name") << QByteArray("<Par_Gen><PROFINET_NAME_STA>   </PROFINET_NAME_STA></Par_Gen>")
                                << "SERIAL" << 1438 << 1438;
    QTest::newRow("empty-name") << QByteArray("<Par_Gen><PROFINET_NAME_STA/></Par_Gen>") << "SERIAL" << 1438
                                << 1438;
    // A name with blanks is kept as it is; only an all-blank or empty name falls back.
    QTest::newRow("name-not-trimmed")
        << QByteArray("<Par_Gen><PROFINET_NAME_STA> io-1 </PROFINET_NAME_STA></Par_Gen>") << " io-1 " << 1438
        << 1438;
    QTest::newRow("numbers-not-numbers")
        << QByteArray("<Par_Gen><PROFINET_NB_IN>abc</PROFINET_NB_IN><PROFINET_NB_OUT>12x</PROFINET_NB_OUT></"
                      "Par_Gen>")
        << "SERIAL" << 1438 << 1438;
    // 0 is taken as a real size, not a fallback, and the $ prefix reads as hex, so $10 gives 16.
    QTest::newRow("zero-and-hex")
        << QByteArray(
               "<Par_Gen><PROFINET_NB_IN>0</PROFINET_NB_IN><PROFINET_NB_OUT>$10</PROFINET_NB_OUT></Par_Gen>")
        << "SERIAL" << 0 << 16;
    // Any root element is read, and of two PROFINET_NB_IN elements only the first counts. The
    // missing PROFINET_NB_OUT falls back to 1438.
    QTest::newRow("other-root-first-of-duplicates")
        << QByteArray("<Any><PROFINET_NB_IN>5</PROFINET_NB_IN><PROFINET_NB_IN>6</PROFINET_NB_IN></Any>")
        << "SERIAL" << 5 << 1438;
}

void TestGsdml::readsValuesWithFallbacks()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, station);
    QFETCH(int, inputBytes);
    QFETCH(int, outputBytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ParGen.xml"));
    // An empty content column leaves the path with no file.
    if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    GsdmlValues values;
    // A leftover name shows that every field is overwritten, with a fallback where the file gives
    // nothing.
    values.stationName = QStringLiteral("left over");
    QVERIFY(readGsdmlValues(path, values, nullptr));
    QCOMPARE(values.stationName, station);
    QCOMPARE(values.inputBytes, inputBytes);
    QCOMPARE(values.outputBytes, outputBytes);
}

void TestGsdml::refusesMalformedParGen()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ParGen.xml"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // PROFINET_NB_IN is never closed, so the file is not well-formed. Unlike missing elements,
    // this is refused, with the path and line in the message.
    file.write("<Par_Gen><PROFINET_NB_IN>5</Par_Gen>");
    file.close();
    GsdmlValues values;
    QString error;
    QVERIFY(!readGsdmlValues(path, values, &error));
    QVERIFY2(error.startsWith(path) && error.contains(QStringLiteral("line 1")), qPrintable(error));
}

void TestGsdml::composesFileName_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("name");
    // The fixed part, then an underscore and the user part if there is one, then a dash and the
    // date as yyyyMMdd.
    QTest::newRow("with-user-part") << "plant2" << QDate(2023, 6, 15)
                                    << "GSDML-V2.31-Dorvik-DVX4416_plant2-20230615.xml";
    QTest::newRow("empty") << "" << QDate(2023, 6, 15) << "GSDML-V2.31-Dorvik-DVX4416-20230615.xml";
    // An all-blank user part counts as empty and adds no underscore.
    QTest::newRow("all-blank") << "   " << QDate(2024, 1, 2) << "GSDML-V2.31-Dorvik-DVX4416-20240102.xml";
    // A leading underscore in the user part is not doubled.
    QTest::newRow("leading-underscore")
        << "_line3" << QDate(2024, 1, 2) << "GSDML-V2.31-Dorvik-DVX4416_line3-20240102.xml";
    // A user part that is not all blank is not trimmed, and the underscore goes in front of its
    // leading blank.
    QTest::newRow("leading-blank-gets-underscore")
        << " line3" << QDate(2024, 1, 2) << "GSDML-V2.31-Dorvik-DVX4416_ line3-20240102.xml";
    QTest::newRow("trailing-blank-kept")
        << "a " << QDate(2024, 12, 31) << "GSDML-V2.31-Dorvik-DVX4416_a -20241231.xml";
}

void TestGsdml::composesFileName()
{
    QFETCH(QString, user);
    QFETCH(QDate, date);
    QFETCH(QString, name);
    QCOMPARE(GsdmlFileName::compose(GsdmlFileName::FixedPart, user, GsdmlFileName::datePart(date)), name);
}

void TestGsdml::judgesUserPart_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("plain");
    QTest::newRow("word") << "plant 2 (new)" << true;
    QTest::newRow("empty") << "" << true;
    // Slashes, backslashes, line breaks and NUL make a user part not plain; spaces and brackets
    // are allowed.
    QTest::newRow("slash") << "../etc" << false;
    QTest::newRow("backslash") << "a\\b" << false;
    QTest::newRow("newline") << "a\nb" << false;
    QTest::newRow("nul") << QString(QChar(0)) << false;
}

void TestGsdml::judgesUserPart()
{
    QFETCH(QString, user);
    QFETCH(bool, plain);
    QCOMPARE(GsdmlFileName::isPlainUserPart(user), plain);
}

void TestGsdml::failedWriteNamesFile()
{
    QTemporaryDir dir;
    // The missing folder is never created, so opening the file fails.
    const QString path = dir.filePath(QStringLiteral("missing/out.xml"));
    QString error;
    QVERIFY(!Gsdml::writeFile(path, GsdmlValues(), &error));
    QVERIFY2(error.startsWith(path), qPrintable(error));
    // A failed write must leave no file at the path.
    QVERIFY(!QFile::exists(path));
}

QTEST_GUILESS_MAIN(TestGsdml)
#include "tst_gsdml.moc"
