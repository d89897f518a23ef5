#pragma once

#include <QDate>
#include <QString>

// The GSDML file's name: the fixed part, an optional user part, "-" and the date, ".xml".
namespace GsdmlFileName {

// The first fixed part, before the user part.
inline const QString FixedPart = QStringLiteral("GSDML-V2.31-Dorvik-DVX4416");

// The second fixed part for a date: "-YYYYMMDD.xml".
QString datePart(const QDate &date);

// The name from its three parts: an empty or all-blank user part is left out; any other joins with an
// underscore unless it begins with one. The user part is used as typed.
QString compose(const QString &fixedPart, const QString &userPart, const QString &datePart);

// A user part that keeps the name a plain file name: no folder separators, no control characters.
bool isPlainUserPart(const QString &userPart);

} // namespace GsdmlFileName
