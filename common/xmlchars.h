#pragma once

#include <QString>

// XML 1.0 cannot carry most control characters, U+FFFE, U+FFFF or a lone surrogate: a text holding
// one would be written, but the file could not be read back.

// Position of the first such character, or -1.
qsizetype firstNonXmlChar(const QString &text);
// The text without them.
QString withoutNonXmlChars(const QString &text);
