/*
 * Checks the default state of TOPC_UA_Variable and TOPC_UA_Server, and the conversions a variable
 * makes between texts and stored codes. The node type text becomes identifierType, the node
 * identifier is parsed into the numeric, string or GUID fields, and the data type text becomes
 * dataType; each is read back through its getter. Each data-driven slot is fed by its _data twin
 * with rows of assigned text, expected stored code and expected text read back. The last pair
 * checks GetLenVarType, the byte length each data type takes in the variable layout.
 */
#include "topc_ua_server.h"
#include "variablelayout.h"

#include <QTest>

// The computed properties of a variable and the layout lengths of the data types.
class tst_OpcUaRecords : public QObject
{
    Q_OBJECT

private slots:
    void construction();
    void nodeType_data();
    void nodeType();
    void nodeId_data();
    void nodeId();
    void guidGroups_data();
    void guidGroups();
    void varType_data();
    void varType();
    void layoutLength_data();
    void layoutLength();
};

// A fresh variable must read back the texts that code 0 maps to in the rows below (Numeric,
// Boolean). StartBit starts as the text "0", not as an empty text.
void tst_OpcUaRecords::construction()
{
    const TOPC_UA_Variable v;
    QCOMPARE(v.Enable, false);
    QCOMPARE(v.StartBit, QStringLiteral("0"));
    QVERIFY(v.DispalyName.isEmpty() && v.Time.isEmpty() && v.Position.isEmpty() && v.VarArray.isEmpty());
    QCOMPARE(v.NodeType(), QStringLiteral("Numeric"));
    QCOMPARE(v.VarType(), QStringLiteral("Boolean"));
    const TOPC_UA_Server s;
    QCOMPARE(s.Enable, false);
    QVERIFY(s.Var_List_R.isEmpty() && s.Var_List_W.isEmpty());
}

void tst_OpcUaRecords::nodeType_data()
{
    QTest::addColumn<QString>("assigned");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("read");

    // Matching ignores letter case ("STRING" gives 3, "guid" gives 4) but not blanks. A leading
    // blank makes " Guid" an unknown text, which falls back to code 0, Numeric, as does the empty
    // text.
    QTest::newRow("numeric") << "Numeric" << 0 << "Numeric";
    QTest::newRow("string-upper") << "STRING" << 3 << "String";
    QTest::newRow("guid-lower") << "guid" << 4 << "Guid";
    QTest::newRow("bytestring") << "ByteString" << 5 << "ByteString";
    QTest::newRow("unknown-is-numeric") << "Opaque" << 0 << "Numeric";
    QTest::newRow("blank-padded-unknown") << " Guid" << 0 << "Numeric";
    QTest::newRow("empty") << "" << 0 << "Numeric";
}

void tst_OpcUaRecords::nodeType()
{
    QFETCH(QString, assigned);
    QFETCH(int, code);
    QFETCH(QString, read);
    TOPC_UA_Variable v;
    // The code is pre-set to 4 (Guid), so the rows expecting 0 prove that setNodeType writes 0 for
    // an unknown text rather than keeping the old code.
    v.identifierType = 4;
    v.setNodeType(assigned);
    QCOMPARE(int(v.identifierType), code);
    QCOMPARE(v.NodeType(), read);
}

void tst_OpcUaRecords::nodeId_data()
{
    QTest::addColumn<QString>("nodeType");
    QTest::addColumn<QString>("assigned");
    QTest::addColumn<QString>("read");

    QTest::newRow("numeric") << "Numeric" << "1001" << "1001";
    // A numeric identifier must fit a quint32: 4294967295 is kept, while one more, or a negative,
    // reads back as 0. A leading $ reads hex, a leading blank is accepted, but a trailing blank or
    // any letters make the whole value 0.
    QTest::newRow("numeric-max") << "Numeric" << "4294967295" << "4294967295";
    QTest::newRow("numeric-too-large") << "Numeric" << "4294967296" << "0";
    QTest::newRow("numeric-negative") << "Numeric" << "-1" << "0";
    QTest::newRow("numeric-hex") << "Numeric" << "$FFFFFFFF" << "4294967295";
    QTest::newRow("numeric-leading-blank") << "Numeric" << " 42" << "42";
    QTest::newRow("numeric-trailing-blank") << "Numeric" << "42 " << "0";
    QTest::newRow("numeric-text") << "Numeric" << "Temp" << "0";
    // String and ByteString identifiers are stored and returned unchanged, blanks included.
    QTest::newRow("string-kept-as-is") << "String" << " Pump.Speed " << " Pump.Speed ";
    QTest::newRow("bytestring-kept-as-text") << "ByteString" << "AQID" << "AQID";
    QTest::newRow("guid-upper-case") << "Guid" << "12345678-9abc-def0-1122-334455667788"
                                     << "12345678-9ABC-DEF0-1122-334455667788";
    // Each GUID group is read as hex and printed upper case, zero-padded to its width. So "1-2"
    // fills the first two groups and leaves the rest zero, and a group that is not hex, like "zz",
    // becomes zero while the other groups keep their values.
    QTest::newRow("guid-short-fills-from-left") << "Guid" << "1-2" << "00000001-0002-0000-0000-000000000000";
    QTest::newRow("guid-bad-group-is-zero") << "Guid" << "zz-9ABC-DEF0-1122-334455667788"
                                            << "00000000-9ABC-DEF0-1122-334455667788";
}

void tst_OpcUaRecords::nodeId()
{
    QFETCH(QString, nodeType);
    QFETCH(QString, assigned);
    QFETCH(QString, read);
    TOPC_UA_Variable v;
    // The node type is set first because it decides how setNodeID parses the text.
    v.setNodeType(nodeType);
    v.setNodeID(assigned);
    QCOMPARE(v.NodeID(), read);
}

