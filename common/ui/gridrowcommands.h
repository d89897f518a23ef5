#pragma once

#include <QList>
#include <QStringList>

class GridModel;
class QTableView;

// The row commands every editor grid offers. Rows are the model's data rows, counting from 0; data
// columns are 1 to the last (hidden ones included). The number of rows never changes: rows shift.
// A command that changes the grid leaves the grid's undo step (GridModel::undo) before it.

// The two options of the grids, as the options window sets them; the window that owns a grid hands
// them in (GridView::setGridOptions).
struct GridOptions
{
    // Enter in a data cell moves to the next field.
    bool En_Jump_Field = false;
    // A double click on a header fits the column to its content.
    bool En_DblClick_Auto_Size = false;

    friend bool operator==(const GridOptions &, const GridOptions &) = default;
};

// The row clipboard of the whole program: the texts of the last copied row, one per data column.
// A copy from any grid replaces what another grid copied; nothing else clears it.
QStringList &SL_Copy_Row();
// For the cell check-box variant: which of the copied row's columns carried a check box.
QList<bool> &Copy_Row_Check();

// Moves the rows below `row` up by one and empties the last row. Asks nothing (the editor asks).
void Grid_Delete_Row(int row, GridModel &table);
// Moves `row` and the rows below it down by one (the last row's content is lost) and empties `row`,
// with "Y" in column 1 when enable is true.
void Grid_Insert_Row(int row, GridModel &table, bool enable);
// Fills the row clipboard from the row's data columns.
void Grid_Copy_Row(GridModel &table, int row);
// Writes the row clipboard into the row. Refused with message 1102 unless the editor's last copy came
// from this grid (copied), with 1101 when the clipboard does not fit the grid's columns; a row holding
// visible text outside its check-box columns is overwritten only after Yes to message 1100.
// True when the row was written.
bool Grid_Paste_Row(GridModel &table, int row, bool copied);

// A double click on the header row (row 0) fits the column to its widest content when the
// double-click option is on. Double clicks on data rows are left alone.
void Grid_Header_DblClick(QTableView &table, int row, int column, const GridOptions &options);
// With the Enter option on, Enter (key 13) in a data cell moves to the next visible column, or to
// column 1 of the next row (of the first row after the last); the key is then consumed (set to 0).
void Grid_Enter_Key(QTableView &table, int &key, const GridOptions &options);

// The cell check-box variant, for grids whose check boxes belong to single cells: such cells are
// moved, copied and pasted by their checked state ("Y"/"N" in the clipboard); the emptied row has its
// check boxes unchecked, except column 1, checked when enable is true.
void Grid_Delete_Row_Check(int row, GridModel &table, bool enable);
void Grid_Insert_Row_Check(int row, GridModel &table, bool enable);
void Grid_Copy_Row_Check(GridModel &table, int row);
bool Grid_Paste_Row_Check(GridModel &table, int row, bool copied);
