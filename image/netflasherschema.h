#pragma once

#include <QString>
#include <QStringList>

#include <span>

// The schema of NetFlasher.xml, the updater's parameter file: the configurator writes it from these
// tables and the updater checks it against them. Element-only XML; the root's fixed children come
// first, then Protections and Operations with one Operation per image to load.

// The images one update loads, in the order they are written to the parameter file.
enum class UpdateImage
{
    Firmware,
    Bank1,
    Bank2
};

namespace NetFlasherSchema {

inline constexpr char Root[] = "NetFlasher";
inline constexpr char Protections[] = "Protections";
inline constexpr char Protection[] = "Protection";
inline constexpr char ProtectionValue[] = "0x2A1";
inline constexpr char Operations[] = "Operations";
inline constexpr char Operation[] = "Operation";

// How the updater checks a value.
enum class Rule
{
    Any,
    Flag,   // "0" or "1"
    Number, // an integer from 0 on
    Port,   // an integer from 1 to 65535
};

// The root's children before Protections, in file order.
enum class Header
{
    Version,
    Title,
    IP_Address_Dev,
    Application_Port,
    Boot_Port,
    Boot_Port_Sec,
    Address_Protection,
};

struct HeaderElement
{
    Header id;
    const char *name;
    const char *text; // nullptr: the device address
    Rule rule;
};

// The twenty children of an Operation, in file order.
enum class Ope
{
    Ope_Protection_Enabled,
    Ope_GoToBoot_Before,
    Ope_GoToApp_Before,
    Ope_IP_Address,
    Ope_Port,
    Ope_Port_Sec,
    Ope_Erase_Memory,
    Ope_FileName,
    Ope_Start_Address,
    Ope_Memory_Type,
    Ope_Bank_Type,
    Ope_Read_Back,
    Ope_Write_CSS,
    Ope_Address_CSS,
    Ope_Command_CSS,
    Ope_Write_Internal_Data,
    Ope_WID_Address,
    Ope_WID_Command,
    Ope_WID_Data,
    Ope_GoToApp_After,
};

// How an operation element gets its text.
enum class Source
{
    Fixed,        // the text of the image's column
    FileName,     // the image's path
    ReadBack,     // "1" when reading back, else "0"
    GoToAppAfter, // "1" only on the file's last operation, so the device starts once everything is loaded
};

struct OperationElement
{
    Ope id;
    const char *name;
    Source source;
    const char *firmware;
    const char *bank1;
    const char *bank2;
    Rule rule;

    // The fixed text for image (empty for the other sources).
    const char *text(UpdateImage image) const;
};

std::span<const HeaderElement> headerElements();
std::span<const OperationElement> operationElements();
const HeaderElement &header(Header id);
const OperationElement &operation(Ope id);
QString name(Header id);
QString name(Ope id);

// The names of the root's children, and of an Operation's, in file order.
const QStringList &headerNames();
const QStringList &operationNames();

} // namespace NetFlasherSchema
