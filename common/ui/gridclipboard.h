#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class GridModel;

// Ranges of cells between an editor grid and the system clipboard, as spreadsheets exchange them:
// rows of tab-separated cells. Rows are the model's data rows from 0; `columns` are the data columns
// the range covers, in the order the grid shows them (hidden ones left out).
namespace GridClipboard {

// The cells as tab-separated text, one line per row; check boxes as "Y"/"N".
QString copyText(const GridModel &model, const QList<int> &rows, const QList<int> &columns);

// Clipboard text as rows of cells. A final line break makes no empty row; quotes that do not enclose
// a whole cell are kept as text.
QList<QStringList> parseText(const QString &text);

// What a cell takes from pasted text by its column's editor: a list cell one of its list's entries
// (letters a-z in either case, stored as the list spells it) or nothing, a check box Y/N, 1/0,
// TRUE/FALSE or nothing (unchecked), a text cell any text. Nothing when the text does not fit.
std::optional<QString> cellValue(const GridModel &model, int row, int column, const QString &text);

enum class PasteOutcome
{
    Pasted,
    Empty,      // the clipboard holds no cells
    NotFitting, // cells do not fit their column, or the range reaches past the grid: nothing pasted
    Declined,   // the overwrite question was answered No
};

// Pastes the cells with their top-left one at (row, columns[0]): row by row downward, cell by cell
// along `columns`. Nothing is pasted when a row or cell lies beyond the grid or a cell does not fit
// (a message names them); when text would be overwritten, the row clipboard's question is asked
// first. The grid keeps an undo step of what it held.
PasteOutcome paste(GridModel &model, int row, const QList<int> &columns, const QList<QStringList> &cells);

// A cell: data row from 0, column.
struct Cell
{
    int row;
    int column;
};

// Empties the cells (check boxes unchecked). The grid keeps an undo step of what it held.
void clear(GridModel &model, const QList<Cell> &cells);

} // namespace GridClipboard
