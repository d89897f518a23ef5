// The verification's judgement of a variable on what its server said, without a server: every
// finding, the order they take when several apply, the node ids asked for and the rows named.
#include "clientverify.h"
#include "texttable.h"

#include <QTest>

using namespace ClientVerify;
using uaprobe::NodeFacts;

namespace {

// One table row's input: which list the configured variable is in, its type code, its array mode,
// and its Start and Length as the text the editor stores. It also holds the server's answer. The
// defaults give a single Double in the read list.
struct Case
{
    Area list = Area::Read;
    int varType = 10; // Double
    QString varArray = QStringLiteral("Variable");
    QString start = QStringLiteral("0");
    QString length = QStringLiteral("0");
    NodeFacts facts;
};

// The data type id is always numeric id 1, whatever dataType is. A negative access leaves
// accessLevel as NodeFacts has it, which the row "no access level given" needs. In the rows, 1
// lets only reading through, 2 only writing, and 3 both.
NodeFacts variable(int dataType, int valueRank = -1, int access = 3)
{
    NodeFacts f;
    f.nodeClass = uaprobe::NodeClass::Variable;
    f.dataTypeId = uaprobe::NodeId::numericId(1);
    f.dataType = dataType;
    f.valueRank = valueRank;
    if (access >= 0)
        f.accessLevel = uint8_t(access);
    return f;
}

// Marks the node as having returned an array value with the given number of elements; the element
// type is fixed at Int16.
NodeFacts withArrayValue(NodeFacts f, int elements)
{
    f.hasValue = true;
    f.valueIsArray = true;
    f.valueArrayLength = elements;
    f.valueType = uaprobe::BuiltinType::Int16;
    return f;
}

// Marks the node as having returned a string value of the given size in bytes.
NodeFacts withText(NodeFacts f, size_t bytes)
{
    f.hasValue = true;
    f.valueType = uaprobe::BuiltinType::String;
    f.valueBytes = bytes;
    return f;
}

// Server 1 and row 7 are fixed so that judgement can check that every finding carries them through
// unchanged.
Target targetOf(const Case &c)
{
    Target t;
    t.server = 1;
    t.list = c.list;
    t.row = 7;
    t.displayName = QStringLiteral("Flow");
    t.variable.Enable = true;
    t.variable.dataType = c.varType;
    t.variable.VarArray = c.varArray;
    t.variable.Start = c.start;
    t.variable.Len = c.length;
    return t;
}

} // namespace

Q_DECLARE_METATYPE(Case)

class tst_ClientVerify : public QObject
{
    Q_OBJECT

private slots:
    // The English texts are loaded so that the rendered messages match the literals in the table.
    void initTestCase() { Text_Table().Load_English_Texts(); }
    void judgement_data();
    void judgement();
    void nodeIds();
    void targetsAndRows();
    void lines();
};