void tst_OpcUaRecords::guidGroups_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("g1");
    QTest::addColumn<quint16>("g2");
    QTest::addColumn<quint16>("g3");
    QTest::addColumn<QByteArray>("g4");

    // g1 is the first 32-bit group, g2 and g3 the 16-bit groups, and g4 the eight bytes taken as
    // hex digit pairs from the last two groups.
    QTest::newRow("canonical") << "12345678-9ABC-DEF0-1122-334455667788" << quint32(0x12345678) << quint16(0x9ABC)
                               << quint16(0xDEF0) << QByteArray::fromHex("1122334455667788");
    QTest::newRow("blanks-trimmed") << "  12345678-9ABC-DEF0-1122-334455667788 " << quint32(0x12345678)
                                    << quint16(0x9ABC) << quint16(0xDEF0) << QByteArray::fromHex("1122334455667788");
    // One separator is skipped after the fourth group's two bytes, whatever it is.
    QTest::newRow("other-separator") << "12345678-9ABC-DEF0-1122_334455667788" << quint32(0x12345678)
                                     << quint16(0x9ABC) << quint16(0xDEF0) << QByteArray::fromHex("1122334455667788");
    // A group longer than its width keeps its low digits: 12345 in a 16-bit group keeps 0x2345.
    // Groups that are not given stay zero.
    QTest::newRow("group-truncated-to-width") << "1-12345-0" << quint32(1) << quint16(0x2345) << quint16(0)
                                              << QByteArray(8, '\0');
    // "A" fills only the first byte of g4 (0x0A); the other seven bytes are zero.
    QTest::newRow("fourth-group-short") << "FFFFFFFF-1-2-A" << quint32(0xFFFFFFFF) << quint16(1) << quint16(2)
                                        << QByteArray::fromHex("0A00000000000000");
    QTest::newRow("empty") << "" << quint32(0) << quint16(0) << quint16(0) << QByteArray(8, '\0');
}

void tst_OpcUaRecords::guidGroups()
{
    QFETCH(QString, text);
    QFETCH(quint32, g1);
    QFETCH(quint16, g2);
    QFETCH(quint16, g3);
    QFETCH(QByteArray, g4);
    TOPC_UA_Variable v;
    // guide4 is filled with 0xEE first, so every row proves that setNodeID writes all eight bytes,
    // with zeros where the text gives none.
    v.guide4.fill(0xEE);
    v.setNodeType(QStringLiteral("Guid"));
    v.setNodeID(text);
    QCOMPARE(v.guide1, g1);
    QCOMPARE(v.guide2, g2);
    QCOMPARE(v.guide3, g3);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(v.guide4.data()), 8), g4);
}

void tst_OpcUaRecords::varType_data()
{
    QTest::addColumn<QString>("assigned");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("read");

    QTest::newRow("boolean") << "Boolean" << 0 << "Boolean";
    // The stored codes follow the list in layoutLength_data (10 Double, 12 DateTime, 14
    // ByteString), and letter case is ignored.
    QTest::newRow("double-lower") << "double" << 10 << "Double";
    QTest::newRow("bytestring-upper") << "BYTESTRING" << 14 << "ByteString";
    QTest::newRow("datetime") << "DateTime" << 12 << "DateTime";
    // Unlike the data type code conversion, an unknown text is Boolean here.
    QTest::newRow("unknown-is-boolean") << "Decimal" << 0 << "Boolean";
    QTest::newRow("empty-is-boolean") << "" << 0 << "Boolean";
}

void tst_OpcUaRecords::varType()
{
    QFETCH(QString, assigned);
    QFETCH(int, code);
    QFETCH(QString, read);
    TOPC_UA_Variable v;
    // dataType is pre-set to 7, so the rows expecting 0 show that setVarType overwrites it.
    v.dataType = 7;
    v.setVarType(assigned);
    QCOMPARE(v.dataType, code);
    QCOMPARE(v.VarType(), read);

    // Codes outside 0..14, above or below, read back as Boolean.
    v.dataType = 15;
    QCOMPARE(v.VarType(), QStringLiteral("Boolean"));
    v.dataType = -1;
    QCOMPARE(v.VarType(), QStringLiteral("Boolean"));
}

void tst_OpcUaRecords::layoutLength_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("length");

    const char *names[] = {"Boolean", "Int8",   "UInt8",  "Int16",    "UInt16", "Int32", "UInt32",    "Int64",
                           "UInt64",  "Float",  "Double", "String",   "DateTime", "Guid", "ByteString"};
    // The names are in dataType code order, so index i is code i. Fixed-width numbers take their
    // byte size, DateTime takes 8, Guid 16, and String and ByteString 20 each.
    const int lengths[] = {1, 1, 1, 2, 2, 4, 4, 8, 8, 4, 8, 20, 8, 16, 20};
    for (int i = 0; i < 15; ++i)
        QTest::newRow(names[i]) << QString::fromLatin1(names[i]) << lengths[i];
    // GetLenVarType ignores case but not blanks, and gives 0 for a type it does not know.
    QTest::newRow("case-ignored") << "datetime" << 8;
    QTest::newRow("unknown") << "Decimal" << 0;
    QTest::newRow("padded-is-unknown") << "Int16 " << 0;
}

void tst_OpcUaRecords::layoutLength()
{
    QFETCH(QString, type);
    QFETCH(int, length);
    QCOMPARE(GetLenVarType(type), length);
}

// Runs without an application object, since nothing here needs an event loop or widgets.
QTEST_APPLESS_MAIN(tst_OpcUaRecords)
#include "tst_opcuarecords.moc"
