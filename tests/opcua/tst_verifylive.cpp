// The verification against node-opcua servers on loopback: every finding a real server gives rise
// to, batches split to a server's limits, a cancel, and the verify job's lines, JSON and exit codes,
// a server that is down included.
#include "clientverify.h"
#include "nodeserver.h"
#include "opcuaclientfile.h"
#include "processrun.h"
#include "scantesthelpers.h"
#include "texttable.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

using namespace ClientVerify;
using ScanTest::serverAt;

namespace {

// One table entry: the list the variable goes into, its node address and type settings, its Start
// and Length, and the finding the live server must produce.
struct Row
{
    const char *name;
    Area list;
    const char *nodeType;
    const char *nodeId;
    const char *varType;
    const char *varArray;
    const char *start;
    const char *length;
    Kind expected;
};

// The server's own namespace is 1; its nodes are in tests/uaprobe/peer/testserver.js.
const Row kRows[] = {
    {"a Double", Area::Read, "String", "Types.Double", "Double", "Variable", "0", "0", Kind::Ok},
    {"an Int32 written", Area::Write, "String", "Types.Int32", "Int32", "Var", "0", "0", Kind::Ok},
    {"a numeric id", Area::Read, "Numeric", "4711", "Double", "Variable", "0", "0", Kind::Ok},
    {"a GUID id", Area::Read, "Guid", "12345678-9ABC-DEF0-0102-030405060708", "Double", "Variable", "0", "0",
     Kind::Ok},
    {"a byte-string id", Area::Read, "ByteString", "opaque-id", "Double", "Variable", "0", "0", Kind::Ok},
    {"a subtype of Double", Area::Read, "String", "Special.Duration", "Double", "Variable", "0", "0",
     Kind::Ok},
    {"two levels of own types", Area::Read, "String", "Special.Custom", "UInt16", "Variable", "0", "0",
     Kind::Ok},
    {"unknown node id", Area::Read, "String", "Types.Nothing", "Double", "Variable", "0", "0",
     Kind::NodeIdUnknown},
    {"unknown numeric id", Area::Write, "Numeric", "999999", "Double", "Var", "0", "0", Kind::NodeIdUnknown},
    {"an object", Area::Read, "String", "Special", "Double", "Variable", "0", "0", Kind::NotAVariable},
    {"Int16 as Boolean", Area::Read, "String", "Types.Int16", "Boolean", "Variable", "0", "0",
     Kind::DataTypeDiffers},
    {"LocalizedText", Area::Write, "String", "Special.Text", "String", "Var", "0", "0",
     Kind::DataTypeDiffers},
    {"a single value as an array", Area::Read, "String", "Types.Int16", "Int16", "Array", "0", "2",
     Kind::DataTypeDiffers},
    {"an array as a single value", Area::Read, "String", "Checks.FixedArray", "Int16", "Variable", "0", "0",
     Kind::DataTypeDiffers},
    {"read from write-only", Area::Read, "String", "Checks.WriteOnly", "Double", "Variable", "0", "0",
     Kind::NotReadable},
    {"written to read-only", Area::Write, "String", "Special.ReadOnly", "Double", "Var", "0", "0",
     Kind::NotWritable},
    {"a whole array", Area::Read, "String", "Checks.FixedArray", "Int16", "Array", "0", "10", Kind::Ok},
    {"past a fixed array", Area::Read, "String", "Checks.FixedArray", "Int16", "Array", "2", "9",
     Kind::ArrayTooShort},
    {"past an open array", Area::Read, "String", "Checks.OpenArray", "Double", "Array", "0", "6",
     Kind::ArrayTooShort},
    {"a string that fits", Area::Read, "String", "Types.String", "String", "Variable", "0", "4", Kind::Ok},
    {"a string too long", Area::Read, "String", "Types.String", "String", "Variable", "0", "2",
     Kind::StringTooLong},
};

// Builds an enabled variable in namespace 1 from a table row, with Time 100 and Position 0 fixed.
TOPC_UA_Variable variableOf(const Row &r)
{
    TOPC_UA_Variable v;
    v.Enable = true;
    v.DispalyName = QString::fromLatin1(r.name);
    v.nameSpaceIndex = 1;
    v.setNodeType(QString::fromLatin1(r.nodeType));
    v.setNodeID(QString::fromLatin1(r.nodeId));
    v.setVarType(QString::fromLatin1(r.varType));
    v.VarArray = QString::fromLatin1(r.varArray);
    v.Start = QString::fromLatin1(r.start);
    v.Len = QString::fromLatin1(r.length);
    v.Time = QStringLiteral("100");
    v.Position = QStringLiteral("0");
    return v;
}

// The server with every row of the table, read and write lists in table order.
TOPC_UA_Server serverWithRows(const QString &url)
{
    TOPC_UA_Server s = serverAt(url);
    // The ternary picks the list by reference, so each row is appended to its own list in table
    // order.
    for (const Row &r : kRows)
        (r.list == Area::Read ? s.Var_List_R : s.Var_List_W).append(variableOf(r));
    return s;
}

// A row's place among the targets: read rows first, then write rows.
int targetIndex(int row)
{
    // Counts read rows first, then write rows. Of the 21 rows, 17 are Read, so row 1 (the first
    // Write row) maps to 17 and row 2 maps to 1.
    int index = 0;
    for (const Area list : {Area::Read, Area::Write}) {
        for (int i = 0; i < int(std::size(kRows)); ++i) {
            if (kRows[i].list != list)
                continue;
            if (i == row)
                return index;
            ++index;
        }
    }
    // Returned only for an index past the table.
    return -1;
}

} // namespace

