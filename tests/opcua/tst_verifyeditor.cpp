// The editor's Verify button against a node-opcua server on loopback: the window keeps running while
// the check goes on, each row ends up marked by colour and tooltip, a server that is down is named,
// Cancel stops the run, and changing a list takes its stale marks away.
#include "clientverify.h"
#include "gridmodel.h"
#include "gridview.h"
#include "nodeserver.h"
#include "opcuaclientfile.h"
#include "scantesthelpers.h"
#include "scriptedservices.h"
#include "texttable.h"
#include "tfopc_ua_client_access.h"

#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using ScanTest::serverAt;

namespace {

// Builds an enabled variable in namespace 1 with a String node id, Time 100 and Position 0. Only
// name, node, type and array bounds vary between rows, and the defaults make a single value with
// Start and Length 0.
TOPC_UA_Variable variable(const char *name, const char *nodeId, const char *varType, const char *start = "0",
                          const char *length = "0", const char *varArray = "Variable")
{
    TOPC_UA_Variable v;
    v.Enable = true;
    v.DispalyName = QString::fromLatin1(name);
    v.nameSpaceIndex = 1;
    v.setNodeType(QStringLiteral("String"));
    v.setNodeID(QString::fromLatin1(nodeId));
    v.setVarType(QString::fromLatin1(varType));
    v.VarArray = QString::fromLatin1(varArray);
    v.Start = QString::fromLatin1(start);
    v.Len = QString::fromLatin1(length);
    v.Time = QStringLiteral("100");
    v.Position = QStringLiteral("0");
    return v;
}

} // namespace

// One node server is started with --verify-nodes for both tests. init gives each test a fresh
// client file and editor, and cleanup frees them.
class tst_VerifyEditor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void marksEveryRow();
    void cancelStopsTheRun();

private:
    NodeServer m_server;
    // Exported as CFG4416_HOME in initTestCase and also set as each editor's home folder.
    QTemporaryDir m_home;
    // Created anew in init, so each test starts from the same saved two-server file even though
    // cancelStopsTheRun rewrites it.
    QTemporaryDir *m_dir = nullptr;
    // Owned by the fixture: created in init and deleted in cleanup.
    ScriptedModals *m_modals = nullptr;
    ScriptedMessages *m_messages = nullptr;
    TFOPC_UA_Client_Access *m_editor = nullptr;
};

void tst_VerifyEditor::initTestCase()
{
    Text_Table().Load_English_Texts();
    qputenv("CFG4416_HOME", m_home.path().toUtf8());
    // The environment variable is set before the server starts. A failed start or wait reports the
    // server's own error text.
    QVERIFY2(m_server.start({QStringLiteral("--verify-nodes")}), qPrintable(m_server.error()));
    QVERIFY2(m_server.waitReady(), qPrintable(m_server.error()));
}

void tst_VerifyEditor::init()
{
    m_dir = new QTemporaryDir;
    // Server 1 is the live node server with five read and two write variables. Server 2 gets an
    // address at NodeServer::freePort(), and marksEveryRow expects it reported as not reachable.
    TOPC_UA_Server live = serverAt(m_server.url());
    live.Var_List_R = {variable("Flow", "Types.Double", "Double"),
                       variable("Ghost", "Types.Nothing", "Double"),
                       variable("Level", "Types.Int16", "Boolean"),
                       variable("Profile", "Checks.FixedArray", "Int16", "2", "9", "Array"),
                       variable("Label", "Types.String", "String", "0", "2")};
    live.Var_List_W = {variable("Setpoint", "Special.ReadOnly", "Double"),
                       variable("Counter", "Types.Int32", "Int32")};
    const TOPC_UA_Server down =
        serverAt(QStringLiteral("opc.tcp://127.0.0.1:%1").arg(NodeServer::freePort()));
    const QString path = m_dir->filePath(QStringLiteral("OPC_UA_Client.xml"));
    // The editor reads this file through setFilePath, so the servers are saved before the editor
    // is created.
    QVERIFY(OpcUaClientFile::save(path, {live, down}));
    m_modals = new ScriptedModals;
    m_messages = new ScriptedMessages;
    m_editor = new TFOPC_UA_Client_Access;
    m_editor->setFilePath(path);
    m_editor->setHomeFolder(m_home.path());
}

