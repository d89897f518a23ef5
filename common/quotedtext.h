#pragma once

#include <QString>
#include <QStringView>

// Texts from outside (files, servers, command lines) as messages show them: on one line, of bounded
// length, with nothing a terminal or a message box would act on.

// The text with every control character written out: \n, \r, \t, else \xHH (or \u{HHHH} beyond
// 8 bits); line and paragraph separators, direction overrides and lone surrogates too.
QString escapeControl(QStringView text);

// A refused value as a message quotes it: escaped, in double quotes, and cut after maxChars
// characters with an ellipsis and the value's full length: "AAAA…" (1048576 characters).
QString quoted(QStringView text, qsizetype maxChars = 64);

// A whole message made one line of at most maxChars characters (escaped, cut with an ellipsis).
QString oneLine(QStringView text, qsizetype maxChars = 600);
