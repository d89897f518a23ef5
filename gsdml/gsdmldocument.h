#pragma once

#include "gsdmlvalues.h"

#include <QByteArray>
#include <QString>

namespace Gsdml {

// The maker's PROFINET vendor identifier; the device reports the same one.
inline const QString VendorId = QStringLiteral("0x0481");
// The GSDML device profile namespace and the XML Schema instance namespace.
inline const QString DeviceProfileNamespace =
    QStringLiteral("http://www.profibus.com/GSDML/2003/11/DeviceProfile");
inline const QString SchemaInstanceNamespace = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");

// A text made safe inside a double-quoted attribute: & < > " become entities, and tabs and line
// breaks character references, so the value survives and the document keeps its lines.
QString escapeAttribute(const QString &text);

// The document's lines for the values, without line ends.
QStringList documentLines(const GsdmlValues &values);

// The file's bytes: UTF-8 with a byte order mark, every line ended by CR LF.
QByteArray fileBytes(const GsdmlValues &values);

// Writes the file whole, or leaves what was there; false with the reason naming the file.
bool writeFile(const QString &path, const GsdmlValues &values, QString *error);

} // namespace Gsdml
