/*
 * Builds and wires the program's one set of windows. create() makes the main window and runs its
 * FormCreate, then creates the dialogs with the main window as parent. The sibling editors follow
 * the order of siblingMembers(), with the PROFINET file-name dialog and the topic template window
 * created at fixed points between them. It then gives the main window an action for each step
 * button; each action loads the current AppState values into a window and runs it modally.
 * Change_Language reinstalls the translation and refreshes every window's texts, and sibling()
 * finds an editor by its object name.
 */
#include "windowset.h"

#include <QLibraryInfo>

#include "appstate.h"
#include "descriptionwriters.h"
#include "messageservice.h"
#include "modalservice.h"
#include "profinetxml.h"
#include "qttranslation.h"
#include "siblingeditor.h"
#include "siblingmembers.h"
#include "tfabout.h"
#include "tfbacnet_eng_unit.h"
#include "tfboot.h"
#include "tfnew_project.h"
#include "tfopc_ua_add_server.h"
#include "tfopc_ua_client_access.h"
#include "tfopc_ua_scan_server.h"
#include "tfopenconf.h"
#include "tfpargen.h"
#include "tfprofinetfilename.h"
#include "tfsoftoptions.h"
#include "tftesseraefirmware.h"
#include "tftopictemplate.h"
#include "updatedevice.h"

namespace {

GridOptions gridOptions(const AppState &state)
{
    return {state.En_Jump_Field, state.En_DblClick_Auto_Size};
}

// The update dialog opens on the remembered address and choices, and what Execute chose is kept.
void openUpdateDialog(TFBoot &boot, AppState &state)
{
    // The Ethernet layout, the folders and the remembered values are set again at every opening.
    // The remembered values are copied back whatever execModal returns, because its result is not
    // checked.
    boot.Form_Type = TFBoot::Ethernet_Layout;
    boot.folders = {state.Dir_Exe, state.Dir_Master, state.Active_Conf_Path};
    boot.remembered = {state.Last_IP_Address, state.Update_Option, state.Update_Read_Back};
    execModal(boot);
    state.Last_IP_Address = boot.remembered.Last_IP_Address;
    state.Update_Option = boot.remembered.Update_Option;
    state.Update_Read_Back = boot.remembered.Update_Read_Back;
}

// Where each sibling editor keeps its rules in the active configuration.
struct SiblingFile
{
    const char *windowClass;
    // A pointer to member: files.*path picks this file's path out of whichever ConfigurationFiles
    // is passed in.
    QString ConfigurationFiles::*path;
};

// Both NMEA 0183 window classes map to the same file, so their two editors work on the same rules.
// A window class missing from this table gets an empty path.
const SiblingFile kSiblingFiles[] = {
    {"TFBACnetSlaveSetAccess", &ConfigurationFiles::File_BACnet_SetAccess},
    {"TFReceiveCAN", &ConfigurationFiles::File_CAN_Rec_Frames},
    {"TFTransmitCAN", &ConfigurationFiles::File_CAN_Send_Frames},
    {"TFSet_PDO_Access", &ConfigurationFiles::File_PDO_CANopen},
    {"TFSet_SDO_Client_Access", &ConfigurationFiles::File_SDO_Client_CANopen},
    {"TFSet_SDO_Server_Access", &ConfigurationFiles::File_SDO_Server_CANopen},
    {"TFDMXDefVal", &ConfigurationFiles::File_DMX_Default_Values},
    {"TFReceiveJ1939", &ConfigurationFiles::File_J1939_Rec_Frames},
    {"TFTransmitJ1939", &ConfigurationFiles::File_J1939_Send_Frames},
    {"TFReceiveNMEA", &ConfigurationFiles::File_NMEA_Rec_Frames},
    {"TFTransmitNMEA", &ConfigurationFiles::File_NMEA_Send_Frames},
    {"TFSNMP_Trap_Access", &ConfigurationFiles::File_SNMP_Trap},
    {"TFKNXAccess", &ConfigurationFiles::File_KNX_SetAccess},
    {"TFMQTT_Set_Topic", &ConfigurationFiles::File_MQTT_Set_Topic},
    {"TFNMEA_0183_Set_Access", &ConfigurationFiles::File_NMEA_0183_Set_Access},
    {"TFNMEA_0183_Set_Access2", &ConfigurationFiles::File_NMEA_0183_Set_Access},
};

QString siblingFilePath(const ConfigurationFiles &files, const SiblingMember &member)
{
    for (const SiblingFile &file : kSiblingFiles) {
        // Linear search on the window class; the first matching entry wins.
        if (member.windowClass == QLatin1String(file.windowClass))
            return files.*file.path;
    }
    return QString();
}

// Creates the next sibling editors up to the one of window class upTo (all of them for nullptr).
void createSiblings(WindowSet &w, const char *upTo)
{
    const QList<SiblingMember> &members = siblingMembers();
    // Resumes at index siblings.size(), so each call carries on after the editors already made and
    // stops right after creating the one named upTo.
    while (w.siblings.size() < members.size()) {
        const SiblingMember &member = members[w.siblings.size()];
        w.siblings << new SiblingEditor(member, w.main);
        if (member.windowClass == QLatin1String(upTo))
            return;
    }
}

void connectSiblings(WindowSet &w)
{
    for (SiblingEditor *editor : w.siblings) {
        const SiblingMember &member = editor->member();
        if (member.helper.windowClass == u"TFBACnet_Eng_Unit") {
            // The cell text is put into the shared helper window before it opens. The action
            // yields nullopt when execModal returns false, and otherwise the edited text.
            editor->setHelperAction([&w](const QString &text) -> std::optional<QString> {
                w.bacnetEngUnit->Eng_Unit = text;
                if (!execModal(*w.bacnetEngUnit))
                    return std::nullopt;
                return w.bacnetEngUnit->Eng_Unit;
            });
        } else if (member.helper.windowClass == u"TFTopicTemplate") {
            editor->setHelperAction([&w](const QString &text) -> std::optional<QString> {
                w.topicTemplate->Template = text;
                if (!execModal(*w.topicTemplate))
                    return std::nullopt;
                return w.topicTemplate->Template;
            });
        }
        // The path and grid options are read from the state at each click. A configuration or
        // option changed after create() therefore reaches the editor.
        w.main->addFamilyButton(member.mainButton, member.mainCaption, member.mainHint, [editor] {
            editor->setFilePath(siblingFilePath(appState().files(), editor->member()));
            editor->setGridOptions(gridOptions(appState()));
            return execModal(*editor);
        });
    }
}

} // namespace

