#pragma once

#include <QStringView>

// Reads a whole text as a 32-bit integer: leading blanks, an optional sign, then decimal digits or
// hexadecimal digits after "$", "x", "X", "0x" or "0X". Anything else (trailing blanks included), a
// decimal value outside the 32-bit range or more than eight hexadecimal digits gives def.
// Eight hexadecimal digits are a bit pattern: "$FFFFFFFF" is -1.
int readInteger(QStringView text, int def);

// The same rules; false when the text is not a number.
bool tryReadInteger(QStringView text, int &value);

// The same syntax over 64 bits (up to sixteen hexadecimal digits), for values that reach past the
// 32-bit range such as numeric node identifiers up to 4294967295.
qint64 readInteger64(QStringView text, qint64 def);
bool tryReadInteger64(QStringView text, qint64 &value);
