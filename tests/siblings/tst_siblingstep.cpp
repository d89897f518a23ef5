// The sibling editors in the program: created once in their order, hidden for this device, reachable
// with --family, opened on the active configuration's files, and refreshed by a language change.
#include "appstate.h"
#include "gridmodel.h"
#include "gridview.h"
#include "scriptedservices.h"
#include "siblingeditor.h"
#include "texttable.h"
#include "tfbacnet_eng_unit.h"
#include "tftesseraefirmware.h"
#include "tftopictemplate.h"
#include "windowset.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// Each slot gets a fresh temporary home folder and a default application state from init; cleanup
// deletes the main window of the one window set the slot built with start.
class TestSiblingStep : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void createdInOrder();
    void hiddenForThisDevice();
    void familyPanel();
    void familyButtonOpensEditor();
    void helperWindowsFromEditors();
    void languageChange();

private:
    WindowSet &start(bool family);
    void openConfiguration();

    // The home folder handed to the application state; deleting it in cleanup removes the folder
    // and everything a test wrote there.
    QTemporaryDir *m_home = nullptr;
    // Stays null until start runs, so cleanup can tell whether there are windows to delete.
    WindowSet *m_windows = nullptr;
};

void TestSiblingStep::init()
{
    m_home = new QTemporaryDir;
    // Assigning a default AppState first drops the active configuration and file paths a previous
    // slot left behind.
    appState() = AppState();
    appState().setHomeFolder(m_home->path());
}

void TestSiblingStep::cleanup()
{
    if (m_windows) {
        // The dialogs are children of the main window (createdInOrder finds them there), so
        // deleting it deletes them too. WindowSet::create hands back a reference, so the set is
        // not freed here; assigning a default value drops its pointers to the deleted windows.
        delete m_windows->main;
        *m_windows = WindowSet();
        m_windows = nullptr;
    }
    delete m_home;
}

WindowSet &TestSiblingStep::start(bool family)
{
    // With family true the main window gets the family panel; every slot here that passes false
    // finds none.
    m_windows = &WindowSet::create(family);
    return *m_windows;
}

// Makes a "Plant" folder under the projects folder the active configuration, and Set_Files derives
// its file paths, which the editors are later compared against. A failed QVERIFY here ends only
// this helper, not the calling slot.
void TestSiblingStep::openConfiguration()
{
    AppState &state = appState();
    const QString folder = QDir(state.Dir_Projects).filePath(QStringLiteral("Plant"));
    // The folder must exist before Set_Files runs.
    QVERIFY(QDir().mkpath(folder));
    state.Active_Conf_Name = QStringLiteral("Plant");
    state.Active_Conf_Path = folder;
    state.Set_Files();
}

void TestSiblingStep::createdInOrder()
{
    WindowSet &w = start(false);
    QStringList created;
    // children() also holds widgets and layouts, so only QDialog children are kept, in the order
    // they were parented to the main window.
    for (QObject *child : w.main->children()) {
        if (qobject_cast<QDialog *>(child))
            created << child->objectName();
    }
    const QStringList expected{"TFParGen",
                               "TFNew_Project",
                               "TFOpenConf",
                               "TFAbout",
                               "TFSoftOptions",
                               "TFOPC_UA_Client_Access",
                               "TFOPC_UA_Add_Server",
                               "TFOPC_UA_Scan_Server",
                               "TFBoot",
                               "TFBACnet_Eng_Unit",
                               "TFBACnetSlaveSetAccess",
                               "TFProfinetFileName",
                               "TFReceiveCAN",
                               "TFTransmitCAN",
                               "TFSet_PDO_Access",
                               "TFSet_SDO_Client_Access",
                               "TFSet_SDO_Server_Access",
                               "TFDMXDefVal",
                               "TFReceiveJ1939",
                               "TFTransmitJ1939",
                               "TFReceiveNMEA",
                               "TFTransmitNMEA",
                               "TFSNMP_Trap_Access",
                               "TFKNXAccess",
                               "TFMQTT_Set_Topic",
                               "TFTopicTemplate",
                               "TFNMEA_0183_Set_Access",
                               "TFNMEA_0183_Set_Access2"};
    // Compares all 28 windows in creation order; w.siblings holds 16 of them.
    QCOMPARE(created, expected);
    QCOMPARE(w.siblings.size(), 16);
    // sibling takes the same name that appears in the list above.
    QCOMPARE(w.sibling(u"TFKNXAccess")->member().fileName, QStringLiteral("KNX_SetAccess.xml"));
}

