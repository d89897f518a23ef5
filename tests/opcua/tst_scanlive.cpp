// The scan dialog against a real server (node-opcua on 127.0.0.1): the whole road from the editor's
// Scan to variables in its lists, a secured connection with a user, an unreachable port, and closing
// the dialog while a server keeps silent.
#include "gridmodel.h"
#include "gridview.h"
#include "nodeserver.h"
#include "opcuaclientfile.h"
#include "scangridmodel.h"
#include "scanner.h"
#include "scantesthelpers.h"
#include "scriptedservices.h"
#include "texttable.h"
#include "tfopc_ua_client_access.h"
#include "tfopc_ua_scan_server.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <thread>

using namespace ScanTest;

namespace {

// The grid row that shows this node identifier, or -1.
int rowOf(const ScanGridModel *m, const QString &nodeId)
{
    // Compares the exact text of the NodeIdentifier column, row by row.
    for (int r = 0; r < m->dataRowCount(); ++r) {
        if (m->text(r, ScanColumn::NodeIdentifier) == nodeId)
            return r;
    }
    return -1;
}

// Ticks a cell as the user does: a click on it.
void clickCell(GridView *grid, int row, int column)
{
    const QModelIndex index = grid->model()->index(row, column);
    // The click lands at the centre of the cell's rectangle in the viewport, which only hits the
    // cell once it has been scrolled into view.
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
}

} // namespace

class tst_ScanLive : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void fromTheEditorToItsLists();
    void securedWithUser();
    void unreachablePort();
    void closingWhileTheServerKeepsSilent();
    void progressWhileBrowsing();
    void inItsOwnEventLoop();

private:
    // One server process is started once for all tests; the dialog and the scripted helpers are
    // made fresh for each test.
    NodeServer m_server;
    QTemporaryDir m_home;
    ScriptedModals *m_modals = nullptr;
    ScriptedMessages *m_messages = nullptr;
    TFOPC_UA_Scan_Server *m_dialog = nullptr;
};

void tst_ScanLive::initTestCase()
{
    // The English texts are loaded so that the messages compared below match.
    Text_Table().Load_English_Texts();
    // The client certificate goes to a throw-away home folder.
    qputenv("CFG4416_HOME", m_home.path().toUtf8());
    // The server is started with the options "--big 300", and the tests expect more than 300 rows
    // and a Big.V299 node.
    QVERIFY2(m_server.start({QStringLiteral("--big"), QStringLiteral("300")}), qPrintable(m_server.error()));
    QVERIFY2(m_server.waitReady(), qPrintable(m_server.error()));
}

void tst_ScanLive::init()
{
    m_modals = new ScriptedModals;
    m_messages = new ScriptedMessages;
    m_dialog = new TFOPC_UA_Scan_Server;
}

void tst_ScanLive::cleanup()
{
    // Deletes in the reverse order of init, the dialog before the helpers it uses.
    delete m_dialog;
    delete m_messages;
    delete m_modals;
}

