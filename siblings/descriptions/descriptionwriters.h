#pragma once

#include "descriptionexport.h"

class QWidget;
struct AppState;

// The main window's description buttons: ask for a file name in the active configuration's folder,
// ask before replacing a file where the format's writer does, write the file. Every failure is shown
// in an error box; cancelling writes nothing. True when a file was written.
bool runDescriptionWriter(DescriptionKind kind, const AppState &state, QWidget *parent = nullptr);

inline bool BACnet_EDE_File(const AppState &state, QWidget *parent = nullptr)
{
    return runDescriptionWriter(DescriptionKind::Ede, state, parent);
}
inline bool Build_EDS_File(const AppState &state, QWidget *parent = nullptr)
{
    return runDescriptionWriter(DescriptionKind::Eds, state, parent);
}
inline bool Build_GSD_File(const AppState &state, QWidget *parent = nullptr)
{
    return runDescriptionWriter(DescriptionKind::Gsd, state, parent);
}
inline bool Build_MIB_File(const AppState &state, QWidget *parent = nullptr)
{
    return runDescriptionWriter(DescriptionKind::Mib, state, parent);
}
