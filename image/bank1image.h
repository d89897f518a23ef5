#pragma once

#include "bank1layout.h"
#include "bank2layout.h"

#include <QString>
#include <array>
#include <span>

// The fixed bank: a 2048-byte record of the device's network and PROFINET settings, loaded at device
// address 0x07000. Its fields are those of the layout (bank1layout.h); every byte not set is zero.
struct TBank1_Image
{
    static constexpr int Size = Bank1Layout::Size;
    std::array<quint8, Size> bytes{};

    // Stores value in the field as the layout says (four octets: the first in the lowest byte).
    void set(Bank1Field field, quint32 value);
    // At most maxChars characters (the low 8 bits of each), then zero bytes to the end of the field.
    void setText(Bank1Field field, QStringView text, int maxChars);
    quint32 get(Bank1Field field) const;
};

// Sets the record to the defaults it keeps when the configuration has no parameters file.
void Init_Bank1(TBank1_Image &bank1);

// Zeroes the version field and writes the configurator's version into it.
void Set_Bank1_Version(TBank1_Image &bank1);

// Reads the parameters file into the record and the NTP fields of main. A missing file changes
// nothing. A missing element or a text that is not a number takes that value's fallback. Returns false
// with a message naming the file when it is not well-formed XML or its station name does not fit.
bool Read_ParGen_Bank1(const QString &File_ParGen, TBank1_Image &bank1, Bank2::TOPC_UA_Main &main,
                       QString *error);

// Stores the checksum in the record and copies the record into buffer at position. Returns the
// position after it, or -1 when the buffer has no room.
qint64 Pack_Bank1(TBank1_Image &bank1, qint64 position, std::span<quint8> buffer);
