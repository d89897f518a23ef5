/*
 * Converts text between UTF-8 and Windows-1252, using the header's per-character mappings in both
 * directions.
 */
#include "windows1252.h"

namespace uaprobe {

namespace {
void appendUtf8(std::string &out, uint32_t cp)
{
    // Code points from windows1252CodePoint are at most 0x2122, so one to three bytes suffice;
    // e.g. 0x20AC becomes E2 82 AC.
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}
} // namespace

bool utf8ToWindows1252(const std::string &utf8, std::string &out)
{
    out.clear();
    out.reserve(utf8.size());
    bool exact = true;
    size_t i = 0;
    const size_t n = utf8.size();
    while (i < n) {
        const uint8_t c = static_cast<uint8_t>(utf8[i]);
        uint32_t cp = 0;
        size_t len = 0;
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            len = 4;
        }
        // A stray continuation byte or a lead of 0xF8 or above leaves len at 0, and a sequence cut
        // short by the end fails the bounds test; both count as invalid.
        bool valid = len != 0 && i + len <= n;
        for (size_t k = 1; valid && k < len; ++k) {
            const uint8_t cc = static_cast<uint8_t>(utf8[i + k]);
            if ((cc & 0xC0) != 0x80)
                valid = false;
            else
                cp = (cp << 6) | (cc & 0x3F);
        }
        if (!valid) {
            out.push_back('?');
            exact = false;
            // Only the lead byte is consumed, so the bytes after it are examined again on their
            // own.
            ++i;
            continue;
        }
        i += len;
        char byte = '?';
        // For example, C3 A9 decodes to 0xE9 and maps to byte 0xE9, while a four-byte character
        // the code page lacks becomes '?' and marks the result inexact.
        if (!windows1252Byte(cp, byte))
            exact = false;
        out.push_back(byte);
    }
    return exact;
}

std::string windows1252ToUtf8(const std::string &text)
{
    std::string out;
    out.reserve(text.size());
    for (char ch : text)
        appendUtf8(out, windows1252CodePoint(static_cast<uint8_t>(ch)));
    return out;
}

} // namespace uaprobe
