// Renders every window of the program, in each state worth looking at, into PNG files, so a change can
// be looked at without clicking through the program: screenshots OUTDIR [LANGUAGE] (runs under the
// offscreen platform; LANGUAGE is the name of a shipped language file, such as Italiano). The windows
// are opened as the program opens them and filled as a user would fill them.
#include "applicationcertificate.h"
#include "appstate.h"
#include "categorypanel.h"
#include "categorypanelgroup.h"
#include "datatypemap.h"
#include "gridmodel.h"
#include "messageservice.h"
#include "modalservice.h"
#include "opcuaclientfile.h"
#include "rulefile.h"
#include "scancertificatedialog.h"
#include "scangridmodel.h"
#include "scanworker.h"
#include "shippedlanguages.h"
#include "siblingeditor.h"
#include "texttable.h"
#include "tfabout.h"
#include "tfbacnet_eng_unit.h"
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
#include "tftopictemplate.h"
#include "windowset.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QWidget>

#include <atomic>
#include <cstdio>
#include <functional>

namespace {

// The folder the PNG files go to, from the first argument or the current folder.
QString g_out;
// Each failed write or missed state adds one; main turns a nonzero count into exit code 1.
int g_failures = 0;

// Pending events are processed first so layout and painting are finished before the grab. Written
// paths go to stdout and failures to stderr.
void save(QWidget *window, const QString &name)
{
    QApplication::processEvents();
    const QString path = QDir(g_out).filePath(name + QStringLiteral(".png"));
    if (window->grab().save(path)) {
        std::printf("%s\n", qPrintable(path));
    } else {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        ++g_failures;
    }
}

// For windows that are not modal: shown only long enough to be grabbed.
void shoot(QWidget *window, const QString &name)
{
    window->show();
    save(window, name);
    window->hide();
}

// Looks a control up by its object name. A missing name stops the whole run with qFatal rather
// than shooting a window in the wrong state.
template <typename T> T *child(QWidget *window, const char *name)
{
    T *widget = window->findChild<T *>(QString::fromLatin1(name));
    if (!widget)
        qFatal("%s has no control %s", qPrintable(window->objectName()), name);
    return widget;
}

void setText(QWidget *window, const char *name, const QString &text)
{
    child<QLineEdit>(window, name)->setText(text);
}

// Opens the modal windows as the program does, without a nested event loop: the window is shown, the
// next queued action runs on it, and the window is closed as Cancel would when it is still open.
class ShotModals final : public ModalService
{
public:
    using Action = std::function<void(QDialog &)>;
    // Installs itself as the modal service for as long as it lives, so each states function's
    // local ShotModals covers only the windows opened inside that function.
    ShotModals() { setModalService(this); }
    ~ShotModals() override { setModalService(nullptr); }

    // Actions are used in the order they were queued, one for each modal window opened.
    void then(Action action) { m_actions.append(std::move(action)); }

