#include "windowset.h"

#include "modalservice.h"
#include "tfabout.h"
#include "appstate.h"
#include "bankfiles.h"
#include "messageservice.h"
#include "tfnew_project.h"
#include "tfopenconf.h"
#include "tfsoftoptions.h"
#include "tfpargen.h"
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

    w.main->setConfigurationDialogs(w.newProject, w.openConf);
    w.main->setStepAction(QStringLiteral("Btn_Prm_Gen"), [&w] { return execModal(*w.parGen); });
    w.main->setChangeLanguageAction([&w] { w.Change_Language(); });
    w.main->setStepAction(QStringLiteral("Btn_Info"), [&w] { return execModal(*w.about); });
    w.main->setStepAction(QStringLiteral("Btn_Opz"), [&w] { return execModal(*w.softOptions); });
    w.softOptions->setChangeLanguageAction([&w] { w.Change_Language(); });
    w.main->setStepAction(QStringLiteral("Btn_CreateBin"), [] {
        // Until the update dialog exists, the written files are shown in its place.
        const QString error = Update_Device(appState(), [] {
            const BankFilePaths paths = bankFilePaths(appState().Active_Conf_Path);
            showInformation(paths.bank1 + u'\n' + paths.bank2);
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
    parGen->Set_Lang();
}
