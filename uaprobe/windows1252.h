#pragma once

#include <cstdint>
#include <string>

// The 8-bit code page of the configuration's texts and records: Windows-1252. This is the program's one
// codec of it: the OPC UA client converts its records with it, and the Qt side (common/ansicodec) builds
// its QString conversions on these two functions.
namespace uaprobe {

namespace cp1252 {
// Code points of bytes 0x80..0x9F. The five bytes the code page leaves unassigned stand for the C1
// controls of the same value, both ways, so every byte survives a round trip.
inline constexpr uint16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                       0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                       0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                       0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
} // namespace cp1252

// The code point of one byte.
inline constexpr uint32_t windows1252CodePoint(uint8_t byte)
{
    return byte >= 0x80 && byte < 0xA0 ? cp1252::kHigh[byte - 0x80] : byte;
}

// The byte of one code point; false (and '?') for a character the code page lacks.
inline constexpr bool windows1252Byte(uint32_t codePoint, char &out)
{
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
        out = static_cast<char>(codePoint);
        return true;
    }
    for (int i = 0; i < 32; ++i) {
        if (cp1252::kHigh[i] == codePoint) {
            out = static_cast<char>(0x80 + i);
            return true;
        }
    }
    out = '?';
    return false;
}

// UTF-8 to Windows-1252; characters the code page lacks (and bytes that are not UTF-8) become '?'. The
// result says whether the conversion was exact.
bool utf8ToWindows1252(const std::string &utf8, std::string &out);
// Windows-1252 to UTF-8.
std::string windows1252ToUtf8(const std::string &text);

} // namespace uaprobe