void tst_VerifyEditor::cleanup()
{
    // The editor is deleted before the scripted services it was run with.
    delete m_editor;
    delete m_messages;
    delete m_modals;
    delete m_dir;
}

void tst_VerifyEditor::marksEveryRow()
{
    // The callback runs once exec shows the editor as a modal dialog, so every check happens while
    // the editor is open.
    m_modals->then([this](QDialog &d) {
        auto &editor = static_cast<TFOPC_UA_Client_Access &>(d);
        editor.selectServer(0);
        clickButton(editor, "Btn_Verify");
        // Right after the click the run is still going, the progress dialog is visible and Verify
        // is disabled. This shows the click returns before the check ends.
        QVERIFY(editor.isVerifying());
        QVERIFY(editor.verifyProgressDialog() && editor.verifyProgressDialog()->isVisible());
        QVERIFY(!editor.findChild<QPushButton *>(QStringLiteral("Btn_Verify"))->isEnabled());
        // Spins the event loop for up to 60 s until the run ends.
        QTRY_VERIFY_WITH_TIMEOUT(!editor.isVerifying(), 60000);

        QCOMPARE(m_messages->texts().size(), 1);
        const QString told = m_messages->texts().first();
        // 7 variables are server 1's five read and two write rows. The 5 findings are Ghost,
        // Level, Profile, Label and Setpoint, and server 2 counts as not reached.
        QVERIFY2(told.startsWith(QStringLiteral("Verified 7 variables: 5 findings, 1 servers not reached\n"
                                                "Server 2 cannot be reached: The server at 127.0.0.1:")),
                 qPrintable(told));

        const GridModel *read = editor.variableModel(VariableGrid::Read);
        const GridModel *write = editor.variableModel(VariableGrid::Write);
        const QColor ok = read->rowMarkColor(0);
        const QColor finding = read->rowMarkColor(1);
        QVERIFY(ok.isValid() && finding.isValid() && ok != finding);
        // One text per read row in order. Profile needs Start 2 + Length 9 = 11 elements where the
        // server's array has 10. Label's string has 4 characters where 0 + 2 allow 2.
        const QStringList readTips{
            QStringLiteral("OK"), QStringLiteral("The node cannot be read on the server: BadNodeIdUnknown"),
            QStringLiteral("The data type differs (server / Var Type): Int16 / Boolean"),
            QStringLiteral("The array is shorter than Start + Length: 10 < 11"),
            QStringLiteral("The string is longer than Start + Length: 4 > 2")};
        for (int row = 0; row < readTips.size(); ++row) {
            QCOMPARE(read->rowMarkToolTip(row), readTips[row]);
            QCOMPARE(read->rowMarkColor(row), row == 0 ? ok : finding);
            // The same text appears as the tooltip of a cell in column 2 of the row.
            QCOMPARE(read->data(read->index(row, 2), Qt::ToolTipRole).toString(), readTips[row]);
        }
        QVERIFY(!read->rowMarkColor(readTips.size()).isValid()); // an empty row stays unmarked
        QCOMPARE(write->rowMarkToolTip(0),
                 QStringLiteral("The access level of the node does not allow writing"));
        QCOMPARE(write->rowMarkColor(1), ok);

        // The servers: one with findings, one not reached.
        const GridModel *servers = static_cast<const GridModel *>(editor.serverGrid()->model());
        // The server row's tooltip sums only its own variables, so server 1 shows 0 servers not
        // reached.
        QCOMPARE(servers->rowMarkToolTip(0),
                 QStringLiteral("Verified 7 variables: 5 findings, 0 servers not reached"));
        QVERIFY(servers->rowMarkToolTip(1).startsWith(QStringLiteral("Server 2 cannot be reached: ")));

        // The second server's grids have no marks; back on the first, they are shown again.
        editor.selectServer(1);
        QVERIFY(!read->rowMarkColor(0).isValid());
        editor.selectServer(0);
        QCOMPARE(read->rowMarkToolTip(1), readTips[1]);

        // A changed list: its marks no longer describe its rows.
        GridView *view = editor.variableGrid(VariableGrid::Read);
        view->setFocus();
        // Enter and Exit bracket an edit of the read grid. Changing row 1's node id clears every
        // mark of the list, row 0 included, along with server 1's summary mark.
        editor.ACG_OPC_UA_Var_Enter(VariableGrid::Read);
        editor.variableModel(VariableGrid::Read)->setData(read->index(1, 4), QStringLiteral("Types.Double"));
        editor.ACG_OPC_UA_Var_Exit(VariableGrid::Read);
        QVERIFY(!read->rowMarkColor(0).isValid());
        QVERIFY(!servers->rowMarkColor(0).isValid());
        QVERIFY(servers->rowMarkColor(1).isValid()); // the other server's mark stays
    });
    m_modals->exec(*m_editor);
}

