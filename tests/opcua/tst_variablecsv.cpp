/*
 * Checks the CSV form of the OPC UA variable lists. Writing the two-server fixture must match a
 * stored golden CSV byte for byte. Written text that is read back and applied to servers stripped
 * of their variables must rebuild the same client file. Spreadsheet-style files must parse, with
 * defaults for the columns they leave out. A data-driven table pairs each faulty input with the
 * line and rendered message it must be refused with. Apply is run in Append and Replace mode, into
 * a chosen server, onto an empty list and against the table's row limit.
 */
#include "opcuaclientfile.h"
#include "texttable.h"
#include "variablecsv.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// Resolves a fixture name inside the folder named by CFG4416_TEST_DATA. If the variable is unset,
// QDir of an empty path is the current directory, so the name resolves there.
QString dataPath(const QString &name)
{
    return QDir(qEnvironmentVariable("CFG4416_TEST_DATA")).filePath(name);
}

// Returns the whole file, or an empty array when it cannot be opened, so a missing golden file
// fails the isEmpty check in goldenExport instead of comparing against nothing.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Aborts the whole run through qFatal, naming the file and the loader's reason, on any status
// other than Loaded. Callers can therefore index servers[0] and servers[1] without checks.
OpcUaServerList loadFixture(const QString &name)
{
    OpcUaServerList servers;
    QString reason;
    if (OpcUaClientFile::load(dataPath(name), servers, &reason) != OpcUaClientFile::Status::Loaded)
        qFatal("%s: %s", qPrintable(name), qPrintable(reason));
    return servers;
}

// Texts a spreadsheet round trip gets wrong when quoting is: separators of both kinds, quotes, line
// breaks, blanks at the ends, accented letters; node identifiers of every kind.
OpcUaServerList trickyServers()
{
    OpcUaServerList servers = loadFixture(QStringLiteral("editor_two_servers.xml"));
    // r, g and w are references into the returned list, so each assignment edits the fixture's
    // variables in place.
    TOPC_UA_Variable &r = servers[0].Var_List_R[0];
    r.DispalyName = QStringLiteral("Temperatura, \"forno\"; zona 2\nlinea 3 àèìòù €");
    r.setNodeType(QStringLiteral("String"));
    // The node id holds a quote, a semicolon, a comma and a CR LF pair, so its field must be
    // quoted and its line end kept exactly through the round trip.
    r.setNodeID(QStringLiteral("ns=\"x\";s=Line,1\r\nTag"));
    // The blanks at both ends must survive unchanged, which shows the reader does not trim fields.
    r.Mnemonic = QStringLiteral("  padded  ");
    r.VarArray = QStringLiteral("Array");
    r.Start = QStringLiteral("3");
    r.Len = QStringLiteral("4");
    r.Swap_Word = true;
    TOPC_UA_Variable &g = servers[0].Var_List_R[1];
    g.setNodeType(QStringLiteral("Guid"));
    g.setNodeID(QStringLiteral("12345678-9ABC-DEF0-1122-334455667788"));
    // Assumes the fixture's first server has at least two write variables.
    TOPC_UA_Variable &w = servers[0].Var_List_W[1];
    w.OnChange = QStringLiteral("Y");
    w.OnTimer = QStringLiteral("Y");
    w.Time = QStringLiteral("250");
    w.StartBit = QStringLiteral("7");
    w.setNodeType(QStringLiteral("ByteString"));
    w.setNodeID(QStringLiteral("AQID;,\""));
    return servers;
}

// Takes the list by value and empties both variable lists of every server while keeping all other
// server settings. This gives apply a target whose servers match the original in everything but
// their variables.
OpcUaServerList withoutVariables(OpcUaServerList servers)
{
    for (TOPC_UA_Server &s : servers) {
        s.Var_List_R.clear();
        s.Var_List_W.clear();
    }
    return servers;
}

// The client-file bytes serve as a whole-list equality check, covering every attribute at once.
// The run aborts if writing fails.
QByteArray clientFile(const OpcUaServerList &servers)
{
    QByteArray bytes;
    if (!OpcUaClientFile::write(servers, bytes))
        qFatal("unwritable");
    return bytes;
}

// The 21 column names in client-file order, matching the "header 21" of the short-record case.
// Each record built on this header in refused_data must therefore carry 21 fields, the last
// (Mnemonic) left empty by the trailing comma.
const QByteArray kHeader =
    "Server,List,Enable,DisplayName,NodeType,NodeID,VarType,NameSpaceIndex,VarArray,Start,"
    "Length,OnChange,OnCMD,OnTimer,Time,Position,StartBit,Swap,Swap_Word,Swap_All,Mnemonic\n";

} // namespace