class tst_VerifyLive : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void findings_data();
    void findings();
    void batchesWithinTheServersLimits();
    void cancelled();
    void entriesOfOneServer_data();
    void entriesOfOneServer();
    void cancelWhileAServerKeepsSilent();
    void jobLinesAndJson();
    void jobExitCodes_data();
    void jobExitCodes();

private:
    // Saves the servers as a client file in a temporary folder and runs the program's verify job
    // on that folder.
    ProcessResult runJob(const OpcUaServerList &servers, const QStringList &options = {});

    NodeServer m_server;
    // Started with --limits and --big 150; batchesWithinTheServersLimits reads its 150 Big nodes.
    NodeServer m_limited;
    QTemporaryDir m_home;
    // Verified once in initTestCase; findings reads one entry of it per data row instead of
    // verifying again.
    ServerOutcome m_outcome;
};

void tst_VerifyLive::initTestCase()
{
    Text_Table().Load_English_Texts();
    qputenv("CFG4416_HOME", m_home.path().toUtf8());
    // Both servers are started before either is awaited, so they come up side by side.
    QVERIFY2(m_server.start({QStringLiteral("--verify-nodes")}), qPrintable(m_server.error()));
    QVERIFY2(m_limited.start({QStringLiteral("--limits"), QStringLiteral("--big"), QStringLiteral("150")}),
             qPrintable(m_limited.error()));
    QVERIFY2(m_server.waitReady(), qPrintable(m_server.error()));
    QVERIFY2(m_limited.waitReady(), qPrintable(m_limited.error()));

    const TOPC_UA_Server server = serverWithRows(m_server.url());
    Options options;
    options.homeFolder = m_home.path();
    // Server index 0 and the targets of that server, one finding per table row in target order.
    m_outcome = verifyServer(server, 0, targets(server, 0), options);
    QVERIFY2(m_outcome.reached, qPrintable(m_outcome.reason));
    QCOMPARE(m_outcome.variables.size(), qsizetype(std::size(kRows)));
}

void tst_VerifyLive::findings_data()
{
    QTest::addColumn<int>("row");
    // One data row per table entry, named by its description.
    for (int i = 0; i < int(std::size(kRows)); ++i)
        QTest::newRow(kRows[i].name) << i;
}

