// Renders every window of the program into PNG files, so a change can be looked at without clicking
// through the program: screenshots OUTDIR [LANGUAGE] (runs under the offscreen platform; LANGUAGE is
// the name of a shipped language file, such as Italiano).
#include "appstate.h"
#include "rulefile.h"
#include "siblingeditor.h"
#include "tfbacnet_eng_unit.h"
#include "applicationcertificate.h"
#include "scancertificatedialog.h"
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
#include "tftopictemplate.h"
#include "windowset.h"

#include <QApplication>
#include <QDir>
#include <QFile>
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

    // The certificate a scan stops at, as the scan dialog shows it.
    uaprobe::ApplicationCertificate serverCertificate;
    std::string error;
    if (serverCertificate.loadOrCreate(home.filePath(QStringLiteral("server-pki")).toStdString(), error)) {
        uaprobe::CertificateCheck check;
        uaprobe::describeCertificate(serverCertificate.der(), check.certificate);
        check.findings = {uaprobe::CertificateFinding::Untrusted, uaprobe::CertificateFinding::HostNameMismatch};
        ScanCertificateDialog certificate;
        certificate.showCheck(check);
        shoot(&certificate, out, QStringLiteral("scan-certificate"));
    }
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
