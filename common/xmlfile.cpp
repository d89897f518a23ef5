#include "xmlfile.h"

#include "filesave.h"

#include <QFile>

bool saveXmlAtomically(const QDomDocument &document, const QString &path, QString *error)
{
    return saveBytesAtomically(document.toByteArray(-1), path, error);
}

bool loadXmlFile(const QString &path, QDomDocument &document, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    QString message;
    int line = 0;
    int column = 0;
    if (!document.setContent(&file, &message, &line, &column)) {
        if (error)
            *error = QStringLiteral("%1: %2 (line %3, column %4)").arg(path, message).arg(line).arg(column);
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
