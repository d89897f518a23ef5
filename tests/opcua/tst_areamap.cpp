/*
 * Checks how AreaMap::compute lays the enabled read and write variables of a server list into two
 * byte areas, and what it reports about them. The helpers var and server build variables and
 * servers from short text specs, and findingsOf and gapsOf flatten one computed area into strings,
 * so each case compares as a single list. Each case builds a list, picks Sizes (area lengths and
 * an optional diagnosisAddress) and sometimes GridRows, calls compute once, then inspects the
 * uses, findings and gaps of Result.read and Result.write. readSizes and describe are checked as
 * well: the area lengths read from a ParGen file, and the text of a finding.
 */
#include "areamap.h"

#include <QTemporaryDir>
#include <QTest>

using namespace AreaMap;

namespace {

// "Type@Position" or "Type@Position.Bit", with optional "[Array:Start:Length]", "[Variable:Start:Length]"
// and a leading "-" for a disabled variable.
TOPC_UA_Variable var(QString spec, const QString &name = QStringLiteral("v"))
{
    // Parses left to right: the leading minus, then the bracket, then type and position. A spec
    // must hold an '@', and a bracket must hold three colon-separated parts, since the parts are
    // indexed without checks. Example: "Double@0[Array:2:3]" gives VarArray "Array", Start "2",
    // Len "3", type Double, Position "0" and StartBit "0".
    TOPC_UA_Variable v;
    // Only a minus at the very start disables. In "Int16@-1" the minus follows the '@' and becomes
    // a negative position instead.
    v.Enable = !spec.startsWith(u'-');
    // Dropping the minus lets a disabled spec parse exactly like an enabled one.
    if (!v.Enable)
        spec.remove(0, 1);
    v.DispalyName = name;
    // Without a bracket the variable is a plain "Variable", so its length comes from its type
    // alone.
    v.VarArray = QStringLiteral("Variable");
    const qsizetype bracket = spec.indexOf(u'[');
    if (bracket >= 0) {
        // mid skips the '[' and chopped(1) drops the last character, so the bracket must close the
        // spec.
        const QStringList range = spec.mid(bracket + 1).chopped(1).split(u':');
        v.VarArray = range[0];
        v.Start = range[1];
        v.Len = range[2];
        // Cutting the bracket off leaves "Type@Position[.Bit]" for the splits below.
        spec.truncate(bracket);
    }
    const QStringList parts = spec.split(u'@');
    v.setVarType(parts[0]);
    // "Int16@" leaves an empty position and "Int8@one" a position that is no number. Both reach
    // compute as text, which is how the unplaced cases are built.
    const QStringList place = parts[1].split(u'.');
    v.Position = place[0];
    // Without a ".bit" suffix the start bit is "0".
    v.StartBit = place.value(1, QStringLiteral("0"));
    return v;
}

TOPC_UA_Server server(const QStringList &read, const QStringList &write = {}, bool enable = true)
{
    // Rows are named by their 1-based place, counted before the append: the first read variable
    // becomes "R1" and the first write variable "W1". describe shows these names in its messages.
    TOPC_UA_Server s;
    s.Enable = enable;
    for (const QString &spec : read)
        s.Var_List_R.append(var(spec, QStringLiteral("R%1").arg(s.Var_List_R.size() + 1)));
    for (const QString &spec : write)
        s.Var_List_W.append(var(spec, QStringLiteral("W%1").arg(s.Var_List_W.size() + 1)));
    return s;
}

// The findings of an area as "kind first-last[.bit] server:row/server:row".
QStringList findingsOf(const AreaResult &a)
{
    QStringList out;
    for (const Finding &f : a.findings) {
        // The table is indexed by the kind's integer value, so its order must follow the enum:
        // overlap, past the end, not placed.
        static const char *const kinds[] = {"overlap", "past", "unplaced"};
        QString text = QStringLiteral("%1 %2-%3")
                           .arg(QLatin1String(kinds[int(f.kind)]))
                           .arg(f.firstByte)
                           .arg(f.lastByte);
        // A bit of 0 or more adds ".bit", giving for example "overlap 4-4.3". Byte findings stay
        // "first-last".
        if (f.bit >= 0)
            text += QStringLiteral(".%1").arg(f.bit);
        // Names a use as "diag" for the diagnosis block, otherwise as its 1-based server number
        // and its row. For example, server index 1, row 1 gives "2:1".
        auto who = [&a](int i) {
            const Use &u = a.uses[i];
            return u.isDiagnosis() ? QStringLiteral("diag")
                                   : QStringLiteral("%1:%2").arg(u.server + 1).arg(u.row);
        };
        // The other variable, when there is one, comes before the slash, as in "overlap 6-7
        // 1:1/2:1". Past and unplaced findings have none and show one name.
        text += u' ' + (f.other >= 0 ? who(f.other) + u'/' : QString()) + who(f.use);
        out << text;
    }
    return out;
}

QStringList gapsOf(const AreaResult &a)
{
    QStringList out;
    // Gaps are inclusive: "0-3" means bytes 0, 1, 2 and 3 are free.
    for (const Gap &g : a.gaps)
        out << QStringLiteral("%1-%2").arg(g.first).arg(g.last);
    return out;
}

} // namespace

