// The scan dialog and the editor's side of a scan, with scripted browse results: grid rows and
// ticks, Select All / Clear All, the append questions, the list limit, failures, progress, and
// closing the window while a browse is still running.
#include "gridview.h"
#include "scancertificatedialog.h"
#include "scangridmodel.h"
#include "scantesthelpers.h"
#include "scriptedservices.h"
#include "testcertificates.h"
#include "texttable.h"
#include "tfopc_ua_scan_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

using uaprobe::NodeId;
using uaprobe::ScannedVariable;
using uaprobe::ScanResult;

using namespace ScanTest;

namespace {

// Builds a scanned variable with a string NodeId in namespace 2 whose display name and identifier
// are both the given id. With the defaults (data type 10, access 3), rowsFromTheScan shows such a
// row as Double and Read/Write, ticked for both Read and Write.
ScannedVariable variable(const std::string &id, int dataType = 10, quint8 access = 3)
{
    ScannedVariable v;
    v.nodeId = NodeId::stringId(id, 2);
    v.displayName = id;
    v.dataType = dataType;
    v.accessLevel = access;
    return v;
}

// Scripted browse that ignores the settings and the cancel flag. It counts its calls when a
// counter is given, reports one progress step and returns a copy of the captured list. The list is
// captured by value, so the caller's vector may go away before the dialog runs the browse.
ScanWorker::ScanFunction returning(std::vector<ScannedVariable> variables, std::atomic<int> *calls = nullptr)
{
    return [variables, calls](const uaprobe::ScanSettings &, const uaprobe::ProgressCallback &progress,
                              const std::atomic<bool> *) {
        if (calls)
            ++*calls;
        // The first two fields are nodes browsed and variables found (see the "Nodes browsed: 120
        // - variables found: 45" check), so a list of 1500 reports 1 node and 1500 variables.
        progress({1, variables.size(), 0});
        ScanResult r;
        r.variables = variables;
        return r;
    };
}

// Names run V0 to V(count-1) in order, all with the default type and access, so every row starts
// ticked for Read and Write.
std::vector<ScannedVariable> many(int count)
{
    std::vector<ScannedVariable> list;
    for (int i = 0; i < count; ++i)
        list.push_back(variable("V" + std::to_string(i)));
    return list;
}

// Prefills a server list with enabled entries that carry only a display name. This is enough to
// make the dialog treat the list as already filled and ask the append question.
QList<TOPC_UA_Variable> named(const QStringList &names)
{
    QList<TOPC_UA_Variable> list;
    for (const QString &n : names) {
        TOPC_UA_Variable v;
        v.Enable = true;
        v.DispalyName = n;
        list.append(v);
    }
    return list;
}

// Collects one column's text for every data row. Tick columns read as "Y" or "N", so whole columns
// can be compared in one go.
QStringList column(const ScanGridModel *m, int c)
{
    QStringList texts;
    for (int r = 0; r < m->dataRowCount(); ++r)
        texts << m->text(r, c);
    return texts;
}

} // namespace

// Each slot is one test function. QtTest calls init before and cleanup after every function and
// every data row, so each gets a fresh dialog and fresh scripted services. Tests that call
// Scan_Server twice reuse the same dialog on purpose.
class tst_ScanServer : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void layoutAndTexts();
    void rowsFromTheScan();
    void selectAndClearAll();
    void appendQuestions_data();
    void appendQuestions();
    void listLimit();
    void unsupportedTypeNeverAdded();
    void failedScanShowsItsError_data();
    void failedScanShowsItsError();
    void emptyAddressShowsTheLastList();
    void closingBeforeTheScanStarts();
    void progressThenClosingAbandonsTheScan();
    void certificateDecision_data();
    void certificateDecision();

private:
    // Temporary home for the run; the PKI trust folders the certificate test inspects are created
    // under it.
    QTemporaryDir m_home;
    // Queues one callback per modal dialog in the order they open, and records the class names of
    // opened dialogs.
    ScriptedModals *m_modals = nullptr;
    // Captures every message box shown and answers from a queue filled by answerNext.
    ScriptedMessages *m_messages = nullptr;
    TFOPC_UA_Scan_Server *m_dialog = nullptr;
};

void tst_ScanServer::initTestCase()
{
    // English texts are loaded so the expected captions and messages match;
    // failedScanShowsItsError switches to Italian for one row and reloads English afterwards.
    Text_Table().Load_English_Texts();
    // The trust store the dialog writes to.
    qputenv("CFG4416_HOME", m_home.path().toUtf8());
}

void tst_ScanServer::init()
{
    // Created anew for every test function, so ticks, lists and the last scan never leak from one
    // test into the next.
    m_modals = new ScriptedModals;
    m_messages = new ScriptedMessages;
    m_dialog = new TFOPC_UA_Scan_Server;
}

void tst_ScanServer::cleanup()
{
    // Deleted in the reverse order of creation.
    delete m_dialog;
    delete m_messages;
    delete m_modals;
}

