/*
 * Carries out the row commands of an editor grid on a GridModel. Delete and insert shift rows
 * within the fixed row count; copy and paste move one row through a row clipboard kept in two
 * function-local statics. Each changing command calls saveUndoStep first and then writes its cells
 * inside an UpdateGuard. The cell check-box variants differ only in the cellChecks flag they pass
 * down. The two grid options, header double click and the Enter jump, are handled for a
 * QTableView.
 */
#include "gridrowcommands.h"

#include "gridmodel.h"
#include "messageservice.h"
#include "texttable.h"
#include "textutil.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

namespace {

enum : int {
    kTextRowUsed = 1100,
    kTextCopyMismatch = 1101,
    kTextNothingCopied = 1102,
};

const QString kYes = QStringLiteral("Y");
const QString kNo = QStringLiteral("N");

// Batches a command's cell changes into one change notification.
class UpdateGuard
{
public:
    explicit UpdateGuard(GridModel &model)
        : m_model(model)
    {
        m_model.beginUpdate();
    }
    // endUpdate runs in the destructor, so the batch is closed on every return path.
    ~UpdateGuard() { m_model.endUpdate(); }

private:
    GridModel &m_model;
};

// Copies row `from` into row `to`; with cellChecks, cells carrying a check box take its state.
void copyRow(GridModel &t, int from, int to, bool cellChecks)
{
    for (int c = 1; c <= t.dataColumnCount(); ++c) {
        // setCellChecked acts only when the target cell has a check box too; otherwise the copied
        // state is dropped.
        if (cellChecks && t.hasCellCheckBox(from, c))
            t.setCellChecked(to, c, t.isCellChecked(from, c));
        else
            t.setText(to, c, t.text(from, c));
    }
}

void emptyRow(GridModel &t, int row, bool enable, bool cellChecks)
{
    for (int c = 1; c <= t.dataColumnCount(); ++c) {
        if (cellChecks && t.hasCellCheckBox(row, c))
            t.setCellChecked(row, c, c == 1 && enable);
        else
            t.setText(row, c, (c == 1 && enable) ? kYes : QString());
    }
}

bool validRow(const GridModel &t, int row) { return row >= 0 && row < t.dataRowCount(); }

void deleteRow(int row, GridModel &t, bool enable, bool cellChecks)
{
    if (!validRow(t, row))
        return;
    t.saveUndoStep();
    UpdateGuard guard(t);
    const int last = t.dataRowCount() - 1;
    // Copying downward from `row` reads each source row before it is overwritten. For example,
    // with 5 rows, deleting row 1 copies 2→1, 3→2 and 4→3, then empties row 4.
    for (int i = row; i < last; ++i)
        copyRow(t, i + 1, i, cellChecks);
    emptyRow(t, last, enable, cellChecks);
}

void insertRow(int row, GridModel &t, bool enable, bool cellChecks)
{
    if (!validRow(t, row))
        return;
    t.saveUndoStep();
    UpdateGuard guard(t);
    // The loop runs bottom-up for the same reason. With 5 rows, inserting at row 1 copies 3→4, 2→3
    // and 1→2, then empties row 1, and row 4's old content is gone. Inserting at the last row only
    // empties it.
    for (int i = t.dataRowCount() - 2; i >= row; --i)
        copyRow(t, i, i + 1, cellChecks);
    emptyRow(t, row, enable, cellChecks);
}

// The checks before a paste; true when the paste may go ahead.
bool mayPaste(const GridModel &t, int row, bool copied, bool cellChecks)
{
    if (!copied) {
        showError(textAt(kTextNothingCopied));
        return false;
    }
    // A clipboard taken from a grid with a different number of data columns is refused.
    if (SL_Copy_Row().size() != t.dataColumnCount()) {
        showError(textAt(kTextCopyMismatch));
        return false;
    }
    if (!validRow(t, row))
        return false;
    bool used = false;
    // The scan stops at the first used cell. In the check-box variant, cells with their own check
    // box never count. In the plain variant, check-box columns never count and isBlank decides for
    // the remaining cells.
    for (int c = 1; c <= t.dataColumnCount() && !used; ++c) {
        if (cellChecks) {
            used = !t.hasCellCheckBox(row, c) && !t.text(row, c).isEmpty();
        } else {
            used = !t.isCheckBoxColumn(c) && !isBlank(t.text(row, c));
        }
    }
    return !used || askYesNo(textAt(kTextRowUsed)) == MessageAnswer::Yes;
}

int nextVisibleColumn(const QTableView &table, int column)
{
    const int count = table.model()->columnCount();
    for (int c = column + 1; c < count; ++c) {
        if (!table.isColumnHidden(c))
            return c;
    }
    return -1;
}

} // namespace

