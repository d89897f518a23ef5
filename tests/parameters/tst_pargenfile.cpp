/*
 * Tests ParGenFile, which writes ParGenValues to an XML file and reads them back. save writes
 * every field in table order and refuses values that would make the file unreadable, leaving an
 * existing file unchanged. load reports one of three outcomes. Loaded takes the root's direct
 * children, keeps the first of any duplicates and gives defaults to missing elements. Unreadable
 * leaves the values as they were and fills the error with the path and the parser's position.
 * Missing resets the values to the defaults. Fixtures come from the folder named by
 * CFG4416_TEST_DATA, and the written defaults are compared byte for byte with a reference file.
 */
#include "pargenfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using F = ParGenField;

class tst_ParGenFile : public QObject
{
    Q_OBJECT

private slots:
    void defaultsWrittenWhole();
    void roundTrip();
    void reading_data();
    void reading();
    void malformedLeavesValues_data();
    void malformedLeavesValues();
    void missingFileGivesDefaults();
    void saveIntoMissingFolderFails();
    void unstorableCharacterRefusedOldFileKept();
};

static QString dataPath(const QString &name)
{
    return QDir(qEnvironmentVariable("CFG4416_TEST_DATA")).filePath(name);
}

static QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Values differing from the defaults in the fields given as "Element=text".
static ParGenValues defaultsWith(const QStringList &changes)
{
    ParGenValues values = ParGenValues::defaults();
    for (const QString &change : changes) {
        const QString element = change.section(u'=', 0, 0);
        // Everything after the first '=' is kept, so texts may contain '=' and may be empty.
        const QString text = change.section(u'=', 1);
        bool found = false;
        for (const ParGenFieldSpec &spec : parGenFields()) {
            if (element == QLatin1String(spec.element)) {
                values.setText(spec.field, text);
                found = true;
            }
        }
        // A misspelt element ends the run at once, rather than comparing against plain defaults.
        if (!found)
            qFatal("unknown element %s", qPrintable(element));
    }
    return values;
}

// Names the first value that differs, for a readable failure.
static QString firstDifference(const ParGenValues &actual, const ParGenValues &expected)
{
    // Fields are compared by their text in table order, so the message names the earliest field
    // that differs.
    for (const ParGenFieldSpec &spec : parGenFields()) {
        if (actual.text(spec.field) != expected.text(spec.field))
            return QStringLiteral("%1: \"%2\", expected \"%3\"")
                .arg(QLatin1String(spec.element), actual.text(spec.field), expected.text(spec.field));
    }
    return QString();
}

void tst_ParGenFile::defaultsWrittenWhole()
{
    // Root, every element in table order with its default, flags "0", the version comment after the
    // root, no declaration and no indentation.
    QTemporaryDir dir;
    const QString path = dir.filePath("ParGen.xml");
    QString error;
    QVERIFY2(ParGenFile::save(ParGenValues::defaults(), path, &error), qPrintable(error));
    // The comparison is on raw bytes, so any change in element order, flag text, comment position
    // or whitespace fails it.
    QCOMPARE(readAll(path), readAll(dataPath("written_defaults.xml")));
}

void tst_ParGenFile::roundTrip()
{
    // These texts cover XML special characters, leading and trailing blanks, empty text,
    // non-numbers, hex, a tab and a character outside the Basic Multilingual Plane. All of them
    // must come back unchanged, because the file stores texts without judging them.
    ParGenValues values =
        defaultsWith({"Eth_Conn_Device_Name=Plant & Line <1> \"A\" 'B'", "NTP_Server_URL=  ntp.example.com ",
                      "PROFINET_NAME_STA=UPPER-CASE-NAME-TOO-LONG", "NTP_Poll_Time= 12", "PROFINET_PORT=abc",
                      "PROFINET_NB_IN=", "OPC_UA_Client_IP1=0x10",
                      "Eth_Conn_Secondary_DNS2=\u00e9\u4e2d\U0001F600", "PROFINET_GAT3=tab\there"});
    // Ticked boxes must survive the round trip as well as texts.
    values.setOn(F::OPC_UA_Client_EN_GAT, true);
    values.setOn(F::Eth_Conn_DHCP_WiFi, true);
    values.setOn(F::PROFINET_ENABLE_DIAGNOSTIC, true);

    QTemporaryDir dir;
    const QString path = dir.filePath("ParGen.xml");
    QString error;
    QVERIFY2(ParGenFile::save(values, path, &error), qPrintable(error));
    // back starts default-constructed, so every value compared afterwards must have come from the
    // file.
    ParGenValues back;
    QCOMPARE(ParGenFile::load(path, back, &error), ParGenFile::LoadResult::Loaded);
    QVERIFY2(back == values, qPrintable(firstDifference(back, values)));
}

