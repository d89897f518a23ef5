#pragma once

#include "pargenschema.h"

#include <QString>

// The three values of the configuration the device description carries; default-constructed they
// hold what a configuration without ParGen.xml is described with.
struct GsdmlValues
{
    QString stationName = parGenFallback(ParGenField::PROFINET_NAME_STA, ParGenReader::Description);
    // The converter's input area (the controller's output data).
    int inputBytes = parGenNumberFallback(ParGenField::PROFINET_NB_IN, ParGenReader::Description);
    // The converter's output area (the controller's input data).
    int outputBytes = parGenNumberFallback(ParGenField::PROFINET_NB_OUT, ParGenReader::Description);
};

// Reads the values from ParGen.xml at path. A missing file or element, a blank station name and a
// number that does not read give the description's fallbacks of the schema. False with the parser's
// message (naming the file) when the file is not well-formed.
bool readGsdmlValues(const QString &parGenPath, GsdmlValues &values, QString *error);
