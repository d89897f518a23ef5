// Renders every window of the program into PNG files, so a change can be looked at without clicking
// through the program: screenshots OUTDIR [LANGUAGE] (runs under the offscreen platform; LANGUAGE is
// the name of a shipped language file, such as Italiano).
#include "appstate.h"
#include "tfabout.h"
#include "tfboot.h"
#include "tfnew_project.h"
#include "tfopc_ua_add_server.h"
#include "opcuaclientfile.h"
#include "tfopc_ua_client_access.h"
#include "tfopenconf.h"
#include "tfpargen.h"
#include "tfprofinetfilename.h"
#include "tfsoftoptions.h"
#include "texttable.h"
#include "tftesseraefirmware.h"
#include "windowset.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>

// A configuration whose data areas hold every kind of finding: Booleans sharing a byte, an overlap
// across servers, a variable past the end of a small write area.
static void writeMapSample(const QString &folder)
{
    auto var = [](const char *name, const char *type, int position, int bit = 0) {
        TOPC_UA_Variable v;
        v.Enable = true;
        v.DispalyName = QString::fromLatin1(name);
        v.setVarType(QString::fromLatin1(type));
        v.VarArray = QStringLiteral("Variable");
        v.Start = v.Len = QStringLiteral("0");
        v.Time = QStringLiteral("100");
        v.Position = QString::number(position);
        v.StartBit = QString::number(bit);
        return v;
    };
    OpcUaServerList servers(2);
    for (TOPC_UA_Server &server : servers) {
        server.Enable = true;
        server.Authorization = QStringLiteral("Anonymous");
        server.SecurityType = server.SecurityPolicy = QStringLiteral("None");
    }
    servers[0].ServerAddress = QStringLiteral("opc.tcp://line1:4840");
    servers[1].ServerAddress = QStringLiteral("opc.tcp://line2:4840");
    servers[0].Var_List_R = {var("Level", "UInt16", 0), var("Running", "Boolean", 2, 0), var("Fault", "Boolean", 2, 1),
                             var("Temperature", "Float", 4), var("Flow", "Double", 8), var("Batch", "String", 16)};
    servers[0].Var_List_R.last().Len = QStringLiteral("12");
    servers[1].Var_List_R = {var("Pressure", "Float", 24), var("Counter", "UInt32", 26), var("Energy", "Double", 40)};
    servers[0].Var_List_W = {var("Start", "Boolean", 0, 0), var("Stop", "Boolean", 0, 1), var("Speed", "Int32", 1)};
    servers[1].Var_List_W = {var("Setpoint", "Float", 5), var("Recipe", "String", 12)};
    OpcUaClientFile::save(QDir(folder).filePath(QString::fromLatin1(OpcUaClientFile::FileName)), servers);
    QFile parGen(QDir(folder).filePath(QStringLiteral("ParGen.xml")));
    if (parGen.open(QIODevice::WriteOnly))
        parGen.write("<Par_Gen><PROFINET_NB_IN>24</PROFINET_NB_IN><PROFINET_NB_OUT>64</PROFINET_NB_OUT></Par_Gen>");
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
    if (argc > 2) {
        appState().Language_Sel = QString::fromLocal8Bit(argv[2]);
        Text_Table().Load_Language(appState().Dir_Language, appState().Language_Sel);
        w.Change_Language();
    }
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

    // The client access editor with a configuration, on its map page.
    writeMapSample(appState().Active_Conf_Path);
    w.opcUaClientAccess->setFilePath(appState().File_OPC_UA_Client);
    w.opcUaClientAccess->setParGenPath(appState().File_ParGen);
    w.opcUaClientAccess->show();
    w.opcUaClientAccess->showMap();
    QApplication::processEvents();
    const QString mapShot = QDir(out).filePath(QStringLiteral("client-access-map.png"));
    w.opcUaClientAccess->grab().save(mapShot);
    w.opcUaClientAccess->hide();
    std::printf("%s\n", qPrintable(mapShot));
    return 0;
}
