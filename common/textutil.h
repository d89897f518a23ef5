#pragma once

#include <QString>

// Removes blanks, tabs and every other control character (code up to 32) at both ends.
QString trimControl(QStringView text);

// Case-insensitive equality that folds only the letters a to z, as names are compared throughout.
bool equalsFoldingAsciiLetters(QStringView a, QStringView b);

// True when the text holds nothing but blanks and control characters.
bool isBlank(QStringView text);
