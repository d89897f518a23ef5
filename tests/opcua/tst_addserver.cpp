/*
 * Widget tests for the dialog that adds or modifies an OPC UA server record. They check control
 * visibility and geometry for each authorization choice, the security policy lock, the OK-button
 * checks, paste filtering, and what copyToServer stores. Modal runs go through ScriptedModals:
 * then queues a callback that drives the open dialog, and exec returns the dialog's result.
 * ScriptedMessages collects the message texts shown meanwhile. English texts are loaded once, so
 * titles and errors compare against English strings.
 */
#include "scriptedservices.h"
#include "texttable.h"
#include "tfopc_ua_add_server.h"
#include "topc_ua_server.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

namespace {

template<typename T>
T *child(QWidget &w, const char *name)
{
    // Finds a control by object name and aborts the whole run with qFatal if it is missing, so a
    // renamed control fails loudly instead of crashing on a null pointer.
    T *c = w.findChild<T *>(QString::fromLatin1(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

// A disabled record using certificate authorization with Sign and Basic 256. The user name "kept"
// is set even though certificate auth hides that field, and the certificate spans two lines.
TOPC_UA_Server certificateServer()
{
    TOPC_UA_Server s;
    s.Enable = false;
    s.ServerAddress = QStringLiteral("opc.tcp://plc:4840");
    s.Authorization = QStringLiteral("Certificate");
    s.UserName = QStringLiteral("kept");
    s.Certificate = QStringLiteral("CERT\nLINE");
    s.PrivateKey = QStringLiteral("KEY");
    s.SecurityType = QStringLiteral("Sign");
    s.SecurityPolicy = QStringLiteral("Basic 256");
    s.Mnemonic = QStringLiteral("plc");
    return s;
}

} // namespace

class tst_AddServer : public QObject
{
    Q_OBJECT

private slots:
    // Loads the English texts that the titles and error messages below are compared against.
    void initTestCase() { Text_Table().Load_English_Texts(); }
    void layoutByAuthorization_data();
    void layoutByAuthorization();
    void policyLock();
    void checks_data();
    void checks();
    void modifyThenAdd();
    void hiddenFieldsStayInRecord();
    void modifyShowsLockedPolicy();
    void combosArePureLists();
    void deviceTextsRefuseZeroBytes_data();
    void deviceTextsRefuseZeroBytes();
};

void tst_AddServer::layoutByAuthorization_data()
{
    QTest::addColumn<int>("auth");
    QTest::addColumn<bool>("user");
    QTest::addColumn<bool>("certificate");
    QTest::addColumn<int>("secTypeTop");
    QTest::addColumn<int>("mnemonicTop");
    QTest::addColumn<int>("height");

    // Auth indexes 0, 1 and 2 are anonymous, user/password and certificate. User fields push the
    // layout down 64 px (168 to 232); certificate fields push it down 200 px (168 to 368). The
    // mnemonic field is always 64 px below the security type, and the height 76 px below the
    // mnemonic (232+76=308).
    QTest::newRow("anonymous") << 0 << false << false << 168 << 232 << 308;
    QTest::newRow("user-password") << 1 << true << false << 232 << 296 << 372;
    QTest::newRow("certificate") << 2 << false << true << 368 << 432 << 508;
}

void tst_AddServer::layoutByAuthorization()
{
    QFETCH(int, auth);
    QFETCH(bool, user);
    QFETCH(bool, certificate);
    QFETCH(int, secTypeTop);
    QFETCH(int, mnemonicTop);
    QFETCH(int, height);
    TFOPC_UA_Add_Server d;
    // The dialog must be shown, because isVisible is false for every child of a hidden widget.
    d.show();
    child<QComboBox>(d, "CB_Auth")->setCurrentIndex(auth);
    QCOMPARE(child<QLineEdit>(d, "E_User")->isVisible(), user);
    QCOMPARE(child<QLineEdit>(d, "E_Pass")->isVisible(), user);
    QCOMPARE(child<QLabel>(d, "L_User")->isVisible(), user);
    QCOMPARE(child<QPlainTextEdit>(d, "RE_Certificate")->isVisible(), certificate);
    QCOMPARE(child<QPlainTextEdit>(d, "RE_Priv_Key")->isVisible(), certificate);
    QCOMPARE(child<QComboBox>(d, "CB_Sec_Type")->y(), secTypeTop);
    // The security type label sits 3 px below its combo.
    QCOMPARE(child<QLabel>(d, "L_Sec_Type")->y(), secTypeTop + 3);
    QCOMPARE(child<QLineEdit>(d, "E_Mnemonic")->y(), mnemonicTop);
    QCOMPARE(d.height(), height);
    QCOMPARE(d.width(), 407);
    if (certificate) {
        QCOMPARE(child<QPlainTextEdit>(d, "RE_Certificate")->height(), 89);
        // The private key box starts at 268, below the 89 px certificate box.
        QCOMPARE(child<QPlainTextEdit>(d, "RE_Priv_Key")->y(), 268);
    }
    // Back to anonymous shrinks the dialog again.
    child<QComboBox>(d, "CB_Auth")->setCurrentIndex(0);
    QCOMPARE(d.height(), 308);
}

void tst_AddServer::policyLock()
{
    TFOPC_UA_Add_Server d;
    d.show();
    auto *type = child<QComboBox>(d, "CB_Sec_Type");
    auto *policy = child<QComboBox>(d, "CB_Sec_Policy");
    // The policy combo is locked while the security type is at index 0.
    QVERIFY(!policy->isEnabled());
    type->setCurrentIndex(1);
    QVERIFY(policy->isEnabled());
    policy->setCurrentIndex(3);
    type->setCurrentIndex(2);
    QCOMPARE(policy->currentIndex(), 3); // enabling again changes nothing
    type->setCurrentIndex(0);
    QVERIFY(!policy->isEnabled());
    // Returning to index 0 locks the policy again and resets it to "None", discarding the index 3
    // chosen earlier.
    QCOMPARE(policy->currentText(), QStringLiteral("None"));
}

void tst_AddServer::checks_data()
{
    QTest::addColumn<int>("auth");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("certificate");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("message"); // empty: accepted

    // The whitespace-only address "   ", password " " and certificate "\n" are all rejected, so
    // these checks ignore surrounding whitespace.
    QTest::newRow("anonymous-no-credentials") << 0 << "opc.tcp://a" << "" << "" << "" << "" << "";
    QTest::newRow("blank-address") << 0 << "   " << "" << "" << "" << ""
                                   << "Error!! The Server Address cannot be empty";
    QTest::newRow("user-empty") << 1 << "opc.tcp://a" << "" << "pw" << "" << ""
                                << "Error!! The Username cannot be empty";
    QTest::newRow("password-blank") << 1 << "opc.tcp://a" << "op" << " " << "" << ""
                                    << "Error!! The Password cannot be empty";
    QTest::newRow("user-password-ok") << 1 << "opc.tcp://a" << "op" << "pw" << "" << "" << "";
    QTest::newRow("certificate-empty") << 2 << "opc.tcp://a" << "" << "" << "\n" << "k"
                                       << "Error!! The Certificate cannot be empty";
    QTest::newRow("key-empty") << 2 << "opc.tcp://a" << "" << "" << "c" << ""
                               << "Error!! The Private Key cannot be empty";
    QTest::newRow("certificate-ok") << 2 << "opc.tcp://a" << "" << "" << "c" << "k" << "";
}

void tst_AddServer::checks()
{
    QFETCH(int, auth);
    QFETCH(QString, address);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, certificate);
    QFETCH(QString, key);
    QFETCH(QString, message);
    ScriptedMessages messages;
    ScriptedModals modals;
    TFOPC_UA_Add_Server d;
    // AddMode is set explicitly, unlike the layout tests, which use the dialog's default.
    d.FormType = TFOPC_UA_Add_Server::AddMode;
    modals.then([&](QDialog &dialog) {
        child<QLineEdit>(dialog, "E_Server_Add")->setText(address);
        child<QComboBox>(dialog, "CB_Auth")->setCurrentIndex(auth);
        child<QLineEdit>(dialog, "E_User")->setText(user);
        child<QLineEdit>(dialog, "E_Pass")->setText(password);
        child<QPlainTextEdit>(dialog, "RE_Certificate")->setPlainText(certificate);
        child<QPlainTextEdit>(dialog, "RE_Priv_Key")->setPlainText(key);
        clickButton(dialog, "Btn_OK");
        // A failed check keeps the dialog open.
        QCOMPARE(dialog.isVisible(), !message.isEmpty());
    });
    // Accepted when the row expects no message; otherwise the result must be Rejected.
    QCOMPARE(modals.exec(d), message.isEmpty() ? int(QDialog::Accepted) : int(QDialog::Rejected));
    // A failing row must show exactly one message, and an accepted row must show none.
    QCOMPARE(messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
}

void tst_AddServer::deviceTextsRefuseZeroBytes_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("kept");
    // The device keeps the low 8 bits of each character: U+4E00 and U+0100 would end its text.
    QTest::newRow("address") << "E_Server_Add" << QStringLiteral("opc.tcp://pl\u00e7:4840");
    QTest::newRow("user") << "E_User" << QStringLiteral("op\u0141");
    QTest::newRow("password") << "E_Pass" << QStringLiteral("pw\u00e9");
}

void tst_AddServer::deviceTextsRefuseZeroBytes()
{
    QFETCH(QString, field);
    QFETCH(QString, kept);
    TFOPC_UA_Add_Server d;
    auto *edit = child<QLineEdit>(d, qPrintable(field));
    // U+4E00 is inserted after the first two characters and U+0100 at the end; both have low byte
    // 0x00. The edit must end up holding exactly kept, so the field drops only those two.
    QGuiApplication::clipboard()->setText(kept.left(2) + QChar(0x4E00) + kept.mid(2) + QChar(0x0100));
    edit->paste();
    QCOMPARE(edit->text(), kept);
}

void tst_AddServer::modifyThenAdd()
{
    ScriptedModals modals;
    TFOPC_UA_Add_Server d;
    d.FormType = TFOPC_UA_Add_Server::ModifyMode;
    // Modify mode is filled from the certificate record before opening, so the first run should
    // show its values at the 508 px certificate height.
    d.fillFromServer(certificateServer());
    modals.then([](QDialog &dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Modify OPC UA Server"));
        QCOMPARE(child<QLabel>(dialog, "L_SW_Desc")->text(), QStringLiteral("Modify OPC UA Server"));
        QCOMPARE(child<QLineEdit>(dialog, "E_Server_Add")->text(), QStringLiteral("opc.tcp://plc:4840"));
        QCOMPARE(child<QComboBox>(dialog, "CB_Sec_Policy")->currentText(), QStringLiteral("Basic 256"));
        QCOMPARE(dialog.height(), 508);
        QVERIFY(!child<QCheckBox>(dialog, "CB_OPC_UA_Server_Enable")->isChecked());
    });
    modals.exec(d);

    // The same dialog object is reopened in AddMode. Every field must be back to its empty
    // default, Enable checked and the height 308, so add mode drops the values filled in before.
    d.FormType = TFOPC_UA_Add_Server::AddMode;
    modals.then([](QDialog &dialog) {
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Add OPC UA Server"));
        QVERIFY(child<QCheckBox>(dialog, "CB_OPC_UA_Server_Enable")->isChecked());
        QCOMPARE(child<QLineEdit>(dialog, "E_Server_Add")->text(), QString());
        QCOMPARE(child<QComboBox>(dialog, "CB_Auth")->currentIndex(), 0);
        QCOMPARE(child<QLineEdit>(dialog, "E_User")->text(), QString());
        QCOMPARE(child<QPlainTextEdit>(dialog, "RE_Certificate")->toPlainText(), QString());
        QCOMPARE(child<QComboBox>(dialog, "CB_Sec_Type")->currentIndex(), 0);
        QCOMPARE(child<QComboBox>(dialog, "CB_Sec_Policy")->currentIndex(), 0);
        QCOMPARE(child<QLineEdit>(dialog, "E_Mnemonic")->text(), QString());
        QCOMPARE(dialog.height(), 308);
    });
    modals.exec(d);
}

void tst_AddServer::hiddenFieldsStayInRecord()
{
    ScriptedModals modals;
    TFOPC_UA_Add_Server d;
    d.FormType = TFOPC_UA_Add_Server::AddMode;
    modals.then([](QDialog &dialog) {
        // The leading and trailing spaces are kept to show that the address is stored untrimmed.
        child<QLineEdit>(dialog, "E_Server_Add")->setText(QStringLiteral(" opc.tcp://x:4840 "));
        child<QComboBox>(dialog, "CB_Auth")->setCurrentIndex(1);
        child<QLineEdit>(dialog, "E_User")->setText(QStringLiteral("typed"));
        // Switching to certificate auth hides the user field, but its text must still reach the
        // record.
        child<QComboBox>(dialog, "CB_Auth")->setCurrentIndex(2);
        child<QPlainTextEdit>(dialog, "RE_Certificate")->setPlainText(QStringLiteral("c"));
        child<QPlainTextEdit>(dialog, "RE_Priv_Key")->setPlainText(QStringLiteral("k"));
        child<QComboBox>(dialog, "CB_Sec_Type")->setCurrentIndex(2);
        child<QComboBox>(dialog, "CB_Sec_Policy")->setCurrentIndex(4);
        clickButton(dialog, "Btn_OK");
    });
    QCOMPARE(modals.exec(d), int(QDialog::Accepted));
    TOPC_UA_Server s;
    // copyToServer is read after the accepted run and copies the dialog's fields into the record.
    d.copyToServer(s);
    QCOMPARE(s.Enable, true);
    QCOMPARE(s.ServerAddress, QStringLiteral(" opc.tcp://x:4840 ")); // untrimmed
    QCOMPARE(s.UserName, QStringLiteral("typed"));
    QCOMPARE(s.Authorization, QStringLiteral("Certificate"));
    // Type index 2 and policy index 4 map to these exact strings.
    QCOMPARE(s.SecurityType, QStringLiteral("Sign and Encrypt"));
    QCOMPARE(s.SecurityPolicy, QStringLiteral("AES 128 SHA 256 RSA OAEP"));
}

void tst_AddServer::modifyShowsLockedPolicy()
{
    ScriptedModals modals;
    TFOPC_UA_Add_Server d;
    TOPC_UA_Server s = certificateServer();
    // A record whose type is None but whose policy is set: the dialog must show a locked "None"
    // and save "None", while the certificate text passes through unchanged.
    s.SecurityType = QStringLiteral("None");
    s.SecurityPolicy = QStringLiteral("Basic 256 SHA 256");
    d.FormType = TFOPC_UA_Add_Server::ModifyMode;
    d.fillFromServer(s);
    modals.then([](QDialog &dialog) {
        QCOMPARE(child<QComboBox>(dialog, "CB_Sec_Policy")->currentText(), QStringLiteral("None"));
        QVERIFY(!child<QComboBox>(dialog, "CB_Sec_Policy")->isEnabled());
        clickButton(dialog, "Btn_OK");
    });
    QCOMPARE(modals.exec(d), int(QDialog::Accepted));
    d.copyToServer(s);
    QCOMPARE(s.SecurityPolicy, QStringLiteral("None"));
    QCOMPARE(s.Certificate, QStringLiteral("CERT\nLINE"));
}

void tst_AddServer::combosArePureLists()
{
    TFOPC_UA_Add_Server d;
    // None of the three combos is editable, so only their listed items can be chosen.
    for (const char *name : {"CB_Auth", "CB_Sec_Type", "CB_Sec_Policy"})
        QVERIFY2(!child<QComboBox>(d, name)->isEditable(), name);
    // Six policies; index 5, the last one, is this entry.
    QCOMPARE(child<QComboBox>(d, "CB_Sec_Policy")->count(), 6);
    QCOMPARE(child<QComboBox>(d, "CB_Sec_Policy")->itemText(5), QStringLiteral("AES 256 SHA 256 RSA PSS"));
}

// QTEST_MAIN builds a full application, which the widgets and the clipboard need.
QTEST_MAIN(tst_AddServer)
#include "tst_addserver.moc"
