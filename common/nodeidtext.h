#pragma once

#include "guid.h"

#include <QString>

// The parts of a browsed node's identifier, as the browsing library returns them (8-bit texts).
struct NodeIdParts
{
    quint16 identifierType = 0;
    quint32 numeric = 0;
    const char *stringname = nullptr;
    TOPC_UA_Guid guid;
    const char *byteString = nullptr;
};

// The identifier as text: the unsigned number, the string, the GUID groups, or the byte string read as
// text; empty for another kind.
QString nodeIdText(const NodeIdParts &node);
