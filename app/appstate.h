#pragma once

#include <QString>

// The program-wide state owned by the main window and read and written directly by the other windows.
struct AppState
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

    // Files of the active configuration, derived by Set_Files.
    QString File_ParGen;
    QString File_OPC_UA_Client;
    QString File_BACnet_SetAccess;
    QString File_CAN_Rec_Frames;
    QString File_CAN_Send_Frames;
    QString File_SDO_Server_CANopen;
    QString File_SDO_Client_CANopen;
    QString File_PDO_CANopen;
    QString File_DMX_Default_Values;
    QString File_J1939_Rec_Frames;
    QString File_J1939_Send_Frames;
    QString File_NMEA_Rec_Frames;
    QString File_NMEA_Send_Frames;
    QString File_SNMP_Trap;
    QString File_KNX_SetAccess;
    QString File_MQTT_Set_Topic;
    QString File_NMEA_0183_Set_Access;

    bool hasActiveConfiguration() const { return !Active_Conf_Path.isEmpty(); }

    // Sets Dir_Exe and derives the three folders from it.
    void setHomeFolder(const QString &home);
    // Derives the configuration's file paths from Active_Conf_Path; checks and creates nothing.
    void Set_Files();
};

// The state of this run.
AppState &appState();
