#pragma once

#include "bank1layout.h"
#include "bank2layout.h"

#include <QString>
#include <QtGlobal>

// The files and device addresses the update road agrees on: the configurator writes them, the
// updater checks them. One place for each, so nothing else spells them.
namespace UpdateFiles {

// The firmware image handed to the updater, in the MASTER folder.
inline const QString FirmwareImageName = QStringLiteral("Img4416.sim");
// The updater's parameter file, in the home folder.
inline const QString ParameterFileName = QStringLiteral("NetFlasher.xml");
// The configuration's bank files, in its bin folder.
inline const QString BinFolderName = QStringLiteral("bin");
inline const QString Bank1FileName = QStringLiteral("bank1.bin");
inline const QString Bank2FileName = QStringLiteral("bank2.bin");

// The updater program, without and with the platform's suffix.
inline const QString UpdaterBaseName = QStringLiteral("NetFlasher");
inline QString updaterFileName()
{
#ifdef Q_OS_WIN
    return UpdaterBaseName + QStringLiteral(".exe");
#else
    return UpdaterBaseName;
#endif
}

// The environment variable through which the updater learns the configurator's home folder.
inline const char HomeEnvironmentVariable[] = "CFG4416_HOME";

// Where each image is loaded in the device, and the size of the fixed bank.
constexpr quint32 FirmwareLoadAddress = 0x8000;
constexpr quint32 Bank1LoadAddress = Bank1_Load_Address;
constexpr quint32 Bank1Size = Bank1Layout::Size;
constexpr quint32 Bank2LoadAddress = Bank2_Base;
// The first address after bank 1; the updater protects the memory from here on.
constexpr quint32 ProtectedAddress = Bank1LoadAddress + Bank1Size;
// The largest bank 2 the device takes.
constexpr quint32 Bank2SizeLimit = Bank2_Limit;

} // namespace UpdateFiles