// Function-local statics are built on first use and live until the program ends.
QStringList &SL_Copy_Row()
{
    static QStringList rows;
    return rows;
}

QList<bool> &Copy_Row_Check()
{
    static QList<bool> marks;
    return marks;
}

void Grid_Delete_Row(int row, GridModel &table) { deleteRow(row, table, false, false); }

void Grid_Insert_Row(int row, GridModel &table, bool enable) { insertRow(row, table, enable, false); }

void Grid_Copy_Row(GridModel &table, int row)
{
    if (!validRow(table, row))
        return;
    SL_Copy_Row() = table.rowTexts(row);
    // No column of a plain grid carries a cell check box.
    Copy_Row_Check() = QList<bool>(table.dataColumnCount(), false);
}

bool Grid_Paste_Row(GridModel &table, int row, bool copied)
{
    if (!mayPaste(table, row, copied, false))
        return false;
    // The undo step is saved only after mayPaste agrees, so a refused or declined paste keeps the
    // earlier step.
    table.saveUndoStep();
    table.setRowTexts(row, SL_Copy_Row());
    return true;
}

void Grid_Delete_Row_Check(int row, GridModel &table, bool enable) { deleteRow(row, table, enable, true); }

void Grid_Insert_Row_Check(int row, GridModel &table, bool enable) { insertRow(row, table, enable, true); }

void Grid_Copy_Row_Check(GridModel &table, int row)
{
    if (!validRow(table, row))
        return;
    QStringList &texts = SL_Copy_Row();
    QList<bool> &marks = Copy_Row_Check();
    texts.clear();
    marks.clear();
    for (int c = 1; c <= table.dataColumnCount(); ++c) {
        const bool box = table.hasCellCheckBox(row, c);
        // A check-box cell is stored as "Y" or "N" by its state; its text is not copied.
        texts.append(box ? (table.isCellChecked(row, c) ? kYes : kNo) : table.text(row, c));
        marks.append(box);
    }
}

bool Grid_Paste_Row_Check(GridModel &table, int row, bool copied)
{
    if (!mayPaste(table, row, copied, true))
        return false;
    const QStringList &texts = SL_Copy_Row();
    const QList<bool> &marks = Copy_Row_Check();
    table.saveUndoStep();
    UpdateGuard guard(table);
    for (int c = 1; c <= table.dataColumnCount(); ++c) {
        // A row copied by Grid_Copy_Row has every mark false, so each column is written as text.
        // texts[c - 1] stays in range because mayPaste required one entry per data column.
        if (marks.value(c - 1))
            table.setCellChecked(row, c, texts[c - 1] == kYes);
        else
            table.setText(row, c, texts[c - 1]);
    }
    return true;
}

void Grid_Header_DblClick(QTableView &table, int row, int column, const GridOptions &options)
{
    if (!options.En_DblClick_Auto_Size || row != 0)
        return;
    table.resizeColumnToContents(column);
}

void Grid_Enter_Key(QTableView &table, int &key, const GridOptions &options)
{
    if (!options.En_Jump_Field || key != 13)
        return;
    const QModelIndex current = table.currentIndex();
    QAbstractItemModel *model = table.model();
    if (model && current.isValid() && current.column() > 0) {
        QModelIndex next;
        const int column = nextVisibleColumn(table, current.column());
        // nextVisibleColumn searches by logical column number and gives -1 when none is left. The
        // move then wraps to column 1 of the next row, or of row 0 after the last: with 1024 rows,
        // Enter in the last column of row 1023 lands on row 0.
        if (column > 0) {
            next = model->index(current.row(), column);
        } else {
            const int row = current.row() + 1 < model->rowCount() ? current.row() + 1 : 0;
            next = model->index(row, 1);
        }
        table.selectionModel()->setCurrentIndex(next, QItemSelectionModel::ClearAndSelect);
        table.scrollTo(next);
    }
    // The key is consumed even when the current cell is the row number or invalid, so nothing else
    // acts on this Enter.
    key = 0;
}
