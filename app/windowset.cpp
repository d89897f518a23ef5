#include "windowset.h"

#include "profinetxml.h"
#include "tfboot.h"
#include "tfnew_project.h"
#include "tfopenconf.h"
#include "tfprofinetfilename.h"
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
    // After the OPC UA scan window.
    w.boot = new TFBoot(w.main);
    // After the update dialog and the hidden BACnet windows.
    w.profinetFileName = new TFProfinetFileName(w.main);

    w.main->setConfigurationDialogs(w.newProject, w.openConf);
    w.main->setStepAction(QStringLiteral("Btn_PROFINET_XML"), [&w] { return PROFINET_XML(*w.profinetFileName); });
    w.main->setChangeLanguageAction([&w] { w.Change_Language(); });
    return w;
}

void WindowSet::Change_Language()
{
    main->Set_Lang();
    newProject->Set_Lang();
    openConf->Set_Lang();
    // After the options dialog.
    boot->Set_Lang();
    // After the hidden BACnet windows.
    profinetFileName->Set_Lang();
}
