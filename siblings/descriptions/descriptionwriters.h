#pragma once

#include "descriptionexport.h"

class QWidget;

// The main window's description buttons: ask for a file name in the configuration's folder,
// ask before replacing a file where the format's writer does, write the file. Every failure is shown
// in an error box; cancelling writes nothing. True when a file was written.
bool runDescriptionWriter(DescriptionKind kind, const ConfigurationFiles &files,
                          const QString &configurationName, QWidget *parent = nullptr);

inline bool BACnet_EDE_File(const ConfigurationFiles &files, const QString &configurationName,
                            QWidget *parent = nullptr)
{
    return runDescriptionWriter(DescriptionKind::Ede, files, configurationName, parent);
}
inline bool Build_EDS_File(const ConfigurationFiles &files, const QString &configurationName,
                           QWidget *parent = nullptr)
{
    return runDescriptionWriter(DescriptionKind::Eds, files, configurationName, parent);
}
inline bool Build_GSD_File(const ConfigurationFiles &files, const QString &configurationName,
                           QWidget *parent = nullptr)
{
    return runDescriptionWriter(DescriptionKind::Gsd, files, configurationName, parent);
}
inline bool Build_MIB_File(const ConfigurationFiles &files, const QString &configurationName,
                           QWidget *parent = nullptr)
{
    return runDescriptionWriter(DescriptionKind::Mib, files, configurationName, parent);
}
