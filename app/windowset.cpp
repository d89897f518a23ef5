#include "windowset.h"

#include <QLibraryInfo>

#include "appstate.h"
#include "messageservice.h"
#include "modalservice.h"
#include "profinetxml.h"
#include "qttranslation.h"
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
#include "tftesseraefirmware.h"
#include "updatedevice.h"

namespace {

GridOptions gridOptions(const AppState &state)
{
    return {state.En_Jump_Field, state.En_DblClick_Auto_Size};
}

// The update dialog opens on the remembered address and choices, and what Execute chose is kept.
void openUpdateDialog(TFBoot &boot, AppState &state)
{
    boot.Form_Type = TFBoot::Ethernet_Layout;
    boot.folders = {state.Dir_Exe, state.Dir_Master, state.Active_Conf_Path};
    boot.remembered = {state.Last_IP_Address, state.Update_Option, state.Update_Read_Back};
    execModal(boot);
    state.Last_IP_Address = boot.remembered.Last_IP_Address;
    state.Update_Option = boot.remembered.Update_Option;
    state.Update_Read_Back = boot.remembered.Update_Read_Back;
}

} // namespace

WindowSet &WindowSet::instance()
{
    static WindowSet set;
    return set;
}

WindowSet &WindowSet::create()
{
    WindowSet &w = instance();
    w.main = new TFTesseraeFirmWare;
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
    w.profinetFileName = new TFProfinetFileName(w.main);

    // Each window is handed the values it works with right before it opens: the active configuration's
    // files, the folders and the options as they are then.
    w.main->setConfigurationDialogs(w.newProject, w.openConf);
    w.opcUaClientAccess->setAddServerDialog(w.opcUaAddServer);
    w.opcUaClientAccess->setScanAction([&w](TOPC_UA_Server &server) {
        w.opcUaScanServer->setHomeFolder(appState().Dir_Exe);
        w.opcUaScanServer->setGridOptions(gridOptions(appState()));
        return w.opcUaScanServer->Scan_Server(server);
    });
    w.main->setStepAction(QStringLiteral("Btn_OPC_UA_Client_Access"), [&w] {
        w.opcUaClientAccess->setFilePath(appState().File_OPC_UA_Client);
        w.opcUaClientAccess->setParGenPath(appState().File_ParGen);
        w.opcUaClientAccess->setGridOptions(gridOptions(appState()));
        return execModal(*w.opcUaClientAccess);
    });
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
    profinetFileName->Set_Lang();
}
