/*
 * Checks Controllo_Dati, which walks the servers and their read and write variables in order and
 * returns the first broken rule as a MessageText. Its index picks a text and its render gives the
 * full message; a null MessageText means every rule passed. Alongside it are Start_Position and
 * assignAutoPositions, which place variables by the lengths of their types. Also covered: the
 * conversion of a variable to and from its grid row texts, the empty-row test,
 * rebuildVariableList, and checkOpcUaClientFile on a saved file. initTestCase loads the English
 * texts once, so rendered messages compare as English.
 */
#include "clientaccesscheck.h"
#include "clientfilecheck.h"
#include "opcuaclientfile.h"
#include "texttable.h"
#include "variablelayout.h"
#include "variablerows.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// A read variable that passes every rule.
TOPC_UA_Variable goodRead()
{
    // An Int16 as a plain variable, a positive Time, Position 0 and StartBit 0 satisfy every read
    // rule. Start and Len are "0", but a plain number ignores them.
    TOPC_UA_Variable v;
    v.Enable = true;
    v.DispalyName = QStringLiteral("r");
    v.setVarType(QStringLiteral("Int16"));
    v.VarArray = QStringLiteral("Variable");
    v.Start = v.Len = QStringLiteral("0");
    v.OnChange = v.OnCMD = v.OnTimer = QStringLiteral("N");
    v.Time = QStringLiteral("100");
    v.Position = QStringLiteral("0");
    v.StartBit = QStringLiteral("0");
    return v;
}

TOPC_UA_Variable goodWrite()
{
    // VarType, VarArray, Start, Len and Time stay empty. A write variable passes without them as
    // long as OnTimer is "N".
    TOPC_UA_Variable v;
    v.Enable = true;
    v.DispalyName = QStringLiteral("w");
    v.OnChange = v.OnCMD = v.OnTimer = QStringLiteral("N");
    v.Position = QStringLiteral("0");
    v.StartBit = QStringLiteral("0");
    return v;
}

using Edit = std::function<void(TOPC_UA_Variable &)>;

TOPC_UA_Variable typed(const char *type, const char *varArray)
{
    // Starts from goodRead, so only the type and array setting differ, and any failure comes from
    // those two.
    TOPC_UA_Variable v = goodRead();
    v.setVarType(QString::fromLatin1(type));
    v.VarArray = QString::fromLatin1(varArray);
    return v;
}

} // namespace

// Registers the std::function type so that QTest can hold it in a data column.
Q_DECLARE_METATYPE(Edit)

class tst_ClientAccessCheck : public QObject
{
    Q_OBJECT

private slots:
    // The texts must be loaded before render is called, or the compared messages would not match.
    void initTestCase() { Text_Table().Load_English_Texts(); }
    void readRules_data();
    void readRules();
    void writeRules_data();
    void writeRules();
    void numbersCountFromOne();
    void disabledAndEmptyPass();
    void autoPositions();
    void startPositionOfLaterServer();
    void rowsAndRecords();
    void emptyRowsOnly_data();
    void emptyRowsOnly();
    void rebuildKeepsOrderAndTail();
    void fileCheck();
};

