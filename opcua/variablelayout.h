#pragma once

#include "topc_ua_server.h"

#include <QString>

// Bytes a value of the data type takes in the device's data areas when positions are laid out
// (a Boolean takes a whole byte, strings and byte strings 20). Case is ignored; 0 for an unknown text.
int GetLenVarType(const QString &varType);
// The same for a data type code; a code outside the table reads as Boolean, as the record's text does.
int layoutLengthOfCode(int dataType);

// Where the automatic positions of server `index` start in the read and the write area: 0 for the
// first server, else the end of the farthest variable (position + length) of the server just before
// it, disabled variables included; a position that is not a number counts as 0.
struct StartPositions
{
    int read = 0;
    int write = 0;
};
StartPositions Start_Position(const OpcUaServerList &servers, qsizetype index);

// Numbers every variable of server `index` (enabled or not) from its start positions, in list order,
// each taking the length of its data type. Start bits are left alone.
void assignAutoPositions(OpcUaServerList &servers, qsizetype index);
