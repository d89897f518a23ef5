/*
 * Wraps GridModel for the scan results. It switches between an erased state, with one blank
 * read-only text row, and a shown state, with check-box Read and Write columns and one editable
 * row per ScanRow. m_erased records which state holds; data, setAllTicks and isTicked consult it.
 */
#include "scangridmodel.h"

namespace {
const QString kYes = QStringLiteral("Y");
const QString kNo = QStringLiteral("N");
} // namespace

ScanGridModel::ScanGridModel(QObject *parent) : GridModel(1, ScanColumn::Count, parent)
{
    erase();
}

QVariant ScanGridModel::data(const QModelIndex &index, int role) const
{
    // The erased row hides its Number cell, so the blank row shows no number.
    if (m_erased && index.column() == ScanColumn::Number)
        return QVariant();
    return GridModel::data(index, role);
}

void ScanGridModel::erase()
{
    m_erased = true;
    setColumnKind(ScanColumn::Read, ColumnKind::Text);
    setColumnKind(ScanColumn::Write, ColumnKind::Text);
    setEditable(false);
    setDataRowCount(1);
}

void ScanGridModel::showRows(const QList<ScanRow> &rows)
{
    if (rows.isEmpty()) {
        erase();
        return;
    }
    m_erased = false;
    // Ticks are stored as the texts Y and N in these check-box columns; isTicked reads them back.
    setColumnKind(ScanColumn::Read, ColumnKind::CheckBox);
    setColumnKind(ScanColumn::Write, ColumnKind::CheckBox);
    setEditable(true);
    setDataRowCount(int(rows.size()));
    beginUpdate();
    for (int i = 0; i < rows.size(); ++i) {
        const ScanRow &r = rows[i];
        setRowTexts(i, {r.read ? kYes : kNo, r.write ? kYes : kNo, r.displayName, r.nodeType, r.nodeId,
                        r.dataType, r.nameSpaceIndex, r.access});
    }
    endUpdate();
}

void ScanGridModel::setAllTicks(int column, bool ticked)
{
    if (m_erased || (column != ScanColumn::Read && column != ScanColumn::Write))
        return;
    beginUpdate();
    for (int row = 0; row < dataRowCount(); ++row)
        setText(row, column, ticked ? kYes : kNo);
    endUpdate();
}

bool ScanGridModel::isTicked(int row, int column) const
{
    return !m_erased && text(row, column) == kYes;
}
