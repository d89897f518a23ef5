#pragma once

#include <QStringList>
#include <QStringView>

// The NMEA 0183 sentences the converter listens to, with the number of data fields of each (the
// fields after the address field, up to the checksum).
QStringList nmeaSentenceNames();
// 0 for a sentence not in the list.
int nmeaSentenceFields(QStringView sentence);
