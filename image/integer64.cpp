/*
 * Parses the program's integer syntax into 64 bits in a single left-to-right scan: blanks, sign,
 * hexadecimal prefix, then digits. It returns def on the first character that does not fit.
 */
#include "integer64.h"

#include <limits>

namespace {

int hexDigit(char16_t u)
{
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

} // namespace

qint64 readInteger64(QStringView text, qint64 def)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    bool hex = false;
    // A lone "$", "x" or "X" marks hexadecimal just as "0x" does, while "0" followed by anything
    // else stays decimal.
    if (i < n && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    // Nothing left after the blanks, sign or prefix, as in "-" or "0x", gives def.
    if (i >= n)
        return def;

    if (hex) {
        if (n - i > 16)
            return def;
        quint64 bits = 0;
        for (; i < n; ++i) {
            const int d = hexDigit(text[i].unicode());
            if (d < 0)
                return def;
            bits = (bits << 4) | quint64(d);
        }
        // Sixteen digits are a bit pattern, as eight are for the 32-bit reader.
        return qint64(negative ? 0u - bits : bits);
    }

    // The magnitude may reach 2^63 only for a negative value.
    constexpr quint64 kLimit = quint64(std::numeric_limits<qint64>::max()) + 1;
    quint64 magnitude = 0;
    for (; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (u < '0' || u > '9')
            return def;
        const quint64 digit = u - '0';
        // Checked before multiplying, so the value never passes 2^63. With magnitude
        // 922337203685477580, digit 8 meets the bound exactly, and digit 9 exceeds it and gives
        // def.
        if (magnitude > (kLimit - digit) / 10)
            return def;
        magnitude = magnitude * 10 + digit;
    }
    if (!negative && magnitude == kLimit)
        return def;
    // 0u - magnitude wraps in unsigned arithmetic, so -9223372036854775808 converts to the
    // smallest qint64.
    return negative ? qint64(0u - magnitude) : qint64(magnitude);
}