void tst_ScanServer::layoutAndTexts()
{
    // The dialog is checked without opening it: fixed size, titles, the nine header captions and
    // the six buttons.
    TFOPC_UA_Scan_Server &d = *m_dialog;
    QCOMPARE(d.size(), QSize(1035, 337));
    QCOMPARE(d.windowTitle(), QStringLiteral("Scan Server OPC UA"));
    QCOMPARE(d.findChild<QLabel *>(QStringLiteral("L_SW_Desc"))->text(),
             QStringLiteral("Scan Server OPC UA"));
    QCOMPARE(waitingLabel(d)->text(), QStringLiteral("WAITING FOR SCAN..."));
    QStringList headers;
    for (int c = 0; c < ScanColumn::Count; ++c)
        headers << d.gridModel()->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, QStringList({"N", "Read", "Write", "Display Name", "Node Type", "Node Identifier",
                                   "Data Type", "Name Space Index", "Read/Write"}));
    // Each entry gives a button's object name, caption and tooltip. The loop also requires the x
    // position to grow, so the array order is the left-to-right order on screen.
    const struct
    {
        const char *name;
        const char *text;
        const char *hint;
    } buttons[] = {
        {"Btn_OK", "OK", "Confirm and save the Variables List of OPC UA Server"},
        {"Btn_Cancel", "Cancel", "Exit without save the Variables List of OPC UA Server"},
        {"Btn_SelectAllRead", "Select All R", "Select All Variables of OPC UA Server in Read"},
        {"Btn_ClearAllRead", "Clear All R", "Unselect All Variables of OPC UA Server in Read"},
        {"Btn_SelectAllWrite", "Select All W", "Select All Variables of OPC UA Server in Write"},
        {"Btn_ClearAllWrite", "Clear All W", "Unselect All Variables of OPC UA Server in Write"},
    };
    // Starting below zero lets a first button placed at x 0 pass the ordering check.
    int left = -1;
    for (const auto &b : buttons) {
        auto *button = d.findChild<QPushButton *>(QString::fromLatin1(b.name));
        QVERIFY2(button, b.name);
        QCOMPARE(button->text(), QString::fromLatin1(b.text));
        QCOMPARE(button->toolTip(), QString::fromLatin1(b.hint));
        QVERIFY(button->x() > left); // from the left in this order
        left = button->x();
    }
    QVERIFY(d.grid()->objectName() == QStringLiteral("ACG_OPC_UA_Scan_Var"));
    // Before any scan: one data row, all nine cells empty, nothing to tick.
    QCOMPARE(d.gridModel()->dataRowCount(), 1);
    for (int c = 0; c < ScanColumn::Count; ++c)
        QCOMPARE(d.gridModel()->data(d.gridModel()->index(0, c)).toString(), QString());
    // The placeholder row offers no checkbox, so nothing can be ticked before a scan.
    QVERIFY(!(d.gridModel()->flags(d.gridModel()->index(0, ScanColumn::Read)) & Qt::ItemIsUserCheckable));
}

