/*
 * Derives the PROJECTS, MASTER and LANGUAGE paths from the cleaned, native home path, rederives
 * the configuration's file paths from Active_Conf_Path, and keeps the run's one AppState as a
 * function-local static.
 */
#include "appstate.h"

#include <QDir>

namespace {

QString joinPath(const QString &folder, const QString &name)
{
    return folder + QDir::separator() + name;
}

} // namespace

void AppState::setHomeFolder(const QString &home)
{
    Dir_Exe = QDir::toNativeSeparators(QDir::cleanPath(home));
    Dir_Projects = joinPath(Dir_Exe, QStringLiteral("PROJECTS"));
    Dir_Master = joinPath(Dir_Exe, QStringLiteral("MASTER"));
    Dir_Language = joinPath(Dir_Exe, QStringLiteral("LANGUAGE"));
}

void AppState::Set_Files()
{
    static_cast<ConfigurationFiles &>(*this) = ConfigurationFiles::in(Active_Conf_Path);
}

AppState &appState()
{
    static AppState state;
    return state;
}
