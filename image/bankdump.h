#pragma once

#include "bank2image.h"

#include <QByteArrayView>
#include <QStringList>

class DumpWriter;

enum class BankKind { Unknown, Bank1, Bank2 };

// Tells the two images apart by their fixed values: bank 1 starts with its two constants 250000, bank 2
// has an address inside itself (or 0, for a configuration without client access file) at offset 12.
BankKind detectBankKind(QByteArrayView data);

// Decodes a bank 1 image field by field into out, verifies its checksum and fixed values, and returns
// the problems found (none for an image as the builder writes it).
QStringList dumpBank1(QByteArrayView data, DumpWriter &out);

struct Bank2Decoded
{
    Bank2::TOPC_UA_Main main; // only the node id form each request selects is filled
    QStringList problems;
};

// Decodes a bank 2 image loaded at Bank2_Base into out (when given): header, servers, requests, every
// address resolved to what it leads to and checked against the layout the builder gives.
Bank2Decoded dumpBank2(QByteArrayView data, DumpWriter *out);

// The dump of an image as the dump job prints it: text lines, or indented JSON. problems receives what
// the checks found. An image of unknown kind gives a null text.
QString renderBankDump(QByteArrayView data, bool json, QStringList *problems);