void tst_ScanLive::fromTheEditorToItsLists()
{
    QTemporaryDir config;
    const QString clientFile = config.filePath(QStringLiteral("OPC_UA_Client.xml"));
    // The saved server already has one read variable, Kept, so the appended scan results must
    // follow it.
    TOPC_UA_Server saved = serverAt(m_server.url());
    TOPC_UA_Variable kept;
    kept.Enable = true;
    kept.DispalyName = QStringLiteral("Kept");
    kept.VarArray = QStringLiteral("Variable");
    kept.Time = QStringLiteral("100");
    kept.Position = QStringLiteral("0");
    saved.Var_List_R.append(kept);
    QVERIFY(OpcUaClientFile::save(clientFile, {saved}));

    TFOPC_UA_Client_Access editor;
    editor.setFilePath(clientFile);
    editor.setScanAction([this](TOPC_UA_Server &server) { return m_dialog->Scan_Server(server); });
    // One Yes answer is queued for the question asked once the scan returns.
    m_messages->answerNext(MessageAnswer::Yes); // append to the read list

    // Each then() handles the next modal dialog that opens. The nested then() is registered before
    // the Scan click, so it is ready for the scan dialog that click opens.
    m_modals->then([&](QDialog &e) {
        auto &access = static_cast<TFOPC_UA_Client_Access &>(e);
        access.selectServer(0);
        m_modals->then([&](QDialog &dlg) {
            TFOPC_UA_Scan_Server &d = scanDialog(dlg);
            WAIT_FOR_SCAN_END(d, 60000);
            QCOMPARE(d.errorText(), QString());
            const ScanGridModel *m = d.gridModel();
            QVERIFY(m->dataRowCount() > 300);
            const int dbl = rowOf(m, QStringLiteral("Types.Double"));
            const int readOnly = rowOf(m, QStringLiteral("Special.ReadOnly"));
            const int guid = rowOf(m, QStringLiteral("12345678-9ABC-DEF0-0102-030405060708"));
            const int text = rowOf(m, QStringLiteral("Special.Text"));
            QVERIFY(dbl >= 0 && readOnly >= 0 && guid >= 0 && text >= 0);
            // The columns are the read and write ticks, display name, node type, identifier, data
            // type, namespace and access.
            QCOMPARE(m->rowTexts(dbl), QStringList({"Y", "Y", "Double", "String", "Types.Double", "Double",
                                                    "1", "Read/Write"}));
            QCOMPARE(m->rowTexts(readOnly).mid(0, 2), QStringList({"Y", "N"}));
            QCOMPARE(m->text(readOnly, ScanColumn::Access), QStringLiteral("Read"));
            QCOMPARE(m->text(guid, ScanColumn::NodeType), QStringLiteral("Guid"));
            QCOMPARE(m->text(text, ScanColumn::DataType), QString()); // LocalizedText has no code
            QCOMPARE(m->text(rowOf(m, QStringLiteral("4711")), ScanColumn::DisplayName),
                     QStringLiteral("NumericId"));
            // Scrolling first brings the rows into view for the clicks that follow.
            d.grid()->scrollTo(m->index(dbl, 0), QAbstractItemView::PositionAtTop);

            // Both columns are cleared first, so only the four clicks below decide what is chosen.
            clickButton(d, "Btn_ClearAllRead");
            clickButton(d, "Btn_ClearAllWrite");
            clickCell(d.grid(), dbl, ScanColumn::Read);
            clickCell(d.grid(), dbl, ScanColumn::Write);
            clickCell(d.grid(), readOnly, ScanColumn::Read);
            clickCell(d.grid(), guid, ScanColumn::Read);
            QCOMPARE(m->text(dbl, ScanColumn::Write), QStringLiteral("Y"));
            clickButton(d, "Btn_OK");
        });
        clickButton(access, "Btn_Scan_Server");

        // Once the scan dialog closes, its choices are in the editor's first server.
        const TOPC_UA_Server &s = access.OPC_UA_Server_List[0];
        // In the grid's order, which is the server's.
        QCOMPARE(names(s.Var_List_R), QStringList({"Kept", "Double", "GuidId", "ReadOnly"}));
        QCOMPARE(names(s.Var_List_W), QStringList({"Double"}));
        QCOMPARE(s.Var_List_R[2].NodeID(), QStringLiteral("12345678-9ABC-DEF0-0102-030405060708"));
        QCOMPARE(s.Var_List_R[1].VarType(), QStringLiteral("Double"));
        // The editor's grids show them at once.
        const GridModel *read = access.variableModel(VariableGrid::Read);
        QCOMPARE(read->rowTexts(3).mid(0, 6),
                 QStringList({"Y", "ReadOnly", "String", "Special.ReadOnly", "Double", "1"}));
        // Browsed variables still need their place in the data area before the editor saves them.
        clickButton(access, "Btn_OK");
        // The error names read variable 2, the first browsed one, because Kept already has its
        // Var/Array.
        QCOMPARE(m_messages->texts().last(),
                 QStringLiteral("Error in Server Number 1 in Read Variable 2!! Var/Array cannot be empty"));
    });
    m_modals->exec(editor);
    // opened records the class names of the modal dialogs in the order they appeared.
    QCOMPARE(m_modals->opened, QStringList({"TFOPC_UA_Client_Access", "TFOPC_UA_Scan_Server"}));
    QCOMPARE(m_messages->texts().first(), QStringLiteral("Do you want to append the new variables in Read?"));
}