void tst_ParGenFile::reading_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("changes"); // what differs from the defaults

    QTest::newRow("all-values") << "read/custom.xml"
                                << QStringList{"OPC_UA_Client_IP1=10",
                                               "OPC_UA_Client_IP2=1",
                                               "OPC_UA_Client_IP3=2",
                                               "OPC_UA_Client_IP4=3",
                                               "OPC_UA_Client_EN_GAT=1",
                                               "Eth_Conn_Device_Name=line-1 converter",
                                               "Eth_Conn_Enable_DNS=1",
                                               "Eth_Conn_Primary_DNS1=1",
                                               "Eth_Conn_Primary_DNS2=1",
                                               "Eth_Conn_Primary_DNS3=1",
                                               "Eth_Conn_Primary_DNS4=1",
                                               "NTP_Server_URL=time.example.net",
                                               "NTP_Poll_Time=3600",
                                               "PROFINET_IP1=172",
                                               "PROFINET_IP2=16",
                                               "PROFINET_IP3=5",
                                               "PROFINET_IP4=9",
                                               "PROFINET_PORT=2001",
                                               "PROFINET_NAME_STA=press4",
                                               "PROFINET_NB_IN=64",
                                               "PROFINET_NB_OUT=128",
                                               "PROFINET_ENABLE_DIAGNOSTIC=1",
                                               "PROFINET_DIAGNOSTIC_ADDRESS=120"};
    QTest::newRow("root-of-another-name")
        << "read/other_root.xml" << QStringList{"PROFINET_PORT=3000", "NTP_Poll_Time=60"};
    // When an element appears twice, the first occurrence is the one read.
    QTest::newRow("first-duplicate-wins")
        << "read/duplicates.xml"
        << QStringList{"PROFINET_PORT=3000", "NTP_Poll_Time=60", "Eth_Conn_Enable_DNS=1"};
    QTest::newRow("missing-take-defaults")
        << "read/partial.xml" << QStringList{"PROFINET_NAME_STA=press4", "OPC_UA_Client_IP4=77"};
    // Only the exact text "1" checks a box: "true", " 1", "" and "01" do not.
    QTest::newRow("flags-only-exact-1")
        << "read/flags.xml" << QStringList{"OPC_UA_Client_EN_GAT=1", "PROFINET_ENABLE_DIAGNOSTIC=1"};
    QTest::newRow("unknown-elements-ignored") << "read/extra.xml" << QStringList{"PROFINET_NB_IN=10"};
    QTest::newRow("empty-root") << "read/empty_root.xml" << QStringList{};
    QTest::newRow("declaration-and-comment-first")
        << "read/prolog.xml" << QStringList{"NTP_Server_URL=time.example.net"};
    // Present but odd texts are taken unchanged: the checks judge them, not the reader.
    QTest::newRow("texts-unchanged") << "read/verbatim.xml"
                                     << QStringList{"PROFINET_PORT= 2000 ",
                                                    "Eth_Conn_Device_Name=Plant & Line <1>",
                                                    "PROFINET_NAME_STA=UPPER-CASE-NAME-TOO-LONG",
                                                    "NTP_Poll_Time=", "PROFINET_NB_OUT=abc"};
    // Only the root's own children count.
    QTest::newRow("grandchild-not-read") << "read/nested.xml" << QStringList{};
}