// Where variables land in the two areas, how long each is, and what is reported: shared bytes and
// bits, ranges past the area's end, positions that are no number, and the free bytes.
class tst_AreaMap : public QObject
{
    Q_OBJECT

private slots:
    void lengths_data();
    void lengths();
    void readArea_data();
    void readArea();
    void writeAreaAcrossServers();
    void disabledTakeNoRoom();
    void diagnosisData();
    void gridRows();
    void sizesFromParGen();
    void messages();
};

void tst_AreaMap::lengths_data()
{
    // Each row gives a spec, whether it goes into the read or the write list, and the length and
    // bit of its single use; bit -1 marks a byte variable.
    QTest::addColumn<QString>("spec");
    QTest::addColumn<bool>("read");
    QTest::addColumn<qint64>("length");
    QTest::addColumn<int>("bit");

    QTest::newRow("read-int16") << "Int16@0" << true << qint64(2) << -1;
    QTest::newRow("read-boolean-bit") << "Boolean@3.5" << true << qint64(1) << 5;
    // Three Doubles of 8 bytes make 24. The start, 2, does not change the length.
    QTest::newRow("read-double-array") << "Double@0[Array:2:3]" << true << qint64(24) << -1;
    // A Boolean array takes a whole byte per element, so ten elements take 10 bytes.
    QTest::newRow("read-boolean-array-bytes") << "Boolean@0[Array:0:10]" << true << qint64(10) << -1;
    // A String's length is its Len, 5, not its Start, 4.
    QTest::newRow("read-string-length") << "String@0[Variable:4:5]" << true << qint64(5) << -1;
    QTest::newRow("read-bytestring-length") << "ByteString@0[Variable:0:32]" << true << qint64(32) << -1;
    // As the bank takes it: without a number the string's own size, nothing.
    QTest::newRow("read-string-no-length") << "String@0[Variable:0:x]" << true << qint64(0) << -1;
    // An array with an empty Len still counts as one element: 4 bytes for an Int32.
    QTest::newRow("read-array-no-length") << "Int32@0[Array:0:]" << true << qint64(4) << -1;
    // "Array" only in exactly that spelling.
    QTest::newRow("read-array-lowercase") << "Int32@0[array:0:5]" << true << qint64(4) << -1;
    QTest::newRow("read-guid") << "Guid@0" << true << qint64(16) << -1;
    // In the write list a String takes 20 bytes with no bracket at all, and a write Boolean keeps
    // its bit, 7 below.
    QTest::newRow("write-string-layout") << "String@0" << false << qint64(20) << -1;
    QTest::newRow("write-boolean-bit") << "Boolean@7.7" << false << qint64(1) << 7;
    QTest::newRow("write-datetime") << "DateTime@0" << false << qint64(8) << -1;
}

void tst_AreaMap::lengths()
{
    QFETCH(QString, spec);
    QFETCH(bool, read);
    QFETCH(qint64, length);
    QFETCH(int, bit);
    // The spec goes alone into server 1's read or write list. With Sizes() defaults the areas are
    // 1438 bytes long, as the gap 0-1437 in disabledTakeNoRoom shows, so no case here reaches the
    // end.
    const OpcUaServerList servers{read ? server({spec}) : server({}, {spec})};
    const Result map = compute(servers, Sizes());
    const AreaResult &a = read ? map.read : map.write;
    QCOMPARE(a.uses.size(), 1);
    QCOMPARE(a.uses[0].length, length);
    QCOMPARE(a.uses[0].bit, bit);
    QVERIFY(a.findings.isEmpty());
}

