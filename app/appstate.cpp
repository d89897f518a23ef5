/*
 * Fills in the derived paths of the one program-wide AppState. setHomeFolder turns the home folder
 * into Dir_Exe and its three subfolders. Set_Files turns Active_Conf_Path into one stored path per
 * configuration file, so it must run again after each change of that path.
 */
#include "appstate.h"

#include <QDir>

namespace {

struct ConfigurationFile
{
    // Member pointer naming which AppState field receives the joined path.
    QString AppState::*path;
    const char *fileName;
};

// The files of a configuration, in the order they are derived.
const ConfigurationFile kConfigurationFiles[] = {
    {&AppState::File_ParGen, "ParGen.xml"},
    {&AppState::File_OPC_UA_Client, "OPC_UA_Client.xml"},
    {&AppState::File_BACnet_SetAccess, "BACnet_Slave_SetAccess.xml"},
    {&AppState::File_CAN_Rec_Frames, "CAN_Rec_Frames.xml"},
    {&AppState::File_CAN_Send_Frames, "CAN_Send_Frames.xml"},
    {&AppState::File_SDO_Server_CANopen, "SDO_Server_CANopen.xml"},
    {&AppState::File_SDO_Client_CANopen, "SDO_Client_CANopen.xml"},
    {&AppState::File_PDO_CANopen, "PDO_CANopen.xml"},
    {&AppState::File_DMX_Default_Values, "DMX_Default_Values.xml"},
    {&AppState::File_J1939_Rec_Frames, "J1939_Rec_Frames.xml"},
    {&AppState::File_J1939_Send_Frames, "J1939_Send_Frames.xml"},
    {&AppState::File_NMEA_Rec_Frames, "NMEA_Rec_Frames.xml"},
    {&AppState::File_NMEA_Send_Frames, "NMEA_Send_Frames.xml"},
    {&AppState::File_SNMP_Trap, "SNMP_Trap.xml"},
    {&AppState::File_KNX_SetAccess, "KNX_SetAccess.xml"},
    {&AppState::File_MQTT_Set_Topic, "MQTT_Set_Topic.xml"},
    {&AppState::File_NMEA_0183_Set_Access, "NMEA_0183_Set_Access.xml"},
};

QString joinPath(const QString &folder, const QString &name)
{
    // Uses the native separator, so with folder "/opt/cfg" and name "MASTER" the result on Unix is
    // "/opt/cfg/MASTER".
    return folder + QDir::separator() + name;
}

} // namespace

void AppState::setHomeFolder(const QString &home)
{
    // cleanPath drops a trailing separator and resolves "." and "..", so "/opt/cfg/" becomes
    // "/opt/cfg" before the subfolders are joined to it.
    Dir_Exe = QDir::toNativeSeparators(QDir::cleanPath(home));
    Dir_Projects = joinPath(Dir_Exe, QStringLiteral("PROJECTS"));
    Dir_Master = joinPath(Dir_Exe, QStringLiteral("MASTER"));
    Dir_Language = joinPath(Dir_Exe, QStringLiteral("LANGUAGE"));
}

void AppState::Set_Files()
{
    // With no active configuration the paths are just the file names behind a separator, as before.
    for (const ConfigurationFile &file : kConfigurationFiles)
        this->*file.path = joinPath(Active_Conf_Path, QString::fromLatin1(file.fileName));
}

AppState &appState()
{
    static AppState state;
    return state;
}
