/*
 * Gives the grid's cells their editors and their drawing according to the column kind the
 * GridModel reports. List columns get a combo box filled from the model's list items. Check-box
 * columns are drawn as a centred indicator and toggled in editorEvent. Every other cell falls
 * through to QStyledItemDelegate. Each override first asks isKind, so column 0 and any model that
 * is not a GridModel always take the default path.
 */
#include "griddelegate.h"

#include "gridmodel.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

// qobject_cast yields null for any model that is not a GridModel, and isKind then answers false.
const GridModel *gridModel(const QModelIndex &index) { return qobject_cast<const GridModel *>(index.model()); }

bool isKind(const QModelIndex &index, GridModel::ColumnKind kind)
{
    const GridModel *model = gridModel(index);
    // Column 0, the row number, is excluded here as well, so it is always drawn and edited the
    // default way.
    return model && model->columnKind(index.column()) == kind && index.column() > 0;
}

} // namespace

QWidget *GridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!isKind(index, GridModel::ColumnKind::List))
        return QStyledItemDelegate::createEditor(parent, option, index);
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("GridListEditor"));
    combo->addItems(gridModel(index)->listItems(index.column()));
    // A choice from the list is taken at once, not only when the editor closes.
    connect(combo, &QComboBox::activated, this, [this, combo] { emit const_cast<GridDelegate *>(this)->commitData(combo); });
    return combo;
}

void GridDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // findText gives -1 for a text not in the list, so the combo then opens with nothing
        // chosen.
        combo->setCurrentIndex(combo->findText(index.data(Qt::EditRole).toString()));
        return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
}

void GridDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // Nothing chosen leaves the cell as it was.
        if (combo->currentIndex() >= 0)
            model->setData(index, combo->currentText(), Qt::EditRole);
        return;
    }
    QStyledItemDelegate::setModelData(editor, model, index);
}

void GridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    if (!isKind(index, GridModel::ColumnKind::CheckBox)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The option is copied and filled from the model so that background, selection and focus are
    // drawn as for any other cell; only the built-in indicator is taken out below.
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    // The cell without its indicator, then the indicator in the middle.
    item.features &= ~QStyleOptionViewItem::HasCheckIndicator;
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);
    QStyleOptionButton box;
    if (widget)
        box.initFrom(widget);
    box.palette = option.palette;
    const QSize indicator(style->pixelMetric(QStyle::PM_IndicatorWidth, &box, widget),
                          style->pixelMetric(QStyle::PM_IndicatorHeight, &box, widget));
    // The indicator keeps the style's size and is centred in the cell. For example, a 13x13
    // indicator in a 100x24 cell starts at (43, 5) from the cell's corner.
    box.rect = QStyle::alignedRect(option.direction, Qt::AlignCenter, indicator, option.rect);
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    // Focus is cleared so that no focus frame surrounds the box; on or off comes from the model's
    // check state.
    box.state = (box.state & ~(QStyle::State_On | QStyle::State_Off | QStyle::State_HasFocus)) | QStyle::State_Enabled
                | (checked ? QStyle::State_On : QStyle::State_Off);
    // A cell without ItemIsUserCheckable, as in a read-only grid, is drawn greyed.
    if (!(index.flags() & Qt::ItemIsUserCheckable))
        box.state &= ~QStyle::State_Enabled;
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, widget);
}

bool GridDelegate::editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                               const QModelIndex &index)
{
    if (!isKind(index, GridModel::ColumnKind::CheckBox))
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    if (!(index.flags() & Qt::ItemIsUserCheckable))
        return false;
    bool toggle = false;
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // A click counts anywhere in the cell rect, not only on the indicator, and only on
        // release. A press that is dragged out of the cell therefore does not toggle.
        toggle = mouse->button() == Qt::LeftButton && option.rect.contains(mouse->position().toPoint());
    } else if (event->type() == QEvent::MouseButtonDblClick) {
        return true; // a double click toggles twice through its releases, never opens an editor
    } else if (event->type() == QEvent::KeyPress) {
        toggle = static_cast<QKeyEvent *>(event)->key() == Qt::Key_Space;
    }
    if (!toggle)
        return false;
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    // The new state is the opposite of what the model reports now; setData's result tells the view
    // whether the event was handled.
    return model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}