// Each row fills the read lists of two servers and sets the read area's size. The findings and
// gaps are the strings findingsOf and gapsOf build, in the order compute lists them.
void tst_AreaMap::readArea_data()
{
    QTest::addColumn<QStringList>("first");  // server 1's read list
    QTest::addColumn<QStringList>("second"); // server 2's read list
    QTest::addColumn<int>("size");
    QTest::addColumn<QStringList>("findings");
    QTest::addColumn<QStringList>("gaps");

    // UInt16 at 0-1, Double at 2-9 and Float at 10-13 fill the 14 bytes exactly, leaving no clash
    // and no free byte.
    QTest::newRow("packed") << QStringList{"UInt16@0", "Double@2"} << QStringList{"Float@10"} << 14
                            << QStringList{} << QStringList{};
    // Different bits of byte 4 share it without a finding. Byte 4 counts as used, which leaves 0-3
    // and 5-7 free.
    QTest::newRow("booleans-share-a-byte")
        << QStringList{"Boolean@4.0", "Boolean@4.1"} << QStringList{"Boolean@4.7"} << 8 << QStringList{}
        << QStringList{"0-3", "5-7"};
    // The same bit from two servers clashes, and is reported as bit 3 of byte 4.
    QTest::newRow("booleans-same-bit") << QStringList{"Boolean@4.3"} << QStringList{"Boolean@4.3"} << 8
                                       << QStringList{"overlap 4-4.3 1:1/2:1"} << QStringList{"0-3", "5-7"};
    // UInt16@4 covers bytes 4 and 5, so a Boolean at 5.2 lies inside it, and the finding carries
    // the bit.
    QTest::newRow("boolean-in-a-word") << QStringList{"UInt16@4", "Boolean@5.2"} << QStringList{} << 8
                                       << QStringList{"overlap 5-5.2 1:1/1:2"} << QStringList{"0-3", "6-7"};
    // Int32@0 covers 0-3 and Int16@3 covers 3-4, so only byte 3 is shared.
    QTest::newRow("within-a-server-one-byte") << QStringList{"Int32@0", "Int16@3"} << QStringList{} << 8
                                              << QStringList{"overlap 3-3 1:1/1:2"} << QStringList{"5-7"};
    // Double@0 reaches byte 7, so Int16@6 clashes on 6-7. Int8@8 sits right after it, and the 9
    // bytes leave nothing free.
    QTest::newRow("across-servers") << QStringList{"Double@0"} << QStringList{"Int16@6", "Int8@8"} << 9
                                    << QStringList{"overlap 6-7 1:1/2:1"} << QStringList{};
    // Each clashing variable is named, with the one reaching farthest before it.
    QTest::newRow("three-on-one-range")
        << QStringList{"Double@0", "Int16@2"} << QStringList{"Int16@6"} << 8
        << QStringList{"overlap 2-3 1:1/1:2", "overlap 6-7 1:1/2:1"} << QStringList{};
    // UInt16@8 uses bytes 8 and 9, the last two of a 10-byte area, so it is not past the end.
    QTest::newRow("end-exactly") << QStringList{"UInt16@8"} << QStringList{} << 10 << QStringList{}
                                 << QStringList{"0-7"};
    // UInt16@9 needs bytes 9 and 10, but the area ends at 9. Byte 9 still counts as used, so the
    // only gap is 0-8.
    QTest::newRow("past-the-end-by-one") << QStringList{"UInt16@9"} << QStringList{} << 10
                                         << QStringList{"past 9-10 1:1"} << QStringList{"0-8"};
    // Byte 10 is the first byte past a 10-byte area, even for a single bit.
    QTest::newRow("bit-past-the-end") << QStringList{"Boolean@10.0"} << QStringList{} << 10
                                      << QStringList{"past 10-10 1:1"} << QStringList{"0-9"};
    // Int16@-1 spans bytes -1 and 0. Byte 0 counts as used, so the gap starts at 1.
    QTest::newRow("negative-position") << QStringList{"Int16@-1"} << QStringList{} << 4
                                       << QStringList{"past -1-0 1:1"} << QStringList{"1-3"};
    // Positions that are no number are reported at 0-0 but take no room. Int8@0 of server 2 meets
    // no clash, and byte 1 stays free.
    QTest::newRow("not-a-number") << QStringList{"Int16@", "Int8@one"} << QStringList{"Int8@0"} << 2
                                  << QStringList{"unplaced 0-0 1:1", "unplaced 0-0 1:2"}
                                  << QStringList{"1-1"};
    // A zero-length string occupies no byte, so Int8@0 shares nothing with it.
    QTest::newRow("zero-length-string") << QStringList{"String@0[Variable:0:0]", "Int8@0"} << QStringList{}
                                        << 1 << QStringList{} << QStringList{};
    // An area of size 0 has no gaps, and any variable lies past its end.
    QTest::newRow("empty-area") << QStringList{"Int8@0"} << QStringList{} << 0 << QStringList{"past 0-0 1:1"}
                                << QStringList{};
}