// Variable lists to CSV and back: the columns, a round trip through quoting, files from spreadsheets,
// the faults a file is refused for, and how rows go into the servers.
class tst_VariableCsv : public QObject
{
    Q_OBJECT

private slots:
    // English texts are loaded so rendered messages compare with the literal strings in refused
    // and listLimit. No QApplication is created (QTEST_APPLESS_MAIN).
    void initTestCase() { Text_Table().Load_English_Texts(); }
    void goldenExport();
    void roundTripIntoEmptyCopy();
    void oneServer();
    void spreadsheetForms();
    void refused_data();
    void refused();
    void applyModes();
    void intoSelectedServer();
    void addsMissingServers();
    void listLimit();
};

void tst_VariableCsv::goldenExport()
{
    const QByteArray golden = readAll(dataPath(QStringLiteral("editor_two_servers.csv")));
    QVERIFY(!golden.isEmpty());
    // Any change to quoting, column order or line ends in write shows up as a byte mismatch
    // against the stored file.
    QCOMPARE(VariableCsv::write(loadFixture(QStringLiteral("editor_two_servers.xml"))), golden);
    // The columns are the client file's attribute names, in its order.
    QStringList expected{QStringLiteral("Server"), QStringLiteral("List")};
    for (const OpcUaClientFile::Attribute &a : OpcUaClientFile::variableAttributes())
        expected << a.name;
    QCOMPARE(VariableCsv::header(), expected);
}

void tst_VariableCsv::roundTripIntoEmptyCopy()
{
    const OpcUaServerList original = trickyServers();
    const QByteArray csv = VariableCsv::write(original);
    QList<VariableCsv::Row> rows;
    VariableCsv::Error error;
    QVERIFY2(VariableCsv::read(csv, rows, &error), qPrintable(error.message.render()));
    // Seven rows are the fixture's variables across both servers and both lists.
    QCOMPARE(rows.size(), 7);
    QCOMPARE(rows[1].line, 5); // the first name and node id each hold a line break
    OpcUaServerList copy = withoutVariables(original);
    // Append into the stripped copy puts each row back under its own server and list, so the copy
    // must serialise to the same bytes as the original.
    QVERIFY(VariableCsv::apply(copy, rows, VariableCsv::Mode::Append));
    QCOMPARE(clientFile(copy), clientFile(original));
    QCOMPARE(copy[0].Var_List_R[0].DispalyName, original[0].Var_List_R[0].DispalyName);
}

void tst_VariableCsv::oneServer()
{
    const OpcUaServerList servers = trickyServers();
    QList<VariableCsv::Row> rows;
    // write(servers, 1) exports only the server at index 1, and its rows carry the 1-based server
    // number 2.
    QVERIFY(VariableCsv::read(VariableCsv::write(servers, 1), rows));
    QCOMPARE(rows.size(), 2);
    for (const VariableCsv::Row &row : rows)
        QCOMPARE(row.server, 2);
}

void tst_VariableCsv::spreadsheetForms()
{
    // Semicolons, columns in another order, optional columns left out, flags as Y/N and TRUE, no BOM.
    const QByteArray csv =
        "List;Server;DisplayName;NodeType;NodeID;VarType;NameSpaceIndex;Time;Position;Mnemonic;"
        "Enable;Swap\r\n"
        "read;1;\"Livello; vasca\";Numeric;11;uint16;3;100;2,5;m;Y;TRUE\r\n"
        "Write;2;Cmd;String;Pump.Cmd;Int16;0;;8;;0;n\r\n";
    QList<VariableCsv::Row> rows;
    VariableCsv::Error error;
    QVERIFY2(VariableCsv::read(csv, rows, &error), qPrintable(error.message.render()));
    QCOMPARE(rows.size(), 2);
    const TOPC_UA_Variable &r = rows[0].variable;
    // The lower-case "read" is accepted as Read, and "Write" as Write.
    QCOMPARE(rows[0].list, VariableGrid::Read);
    QCOMPARE(rows[0].server, 1);
    QCOMPARE(r.DispalyName, QStringLiteral("Livello; vasca"));
    // The lower-case "uint16" comes back in its canonical spelling UInt16.
    QCOMPARE(r.VarType(), QStringLiteral("UInt16"));
    QCOMPARE(r.nameSpaceIndex, quint16(3));
    QCOMPARE(r.Position, QStringLiteral("2,5")); // taken as typed; the check judges it
    // Enable given as Y and Swap given as TRUE both become true, while the second row's 0 and n
    // become false.
    QVERIFY(r.Enable);
    QVERIFY(r.Swap);
    // Absent columns take the client file's defaults.
    QCOMPARE(r.VarArray, QStringLiteral("Variable"));
    QCOMPARE(r.Start, QStringLiteral("0"));
    QCOMPARE(r.StartBit, QStringLiteral("0"));
    QCOMPARE(r.OnTimer, QStringLiteral("N"));
    QCOMPARE(rows[1].list, VariableGrid::Write);
    QVERIFY(!rows[1].variable.Enable);
    // A String node id is kept as typed, dot included.
    QCOMPARE(rows[1].variable.NodeID(), QStringLiteral("Pump.Cmd"));
}

