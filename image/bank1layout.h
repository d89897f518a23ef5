#pragma once

#include "bank2layout.h"

#include <QStringView>
#include <QtGlobal>

#include <array>
#include <span>

// The fixed bank as the device reads it: a 2048-byte record at fixed offsets, little-endian, every byte
// outside the fields zero. The builder, the dumper and the updater all take offsets and sizes from here.

// Where the fixed bank is loaded in the device.
constexpr quint32 Bank1_Load_Address = 0x07000;

enum class Bank1Field
{
    Constant1,
    Constant2,
    Constant3,
    ProfinetIp,
    ProfinetMask,
    ProfinetGateway,
    Constant4,
    Constant5,
    Constant6,
    StationName,
    TunnelPort,
    InputBytes,
    OutputBytes,
    Diagnostic,
    ClientIp,
    ClientMask,
    ClientGateway,
    Eights,
    DhcpFlags,
    DeviceName,
    SecondaryDns,
    PrimaryDns,
    Bank2Base,
    Version,
    Checksum,
};

// How the device reads a field's bytes.
enum class Bank1Kind
{
    Number,       // unsigned, 2 or 4 bytes
    Address,      // a device address
    Octets,       // an IPv4 address or mask, its first octet at the lowest offset
    Text,         // one byte per character, zero bytes to the end
    RepeatedByte, // every byte holds the value
    DhcpFlags,    // bit 0 DHCP on the cable connection, bit 1 on Wi-Fi
    PlusOne,      // a number plus one, so that 0 can mean "off"
    Checksum,     // the byte sum of everything before it
};

// Where a field's value comes from.
enum class Bank1Source
{
    Constant,   // always value
    Parameters, // the configuration's parameters file; value until it is read
    Build,      // value, stored by the build
    Version,    // the configurator's version, written when the parameters file exists
    Checksum,   // computed when packing
};

struct Bank1FieldLayout
{
    Bank1Field field;
    const char *name; // as the dump shows it
    int offset;
    int size;
    Bank1Kind kind;
    Bank1Source source;
    quint32 value; // see Bank1Source; four octets with the first in the lowest byte
};

// Four octets as one value of the table, the first in the lowest byte.
constexpr quint32 octetsValue(quint8 a, quint8 b, quint8 c, quint8 d)
{
    return quint32(a) | quint32(b) << 8 | quint32(c) << 16 | quint32(d) << 24;
}

namespace Bank1Layout {

constexpr int Size = 2048;
constexpr int FieldCount = int(Bank1Field::Checksum) + 1;

// Every field, by offset (Fields[int(f)].field == f).
using F = Bank1Field;
using K = Bank1Kind;
using S = Bank1Source;

inline constexpr std::array<Bank1FieldLayout, FieldCount> Fields = {{
    {Bank1Field::Constant1, "constant_0x000", 0x000, 4, Bank1Kind::Number, Bank1Source::Constant, 250000},
    {Bank1Field::Constant2, "constant_0x004", 0x004, 4, Bank1Kind::Number, Bank1Source::Constant, 250000},
    {Bank1Field::Constant3, "constant_0x00C", 0x00C, 4, Bank1Kind::Number, Bank1Source::Constant, 9600},
    {Bank1Field::ProfinetIp, "profinet_ip", 0x028, 4, Bank1Kind::Octets, Bank1Source::Parameters,
     octetsValue(192, 168, 2, 205)},
    {Bank1Field::ProfinetMask, "profinet_subnet_mask", 0x02C, 4, Bank1Kind::Octets, Bank1Source::Parameters,
     octetsValue(255, 255, 255, 0)},
    {Bank1Field::ProfinetGateway, "profinet_gateway", 0x030, 4, Bank1Kind::Octets, Bank1Source::Parameters,
     octetsValue(255, 255, 255, 255)},
    {Bank1Field::Constant4, "constant_0x034", 0x034, 2, Bank1Kind::Number, Bank1Source::Constant, 10000},
    {Bank1Field::Constant5, "constant_0x036", 0x036, 2, Bank1Kind::Number, Bank1Source::Constant, 10001},
    {Bank1Field::Constant6, "constant_0x038", 0x038, 2, Bank1Kind::Number, Bank1Source::Constant, 10001},
    // 15 characters and a zero byte.
    {Bank1Field::StationName, "profinet_name_of_station", 0x050, 16, Bank1Kind::Text, Bank1Source::Parameters,
     0},
    {Bank1Field::TunnelPort, "profinet_tunneling_port", 0x068, 2, Bank1Kind::Number, Bank1Source::Parameters,
     0},
    {Bank1Field::InputBytes, "profinet_input_bytes", 0x074, 4, Bank1Kind::Number, Bank1Source::Parameters, 0},
    {Bank1Field::OutputBytes, "profinet_output_bytes", 0x078, 4, Bank1Kind::Number, Bank1Source::Parameters,
     0},
    {Bank1Field::Diagnostic, "profinet_diagnostic", 0x180, 4, Bank1Kind::PlusOne, Bank1Source::Parameters, 0},
    {Bank1Field::ClientIp, "opc_ua_client_ip", 0x184, 4, Bank1Kind::Octets, Bank1Source::Parameters, 0},
    {Bank1Field::ClientMask, "opc_ua_client_subnet_mask", 0x188, 4, Bank1Kind::Octets,
     Bank1Source::Parameters, 0},
    {Bank1Field::ClientGateway, "opc_ua_client_gateway", 0x18C, 4, Bank1Kind::Octets, Bank1Source::Parameters,
     0},
    {Bank1Field::Eights, "constant_0x1B4", 0x1B4, 8, Bank1Kind::RepeatedByte, Bank1Source::Constant, 8},
    {Bank1Field::DhcpFlags, "dhcp_flags", 0x4E8, 2, Bank1Kind::DhcpFlags, Bank1Source::Parameters, 0},
    // 31 characters and at least one zero byte.
    {Bank1Field::DeviceName, "device_name", 0x514, 32, Bank1Kind::Text, Bank1Source::Parameters, 0},
    {Bank1Field::SecondaryDns, "secondary_dns", 0x53C, 4, Bank1Kind::Octets, Bank1Source::Parameters, 0},
    {Bank1Field::PrimaryDns, "primary_dns", 0x58C, 4, Bank1Kind::Octets, Bank1Source::Parameters, 0},
    {Bank1Field::Bank2Base, "Bank2_Base", 0x624, 4, Bank1Kind::Address, Bank1Source::Build, Bank2_Base},
    // "1.005" and three zero bytes.
    {Bank1Field::Version, "version", 0x66C, 8, Bank1Kind::Text, Bank1Source::Version, 0},
    {Bank1Field::Checksum, "checksum", 0x7FC, 4, Bank1Kind::Checksum, Bank1Source::Checksum, 0},
}};

const Bank1FieldLayout &field(Bank1Field field);

// The value of a field of at most four bytes (a repeated byte or a text: its first byte).
quint32 read(std::span<const quint8, Size> record, const Bank1FieldLayout &field);
// Stores value in the field as its kind says (a text field: use writeText).
void write(std::span<quint8, Size> record, const Bank1FieldLayout &field, quint32 value);
// The characters of text (the low 8 bits of each), at most maxChars of them, then zero bytes to the
// end of the field.
void writeText(std::span<quint8, Size> record, const Bank1FieldLayout &field, QStringView text, int maxChars);

} // namespace Bank1Layout

// The byte sum of everything before the checksum field, in 32 bits.
quint32 bank1Checksum(std::span<const quint8> record);
