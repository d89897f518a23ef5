#pragma once

#include "gridrowcommands.h"

#include <QTableView>

class FrozenColumn;
class GridModel;

// An editor grid on the screen: a GridModel with its cell editors, the header hints, the header
// double-click and Enter-key options, a click on the row number selecting the row, and signals when
// the keyboard focus enters or leaves the grid (its cell editors count as the grid). Ranges go to and
// come from the system clipboard: Ctrl+C copies the selected range, Ctrl+V pastes at its top-left
// cell, Delete clears the selected cells, Ctrl+Z takes back the last paste, clear or row command.
class GridView : public QTableView
{
    Q_OBJECT

public:
    explicit GridView(const char *objectName, QWidget *parent = nullptr);
    ~GridView() override;

    void setGridModel(GridModel *model);
    GridModel *gridModel() const { return m_model; }

    // The current data row (0 when there is none yet).
    int currentDataRow() const;
    // Makes `row` the current row (whole-row grids) or moves the current cell to it.
    void setCurrentDataRow(int row);

    // Widens every column narrower than its header text (run whenever the header texts change).
    void fitHeaderTexts();

    // Whether the focus is on the grid or on one of its cell editors.
    bool hasFocusWithin() const;
    // Writes an open cell editor's text into the model and closes the editor.
    void commitOpenEditor();

    // Whether the Enter-key option applies here (grids that are only looked at keep Enter for themselves).
    void setEnterKeyJumps(bool jumps) { m_enterKeyJumps = jumps; }
    // The Enter-key and header double-click options; both off until the owning window hands them in.
    void setGridOptions(const GridOptions &options) { m_options = options; }
    const GridOptions &gridOptions() const { return m_options; }

    // The clipboard commands of the keys, for buttons and tests. The three that change cells return
    // whether they did.
    void copySelection();
    bool pasteClipboard();
    bool clearSelectedCells();
    bool undoLastStep();

signals:
    void focusEntered();
    void focusLeft();
    // A paste, clear or undo changed cells.
    void cellsEdited();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    bool acceptsEdits() const;
    // The visible data columns in the order shown, from `first` on (all when first is 0).
    QList<int> visibleDataColumns(int first = 0) const;
    // The selected range's rows and columns (its bounding rectangle), or the current cell's.
    void selectedRange(QList<int> &rows, QList<int> &columns) const;
    bool contains(const QWidget *widget) const;
    void onFocusChanged(QWidget *old, QWidget *now);

    GridModel *m_model = nullptr;
    FrozenColumn *m_frozen = nullptr; // column 0, fixed on the left
    bool m_enterKeyJumps = true;
    GridOptions m_options;
};
