#pragma once

#include "configurationfiles.h"

#include <QString>

// The program-wide state: the main window owns it and hands the other windows and jobs the values
// they need. The files of the active configuration (File_ParGen ...) are its ConfigurationFiles part,
// derived by Set_Files.
struct AppState : ConfigurationFiles
{
    // Folders: the program's home folder and the three folders in it.
    QString Dir_Exe;
    QString Dir_Projects;
    QString Dir_Master;
    QString Dir_Language;

    // The active configuration: active exactly when Active_Conf_Path is not empty.
    QString Active_Conf_Name;
    QString Active_Conf_Path;

    // Values the update dialog keeps between uses.
    QString Last_IP_Address = QStringLiteral("192.168.2.205");
    int Update_Option = 0;
    bool Update_Read_Back = true;

    // Options.
    QString Language_Sel = QStringLiteral("English");
    bool En_Internet = false;
    bool En_Update = false;
    bool En_Jump_Field = false;
    bool En_DblClick_Auto_Size = false;

    bool hasActiveConfiguration() const { return !Active_Conf_Path.isEmpty(); }

    // Sets Dir_Exe and derives the three folders from it.
    void setHomeFolder(const QString &home);
    // Derives the configuration's file paths from Active_Conf_Path; checks and creates nothing.
    void Set_Files();
    // The active configuration's files as last derived, as a value to hand on.
    const ConfigurationFiles &files() const { return *this; }
};

// The state of this run.
AppState &appState();
