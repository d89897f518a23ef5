#include "windowset.h"

#include "tfnew_project.h"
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

    w.main->setConfigurationDialogs(w.newProject, w.openConf);
    w.main->setChangeLanguageAction([&w] { w.Change_Language(); });
    return w;
}

void WindowSet::Change_Language()
{
    main->Set_Lang();
    newProject->Set_Lang();
    openConf->Set_Lang();
}