void tst_ClientAccessCheck::readRules_data()
{
    // Each row edits a passing read variable. message is the expected index, -1 for a pass, and
    // text is the full rendered message.
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<int>("message"); // -1: passes
    QTest::addColumn<QString>("text");

    // Builds an Edit that sets one QString field through a pointer to member, for example Time to
    // " ".
    auto set = [](QString TOPC_UA_Variable::*field, const char *value) {
        return Edit([=](TOPC_UA_Variable &v) { v.*field = QString::fromLatin1(value); });
    };
    const QString prefix = QStringLiteral("Error in Server Number 1 in Read Variable 1!! ");
    QTest::newRow("passes") << Edit([](TOPC_UA_Variable &) {}) << -1 << QString();
    // VarArray is trimmed before the empty check, so two blanks count as empty.
    QTest::newRow("var-array-blank") << set(&TOPC_UA_Variable::VarArray, "  ") << 1319
                                     << prefix + "Var/Array cannot be empty";
    // " array ", in lower case and with blanks, still counts as an array for this rule.
    QTest::newRow("string-array") << Edit([](TOPC_UA_Variable &v) { v = typed("String", " array "); }) << 1322
                                  << prefix + "The String and ByteString cannot be Array";
    QTest::newRow("bytestring-array") << Edit([](TOPC_UA_Variable &v) { v = typed("ByteString", "Array"); }) << 1322
                                      << prefix + "The String and ByteString cannot be Array";
    // For an array, "x" fails the start check with 1323. Strings have their own indices, 1320 and
    // 1321, below.
    QTest::newRow("array-start") << Edit([](TOPC_UA_Variable &v) { v = typed("Int32", "Array"); v.Start = "x"; })
                                 << 1323 << prefix + "Start byte is Wrong";
    QTest::newRow("array-length") << Edit([](TOPC_UA_Variable &v) { v = typed("Int32", "Array"); v.Len = "-2"; })
                                  << 1324 << prefix + "Length is Wrong";
    // An empty start fails an array just as "x" does.
    QTest::newRow("array-empty-start") << Edit([](TOPC_UA_Variable &v) { v = typed("Int32", "Array"); v.Start = ""; })
                                       << 1323 << prefix + "Start byte is Wrong";
    QTest::newRow("string-start") << Edit([](TOPC_UA_Variable &v) { v = typed("String", "Variable"); v.Start = ""; })
                                  << 1320 << prefix + "Start byte is Wrong";
    QTest::newRow("string-length") << Edit([](TOPC_UA_Variable &v) { v = typed("String", "Variable"); v.Len = "-1"; })
                                   << 1321 << prefix + "Length is Wrong";
    // A plain number never looks at Start or Len, so "x" and "y" pass.
    QTest::newRow("number-ignores-start") << Edit([](TOPC_UA_Variable &v) { v.Start = "x"; v.Len = "y"; }) << -1
                                          << QString();
    // Time is trimmed too. A single blank counts as empty (1297), while "0" and text that is no
    // number both give 1298.
    QTest::newRow("time-empty") << set(&TOPC_UA_Variable::Time, " ") << 1297 << prefix + "Time cannot be empty";
    QTest::newRow("time-zero") << set(&TOPC_UA_Variable::Time, "0") << 1298 << prefix + "Time must be major to 0";
    QTest::newRow("time-text") << set(&TOPC_UA_Variable::Time, "fast") << 1298 << prefix + "Time must be major to 0";
    QTest::newRow("position-empty") << set(&TOPC_UA_Variable::Position, "") << 1299
                                    << prefix + "Position cannot be empty";
    // Position must lie within 0-1499 inclusive: 1500 and -1 fail with 1300, and 1499 passes.
    QTest::newRow("position-1500") << set(&TOPC_UA_Variable::Position, "1500") << 1300
                                   << prefix + "Position must be between 0 and 1499";
    QTest::newRow("position-1499") << set(&TOPC_UA_Variable::Position, "1499") << -1 << QString();
    QTest::newRow("position-negative") << set(&TOPC_UA_Variable::Position, "-1") << 1300
                                       << prefix + "Position must be between 0 and 1499";
    // StartBit must be given and must lie within 0-7.
    QTest::newRow("startbit-empty") << set(&TOPC_UA_Variable::StartBit, "") << 1333
                                    << prefix + "StartBit cannot be empty";
    QTest::newRow("startbit-8") << set(&TOPC_UA_Variable::StartBit, "8") << 1334
                                << prefix + "StartBit must be between 0 and 7";
    // Time is checked before Position, so with both empty only the Time message comes back.
    QTest::newRow("first-rule-wins") << Edit([](TOPC_UA_Variable &v) { v.Time = ""; v.Position = ""; }) << 1297
                                     << prefix + "Time cannot be empty";
}

void tst_ClientAccessCheck::readRules()
{
    QFETCH(Edit, edit);
    QFETCH(int, message);
    QFETCH(QString, text);
    // One default server with one read variable, so the message prefix names server 1 and read
    // variable 1.
    OpcUaServerList servers(1);
    TOPC_UA_Variable v = goodRead();
    edit(v);
    servers[0].Var_List_R.append(v);
    const MessageText failure = Controllo_Dati(servers);
    QCOMPARE(failure.index(), message);
    // A pass gives index -1 and an empty rendered text.
    QCOMPARE(failure.render(), text);
}

