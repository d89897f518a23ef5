#pragma once

#include <QByteArray>
#include <QString>

// Every file of the program is written whole or not at all: a failed or interrupted save leaves the
// previous file as it was. On failure returns false and sets error to a text that names the file and
// the reason.
bool saveBytesAtomically(const QByteArray &bytes, const QString &path, QString *error = nullptr);

// Keeps a copy of the file at path as copyPath (replacing an older copy), written whole like any
// save. On failure returns false and sets error as above; the file at path is never touched.
bool keepCopyOf(const QString &path, const QString &copyPath, QString *error = nullptr);
