/*
 * Keeps every cell text in one flat list indexed by row * columns + column. Column 0's slots stay
 * unused, because data() shows the row number there. Column kinds decide how data, setData and
 * flags present a cell; cell check boxes live in a second list of bit flags that is allocated only
 * when first needed. Every cell writer announces its change through changed(), which
 * beginUpdate/endUpdate can hold back and turn into one whole-grid dataChanged. A single undo copy
 * of texts and check bits is kept.
 */
#include "gridmodel.h"

namespace {

const QString kYes = QStringLiteral("Y");
const QString kNo = QStringLiteral("N");

} // namespace

// Rows are clamped to at least 0 and columns to at least 1, so the row-number column always
// exists. Every cell starts empty and every column starts as Text.
GridModel::GridModel(int dataRows, int columns, QObject *parent)
    : QAbstractTableModel(parent)
    , m_rows(std::max(0, dataRows))
    , m_columns(std::max(1, columns))
{
    // For example, 1024 rows by 5 columns gives 5120 slots, and cell (2, 3) sits at 2 * 5 + 3 =
    // 13.
    m_texts.resize(qsizetype(m_rows) * m_columns);
    m_kinds.fill(ColumnKind::Text, m_columns);
    m_items.resize(m_columns);
}

int GridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_rows; }

int GridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : m_columns; }

bool GridModel::isDataCell(int row, int column) const
{
    return row >= 0 && row < m_rows && column >= 1 && column < m_columns;
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    const int row = index.row();
    const int column = index.column();
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return QVariant();
    // A row mark overrides background and tooltip for every column of its row, the row-number
    // column included, before any other role is considered.
    if ((role == Qt::BackgroundRole || role == Qt::ToolTipRole) && !m_marks.isEmpty()) {
        const auto mark = m_marks.constFind(row);
        if (mark != m_marks.cend())
            return role == Qt::BackgroundRole ? QVariant(mark->background) : QVariant(mark->toolTip);
    }
    if (column == 0) {
        if (role == Qt::DisplayRole)
            return row + 1;
        if (role == Qt::TextAlignmentRole)
            return int(Qt::AlignCenter);
        return QVariant();
    }
    const QString &text = m_texts[cellIndex(row, column)];
    // A check-box column shows no text. Its check state is Checked only for exactly "Y", so "N",
    // empty or any other text reads as unchecked, and the edit role hands out the raw text.
    if (m_kinds[column] == ColumnKind::CheckBox) {
        if (role == Qt::CheckStateRole)
            return text == kYes ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::EditRole)
            return text;
        return QVariant();
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return text;
    case Qt::CheckStateRole:
        if (hasCellCheckBox(row, column))
            return isCellChecked(row, column) ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    default:
        return QVariant();
    }
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int row = index.row();
    const int column = index.column();
    if (!isDataCell(row, column))
        return false;
    // What the user types is not taken back by the undo step of an earlier command.
    m_hasUndo = false;
    if (role == Qt::CheckStateRole) {
        const bool checked = value.toInt() == Qt::Checked;
        if (m_kinds[column] == ColumnKind::CheckBox) {
            setText(row, column, checked ? kYes : kNo);
            return true;
        }
        if (hasCellCheckBox(row, column)) {
            setCellChecked(row, column, checked);
            return true;
        }
        return false;
    }
    // Text for a check-box column is refused here; such columns change only through CheckStateRole
    // or setText.
    if (role == Qt::EditRole && m_kinds[column] != ColumnKind::CheckBox) {
        setText(row, column, value.toString());
        return true;
    }
    return false;
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    const int row = index.row();
    const int column = index.column();
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns)
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Without ItemIsEditable no editor opens, and without ItemIsUserCheckable GridDelegate neither
    // toggles the box nor draws it enabled. Column 0 and every cell of a read-only grid get only
    // enabled and selectable.
    if (column == 0 || !m_editable)
        return f;
    // Check-box columns are checkable but not editable, so a double click or typing opens no text
    // editor on them.
    if (m_kinds[column] == ColumnKind::CheckBox)
        return f | Qt::ItemIsUserCheckable;
    f |= Qt::ItemIsEditable;
    if (hasCellCheckBox(row, column))
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_headers.value(section);
    // Hints are offset by one, so column 3 shows hint entry 2; an empty or missing entry gives no
    // tooltip.
    if (role == Qt::ToolTipRole && section >= 1) {
        const QString hint = m_hints.value(section - 1);
        return hint.isEmpty() ? QVariant() : QVariant(hint);
    }
    return QVariant();
}

void GridModel::setDataRowCount(int rows)
{
    // A reset rather than dataChanged is used, because the row count itself changes. The undo step
    // and the row marks are dropped, since they refer to the old rows.
    beginResetModel();
    m_hasUndo = false;
    m_marks.clear();
    m_rows = std::max(0, rows);
    m_texts.clear();
    m_texts.resize(qsizetype(m_rows) * m_columns);
    // The bit list is resized only when it was already in use, keeping it empty for grids without
    // cell check boxes. Every cell check box is removed either way.
    if (!m_checks.isEmpty()) {
        m_checks.clear();
        m_checks.resize(m_texts.size());
    }
    endResetModel();
}

QString GridModel::text(int row, int column) const
{
    return isDataCell(row, column) ? m_texts[cellIndex(row, column)] : QString();
}

