/*
 * Converts between a variable record and the cell texts of one read-grid or write-grid row, and
 * rebuilds a list from the grid. variableRowTexts and variableFromRow use the same column order.
 * Columns 7 to 9 hold the array settings in the read grid and the write triggers in the write
 * grid. rebuildVariableList drops the rows that isEmptyVariableRow finds empty and keeps any
 * variables past the grid's last row.
 */
#include "variablerows.h"

#include "integerreader.h"
#include "textutil.h"

namespace {

const QString kYes = QStringLiteral("Y");
const QString kNo = QStringLiteral("N");

QString yesNo(bool on) { return on ? kYes : kNo; }
// Any text other than exactly "Y" shows as "N", so a blank or lower-case stored trigger appears
// unchecked.
QString yesNo(const QString &text) { return yesNo(text == kYes); }

// The text of grid column `column` (data columns start at 1).
QString cell(const QStringList &texts, int column) { return texts.value(column - 1); }


} // namespace

QStringList variableRowTexts(VariableGrid grid, const TOPC_UA_Variable &v)
{
    QStringList t;
    // Count - 1 is the 16 data columns; column 0, the row number, is not part of the texts.
    t.reserve(ReadColumn::Count - 1);
    t << yesNo(v.Enable) << v.DispalyName << v.NodeType() << v.NodeID() << v.VarType()
      << QString::number(v.nameSpaceIndex);
    if (grid == VariableGrid::Read)
        t << v.VarArray << v.Start << v.Len;
    else
        t << yesNo(v.OnChange) << yesNo(v.OnCMD) << yesNo(v.OnTimer);
    t << v.Time << v.Position << v.StartBit << yesNo(v.Swap) << yesNo(v.Swap_Word) << yesNo(v.Swap_All)
      << v.Mnemonic;
    return t;
}

TOPC_UA_Variable variableFromRow(VariableGrid grid, const QStringList &texts)
{
    // Both grids share columns 1 to 6 and 10 to 16.
    TOPC_UA_Variable v;
    // Check boxes count as set only for exactly "Y".
    v.Enable = cell(texts, ReadColumn::Enable) == kYes;
    v.DispalyName = cell(texts, ReadColumn::DisplayName);
    // The node type is set first because setNodeID parses the text by the current type.
    v.setNodeType(cell(texts, ReadColumn::NodeType));
    v.setNodeID(cell(texts, ReadColumn::NodeID));
    v.setVarType(cell(texts, ReadColumn::VarType));
    // A namespace index that does not parse becomes 0.
    v.nameSpaceIndex = quint16(readInteger(cell(texts, ReadColumn::NameSpaceIndex), 0));
    if (grid == VariableGrid::Read) {
        v.OnChange = v.OnCMD = v.OnTimer = kNo;
        v.VarArray = cell(texts, ReadColumn::VarArray);
        v.Start = cell(texts, ReadColumn::Start);
        v.Len = cell(texts, ReadColumn::Length);
    } else {
        // Trigger texts are stored as the cells hold them; on display, only "Y" shows as checked.
        v.OnChange = cell(texts, WriteColumn::OnChange);
        v.OnCMD = cell(texts, WriteColumn::OnCMD);
        v.OnTimer = cell(texts, WriteColumn::OnTimer);
    }
    v.Time = cell(texts, ReadColumn::Time);
    v.Position = cell(texts, ReadColumn::Position);
    v.StartBit = cell(texts, ReadColumn::StartBit);
    v.Swap = cell(texts, ReadColumn::Swap) == kYes;
    v.Swap_Word = cell(texts, ReadColumn::Swap_Word) == kYes;
    v.Swap_All = cell(texts, ReadColumn::Swap_All) == kYes;
    v.Mnemonic = cell(texts, ReadColumn::Mnemonic);
    return v;
}

bool isEmptyVariableRow(VariableGrid grid, const QStringList &texts)
{
    // Only cells the user types into count. A row with just a node type, data type, namespace
    // index or check boxes set is still empty.
    static constexpr int kTyped[] = {ReadColumn::DisplayName, ReadColumn::NodeID, ReadColumn::Time,
                                     ReadColumn::Position, ReadColumn::Mnemonic};
    static constexpr int kArray[] = {ReadColumn::VarArray, ReadColumn::Start, ReadColumn::Length};
    for (int column : kTyped) {
        if (!isBlank(cell(texts, column)))
            return false;
    }
    if (grid == VariableGrid::Read) {
        for (int column : kArray) {
            if (!isBlank(cell(texts, column)))
                return false;
        }
    }
    return true;
}

void rebuildVariableList(VariableGrid grid, const QList<QStringList> &rows, QList<TOPC_UA_Variable> &list)
{
    QList<TOPC_UA_Variable> rebuilt;
    rebuilt.reserve(list.size());
    for (const QStringList &row : rows) {
        if (!isEmptyVariableRow(grid, row))
            rebuilt.append(variableFromRow(grid, row));
    }
    // Grid rows stand for the first rows.size() entries of list. Later entries were never shown
    // and are appended unchanged: a 1030-entry list shown in 1024 rows keeps entries 1024 to 1029
    // at the end.
    for (qsizetype i = rows.size(); i < list.size(); ++i)
        rebuilt.append(std::move(list[i]));
    // The new list is built on the side, so list's tail can be moved from while list is still
    // being read.
    list = std::move(rebuilt);
}