void tst_ClientAccessCheck::writeRules_data()
{
    QTest::addColumn<Edit>("edit");
    QTest::addColumn<int>("message");
    QTest::addColumn<QString>("text");

    // Write rules have their own indices, 1301-1304 and 1335-1336, apart from the read ones.
    const QString prefix = QStringLiteral("Error in Server Number 1 in Write Variable 1!! ");
    QTest::newRow("passes-without-time") << Edit([](TOPC_UA_Variable &) {}) << -1 << QString();
    // Time is checked only when OnTimer is "Y". Then an empty Time fails with 1301 and "0" with
    // 1302.
    QTest::newRow("timer-time-empty") << Edit([](TOPC_UA_Variable &v) { v.OnTimer = "Y"; }) << 1301
                                      << prefix + "Time cannot be empty";
    QTest::newRow("timer-time-zero") << Edit([](TOPC_UA_Variable &v) { v.OnTimer = "Y"; v.Time = "0"; }) << 1302
                                     << prefix + "Time must be major to 0";
    // "$10" is expected to count as a time above 0.
    QTest::newRow("timer-time-ok") << Edit([](TOPC_UA_Variable &v) { v.OnTimer = "Y"; v.Time = "$10"; }) << -1
                                   << QString();
    QTest::newRow("position-empty") << Edit([](TOPC_UA_Variable &v) { v.Position = ""; }) << 1303
                                    << prefix + "Position cannot be empty";
    QTest::newRow("position-range") << Edit([](TOPC_UA_Variable &v) { v.Position = "2000"; }) << 1304
                                    << prefix + "Position must be between 0 and 1499";
    // A single blank StartBit counts as empty, and -1 is outside 0-7.
    QTest::newRow("startbit-empty") << Edit([](TOPC_UA_Variable &v) { v.StartBit = " "; }) << 1335
                                    << prefix + "StartBit cannot be empty";
    QTest::newRow("startbit-range") << Edit([](TOPC_UA_Variable &v) { v.StartBit = "-1"; }) << 1336
                                    << prefix + "StartBit must be between 0 and 7";
}

void tst_ClientAccessCheck::writeRules()
{
    QFETCH(Edit, edit);
    QFETCH(int, message);
    QFETCH(QString, text);
    OpcUaServerList servers(1);
    TOPC_UA_Variable v = goodWrite();
    edit(v);
    servers[0].Var_List_W.append(v);
    const MessageText failure = Controllo_Dati(servers);
    QCOMPARE(failure.index(), message);
    QCOMPARE(failure.render(), text);
}

void tst_ClientAccessCheck::numbersCountFromOne()
{
    // Server 2's read list passes; its third write variable fails; server 3 is never reached.
    OpcUaServerList servers(3);
    servers[0].Var_List_R = {goodRead()};
    servers[1].Var_List_R = {goodRead(), goodRead()};
    servers[1].Var_List_W = {goodWrite(), goodWrite(), goodWrite()};
    // Server 2's third write variable is placed at 1500, one past the range.
    servers[1].Var_List_W[2].Position = QStringLiteral("1500");
    servers[2].Var_List_R = {typed("String", "Array")};
    // Server and variable numbers count from 1. Server 3's String array would also fail, but the
    // first failure ends the walk before it is reached.
    QCOMPARE(Controllo_Dati(servers).render(),
             QStringLiteral("Error in Server Number 2 in Write Variable 3!! Position must be between 0 and 1499"));

    // An enabled read array of type String names its own numbers.
    servers[1].Var_List_W[2].Position = QStringLiteral("0");
    // Once server 2 passes, the walk goes on to server 3 and its read variable 1.
    QCOMPARE(Controllo_Dati(servers).render(),
             QStringLiteral("Error in Server Number 3 in Read Variable 1!! The String and ByteString cannot be Array"));
}

