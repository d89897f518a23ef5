#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QList>
#include <QStringList>

// The cells of an editor grid: a number of data rows fixed by the editor, column 0 showing the row
// number, data columns from 1 on holding texts. Check-box columns hold "Y" (checked) or "N"; a single
// cell may instead carry a check box of its own (the cell check-box variant). Rows count from 0 here
// (the first data row); the row number shown is row + 1.
class GridModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum class ColumnKind { Text, CheckBox, List };

    GridModel(int dataRows, int columns, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    int dataRowCount() const { return m_rows; }
    // Data columns: every column but the row number, hidden ones included.
    int dataColumnCount() const { return m_columns - 1; }
    // Changes the number of data rows and empties every cell.
    void setDataRowCount(int rows);

    QString text(int row, int column) const;
    void setText(int row, int column, const QString &text);
    // The texts of the data columns, in column order.
    QStringList rowTexts(int row) const;
    // Sets the data columns from texts; columns beyond the list are emptied.
    void setRowTexts(int row, const QStringList &texts);
    // Every data row: column 1 takes column1Text, the other data columns become empty; cell check
    // boxes are unchecked.
    void eraseRows(const QString &column1Text);

    // Changes made between these calls are announced once, as a change of the whole grid: redraws of
    // many rows stay fast.
    void beginUpdate();
    void endUpdate();

    void setColumnKind(int column, ColumnKind kind, const QStringList &items = {});
    ColumnKind columnKind(int column) const;
    QStringList listItems(int column) const;
    bool isCheckBoxColumn(int column) const { return columnKind(column) == ColumnKind::CheckBox; }

    // Header texts from column 0 on; hints from column 1 on (entry c - 1 for column c), shown only over
    // the header.
    void setHeaderTexts(const QStringList &texts);
    void setHints(const QStringList &hints);
    QStringList hints() const { return m_hints; }

    // A read-only grid shows its cells but lets no one change them from the view.
    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }

    // One step back: the cells as they stood before the last paste, clear or row command. Typing in a
    // cell, a redraw (erasing the rows) or the next step replaces it.
    void saveUndoStep();
    bool canUndo() const { return m_hasUndo; }
    // Restores the cells of the step and drops it; false when there is none.
    bool undo();

    // Cell check boxes, for grids whose check boxes belong to single cells.
    void setCellCheckBox(int row, int column, bool present);
    bool hasCellCheckBox(int row, int column) const;
    bool isCellChecked(int row, int column) const;
    void setCellChecked(int row, int column, bool checked);

    // A mark over a whole row: its background and the tooltip of each of its cells (the outcome of a
    // check). Marks stay with the row number, whatever its cells hold, until cleared.
    void setRowMark(int row, const QColor &background, const QString &toolTip);
    void clearRowMarks();
    QColor rowMarkColor(int row) const { return m_marks.value(row).background; }
    QString rowMarkToolTip(int row) const { return m_marks.value(row).toolTip; }

private:
    struct RowMark
    {
        QColor background;
        QString toolTip;
    };

    int cellIndex(int row, int column) const { return row * m_columns + column; }
    bool isDataCell(int row, int column) const;
    void changed(int firstRow, int lastRow);

    enum CheckBits : quint8 { HasCheckBox = 1, Checked = 2 };

    int m_rows = 0;
    int m_columns = 0;
    QList<QString> m_texts;
    QList<quint8> m_checks; // sized only once a cell check box exists
    QList<ColumnKind> m_kinds;
    QList<QStringList> m_items;
    QStringList m_headers;
    QStringList m_hints;
    bool m_editable = true;
    bool m_hasUndo = false;
    QList<QString> m_undoTexts; // shares the cells until they change
    QList<quint8> m_undoChecks;
    QHash<int, RowMark> m_marks;
    int m_updateDepth = 0;
    bool m_updatePending = false;
};
