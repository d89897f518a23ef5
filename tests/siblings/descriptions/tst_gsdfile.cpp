/*
 * Checks the PROFIBUS GSD text that Gsd::lines builds from an input and an output byte count and
 * the product constants. The whole text is compared against golden copies, and the header must sit
 * in its 85-character star frame. Each area must be cut into modules of at most 64 bytes, with
 * matching slot lines. Gsd::refusal must reject inputs that need more than 244 modules, and
 * Gsd::fileName must add the .gsd extension. The tests are independent of each other, and the
 * English texts are loaded first so that the refusal compares against English wording.
 */
#include "goldenlines.h"
#include "gsdfile.h"
#include "texttable.h"

#include <QTest>

// The PROFIBUS GSD file: the fixed blocks, the modules of both areas, the slots, the name rule.
class TestGsdFile : public QObject
{
    Q_OBJECT

private slots:
    // Loads the English texts once before any test runs, so the refusal rendered in
    // refusesMoreModulesThanFormatHolds uses the English wording compared there.
    void initTestCase() { Text_Table().Load_English_Texts(); }
    void matchesGolden_data();
    void matchesGolden();
    void keepsHeaderInFrame();
    void splitsAreasIntoModules_data();
    void splitsAreasIntoModules();
    void refusesMoreModulesThanFormatHolds();
    void appendsExtension_data();
    void appendsExtension();
};

// Each row gives an input count, an output count and the golden file that the whole output must
// equal. The 65 input bytes need two DO modules (64 + 1), and the single output byte needs one DI
// module.
void TestGsdFile::matchesGolden_data()
{
    QTest::addColumn<int>("in");
    QTest::addColumn<int>("out");
    QTest::addColumn<QString>("golden");
    QTest::newRow("out-130") << 0 << 130 << QStringLiteral("gsd_in0_out130.gsd");
    QTest::newRow("in-65-out-1") << 65 << 1 << QStringLiteral("gsd_in65_out1.gsd");
}

