/*
 * Tests the main window's third step end to end. It points the application state at a temporary
 * home folder, builds the window set and presses the step twice: first with no active
 * configuration, then with a project folder holding a two-server client file. ScriptedMessages and
 * ScriptedModals record what is shown or opened. This lets the test check that the refusal gives
 * one message and no dialog, and that the opened editor sees both servers and the grid options.
 * Set_Files runs after the active name and path are set and before the copy, which writes to
 * state.File_OPC_UA_Client.
 */
#include "appstate.h"
#include "gridview.h"
#include "scriptedservices.h"
#include "tfopc_ua_add_server.h"
#include "tfopc_ua_client_access.h"
#include "tftesseraefirmware.h"
#include "windowset.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// Step 3 of the main window opens the client access editor on the active configuration's file.
class tst_ClientAccessStep : public QObject
{
    Q_OBJECT

private slots:
    void stepOpensEditor();
};

void tst_ClientAccessStep::stepOpensEditor()
{
    QTemporaryDir home;
    AppState &state = appState();
    // The home folder is set before WindowSet::create, so the windows are built against the
    // temporary folder.
    state.setHomeFolder(home.path());
    WindowSet &windows = WindowSet::create();
    QVERIFY(windows.opcUaClientAccess && windows.opcUaAddServer);
    QCOMPARE(windows.opcUaClientAccess->parent(), windows.main);
    auto *step = windows.main->findChild<QPushButton *>(QStringLiteral("Btn_OPC_UA_Client_Access"));
    QVERIFY(step);

    ScriptedMessages messages;
    ScriptedModals modals;
    // No configuration: refused before the editor opens.
    state.Active_Conf_Path.clear();
    windows.main->Btn_Click(step);
    QVERIFY(modals.opened.isEmpty());
    QCOMPARE(messages.shown.size(), 1);

    const QString folder = QDir(state.Dir_Projects).filePath(QStringLiteral("Plant"));
    QVERIFY(QDir().mkpath(folder));
    state.Active_Conf_Name = QStringLiteral("Plant");
    state.Active_Conf_Path = folder;
    state.Set_Files();
    QVERIFY(QFile::copy(QDir(qEnvironmentVariable("CFG4416_TEST_DATA")).filePath(QStringLiteral("editor_two_servers.xml")),
                        state.File_OPC_UA_Client));
    state.En_Jump_Field = true;
    // Starts at -1 so the comparison below also shows that the modal callback ran.
    int servers = -1;
    GridOptions options;
    modals.then([&](QDialog &d) {
        // The cast relies on the opened modal being the client access editor; the name check after
        // the click confirms it.
        auto &editor = static_cast<TFOPC_UA_Client_Access &>(d);
        servers = int(editor.OPC_UA_Server_List.size());
        options = editor.variableGrid(VariableGrid::Read)->gridOptions();
    });
    windows.main->Btn_Click(step);
    QCOMPARE(modals.opened, QStringList({"TFOPC_UA_Client_Access"}));
    QCOMPARE(servers, 2);
    // The options as they are when the step opens reach the editor's grids.
    QCOMPARE(options, (GridOptions{true, false}));

    // A language change reaches both windows without trouble.
    windows.Change_Language();
    QCOMPARE(windows.opcUaAddServer->windowTitle(), QStringLiteral("Add OPC UA Server"));
}

QTEST_MAIN(tst_ClientAccessStep)
#include "tst_clientaccessstep.moc"
