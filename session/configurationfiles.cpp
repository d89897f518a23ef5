/*
 * Fills a ConfigurationFiles value by walking a table that pairs each path member with its file
 * name, joining the folder, the native separator and the name.
 */
#include "configurationfiles.h"

#include <QDir>

namespace {

struct ConfigurationFile
{
    // A pointer to member, which lets one loop assign any path field of a ConfigurationFiles.
    QString ConfigurationFiles::*path;
    const char *fileName;
};

// The files of a configuration, in the order they are derived.
const ConfigurationFile kConfigurationFiles[] = {
    {&ConfigurationFiles::File_ParGen, "ParGen.xml"},
    {&ConfigurationFiles::File_OPC_UA_Client, "OPC_UA_Client.xml"},
    {&ConfigurationFiles::File_BACnet_SetAccess, "BACnet_Slave_SetAccess.xml"},
    {&ConfigurationFiles::File_CAN_Rec_Frames, "CAN_Rec_Frames.xml"},
    {&ConfigurationFiles::File_CAN_Send_Frames, "CAN_Send_Frames.xml"},
    {&ConfigurationFiles::File_SDO_Server_CANopen, "SDO_Server_CANopen.xml"},
    {&ConfigurationFiles::File_SDO_Client_CANopen, "SDO_Client_CANopen.xml"},
    {&ConfigurationFiles::File_PDO_CANopen, "PDO_CANopen.xml"},
    {&ConfigurationFiles::File_DMX_Default_Values, "DMX_Default_Values.xml"},
    {&ConfigurationFiles::File_J1939_Rec_Frames, "J1939_Rec_Frames.xml"},
    {&ConfigurationFiles::File_J1939_Send_Frames, "J1939_Send_Frames.xml"},
    {&ConfigurationFiles::File_NMEA_Rec_Frames, "NMEA_Rec_Frames.xml"},
    {&ConfigurationFiles::File_NMEA_Send_Frames, "NMEA_Send_Frames.xml"},
    {&ConfigurationFiles::File_SNMP_Trap, "SNMP_Trap.xml"},
    {&ConfigurationFiles::File_KNX_SetAccess, "KNX_SetAccess.xml"},
    {&ConfigurationFiles::File_MQTT_Set_Topic, "MQTT_Set_Topic.xml"},
    {&ConfigurationFiles::File_NMEA_0183_Set_Access, "NMEA_0183_Set_Access.xml"},
};

} // namespace

ConfigurationFiles ConfigurationFiles::in(const QString &folder)
{
    ConfigurationFiles files;
    files.folder = folder;
    for (const ConfigurationFile &file : kConfigurationFiles)
        files.*file.path = folder + QDir::separator() + QString::fromLatin1(file.fileName);
    return files;
}
