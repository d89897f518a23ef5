#pragma once

#include <QString>
#include <QStringList>

// Where the program keeps MASTER, PROJECTS, LANGUAGE, Tessera.xml and NetFlasher.xml: "--home DIR" on
// the command line, else CFG4416_HOME, else the executable's folder when it is writable, else the
// user's application-data folder.
QString resolveHomeFolder(const QString &commandLineHome, const QString &executableFolder);

// Removes "--home DIR" (or "--home=DIR") from the arguments and returns DIR (empty when absent).
// ok is false when "--home" has no value.
QString takeHomeOption(QStringList &arguments, bool *ok = nullptr);
