#pragma once

#include <QString>
#include <array>
#include <cstdint>

// The 16-byte form of a GUID; data4 holds the fourth group (2 bytes) then the fifth (6 bytes).
struct TOPC_UA_Guid
{
    quint32 data1 = 0;
    quint16 data2 = 0;
    quint16 data3 = 0;
    std::array<quint8, 8> data4{};

    friend bool operator==(const TOPC_UA_Guid &, const TOPC_UA_Guid &) = default;
};

// Reads the 8-4-4-4-12 form from fixed positions; the separators are not tested. Shorter than 35
// characters: false and all zero. A group that is not hexadecimal reads as 0 and still gives true.
bool Str_To_Guid(const QString &text, TOPC_UA_Guid &guid);

// The 8-4-4-4-12 form in upper-case hexadecimal digits.
QString guidToText(const TOPC_UA_Guid &guid);
