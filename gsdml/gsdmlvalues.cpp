#include "gsdmlvalues.h"

#include "integerreader.h"
#include "xmlfile.h"

#include <QFileInfo>

bool readGsdmlValues(const QString &parGenPath, GsdmlValues &values, QString *error)
{
    values = GsdmlValues();
    if (!QFileInfo(parGenPath).isFile())
        return true;
    QDomDocument document;
    if (!loadXmlFile(parGenPath, document, error))
        return false;
    const QDomElement root = firstTopLevelElement(document);

    const QDomElement station = root.firstChildElement(QStringLiteral("PROFINET_NAME_STA"));
    // Stored as it is, blanks included, unless it is nothing but blanks.
    if (!station.isNull() && !station.text().trimmed().isEmpty())
        values.stationName = station.text();
    values.inputBytes =
        readInteger(childText(root, QStringLiteral("PROFINET_NB_IN"), QString()), values.inputBytes);
    values.outputBytes =
        readInteger(childText(root, QStringLiteral("PROFINET_NB_OUT"), QString()), values.outputBytes);
    return true;
}
