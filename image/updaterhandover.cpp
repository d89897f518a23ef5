/*
 * Finds the updater program, gives it an environment carrying the home folder, writes its
 * parameter file and starts it. The handover keeps the paths it used and either the write error or
 * the run.
 */
#include "updaterhandover.h"

#include "updatefiles.h"

#include <QDir>
#include <QFileInfo>

QString updaterProgramPath(const QString &home, const QString &installedFolder)
{
    const QString inHome = QDir(home).filePath(UpdateFiles::updaterFileName());
    // The home copy wins only if it is a regular file; otherwise the installed folder's path is
    // returned, whether or not that file exists.
    if (QFileInfo(inHome).isFile())
        return QDir::toNativeSeparators(inHome);
    return QDir::toNativeSeparators(QDir(installedFolder).filePath(UpdateFiles::updaterFileName()));
}

QProcessEnvironment updaterEnvironment(const QString &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(UpdateFiles::HomeEnvironmentVariable), home);
    return environment;
}

UpdaterHandover handOverToUpdater(const NetFlasherRequest &request, const QString &home,
                                  const QString &installedFolder)
{
    UpdaterHandover handover;
    // Both paths are filled in before the write, so they appear in the result even when writing
    // fails.
    handover.parameterFile = QDir::toNativeSeparators(QDir(home).filePath(UpdateFiles::ParameterFileName));
    handover.program = updaterProgramPath(home, installedFolder);
    QString error;
    if (!Compile_XML_Parameter_New_Boot(request, home, &error)) {
        handover.error = error;
        return handover;
    }
    handover.run = runUpdater(handover.program, home);
    return handover;
}

ProgramRun runUpdater(const QString &program, const QString &home)
{
    return Start_Program(program, {}, false, updaterEnvironment(home));
}
