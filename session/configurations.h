#pragma once

#include "messagetext.h"

#include <QString>
#include <QStringList>

// Configurations are folders under PROJECTS; these create and find them.
namespace Configurations {

// Creates PROJECTS/<name> and its bin folder. Refuses an empty name (107), a name a folder could not
// carry from one workstation to another (105: path separators, "." or "..", leading or trailing blanks,
// characters a Windows folder name cannot hold), an existing folder in any letter case (106) and a
// folder the file system will not create (105). Returns a null message on success.
MessageText create(const QString &dirProjects, const QString &name);

// The names of the folders in PROJECTS, as the file system lists them.
QStringList list(const QString &dirProjects);

// Position of name in list, ignoring the case of a to z; -1 when absent.
int Search_Open_Conf(const QStringList &list, const QString &name);

} // namespace Configurations
