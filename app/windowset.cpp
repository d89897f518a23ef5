#include "windowset.h"

#include "modalservice.h"
#include "tfnew_project.h"
#include "tfopc_ua_add_server.h"
#include "tfopc_ua_client_access.h"
#include "tfopenconf.h"
#include "tftesseraefirmware.h"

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
    w.newProject = new TFNew_Project(w.main);
    w.openConf = new TFOpenConf(w.main);
    w.opcUaClientAccess = new TFOPC_UA_Client_Access(w.main);
    w.opcUaAddServer = new TFOPC_UA_Add_Server(w.main);

    w.main->setConfigurationDialogs(w.newProject, w.openConf);
    w.opcUaClientAccess->setAddServerDialog(w.opcUaAddServer);
    w.main->setStepAction(QStringLiteral("Btn_OPC_UA_Client_Access"), [&w] { return execModal(*w.opcUaClientAccess); });
    w.main->setChangeLanguageAction([&w] { w.Change_Language(); });
    return w;
}

void WindowSet::Change_Language()
{
    main->Set_Lang();
    newProject->Set_Lang();
    openConf->Set_Lang();
    opcUaClientAccess->Set_Lang();
    opcUaAddServer->Set_Lang();
}