void tst_ClientVerify::judgement_data()
{
    QTest::addColumn<Case>("input");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");

    // The kind travels as an int and is compared as an int in judgement.
    const auto row = [](const char *name, Case c, Kind kind, const QString &message) {
        QTest::newRow(name) << c << int(kind) << message;
    };
    // c carries over from row to row; each block changes only what differs from the row before, or
    // starts again from Case().
    Case c;
    c.facts = variable(10);
    row("a Double as a Double", c, Kind::Ok, QStringLiteral("OK"));

    c.facts = variable(10);
    c.facts.status = uaprobe::Status::BadNodeIdUnknown;
    row("unknown node id", c, Kind::NodeIdUnknown,
        QStringLiteral("The node cannot be read on the server: BadNodeIdUnknown"));
    // An invalid node id gives the same kind as an unknown one, while a refused read gives
    // NodeNotRead; the message names the status either way.
    c.facts.status = uaprobe::Status::BadNodeIdInvalid;
    row("invalid node id", c, Kind::NodeIdUnknown,
        QStringLiteral("The node cannot be read on the server: BadNodeIdInvalid"));
    c.facts.status = uaprobe::Status::BadUserAccessDenied;
    row("node refused", c, Kind::NodeNotRead,
        QStringLiteral("The node cannot be read on the server: BadUserAccessDenied"));

    c.facts = NodeFacts();
    c.facts.nodeClass = uaprobe::NodeClass::Object;
    row("an object", c, Kind::NotAVariable, QStringLiteral("The node is not a variable: Object"));

    c.facts = variable(3);
    c.varType = 0;
    row("Int16 against Boolean", c, Kind::DataTypeDiffers,
        QStringLiteral("The data type differs (server / Var Type): Int16 / Boolean"));
    c.varType = 10;
    // dataType -1 means the server gave no type code. The message then shows the node id instead,
    // with its newline written as \n.
    c.facts = variable(-1);
    c.facts.dataTypeId = uaprobe::NodeId::stringId("My\nType", 2);
    row("a type without a code, escaped", c, Kind::DataTypeDiffers,
        QStringLiteral("The data type differs (server / Var Type): ns=2;s=My\\nType / Double"));

    c = Case();
    c.varType = 3;
    c.varArray = QStringLiteral("Array");
    c.length = QStringLiteral("4");
    // Var Type "Array" against a valueRank of -1 is a mismatch, shown as Int16[] on the configured
    // side.
    c.facts = variable(3, -1);
    row("an array on a single value", c, Kind::DataTypeDiffers,
        QStringLiteral("The data type differs (server / Var Type): Int16 / Int16[]"));
    // A valueRank of -2 accepts the configured array, because the value read is an array of 4.
    c.facts = withArrayValue(variable(3, -2), 4);
    row("any rank holding an array", c, Kind::Ok, QStringLiteral("OK"));
    c.varArray = QStringLiteral("Variable");
    c.facts = variable(3, 1);
    row("a single value on an array", c, Kind::DataTypeDiffers,
        QStringLiteral("The data type differs (server / Var Type): Int16[] / Int16"));
    // Access 0 would also refuse reading, but the type mismatch is reported instead, so the type
    // is judged first.
    c.facts = variable(3, 1, 0);
    row("the type before the access level", c, Kind::DataTypeDiffers,
        QStringLiteral("The data type differs (server / Var Type): Int16[] / Int16"));

    c = Case();
    c.facts = variable(10, -1, 2);
    row("read from a write-only node", c, Kind::NotReadable,
        QStringLiteral("The access level of the node does not allow reading"));
    c.list = Area::Write;
    c.facts = variable(10, -1, 1);
    row("written to a read-only node", c, Kind::NotWritable,
        QStringLiteral("The access level of the node does not allow writing"));
    c.facts = variable(10, -1, 3);
    row("written to a read-write node", c, Kind::Ok, QStringLiteral("OK"));
    c.facts = variable(10, -1, -1);
    // With no access level given, neither direction is refused.
    row("no access level given", c, Kind::Ok, QStringLiteral("OK"));

    c = Case();
    c.varType = 3;
    c.varArray = QStringLiteral("Array");
    c.start = QStringLiteral("2");
    c.length = QStringLiteral("9");
    // Start 2 + Length 9 = 11 elements are needed, but the value holds 10, giving "10 < 11". With
    // Start 1 the need is exactly 10, which passes.
    c.facts = withArrayValue(variable(3, 1), 10);
    row("array value shorter than Start + Length", c, Kind::ArrayTooShort,
        QStringLiteral("The array is shorter than Start + Length: 10 < 11"));
    c.start = QStringLiteral("1");
    row("array value exactly long enough", c, Kind::Ok, QStringLiteral("OK"));
    c.start = QStringLiteral("2");
    c.facts = variable(3, 1);
    // Without a value, the declared dimensions are used: {10} gives 10, {2, 5} gives 2 × 5 = 10,
    // and {0} is open, so it is not measured.
    c.facts.arrayDimensions = {10};
    row("declared dimensions too short", c, Kind::ArrayTooShort,
        QStringLiteral("The array is shorter than Start + Length: 10 < 11"));
    c.facts.arrayDimensions = {2, 5};
    row("two dimensions count as their product", c, Kind::ArrayTooShort,
        QStringLiteral("The array is shorter than Start + Length: 10 < 11"));
    c.facts.arrayDimensions = {0};
    row("open dimensions without a value", c, Kind::Ok, QStringLiteral("OK"));
    c.facts = withArrayValue(variable(3, 1), 3);
    c.length = QStringLiteral("x");
    // A Length that is not a number skips the length check, even against a 3-element value.
    row("Length not a number", c, Kind::Ok, QStringLiteral("OK"));
    c.varArray = QStringLiteral("array");
    c.length = QStringLiteral("9");
    // The lowercase "array" counts as a single value, so a scalar node matches despite Length 9.
    c.facts = variable(3, -1);
    row("only \"Array\" is an array", c, Kind::Ok, QStringLiteral("OK"));

    c = Case();
    c.varType = 11;
    c.length = QStringLiteral("2");
    // Start 0 + Length 2 allows 2 bytes, but the string holds 4. Start 1 + Length 3 = 4 then fits
    // exactly. A write-list variable is not measured even at Length 1.
    c.facts = withText(variable(11), 4);
    row("string longer than its Length", c, Kind::StringTooLong,
        QStringLiteral("The string is longer than Start + Length: 4 > 2"));
    c.start = QStringLiteral("1");
    c.length = QStringLiteral("3");
    row("string exactly as long", c, Kind::Ok, QStringLiteral("OK"));
    c.list = Area::Write;
    c.length = QStringLiteral("1");
    row("strings written are not measured", c, Kind::Ok, QStringLiteral("OK"));
}

void tst_ClientVerify::judgement()
{
    QFETCH(Case, input);
    QFETCH(int, kind);
    QFETCH(QString, message);
    // Judges the row, then checks the kind, the rendered message, and that row 7 and server 1 come
    // through from targetOf.
    const Finding f = judge(targetOf(input), input.facts);
    QCOMPARE(int(f.kind), kind);
    QCOMPARE(ClientVerify::message(f).render(), message);
    QCOMPARE(f.row, 7);
    QCOMPARE(f.server, 1);
}