void TestGsdFile::matchesGolden()
{
    QFETCH(int, in);
    QFETCH(int, out);
    QFETCH(QString, golden);
    // differenceFromGolden returns an empty string on a match and otherwise a description of the
    // difference, which QVERIFY2 prints on failure.
    const QString difference = differenceFromGolden(Gsd::lines({in, out}, testProduct()), golden);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestGsdFile::keepsHeaderInFrame()
{
    ProductConstants product = testProduct();
    const QStringList lines = Gsd::lines({0, 0}, product);
    // The second line of the header is the star banner with the product title.
    QCOMPARE(lines.at(1),
             QStringLiteral(
                 ";******************* OPC UA Client / PROFIBUS Slave - Converter *********************"));
    QVERIFY(lines.contains(QStringLiteral(
        ";* Function:       OPC UA Client / PROFIBUS Slave - Converter                       *")));
    // Every line before the one just ahead of "#Profibus_DP" must be 85 characters wide, open with
    // ";*" and close with "*". The line right before the marker is not checked. If the marker were
    // missing, indexOf gives -1 and the loop does not run.
    const qsizetype end = lines.indexOf(QStringLiteral("#Profibus_DP"));
    for (qsizetype i = 0; i < end - 1; ++i) {
        QVERIFY2(lines[i].startsWith(QStringLiteral(";*")) && lines[i].endsWith(u'*') &&
                     lines[i].size() == 85,
                 qPrintable(lines[i]));
    }
    // A value longer than the frame still ends in the frame's star.
    product.vendorPostalAddress = QString(100, u'x');
    const QStringList wide = Gsd::lines({0, 0}, product);
    // Index 4 is the vendor postal address line. With 100 characters the value overflows the
    // 85-character frame, so only the closing " *" is kept, not the width.
    QVERIFY(wide.at(4).endsWith(QString(100, u'x') + QStringLiteral(" *")));
}

// Output bytes become DI modules with identifier 0x42, and input bytes become DO modules with
// 0x82. The second identifier byte is the module length minus one, so 0x3F is a full 64-byte
// module. The last byte is the module number, which keeps counting across both areas with the DI
// modules first. For in-244, three full modules leave 52 bytes, written as 0x33.
void TestGsdFile::splitsAreasIntoModules_data()
{
    QTest::addColumn<int>("in");
    QTest::addColumn<int>("out");
    QTest::addColumn<QStringList>("modules"); // the identifier lines, in order
    QTest::newRow("none") << 0 << 0 << QStringList();
    // Negative counts produce no modules at all.
    QTest::newRow("negative") << -5 << -1 << QStringList();
    QTest::newRow("out-1") << 0 << 1 << QStringList{"Module=\"DI  (PORT1)    \" 0x42,0x00,0x00,0x01"};
    QTest::newRow("out-64") << 0 << 64 << QStringList{"Module=\"DI  (PORT1)    \" 0x42,0x3F,0x00,0x01"};
    QTest::newRow("out-65") << 0 << 65
                            << QStringList{"Module=\"DI  (PORT1)    \" 0x42,0x3F,0x00,0x01",
                                           "Module=\"DI  (PORT2)    \" 0x42,0x00,0x00,0x02"};
    QTest::newRow("out-130") << 0 << 130
                             << QStringList{"Module=\"DI  (PORT1)    \" 0x42,0x3F,0x00,0x01",
                                            "Module=\"DI  (PORT2)    \" 0x42,0x3F,0x00,0x02",
                                            "Module=\"DI  (PORT3)    \" 0x42,0x01,0x00,0x03"};
    QTest::newRow("in-244") << 244 << 0
                            << QStringList{"Module=\"DO  (PORT1)    \" 0x82,0x3F,0x00,0x01",
                                           "Module=\"DO  (PORT2)    \" 0x82,0x3F,0x00,0x02",
                                           "Module=\"DO  (PORT3)    \" 0x82,0x3F,0x00,0x03",
                                           "Module=\"DO  (PORT4)    \" 0x82,0x33,0x00,0x04"};
    // With both areas filled, the four DI modules for the 244 output bytes come first as PORT1 to
    // PORT4, and the 64 input bytes follow as PORT5.
    QTest::newRow("in-64-out-244") << 64 << 244
                                   << QStringList{"Module=\"DI  (PORT1)    \" 0x42,0x3F,0x00,0x01",
                                                  "Module=\"DI  (PORT2)    \" 0x42,0x3F,0x00,0x02",
                                                  "Module=\"DI  (PORT3)    \" 0x42,0x3F,0x00,0x03",
                                                  "Module=\"DI  (PORT4)    \" 0x42,0x33,0x00,0x04",
                                                  "Module=\"DO  (PORT5)    \" 0x82,0x3F,0x00,0x05"};
    // 22 modules of 64 bytes and one of 30.
    QStringList many;
    // Modules 1 to 22 carry 0x3F and module 23 carries 0x1D (29 = 30 - 1). The last byte is the
    // module number in two-digit upper-case hex, so module 23 is 0x17.
    for (int m = 1; m <= 23; ++m)
        many << QStringLiteral("Module=\"DI  (PORT%1)    \" 0x42,%2,0x00,0x%3")
                    .arg(m)
                    .arg(m < 23 ? QStringLiteral("0x3F") : QStringLiteral("0x1D"))
                    .arg(QString::number(m, 16).toUpper().rightJustified(2, u'0'));
    QTest::newRow("out-1438") << 0 << 1438 << many;
}

void TestGsdFile::splitsAreasIntoModules()
{
    QFETCH(int, in);
    QFETCH(int, out);
    QFETCH(QStringList, modules);
    // Every line starting with "Module=" is collected in order. The two lines after it must be its
    // 1-based position and "EndModule". QList::value returns an empty string past the end, so a
    // truncated block fails the compare instead of crashing.
    const QStringList lines = Gsd::lines({in, out}, testProduct());
    QStringList found;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!lines[i].startsWith(QStringLiteral("Module=")))
            continue;
        found << lines[i];
        // Its number, then its end.
        QCOMPARE(lines.value(i + 1), QString::number(found.size()));
        QCOMPARE(lines.value(i + 2), QStringLiteral("EndModule"));
    }
    QCOMPARE(found, modules);

    // The maxima follow the areas crosswise: Max_Input_Len carries the output byte count and
    // Max_Output_Len the input count. Max_Module must equal the number of modules found.
    const int count = int(modules.size());
    QVERIFY(lines.contains(QStringLiteral("Max_Module=%1").arg(count)));
    QVERIFY(lines.contains(QStringLiteral("Max_Input_Len=%1").arg(out)));
    QVERIFY(lines.contains(QStringLiteral("Max_Output_Len=%1").arg(in)));
    QVERIFY(lines.contains(QStringLiteral("Max_Data_Len=%1").arg(in + out)));
    // The slot block must run to the end of the text: one "Slot(n) = "Slot n" n n" line per
    // module, then "EndSlotDefinition" as the very last line.
    const qsizetype slotAt = lines.indexOf(QStringLiteral("SlotDefinition"));
    QStringList slotLines;
    for (int s = 1; s <= count; ++s)
        slotLines << QStringLiteral("Slot(%1) = \"Slot %1\" %1 %1").arg(s);
    QCOMPARE(lines.mid(slotAt + 1), slotLines + QStringList{QStringLiteral("EndSlotDefinition")});
}

void TestGsdFile::refusesMoreModulesThanFormatHolds()
{
    // 122 full modules per area make exactly 244, the most allowed, so refusal is null. One more
    // output byte opens a 245th module.
    QVERIFY(Gsd::refusal({64 * 122, 64 * 122}).isNull());
    QCOMPARE(Gsd::refusal({64 * 122, 64 * 122 + 1}).render(),
             QStringLiteral(
                 "Error! The GSD file has room for at most 244 modules; the input and output areas need "
                 "245"));
    // With both counts at the largest int, each area needs ceil((2^31 - 1) / 64) = 33554432
    // modules, so the reported total is 67108864. The sum of the two byte counts would not fit in
    // an int, yet the expected total is exact.
    QCOMPARE(Gsd::refusal({2147483647, 2147483647}).render().section(u' ', -1), QStringLiteral("67108864"));
}

// .gsd is appended unless the chosen name already ends in it, compared without regard to case.
// Another extension such as .gse is kept, and .gsd is added after it.
void TestGsdFile::appendsExtension_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    QTest::newRow("none") << QStringLiteral("/p/station") << QStringLiteral("/p/station.gsd");
    QTest::newRow("lower") << QStringLiteral("/p/station.gsd") << QStringLiteral("/p/station.gsd");
    QTest::newRow("upper") << QStringLiteral("/p/STATION.GSD") << QStringLiteral("/p/STATION.GSD");
    QTest::newRow("other") << QStringLiteral("/p/station.gse") << QStringLiteral("/p/station.gse.gsd");
}

void TestGsdFile::appendsExtension()
{
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QCOMPARE(Gsd::fileName(chosen), written);
}

QTEST_GUILESS_MAIN(TestGsdFile)
#include "tst_gsdfile.moc"