void tst_ClientAccessCheck::disabledAndEmptyPass()
{
    // An empty server list gives a null message.
    QVERIFY(Controllo_Dati(OpcUaServerList()).isNull());
    OpcUaServerList servers(1);
    TOPC_UA_Variable v = goodRead();
    v.Time.clear();
    v.Position.clear();
    // A disabled variable is not checked, so its empty Time and Position pass. Enabling it brings
    // back the Time failure, 1297.
    v.Enable = false;
    servers[0].Var_List_R.append(v);
    QVERIFY(Controllo_Dati(servers).isNull());
    servers[0].Var_List_R[0].Enable = true;
    QCOMPARE(Controllo_Dati(servers).index(), 1297);
}

void tst_ClientAccessCheck::autoPositions()
{
    // The first server starts at 0; each variable takes its type's length; disabled ones count too.
    OpcUaServerList servers(1);
    // The lengths taken are: Boolean 1 byte, Int32 4, String 20, Guid 16.
    for (const char *type : {"Boolean", "Int32", "String", "Guid"})
        servers[0].Var_List_R.append(typed(type, "Variable"));
    // The disabled Int32 is still placed and still takes its 4 bytes.
    servers[0].Var_List_R[1].Enable = false;
    servers[0].Var_List_R[2].StartBit = QStringLiteral("5");
    for (const char *type : {"Double", "Int8"})
        servers[0].Var_List_W.append(typed(type, "Var"));
    // Index 0 is the first server, which starts at 0 in both areas.
    assignAutoPositions(servers, 0);
    QStringList read;
    for (const TOPC_UA_Variable &v : servers[0].Var_List_R)
        read << v.Position;
    // The Boolean at 0 takes 1 byte, the disabled Int32 at 1 takes 4, and the String at 5 takes
    // 20, so the Guid lands at 25.
    QCOMPARE(read, QStringList({"0", "1", "5", "25"}));
    QCOMPARE(servers[0].Var_List_R[2].StartBit, QStringLiteral("5")); // start bits stay
    QCOMPARE(servers[0].Var_List_W[0].Position, QStringLiteral("0"));
    // On the write side the Double takes 8 bytes, so the Int8 follows at 8.
    QCOMPARE(servers[0].Var_List_W[1].Position, QStringLiteral("8"));
}

void tst_ClientAccessCheck::startPositionOfLaterServer()
{
    // Only the server just before counts, by its farthest variable end.
    OpcUaServerList servers(3);
    // Server index 0 ends at 908, but only server index 1 decides where server index 2 begins.
    servers[0].Var_List_R = {typed("Double", "Variable")};
    servers[0].Var_List_R[0].Position = QStringLiteral("900");
    TOPC_UA_Variable a = typed("UInt16", "Variable");
    a.Position = QStringLiteral("0");
    TOPC_UA_Variable b = typed("Double", "Variable");
    b.Position = QStringLiteral("10");
    b.Enable = false;
    TOPC_UA_Variable c = typed("Int32", "Variable");
    c.Position = QStringLiteral("not a number"); // counts as 0: ends at 4
    // Ends: the UInt16 at 0 reaches 2, the disabled Double at 10 reaches 18, and c reaches 4. The
    // farthest end, 18, wins, so disabled variables count here too.
    servers[1].Var_List_R = {a, b, c};
    servers[1].Var_List_W = {typed("String", "Var")};
    // A String at 100 takes 20 bytes, so the next server's write area starts at 120.
    servers[1].Var_List_W[0].Position = QStringLiteral("100");
    servers[2].Var_List_R = {typed("Int8", "Variable"), typed("Int8", "Variable")};
    servers[2].Var_List_W = {typed("Int8", "Var")};

    const StartPositions start = Start_Position(servers, 2);
    QCOMPARE(start.read, 18);
    QCOMPARE(start.write, 120);
    // The first server, with no server before it, starts at 0.
    QCOMPARE(Start_Position(servers, 0).read, 0);

    assignAutoPositions(servers, 2);
    // assignAutoPositions starts from those values: the two Int8s take 18 and 19, and the write
    // Int8 takes 120.
    QCOMPARE(servers[2].Var_List_R[0].Position, QStringLiteral("18"));
    QCOMPARE(servers[2].Var_List_R[1].Position, QStringLiteral("19"));
    QCOMPARE(servers[2].Var_List_W[0].Position, QStringLiteral("120"));

    // A previous server with empty lists starts the next one at 0.
    servers[1].Var_List_R.clear();
    servers[1].Var_List_W.clear();
    QCOMPARE(Start_Position(servers, 2).read, 0);
    QCOMPARE(Start_Position(servers, 2).write, 0);
}

