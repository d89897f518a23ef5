#pragma once

#include "gridmodel.h"
#include "scanlist.h"

namespace ScanColumn {
enum : int { Number, Read, Write, DisplayName, NodeType, NodeIdentifier, DataType, NameSpaceIndex, Access, Count };
}

// The cells of the scan grid: one row per browse record with its Read and Write ticks, or a single
// row of empty cells while there is nothing to show (no number, no check boxes, nothing to tick).
class ScanGridModel : public GridModel
{
    Q_OBJECT

public:
    explicit ScanGridModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // One data row with all nine cells empty.
    void erase();
    void showRows(const QList<ScanRow> &rows);
    bool isErased() const { return m_erased; }

    // Column Read or Write of every data row; nothing happens while the grid is erased.
    void setAllTicks(int column, bool ticked);
    bool isTicked(int row, int column) const;

private:
    bool m_erased = true;
};
