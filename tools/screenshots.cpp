// Renders every window of the program into PNG files, so a change can be looked at without clicking
// through the program: screenshots OUTDIR (runs under the offscreen platform).
#include "appstate.h"
#include "applicationcertificate.h"
#include "scancertificatedialog.h"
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
#include "windowset.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>

#include <cstdio>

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
    return 0;
}
