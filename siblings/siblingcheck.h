#pragma once

#include "messagetext.h"
#include "rulefile.h"
#include "siblingmembers.h"

#include <QList>

// The check of every member (Controllo_dati) and which grid rows are listed.

// A row is left out of its list only when wholly blank: every cell blank by isBlankCell. In a grid
// without a key every row is listed.
bool isBlankRow(const SiblingGroup &group, const QStringList &cells);
// The rows (indexes into rows) that are checked and saved, in order.
QList<int> listedRows(const SiblingGroup &group, const CellRows &rows);
// The listed rows' cells, as the file keeps them.
CellRows listedCells(const SiblingGroup &group, const CellRows &rows);

// Whether the row's enable cell (blanks removed, upper case) is "Y"; true in grids without one.
bool isRowEnabled(const SiblingGroup &group, const QStringList &cells);

// Runs the member's rules over the listed rows of each grid in turn (grid order, then row order,
// then rule order) and returns the first failure: "Error row ", the row's number in its grid, the
// grid's name when the member has two, and the rule's text. Null when every rule passes.
// rows holds one CellRows per group, index = grid row.
MessageText Controllo_dati(const SiblingMember &member, const QList<CellRows> &rows);

// The failure of the first grid whose rows outnumber the grid's rows (only a file can hold more),
// as the check reports it; null when every grid holds its rows.
MessageText rowLimitFailure(const SiblingMember &member, const QList<CellRows> &rows);

// The cells of a file's rules, one CellRows per group (missing attributes as their column says).
QList<CellRows> cellsOf(const RuleGroups &groups);