    // The result is set to Rejected beforehand, so a window that is shown with no action, or
    // closed without being accepted, reports Rejected as Cancel would.
    int exec(QDialog &dialog) override
    {
        dialog.setResult(QDialog::Rejected);
        dialog.show();
        QApplication::processEvents();
        if (!m_actions.isEmpty())
            m_actions.takeFirst()(dialog);
        if (dialog.isVisible())
            dialog.reject();
        return dialog.result();
    }

private:
    QList<Action> m_actions;
};

// Answers every question with Yes (a language change goes through) and shows no message box.
class YesMessages final : public MessageService
{
public:
    YesMessages() { setMessageService(this); }
    ~YesMessages() override { setMessageService(nullptr); }
    // An Ok-only box gets Ok; any box with other buttons gets Yes.
    MessageAnswer show(const MessageRequest &request) override
    {
        return request.buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::Yes;
    }
};

// Runs the event loop until the condition holds or the time is up.
bool waitFor(const std::function<bool()> &condition, int timeoutMs = 5000)
{
    // Polls the condition for up to 5 seconds by default, letting events run for up to 20 ms and
    // then sleeping 5 ms each round, so work on other threads can progress.
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    return true;
}

// Stops the run on a failed open or on a short write.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// An enabled server using anonymous access and no security, which callers then change field by
// field.
TOPC_UA_Server server(const QString &address, const QString &mnemonic)
{
    TOPC_UA_Server s;
    s.Enable = true;
    s.ServerAddress = address;
    s.Authorization = QStringLiteral("Anonymous");
    s.SecurityType = QStringLiteral("None");
    s.SecurityPolicy = QStringLiteral("None");
    s.Mnemonic = mnemonic;
    return s;
}

// A few rules in some of the sibling editors' files.
void writeSiblingSamples(const QString &folder)
{
    // Each entry gives a window class and one or more rows of cells for that sibling member's
    // file.
    const struct
    {
        const char *windowClass;
        QList<CellRows> rows;
    } samples[] = {
        {"TFReceiveCAN",
         {{{"Y", "100", "2.0A (11 bits)", "2", "500", "0", "1", "", "", "", "", "", "", "motor speed"},
           {"Y", "0x18FF0001", "2.0B (29 bits)", "8", "0", "2", "3", "4", "5", "6", "7", "8", "9",
            "drive status"},
           {"N", "300", "2.0A (11 bits)", "1", "0", "None", "", "", "", "", "", "", "", "spare"}}}},
        {"TFMQTT_Set_Topic",
         {{{"plant/line1/speed", "N", "1", "Float", "4", "10", "192.168.1.10", "Y", "{\"speed\": %VALUE%}",
            "Y", "N", "0", "speed"}},
          {{"plant/+/cmd", "N", "0", "Unsigned Integer", "2", "20", "192.168.1.10", "1883", "Cable", "N", "",
            "command"}}}},
        {"TFKNXAccess",
         {{{"Y", "1.1.10", "2/1/5", "Write", "Low", "DPT 9 (16 bits float)", "0.1", "N", "N", "N", "Y", "N",
            "", "0", "No", "2", "0", "room temperature"}}}},
    };
    // Each sample is written to the member's own file name in the folder, where the sibling
    // editors later open it.
    for (const auto &sample : samples) {
        const SiblingMember *member = siblingMember(QString::fromLatin1(sample.windowClass));
        RuleFile::write(*member, sample.rows, QDir(folder).filePath(member->fileName), nullptr);
    }
}

// A configuration whose data areas hold every kind of finding: Booleans sharing a byte, an overlap
// across servers, a variable past the end of a small write area.
void writeMapSample(const QString &folder)
{
    // Builds an enabled single variable (not an array) with its byte position and, for Booleans,
    // its bit.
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
    OpcUaServerList servers{server(QStringLiteral("opc.tcp://line1:4840"), {}),
                            server(QStringLiteral("opc.tcp://line2:4840"), {})};
    // Running and Fault share byte 2, at bits 0 and 1.
    servers[0].Var_List_R = {var("Level", "UInt16", 0),     var("Running", "Boolean", 2, 0),
                             var("Fault", "Boolean", 2, 1), var("Temperature", "Float", 4),
                             var("Flow", "Double", 8),      var("Batch", "String", 16)};
    // Batch gets a length of 12, so from position 16 it reaches into the bytes where the second
    // server's Pressure sits at 24.
    servers[0].Var_List_R.last().Len = QStringLiteral("12");
    servers[1].Var_List_R = {var("Pressure", "Float", 24), var("Counter", "UInt32", 26),
                             var("Energy", "Double", 40)};
    servers[0].Var_List_W = {var("Start", "Boolean", 0, 0), var("Stop", "Boolean", 0, 1),
                             var("Speed", "Int32", 1)};
    servers[1].Var_List_W = {var("Setpoint", "Float", 5), var("Recipe", "String", 12)};
    OpcUaClientFile::save(QDir(folder).filePath(QString::fromLatin1(OpcUaClientFile::FileName)), servers);
    // A minimal ParGen.xml with the two PROFINET sizes, written alongside the client file.
    writeFile(QDir(folder).filePath(QStringLiteral("ParGen.xml")),
              "<Par_Gen><PROFINET_NB_IN>24</PROFINET_NB_IN><PROFINET_NB_OUT>64</PROFINET_NB_OUT></Par_Gen>");
}

// Presses a button of the main window, which opens its step's window as the program does.
void pressStep(WindowSet &w, const char *button)
{
    // Calls the main window's click handler with the button object as its sender, as a real click
    // would.
    w.main->Btn_Click(child<QObject>(w.main, button));
}

// A made-up scan result for the scan dialog to list, so no server is needed.
uaprobe::ScanResult scannedVariables()
{
    using namespace uaprobe;
    const std::pair<const char *, int32_t> rows[] = {
        {"Level", DataTypeCode::UInt16},  {"Flow", DataTypeCode::Double}, {"Pressure", DataTypeCode::Float},
        {"Alarm", DataTypeCode::Boolean}, {"Speed", DataTypeCode::Int32}, {"Recipe", DataTypeCode::String},
    };
    ScanResult result;
    for (const auto &[name, type] : rows) {
        ScannedVariable v;
        // String node ids in namespace 2, such as "Line1.Level".
        v.nodeId = NodeId::stringId(std::string("Line1.") + name, 2);
        v.displayName = name;
        v.dataType = type;
        // Under OPC UA access levels, 1 is read only and 3 is read and write, so Pressure is the
        // one read-only row.
        v.accessLevel = type == DataTypeCode::Float ? 1 : 3; // one read-only
        result.variables.push_back(v);
    }
    return result;
}

// The options dialog on each page, then in Italian; the main window follows the language.
void optionsStates(WindowSet &w)
{
    const QString languages = appState().Dir_Language;
    // Adds five one-line language files next to the shipped ones, so the language page has a
    // longer list.
    for (const char *name : {"Deutsch", "Espanol", "Francais", "Nederlands", "Polski"})
        writeFile(QDir(languages).filePath(QLatin1String(name) + QStringLiteral(".lng")),
                  QByteArray("\xEF\xBB\xBFSTR0 = Begin ") + name + '\n');
    // Adds any shipped language files that are not already in the folder.
    ShippedLanguages::installMissing(languages);
    appState().En_Internet = appState().En_Update = true;
    // The language change asks a question; the Yes answer lets it go through.
    YesMessages answers;
    ShotModals modals;
    modals.then([](QDialog &d) {
        auto &options = static_cast<TFSoftOptions &>(d);
        auto *pages = child<QTabWidget>(&d, "PC_Options");
        save(&d, QStringLiteral("options-language-page1"));
        options.Btn_NextClick(child<QWidget>(&d, "Btn_Next"));
        save(&d, QStringLiteral("options-language-page2"));
        // The same handler serves both buttons and goes by its sender, so passing Btn_Prev goes
        // back a page.
        options.Btn_NextClick(child<QWidget>(&d, "Btn_Prev"));
        pages->setCurrentIndex(1);
        save(&d, QStringLiteral("options-connection"));
        pages->setCurrentIndex(2);
        save(&d, QStringLiteral("options-settings"));
        pages->setCurrentIndex(0);
        options.LangClick(5); // Italiano
        save(&d, QStringLiteral("options-language-italian"));
        pages->setCurrentIndex(1);
        save(&d, QStringLiteral("options-connection-italian"));
    });
    // Opens the options dialog, on which ShotModals runs the action queued above.
    pressStep(w, "Btn_Opz");
    // Shown only for this shot and hidden again afterwards.
    w.main->LL_Update()->show();
    shoot(w.main, QStringLiteral("main-italian"));
    w.main->LL_Update()->hide();
}

// The parameter window with both DHCP boxes ticked (addresses greyed), without, and with two panels
// collapsed; each from the top and scrolled to the bottom.
void parameterStates(WindowSet &w)
{
    ShotModals modals;
    modals.then([](QDialog &d) {
        auto &window = static_cast<TFParGen &>(d);
        setText(&d, "E_EthConn_Device_Name", QStringLiteral("line-1 converter"));
        setText(&d, "E_NTP_Server_URL", QStringLiteral("time.example.net"));
        setText(&d, "E_PROFINET_NameStation", QStringLiteral("press4"));
        // Only unticked boxes are clicked, so each box ends up ticked whatever its starting state,
        // and the handlers run as they would for a user.
        for (const char *box : {"CB_EthConn_En_DHCP_Cable", "CB_EthConn_En_DHCP_WiFi",
                                "CB_EthConn_Enable_DNS", "CB_OPC_UA_Client_En_GAT", "CB_PROFINET_Diagnostic"})
            if (!child<QCheckBox>(&d, box)->isChecked())
                child<QCheckBox>(&d, box)->click(); // as the user ticks it
        QScrollBar *bar = window.CPG()->verticalScrollBar();
        save(&d, QStringLiteral("parameters-dhcp-top"));
        bar->setValue(bar->maximum());
        save(&d, QStringLiteral("parameters-dhcp-bottom"));
        // Only the cable DHCP box is unticked again; the other ticked boxes stay as they are for
        // the remaining shots.
        child<QCheckBox>(&d, "CB_EthConn_En_DHCP_Cable")->click();
        bar->setValue(0);
        save(&d, QStringLiteral("parameters-top"));
        bar->setValue(bar->maximum());
        save(&d, QStringLiteral("parameters-bottom"));
        // The first and third panels are collapsed for the shot, then expanded again.
        window.CPG()->panels()[0]->setCollapsed(true);
        window.CPG()->panels()[2]->setCollapsed(true);
        save(&d, QStringLiteral("parameters-collapsed"));
        window.CPG()->panels()[0]->setCollapsed(false);
        window.CPG()->panels()[2]->setCollapsed(false);
    });
    pressStep(w, "Btn_Prm_Gen");
}

// The editor with two servers on its read, write and map pages, the server dialog in each
// authorization, and the scan dialog waiting, browsing, with its list and with an error.
void clientAccessStates(WindowSet &w)
{
    // Written into the active configuration before the editor opens, so the editor loads it.
    writeMapSample(appState().Active_Conf_Path);
    ShotModals modals;
    modals.then([](QDialog &d) {
        auto &editor = static_cast<TFOPC_UA_Client_Access &>(d);
        editor.selectServer(0);
        save(&d, QStringLiteral("client-access-read"));
        editor.showPage(VariableGrid::Write);
        save(&d, QStringLiteral("client-access-write"));
        editor.showMap();
        save(&d, QStringLiteral("client-access-map"));
        // Leaves the editor on its read page before the window is closed.
        editor.showPage(VariableGrid::Read);
    });
    pressStep(w, "Btn_OPC_UA_Client_Access");

    TFOPC_UA_Add_Server &add = *w.opcUaAddServer;
    // Shot first as a plain window in add mode, then filled from a server in modify mode and
    // opened as a modal window.
    add.FormType = TFOPC_UA_Add_Server::AddMode;
    shoot(&add, QStringLiteral("add-server"));
    TOPC_UA_Server plc = server(QStringLiteral("opc.tcp://plc:4840"), QStringLiteral("plc"));
    plc.Enable = false;
    plc.Authorization = QStringLiteral("Certificate");
    plc.UserName = QStringLiteral("kept");
    plc.Certificate = QStringLiteral("CERT\nLINE");
    plc.PrivateKey = QStringLiteral("KEY");
    plc.SecurityType = QStringLiteral("Sign");
    plc.SecurityPolicy = QStringLiteral("Basic 256");
    add.FormType = TFOPC_UA_Add_Server::ModifyMode;
    add.fillFromServer(plc);
    modals.then([](QDialog &d) {
        // The combo box indexes match the order of the names: anonymous, user and password,
        // certificate.
        const char *names[] = {"add-server-anonymous", "add-server-user-password", "add-server-certificate"};
        for (int auth = 0; auth < 3; ++auth) {
            child<QComboBox>(&d, "CB_Auth")->setCurrentIndex(auth);
            save(&d, QLatin1String(names[auth]));
        }
    });
    execModal(add);

    TFOPC_UA_Scan_Server &scan = *w.opcUaScanServer;
    scan.setHomeFolder(appState().Dir_Exe);
    // The scan function also runs while ScanWorker objects exist, and main only goes on once they
    // are gone, so the values it shares with this function are atomic.
    std::atomic<int> step{0};
    std::atomic<bool> release{false};
    scan.setScanFunction([&](const uaprobe::ScanSettings &, const uaprobe::ProgressCallback &progress,
                             const std::atomic<bool> *cancel) {
        // First a connection that does not answer, then a browse on its way, then the list, then a refusal.
        const int call = ++step;
        if (call == 2)
            progress({120, 45, 0});
        // Blocks until the dialog cancels or release is set at the end.
        while ((call == 1 || call == 2) && !cancel->load() && !release.load())
            QThread::msleep(5);
        if (call == 4) {
            uaprobe::ScanResult refused;
            refused.status = uaprobe::Status::BadUserAccessDenied;
            refused.errorText = "The server refused the user: BadUserAccessDenied";
            return refused;
        }
        return call == 3 ? scannedVariables() : uaprobe::ScanResult{};
    });
    TOPC_UA_Server target = server(QStringLiteral("opc.tcp://plc:4840"), QStringLiteral("plc"));
    // Queues an action that waits for the dialog to reach the wanted state and then shoots it. A
    // state that is never reached is logged and counted, but the shot is still taken.
    auto shootScan = [&](const QString &name, const std::function<bool(TFOPC_UA_Scan_Server &)> &ready) {
        modals.then([&](QDialog &d) {
            auto &dialog = static_cast<TFOPC_UA_Scan_Server &>(d);
            if (!waitFor([&] { return ready(dialog); })) {
                std::fprintf(stderr, "the scan dialog did not reach the state of %s\n", qPrintable(name));
                ++g_failures;
            }
            save(&d, name);
        });
        scan.Scan_Server(target);
    };
    shootScan(QStringLiteral("scan-waiting"), [](TFOPC_UA_Scan_Server &d) { return d.isScanning(); });
    shootScan(QStringLiteral("scan-progress"), [](TFOPC_UA_Scan_Server &d) {
        return d.progressText().contains(QStringLiteral("120")); // the nodes browsed so far
    });
    shootScan(QStringLiteral("scan-results"),
              [](TFOPC_UA_Scan_Server &d) { return !d.isScanning() && d.gridModel()->dataRowCount() > 1; });
    shootScan(QStringLiteral("scan-error"),
              [](TFOPC_UA_Scan_Server &d) { return !d.isScanning() && !d.errorText().isEmpty(); });
    // Frees any scan still blocked, then waits until no ScanWorker is left, because the scan
    // function refers to step and release, which end with this function.
    release = true;
    waitFor([&] { return scan.findChildren<ScanWorker *>().isEmpty(); });
}

} // namespace