void tst_ScanLive::securedWithUser()
{
    TOPC_UA_Server server = serverAt(m_server.url());
    server.Authorization = QStringLiteral("Username and Password");
    server.UserName = QStringLiteral("operator");
    server.Password = QString::fromUtf8("s3cret-pässword");
    server.SecurityType = QStringLiteral("Sign and Encrypt");
    server.SecurityPolicy = QStringLiteral("AES 128 SHA 256 RSA OAEP");
    // The handlers are queued in opening order. The scan dialog opens first, and while its handler
    // waits for the scan to end, the certificate dialog opens and the second handler trusts it.
    m_modals->then([&](QDialog &dlg) {
        TFOPC_UA_Scan_Server &d = scanDialog(dlg);
        WAIT_FOR_SCAN_END(d, 60000);
        QCOMPARE(d.errorText(), QString());
        QVERIFY(rowOf(d.gridModel(), QStringLiteral("Big.V299")) >= 0);
        clickButton(d, "Btn_Cancel");
    });
    // The server's certificate is new: the scan stops at it, and goes on once it is trusted.
    QString sha1;
    m_modals->then([&](QDialog &dlg) {
        sha1 = dlg.findChild<QLineEdit *>(QStringLiteral("E_Sha1"))->text();
        clickButton(dlg, "Btn_Trust");
    });
    // Closing with Cancel makes Scan_Server return false.
    QVERIFY(!m_dialog->Scan_Server(server));
    QCOMPARE(m_modals->opened, (QStringList{"TFOPC_UA_Scan_Server", "ScanCertificateDialog"}));
    // A SHA-1 fingerprint is 40 hex digits, and the trusted certificate is saved under that name
    // in the home folder.
    QCOMPARE(sha1.size(), 40);
    QVERIFY(
        QFile::exists(m_home.filePath(QStringLiteral("PKI/trusted/certs/") + sha1 + QStringLiteral(".der"))));

    // The certificate is trusted now, so only the scan dialog opens and one handler is enough.
    server.Password = QStringLiteral("guess");
    m_modals->then([&](QDialog &dlg) {
        TFOPC_UA_Scan_Server &d = scanDialog(dlg);
        WAIT_FOR_SCAN_END(d, 60000);
        QCOMPARE(d.errorText(), QStringLiteral("The server refused the user. (BadUserAccessDenied)"));
        // After the refusal the grid holds a single row.
        QCOMPARE(d.gridModel()->dataRowCount(), 1);
        clickButton(d, "Btn_OK");
    });
    QVERIFY(!m_dialog->Scan_Server(server));
}

void tst_ScanLive::unreachablePort()
{
    // freePort gives a port where nothing listens.
    TOPC_UA_Server server = serverAt(QStringLiteral("opc.tcp://127.0.0.1:%1").arg(NodeServer::freePort()));
    m_modals->then([&](QDialog &dlg) {
        TFOPC_UA_Scan_Server &d = scanDialog(dlg);
        WAIT_FOR_SCAN_END(d, 60000);
        QCOMPARE(d.errorText(),
                 QStringLiteral("The server at 127.0.0.1:%1 refused the connection. (BadCommunicationError)")
                     .arg(server.ServerAddress.section(u':', -1)));
        QVERIFY(d.List_Var.isEmpty());
        // The grid still shows one row of eight blank cells.
        QCOMPARE(d.gridModel()->rowTexts(0), QStringList(8, QString()));
        clickButton(d, "Btn_OK");
    });
    QVERIFY(!m_dialog->Scan_Server(server));
    QVERIFY(server.Var_List_R.isEmpty() && server.Var_List_W.isEmpty());
}

void tst_ScanLive::closingWhileTheServerKeepsSilent()
{
    // SilentServer gives a port for a server that never answers, so the scan stays at connecting.
    SilentServer silent;
    TOPC_UA_Server quiet = serverAt(QStringLiteral("opc.tcp://127.0.0.1:%1").arg(silent.port()));
    qint64 closeTook = -1;
    m_modals->then([&](QDialog &dlg) {
        TFOPC_UA_Scan_Server &d = scanDialog(dlg);
        QTRY_VERIFY(d.isScanning());
        // Still scanning after 300 ms, so the Cancel below lands while the connection is pending.
        QTest::qWait(300);
        QVERIFY(d.isScanning());
        QVERIFY(waitingLabel(d)->isVisible());
        QCOMPARE(d.progressText(), QStringLiteral("Connecting to ") + quiet.ServerAddress);
        QElapsedTimer timer;
        timer.start();
        clickButton(d, "Btn_Cancel");
        closeTook = timer.elapsed();
    });
    QVERIFY(!m_dialog->Scan_Server(quiet));
    // Closing must take under 500 ms even though the connection never completes.
    QVERIFY2(closeTook >= 0 && closeTook < 500, qPrintable(QString::number(closeTook)));

    // Reopened at once on a server that answers.
    TOPC_UA_Server server = serverAt(m_server.url());
    m_modals->then([&](QDialog &dlg) {
        TFOPC_UA_Scan_Server &d = scanDialog(dlg);
        WAIT_FOR_SCAN_END(d, 60000);
        QCOMPARE(d.errorText(), QString());
        QVERIFY(rowOf(d.gridModel(), QStringLiteral("Types.Boolean")) >= 0);
        clickButton(d, "Btn_Cancel");
    });
    QVERIFY(!m_dialog->Scan_Server(server));
    // The finished worker threads are gone from the dialog's children within the QTRY timeout.
    QTRY_COMPARE(m_dialog->findChildren<ScanWorker *>().size(), 0);
}