// Each case gives the input, the line the error must name (0 when the file is refused as a whole),
// and the exact rendered message.
void tst_VariableCsv::refused_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("message");

    const QByteArray row = "1,Read,1,Level,Numeric,11,UInt16,2,Variable,0,0,0,0,0,100,0,0,0,0,0,\n";
    QTest::newRow("empty") << QByteArray("\xEF\xBB\xBF") << 1
                           << "Error in the CSV file at line 1: the header row is missing";
    QTest::newRow("unknown-column")
        << QByteArray("Server,List,DisplayNme\n") << 1
        << "Error in the CSV file at line 1: this column is not one of the variable lists: \"DisplayNme\"";
    QTest::newRow("twice") << QByteArray("Server,List,Time,Time\n") << 1
                           << "Error in the CSV file at line 1: this column appears twice: \"Time\"";
    QTest::newRow("no-server") << QByteArray("List,Time\n") << 1
                               << "Error in the CSV file at line 1: this column is missing: \"Server\"";
    QTest::newRow("required-missing")
        << QByteArray("Server,List,DisplayName\n") << 1
        << "Error in the CSV file at line 1: this column is missing: \"NodeType\"";
    QTest::newRow("short-record")
        << kHeader + row + "1,Read,1\n"
        << 3 << "Error in the CSV file at line 3: the record has 3 fields, the header 21";
    // row.mid(1) drops the leading "1", so "x" takes the place of the server number.
    QTest::newRow("server-not-number")
        << kHeader + row + "x" + row.mid(1) << 3
        << "Error in the CSV file at line 3: this is not a server number: \"x\"";
    // Server numbers are 1-based, so 0 is refused like text.
    QTest::newRow("server-zero") << kHeader + "0" + row.mid(1) << 2
                                 << "Error in the CSV file at line 2: this is not a server number: \"0\"";
    QTest::newRow("server-text-escaped")
        << kHeader + "\"a\nb\"" + row.mid(1) << 2
        << "Error in the CSV file at line 2: this is not a server number: \"a\\nb\"";
    // row.mid(6) drops the six characters of "1,Read" and keeps the comma before Enable, so "Both"
    // takes the List place.
    QTest::newRow("bad-list")
        << kHeader + "1,Both" + row.mid(6) << 2
        << "Error in the CSV file at line 2: the List is neither Read nor Write: \"Both\"";
    // row.mid(8) drops "1,Read,1", so "yes" takes the Enable place.
    QTest::newRow("bad-flag")
        << kHeader + "1,Read,yes" + row.mid(8) << 2
        << "Error in the CSV file at line 2: this flag is neither 1 nor 0: Enable \"yes\"";
    QTest::newRow("namespace")
        << kHeader + QByteArray(row).replace(",UInt16,2,", ",UInt16,two,") << 2
        << "Error in the CSV file at line 2: the NameSpaceIndex is not a number: \"two\"";
    // The field closes its quote after "Lev" and then goes on with "el", which the reader refuses.
    QTest::newRow("broken-quoting")
        << kHeader + row + "1,Read,1,\"Lev\"el,Numeric\n"
        << 3 << "Error in the CSV file at line 3: text after the closing quote of a field";
    // 40 * 1024 * 1024 blanks exceed the 33554432-byte limit, so the file is refused before any
    // line is read. The error line is 0 and the message names no line.
    QTest::newRow("too-large") << QByteArray(40 * 1024 * 1024, ' ') << 0
                               << "Error in the CSV file: the file is larger than 33554432 bytes";
}

void tst_VariableCsv::refused()
{
    QFETCH(QByteArray, csv);
    QFETCH(int, line);
    QFETCH(QString, message);
    QList<VariableCsv::Row> rows;
    VariableCsv::Error error;
    // Even when good records precede the bad one (short-record), read reports failure and must
    // leave rows empty, with no partial result.
    QVERIFY(!VariableCsv::read(csv, rows, &error));
    QCOMPARE(error.message.render(), message);
    QCOMPARE(error.line, line);
    QVERIFY(rows.isEmpty());
}