WindowSet &WindowSet::instance()
{
    // A function-local static, made on the first call and filled in by create().
    static WindowSet set;
    return set;
}

WindowSet &WindowSet::create(bool family)
{
    WindowSet &w = instance();
    // Cleared because createSiblings picks the next member by siblings.size(); a leftover list
    // would skip editors.
    w.siblings.clear();
    w.main = new TFTesseraeFirmWare;
    w.main->setFamilyMode(family);
    w.main->FormCreate();
    w.parGen = new TFParGen(w.main);
    w.newProject = new TFNew_Project(w.main);
    w.openConf = new TFOpenConf(w.main);
    w.about = new TFAbout(w.main);
    w.softOptions = new TFSoftOptions(w.main);
    w.opcUaClientAccess = new TFOPC_UA_Client_Access(w.main);
    w.opcUaAddServer = new TFOPC_UA_Add_Server(w.main);
    w.opcUaScanServer = new TFOPC_UA_Scan_Server(w.main);
    w.boot = new TFBoot(w.main);
    w.bacnetEngUnit = new TFBACnet_Eng_Unit(w.main);
    // The creation order is: editors up to the BACnet one, the PROFINET dialog, editors up to the
    // MQTT topic editor, the topic template, then the rest.
    createSiblings(w, "TFBACnetSlaveSetAccess");
    w.profinetFileName = new TFProfinetFileName(w.main);
    createSiblings(w, "TFMQTT_Set_Topic");
    w.topicTemplate = new TFTopicTemplate(w.main);
    createSiblings(w, nullptr);

    // Each window is handed the values it works with right before it opens: the active configuration's
    // files, the folders and the options as they are then.
    w.main->setConfigurationDialogs(w.newProject, w.openConf);
    connectSiblings(w);
    w.opcUaClientAccess->setAddServerDialog(w.opcUaAddServer);
    // The scan window gets the folder and grid options at each scan, and the result of Scan_Server
    // goes back to the client access window.
    w.opcUaClientAccess->setScanAction([&w](TOPC_UA_Server &server) {
        w.opcUaScanServer->setHomeFolder(appState().Dir_Exe);
        w.opcUaScanServer->setGridOptions(gridOptions(appState()));
        return w.opcUaScanServer->Scan_Server(server);
    });
    w.main->setStepAction(QStringLiteral("Btn_OPC_UA_Client_Access"), [&w] {
        w.opcUaClientAccess->setFilePath(appState().File_OPC_UA_Client);
        w.opcUaClientAccess->setParGenPath(appState().File_ParGen);
        w.opcUaClientAccess->setHomeFolder(appState().Dir_Exe);
        w.opcUaClientAccess->setGridOptions(gridOptions(appState()));
        return execModal(*w.opcUaClientAccess);
    });
    // Installs the translation for the language held in the state at start. Change_Language
    // repeats this with the same arguments after a new choice.
    QtTranslation::install(appState().Language_Sel, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    w.main->setChangeLanguageAction([&w] { w.Change_Language(); });
    w.softOptions->setChangeLanguageAction([&w] { w.Change_Language(); });
    w.main->setStepAction(QStringLiteral("Btn_Info"), [&w] { return execModal(*w.about); });
    w.main->setStepAction(QStringLiteral("Btn_Opz"), [&w] { return execModal(*w.softOptions); });
    w.main->setStepAction(QStringLiteral("Btn_Prm_Gen"), [&w] {
        w.parGen->setFilePath(appState().File_ParGen);
        return execModal(*w.parGen);
    });
    w.main->setStepAction(QStringLiteral("Btn_PROFINET_XML"),
                          [&w] { return PROFINET_XML(*w.profinetFileName, appState().files()); });
    // The sibling converters' description files, behind buttons this device keeps hidden.
    for (const DescriptionKindSpec &description : descriptionKinds()) {
        // Copied out so that the lambda captures the kind by value.
        const DescriptionKind kind = description.kind;
        w.main->addFamilyButton(
            QString::fromLatin1(description.button), description.caption, description.hint, [&w, kind] {
                return runDescriptionWriter(kind, appState().files(), appState().Active_Conf_Name, w.main);
            });
    }
    w.main->setStepAction(QStringLiteral("Btn_CreateBin"), [&w] {
        // The update dialog opens only when both images were written.
        const QString error =
            Update_Device(appState().files(), [&w] { openUpdateDialog(*w.boot, appState()); });
        if (!error.isEmpty())
            showError(error);
        return error.isEmpty();
    });
    return w;
}

void WindowSet::Change_Language()
{
    QtTranslation::install(appState().Language_Sel, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    main->Set_Lang();
    newProject->Set_Lang();
    openConf->Set_Lang();
    softOptions->Set_Lang();
    boot->Set_Lang();
    parGen->Set_Lang();
    opcUaClientAccess->Set_Lang();
    opcUaAddServer->Set_Lang();
    opcUaScanServer->Set_Lang();
    // The BACnet editor and its unit window come before the PROFINET dialog, the other sibling
    // editors after it; the topic template keeps the texts it was created with.
    siblings.first()->Set_Lang();
    // siblings.first() needs at least one editor, so this requires create() to have run.
    bacnetEngUnit->Set_Lang();
    profinetFileName->Set_Lang();
    for (qsizetype i = 1; i < siblings.size(); ++i)
        siblings[i]->Set_Lang();
}

SiblingEditor *WindowSet::sibling(QStringView windowClass) const
{
    for (SiblingEditor *editor : siblings) {
        // Matches objectName, not member().windowClass, and returns the first editor with that
        // name.
        if (editor->objectName() == windowClass)
            return editor;
    }
    return nullptr;
}
