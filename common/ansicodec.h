#pragma once

#include <QByteArray>
#include <QString>

// The 8-bit code page of files and records without a byte-order mark: Windows-1252.
QString fromAnsi(QByteArrayView bytes);
// Characters the code page cannot hold become "?".
QByteArray toAnsi(QStringView text);

// Decodes a text file: a UTF-8 or UTF-16 (LE/BE) byte-order mark selects that encoding, else Windows-1252.
QString decodeTextFile(QByteArrayView bytes);