void tst_ScanLive::progressWhileBrowsing()
{
    // Our client, slowed down after each request so that the browse can be watched.
    m_dialog->setScanFunction([](const uaprobe::ScanSettings &s, const uaprobe::ProgressCallback &progress,
                                 const std::atomic<bool> *cancel) {
        return uaprobe::Scanner().scan(
            s,
            [&](const uaprobe::ScanProgress &p) {
                progress(p);
                std::this_thread::sleep_for(std::chrono::milliseconds(40));
            },
            cancel);
    });
    TOPC_UA_Server server = serverAt(m_server.url());
    m_modals->then([&](QDialog &dlg) {
        TFOPC_UA_Scan_Server &d = scanDialog(dlg);
        QTRY_VERIFY(d.progressText().startsWith(QStringLiteral("Nodes browsed: ")));
        QVERIFY(waitingLabel(d)->isVisible());
        // The count grows while the window waits.
        const QString first = d.progressText();
        QTRY_VERIFY(d.progressText() != first);
        WAIT_FOR_SCAN_END(d, 60000);
        // The variable whose identifier holds a Greek letter cannot be listed, and the window says so.
        QCOMPARE(
            d.progressText(),
            QStringLiteral(
                "Variables not listed, because their identifiers use characters the device cannot store: 1"));
        QVERIFY(d.gridModel()->dataRowCount() > 300);
        clickButton(d, "Btn_Cancel");
    });
    QVERIFY(!m_dialog->Scan_Server(server));
}

void tst_ScanLive::inItsOwnEventLoop()
{
    // The dialog as the program opens it: exec() with its own event loop, the browse's results
    // arriving there.
    delete m_modals;
    m_modals = nullptr;
    TOPC_UA_Server server = serverAt(m_server.url());
    int polls = 0;
    QTimer poll;
    // A timer polls every 20 ms, so 1500 polls make the 30 s limit.
    poll.setInterval(20);
    connect(&poll, &QTimer::timeout, this, [&] {
        ++polls;
        TFOPC_UA_Scan_Server &d = *m_dialog;
        if (polls > 1500) {
            d.reject(); // 30 s: give up, the checks below then fail
            return;
        }
        const int row = rowOf(d.gridModel(), QStringLiteral("Types.Int16"));
        // Acts only once the dialog is shown, the scan has ended, and the Types.Int16 row exists.
        if (!d.isVisible() || d.isScanning() || row < 0)
            return;
        // The clear handler is called directly, with the column to clear.
        d.Btn_ClearAllReadClick(ScanColumn::Read);
        d.Btn_ClearAllReadClick(ScanColumn::Write);
        // The write tick is set through the model's check state instead of a click.
        d.gridModel()->setData(d.gridModel()->index(row, ScanColumn::Write), Qt::Checked, Qt::CheckStateRole);
        clickButton(d, "Btn_OK");
    });
    poll.start();
    // Closing with OK and a chosen variable makes Scan_Server return true, with Int16 only in the
    // write list.
    QVERIFY(m_dialog->Scan_Server(server));
    QVERIFY(server.Var_List_R.isEmpty());
    QCOMPARE(names(server.Var_List_W), QStringList({"Int16"}));
    QCOMPARE(server.Var_List_W[0].VarType(), QStringLiteral("Int16"));
}

QTEST_MAIN(tst_ScanLive)
#include "tst_scanlive.moc"
