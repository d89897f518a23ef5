#pragma once

#include <QString>

#include <optional>

// Removes blanks, tabs and every other control character (code up to 32) at both ends.
QString trimControl(QStringView text);

// Case-insensitive equality that folds only the letters a to z, as names are compared throughout.
bool equalsFoldingAsciiLetters(QStringView a, QStringView b);

// The device's texts keep the low 8 bits of each character: true for one that becomes a zero byte
// (a code that is a multiple of 256), which would end a zero-terminated text early.
inline bool isStoredAsZero(QChar c)
{
    return (c.unicode() & 0xFF) == 0;
}

// True when the text holds nothing but blanks and control characters.
bool isBlank(QStringView text);

// A yes/no cell as spreadsheets and users write it: Y/N, 1/0, TRUE/FALSE (letters in either case,
// blanks around ignored); an empty text is no. Nothing for any other text.
std::optional<bool> readYesNo(QStringView text);
