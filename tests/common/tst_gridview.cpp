/*
 * Checks GridView's fixed number column, a child QTableView named after the view with _Fixed
 * added. It stays over column 0 at the left edge while the grid scrolls sideways and scrolls down
 * along with it. Clicking it selects a whole row in the grid. ShownGrid puts 1024 rows and 17
 * columns of 80 pixels in a 400 by 300 window, so both scroll bars have room to move.
 */
#include "gridmodel.h"
#include "gridview.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>

namespace {

constexpr int kRows = 1024;
constexpr int kColumns = 17;

// A grid as the editors build it: many rows, more columns than fit, shown in a small window.
struct ShownGrid
{
    // Declared before the view so that the view, which is given &model, is destroyed first.
    GridModel model{kRows, kColumns};
    GridView view{"ACG_Test"};

    explicit ShownGrid(QAbstractItemView::SelectionBehavior behavior)
    {
        model.setColumnKind(1, GridModel::ColumnKind::CheckBox);
        view.setGridModel(&model);
        view.setSelectionBehavior(behavior);
        view.setSelectionMode(QAbstractItemView::SingleSelection);
        for (int c = 0; c < kColumns; ++c)
            view.setColumnWidth(c, 80);
        view.resize(400, 300);
        view.show();
    }

    // Null if the view has no child of this name.
    QTableView *fixedColumn() const { return view.findChild<QTableView *>(QStringLiteral("ACG_Test_Fixed")); }
};

} // namespace

class tst_GridView : public QObject
{
    Q_OBJECT

private slots:
    void fixedColumnStaysWhileScrolling();
    void clickOnFixedColumnSelectsRow_data();
    void clickOnFixedColumnSelectsRow();
    void columnsFitHeaderTexts();
};

void tst_GridView::fixedColumnStaysWhileScrolling()
{
    ShownGrid grid(QAbstractItemView::SelectItems);
    QVERIFY(QTest::qWaitForWindowExposed(&grid.view));
    QTableView *fixed = grid.fixedColumn();
    QVERIFY(fixed && fixed->isVisible());
    grid.view.horizontalScrollBar()->setValue(grid.view.horizontalScrollBar()->maximum());
    grid.view.verticalScrollBar()->setValue(grid.view.verticalScrollBar()->maximum());
    // Lets the fixed column follow both scroll moves before it is measured.
    QCoreApplication::processEvents();
    QVERIFY(grid.view.horizontalScrollBar()->value() > 0);
    // Still at the left edge, as wide as column 0, and showing the row numbers of the rows in view.
    QCOMPARE(fixed->geometry().left(), grid.view.frameWidth());
    QCOMPARE(fixed->width(), grid.view.columnWidth(0));
    // Both views are read at the same height near the bottom, so matching rows show that their
    // vertical scrolling stays in step; the number shown is the row plus one.
    const int y = grid.view.viewport()->height() - 2;
    const QModelIndex lastShown = grid.view.indexAt(QPoint(grid.view.viewport()->width() - 2, y));
    const QModelIndex fixedShown = fixed->indexAt(QPoint(4, y));
    QCOMPARE(lastShown.row(), kRows - 1);
    QCOMPARE(fixedShown.row(), kRows - 1);
    QCOMPARE(fixedShown.column(), 0);
    QCOMPARE(fixedShown.data().toInt(), kRows);
    // A cell moved to from the right does not end up under the fixed column.
    grid.view.setCurrentIndex(grid.model.index(kRows - 1, 1));
    // Moving to column 1 scrolls it back to the right of column 0's width.
    QCoreApplication::processEvents();
    QVERIFY(grid.view.visualRect(grid.model.index(kRows - 1, 1)).left() >= grid.view.columnWidth(0));
}

void tst_GridView::clickOnFixedColumnSelectsRow_data()
{
    QTest::addColumn<int>("behavior");
    QTest::newRow("cell grid") << int(QAbstractItemView::SelectItems);
    QTest::newRow("row grid") << int(QAbstractItemView::SelectRows);
}

void tst_GridView::clickOnFixedColumnSelectsRow()
{
    QFETCH(int, behavior);
    ShownGrid grid{QAbstractItemView::SelectionBehavior(behavior)};
    // The focus check below needs an active window.
    QApplication::setActiveWindow(&grid.view);
    QVERIFY(QTest::qWaitForWindowActive(&grid.view));
    grid.view.horizontalScrollBar()->setValue(grid.view.horizontalScrollBar()->maximum());
    QTableView *fixed = grid.fixedColumn();
    const QRect cell = fixed->visualRect(grid.model.index(5, 0));
    // Clicks the center of row 5 in the fixed column's viewport.
    QTest::mouseClick(fixed->viewport(), Qt::LeftButton, {}, cell.center());
    QVERIFY(grid.view.selectionModel()->isRowSelected(5, QModelIndex()));
    QCOMPARE(grid.view.currentDataRow(), 5);
    // The click leaves focus on the main grid.
    QVERIFY(grid.view.hasFocus());
}

void tst_GridView::columnsFitHeaderTexts()
{
    ShownGrid grid(QAbstractItemView::SelectItems);
    // Every header except column 3's is short, so only column 3 must grow; QVERIFY2 prints its
    // width on failure.
    QStringList headers(kColumns, QStringLiteral("N"));
    headers[3] = QStringLiteral("A header much wider than its column");
    grid.model.setHeaderTexts(headers);
    const int textWidth = grid.view.horizontalHeader()->fontMetrics().horizontalAdvance(headers[3]);
    QVERIFY2(grid.view.columnWidth(3) >= textWidth, qPrintable(QString::number(grid.view.columnWidth(3))));
    // Wide enough columns keep their width.
    QCOMPARE(grid.view.columnWidth(2), 80);
}

QTEST_MAIN(tst_GridView)
#include "tst_gridview.moc"