void TestSiblingStep::hiddenForThisDevice()
{
    WindowSet &w = start(false);
    // Without the family panel the window keeps its size; 440 is also the y at which familyPanel
    // expects the panel to start.
    QCOMPARE(w.main->size(), QSize(694, 440));
    QVERIFY(!w.main->familyPanel());
    auto *can = w.main->findChild<QPushButton *>(QStringLiteral("Btn_CAN_Rec_Frame"));
    QVERIFY(can);
    // isVisibleTo is relative to the main window, so it works although the main window is never
    // shown.
    QVERIFY(!can->isVisibleTo(w.main));
    QCOMPARE(can->text(), QStringLiteral("Receive Frames"));
    // Unlike the CAN button, the J1939 button is not created at all without the panel.
    QVERIFY(!w.main->findChild<QPushButton *>(QStringLiteral("Btn_J1939_Rec_Frame")));
    // Its caption is none for this device.
    QCOMPARE(w.main->findChild<QPushButton *>(QStringLiteral("Btn_BACnet_SetAccess"))->text(), QString());
}

void TestSiblingStep::familyPanel()
{
    WindowSet &w = start(true);
    QWidget *panel = w.main->familyPanel();
    QVERIFY(panel);
    // The window of this device stays as it is above the panel.
    QCOMPARE(panel->y(), 440);
    QCOMPARE(w.main->findChild<QPushButton *>(QStringLiteral("Btn_CreateBin"))->geometry(),
             QRect(80, 288, 170, 36));
    // Name, caption, tooltip and enabled state expected for each panel button; every entry is
    // enabled.
    const struct
    {
        const char *name;
        const char *caption;
        const char *hint;
        bool enabled;
    } buttons[] = {
        {"Btn_CAN_Rec_Frame", "Receive Frames", "Set the CAN Receive Frames Rules", true},
        {"Btn_SDO_Client_CANopen", "Set SDO Client", "Set the CANopen SDO Client Rules", true},
        {"Btn_NMEA0183_Access", "NMEA 0183 Access", "Set Sentences for NMEA 0183", true},
        {"Btn_J1939_Rec_Frame", "J1939 Receive Frames", "Set the J1939 Receive Frames Rules", true},
        {"Btn_NMEA2000_Send_Frame", "NMEA 2000 Send Frames", "Set the NMEA 2000 Send Frames Rules", true},
        {"Btn_NMEA0183_Sentences", "NMEA 0183 Sentences",
         "Set the Sentences of each NMEA 0183 Serial Channel", true},
        {"Btn_BACnet_SetAccess", "Set BACnet Access", "Set the BACnet Objects of the Converter", true},
        {"Btn_CANopen_EDS", "EDS File", "Create the CANopen EDS for Actual Configuration", true},
        {"Btn_BACnet_EDE_File", "BACnet EDE File", "Create the BACnet EDE File for Actual Configuration",
         true},
    };
    for (const auto &b : buttons) {
        auto *button = panel->findChild<QPushButton *>(QString::fromLatin1(b.name));
        // The name is the failure message, and a failed check returns before button is
        // dereferenced.
        QVERIFY2(button && button->isVisibleTo(w.main), b.name);
        QCOMPARE(button->text(), QString::fromUtf8(b.caption));
        QCOMPARE(button->toolTip(), QString::fromUtf8(b.hint));
        QCOMPARE(button->isEnabled(), b.enabled);
    }
    // A writer registered later takes its place, enabled.
    bool wrote = false;
    // Registers a writer under a name the panel already has; the callback records that it ran and
    // returns true.
    w.main->addFamilyButton(QStringLiteral("Btn_CANopen_EDS"), 44, 45, [&wrote] { return wrote = true; });
    auto *eds = panel->findChild<QPushButton *>(QStringLiteral("Btn_CANopen_EDS"));
    QVERIFY(eds->isEnabled());
    // A family button clicked with no open configuration is refused with an error (see
    // familyButtonOpensEditor), so the configuration is opened first.
    openConfiguration();
    // Installed for its lifetime, so any message the click raises is recorded instead of blocking.
    ScriptedMessages messages;
    eds->click();
    QVERIFY(wrote);
    // A new name must add exactly one button to the panel.
    const int before = int(panel->findChildren<QPushButton *>().size());
    w.main->addFamilyButton(QStringLiteral("Btn_Extra_Writer"), 52, 53, [] { return true; });
    QCOMPARE(int(panel->findChildren<QPushButton *>().size()), before + 1);
    // The main window must grow so the panel, with the extra button, still lies fully inside it.
    QVERIFY(panel->geometry().bottom() < w.main->height());
}