// Six variables cover every access level from 0 to 4, several data types, a type the dialog cannot
// name (-1) and a Guid NodeId.
void tst_ScanServer::rowsFromTheScan()
{
    ScannedVariable guid;
    // Only data1 of the Guid is set, so the identifier column shows
    // "12345678-0000-0000-0000-000000000000".
    guid.nodeId.namespaceIndex = 3;
    guid.nodeId.type = NodeId::Type::Guid;
    guid.nodeId.guid.data1 = 0x12345678;
    guid.displayName = "ByGuid";
    guid.dataType = 13;
    guid.accessLevel = 4;
    // Expected ticks, traced through the checks below: access 0 and 3 tick both columns, 1 ticks
    // only Read, 2 ticks only Write. The Guid row (type 13, access 4) and the type -1 row are left
    // unticked, although their Access column still reads Read/Write.
    m_dialog->setScanFunction(
        returning({variable("Level0", 0, 0), variable("Level1", 5, 1), variable("Level2", 14, 2),
                   variable("Level3", 10, 3), guid, variable("NoType", -1, 3)}));
    TOPC_UA_Server server = serverAt(QStringLiteral("opc.tcp://plc:4840"));
    // The callback runs once the modal scan dialog is shown; Scan_Server below blocks until the
    // callback closes it with a button.
    m_modals->then([&](QDialog &dlg) {
        TFOPC_UA_Scan_Server &d = scanDialog(dlg);
        // The dialog is open at once; the browse starts a moment later.
        QVERIFY(waitingLabel(d)->isVisible());
        // Blocks until the browse has ended, with 10000 as the limit.
        WAIT_FOR_SCAN_END(d, 10000);
        const ScanGridModel *m = d.gridModel();
        QCOMPARE(m->dataRowCount(), 6);
        // The Number column counts from 1, so the sixth row (index 5) shows 6.
        QCOMPARE(m->data(m->index(5, ScanColumn::Number)).toInt(), 6);
        // A type the device cannot exchange is offered unticked.
        QCOMPARE(column(m, ScanColumn::Read), QStringList({"Y", "Y", "N", "Y", "N", "N"}));
        QCOMPARE(column(m, ScanColumn::Write), QStringList({"Y", "N", "Y", "Y", "N", "N"}));
        QCOMPARE(column(m, ScanColumn::Access),
                 QStringList({"Read/Write", "Read", "Write", "Read/Write", "Read/Write", "Read/Write"}));
        QCOMPARE(column(m, ScanColumn::DataType),
                 QStringList({"Boolean", "Int32", "ByteString", "Double", "Guid", ""}));
        // rowTexts leaves out the Number column: its eight texts are Read, Write, Display Name,
        // Node Type, Node Identifier, Data Type, Name Space Index and Read/Write.
        QCOMPARE(m->rowTexts(4),
                 QStringList({"N", "N", "ByGuid", "Guid", "12345678-0000-0000-0000-000000000000", "Guid", "3",
                              "Read/Write"}));
        // For a string NodeId the node type reads "String" and the identifier is the string
        // itself.
        QCOMPARE(m->rowTexts(0).mid(2, 4), QStringList({"Level0", "String", "Level0", "Boolean"}));
        // Only the ticks can be changed.
        QVERIFY(m->flags(m->index(0, ScanColumn::Read)) & Qt::ItemIsUserCheckable);
        QCOMPARE(d.grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
        QCOMPARE(d.progressText(), QString());
        clickButton(d, "Btn_OK");
    });
    // True because at least one ticked row reached a list. Both lists were empty before, so no
    // append question is asked and none is answered.
    QVERIFY(m_dialog->Scan_Server(server));
    // Only ticked rows are copied, in grid order: Level0, Level1 and Level3 for Read; Level0,
    // Level2 and Level3 for Write.
    QCOMPARE(names(server.Var_List_R), QStringList({"Level0", "Level1", "Level3"}));
    QCOMPARE(names(server.Var_List_W), QStringList({"Level0", "Level2", "Level3"}));
    // Entry 1 of the Write list is Level2. The stored entry keeps the scanned namespace (2), the
    // identifier and the raw data type 14.
    const TOPC_UA_Variable &v = server.Var_List_W[1];
    QCOMPARE(v.Enable, true);
    QCOMPARE(v.NodeType(), QStringLiteral("String"));
    QCOMPARE(v.NodeID(), QStringLiteral("Level2"));
    QCOMPARE(v.nameSpaceIndex, quint16(2));
    QCOMPARE(v.dataType, 14);
    QVERIFY(m_messages->shown.isEmpty());
}

// Part one is an empty scan; part two has one variable per access level 1, 2 and 4.
void tst_ScanServer::selectAndClearAll()
{
    // On an empty list the buttons change nothing.
    m_dialog->setScanFunction(returning({}));
    TOPC_UA_Server server = serverAt(QStringLiteral("opc.tcp://plc:4840"));
    m_modals->then([&](QDialog &dlg) {
        TFOPC_UA_Scan_Server &d = scanDialog(dlg);
        WAIT_FOR_SCAN_END(d, 10000);
        for (const char *b :
             {"Btn_SelectAllRead", "Btn_SelectAllWrite", "Btn_ClearAllRead", "Btn_ClearAllWrite"})
            clickButton(d, b);
        QCOMPARE(d.gridModel()->dataRowCount(), 1);
        QCOMPARE(d.gridModel()->rowTexts(0), QStringList(8, QString()));
        clickButton(d, "Btn_OK");
    });
    // OK with nothing to copy returns false and leaves the server as it was.
    QVERIFY(!m_dialog->Scan_Server(server));

    // Starting ticks follow access: A (1) Read only, B (2) Write only, C (4) neither. The checks
    // below show that each button changes only its own column.
    m_dialog->setScanFunction(returning({variable("A", 10, 1), variable("B", 10, 2), variable("C", 10, 4)}));
    m_modals->then([&](QDialog &dlg) {
        TFOPC_UA_Scan_Server &d = scanDialog(dlg);
        WAIT_FOR_SCAN_END(d, 10000);
        const ScanGridModel *m = d.gridModel();
        clickButton(d, "Btn_SelectAllRead");
        QCOMPARE(column(m, ScanColumn::Read), QStringList({"Y", "Y", "Y"}));
        QCOMPARE(column(m, ScanColumn::Write), QStringList({"N", "Y", "N"}));
        clickButton(d, "Btn_ClearAllWrite");
        QCOMPARE(column(m, ScanColumn::Write), QStringList({"N", "N", "N"}));
        clickButton(d, "Btn_SelectAllWrite");
        QCOMPARE(column(m, ScanColumn::Write), QStringList({"Y", "Y", "Y"}));
        clickButton(d, "Btn_ClearAllRead");
        QCOMPARE(column(m, ScanColumn::Read), QStringList({"N", "N", "N"}));
        QCOMPARE(column(m, ScanColumn::Write), QStringList({"Y", "Y", "Y"}));
        clickButton(d, "Btn_OK");
    });
    // True because the Write list gained entries, even though every Read tick was cleared.
    QVERIFY(m_dialog->Scan_Server(server));
    QCOMPARE(names(server.Var_List_R), QStringList());
    QCOMPARE(names(server.Var_List_W), QStringList({"A", "B", "C"}));
}

// Each row gives the server's lists before the scan, whether Read ticks are cleared before OK, the
// scripted answers in order, the questions expected, and both lists afterwards.
void tst_ScanServer::appendQuestions_data()
{
    QTest::addColumn<QStringList>("read");
    QTest::addColumn<QStringList>("write");
    QTest::addColumn<bool>("clearReadTicks");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<QStringList>("readAfter");
    QTest::addColumn<QStringList>("writeAfter");

    const QString askRead = QStringLiteral("Do you want to append the new variables in Read?");
    const QString askWrite = QStringLiteral("Do you want to append the new variables in Write?");
    // Answers are stored as ints and cast back to MessageAnswer when queued in appendQuestions.
    const int yes = int(MessageAnswer::Yes), no = int(MessageAnswer::No), cancel = int(MessageAnswer::Cancel);
    // The scan offers A (read and write), B (read) and C (write).
    QTest::newRow("empty-lists-take-the-ticks-without-asking")
        << QStringList() << QStringList() << false << QList<int>() << QStringList() << QStringList({"A", "B"})
        << QStringList({"A", "C"});
    // Yes keeps the existing entries and adds the ticked ones after them.
    QTest::newRow("yes-appends") << QStringList({"r"}) << QStringList({"w"}) << false
                                 << QList<int>({yes, yes}) << QStringList({askRead, askWrite})
                                 << QStringList({"r", "A", "B"}) << QStringList({"w", "A", "C"});
    // No drops the existing entries and keeps only the ticked ones.
    QTest::newRow("no-replaces") << QStringList({"r"}) << QStringList({"w"}) << false << QList<int>({no, no})
                                 << QStringList({askRead, askWrite}) << QStringList({"A", "B"})
                                 << QStringList({"A", "C"});
    // Cancel on the Read question leaves that list untouched, but the Write question is still
    // asked and answered on its own.
    QTest::newRow("cancel-keeps-read-write-still-handled")
        << QStringList({"r1", "r2"}) << QStringList({"w"}) << false << QList<int>({cancel, yes})
        << QStringList({askRead, askWrite}) << QStringList({"r1", "r2"}) << QStringList({"w", "A", "C"});
    // Only the non-empty list is asked about; the empty Write list takes its ticks without a
    // question.
    QTest::newRow("only-read-list-filled")
        << QStringList({"r"}) << QStringList() << false << QList<int>({no}) << QStringList({askRead})
        << QStringList({"A", "B"}) << QStringList({"A", "C"});
    // Nothing ticked for the read list: no question, so a No cannot empty it.
    QTest::newRow("nothing-ticked-asks-nothing")
        << QStringList({"r"}) << QStringList({"w"}) << true << QList<int>({no}) << QStringList({askWrite})
        << QStringList({"r"}) << QStringList({"A", "C"});
}

// One scan and one OK per row, then a second open of the same dialog closed with Cancel.
void tst_ScanServer::appendQuestions()
{
    QFETCH(QStringList, read);
    QFETCH(QStringList, write);
    QFETCH(bool, clearReadTicks);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, questions);
    QFETCH(QStringList, readAfter);
    QFETCH(QStringList, writeAfter);

    // A (access 3) is ticked for both lists, B (1) only for Read, C (2) only for Write, which
    // gives the A,B and A,C lists in the expected results.
    m_dialog->setScanFunction(returning({variable("A", 10, 3), variable("B", 10, 1), variable("C", 10, 2)}));
    TOPC_UA_Server server = serverAt(QStringLiteral("opc.tcp://plc:4840"));
    server.Var_List_R = named(read);
    server.Var_List_W = named(write);
    // Answers are queued before the dialog opens and are consumed in the order the questions
    // appear, Read before Write.
    for (int a : answers)
        m_messages->answerNext(MessageAnswer(a));
    m_modals->then([&](QDialog &dlg) {
        TFOPC_UA_Scan_Server &d = scanDialog(dlg);
        WAIT_FOR_SCAN_END(d, 10000);
        if (clearReadTicks)
            clickButton(d, "Btn_ClearAllRead");
        clickButton(d, "Btn_OK");
    });
    // Every row returns true, because every row changes at least one list.
    QVERIFY(m_dialog->Scan_Server(server));
    QCOMPARE(m_messages->texts(), questions);
    // Every question offers Yes, No and Cancel, which the Cancel row relies on.
    for (const MessageRequest &r : m_messages->shown)
        QVERIFY(r.buttons == MessageButtons::YesNoCancel);
    QCOMPARE(names(server.Var_List_R), readAfter);
    QCOMPARE(names(server.Var_List_W), writeAfter);

    // Cancel in the dialog changes nothing and asks nothing.
    m_messages->shown.clear();
    // A copy of the lists as they stand after the first scan, compared as a whole after Cancel.
    const TOPC_UA_Server before = server;
    m_modals->then([&](QDialog &dlg) {
        WAIT_FOR_SCAN_END(scanDialog(dlg), 10000);
        clickButton(dlg, "Btn_Cancel");
    });
    QVERIFY(!m_dialog->Scan_Server(server));
    QVERIFY(server == before);
    QVERIFY(m_messages->shown.isEmpty());
}

