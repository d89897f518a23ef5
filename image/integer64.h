#pragma once

#include <QStringView>

// The program's integer syntax widened to 64 bits: leading blanks, an optional sign, then decimal
// digits or hexadecimal digits after "$", "x", "X", "0x" or "0X". A decimal value outside the signed
// 64-bit range, more than sixteen hexadecimal digits or any other character gives def.
qint64 readInteger64(QStringView text, qint64 def);
