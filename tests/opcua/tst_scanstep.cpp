#include "appstate.h"
#include "scriptedservices.h"
#include "tfboot.h"
#include "tfopc_ua_add_server.h"
#include "tfopc_ua_client_access.h"
#include "tfopc_ua_scan_server.h"
#include "tftesseraefirmware.h"
#include "windowset.h"

#include <QTemporaryDir>
#include <QTest>

// The scan dialog in the program's window set: created with the others, reached from the editor's
// Scan, refreshed on a language change.
class tst_ScanStep : public QObject
{
    Q_OBJECT

private slots:
    void editorScanOpensTheDialog();
};

void tst_ScanStep::editorScanOpensTheDialog()
{
    QTemporaryDir home;
    appState().setHomeFolder(home.path());
    WindowSet &windows = WindowSet::create();
    QVERIFY(windows.opcUaScanServer);
    QCOMPARE(windows.opcUaScanServer->parent(), windows.main);
    // Created right after the server dialog and before the update dialog.
    const QObjectList created = windows.main->children();
    QCOMPARE(created.indexOf(windows.opcUaScanServer), created.indexOf(windows.opcUaAddServer) + 1);
    QVERIFY(created.indexOf(windows.opcUaScanServer) < created.indexOf(windows.boot));

    ScriptedMessages messages;
    ScriptedModals modals;
    TFOPC_UA_Client_Access &editor = *windows.opcUaClientAccess;
    // A server without an address opens the dialog on the (empty) last list, without a browse.
    TOPC_UA_Server server;
    server.Authorization = QStringLiteral("Anonymous");
    editor.OPC_UA_Server_List = {server};
    editor.Show_OPC_UA_Server_List();
    editor.selectServer(0);
    bool browsing = true;
    modals.then([&](QDialog &d) {
        browsing = static_cast<TFOPC_UA_Scan_Server &>(d).isScanning();
        clickButton(d, "Btn_OK");
    });
    editor.Scan_Server();
    QCOMPARE(modals.opened, QStringList({"TFOPC_UA_Scan_Server"}));
    QVERIFY(!browsing);
    QVERIFY(editor.OPC_UA_Server_List[0].Var_List_R.isEmpty());
    QVERIFY(messages.shown.isEmpty());

    windows.opcUaScanServer->setWindowTitle(QString());
    windows.Change_Language();
    QCOMPARE(windows.opcUaScanServer->windowTitle(), QStringLiteral("Scan Server OPC UA"));
}

QTEST_MAIN(tst_ScanStep)
#include "tst_scanstep.moc"