void tst_AreaMap::readArea()
{
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    QFETCH(int, size);
    QFETCH(QStringList, findings);
    QFETCH(QStringList, gaps);
    Sizes sizes;
    // Only the read size is set. The write area keeps its default and holds no variables here.
    sizes.read = size;
    const Result map = compute({server(first), server(second)}, sizes);
    QCOMPARE(findingsOf(map.read), findings);
    QCOMPARE(gapsOf(map.read), gaps);
    // hasFindings must match the read area, because the write area stays empty.
    QCOMPARE(map.hasFindings(), !findings.isEmpty());
    QVERIFY(map.write.findings.isEmpty());
}

void tst_AreaMap::writeAreaAcrossServers()
{
    // Write variables take their layout length (strings 20 bytes), bounded by the write area's size.
    Sizes sizes;
    sizes.read = 100;
    sizes.write = 30;
    // Server 1 writes a String at 0 (bytes 0-19) and a Boolean at 20.1. Server 2 writes an Int16
    // at 19 (bytes 19-20). The String and the Int16 share byte 19. On byte 20 the Int16, which
    // starts at 19, is named before the Boolean. The read Int8s at 0 and 1 share nothing.
    const Result map =
        compute({server({"Int8@0"}, {"String@0", "Boolean@20.1"}), server({"Int8@1"}, {"Int16@19"})}, sizes);
    QVERIFY(map.read.findings.isEmpty());
    QCOMPARE(findingsOf(map.write), (QStringList{"overlap 19-19 1:1/2:1", "overlap 20-20.1 2:1/1:2"}));
    // Bytes 0-20 are taken, leaving 21-29 of the 30.
    QCOMPARE(gapsOf(map.write), QStringList{"21-29"});
    // Uses follow server order, then row order, so uses[1] is server 1's Boolean with its bit 1.
    QCOMPARE(map.write.uses[1].bit, 1);
    QCOMPARE(map.write.size, 30);
}

void tst_AreaMap::disabledTakeNoRoom()
{
    // Only server 1's enabled Int32 counts. Its disabled twin at the same position, its disabled
    // write variable and the whole disabled server 2 take no room and clash with nothing.
    OpcUaServerList servers{server({"Int32@0", "-Int32@0"}, {"-Int8@0"}),
                            server({"Int32@0"}, {"Int8@0"}, false)};
    const Result map = compute(servers, Sizes());
    QCOMPARE(map.read.uses.size(), 1);
    QCOMPARE(map.write.uses.size(), 0);
    QVERIFY(!map.hasFindings());
    // With Sizes() defaults the area runs to byte 1437, so the Int32 at 0-3 leaves 4-1437 free.
    QCOMPARE(gapsOf(map.read), QStringList{"4-1437"});
    QCOMPARE(gapsOf(map.write), QStringList{"0-1437"});
}

void tst_AreaMap::diagnosisData()
{
    // The diagnosis data take 8 bytes of the read area, so a variable on them clashes.
    Sizes sizes;
    sizes.read = 20;
    sizes.diagnosisAddress = 10;
    // The diagnosis block at 10 covers bytes 10-17. Row 3 (Int16@8) covers 8-9 and row 2 (Int16@9)
    // covers 9-10, so they share byte 9, and row 2 also reaches the block's byte 10. Row 1
    // (Int32@16) shares 16-17 with the block. Findings come in byte order, with the use that
    // starts earlier named first.
    const Result map = compute({server({"Int32@16", "Int16@9", "Int16@8"})}, sizes);
    QCOMPARE(findingsOf(map.read),
             (QStringList{"overlap 9-9 1:3/1:2", "overlap 10-10 1:2/diag", "overlap 16-17 diag/1:1"}));
}