void tst_VerifyLive::findings()
{
    QFETCH(int, row);
    // The table row is mapped to its place in the outcome through targetIndex.
    const Finding &f = m_outcome.variables[targetIndex(row)];
    QCOMPARE(f.displayName, QString::fromLatin1(kRows[row].name));
    QCOMPARE(f.list, kRows[row].list);
    // On failure the finding's printed line shows what the server gave instead.
    QVERIFY2(f.kind == kRows[row].expected, qPrintable(line(f)));
    switch (f.kind) {
    case Kind::ArrayTooShort:
        // Row 17 asks Start 2 + Length 9 = 11 of a 10-element array. Row 18 asks 0 + 6 = 6 of an
        // open array holding 5.
        QCOMPARE(f.have, row == 17 ? 10 : 5);
        QCOMPARE(f.need, row == 17 ? 11 : 6);
        break;
    case Kind::StringTooLong:
        // The string has 4 characters, and Start 0 + Length 2 allow 2.
        QCOMPARE(f.have, 4);
        QCOMPARE(f.need, 2);
        break;
    case Kind::NodeIdUnknown:
        QCOMPARE(f.status, QStringLiteral("BadNodeIdUnknown"));
        break;
    case Kind::NotAVariable:
        QCOMPARE(f.nodeClass, QStringLiteral("Object"));
        break;
    default:
        break;
    }
}

void tst_VerifyLive::batchesWithinTheServersLimits()
{
    // This server takes 60 nodes per Read: 150 variables need several requests, and one of them unknown.
    TOPC_UA_Server server = serverAt(m_limited.url());
    for (int i = 0; i < 150; ++i) {
        TOPC_UA_Variable v;
        v.Enable = true;
        v.nameSpaceIndex = 1;
        v.setNodeType(QStringLiteral("String"));
        // Only variable 77 names a node the server lacks.
        v.setNodeID(i == 77 ? QStringLiteral("Big.Missing") : QStringLiteral("Big.V%1").arg(i));
        v.setVarType(QStringLiteral("Int32"));
        server.Var_List_R.append(v);
    }
    Options options;
    options.homeFolder = m_home.path();
    QList<uaprobe::VerifyProgress> progress;
    const ServerOutcome o = verifyServer(server, 0, targets(server, 0), options,
                                         [&](const uaprobe::VerifyProgress &p) { progress.append(p); });
    QVERIFY2(o.reached, qPrintable(o.reason));
    QCOMPARE(o.variables.size(), 150);
    for (int i = 0; i < 150; ++i)
        QCOMPARE(o.variables[i].kind, i == 77 ? Kind::NodeIdUnknown : Kind::Ok);
    QVERIFY(progress.size() >= 15); // 60 attributes a request: 10 nodes at a time
    // The last report covers all 150 nodes.
    QCOMPARE(progress.back().nodesRead, size_t(150));
    QCOMPARE(progress.back().nodesTotal, size_t(150));
}

void tst_VerifyLive::cancelled()
{
    const TOPC_UA_Server server = serverWithRows(m_server.url());
    Options options;
    options.homeFolder = m_home.path();
    std::atomic<bool> cancel{true};
    // The flag is set before the call, and the outcome must be cancelled and not reached, with no
    // findings.
    const ServerOutcome o = verifyServer(server, 0, targets(server, 0), options, {}, &cancel);
    QVERIFY(!o.reached);
    QVERIFY(o.cancelled);
    QVERIFY(o.variables.isEmpty());
}

void tst_VerifyLive::entriesOfOneServer_data()
{
    QTest::addColumn<bool>("share");
    QTest::newRow("one session") << true;
    QTest::newRow("a session each") << false;
}

