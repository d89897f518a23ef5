/*
 * Parses a whole text as a signed integer through one template, readWhole. It steps an index past
 * blanks, a sign and a hexadecimal prefix, then reads digits to the end. The public readers pick
 * the width and give def when it returns false.
 */
#include "integerreader.h"

#include <limits>
#include <type_traits>

namespace {

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// One reader for both widths: Int is qint32 or qint64.
template<typename Int>
bool readWhole(QStringView text, Int &value)
{
    using UInt = std::make_unsigned_t<Int>;
    constexpr qsizetype kMaxHexDigits = sizeof(Int) * 2;

    qsizetype i = 0;
    const qsizetype n = text.size();
    // Only the space character is skipped here, not tabs.
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    bool hex = false;
    if (i < n && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    // An empty text, or a sign or prefix with nothing after it, is not a number.
    if (i >= n)
        return false;

    if (hex) {
        // Leading zeros count: nine hexadecimal digits fail for 32 bits even when they are
        // 000000001.
        if (n - i > kMaxHexDigits)
            return false;
        UInt bits = 0;
        for (; i < n; ++i) {
            const int d = hexDigit(text[i]);
            if (d < 0)
                return false;
            bits = UInt(bits << 4) | UInt(d);
        }
        // All digits are a bit pattern: the full width may give a negative value.
        value = Int(negative ? UInt(0u - bits) : bits);
        return true;
    }

    // The magnitude may reach the minimum's only for a negative value.
    constexpr UInt kLimit = UInt(std::numeric_limits<Int>::max()) + 1u;
    UInt magnitude = 0;
    for (; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (u < '0' || u > '9')
            return false;
        const UInt digit = UInt(u - '0');
        // Tests magnitude * 10 + digit <= kLimit without overflowing. For 32 bits, 214748364
        // followed by 8 reaches 2147483648 and passes, while followed by 9 it fails.
        if (magnitude > (kLimit - digit) / 10u)
            return false;
        magnitude = magnitude * 10u + digit;
    }
    // 2147483648 is allowed only as "-2147483648", whose negation gives the minimum.
    if (!negative && magnitude == kLimit)
        return false;
    value = negative ? Int(UInt(0u - magnitude)) : Int(magnitude);
    return true;
}

} // namespace

bool tryReadInteger(QStringView text, int &value)
{
    qint32 v = 0;
    if (!readWhole<qint32>(text, v))
        return false;
    value = v;
    return true;
}

int readInteger(QStringView text, int def)
{
    int value = 0;
    return tryReadInteger(text, value) ? value : def;
}

bool tryReadInteger64(QStringView text, qint64 &value) { return readWhole<qint64>(text, value); }

qint64 readInteger64(QStringView text, qint64 def)
{
    qint64 value = 0;
    return tryReadInteger64(text, value) ? value : def;
}
