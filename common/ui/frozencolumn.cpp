/*
 * Lays a second table view over the grid's left edge that shows only column 0. It shares the
 * grid's model and selection model, and each view follows the other's vertical scroll bar.
 * updateGeometry sizes it from the grid's column 0, header and viewport. It runs again on the
 * grid's resize and show, on header geometry changes and on resizes of column 0. followModel must
 * run again whenever the grid gets a new model.
 */
#include "frozencolumn.h"

#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>

// As a child of the grid, the overlay is deleted with it and placed in the grid's coordinates.
FrozenColumn::FrozenColumn(QTableView *grid) : QTableView(grid), m_grid(grid)
{
    setObjectName(grid->objectName() + QStringLiteral("_Fixed"));
    setFocusPolicy(Qt::NoFocus);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(grid->verticalScrollMode());
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    setFrameShape(QFrame::NoFrame);
    // Looks like a header, as the fixed column of the grid.
    setStyleSheet(QStringLiteral("QTableView { background: palette(button); border: none;"
                                 " border-right: 1px solid palette(mid); }"));

    // By the column, the first column scrolled in would start under the fixed one.
    grid->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The grid's viewport goes beneath the overlay, so the overlay is drawn over the cells it
    // covers.
    grid->viewport()->stackUnder(this);
    grid->installEventFilter(this);
    connect(grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (section == 0) {
            setColumnWidth(0, size);
            updateGeometry();
        }
    });
    connect(grid->horizontalHeader(), &QHeaderView::geometriesChanged, this, &FrozenColumn::updateGeometry);
    // Each view follows the other; setValue with an unchanged value emits nothing, so the pair
    // does not loop.
    connect(verticalScrollBar(), &QAbstractSlider::valueChanged, grid->verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(grid->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
            &QAbstractSlider::setValue);
    connect(this, &QAbstractItemView::pressed, this, [this](const QModelIndex &index) {
        m_grid->setFocus(Qt::MouseFocusReason);
        m_grid->selectRow(index.row());
    });
    connect(this, &QAbstractItemView::doubleClicked, grid, &QAbstractItemView::doubleClicked);
    followModel();
    show();
}

void FrozenColumn::followModel()
{
    setModel(m_grid->model());
    if (!m_grid->model())
        return;
    setSelectionModel(m_grid->selectionModel());
    for (int c = 1; c < model()->columnCount(); ++c)
        setColumnHidden(c, true);
    verticalHeader()->setDefaultSectionSize(m_grid->verticalHeader()->defaultSectionSize());
    setColumnWidth(0, m_grid->columnWidth(0));
    // UniqueConnection keeps a repeated followModel from connecting the same selection model
    // twice.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &FrozenColumn::keepCurrentVisible, Qt::UniqueConnection);
    updateGeometry();
}

bool FrozenColumn::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && (event->type() == QEvent::Resize || event->type() == QEvent::Show))
        updateGeometry();
    return QTableView::eventFilter(watched, event);
}

void FrozenColumn::updateGeometry()
{
    const int frame = m_grid->frameWidth();
    // The overlay starts where the grid's viewport does, after the frame and after the row header
    // when it is shown.
    const int left = frame + (m_grid->verticalHeader()->isVisible() ? m_grid->verticalHeader()->width() : 0);
    horizontalHeader()->setFixedHeight(m_grid->horizontalHeader()->height());
    setGeometry(left, frame, m_grid->columnWidth(0),
                m_grid->viewport()->height() + m_grid->horizontalHeader()->height());
    verticalScrollBar()->setValue(m_grid->verticalScrollBar()->value());
}

void FrozenColumn::keepCurrentVisible(const QModelIndex &current)
{
    if (!current.isValid() || current.column() == 0)
        return;
    const QRect cell = m_grid->visualRect(current);
    // This is how far the cell's left edge lies under the overlay. With column 0 at 40 pixels wide
    // and the cell at 10, the grid scrolls back 30 pixels; a hidden column's empty rectangle is
    // skipped.
    const int hidden = m_grid->columnWidth(0) - cell.left();
    if (hidden > 0 && cell.width() > 0)
        m_grid->horizontalScrollBar()->setValue(m_grid->horizontalScrollBar()->value() - hidden);
}