// 1500 variables, all ticked for both lists, against a limit of 1024 per list.
void tst_ScanServer::listLimit()
{
    m_dialog->setScanFunction(returning(many(1500)));
    TOPC_UA_Server server = serverAt(QStringLiteral("opc.tcp://plc:4840"));
    // With 10 entries already present, the Read list has room for 1014 more: V0 to V1013 at
    // indexes 10 to 1023. That leaves 1500 - 1014 = 486 ticks not added.
    server.Var_List_R = named({"r0", "r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8", "r9"});
    // Only the Read question is asked. The empty Write list takes V0 to V1023 without asking and
    // leaves 1500 - 1024 = 476 ticks behind.
    m_messages->answerNext(MessageAnswer::Yes);
    m_modals->then([&](QDialog &dlg) {
        TFOPC_UA_Scan_Server &d = scanDialog(dlg);
        WAIT_FOR_SCAN_END(d, 10000);
        QCOMPARE(d.gridModel()->dataRowCount(), 1500); // the grid shows the whole scan
        clickButton(d, "Btn_OK");
    });
    QVERIFY(m_dialog->Scan_Server(server));
    QCOMPARE(server.Var_List_R.size(), 1024);
    QCOMPARE(server.Var_List_R[10].DispalyName, QStringLiteral("V0"));
    QCOMPARE(server.Var_List_R.last().DispalyName, QStringLiteral("V1013"));
    QCOMPARE(server.Var_List_W.size(), 1024);
    QCOMPARE(server.Var_List_W.last().DispalyName, QStringLiteral("V1023"));
    // The first message is the Read question; the second is the information that sums up both
    // overflows.
    QCOMPARE(m_messages->shown.size(), 2);
    QVERIFY(m_messages->shown[1].icon == MessageIcon::Information);
    QCOMPARE(m_messages->shown[1].text, QStringLiteral("A list holds at most 1024 variables.\n"
                                                       "Ticked variables not added to the Read list: 486\n"
                                                       "Ticked variables not added to the Write list: 476"));
}

