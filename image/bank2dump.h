#pragma once

#include "bank2image.h"

#include <QByteArrayView>
#include <QStringList>

class DumpWriter;

struct Bank2Decoded
{
    Bank2::TOPC_UA_Main main; // only the node id form each request selects is filled
    QStringList problems;
};

// Decodes a bank 2 image loaded at Bank2_Base into out (when given): header, servers, requests, every
// address resolved to what it leads to and checked against the layout the builder gives.
Bank2Decoded dumpBank2(QByteArrayView data, DumpWriter *out);
