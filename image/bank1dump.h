#pragma once

#include <QByteArrayView>
#include <QStringList>

class DumpWriter;

// Decodes a bank 1 image field by field into out, verifies its checksum and fixed values, and returns
// the problems found (none for an image as the builder writes it).
QStringList dumpBank1(QByteArrayView data, DumpWriter &out);