void tst_VerifyEditor::cancelStopsTheRun()
{
    // A server that takes the connection and never answers keeps the run going until Cancel.
    SilentServer silent;
    OpcUaServerList servers;
    // The file is rewritten before exec, so the editor loads server 2 at the silent server's port.
    QVERIFY(OpcUaClientFile::load(m_editor->filePath(), servers) == OpcUaClientFile::Status::Loaded);
    servers[1].ServerAddress = QStringLiteral("opc.tcp://127.0.0.1:%1").arg(silent.port());
    QVERIFY(OpcUaClientFile::save(m_editor->filePath(), servers));

    m_modals->then([this](QDialog &d) {
        auto &editor = static_cast<TFOPC_UA_Client_Access &>(d);
        clickButton(editor, "Btn_Verify");
        QProgressDialog *progress = editor.verifyProgressDialog();
        QVERIFY(progress);
        // The live server is done while the silent one still waits.
        QTRY_VERIFY_WITH_TIMEOUT(progress->labelText().startsWith(QStringLiteral("Verifying: server 2 of 2")),
                                 30000);
        QVERIFY(editor.isVerifying());
        QPushButton *cancel = progress->findChild<QPushButton *>();
        QVERIFY(cancel);
        QCOMPARE(cancel->text(), QStringLiteral("Cancel"));
        // Measures from the click: the run must end within 3 s even though the silent server never
        // answers.
        QElapsedTimer timer;
        timer.start();
        cancel->click();
        QTRY_VERIFY_WITH_TIMEOUT(!editor.isVerifying(), 5000);
        QVERIFY(timer.elapsed() < 3000);
        // Server 1 keeps its reached outcome and server 2 is marked cancelled.
        QCOMPARE(editor.verifyOutcomes().size(), 2);
        QVERIFY(editor.verifyOutcomes()[0].reached);
        QVERIFY(editor.verifyOutcomes()[1].cancelled);
        // A cancelled server is not one that cannot be reached.
        QCOMPARE(m_messages->texts().value(0),
                 QStringLiteral("Verified 7 variables: 5 findings, 0 servers not reached"));
        // The cancelled server gets no row mark, and Verify is enabled again.
        QVERIFY(!static_cast<const GridModel *>(editor.serverGrid()->model())->rowMarkColor(1).isValid());
        QVERIFY(editor.findChild<QPushButton *>(QStringLiteral("Btn_Verify"))->isEnabled());
    });
    m_modals->exec(*m_editor);
}

QTEST_MAIN(tst_VerifyEditor)
#include "tst_verifyeditor.moc"
