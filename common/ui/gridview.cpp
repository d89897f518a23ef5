/*
 * Shows a GridModel in a QTableView with GridDelegate, a FrozenColumn helper, and keys for copy,
 * paste, undo, Delete and the Enter option. Copy, paste and clear turn the selection into row and
 * data-column lists in visual order and hand them to GridClipboard. cellsEdited is emitted only
 * when cells actually changed, and acceptsEdits gates every changing action. Application focus
 * changes are watched so that focusEntered and focusLeft fire only when focus crosses the grid's
 * boundary.
 */
#include "gridview.h"

#include "frozencolumn.h"
#include "gridclipboard.h"
#include "griddelegate.h"
#include "gridmodel.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>

GridView::GridView(const char *objectName, QWidget *parent)
    : QTableView(parent)
{
    setObjectName(QString::fromLatin1(objectName));
    setItemDelegate(new GridDelegate(this));
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked
                    | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    // The built-in row header is hidden, because column 0 of the model shows the row numbers.
    verticalHeader()->hide();
    // Fixed row heights and fitting over every row keep 1024-row grids quick.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setResizeContentsPrecision(-1);
    horizontalHeader()->setResizeContentsPrecision(-1);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    // The header double click always passes row 0, the header row that Grid_Header_DblClick acts
    // on.
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int column) { Grid_Header_DblClick(*this, 0, column, m_options); });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        // A click on the row number selects the whole row, but only in item selection mode.
        if (index.column() == 0 && selectionBehavior() == QAbstractItemView::SelectItems)
            selectRow(index.row());
    });
    connect(qApp, &QApplication::focusChanged, this, &GridView::onFocusChanged);
}

// Dropping the application connection early keeps a focus change during destruction from reaching
// onFocusChanged.
GridView::~GridView() { disconnect(qApp, nullptr, this, nullptr); }

void GridView::setGridModel(GridModel *model)
{
    m_model = model;
    setModel(model);
    if (!m_frozen)
        m_frozen = new FrozenColumn(this);
    m_frozen->followModel();
    // Headers change with the language: no column is left narrower than its header text.
    connect(model, &QAbstractItemModel::headerDataChanged, this, &GridView::fitHeaderTexts,
            Qt::UniqueConnection);
    // UniqueConnection keeps a repeated call with the same model from fitting twice per header
    // change; this call covers the headers already present.
    fitHeaderTexts();
}

void GridView::fitHeaderTexts()
{
    if (!model())
        return;
    QHeaderView *header = horizontalHeader();
    for (int c = 0; c < model()->columnCount(); ++c) {
        if (isColumnHidden(c))
            continue;
        const int needed = header->sectionSizeHint(c);
        // Columns only ever widen here, so a column the user made wider stays that way; hidden
        // columns are skipped.
        if (columnWidth(c) < needed)
            setColumnWidth(c, needed);
    }
}

int GridView::currentDataRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() : 0;
}

void GridView::setCurrentDataRow(int row)
{
    if (!model() || row < 0 || row >= model()->rowCount())
        return;
    // The current column is kept. With no current cell it is -1, which is clamped to column 0.
    const int column = std::max(0, currentIndex().column());
    setCurrentIndex(model()->index(row, column));
}

bool GridView::contains(const QWidget *widget) const
{
    // Walks up across windows too, so a drop-down list's popup counts as part of the grid.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w == this)
            return true;
    }
    return false;
}

bool GridView::hasFocusWithin() const { return contains(QApplication::focusWidget()); }

void GridView::commitOpenEditor()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    const QModelIndex current = currentIndex();
    for (QWidget *editor : viewport()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        // The open editor is found as the visible viewport child that overlaps the current cell.
        // NoHint then closes it without triggering the Enter jump in closeEditor.
        if (editor->isVisible() && editor->geometry().intersects(visualRect(current))) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
            return;
        }
    }
}

void GridView::onFocusChanged(QWidget *old, QWidget *now)
{
    const bool wasIn = contains(old);
    const bool isIn = contains(now);
    // Moves of focus inside the grid, such as into a cell editor or its popup, emit nothing.
    if (!wasIn && isIn)
        emit focusEntered();
    else if (wasIn && !isIn)
        emit focusLeft();
}

QList<int> GridView::visibleDataColumns(int first) const
{
    QList<int> columns;
    const QHeaderView *header = horizontalHeader();
    // Columns are gathered in visual order from the visual position of `first`. With visual order
    // 0, 3, 1, 2, first = 1 has visual index 2 and yields [1, 2], while first = 0 starts at the
    // left and yields [3, 1, 2].
    const int firstVisual = first > 0 ? header->visualIndex(first) : 0;
    for (int visual = std::max(0, firstVisual); visual < header->count(); ++visual) {
        const int column = header->logicalIndex(visual);
        if (column >= 1 && !isColumnHidden(column))
            columns.append(column);
    }
    return columns;
}