void tst_ParGenFile::reading()
{
    QFETCH(QString, file);
    QFETCH(QStringList, changes);
    // Loaded fills every field, from the file or from the defaults, so the starting contents of
    // values do not matter.
    ParGenValues values;
    QString error;
    QCOMPARE(ParGenFile::load(dataPath(file), values, &error), ParGenFile::LoadResult::Loaded);
    const ParGenValues expected = defaultsWith(changes);
    QVERIFY2(values == expected, qPrintable(firstDifference(values, expected)));
}

void tst_ParGenFile::malformedLeavesValues_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("not-xml") << "malformed/not_xml.xml";
    QTest::newRow("unclosed") << "malformed/unclosed.xml";
    QTest::newRow("mismatched-tags") << "malformed/mismatched.xml";
    QTest::newRow("two-roots") << "malformed/two_roots.xml";
    QTest::newRow("empty-file") << "malformed/empty.xml";
    QTest::newRow("bare-ampersand") << "malformed/bad_entity.xml";
}

void tst_ParGenFile::malformedLeavesValues()
{
    QFETCH(QString, file);
    const ParGenValues before = defaultsWith({"PROFINET_PORT=4321", "Eth_Conn_Device_Name=kept"});
    ParGenValues values = before;
    QString error;
    // A parse failure must leave the caller's values untouched. before holds non-default texts so
    // that a reset to the defaults would also be caught.
    QCOMPARE(ParGenFile::load(dataPath(file), values, &error), ParGenFile::LoadResult::Unreadable);
    QVERIFY(values == before);
    // The parser's message, naming the file and where it stopped.
    QVERIFY2(error.startsWith(dataPath(file) + ": "), qPrintable(error));
    QVERIFY2(error.contains("line"), qPrintable(error));
}

void tst_ParGenFile::missingFileGivesDefaults()
{
    QTemporaryDir dir;
    // The values start non-default, with a changed port and a ticked box, so the test shows that
    // Missing really resets them rather than leaving them alone.
    ParGenValues values = defaultsWith({"PROFINET_PORT=4321"});
    values.setOn(F::Eth_Conn_DHCP_Cable, true);
    // The error argument is left out here, so it can be omitted.
    QCOMPARE(ParGenFile::load(dir.filePath("ParGen.xml"), values), ParGenFile::LoadResult::Missing);
    QVERIFY(values == ParGenValues::defaults());
    QCOMPARE(values.text(F::NTP_Server_URL), QStringLiteral("pool.ntp.org"));
}

void tst_ParGenFile::saveIntoMissingFolderFails()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("gone/ParGen.xml");
    QString error;
    // save does not create missing folders: it fails, its error starts with the path, and no file
    // appears.
    QVERIFY(!ParGenFile::save(ParGenValues::defaults(), path, &error));
    QVERIFY2(error.startsWith(path), qPrintable(error));
    QVERIFY(!QFile::exists(path));
}

void tst_ParGenFile::unstorableCharacterRefusedOldFileKept()
{
    // A control character would be written but make the file unreadable: nothing is written.
    QTemporaryDir dir;
    const QString path = dir.filePath("ParGen.xml");
    // Writes a valid file first, so the test can show that a refused save leaves it byte for byte
    // as it was.
    QVERIFY(ParGenFile::save(ParGenValues::defaults(), path));
    const QByteArray old = readAll(path);
    QString error;
    // The literal is split because a hex escape takes every following hex digit: "\x01b" would be
    // one character, not 0x01 followed by 'b'.
    QVERIFY(!ParGenFile::save(defaultsWith({QStringLiteral("Eth_Conn_Device_Name=a\x01"
                                                           "b")}),
                              path, &error));
    // The error names the offending element so the user can find the field.
    QVERIFY2(error.contains("Eth_Conn_Device_Name"), qPrintable(error));
    QCOMPARE(readAll(path), old);
}

QTEST_GUILESS_MAIN(tst_ParGenFile)
#include "tst_pargenfile.moc"
