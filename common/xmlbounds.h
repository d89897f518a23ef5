#pragma once

#include "boundedfile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// How much of a file the program's XML readers take. Our own files are small and at most six levels
// deep; anything far beyond that is refused before Qt's parser sees it, because the parser's time
// grows out of all proportion with depth and with attributes per element.
struct XmlLimits
{
    qint64 maxBytes = 1 << 20;
    int maxDepth = 32;
    int maxAttributes = 64;
    qint64 maxElements = 20000;
    qint64 maxAttributesInAll = 100000;

    // Settings, parameter and updater files: a few kilobytes each.
    static XmlLimits smallFile() { return {}; }
    // OPC_UA_Client.xml keeps every server and variable, enabled or not, and a scan may add more rows
    // than the grids show: room for 64 servers with two lists of 4096 variables each (some 80 MB).
    // Size and counts only cost linear time; depth and attributes per element stay tight.
    static XmlLimits clientFile() { return {256 << 20, 32, 64, 2000000, 40000000}; }
};

// One pass over the bytes, building nothing: an empty text when they are within the limits, else
// what was refused (with its line). Refused at any size: a document type declaration and every
// entity reference other than the five predefined ones and character references, so no entity is
// ever expanded or resolved, and none is read as empty.
QString xmlBoundsProblem(QByteArrayView bytes, const XmlLimits &limits = XmlLimits::smallFile());

// readBoundedFile, then xmlBoundsProblem over what was read.
bool readBoundedXmlFile(const QString &path, QByteArray &bytes, const XmlLimits &limits, QString *error);
