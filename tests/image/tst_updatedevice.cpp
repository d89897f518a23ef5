/*
 * Drives step 5 of the main window by clicking its Btn_CreateBin button, against a temporary home
 * folder. Each test makes a configuration active with a given client file and clicks the button,
 * while scripted message boxes and modal dialogs record what the window shows. On success, the
 * bank files must already exist when the TFBoot dialog opens, and what that dialog remembers is
 * copied back into the application state. On a build error, only an error message appears and the
 * bin folder stays empty.
 */
#include "appstate.h"
#include "bankfiles.h"
#include "imagefixtures.h"
#include "scriptedservices.h"
#include "tfboot.h"
#include "tftesseraefirmware.h"
#include "windowset.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace ImageFixtures;

// Step 5 of the main window: the images are built and written, or the error is shown and nothing
// else happens.
class TestUpdateDevice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void successOpensTheUpdateDialog();
    void buildErrorShowsTheMessage();

private:
    void activate(const QString &name, const QByteArray &client);
    void pressStep5();

    QTemporaryDir m_home;
};

void TestUpdateDevice::initTestCase()
{
    // The home folder is set before the windows are created, and every test here uses this one set
    // of windows.
    appState().setHomeFolder(m_home.path());
    WindowSet::create();
}

void TestUpdateDevice::activate(const QString &name, const QByteArray &client)
{
    AppState &state = appState();
    state.Active_Conf_Name = name;
    state.Active_Conf_Path = state.Dir_Projects + QDir::separator() + name;
    QVERIFY(QDir().mkpath(state.Active_Conf_Path + QStringLiteral("/bin")));
    // Set_Files derives the configuration's file paths from the name and path just set, including
    // File_OPC_UA_Client, which is written next.
    state.Set_Files();
    QVERIFY(writeFile(state.File_OPC_UA_Client, client));
}

void TestUpdateDevice::pressStep5()
{
    auto *button = WindowSet::instance().main->findChild<QPushButton *>(QStringLiteral("Btn_CreateBin"));
    QVERIFY(button);
    button->click();
}

void TestUpdateDevice::successOpensTheUpdateDialog()
{
    activate(QStringLiteral("good"), readFile(testData(QStringLiteral("worked/OPC_UA_Client.xml"))));
    appState().Last_IP_Address = QStringLiteral("10.0.0.9");
    ScriptedMessages messages;
    ScriptedModals modals;
    bool filesWrittenBeforeDialog = false;
    TFBoot::Folders handedFolders;
    QString handedAddress;
    // Runs while the dialog is open. It records whether both banks exist at that moment and what
    // the dialog was handed, then stores new remembered values in the dialog.
    modals.then([&](QDialog &d) {
        const BankFilePaths paths = bankFilePaths(appState().Active_Conf_Path);
        filesWrittenBeforeDialog = QFileInfo::exists(paths.bank1) && QFileInfo::exists(paths.bank2);
        auto &boot = static_cast<TFBoot &>(d);
        handedFolders = boot.folders;
        handedAddress = boot.remembered.Last_IP_Address;
        boot.remembered = {QStringLiteral("10.0.0.10"), 2, false}; // as an Execute that reached the device
    });
    pressStep5();
    // The dialog works on the active configuration's folders, and what it remembers is kept.
    QCOMPARE(handedFolders.Dir_Exe, appState().Dir_Exe);
    QCOMPARE(handedFolders.Dir_Master, appState().Dir_Master);
    QCOMPARE(handedFolders.Active_Conf_Path, appState().Active_Conf_Path);
    QCOMPARE(handedAddress, QStringLiteral("10.0.0.9"));
    QCOMPARE(appState().Last_IP_Address, QStringLiteral("10.0.0.10"));
    // Option 2 and no read-back come from the values stored in the dialog's callback, not from any
    // earlier state.
    QCOMPARE(appState().Update_Option, 2);
    QCOMPARE(appState().Update_Read_Back, false);
    const BankFilePaths paths = bankFilePaths(appState().Active_Conf_Path);
    QVERIFY(messages.shown.isEmpty());
    QCOMPARE(modals.opened, QStringList{"TFBoot"});
    QVERIFY(filesWrittenBeforeDialog);
    // Bank 1 is 2048 bytes, while bank 2's size depends on what the client file holds.
    QCOMPARE(QFileInfo(paths.bank1).size(), 2048);
    QCOMPARE(QFileInfo(paths.bank2).size(), 180 - 12); // no parameters file: no NTP text
}

void TestUpdateDevice::buildErrorShowsTheMessage()
{
    // A read variable whose Position attribute is the word "first" makes the build fail.
    activate(QStringLiteral("bad"), clientFile(server({}, variable({"Position=first"}), {})));
    ScriptedMessages messages;
    ScriptedModals modals;
    pressStep5();
    QVERIFY(modals.opened.isEmpty());
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown.first().icon, MessageIcon::Error);
    QCOMPARE(messages.shown.first().text,
             appState().File_OPC_UA_Client +
                 QStringLiteral(
                     ": server 1, read variable 1: the attribute Position is not an integer: \"first\""));
    // Nothing reaches bin when the build fails, not even bank 1.
    QCOMPARE(QDir(appState().Active_Conf_Path + QStringLiteral("/bin")).entryList(QDir::Files),
             QStringList());
}

QTEST_MAIN(TestUpdateDevice)
#include "tst_updatedevice.moc"
