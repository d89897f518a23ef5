/*
 * Builds each modal window from a factory, shows it active, and presses keys on whatever has the
 * focus. This checks that Escape rejects and closes every window, and that Return clicks a default
 * OK exactly once. Two cases use the OPC UA server dialog: Return in the address field runs the
 * same check as OK, and Return on a focused Cancel rejects without running any check.
 * ScriptedMessages catches message boxes so that none block a test.
 */
#include "scriptedservices.h"
#include "texttable.h"
#include "tfabout.h"
#include "tfboot.h"
#include "tfnew_project.h"
#include "tfopc_ua_add_server.h"
#include "tfopc_ua_client_access.h"
#include "tfopc_ua_scan_server.h"
#include "tfopenconf.h"
#include "tfpargen.h"
#include "tfprofinetfilename.h"
#include "tfsoftoptions.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

namespace {

using Factory = std::function<QDialog *()>;

// Wraps construction in a function so each data row builds its own window only when the test runs.
template <typename Window> Factory make()
{
    return [] { return static_cast<QDialog *>(new Window); };
}

// Shows the window and gives it the keyboard focus as a user's click would.
void showActive(QDialog &dialog)
{
    dialog.show();
    // Makes the dialog the active window so key clicks reach it, as they would after a user's
    // click.
    QApplication::setActiveWindow(&dialog);
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
}

} // namespace

// Lets QTest store Factory in a data column.
Q_DECLARE_METATYPE(Factory)

// Escape cancels every modal window; Enter clicks the window's OK unless a button other than OK has
// the focus.
class tst_DialogKeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Text_Table().Load_English_Texts(); }
    void escapeCancels_data();
    void escapeCancels();
    void enterClicksOk_data();
    void enterClicksOk();
    void enterAcceptsServerDialog();
    void enterOnFocusedCancelCancels();
};

void tst_DialogKeys::escapeCancels_data()
{
    QTest::addColumn<Factory>("factory");
    QTest::newRow("about") << make<TFAbout>();
    QTest::newRow("new configuration") << make<TFNew_Project>();
    QTest::newRow("open configuration") << make<TFOpenConf>();
    QTest::newRow("options") << make<TFSoftOptions>();
    QTest::newRow("parameters") << make<TFParGen>();
    QTest::newRow("client access") << make<TFOPC_UA_Client_Access>();
    QTest::newRow("server") << make<TFOPC_UA_Add_Server>();
    QTest::newRow("scan") << make<TFOPC_UA_Scan_Server>();
    QTest::newRow("PROFINET file name") << make<TFProfinetFileName>();
    QTest::newRow("update") << make<TFBoot>();
}

void tst_DialogKeys::escapeCancels()
{
    QFETCH(Factory, factory);
    ScriptedMessages messages;
    std::unique_ptr<QDialog> dialog(factory());
    showActive(*dialog);
    // Sends to the focused widget when there is one, so the key takes the path a user's key would.
    // Otherwise it goes to the dialog.
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : dialog.get();
    QTest::keyClick(target, Qt::Key_Escape);
    // The window must be hidden and rejected, not just unfocused.
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
}

void tst_DialogKeys::enterClicksOk_data()
{
    QTest::addColumn<Factory>("factory");
    QTest::addColumn<QString>("okName");
    QTest::newRow("about") << make<TFAbout>() << "LbButton1";
    QTest::newRow("new configuration") << make<TFNew_Project>() << "Btn_OK";
    QTest::newRow("open configuration") << make<TFOpenConf>() << "Btn_OK";
    QTest::newRow("options") << make<TFSoftOptions>() << "Btn_OK";
    QTest::newRow("server") << make<TFOPC_UA_Add_Server>() << "Btn_OK";
    QTest::newRow("PROFINET file name") << make<TFProfinetFileName>() << "Btn_OK";
}

void tst_DialogKeys::enterClicksOk()
{
    QFETCH(Factory, factory);
    QFETCH(QString, okName);
    ScriptedMessages messages;
    std::unique_ptr<QDialog> dialog(factory());
    auto *ok = dialog->findChild<QPushButton *>(okName);
    QVERIFY(ok);
    // Only the default button takes Return from fields that do not use it.
    QVERIFY(ok->isDefault());
    int clicks = 0;
    // Counts clicks from the moment of showing, so a second run of OK caused by one key would show
    // up as 2.
    connect(ok, &QPushButton::clicked, dialog.get(), [&] { ++clicks; });
    showActive(*dialog);
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : dialog.get();
    QTest::keyClick(target, Qt::Key_Return);
    // Once: a field's own Enter must not run OK a second time (a refusal would be shown twice).
    QCOMPARE(clicks, 1);
    // OK may refuse the empty fields, but with at most one message.
    QVERIFY(messages.shown.size() <= 1);
}

void tst_DialogKeys::enterAcceptsServerDialog()
{
    ScriptedMessages messages;
    TFOPC_UA_Add_Server dialog;
    // Set before showing, so the window opens in add mode.
    dialog.FormType = TFOPC_UA_Add_Server::AddMode;
    showActive(dialog);
    auto *address = dialog.findChild<QLineEdit *>(QStringLiteral("E_Server_Add"));
    QVERIFY(address);
    address->setFocus();
    QTest::keyClick(address, Qt::Key_Return);
    // The empty address is refused as OK refuses it, and the window stays.
    QCOMPARE(messages.texts(), QStringList{textAt(1428)});
    QVERIFY(dialog.isVisible());
    QTest::keyClicks(address, QStringLiteral("opc.tcp://127.0.0.1:4840"));
    // The keypad Enter key is accepted as well as Return.
    QTest::keyClick(address, Qt::Key_Enter);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void tst_DialogKeys::enterOnFocusedCancelCancels()
{
    ScriptedMessages messages;
    TFOPC_UA_Add_Server dialog;
    showActive(dialog);
    auto *cancel = dialog.findChild<QPushButton *>(QStringLiteral("Btn_Cancel"));
    cancel->setFocus();
    QTest::keyClick(cancel, Qt::Key_Return);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // No message means OK's checks did not run for Cancel.
    QVERIFY(messages.shown.isEmpty());
}

QTEST_MAIN(tst_DialogKeys)
#include "tst_dialogkeys.moc"
