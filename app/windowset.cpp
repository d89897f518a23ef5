#include "windowset.h"

#include "appstate.h"
#include "descriptionwriters.h"
#include "messageservice.h"
#include "modalservice.h"
#include "profinetxml.h"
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

    w.main->setConfigurationDialogs(w.newProject, w.openConf);
    w.opcUaClientAccess->setAddServerDialog(w.opcUaAddServer);
    w.opcUaClientAccess->setScanAction([&w](TOPC_UA_Server &server) { return w.opcUaScanServer->Scan_Server(server); });
    w.main->setStepAction(QStringLiteral("Btn_OPC_UA_Client_Access"), [&w] { return execModal(*w.opcUaClientAccess); });
    w.main->setChangeLanguageAction([&w] { w.Change_Language(); });
    w.softOptions->setChangeLanguageAction([&w] { w.Change_Language(); });
    w.main->setStepAction(QStringLiteral("Btn_Info"), [&w] { return execModal(*w.about); });
    w.main->setStepAction(QStringLiteral("Btn_Opz"), [&w] { return execModal(*w.softOptions); });
    w.main->setStepAction(QStringLiteral("Btn_Prm_Gen"), [&w] { return execModal(*w.parGen); });
    w.main->setStepAction(QStringLiteral("Btn_PROFINET_XML"), [&w] { return PROFINET_XML(*w.profinetFileName); });
    // The sibling converters' description files, behind buttons this device keeps hidden.
    for (const DescriptionKindSpec &description : descriptionKinds()) {
        const DescriptionKind kind = description.kind;
        w.main->setStepAction(QString::fromLatin1(description.button),
                              [&w, kind] { return runDescriptionWriter(kind, appState(), w.main); });
    }
    w.main->setStepAction(QStringLiteral("Btn_CreateBin"), [&w] {
        // The update dialog opens only when both images were written.
        const QString error = Update_Device(appState(), [&w] {
            w.boot->Form_Type = TFBoot::Ethernet_Layout;
            execModal(*w.boot);
        });
        if (!error.isEmpty())
            showError(error);
        return error.isEmpty();
    });
    return w;
}

void WindowSet::Change_Language()
{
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