int main(int argc, char *argv[])
{
    // Set before the QApplication is built, which is when the platform is chosen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    g_out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(g_out);
    QTemporaryDir home;
    // Keeps all program state in a temporary home that is removed at exit. The two project folders
    // give the new and open dialogs something to list.
    appState().setHomeFolder(home.path());
    QDir(home.path()).mkpath(QStringLiteral("PROJECTS/Line 1/bin"));
    QDir(home.path()).mkpath(QStringLiteral("PROJECTS/Packaging"));

    WindowSet &w = WindowSet::create();
    // The optional second argument names a language file, which is loaded before the first shot so
    // every window shows in that language.
    if (argc > 2) {
        appState().Language_Sel = QString::fromLocal8Bit(argv[2]);
        Text_Table().Load_Language(appState().Dir_Language, appState().Language_Sel);
        w.Change_Language();
    }
    shoot(w.main, QStringLiteral("main-none"));
    appState().Active_Conf_Name = QStringLiteral("Line 1");
    appState().Active_Conf_Path = appState().Dir_Projects + QDir::separator() + QStringLiteral("Line 1");
    appState().Set_Files();
    w.main->Set_Lang();
    shoot(w.main, QStringLiteral("main-active"));
    const std::pair<QWidget *, const char *> dialogs[] = {
        {w.newProject, "new-project"},
        {w.openConf, "open-configuration"},
        {w.about, "about"},
        {w.boot, "update"},
    };
    for (const auto &[dialog, name] : dialogs)
        shoot(dialog, QString::fromLatin1(name));
    // The PROFINET file name window is shown with a typed name in place.
    w.profinetFileName->show();
    w.profinetFileName->E_XML_User->setText(QStringLiteral("line3"));
    save(w.profinetFileName, QStringLiteral("profinet-file-name"));
    w.profinetFileName->hide();

    parameterStates(w);
    clientAccessStates(w);

    // The certificate a scan stops at, as the scan dialog shows it.
    uaprobe::ApplicationCertificate serverCertificate;
    std::string error;
    // Loads the certificate from the server-pki folder under the temporary home, or makes one
    // there. The two findings are set by hand so the dialog shows a refused certificate.
    if (serverCertificate.loadOrCreate(home.filePath(QStringLiteral("server-pki")).toStdString(), error)) {
        uaprobe::CertificateCheck check;
        uaprobe::describeCertificate(serverCertificate.der(), check.certificate);
        check.findings = {uaprobe::CertificateFinding::Untrusted,
                          uaprobe::CertificateFinding::HostNameMismatch};
        ScanCertificateDialog certificate;
        certificate.showCheck(check);
        shoot(&certificate, QStringLiteral("scan-certificate"));
    } else {
        std::fprintf(stderr, "cannot make a certificate to show: %s\n", error.c_str());
        ++g_failures;
    }

    // The sibling converters' editors, a few with rules in them, and their helpers.
    writeSiblingSamples(appState().Active_Conf_Path);
    // Each sibling editor is pointed at its member's file in the active configuration before its
    // shot.
    for (SiblingEditor *editor : w.siblings) {
        editor->setFilePath(QDir(appState().Active_Conf_Path).filePath(editor->member().fileName));
        shoot(editor, QStringLiteral("sibling-") + editor->objectName());
    }
    // Values are set on the helper windows before their shots.
    w.topicTemplate->Template = QStringLiteral("{\"speed\": %VALUE%, \"at\": \"%TIME%\"}");
    shoot(w.topicTemplate, QStringLiteral("topic-template"));
    w.bacnetEngUnit->Eng_Unit = QStringLiteral("62");
    shoot(w.bacnetEngUnit, QStringLiteral("bacnet-eng-unit"));

    // It switches every window to Italian.
    optionsStates(w);

    // The main window with the family panel.
    delete w.main;
    w = WindowSet();
    WindowSet &family = WindowSet::create(true);
    shoot(family.main, QStringLiteral("main-family"));
    // Returns 1 when any shot or state failed.
    return g_failures == 0 ? 0 : 1;
}
