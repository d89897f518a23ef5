#pragma once

#include <QByteArray>
#include <QString>

// Reads a whole file of at most maxBytes; a larger one (or a device that never ends) is refused
// without being read whole. On failure returns false with the reason in error; the caller names
// the file.
bool readBoundedFile(const QString &path, QByteArray &bytes, qint64 maxBytes, QString *error);