void tst_AreaMap::gridRows()
{
    GridRows rows;
    rows.server = 1;
    rows.read = {2, 5};
    // GridRows maps server index 1's read list onto grid rows 2 and 5, so its two Int8s are
    // reported as rows 2 and 5 rather than 1 and 2. Server index 0 is not in the mapping and keeps
    // row 1.
    const Result map = compute({server({"Int8@0"}), server({"Int8@1", "Int8@1"})}, Sizes(), rows);
    QCOMPARE(findingsOf(map.read), QStringList{"overlap 1-1 2:2/2:5"});
    QCOMPARE(map.read.uses[0].row, 1);
}

void tst_AreaMap::sizesFromParGen()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ParGen.xml"));
    Sizes sizes;
    // With no file, readSizes returns true and fills in the defaults. The same Sizes is reused by
    // the reads below.
    QVERIFY(readSizes(path, sizes)); // no file: the defaults
    QCOMPARE(sizes.read, 1438);
    QCOMPARE(sizes.write, 1438);
    QCOMPARE(sizes.diagnosisAddress, -1);

    // Read variables go to the controller: the converter's output bytes bound them.
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("<Par_Gen><PROFINET_NB_IN>100</PROFINET_NB_IN><PROFINET_NB_OUT>20</PROFINET_NB_OUT>"
            "<PROFINET_ENABLE_DIAGNOSTIC>1</PROFINET_ENABLE_DIAGNOSTIC>"
            "<PROFINET_DIAGNOSTIC_ADDRESS>12</PROFINET_DIAGNOSTIC_ADDRESS></Par_Gen>");
    f.close();
    QVERIFY(readSizes(path, sizes));
    // NB_OUT, 20, bounds the read area and NB_IN, 100, the write area.
    QCOMPARE(sizes.read, 20);
    QCOMPARE(sizes.write, 100);
    // With the diagnostic enabled, its address 12 is taken as given.
    QCOMPARE(sizes.diagnosisAddress, 12);

    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A truncated document makes readSizes return false and fill the error text.
    f.write("<Par_Gen><PROFINET_NB_IN>");
    f.close();
    QString error;
    QVERIFY(!readSizes(path, sizes, &error));
    QVERIFY(!error.isEmpty());
}

void tst_AreaMap::messages()
{
    Sizes sizes;
    sizes.read = 4;
    // Server 1 holds a Boolean at 1.6, an Int16 at 3 that needs bytes 3-4 of a 4-byte area, and an
    // Int8 at "x". Server 2 repeats the Boolean, so that bit clashes.
    OpcUaServerList servers{server({"Boolean@1.6", "Int16@3", "Int8@x"})};
    servers[0].Var_List_R[0].DispalyName = QStringLiteral("Run\nning");
    servers.append(server({"Boolean@1.6"}));
    servers[1].Var_List_R[0].DispalyName = QStringLiteral("Motor, \"M1\"");
    const Result map = compute(servers, sizes);
    QStringList lines;
    // describe turns each finding into one line of text.
    for (const Finding &f : map.read.findings)
        lines << describe(map.read, f);
    // The unplaced finding comes first, then the overlap, then the past-the-end one. In these raw
    // strings "\n" is a backslash and an n, so a newline in a name is written as that escape,
    // while quotes and commas pass through unchanged.
    QCOMPARE(
        lines,
        (QStringList{
            R"(no place in the read area: server 1, read row 3 "R3" has the position "x", not a number)",
            R"(overlap in the read area at bit 6 of byte 1: server 1, read row 1 "Run\nning" and server 2, read row 1 "Motor, "M1"")",
            R"(past the end of the read area (4 bytes) at bytes 3-4: server 1, read row 2 "R2")"}));
}

// The slots run without a QApplication, since nothing here creates widgets.
QTEST_APPLESS_MAIN(tst_AreaMap)
#include "tst_areamap.moc"
