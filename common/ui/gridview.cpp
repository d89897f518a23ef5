#include "gridview.h"

#include "griddelegate.h"
#include "gridmodel.h"

#include <QApplication>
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
    verticalHeader()->hide();
    // Fixed row heights and fitting over every row keep 1024-row grids quick.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setResizeContentsPrecision(-1);
    horizontalHeader()->setResizeContentsPrecision(-1);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    connect(horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this](int column) { Grid_Header_DblClick(*this, 0, column, m_options); });
    connect(this, &QAbstractItemView::clicked, this, [this](const QModelIndex &index) {
        if (index.column() == 0 && selectionBehavior() == QAbstractItemView::SelectItems)
            selectRow(index.row());
    });
    connect(qApp, &QApplication::focusChanged, this, &GridView::onFocusChanged);
}

GridView::~GridView() { disconnect(qApp, nullptr, this, nullptr); }

void GridView::setGridModel(GridModel *model)
{
    m_model = model;
    setModel(model);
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
    if (!wasIn && isIn)
        emit focusEntered();
    else if (wasIn && !isIn)
        emit focusLeft();
}

void GridView::keyPressEvent(QKeyEvent *event)
{
    // Enter while a cell editor is open reaches here from the editor; closing the editor moves on.
    if (m_enterKeyJumps && state() != QAbstractItemView::EditingState
        && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        int key = 13;
        Grid_Enter_Key(*this, key, m_options);
        if (key == 0) {
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void GridView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTableView::closeEditor(editor, hint);
    // Enter in a cell editor closes it with this hint; the Enter option then moves on as well.
    if (m_enterKeyJumps && hint == QAbstractItemDelegate::SubmitModelCache) {
        int key = 13;
        Grid_Enter_Key(*this, key, m_options);
    }
}
