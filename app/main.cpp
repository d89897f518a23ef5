/*
 * Starts the program either headless or with the configurator windows. It first takes a --home
 * folder option off the command line, then derives every folder from the resolved home.
 */
#include "appstate.h"
#include "cli.h"
#include "homefolder.h"
#include "tftesseraefirmware.h"
#include "windowset.h"

#include <QApplication>
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    bool homeOk = true;
    const QString home = takeHomeOption(arguments, &homeOk);
    if (!homeOk) {
        // takeHomeOption clears homeOk for a --home with no folder after it; the run then ends
        // with exit code 2.
        std::fprintf(stderr, "cfg4416: --home needs a folder\n");
        return 2;
    }

    // A job name on the command line runs that job headless; no arguments start the configurator.
    if (!arguments.isEmpty()) {
        QCoreApplication app(argc, argv);
        // The home folder is set only after the application object exists, since
        // applicationDirPath needs it.
        appState().setHomeFolder(resolveHomeFolder(home, QCoreApplication::applicationDirPath()));
        return runCommandLine(arguments);
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("cfg4416"));
    appState().setHomeFolder(resolveHomeFolder(home, QCoreApplication::applicationDirPath()));
    WindowSet &windows = WindowSet::create();
    windows.main->show();
    return app.exec();
}
