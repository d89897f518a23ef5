#pragma once

#include <QTableView>

// The fixed column of a grid: column 0 (the row numbers) drawn by a second view laid over the grid's
// left edge, so it stays in view while the other columns scroll. It shares the grid's model and
// selection; a click on it selects the whole row and gives the grid the focus.
class FrozenColumn : public QTableView
{
    Q_OBJECT

public:
    explicit FrozenColumn(QTableView *grid);

    // Follows the grid's model (call after the grid's model changes).
    void followModel();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void updateGeometry();
    // Scrolls the grid right when its current cell would lie under the fixed column.
    void keepCurrentVisible(const QModelIndex &current);

    QTableView *m_grid;
};
