#pragma once

#include <QString>

// The three values of the configuration the device description carries.
struct GsdmlValues
{
    QString stationName = QStringLiteral("SERIAL");
    int inputBytes = 1438;  // the converter's input area (the controller's output data)
    int outputBytes = 1438; // the converter's output area (the controller's input data)
};

// Reads the values from ParGen.xml at path. A missing file or element gives the fallbacks; a blank
// station name gives "SERIAL"; a number that does not read gives 1438. False with the parser's message
// (naming the file) when the file is not well-formed.
bool readGsdmlValues(const QString &parGenPath, GsdmlValues &values, QString *error);
