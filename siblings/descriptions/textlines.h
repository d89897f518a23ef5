#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The description files are plain text in the 8-bit code page (Windows-1252), one line per entry,
// each ended by CR LF.
QByteArray encodeLines(const QStringList &lines);

// The chosen file name with extension (".csv") appended, unless the name already ends in it in any
// letter case.
QString withExtension(const QString &chosen, QStringView extension);

// Writes the lines whole or not at all. On failure returns false with a text naming the file and
// the reason in error.
bool saveLines(const QStringList &lines, const QString &path, QString *error);