void tst_ClientAccessCheck::rowsAndRecords()
{
    TOPC_UA_Variable v = goodRead();
    v.setNodeType(QStringLiteral("Guid"));
    v.setNodeID(QStringLiteral("12345678-9abc-def0-1122-334455667788"));
    v.nameSpaceIndex = 65535;
    v.Swap_All = true;
    v.Mnemonic = QStringLiteral("m");
    // The row texts leave out grid column 0, so every column constant is shifted down by one when
    // indexing them.
    const QStringList read = variableRowTexts(VariableGrid::Read, v);
    QCOMPARE(read.size(), ReadColumn::Count - 1);
    QCOMPARE(read[ReadColumn::NodeType - 1], QStringLiteral("Guid"));
    // A Guid NodeID is shown in upper case.
    QCOMPARE(read[ReadColumn::NodeID - 1], QStringLiteral("12345678-9ABC-DEF0-1122-334455667788"));
    QCOMPARE(read[ReadColumn::NameSpaceIndex - 1], QStringLiteral("65535"));
    QCOMPARE(read[ReadColumn::Swap_All - 1], QStringLiteral("Y"));
    // The row converts back into a variable equal to the original.
    QCOMPARE(variableFromRow(VariableGrid::Read, read), v);

    // The read grid never writes on change, command or timer.
    TOPC_UA_Variable fromRead = variableFromRow(VariableGrid::Read, read);
    // The read row has no cells for the write modes, so they come back as "N".
    QCOMPARE(fromRead.OnTimer, QStringLiteral("N"));

    // The write grid has its three write modes where the read grid has its array settings.
    TOPC_UA_Variable w = goodWrite();
    w.OnCMD = QStringLiteral("Y");
    w.Time = QStringLiteral("20");
    const QStringList write = variableRowTexts(VariableGrid::Write, w);
    QCOMPARE(write[WriteColumn::OnCMD - 1], QStringLiteral("Y"));
    QCOMPARE(write[WriteColumn::Time - 1], QStringLiteral("20"));
    const TOPC_UA_Variable back = variableFromRow(VariableGrid::Write, write);
    QCOMPARE(back.OnCMD, QStringLiteral("Y"));
    // The write row carries no array settings, so they come back empty.
    QVERIFY(back.VarArray.isEmpty() && back.Start.isEmpty() && back.Len.isEmpty());

    // A namespace index that is not a number becomes 0; one beyond 16 bits keeps its low bits.
    QStringList odd = read;
    odd[ReadColumn::NameSpaceIndex - 1] = QStringLiteral("two");
    QCOMPARE(int(variableFromRow(VariableGrid::Read, odd).nameSpaceIndex), 0);
    odd[ReadColumn::NameSpaceIndex - 1] = QStringLiteral("65537");
    // 65537 is 65536 + 1, so only 1 is left within 16 bits.
    QCOMPARE(int(variableFromRow(VariableGrid::Read, odd).nameSpaceIndex), 1);
}