void tst_VerifyLive::entriesOfOneServer()
{
    // Three entries name the same server; the second is disabled. Each keeps its own findings and rows.
    QFETCH(bool, share);
    TOPC_UA_Server first = serverAt(m_server.url());
    // Rows 0, 7 and 10 give Ok, NodeIdUnknown and DataTypeDiffers.
    first.Var_List_R = {variableOf(kRows[0]), variableOf(kRows[7]), variableOf(kRows[10])};
    TOPC_UA_Server off = first;
    off.Enable = false;
    TOPC_UA_Server third = serverAt(m_server.url() + QStringLiteral(" ")); // the same once trimmed
    third.Var_List_R = {variableOf(kRows[9])};
    // Rows 15 and 1 form the write list, so the read-only node is write row 0 and the Int32 node
    // write row 1.
    third.Var_List_W = {variableOf(kRows[15]), variableOf(kRows[1])};
    Options options;
    options.homeFolder = m_home.path();
    options.shareSessions = share;
    QList<RunProgress> progress;
    const QList<ServerOutcome> outcomes =
        verifyServers({first, off, third}, {}, options, [&](const RunProgress &p) { progress.append(p); });
    // The disabled entry gets no outcome, and the other two keep their entry indices 0 and 2.
    QCOMPARE(outcomes.size(), 2);
    QCOMPARE(outcomes[0].server, 0);
    QCOMPARE(outcomes[1].server, 2);
    const auto kinds = [](const ServerOutcome &o) {
        QList<Kind> k;
        for (const Finding &f : o.variables)
            k << f.kind;
        return k;
    };
    QCOMPARE(kinds(outcomes[0]), QList<Kind>({Kind::Ok, Kind::NodeIdUnknown, Kind::DataTypeDiffers}));
    QCOMPARE(kinds(outcomes[1]), QList<Kind>({Kind::NotAVariable, Kind::NotWritable, Kind::Ok}));
    // The finding's server is entry index 2, its list Write and its row 1, the second write row
    // counted from 0.
    QCOMPARE(outcomes[1].variables[1].server, 2);
    QCOMPARE(outcomes[1].variables[1].list, Area::Write);
    QCOMPARE(outcomes[1].variables[1].row, 1);
    // Progress counts only the two enabled entries and their 3 + 3 variables.
    QCOMPARE(progress.back().serversDone, 2);
    QCOMPARE(progress.back().servers, 2);
    QCOMPARE(progress.back().variablesRead, size_t(6));
    QCOMPARE(progress.back().variables, size_t(6));
}

void tst_VerifyLive::cancelWhileAServerKeepsSilent()
{
    SilentServer silent;
    const OpcUaServerList servers{serverAt(QStringLiteral("opc.tcp://127.0.0.1:%1").arg(silent.port())),
                                  serverAt(m_server.url())};
    Options options;
    options.homeFolder = m_home.path();
    std::atomic<bool> cancel{false};
    QList<ServerOutcome> outcomes;
    QElapsedTimer timer;
    timer.start();
    std::atomic<int> done{0};
    const auto onProgress = [&](const RunProgress &p) { done = p.serversDone; };
    // verifyServers blocks, so it runs on its own thread while this thread polls done with qWait.
    std::thread run([&] { outcomes = verifyServers(servers, {}, options, onProgress, &cancel); });
    // The live server is done while the silent one still waits.
    while (done.load() < 1 && timer.elapsed() < 30000)
        QTest::qWait(20);
    // Read before cancelling, so it shows the live server finished while the silent one was still
    // waiting.
    const int doneBeforeCancel = done.load();
    timer.restart();
    // Cancel must end the run within 3 s of being set, and join waits for the thread.
    cancel = true;
    run.join();
    QCOMPARE(doneBeforeCancel, 1);
    QVERIFY(timer.elapsed() < 3000);
    QCOMPARE(outcomes.size(), 2);
    // The silent server is cancelled, and totals does not count it as unreachable.
    QVERIFY(outcomes[0].cancelled);
    QVERIFY(outcomes[1].reached); // verified meanwhile, side by side
    QCOMPARE(totals(outcomes).unreachable, 0);
}

ProcessResult tst_VerifyLive::runJob(const OpcUaServerList &servers, const QStringList &options)
{
    // The temporary folder holds the client file only for this call; if saving fails, a default
    // result is returned without running the program.
    QTemporaryDir config;
    if (!OpcUaClientFile::save(config.filePath(QStringLiteral("OPC_UA_Client.xml")), servers))
        return {};
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CFG4416_HOME"), m_home.path());
    // The job runs as "verify <folder>" plus any options, with CFG4416_HOME pointing at the test's
    // home and a 120000 ms (two-minute) limit.
    return runProcess(cfg4416Executable(), QStringList{QStringLiteral("verify"), config.path()} + options,
                      env, 120000);
}