// "Custom" has data type -1, which the dialog cannot exchange.
void tst_ScanServer::unsupportedTypeNeverAdded()
{
    m_dialog->setScanFunction(returning({variable("Speed"), variable("Custom", -1)}));
    TOPC_UA_Server server = serverAt(QStringLiteral("opc.tcp://plc:4840"));
    m_modals->then([&](QDialog &dlg) {
        TFOPC_UA_Scan_Server &d = scanDialog(dlg);
        WAIT_FOR_SCAN_END(d, 10000);
        // Offered unticked; ticking it anyway (Select All) still adds only the known type.
        QCOMPARE(column(d.gridModel(), ScanColumn::Read), (QStringList{"Y", "N"}));
        clickButton(d, "Btn_SelectAllRead");
        clickButton(d, "Btn_OK");
    });
    QVERIFY(m_dialog->Scan_Server(server));
    QCOMPARE(names(server.Var_List_R), QStringList{"Speed"});
    QCOMPARE(names(server.Var_List_W), QStringList{"Speed"});
    QCOMPARE(
        m_messages->texts(),
        QStringList{"Ticked variables not added, because the device cannot exchange their data type: 1"});
}

// A failure has a problem kind, text arguments and a status. The message is built from the first
// two in the current language, with the status name in parentheses.
void tst_ScanServer::failedScanShowsItsError_data()
{
    QTest::addColumn<int>("problem");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<uint>("status");
    QTest::addColumn<bool>("italian");
    QTest::addColumn<QString>("shown");
    using uaprobe::Problem;
    QTest::newRow("refused") << int(Problem::ConnectionRefused) << QStringList{"127.0.0.1:1"}
                             << uaprobe::Status::BadCommunicationError << false
                             << "The server at 127.0.0.1:1 refused the connection. (BadCommunicationError)";
    QTest::newRow("refused-in-italian")
        << int(Problem::ConnectionRefused) << QStringList{"127.0.0.1:1"}
        << uaprobe::Status::BadCommunicationError << true
        << "Il server 127.0.0.1:1 ha rifiutato la connessione. (BadCommunicationError)";
    // For a time-out the status is not appended.
    QTest::newRow("time-out-without-status")
        << int(Problem::ScanTimedOut) << QStringList{"300"} << uaprobe::Status::BadTimeout << false
        << "The scan did not finish within 300 seconds.";
    QTest::newRow("server-reason") << int(Problem::ServerClosedConnection) << QStringList{"no licence"}
                                   << uaprobe::Status::BadTcpInternalError << false
                                   << "The server closed the connection: no licence (BadTcpInternalError)";
    // The argument "1" is shown as the authorization's name as it appears in its own dialog.
    QTest::newRow("authorization-by-its-dialog-name")
        << int(Problem::AuthorizationNotAccepted) << QStringList{"1"}
        << uaprobe::Status::BadIdentityTokenRejected << false
        << "The server does not accept the authorization \"Username and Password\". "
           "(BadIdentityTokenRejected)";
    // With no problem kind the text is generic and the unnamed status is shown in hex.
    QTest::newRow("no-reason-known") << int(Problem::None) << QStringList() << 0x80AA0000u << false
                                     << "The scan failed. (0x80AA0000)";
}

