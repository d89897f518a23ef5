#pragma once

#include "netflasherfile.h"
#include "startprogram.h"

#include <QProcessEnvironment>
#include <QString>

// The updater started: <home>/NetFlasher when that file exists, else the one installed beside the
// configurator.
QString updaterProgramPath(const QString &home, const QString &installedFolder);

// The updater's environment: the configurator's, with the home folder in CFG4416_HOME.
QProcessEnvironment updaterEnvironment(const QString &home);

// How handing an update to the updater went.
struct UpdaterHandover
{
    QString parameterFile; // the NetFlasher.xml written
    QString program;       // the updater started
    QString error;         // why the parameter file could not be written (nothing was started then)
    ProgramRun run;        // the updater's run, when the file was written
    bool written() const { return error.isEmpty(); }
};

// Writes NetFlasher.xml into home, then starts the updater without arguments and waits for it as
// Start_Program does (at most its time limit).
UpdaterHandover handOverToUpdater(const NetFlasherRequest &request, const QString &home,
                                  const QString &installedFolder);

// Starts the updater program for home without arguments and waits for it as Start_Program does.
ProgramRun runUpdater(const QString &program, const QString &home);
