#pragma once

#include "gridrowcommands.h"

#include <QTableView>

class GridModel;

// An editor grid on the screen: a GridModel with its cell editors, the header hints, the header
// double-click and Enter-key options, a click on the row number selecting the row, and signals when
// the keyboard focus enters or leaves the grid (its cell editors count as the grid).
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

    // Whether the focus is on the grid or on one of its cell editors.
    bool hasFocusWithin() const;
    // Writes an open cell editor's text into the model and closes the editor.
    void commitOpenEditor();

    // Whether the Enter-key option applies here (grids that are only looked at keep Enter for themselves).
    void setEnterKeyJumps(bool jumps) { m_enterKeyJumps = jumps; }
    // The Enter-key and header double-click options; both off until the owning window hands them in.
    void setGridOptions(const GridOptions &options) { m_options = options; }
    const GridOptions &gridOptions() const { return m_options; }

signals:
    void focusEntered();
    void focusLeft();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    bool contains(const QWidget *widget) const;
    void onFocusChanged(QWidget *old, QWidget *now);

    GridModel *m_model = nullptr;
    bool m_enterKeyJumps = true;
    GridOptions m_options;
};
