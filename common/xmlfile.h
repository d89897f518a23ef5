#pragma once

#include "xmlbounds.h"

#include <QDomDocument>
#include <QString>

// Reading and writing the program's XML files.

// Writes the document without declaration or indentation, whole or not at all. On failure returns
// false and sets error to a text that names the file and the reason.
bool saveXmlAtomically(const QDomDocument &document, const QString &path, QString *error = nullptr);

// Parses a file within limits (checked before any node is built); on failure returns false with a
// one-line message in error: the file, and the limit passed or the parser's message (line and column).
bool loadXmlFile(const QString &path, QDomDocument &document, QString *error = nullptr,
                 const XmlLimits &limits = XmlLimits::smallFile());

// The root as the program's readers take it: the first top-level element, whatever its name
// (a declaration or comment before it is passed over).
QDomElement firstTopLevelElement(const QDomDocument &document);

// The text of parent/name (the first such child), or def when the element is missing.
QString childText(const QDomElement &parent, const QString &name, const QString &def);

// Only the exact text "1" is true.
inline bool isFlagOn(const QString &text) { return text == QLatin1String("1"); }
inline QString flagText(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// Appends <name>text</name> to parent.
QDomElement appendTextElement(QDomDocument &document, QDomElement &parent, const QString &name, const QString &text);
