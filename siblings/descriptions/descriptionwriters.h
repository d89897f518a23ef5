#pragma once

#include "descriptionexport.h"

class QWidget;

// BACnet_EDE_File, Build_EDS_File, Build_GSD_File and Build_MIB_File, the handlers of the main window's
// description buttons, in one: ask for a file name in the configuration's folder, ask before replacing
// a file where the format's writer does, write the file. Every failure is shown in an error box;
// cancelling writes nothing. True when a file was written.
bool runDescriptionWriter(DescriptionKind kind, const ConfigurationFiles &files,
                          const QString &configurationName, QWidget *parent = nullptr);