void TestSiblingStep::familyButtonOpensEditor()
{
    WindowSet &w = start(true);
    // ScriptedModals records each window opened, so nothing blocks in a modal loop.
    auto *button = w.main->findChild<QPushButton *>(QStringLiteral("Btn_J1939_Send_Frame"));
    ScriptedMessages messages;
    ScriptedModals modals;
    // No configuration: refused as every step.
    button->click();
    // Only the error is shown, and no editor is opened.
    QCOMPARE(messages.texts(), QStringList{"Error! Project not Valid"});
    QVERIFY(modals.opened.isEmpty());

    openConfiguration();
    QString path;
    // A queued action runs on the next window opened and is then used up, so one is queued before
    // each click. The cast reads the editor's file path while the window is still open.
    modals.then([&path](QDialog &dialog) { path = static_cast<SiblingEditor &>(dialog).filePath(); });
    button->click();
    QCOMPARE(modals.opened, QStringList{"TFTransmitJ1939"});
    QCOMPARE(path, appState().File_J1939_Send_Frames);

    // Both NMEA 0183 editors open the one file.
    modals.then([&path](QDialog &dialog) { path = static_cast<SiblingEditor &>(dialog).filePath(); });
    w.main->findChild<QPushButton *>(QStringLiteral("Btn_NMEA0183_Sentences"))->click();
    QCOMPARE(path, appState().File_NMEA_0183_Set_Access);
    modals.then([&path](QDialog &dialog) { path = static_cast<SiblingEditor &>(dialog).filePath(); });
    w.main->findChild<QPushButton *>(QStringLiteral("Btn_NMEA0183_Access"))->click();
    // The access button opens the second NMEA 0183 editor, yet both buttons lead to the same
    // configuration file.
    QCOMPARE(modals.opened.last(), QStringLiteral("TFNMEA_0183_Set_Access2"));
    QCOMPARE(path, appState().File_NMEA_0183_Set_Access);
}

void TestSiblingStep::helperWindowsFromEditors()
{
    WindowSet &w = start(false);
    openConfiguration();
    ScriptedModals modals;
    SiblingEditor *bacnet = w.sibling(u"TFBACnetSlaveSetAccess");
    // The editor is pointed at the active configuration's file and shown without a modal loop;
    // only its helper window goes through ScriptedModals.
    bacnet->setFilePath(appState().File_BACnet_SetAccess);
    bacnet->show();
    modals.then([](QDialog &dialog) {
        auto &units = static_cast<TFBACnet_Eng_Unit &>(dialog);
        // Data row 98 is selected in the units window; the check below expects the same number as
        // text at row 0, column 2 of the editor's model 0.
        units.unitGrid()->setCurrentDataRow(98);
        // OK closes the window itself, so ScriptedModals does not reject it afterwards.
        units.Btn_OKClick();
    });
    bacnet->Btn_HelperClick();
    QCOMPARE(modals.opened, QStringList{"TFBACnet_Eng_Unit"});
    QCOMPARE(bacnet->model(0)->text(0, 2), QStringLiteral("98"));

    SiblingEditor *mqtt = w.sibling(u"TFMQTT_Set_Topic");
    mqtt->setFilePath(appState().File_MQTT_Set_Topic);
    mqtt->show();
    // No action is queued, so ScriptedModals rejects the topic template window as Cancel would.
    mqtt->Btn_HelperClick(); // cancelled
    QCOMPARE(modals.opened.last(), QStringLiteral("TFTopicTemplate"));
}

void TestSiblingStep::languageChange()
{
    WindowSet &w = start(false);
    // CFG4416_SOURCE_DIR must expand to a string literal for this concatenation. The shipped
    // Italian file is read into the table Text_Table returns before the windows are retexted.
    QVERIFY(
        Text_Table().Read_Language_File(QStringLiteral(CFG4416_SOURCE_DIR "/language/shipped/Italiano.lng")));
    w.Change_Language();
    QCOMPARE(w.sibling(u"TFReceiveCAN")->windowTitle(),
             QStringLiteral("Impostazione Accesso Frame CAN Ricevuti"));
    QCOMPARE(w.sibling(u"TFBACnetSlaveSetAccess")->windowTitle(),
             QStringLiteral("Impostazione Accesso Slave BACnet"));
    QCOMPARE(w.bacnetEngUnit->windowTitle(), QStringLiteral("Unità Ingegneristiche BACnet"));
    QCOMPARE(
        w.sibling(u"TFNMEA_0183_Set_Access2")->findChild<QPushButton *>(QStringLiteral("Btn_Cancel"))->text(),
        QStringLiteral("Annulla"));
    // The topic template keeps the texts it was created with.
    QCOMPARE(w.topicTemplate->windowTitle(), QStringLiteral("Topic Template"));
}

// QTEST_MAIN makes a QApplication here because the slots build widgets.
QTEST_MAIN(TestSiblingStep)
#include "tst_siblingstep.moc"