void tst_ClientVerify::nodeIds()
{
    TOPC_UA_Variable v;
    v.nameSpaceIndex = 3;
    v.setNodeType(QStringLiteral("Numeric"));
    v.setNodeID(QStringLiteral("4294967295"));
    // The largest 32-bit value, 4294967295, stays numeric and unchanged in the namespace-prefixed
    // text.
    QCOMPARE(nodeIdOf(v).toString(), std::string("ns=3;i=4294967295"));

    v.setNodeType(QStringLiteral("String"));
    v.setNodeID(QStringLiteral("Temp\u00e9rature"));
    const uaprobe::NodeId s = nodeIdOf(v);
    QCOMPARE(s.type, uaprobe::NodeId::Type::String);
    QCOMPARE(s.text, std::string("Temp\xc3\xa9rature")); // UTF-8 on the wire

    v.setNodeType(QStringLiteral("Guid"));
    v.setNodeID(QStringLiteral("12345678-9ABC-DEF0-0102-030405060708"));
    const uaprobe::NodeId g = nodeIdOf(v);
    QCOMPARE(g.type, uaprobe::NodeId::Type::Guid);
    // The Guid's first eight hex digits become data1, the next four data2, and the last two digits
    // the final byte of data4.
    QCOMPARE(g.guid.data1, 0x12345678u);
    QCOMPARE(g.guid.data2, uint16_t(0x9ABC));
    QCOMPARE(g.guid.data4[7], uint8_t(0x08));

    v.setNodeType(QStringLiteral("ByteString"));
    v.setNodeID(QStringLiteral("opaque\u00ff"));
    const uaprobe::NodeId b = nodeIdOf(v);
    QCOMPARE(b.type, uaprobe::NodeId::Type::ByteString);
    // U+00FF becomes the single byte 0xFF here, unlike the two UTF-8 bytes a string node id would
    // give.
    QCOMPARE(b.text, std::string("opaque\xff")); // the 8-bit text's bytes
}

void tst_ClientVerify::targetsAndRows()
{
    TOPC_UA_Server server;
    server.Enable = true;
    for (int i = 0; i < 4; ++i) {
        TOPC_UA_Variable v;
        // Of the four read rows, the second is disabled, the third is a string and the fourth an
        // array; the single write row is a string.
        v.Enable = i != 1;
        v.DispalyName = QStringLiteral("R%1").arg(i);
        v.dataType = i == 2 ? 11 : 10;
        v.VarArray = i == 3 ? QStringLiteral("Array") : QStringLiteral("Variable");
        server.Var_List_R.append(v);
    }
    TOPC_UA_Variable w;
    w.Enable = true;
    w.dataType = 11;
    server.Var_List_W.append(w);

    // Disabled rows give no target, so three read targets plus one write target make four. Rows
    // keep their 1-based place in the list, and the server number passed in is copied to every
    // target.
    QList<Target> list = targets(server, 4);
    QCOMPARE(list.size(), 4);
    QCOMPARE(list[0].row, 1);
    QCOMPARE(list[1].row, 3); // the disabled second row is skipped, not renumbered
    QCOMPARE(list[3].list, Area::Write);
    QCOMPARE(list[3].server, 4);
    // Only read strings and arrays need the value.
    QCOMPARE(list[0].query.readValue, false);
    QCOMPARE(list[1].query.readValue, true);
    QCOMPARE(list[2].query.readValue, true);
    // The write string does not read the value, though a read string would.
    QCOMPARE(list[3].query.readValue, false);

    AreaMap::GridRows rows;
    rows.server = 4;
    // These row numbers replace the list positions: read position 3 becomes row 6, and position 4
    // becomes row 9.
    rows.read = {2, 5, 6, 9};
    rows.write = {1};
    list = targets(server, 4, rows);
    QCOMPARE(list[1].row, 6);
    QCOMPARE(list[2].row, 9);
    // The map is for server 4, so server 3 keeps the plain position 3.
    QCOMPARE(targets(server, 3, rows)[1].row, 3); // another server's rows do not apply
}

void tst_ClientVerify::lines()
{
    Finding f;
    f.kind = Kind::NotWritable;
    f.server = 1;
    f.list = Area::Write;
    f.row = 12;
    f.displayName = QStringLiteral("Set\npoint");
    // The stored server 1 is shown as "Server 2", and the newline in the display name is written
    // escaped.
    QCOMPARE(line(f),
             QStringLiteral("Server 2, Write row 12: \"Set\\npoint\": The access level of the node does not "
                            "allow writing"));
    ServerOutcome o;
    o.server = 0;
    o.reason = QStringLiteral("The server at 127.0.0.1:1 refused the connection.");
    // Server 0 is shown as "Server 1", followed by the reason unchanged.
    QCOMPARE(unreachableLine(o),
             QStringLiteral("Server 1 cannot be reached: The server at 127.0.0.1:1 refused the connection."));
}

QTEST_GUILESS_MAIN(tst_ClientVerify)
#include "tst_clientverify.moc"