void tst_VariableCsv::applyModes()
{
    const OpcUaServerList original = loadFixture(QStringLiteral("editor_two_servers.xml"));
    QList<VariableCsv::Row> rows;
    // Only the second server is exported, and it has no write variables.
    QVERIFY(VariableCsv::read(VariableCsv::write(original, 1), rows)); // server 2: two read variables

    OpcUaServerList appended = original;
    QVERIFY(VariableCsv::apply(appended, rows, VariableCsv::Mode::Append));
    // Append keeps server 2's two read variables and adds the two imported ones after them, giving
    // 4; mid(2) is the imported tail.
    QCOMPARE(appended[1].Var_List_R.size(), 4);
    QCOMPARE(appended[1].Var_List_R.mid(2), original[1].Var_List_R);
    QCOMPARE(appended[0], original[0]);

    // Replace empties both lists of the servers the file names, and only those.
    OpcUaServerList replaced = original;
    // The extra write variables put onto server 2 must disappear, which shows that Replace clears
    // the write list too, although every row is a read row.
    replaced[1].Var_List_W.append(original[0].Var_List_W);
    QVERIFY(VariableCsv::apply(replaced, rows, VariableCsv::Mode::Replace));
    QCOMPARE(replaced, original);

    // countRows gives one entry per server named in the rows, with its 1-based number and its read
    // and write row counts.
    const QList<VariableCsv::ListCounts> counts = VariableCsv::countRows(rows);
    QCOMPARE(counts.size(), 1);
    QCOMPARE(counts[0].server, 2);
    QCOMPARE(counts[0].read, 2);
    QCOMPARE(counts[0].write, 0);
}

void tst_VariableCsv::intoSelectedServer()
{
    const OpcUaServerList original = loadFixture(QStringLiteral("editor_two_servers.xml"));
    QList<VariableCsv::Row> one;
    QVERIFY(VariableCsv::read(VariableCsv::write(original, 1), one));
    OpcUaServerList servers = original;
    // With target index 0, rows that all come from one server land in servers[0] whatever number
    // they carry. Replace there takes server 2's read list and leaves the write list empty.
    QVERIFY(VariableCsv::apply(servers, one, VariableCsv::Mode::Replace, 0));
    QCOMPARE(servers[0].Var_List_R, original[1].Var_List_R);
    QVERIFY(servers[0].Var_List_W.isEmpty());
    QCOMPARE(servers[1], original[1]);

    // Rows of several servers keep their numbers.
    QList<VariableCsv::Row> both;
    QVERIFY(VariableCsv::read(VariableCsv::write(original), both));
    servers = withoutVariables(original);
    // Here the rows name two servers, so each row goes to the server it names despite the target
    // index 1, and Append into the stripped copy rebuilds the original.
    QVERIFY(VariableCsv::apply(servers, both, VariableCsv::Mode::Append, 1));
    QCOMPARE(servers, original);
}

void tst_VariableCsv::addsMissingServers()
{
    const OpcUaServerList original = loadFixture(QStringLiteral("editor_two_servers.xml"));
    QList<VariableCsv::Row> rows;
    QVERIFY(VariableCsv::read(VariableCsv::write(original), rows));
    OpcUaServerList servers;
    // Applying onto an empty list creates a server for each number up to the highest one named.
    // The new servers are disabled, have no address and use Anonymous, and each receives its rows.
    QVERIFY(VariableCsv::apply(servers, rows, VariableCsv::Mode::Append));
    QCOMPARE(servers.size(), 2);
    QVERIFY(!servers[1].Enable);
    QVERIFY(servers[1].ServerAddress.isEmpty());
    QCOMPARE(servers[1].Authorization, QStringLiteral("Anonymous"));
    QCOMPARE(servers[1].Var_List_R, original[1].Var_List_R);
}

void tst_VariableCsv::listLimit()
{
    OpcUaServerList servers = loadFixture(QStringLiteral("editor_two_servers.xml"));
    QList<VariableCsv::Row> rows(kVariableGridRows - 2);
    for (VariableCsv::Row &row : rows)
        row.server = 1;
    const OpcUaServerList before = servers;
    MessageText error;
    // Appended to the server's existing variables, the rows would exceed the table's rows (1025
    // against 1024 in the message). Apply must then fail, give the message and leave servers
    // untouched.
    QVERIFY(!VariableCsv::apply(servers, rows, VariableCsv::Mode::Append, -1, &error));
    QCOMPARE(
        error.render(),
        QStringLiteral("Server 1 would have a list of 1025 variables, more than the 1024 rows of its table"));
    QCOMPARE(servers, before);
    // Replace drops the existing variables first, so the same rows fit.
    QVERIFY(VariableCsv::apply(servers, rows, VariableCsv::Mode::Replace, -1, &error));
    QCOMPARE(servers[0].Var_List_R.size(), kVariableGridRows - 2);
}

QTEST_APPLESS_MAIN(tst_VariableCsv)
#include "tst_variablecsv.moc"
