/*
 * Walks the text one UTF-8 character at a time. Printable characters are copied as they are, while
 * invalid bytes and control or direction-changing characters are replaced by escapes, until the
 * output would pass maxBytes. decodeUtf8 decides how many bytes a character takes, isControl
 * decides whether it is escaped, and escape spells the replacement.
 */
#include "printable.h"

#include <cstdint>
#include <cstdio>

namespace uaprobe {

namespace {
// Decodes one UTF-8 character at text[at]; 0 bytes when the sequence is not valid UTF-8.
size_t decodeUtf8(std::string_view text, size_t at, uint32_t &cp)
{
    // The lead byte sets the length and the smallest code point allowed for it; each continuation
    // byte must match 10xxxxxx and adds 6 bits. For example, C3 A9 gives (0x03 << 6) | 0x29 =
    // 0xE9, which is at least 0x80, so it is 2 bytes long. C0 80 gives 0, which is below 0x80, so
    // it is rejected as overlong.
    const uint8_t c = static_cast<uint8_t>(text[at]);
    size_t len = 0;
    uint32_t min = 0;
    if (c < 0x80) {
        cp = c;
        return 1;
    } else if ((c & 0xE0) == 0xC0) {
        cp = c & 0x1F;
        len = 2;
        min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        cp = c & 0x0F;
        len = 3;
        min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        cp = c & 0x07;
        len = 4;
        min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is rejected before any byte past the end is read.
    if (at + len > text.size())
        return 0;
    for (size_t k = 1; k < len; ++k) {
        const uint8_t cc = static_cast<uint8_t>(text[at + k]);
        if ((cc & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF would hide a character behind another.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}

bool isControl(uint32_t cp)
{
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029 ||
           (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069) || cp == 0x200E || cp == 0x200F ||
           cp == 0x061C;
}

std::string escape(uint32_t cp, bool rawByte)
{
    char buf[16];
    if (rawByte || cp < 0x100)
        std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(cp));
    else
        std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(cp));
    return buf;
}
} // namespace

std::string printable(std::string_view text, size_t maxBytes)
{
    std::string out;
    out.reserve(std::min(text.size(), maxBytes) + 8);
    size_t at = 0;
    while (at < text.size()) {
        uint32_t cp = 0;
        const size_t len = decodeUtf8(text, at, cp);
        std::string piece;
        if (len == 0)
            piece = escape(static_cast<uint8_t>(text[at]), true);
        else if (isControl(cp))
            piece = escape(cp, false);
        else
            piece.assign(text.substr(at, len));
        // Only whole pieces are added, so no character or escape is split. The suffix is appended
        // after the cut and can take the result past maxBytes; N is the length of the whole input.
        if (out.size() + piece.size() > maxBytes) {
            out += "... (" + std::to_string(text.size()) + " bytes)";
            return out;
        }
        out += piece;
        // An invalid byte advances by one, so the next byte is tried as a new lead byte.
        at += len == 0 ? 1 : len;
    }
    return out;
}

} // namespace uaprobe