void GridView::selectedRange(QList<int> &rows, QList<int> &columns) const
{
    rows.clear();
    columns.clear();
    QModelIndexList selected = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    if (selected.isEmpty() && currentIndex().isValid())
        selected.append(currentIndex());
    if (selected.isEmpty())
        return;
    // The range is the selection's bounding box: rows from top to bottom, and columns by visual
    // position. With default order, cells (2, 3) and (5, 1) give rows 2 to 5 and columns 1 to 3,
    // gaps included. Column 0 counts only towards the rows.
    int top = selected.first().row(), bottom = top;
    int left = INT_MAX, right = -1;
    const QHeaderView *header = horizontalHeader();
    for (const QModelIndex &index : selected) {
        top = std::min(top, index.row());
        bottom = std::max(bottom, index.row());
        if (index.column() >= 1) {
            left = std::min(left, header->visualIndex(index.column()));
            right = std::max(right, header->visualIndex(index.column()));
        }
    }
    for (int row = top; row <= bottom; ++row)
        rows.append(row);
    // Only the row number selected: the whole row.
    if (right < 0) {
        columns = visibleDataColumns();
        return;
    }
    for (int column : visibleDataColumns()) {
        const int visual = header->visualIndex(column);
        if (visual >= left && visual <= right)
            columns.append(column);
    }
}

void GridView::copySelection()
{
    if (!m_model)
        return;
    QList<int> rows;
    QList<int> columns;
    selectedRange(rows, columns);
    if (!rows.isEmpty() && !columns.isEmpty())
        QGuiApplication::clipboard()->setText(GridClipboard::copyText(*m_model, rows, columns));
}

bool GridView::acceptsEdits() const
{
    // A grid that is only looked at (or whose ticks are its only input) keeps its cells.
    return m_model && m_model->isEditable() && editTriggers() != QAbstractItemView::NoEditTriggers;
}

bool GridView::pasteClipboard()
{
    if (!acceptsEdits())
        return false;
    QList<int> rows;
    QList<int> columns;
    selectedRange(rows, columns);
    if (rows.isEmpty() || columns.isEmpty())
        return false;
    const QList<QStringList> cells = GridClipboard::parseText(QGuiApplication::clipboard()->text());
    // The paste starts at the first selected row and the leftmost selected column, and may run on
    // into every visible column to the right of it, beyond the selection.
    if (GridClipboard::paste(*m_model, rows.first(), visibleDataColumns(columns.first()), cells) !=
        GridClipboard::PasteOutcome::Pasted)
        return false;
    emit cellsEdited();
    return true;
}

bool GridView::clearSelectedCells()
{
    if (!acceptsEdits())
        return false;
    QModelIndexList selected = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
    if (selected.isEmpty() && currentIndex().isValid())
        selected.append(currentIndex());
    QList<GridClipboard::Cell> cells;
    QList<int> wholeRows;
    // Hidden columns are skipped, as copy and paste skip them.
    for (const QModelIndex &index : selected) {
        if (index.column() == 0)
            wholeRows.append(index.row());
        else if (!isColumnHidden(index.column()))
            cells.append({index.row(), index.column()});
    }
    // A row selected by its number alone is cleared whole.
    for (int row : wholeRows) {
        for (int column : visibleDataColumns())
            cells.append({row, column});
    }
    if (cells.isEmpty())
        return false;
    GridClipboard::clear(*m_model, cells);
    emit cellsEdited();
    return true;
}

bool GridView::undoLastStep()
{
    // acceptsEdits has already ensured a model before undo is called. cellsEdited follows only
    // when a step was restored.
    if (!acceptsEdits() || !m_model->undo())
        return false;
    emit cellsEdited();
    return true;
}

void GridView::keyPressEvent(QKeyEvent *event)
{
    // These shortcuts act only while no cell editor is open. Each is accepted even when it changed
    // nothing, and none is passed on to QTableView.
    if (state() != QAbstractItemView::EditingState) {
        if (event->matches(QKeySequence::Copy)) {
            copySelection();
            event->accept();
            return;
        }
        if (event->matches(QKeySequence::Paste)) {
            pasteClipboard();
            event->accept();
            return;
        }
        if (event->matches(QKeySequence::Undo)) {
            undoLastStep();
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
            clearSelectedCells();
            event->accept();
            return;
        }
    }
    // Enter while a cell editor is open reaches here from the editor; closing the editor moves on.
    if (m_enterKeyJumps && state() != QAbstractItemView::EditingState
        && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        int key = 13;
        Grid_Enter_Key(*this, key, m_options);
        // When Grid_Enter_Key leaves the key untouched, the option is off and Enter gets the
        // view's default handling.
        if (key == 0) {
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void GridView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The base class closes the editor first, so the move starts from a closed cell.
    QTableView::closeEditor(editor, hint);
    // Enter in a cell editor closes it with this hint; the Enter option then moves on as well.
    if (m_enterKeyJumps && hint == QAbstractItemDelegate::SubmitModelCache) {
        int key = 13;
        Grid_Enter_Key(*this, key, m_options);
    }
}