void tst_ClientAccessCheck::emptyRowsOnly_data()
{
    // Exactly one cell of the row is filled. empty tells whether the row must then count as empty.
    QTest::addColumn<int>("grid");
    QTest::addColumn<int>("column"); // the one cell filled in, 0 for none
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("empty");

    const int read = int(VariableGrid::Read);
    const int write = int(VariableGrid::Write);
    // A freshly inserted row, holding only that "Y", is empty.
    QTest::newRow("inserted-row") << read << 0 << QString() << true;
    // Blanks do not count as data.
    QTest::newRow("blanks-only") << read << int(ReadColumn::DisplayName) << "   " << true;
    QTest::newRow("display-name") << read << int(ReadColumn::DisplayName) << "x" << false;
    // Any typed data counts, even without a name.
    QTest::newRow("node-id-without-name") << read << int(ReadColumn::NodeID) << "5" << false;
    QTest::newRow("var-array") << read << int(ReadColumn::VarArray) << "Array" << false;
    QTest::newRow("start") << read << int(ReadColumn::Start) << "1" << false;
    QTest::newRow("length") << read << int(ReadColumn::Length) << "1" << false;
    QTest::newRow("time") << read << int(ReadColumn::Time) << "1" << false;
    QTest::newRow("position") << read << int(ReadColumn::Position) << "1" << false;
    QTest::newRow("mnemonic") << read << int(ReadColumn::Mnemonic) << "m" << false;
    QTest::newRow("write-position") << write << int(WriteColumn::Position) << "3" << false;
    // The OnTimer flag alone leaves a write row empty, unlike a typed position.
    QTest::newRow("write-on-timer-only") << write << int(WriteColumn::OnTimer) << "Y" << true;
}

void tst_ClientAccessCheck::emptyRowsOnly()
{
    QFETCH(int, grid);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(bool, empty);
    // The row is sized by the read grid's column count for both grids. Its first cell holds "Y",
    // so a row holding only that counts as empty.
    QStringList row(ReadColumn::Count - 1);
    row[0] = QStringLiteral("Y");
    if (column > 0)
        row[column - 1] = text;
    QCOMPARE(isEmptyVariableRow(VariableGrid(grid), row), empty);
}

void tst_ClientAccessCheck::rebuildKeepsOrderAndTail()
{
    // Rows 1, 2 and 4 filled, row 3 empty: all three stay, in grid order.
    QList<QStringList> rows(5, QStringList(ReadColumn::Count - 1));
    // Five grid rows against a list of seven entries, two of which lie beyond the grid.
    for (int r : {0, 1, 3})
        rows[r][ReadColumn::DisplayName - 1] = QStringLiteral("v%1").arg(r + 1);
    rows[4][ReadColumn::Position - 1] = QStringLiteral("7"); // no name, still data
    QList<TOPC_UA_Variable> list(7);
    list[5].DispalyName = QStringLiteral("beyond-1");
    list[6].DispalyName = QStringLiteral("beyond-2");
    // The grid rows replace the first five list entries: the empty row is dropped and the entries
    // past the grid follow, so seven entries become six.
    rebuildVariableList(VariableGrid::Read, rows, list);
    QStringList names;
    for (const TOPC_UA_Variable &v : list)
        names << v.DispalyName;
    QCOMPARE(names, QStringList({"v1", "v2", "v4", "", "beyond-1", "beyond-2"}));
    // The row with only a position keeps the position typed into it.
    QCOMPARE(list[3].Position, QStringLiteral("7"));
}

void tst_ClientAccessCheck::fileCheck()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("OPC_UA_Client.xml"));
    // A file that does not exist yet passes.
    QCOMPARE(checkOpcUaClientFile(path).outcome, ClientFileCheck::Outcome::Passed); // no file yet

    OpcUaServerList servers(2);
    servers[1].Var_List_R = {goodRead(), goodRead()};
    // StartBit 9 on server 2's second read variable breaks the 0-7 rule once the file is saved and
    // read back.
    servers[1].Var_List_R[1].StartBit = QStringLiteral("9");
    QVERIFY(OpcUaClientFile::save(path, servers));
    ClientFileCheck result = checkOpcUaClientFile(path);
    QCOMPARE(result.outcome, ClientFileCheck::Outcome::RuleFailed);
    QCOMPARE(result.message,
             QStringLiteral("Error in Server Number 2 in Read Variable 2!! StartBit must be between 0 and 7"));

    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // An unclosed root element cannot be parsed. This is reported as Unreadable, apart from a rule
    // failure.
    file.write("<OPC_UA_Client>");
    file.close();
    result = checkOpcUaClientFile(path);
    QCOMPARE(result.outcome, ClientFileCheck::Outcome::Unreadable);
    QVERIFY(result.message.contains(QStringLiteral("not well-formed")));
}

QTEST_APPLESS_MAIN(tst_ClientAccessCheck)
#include "tst_clientaccesscheck.moc"
