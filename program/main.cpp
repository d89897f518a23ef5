#include "appstate.h"
#include "cli.h"
#include "homefolder.h"
#include "tftesseraefirmware.h"
#include "windowset.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    bool homeOk = true;
    const QString home = takeHomeOption(arguments, &homeOk);
    if (!homeOk) {
        std::fprintf(stderr, "cfg4416: --home needs a folder\n");
        return 2;
    }

    // The home folder this run resolved is the one every part of it uses, the OPC UA client's
    // certificate folder and the updater included, so it is handed on through the environment too.
    auto settleHomeFolder = [&home] {
        const QString resolved = resolveHomeFolder(home, QCoreApplication::applicationDirPath());
        appState().setHomeFolder(resolved);
        qputenv("CFG4416_HOME", QFile::encodeName(resolved));
    };

    // A job name on the command line runs that job headless; no arguments start the configurator.
    if (!arguments.isEmpty()) {
        QCoreApplication app(argc, argv);
        settleHomeFolder();
        return runCommandLine(arguments);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("cfg4416"));
    settleHomeFolder();
    WindowSet &windows = WindowSet::create();
    windows.main->show();
    return app.exec();
}
