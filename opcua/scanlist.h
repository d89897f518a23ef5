#pragma once

#include "topc_ua_variable.h"
#include "uaprobe.h"
#include "variablerows.h"

#include <QList>
#include <QString>

// What the scan grid shows for one browse record, and the variable a ticked record becomes. The
// dialog and `cfg4416 scan` show records through the same function.
struct ScanRow
{
    bool read = false;  // ticked for the read list when the scan shows it
    bool write = false; // ticked for the write list
    QString displayName;
    QString nodeType;       // empty for an identifier kind without a text
    QString nodeId;         // in the form the variable's NodeID takes
    QString dataType;       // empty for a type outside the 15 the device knows
    QString nameSpaceIndex; // decimal
    QString access;         // "Read", "Write" or "Read/Write"
};

// A type outside the 15 the device exchanges would be saved as Boolean: such rows start unticked and
// are never added.
ScanRow scanRow(const opcua_structure &record);
bool hasDeviceDataType(const opcua_structure &record);

// The initial ticks: a server that reports no access level at all is offered both ways; otherwise
// bit 0 (current read) ticks Read and bit 1 (current write) ticks Write.
void scanTicks(quint8 accessLevel, bool &read, bool &write);
// "Read" for level 1, "Write" for level 2, "Read/Write" for any other level.
QString scanAccessText(quint8 accessLevel);

// An enabled variable with the record's identifier and data type (copied as it is, also when it is
// outside the 15 types); every other field keeps its construction value.
TOPC_UA_Variable scannedVariable(const opcua_structure &record);

// Appends to a list that holds at most `limit` variables; returns how many did not fit.
int appendWithinLimit(QList<TOPC_UA_Variable> &list, const QList<TOPC_UA_Variable> &added,
                      int limit = kVariableGridRows);
