#pragma once

#include "topc_ua_variable.h"

#include <QList>
#include <QStringList>

// The two variable grids of the client access editor as rows of cell texts, and the conversions
// between a grid row and a variable record. A row's texts are its data columns 1 to 16, in order
// (column 0 is the row number).

enum class VariableGrid { Read, Write };

namespace ReadColumn {
enum : int {
    Number, Enable, DisplayName, NodeType, NodeID, VarType, NameSpaceIndex, VarArray, Start, Length, Time,
    Position, StartBit, Swap, Swap_Word, Swap_All, Mnemonic, Count
};
}

namespace WriteColumn {
enum : int {
    Number, Enable, DisplayName, NodeType, NodeID, VarType, NameSpaceIndex, OnChange, OnCMD, OnTimer, Time,
    Position, StartBit, Swap, Swap_Word, Swap_All, Mnemonic, Count
};
}

// Data rows of each variable grid: the most variables a list shows.
constexpr int kVariableGridRows = 1024;

// The texts a variable shows in a row: check boxes "Y"/"N", the node type, identifier and data type
// through the record's computed properties, the namespace index in decimal.
QStringList variableRowTexts(VariableGrid grid, const TOPC_UA_Variable &variable);

// A variable from a row. The read grid's variables are never written on change, command or timer; the
// write grid's keep no array settings.
TOPC_UA_Variable variableFromRow(VariableGrid grid, const QStringList &texts);

// A row with no typed data at all (display name, node identifier, time, position, mnemonic, and in
// the read grid the array settings, all blank): the only kind of row left out of a list. A list does
// not end at an empty display name, so an inserted row never cuts off the rows below it.
bool isEmptyVariableRow(VariableGrid grid, const QStringList &texts);

// Rebuilds a list from its grid's rows, in grid order, leaving out the empty rows. Variables beyond
// the rows the grid shows (a list longer than the grid) are kept after them.
void rebuildVariableList(VariableGrid grid, const QList<QStringList> &rows, QList<TOPC_UA_Variable> &list);
