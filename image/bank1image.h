#pragma once

#include "bank2image.h"

#include <QString>
#include <array>
#include <span>

// The fixed bank: a 2048-byte record of the device's network and PROFINET settings, loaded at device
// address 0x07000. Little-endian; every byte not set is zero.
struct TBank1_Image
{
    static constexpr int Size = 2048;
    std::array<quint8, Size> bytes{};

    void setU16(int offset, quint16 value);
    void setU32(int offset, quint32 value);
    void setOctets(int offset, const std::array<quint8, 4> &octets);
    // The text's characters (low 8 bits each), then zero bytes to the end of the field.
    void setText(int offset, int fieldSize, QStringView text);
    quint32 u32(int offset) const;
};

// Where the variable bank is loaded, and the base of every address inside it.
constexpr quint32 Bank2_Base = 0x80000;
// Where the fixed bank is loaded.
constexpr quint32 Bank1_Load_Address = 0x07000;

// Offsets of the fields of TBank1_Image.
namespace Bank1Offset {
constexpr int Constant1 = 0x000;
constexpr int Constant2 = 0x004;
constexpr int Constant3 = 0x00C;
constexpr int ProfinetIp = 0x028;
constexpr int ProfinetMask = 0x02C;
constexpr int ProfinetGateway = 0x030;
constexpr int Constant4 = 0x034;
constexpr int Constant5 = 0x036;
constexpr int Constant6 = 0x038;
constexpr int StationName = 0x050;
constexpr int TunnelPort = 0x068;
constexpr int InputBytes = 0x074;
constexpr int OutputBytes = 0x078;
constexpr int Diagnostic = 0x180;
constexpr int ClientIp = 0x184;
constexpr int ClientMask = 0x188;
constexpr int ClientGateway = 0x18C;
constexpr int Eights = 0x1B4;
constexpr int DhcpFlags = 0x4E8;
constexpr int DeviceName = 0x514;
constexpr int SecondaryDns = 0x53C;
constexpr int PrimaryDns = 0x58C;
constexpr int Bank2Base = 0x624;
constexpr int Version = 0x66C;
constexpr int Checksum = 0x7FC;
} // namespace Bank1Offset

constexpr int StationNameFieldSize = 16; // 15 characters and a zero byte
constexpr int DeviceNameFieldSize = 32;  // 31 characters and a zero byte
constexpr int VersionFieldSize = 8;

// Sets the record to the defaults it keeps when the configuration has no parameters file.
void Init_Bank1(TBank1_Image &bank1);

// Zeroes the version field and writes the configurator's version into it.
void Set_Bank1_Version(TBank1_Image &bank1);

// Reads the parameters file into the record and the NTP fields of main. A missing file changes
// nothing. A missing element or a text that is not a number takes that value's fallback. Returns false
// with a message naming the file when it is not well-formed XML or its station name does not fit.
bool Read_ParGen_Bank1(const QString &File_ParGen, TBank1_Image &bank1, Bank2::TOPC_UA_Main &main,
                       QString *error);

// The byte sum of everything before the checksum field, in 32 bits.
quint32 bank1Checksum(std::span<const quint8> record);

// Stores the checksum in the record and copies the record into buffer at position. Returns the
// position after it, or -1 when the buffer has no room.
qint64 Pack_Bank1(TBank1_Image &bank1, qint64 position, std::span<quint8> buffer);
