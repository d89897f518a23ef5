#include "gsdmlvalues.h"

#include "xmlfile.h"

#include <QFileInfo>

bool readGsdmlValues(const QString &parGenPath, GsdmlValues &values, QString *error)
{
    values = GsdmlValues();
    // Only a file that is not there means the defaults; a folder or an unreadable file is an error.
    if (!QFileInfo::exists(parGenPath))
        return true;
    QDomDocument document;
    if (!loadXmlFile(parGenPath, document, error))
        return false;
    const ParGenLookup file(document, ParGenReader::Description);

    // Stored as it is, blanks included, unless it is nothing but blanks.
    const QString station = file.text(ParGenField::PROFINET_NAME_STA);
    if (!station.trimmed().isEmpty())
        values.stationName = station;
    values.inputBytes = file.number(ParGenField::PROFINET_NB_IN);
    values.outputBytes = file.number(ParGenField::PROFINET_NB_OUT);
    return true;
}
