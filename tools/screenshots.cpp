// Renders every window of the program into PNG files, so a change can be looked at without clicking
// through the program: screenshots OUTDIR (runs under the offscreen platform).
#include "appstate.h"
#include "rulefile.h"
#include "siblingeditor.h"
#include "tfbacnet_eng_unit.h"
#include "tfabout.h"
#include "tfboot.h"
#include "tfnew_project.h"
#include "tfopc_ua_add_server.h"
#include "tfopc_ua_client_access.h"
#include "tfopenconf.h"
#include "tfpargen.h"
#include "tfprofinetfilename.h"
#include "tfsoftoptions.h"
#include "tftesseraefirmware.h"
#include "tftopictemplate.h"
#include "windowset.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>

// A few rules in some of the sibling editors' files.
static void writeSiblingSamples(const QString &folder)
{
    const struct
    {
        const char *windowClass;
        QList<CellRows> rows;
    } samples[] = {
        {"TFReceiveCAN",
         {{{"Y", "100", "2.0A (11 bits)", "2", "500", "0", "1", "", "", "", "", "", "", "motor speed"},
           {"Y", "0x18FF0001", "2.0B (29 bits)", "8", "0", "2", "3", "4", "5", "6", "7", "8", "9", "drive status"},
           {"N", "300", "2.0A (11 bits)", "1", "0", "None", "", "", "", "", "", "", "", "spare"}}}},
        {"TFMQTT_Set_Topic",
         {{{"plant/line1/speed", "N", "1", "Float", "4", "10", "192.168.1.10", "Y", "{\"speed\": %VALUE%}", "Y",
            "N", "0", "speed"}},
          {{"plant/+/cmd", "N", "0", "Unsigned Integer", "2", "20", "192.168.1.10", "1883", "Cable", "N", "",
            "command"}}}},
        {"TFKNXAccess",
         {{{"Y", "1.1.10", "2/1/5", "Write", "Low", "DPT 9 (16 bits float)", "0.1", "N", "N", "N", "Y", "N", "", "0",
            "No", "2", "0", "room temperature"}}}},
    };
    for (const auto &sample : samples) {
        const SiblingMember *member = siblingMember(QString::fromLatin1(sample.windowClass));
        RuleFile::write(*member, sample.rows, QDir(folder).filePath(member->fileName), nullptr);
    }
}

static void shoot(QWidget *window, const QString &folder, const QString &name)
{
    window->show();
    QApplication::processEvents();
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    window->grab().save(path);
    window->hide();
    std::printf("%s\n", qPrintable(path));
}

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);
    QTemporaryDir home;
    appState().setHomeFolder(home.path());
    QDir(home.path()).mkpath(QStringLiteral("PROJECTS/Line 1/bin"));
    QDir(home.path()).mkpath(QStringLiteral("PROJECTS/Packaging"));

    WindowSet &w = WindowSet::create();
    shoot(w.main, out, QStringLiteral("main-none"));
    appState().Active_Conf_Name = QStringLiteral("Line 1");
    appState().Active_Conf_Path = appState().Dir_Projects + QDir::separator() + QStringLiteral("Line 1");
    appState().Set_Files();
    w.main->Set_Lang();
    shoot(w.main, out, QStringLiteral("main-active"));
    const std::pair<QWidget *, const char *> dialogs[] = {
        {w.newProject, "new-project"},
        {w.openConf, "open-configuration"},
        {w.about, "about"},
        {w.softOptions, "options"},
        {w.parGen, "parameters"},
        {w.opcUaClientAccess, "client-access"},
        {w.opcUaAddServer, "add-server"},
        {w.boot, "update"},
        {w.profinetFileName, "profinet-file-name"},
    };
    for (const auto &[dialog, name] : dialogs)
        shoot(dialog, out, QString::fromLatin1(name));

    // The sibling converters' editors, a few with rules in them, their helpers and the family panel.
    writeSiblingSamples(appState().Active_Conf_Path);
    for (SiblingEditor *editor : w.siblings) {
        editor->setFilePath(QDir(appState().Active_Conf_Path).filePath(editor->member().fileName));
        shoot(editor, out, QStringLiteral("sibling-") + editor->objectName());
    }
    w.topicTemplate->Template = QStringLiteral("{\"speed\": %VALUE%, \"at\": \"%TIME%\"}");
    shoot(w.topicTemplate, out, QStringLiteral("topic-template"));
    w.bacnetEngUnit->Eng_Unit = QStringLiteral("62");
    shoot(w.bacnetEngUnit, out, QStringLiteral("bacnet-eng-unit"));
    delete w.main;
    w = WindowSet();
    WindowSet &family = WindowSet::create(true);
    shoot(family.main, out, QStringLiteral("main-family"));
    return 0;
}
