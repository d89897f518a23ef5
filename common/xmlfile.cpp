/*
 * Helpers around QDomDocument for the program's XML files. Loading reads the bytes through
 * readBoundedXmlFile, so the limits are checked before Qt builds any node, and only then parses
 * them. Saving serializes the tree and hands the bytes to saveBytesAtomically. The other helpers
 * read or append one named child element.
 */
#include "xmlfile.h"

#include "filesave.h"
#include "quotedtext.h"

bool saveXmlAtomically(const QDomDocument &document, const QString &path, QString *error)
{
    // An indent of -1 makes toByteArray add no whitespace between elements.
    return saveBytesAtomically(document.toByteArray(-1), path, error);
}

bool loadXmlFile(const QString &path, QDomDocument &document, QString *error, const XmlLimits &limits)
{
    QByteArray bytes;
    QString problem;
    if (!readBoundedXmlFile(path, bytes, limits, &problem)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, problem);
        return false;
    }
    QString message;
    int line = 0;
    int column = 0;
    if (!document.setContent(bytes, &message, &line, &column)) {
        // Clearing leaves the document empty on failure, whatever setContent had built before the
        // error.
        document.clear();
        if (error)
            *error = QStringLiteral("%1: %2 (line %3, column %4)")
                         .arg(path, oneLine(message, 200))
                         .arg(line)
                         .arg(column);
        return false;
    }
    return true;
}

QDomElement firstTopLevelElement(const QDomDocument &document)
{
    return document.firstChildElement();
}

QString childText(const QDomElement &parent, const QString &name, const QString &def)
{
    const QDomElement child = parent.firstChildElement(name);
    return child.isNull() ? def : child.text();
}

QDomElement appendTextElement(QDomDocument &document, QDomElement &parent, const QString &name, const QString &text)
{
    QDomElement element = document.createElement(name);
    element.appendChild(document.createTextNode(text));
    parent.appendChild(element);
    return element;
}