// The scripted errorText is English detail that must not reach the message shown to the user.
void tst_ScanServer::failedScanShowsItsError()
{
    QFETCH(int, problem);
    QFETCH(QStringList, arguments);
    QFETCH(uint, status);
    QFETCH(bool, italian);
    QFETCH(QString, shown);
    // The language file path comes from CFG4416_LANGUAGE_DIR, which is set at build time.
    if (italian)
        QVERIFY(Text_Table().Read_Language_File(QStringLiteral(CFG4416_LANGUAGE_DIR "/Italiano.lng")));
    // The lambda captures the fetched row values by reference; they stay alive until Scan_Server
    // returns.
    m_dialog->setScanFunction(
        [&](const uaprobe::ScanSettings &, const uaprobe::ProgressCallback &, const std::atomic<bool> *) {
            ScanResult r;
            r.status = status;
            r.errorText = "English detail for logs";
            r.failure.problem = static_cast<uaprobe::Problem>(problem);
            for (const QString &a : arguments)
                r.failure.arguments.push_back(a.toStdString());
            return r;
        });
    TOPC_UA_Server server = serverAt(QStringLiteral("opc.tcp://127.0.0.1:1"));
    server.Var_List_R = named({"r"});
    m_modals->then([&](QDialog &dlg) {
        TFOPC_UA_Scan_Server &d = scanDialog(dlg);
        WAIT_FOR_SCAN_END(d, 10000);
        // A failed scan keeps the dialog open with its status label visible, shows only the empty
        // placeholder row and leaves List_Var empty.
        QVERIFY(d.isVisible()); // the dialog stays open
        QCOMPARE(d.errorText(), shown);
        QVERIFY(d.findChild<QLabel *>(QStringLiteral("L_Scan_Status"))->isVisible());
        QCOMPARE(d.gridModel()->dataRowCount(), 1);
        QCOMPARE(d.gridModel()->rowTexts(0), QStringList(8, QString()));
        QVERIFY(d.List_Var.isEmpty());
        clickButton(d, "Btn_OK");
    });
    // OK after a failure returns false, leaves the server's existing Read list as it was, and
    // shows no message box.
    QVERIFY(!m_dialog->Scan_Server(server));
    // English is reloaded so the next rows and tests compare English texts.
    Text_Table().Load_English_Texts();
    QCOMPARE(names(server.Var_List_R), QStringList({"r"}));
    QVERIFY(m_messages->shown.isEmpty());
}

// The same dialog is opened twice: first to scan, then for a server with no address.
void tst_ScanServer::emptyAddressShowsTheLastList()
{
    std::atomic<int> calls{0};
    // A and B use the defaults, so both are ticked for Read in the second open without a new scan.
    m_dialog->setScanFunction(returning({variable("A"), variable("B")}, &calls));
    TOPC_UA_Server first = serverAt(QStringLiteral("opc.tcp://plc:4840"));
    m_modals->then([&](QDialog &dlg) {
        WAIT_FOR_SCAN_END(scanDialog(dlg), 10000);
        clickButton(dlg, "Btn_Cancel");
    });
    // Cancel returns false, but the dialog keeps the rows of the scan it ran.
    QVERIFY(!m_dialog->Scan_Server(first));
    QCOMPARE(calls.load(), 1);

    // With no address, the dialog shows the rows it already holds and does not start a browse.
    TOPC_UA_Server noAddress = serverAt(QString());
    m_modals->then([&](QDialog &dlg) {
        TFOPC_UA_Scan_Server &d = scanDialog(dlg);
        QVERIFY(!waitingLabel(d)->isVisible());
        // The timer is what starts a browse: unarmed, none will come.
        QVERIFY(!scanTimer(d)->isActive());
        QVERIFY(!d.isScanning());
        QCOMPARE(column(d.gridModel(), ScanColumn::DisplayName), QStringList({"A", "B"}));
        clickButton(d, "Btn_OK");
    });
    QVERIFY(m_dialog->Scan_Server(noAddress));
    // Still one call: the rows came from the first scan, not a new browse.
    QCOMPARE(calls.load(), 1);
    QCOMPARE(names(noAddress.Var_List_R), QStringList({"A", "B"}));
}

// Cancel is clicked as soon as the dialog opens, before the timer can start the browse.
void tst_ScanServer::closingBeforeTheScanStarts()
{
    std::atomic<int> calls{0};
    m_dialog->setScanFunction(returning({variable("A")}, &calls));
    TOPC_UA_Server server = serverAt(QStringLiteral("opc.tcp://plc:4840"));
    m_modals->then([&](QDialog &dlg) { clickButton(dlg, "Btn_Cancel"); });
    QVERIFY(!m_dialog->Scan_Server(server));
    // Closing stops the timer, so the browse never starts and the scan function is never called.
    QVERIFY(!scanTimer(*m_dialog)->isActive());
    QCOMPARE(calls.load(), 0);
    QVERIFY(!m_dialog->isScanning());
}

