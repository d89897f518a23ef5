#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The description files are plain text in the 8-bit code page (Windows-1252), one line per entry,
// each ended by CR LF.
QByteArray encodeLines(const QStringList &lines);

// Writes the lines whole or not at all. On failure returns false with a text naming the file and
// the reason in error.
bool saveLines(const QStringList &lines, const QString &path, QString *error);