// Unlike setData, setText leaves the undo step alone, so a command can save its step first and
// then write cells.
void GridModel::setText(int row, int column, const QString &text)
{
    if (!isDataCell(row, column))
        return;
    m_texts[cellIndex(row, column)] = text;
    changed(row, row);
}

QStringList GridModel::rowTexts(int row) const
{
    QStringList texts;
    if (row < 0 || row >= m_rows)
        return texts;
    texts.reserve(m_columns - 1);
    for (int column = 1; column < m_columns; ++column)
        texts.append(m_texts[cellIndex(row, column)]);
    return texts;
}

void GridModel::setRowTexts(int row, const QStringList &texts)
{
    if (row < 0 || row >= m_rows)
        return;
    for (int column = 1; column < m_columns; ++column)
        m_texts[cellIndex(row, column)] = texts.value(column - 1);
    changed(row, row);
}

void GridModel::eraseRows(const QString &column1Text)
{
    m_hasUndo = false;
    for (int row = 0; row < m_rows; ++row) {
        for (int column = 1; column < m_columns; ++column)
            m_texts[cellIndex(row, column)] = column == 1 ? column1Text : QString();
    }
    // Only the Checked bit is cleared; which cells carry a check box stays as it was.
    for (quint8 &bits : m_checks)
        bits &= quint8(~Checked);
    changed(0, m_rows - 1);
}

void GridModel::saveUndoStep()
{
    m_undoTexts = m_texts;
    m_undoChecks = m_checks;
    m_hasUndo = true;
}

bool GridModel::undo()
{
    if (!m_hasUndo)
        return false;
    // The moved-from lists are cleared so that the step holds nothing afterwards. The whole grid,
    // column 0 included, is announced, since any cell may differ.
    m_texts = std::move(m_undoTexts);
    m_checks = std::move(m_undoChecks);
    m_undoTexts.clear();
    m_undoChecks.clear();
    m_hasUndo = false;
    if (m_rows > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, m_columns - 1));
    return true;
}

void GridModel::beginUpdate() { ++m_updateDepth; }

void GridModel::endUpdate()
{
    // Nested begin/end pairs count up and down. Only the outermost endUpdate emits, and only when
    // a change was held back; an endUpdate without a matching begin does nothing.
    if (m_updateDepth > 0 && --m_updateDepth == 0 && m_updatePending) {
        m_updatePending = false;
        if (m_rows > 0)
            emit dataChanged(index(0, 0), index(m_rows - 1, m_columns - 1));
    }
}

void GridModel::changed(int firstRow, int lastRow)
{
    if (firstRow > lastRow)
        return;
    if (m_updateDepth > 0) {
        m_updatePending = true;
        return;
    }
    emit dataChanged(index(firstRow, 1), index(lastRow, m_columns - 1));
}

void GridModel::setColumnKind(int column, ColumnKind kind, const QStringList &items)
{
    if (column < 1 || column >= m_columns)
        return;
    m_kinds[column] = kind;
    m_items[column] = items;
}

GridModel::ColumnKind GridModel::columnKind(int column) const
{
    return (column >= 0 && column < m_columns) ? m_kinds[column] : ColumnKind::Text;
}

QStringList GridModel::listItems(int column) const { return m_items.value(column); }

void GridModel::setHeaderTexts(const QStringList &texts)
{
    m_headers = texts;
    emit headerDataChanged(Qt::Horizontal, 0, m_columns - 1);
}

void GridModel::setHints(const QStringList &hints)
{
    m_hints = hints;
    emit headerDataChanged(Qt::Horizontal, 0, m_columns - 1);
}

void GridModel::setEditable(bool editable)
{
    if (m_editable == editable)
        return;
    m_editable = editable;
    if (m_rows > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, m_columns - 1));
}

void GridModel::setCellCheckBox(int row, int column, bool present)
{
    if (!isDataCell(row, column))
        return;
    // The bit list is allocated on the first check box that is added. Removing a check box from a
    // grid that has none leaves the list unallocated.
    if (m_checks.isEmpty()) {
        if (!present)
            return;
        m_checks.resize(m_texts.size());
    }
    quint8 &bits = m_checks[cellIndex(row, column)];
    // Removing a check box also clears its Checked bit, while adding one keeps whatever checked
    // state the cell had.
    bits = present ? quint8(bits | HasCheckBox) : quint8(0);
    changed(row, row);
}

bool GridModel::hasCellCheckBox(int row, int column) const
{
    return !m_checks.isEmpty() && isDataCell(row, column) && (m_checks[cellIndex(row, column)] & HasCheckBox);
}

bool GridModel::isCellChecked(int row, int column) const
{
    return hasCellCheckBox(row, column) && (m_checks[cellIndex(row, column)] & Checked);
}

void GridModel::setCellChecked(int row, int column, bool checked)
{
    if (!hasCellCheckBox(row, column))
        return;
    quint8 &bits = m_checks[cellIndex(row, column)];
    bits = checked ? quint8(bits | Checked) : quint8(bits & ~Checked);
    changed(row, row);
}

void GridModel::setRowMark(int row, const QColor &background, const QString &toolTip)
{
    if (row < 0 || row >= m_rows)
        return;
    m_marks.insert(row, RowMark{background, toolTip});
    changed(row, row);
}

void GridModel::clearRowMarks()
{
    if (m_marks.isEmpty())
        return;
    m_marks.clear();
    changed(0, m_rows - 1);
}