// The first browse polls the cancel flag every 5 ms, then sleeps 800 ms before it returns. Closing
// has to finish well inside that sleep.
void tst_ScanServer::progressThenClosingAbandonsTheScan()
{
    // The first browse reports progress, runs until it is cancelled and then takes its time to end;
    // the second returns at once.
    std::atomic<int> calls{0};
    std::atomic<bool> firstCancelled{false};
    std::atomic<bool> firstEnded{false};
    m_dialog->setScanFunction([&](const uaprobe::ScanSettings &, const uaprobe::ProgressCallback &progress,
                                  const std::atomic<bool> *cancel) {
        ScanResult r;
        // The shared counter tells the first call from the second, because both runs use the same
        // lambda.
        if (++calls == 1) {
            // 120 nodes browsed and 45 variables found give the progress text checked below.
            progress({120, 45, 0});
            while (!cancel->load())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            firstCancelled = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(800));
            r.variables.push_back(variable("Stale"));
            firstEnded = true;
            return r;
        }
        r.variables.push_back(variable("Fresh"));
        return r;
    });
    TOPC_UA_Server server = serverAt(QStringLiteral("opc.tcp://plc:4840"));
    // Stays -1 unless the callback reaches the Cancel click; the check after Scan_Server requires
    // 0 or more.
    qint64 closeTook = -1;
    m_modals->then([&](QDialog &dlg) {
        TFOPC_UA_Scan_Server &d = scanDialog(dlg);
        QTRY_COMPARE(d.progressText(), QStringLiteral("Nodes browsed: 120 - variables found: 45"));
        QVERIFY(waitingLabel(d)->isVisible());
        QVERIFY(d.isScanning());
        // The window keeps handling events while the browse runs.
        QTest::qWait(100);
        QVERIFY(d.isScanning());
        QElapsedTimer timer;
        timer.start();
        clickButton(d, "Btn_Cancel");
        closeTook = timer.elapsed();
    });
    QVERIFY(!m_dialog->Scan_Server(server));
    QVERIFY(firstCancelled);
    // Under 350 ms, against the worker's 800 ms sleep, so Scan_Server returned without waiting for
    // the worker to finish.
    QVERIFY2(closeTook >= 0 && closeTook < 350, qPrintable(QString::number(closeTook)));
    // The worker has seen the cancel flag but is still in its 800 ms sleep.
    QVERIFY(!firstEnded); // still on its way out, and nobody waits for it

    // Opened again at once: a browse of its own, untouched by the one still ending.
    m_modals->then([&](QDialog &dlg) {
        TFOPC_UA_Scan_Server &d = scanDialog(dlg);
        WAIT_FOR_SCAN_END(d, 10000);
        QCOMPARE(column(d.gridModel(), ScanColumn::DisplayName), QStringList({"Fresh"}));
        // Waits until the cancelled worker returns "Stale", after "Fresh" has already been shown.
        QTRY_VERIFY(firstEnded);
        // The abandoned worker is gone only after its end was handled: the stale list was dropped.
        QTRY_COMPARE(d.findChildren<ScanWorker *>().size(), 0);
        // The stale result arrived after the fresh one and did not replace it.
        QCOMPARE(column(d.gridModel(), ScanColumn::DisplayName), QStringList({"Fresh"}));
        clickButton(d, "Btn_OK");
    });
    QVERIFY(m_dialog->Scan_Server(server));
    QCOMPARE(names(server.Var_List_R), QStringList({"Fresh"}));
    // Two calls: the abandoned browse and the fresh one.
    QCOMPARE(calls.load(), 2);
}

void tst_ScanServer::certificateDecision_data()
{
    QTest::addColumn<bool>("expired");     // a certificate that fails more than trust
    QTest::addColumn<QString>("button");   // what the user presses; empty: closes the window
    QTest::addColumn<int>("scans");        // how many scans run in all
    QTest::addColumn<bool>("trustedOnce"); // the second scan trusts the certificate for itself only
    QTest::addColumn<QString>("storedIn"); // where the certificate was copied
    QTest::addColumn<QString>("status");
    // Trust copies the certificate into trusted/certs and a second scan runs, which shows no
    // error.
    QTest::newRow("trust") << false << "Btn_Trust" << 2 << false << "trusted/certs" << QString();
    // Trust Once runs the second scan with the certificate passed in its own settings and stores
    // no file.
    QTest::newRow("trust-once") << false << "Btn_Trust_Once" << 2 << true << QString() << QString();
    QTest::newRow("reject") << false << "Btn_Reject" << 1 << false << "rejected/certs"
                            << "The server's certificate was rejected: the scan has ended.";
    QTest::newRow("closed") << false << QString() << 1 << false << QString()
                            << "The server's certificate was not trusted: the scan has ended.";
    // Trust is not offered for an expired certificate; pressing the disabled button does nothing.
    QTest::newRow("expired-trust-refused") << true << "Btn_Trust" << 1 << false << QString()
                                           << "The server's certificate was not trusted: the scan has ended.";
    QTest::newRow("expired-reject") << true << "Btn_Reject" << 1 << false << "rejected/certs"
                                    << "The server's certificate was rejected: the scan has ended.";
}

