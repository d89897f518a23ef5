#include "windowset.h"

#include "modalservice.h"
#include "tfnew_project.h"
#include "tfopenconf.h"
#include "tfpargen.h"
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
    w.parGen = new TFParGen(w.main);
    w.newProject = new TFNew_Project(w.main);
    w.openConf = new TFOpenConf(w.main);

    w.main->setConfigurationDialogs(w.newProject, w.openConf);
    w.main->setStepAction(QStringLiteral("Btn_Prm_Gen"), [&w] { return execModal(*w.parGen); });
    w.main->setChangeLanguageAction([&w] { w.Change_Language(); });
    return w;
}

void WindowSet::Change_Language()
{
    main->Set_Lang();
    newProject->Set_Lang();
    openConf->Set_Lang();
    parGen->Set_Lang();
}
