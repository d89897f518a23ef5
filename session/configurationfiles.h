#pragma once

#include <QString>

// The files of one configuration folder. A plain value: a window or a job is handed the set of the
// configuration it works on and never looks the active one up itself.
struct ConfigurationFiles
{
    // The configuration folder the paths lie in.
    QString folder;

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

    // The set of folder; checks and creates nothing. For an empty folder the paths are the file
    // names behind a separator.
    static ConfigurationFiles in(const QString &folder);

    friend bool operator==(const ConfigurationFiles &, const ConfigurationFiles &) = default;
};
