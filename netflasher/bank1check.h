#pragma once

#include <QByteArray>
#include <QString>

// What the updater reads back from a fixed bank before it would load it.
struct Bank1Facts
{
    quint32 storedChecksum = 0;
    quint32 computedChecksum = 0;
    quint32 bank2Base = 0;   // where the bank says the variable bank lies
    QString version;         // the configurator's version text, empty when none was written
    QString stationName;     // PROFINET name of station
    QString profinetAddress; // dotted
    QString opcUaClientAddress;
};

// Decodes a fixed bank: exactly 2048 bytes whose last four hold the byte sum of the others. False
// with the reason when the image is not one.
bool checkBank1(const QByteArray &image, Bank1Facts &facts, QString *error);