// The first scan is refused over the certificate; the user's decision in the certificate dialog
// decides whether a second scan runs.
void tst_ScanServer::certificateDecision()
{
    QFETCH(bool, expired);
    QFETCH(QString, button);
    QFETCH(int, scans);
    QFETCH(bool, trustedOnce);
    QFETCH(QString, storedIn);
    QFETCH(QString, status);
    // The PKI folders are wiped so each row starts with empty trusted and rejected folders.
    QDir(m_home.path() + QStringLiteral("/PKI")).removeRecursively();

    const TestCertificate certificate = makeTestCertificate({});
    uaprobe::CertificateCheck check;
    uaprobe::describeCertificate(certificate.der, check.certificate);
    // Untrusted is always a finding; adding TimeInvalid makes the certificate expired, and that
    // disables Trust.
    check.findings = {uaprobe::CertificateFinding::Untrusted};
    if (expired)
        check.findings.push_back(uaprobe::CertificateFinding::TimeInvalid);
    std::vector<uaprobe::ScanSettings> seen;
    // The first call reports the refusal with BadCertificateUntrusted and certificateRefused set;
    // any later call returns Speed. Each call records the settings it was given.
    m_dialog->setScanFunction(
        [&](const uaprobe::ScanSettings &s, const uaprobe::ProgressCallback &, const std::atomic<bool> *) {
            seen.push_back(s);
            ScanResult r;
            r.certificate = check;
            if (seen.size() == 1) {
                r.status = uaprobe::Status::BadCertificateUntrusted;
                r.certificateRefused = true;
            } else {
                r.variables = {variable("Speed")};
            }
            return r;
        });
    TOPC_UA_Server server = serverAt(QStringLiteral("opc.tcp://plc:4840"));
    server.SecurityType = QStringLiteral("Sign");
    server.SecurityPolicy = QStringLiteral("Basic 256 SHA 256");
    // Read inside the certificate dialog's callback and checked after Scan_Server returns.
    QString findings;
    bool trustEnabled = true;
    m_modals->then([&](QDialog &dlg) {
        TFOPC_UA_Scan_Server &d = scanDialog(dlg);
        // The certificate dialog opens while this callback waits here, so the checks below already
        // see the state after the decision.
        WAIT_FOR_SCAN_END(d, 10000);
        QCOMPARE(d.errorText(), status);
        QCOMPARE(d.gridModel()->dataRowCount(), 1);
        // List_Var holds Speed only when the decision led to a second scan.
        QCOMPARE(d.List_Var.size(), scans == 2 ? 1 : 0);
        clickButton(d, "Btn_Cancel");
    });
    m_modals->then([&](QDialog &dlg) {
        // The cast relies on the second modal being the certificate dialog, which the check on the
        // opened list confirms.
        auto &c = static_cast<ScanCertificateDialog &>(dlg);
        QCOMPARE(c.findChild<QLineEdit *>(QStringLiteral("E_Sha1"))->text(),
                 QString::fromStdString(check.certificate.sha1));
        QCOMPARE(c.findChild<QLineEdit *>(QStringLiteral("E_Subject"))->text(),
                 QStringLiteral("CN=uaprobe test server"));
        QCOMPARE(c.findChild<QLineEdit *>(QStringLiteral("E_Application_Uri"))->text(),
                 QStringLiteral("urn:cfg4416:test-server"));
        findings = c.findingsText();
        trustEnabled = c.findChild<QPushButton *>(QStringLiteral("Btn_Trust"))->isEnabled();
        // An empty button name leaves the certificate dialog closed by the window itself; pressing
        // a disabled Trust does nothing.
        if (!button.isEmpty())
            clickButton(c, button.toLatin1().constData());
    });
    // The scan dialog is always closed with Cancel, so Scan_Server returns false in every row.
    QVERIFY(!m_dialog->Scan_Server(server));
    QCOMPARE(m_modals->opened, (QStringList{"TFOPC_UA_Scan_Server", "ScanCertificateDialog"}));
    QVERIFY2(findings.startsWith(QStringLiteral("The certificate is not trusted")), qPrintable(findings));
    QCOMPARE(trustEnabled, !expired);
    QCOMPARE(findings.contains(QStringLiteral("cannot be trusted until")), expired);
    QCOMPARE(int(seen.size()), scans);
    if (scans == 2)
        QCOMPARE(seen[1].connection.trustOnce.empty(), !trustedOnce);
    // The stored file is named by the thumbprint of the DER. Each folder holds exactly that one
    // file when it is the row's storedIn folder, and nothing otherwise.
    const QString thumbprintFile =
        QString::fromStdString(uaprobe::TrustStore::thumbprintFileName(certificate.der));
    for (const QString &folder : {QStringLiteral("trusted/certs"), QStringLiteral("rejected/certs")}) {
        const QStringList files =
            QDir(m_home.path() + QStringLiteral("/PKI/") + folder).entryList(QDir::Files);
        QCOMPARE(files, folder == storedIn ? QStringList{thumbprintFile} : QStringList());
    }
}

// QTEST_MAIN supplies main(). The .moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(tst_ScanServer)
#include "tst_scanserver.moc"