void tst_VerifyLive::jobLinesAndJson()
{
    TOPC_UA_Server off = serverAt(QStringLiteral("opc.tcp://127.0.0.1:%1").arg(NodeServer::freePort()));
    // The disabled server's port is never tried, so the run ends with exit code 1 for findings and
    // not 2.
    off.Enable = false; // a disabled server is not contacted
    const OpcUaServerList servers{off, serverWithRows(m_server.url())};

    const ProcessResult text = runJob(servers);
    QCOMPARE(text.exitCode, 1);
    const QStringList lines = text.out.split(u'\n', Qt::SkipEmptyParts);
    // Standard output carries one line per variable. Server 2 is the 1-based entry number, and
    // rows are 1-based within their list.
    QCOMPARE(lines.size(), qsizetype(std::size(kRows)));
    QVERIFY2(lines.contains(QStringLiteral("Server 2, Read row 2: \"a numeric id\": OK")),
             qPrintable(text.out));
    QVERIFY2(
        lines.contains(QStringLiteral("Server 2, Write row 4: \"written to read-only\": The access level of "
                                      "the node does not allow writing")),
        qPrintable(text.out));
    // The summary goes to standard error. The 12 findings are the 21 rows minus the 9 expected Ok.
    QVERIFY2(text.err.contains(QStringLiteral("Verified 21 variables: 12 findings, 0 servers not reached")),
             qPrintable(text.err));

    const ProcessResult json = runJob(servers, {QStringLiteral("--json")});
    QCOMPARE(json.exitCode, 1);
    // The JSON holds the findings count and a variables array in target order, each with its
    // display name, 1-based server and kindName result.
    const QJsonObject root = QJsonDocument::fromJson(json.out.toUtf8()).object();
    QCOMPARE(root.value(QStringLiteral("findings")).toInt(), 12);
    const QJsonArray variables = root.value(QStringLiteral("variables")).toArray();
    QCOMPARE(variables.size(), qsizetype(std::size(kRows)));
    for (int i = 0; i < int(std::size(kRows)); ++i) {
        const QJsonObject v = variables[targetIndex(i)].toObject();
        QCOMPARE(v.value(QStringLiteral("displayName")).toString(), QString::fromLatin1(kRows[i].name));
        QCOMPARE(v.value(QStringLiteral("server")).toInt(), 2);
        QCOMPARE(v.value(QStringLiteral("result")).toString(), QLatin1String(kindName(kRows[i].expected)));
    }
}

void tst_VerifyLive::jobExitCodes_data()
{
    QTest::addColumn<bool>("withFinding");
    QTest::addColumn<bool>("withServerDown");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("all hold") << false << false << 0;
    QTest::newRow("a finding") << true << false << 1;
    QTest::newRow("a server down") << false << true << 2;
    // A server that is down gives 2 even when there is also a finding.
    QTest::newRow("a server down and a finding") << true << true << 2;
}

void tst_VerifyLive::jobExitCodes()
{
    QFETCH(bool, withFinding);
    QFETCH(bool, withServerDown);
    QFETCH(int, exitCode);
    TOPC_UA_Server server = serverAt(m_server.url());
    server.Var_List_R.append(variableOf(kRows[0]));
    if (withFinding)
        server.Var_List_R.append(variableOf(kRows[7]));
    OpcUaServerList servers{server};
    const int downPort = NodeServer::freePort();
    if (withServerDown)
        servers.prepend(serverAt(QStringLiteral("opc.tcp://127.0.0.1:%1").arg(downPort)));
    const ProcessResult r = runJob(servers);
    QCOMPARE(r.exitCode, exitCode);
    if (withServerDown) {
        // Which server, and why; the servers after it are verified all the same.
        QVERIFY2(r.out.contains(
                     QStringLiteral("Server 1 cannot be reached: The server at 127.0.0.1:%1 refused the "
                                    "connection.")
                         .arg(downPort)),
                 qPrintable(r.out));
        // The live server after the down one is still verified.
        QVERIFY2(r.out.contains(QStringLiteral("Server 2, Read row 1: \"a Double\": OK")), qPrintable(r.out));
    }
}

// Runs with a QCoreApplication and no widgets.
QTEST_GUILESS_MAIN(tst_VerifyLive)
#include "tst_verifylive.moc"
