/*
 * Checks GridClipboard, which moves cell ranges between a GridModel and clipboard text. copyText
 * writes tab-separated rows and parseText reads them back. cellValue fits one text to its column's
 * kind, and paste and clear change the model as one undo step. GridView binds Ctrl+C, Ctrl+V,
 * Ctrl+Z and Delete to these. ScriptedMessages records each message shown and hands back scripted
 * answers, so questions and refusals are checked as lists of texts.
 */
#include "gridclipboard.h"
#include "gridmodel.h"
#include "gridrowcommands.h"
#include "gridview.h"
#include "scriptedservices.h"
#include "texttable.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

namespace {

// Four data rows, 0 to 3; pasteRefused starts two rows at row 3 to reach past the last one.
constexpr int kRows = 4;

// Columns: 1 Enable (check box), 2 Name (text), 3 Type (list), 4 Note (text).
GridModel *makeGrid(QObject *parent)
{
    // Column 0 holds the row numbers; rowTexts and setRowTexts cover only columns 1 to 4, as the
    // four-entry lists below show.
    auto *model = new GridModel(kRows, 5, parent);
    model->setColumnKind(1, GridModel::ColumnKind::CheckBox);
    model->setColumnKind(3, GridModel::ColumnKind::List, {QStringLiteral("Int16"), QStringLiteral("Double")});
    model->setHeaderTexts({"N", "Enable", "Name", "Type", "Note"});
    // Afterwards every row reads {"Y", "", "", ""}, the blank state the paste tests start from.
    model->eraseRows(QStringLiteral("Y"));
    return model;
}

using Rows = QList<QStringList>;

// One comparison of this list covers the whole grid except the number column.
Rows rowsOf(const GridModel &m)
{
    Rows rows;
    for (int r = 0; r < m.dataRowCount(); ++r)
        rows.append(m.rowTexts(r));
    return rows;
}

} // namespace

// Ranges between the grids and the system clipboard: the text spreadsheets exchange, the columns'
// rules on paste, the overwrite question, refusals that paste nothing, clearing, and the undo step.
class tst_GridClipboard : public QObject
{
    Q_OBJECT

private slots:
    // The message texts compared below are English, so the English table is loaded once before any
    // test.
    void initTestCase() { Text_Table().Load_English_Texts(); }
    void copyText();
    void parseText_data();
    void parseText();
    void cellValue_data();
    void cellValue();
    void pasteFitting();
    void pasteOverwrite_data();
    void pasteOverwrite();
    void pasteRefused_data();
    void pasteRefused();
    void clearAndUndo();
    void undoSteps();
    void viewKeys();
    void viewWholeRowsAndHiddenColumns();
    void cellCheckBoxes();

private:
    // Parent of every model the tests create; the models are deleted with this object, not at the
    // end of each test.
    QObject m_owner;
};

void tst_GridClipboard::copyText()
{
    GridModel *m = makeGrid(&m_owner);
    m->setRowTexts(0, {"Y", "Level", "Int16", "tab\there"});
    m->setRowTexts(1, {"N", "Multi\nline", "Double", "say \"hi\""});
    // Cells are joined by tabs and every row ends with a line break. A cell holding a tab, line
    // break or quote is quoted with inner quotes doubled, so say "hi" becomes "say ""hi""". The
    // check box column copies as its letter.
    QCOMPARE(
        GridClipboard::copyText(*m, {0, 1}, {1, 2, 3, 4}),
        QStringLiteral("Y\tLevel\tInt16\t\"tab\there\"\nN\t\"Multi\nline\"\tDouble\t\"say \"\"hi\"\"\"\n"));
    QCOMPARE(GridClipboard::copyText(*m, {1}, {3}), QStringLiteral("Double\n"));
}

void tst_GridClipboard::parseText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Rows>("rows");

    // CRLF splits rows like LF, and the final break adds no empty row.
    QTest::newRow("range-crlf") << "a\tb\r\nc\td\r\n" << Rows{{"a", "b"}, {"c", "d"}};
    QTest::newRow("no-final-break") << "a\tb" << Rows{{"a", "b"}};
    // A blank line inside the text is a row with one empty cell, not a skipped line.
    QTest::newRow("one-column-blank-cell") << "a\n\nc\n" << Rows{{"a"}, {""}, {"c"}};
    // A quote opening a cell keeps tabs and line breaks as text until the closing quote.
    QTest::newRow("quoted-line-break") << "\"x\ny\"\tz\n" << Rows{{"x\ny", "z"}};
    // Quotes not enclosing the cell stay text, as spreadsheets copy them.
    QTest::newRow("inch-mark") << "5\" pipe\t\"a\"b\n" << Rows{{"5\" pipe", "\"a\"b"}};
    // A quote never closed stays a literal character, and the tab after it still splits cells.
    QTest::newRow("unclosed-quote") << "\"open\tx\n" << Rows{{"\"open", "x"}};
    QTest::newRow("commas-are-text") << "a,b;c\n" << Rows{{"a,b;c"}};
    // Empty text yields no rows at all, the list paste reports as Empty.
    QTest::newRow("empty") << "" << Rows{};
}

void tst_GridClipboard::parseText()
{
    QFETCH(QString, text);
    QFETCH(Rows, rows);
    QCOMPARE(GridClipboard::parseText(text), rows);
}

void tst_GridClipboard::cellValue_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<QString>("value");

    // Check box columns take Y, 1 or TRUE as Y and n, 0 or blank as N, whatever the case; any
    // other word, such as yes, does not fit.
    QTest::newRow("check-Y") << 1 << "Y" << true << "Y";
    QTest::newRow("check-1") << 1 << "1" << true << "Y";
    QTest::newRow("check-true") << 1 << "TRUE" << true << "Y";
    QTest::newRow("check-n") << 1 << "n" << true << "N";
    QTest::newRow("check-0") << 1 << "0" << true << "N";
    QTest::newRow("check-blank") << 1 << "" << true << "N";
    QTest::newRow("check-other") << 1 << "yes" << false << "";
    // List items match without regard to case and come back in the list's spelling; blank fits as
    // blank, an unknown item does not fit.
    QTest::newRow("list-exact") << 3 << "Double" << true << "Double";
    QTest::newRow("list-case") << 3 << "int16" << true << "Int16";
    QTest::newRow("list-empty") << 3 << "" << true << "";
    QTest::newRow("list-other") << 3 << "Float" << false << "";
    // Text columns take the text unchanged, spaces and tabs included.
    QTest::newRow("text-anything") << 2 << " a\tb " << true << " a\tb ";
}

void tst_GridClipboard::cellValue()
{
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(bool, fits);
    QFETCH(QString, value);
    GridModel *m = makeGrid(&m_owner);
    // An empty optional means the text does not fit its column.
    const std::optional<QString> got = GridClipboard::cellValue(*m, 0, column, text);
    QCOMPARE(got.has_value(), fits);
    if (fits)
        QCOMPARE(*got, value);
}

void tst_GridClipboard::pasteFitting()
{
    ScriptedMessages messages;
    GridModel *m = makeGrid(&m_owner);
    // From the Name column of row 2 on: a ragged range, values by the columns' rules.
    const Rows cells{{"Level", "int16", "m1"}, {"Flow", "DOUBLE"}};
    // Cells land from row 1, column 2 on. The second source row has two cells, so row 2's Note
    // ends blank. Enable lies outside the range and stays Y.
    QCOMPARE(GridClipboard::paste(*m, 1, {2, 3, 4}, cells), GridClipboard::PasteOutcome::Pasted);
    QCOMPARE(rowsOf(*m), (Rows{{"Y", "", "", ""},
                               {"Y", "Level", "Int16", "m1"},
                               {"Y", "Flow", "Double", ""},
                               {"Y", "", "", ""}}));
    QVERIFY(messages.shown.isEmpty());
    // An empty cell list returns Empty rather than Pasted.
    QCOMPARE(GridClipboard::paste(*m, 0, {2}, {}), GridClipboard::PasteOutcome::Empty);
}

void tst_GridClipboard::pasteOverwrite_data()
{
    QTest::addColumn<QStringList>("target"); // row 1 before the paste
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("written");

    const int yes = int(MessageAnswer::Yes);
    const int no = int(MessageAnswer::No);
    // N in Enable and a lone space in Name do not make the row used, so no question is asked.
    QTest::newRow("empty-row") << QStringList{"Y", "", "", ""} << false << yes << true;
    QTest::newRow("check-box-only") << QStringList{"N", " ", "", ""} << false << yes << true;
    // Text in Name makes the row used; No then returns Declined and leaves the row as it was.
    QTest::newRow("filled-yes") << QStringList{"Y", "Old", "", ""} << true << yes << true;
    QTest::newRow("filled-no") << QStringList{"Y", "Old", "", ""} << true << no << false;
}

void tst_GridClipboard::pasteOverwrite()
{
    QFETCH(QStringList, target);
    QFETCH(bool, asked);
    QFETCH(int, answer);
    QFETCH(bool, written);
    ScriptedMessages messages;
    messages.answerNext(MessageAnswer(answer));
    GridModel *m = makeGrid(&m_owner);
    m->setRowTexts(1, target);
    // One source row into columns 1 to 3 of row 1; Note is outside the range and stays blank.
    const auto outcome = GridClipboard::paste(*m, 1, {1, 2, 3}, {{"Y", "New", "Double"}});
    QCOMPARE(messages.texts(),
             asked ? QStringList{"Row Already used. Do you want to overwrite the values?"} : QStringList{});
    QCOMPARE(outcome, written ? GridClipboard::PasteOutcome::Pasted : GridClipboard::PasteOutcome::Declined);
    QCOMPARE(m->rowTexts(1), written ? QStringList({"Y", "New", "Double", ""}) : target);
}

void tst_GridClipboard::pasteRefused_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QList<int>>("columns");
    QTest::addColumn<Rows>("cells");
    QTest::addColumn<QString>("message");

    // Shared by both overruns: past-last-row needs rows 3 and 4 of a four-row grid, and three
    // cells from column 3 would need a column 5.
    const QString pastGrid =
        QStringLiteral("Nothing was pasted: the cells reach past the last row or column of the table");
    QTest::newRow("past-last-row") << 3 << QList<int>{2} << Rows{{"a"}, {"b"}} << pastGrid;
    QTest::newRow("past-last-column") << 0 << QList<int>{3, 4} << Rows{{"Int16", "x", "y"}} << pastGrid;
    // Misfits are listed row by row, rows counted from 1 and columns named by header: source row 0
    // lands on row 1 and shows as Row 2.
    QTest::newRow("misfits-named") << 1 << QList<int>{1, 2, 3}
                                   << Rows{{"Y", "ok", "Float"}, {"maybe", "b", "Int16"}}
                                   << "Nothing was pasted: these cells do not fit their column:\n"
                                      "Row 2, Type: \"Float\"\nRow 3, Enable: \"maybe\"";
}

void tst_GridClipboard::pasteRefused()
{
    QFETCH(int, row);
    QFETCH(QList<int>, columns);
    QFETCH(Rows, cells);
    QFETCH(QString, message);
    ScriptedMessages messages;
    GridModel *m = makeGrid(&m_owner);
    const Rows before = rowsOf(*m);
    // A refusal writes no cell, shows exactly one error message and records no undo step.
    QCOMPARE(GridClipboard::paste(*m, row, columns, cells), GridClipboard::PasteOutcome::NotFitting);
    QCOMPARE(messages.texts(), QStringList{message});
    QCOMPARE(messages.shown.first().icon, MessageIcon::Error);
    QCOMPARE(rowsOf(*m), before);
    QVERIFY(!m->canUndo());
}

void tst_GridClipboard::clearAndUndo()
{
    GridModel *m = makeGrid(&m_owner);
    m->setRowTexts(0, {"Y", "Level", "Int16", "m"});
    const Rows before = rowsOf(*m);
    // Cells come as (row, column) pairs; the check box clears to N and texts to empty, while the
    // unlisted Name keeps Level.
    GridClipboard::clear(*m, {{0, 1}, {0, 3}, {0, 4}});
    QCOMPARE(m->rowTexts(0), QStringList({"N", "Level", "", ""}));
    // A single undo restores all three cells at once.
    QVERIFY(m->undo());
    QCOMPARE(rowsOf(*m), before);
    QVERIFY(!m->undo()); // one step only
}

void tst_GridClipboard::undoSteps()
{
    // The last paste, clear or row command is taken back; typing or a redraw drops the step.
    GridModel *m = makeGrid(&m_owner);
    m->setRowTexts(0, {"Y", "a", "", ""});
    m->setRowTexts(1, {"Y", "b", "", ""});
    const Rows before = rowsOf(*m);
    // Row 1 moves up to row 0; the undo afterwards brings both rows back.
    Grid_Delete_Row(0, *m);
    QCOMPARE(m->text(0, 2), QStringLiteral("b"));
    QVERIFY(m->undo());
    QCOMPARE(rowsOf(*m), before);

    Grid_Insert_Row(0, *m, true);
    // Typing through setData drops the step the insert just recorded; erasing rows below drops the
    // clear's step the same way.
    QVERIFY(m->setData(m->index(0, 2), QStringLiteral("typed")));
    QVERIFY(!m->canUndo());

    GridClipboard::clear(*m, {{1, 2}});
    m->eraseRows(QStringLiteral("Y"));
    QVERIFY(!m->undo());

    ScriptedMessages messages;
    m->setRowTexts(2, {"Y", "c", "", ""});
    // Row 3 is blank, so the paste asks nothing, and undo empties it again.
    Grid_Copy_Row(*m, 2);
    QVERIFY(Grid_Paste_Row(*m, 3, true));
    QVERIFY(m->undo());
    QCOMPARE(m->text(3, 2), QString());
}

void tst_GridClipboard::viewKeys()
{
    ScriptedMessages messages;
    GridModel *m = makeGrid(&m_owner);
    GridView view("ACG_Test");
    view.setGridModel(m);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Counts cellsEdited: once for the paste and once for the undo below.
    int edits = 0;
    connect(&view, &GridView::cellsEdited, this, [&edits] { ++edits; });
    m->setRowTexts(0, {"Y", "Level", "Int16", "m1"});
    m->setRowTexts(1, {"N", "Flow", "Double", "m2"});

    // Ctrl+C: the selected range as tab-separated text.
    view.selectionModel()->select(QItemSelection(m->index(0, 2), m->index(1, 3)),
                                  QItemSelectionModel::ClearAndSelect);
    // The selection spans rows 0 and 1, columns 2 and 3, so two rows of two cells are copied.
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Level\tInt16\nFlow\tDouble\n"));

    // Ctrl+V at the top-left of the selection.
    view.selectionModel()->setCurrentIndex(m->index(2, 2), QItemSelectionModel::ClearAndSelect);
    // Both copied rows land from the current cell down, in Name and Type only, so Enable keeps Y
    // and Note stays blank.
    QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(m->rowTexts(2), QStringList({"Y", "Level", "Int16", ""}));
    QCOMPARE(m->rowTexts(3), QStringList({"Y", "Flow", "Double", ""}));
    // The two-row paste emits cellsEdited once, not once per cell.
    QCOMPARE(edits, 1);

    // Ctrl+Z takes the paste back.
    QTest::keyClick(&view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(m->rowTexts(2), QStringList({"Y", "", "", ""}));
    QCOMPARE(edits, 2);

    // Delete clears the selected cells.
    view.selectionModel()->select(QItemSelection(m->index(0, 1), m->index(0, 2)),
                                  QItemSelectionModel::ClearAndSelect);
    // Enable clears to N and Name to empty; Type and Note were not selected.
    QTest::keyClick(&view, Qt::Key_Delete);
    QCOMPARE(m->rowTexts(0), QStringList({"N", "", "Int16", "m1"}));

    // A grid that is only looked at takes no paste, clear or undo.
    m->setEditable(false);
    // With the model not editable each action returns false and the cells stay as they were.
    QVERIFY(!view.pasteClipboard());
    QVERIFY(!view.clearSelectedCells());
    QVERIFY(!view.undoLastStep());
    QCOMPARE(m->rowTexts(0), QStringList({"N", "", "Int16", "m1"}));
    // Nor one whose cells cannot be typed in (the scan grid's ticks are its only input).
    m->setEditable(true);
    // Editable again, but the view takes no edits, so Delete and paste still change nothing, and
    // no refusal shows a message.
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    QTest::keyClick(&view, Qt::Key_Delete);
    QVERIFY(!view.pasteClipboard());
    QCOMPARE(m->rowTexts(0), QStringList({"N", "", "Int16", "m1"}));
    QVERIFY(messages.shown.isEmpty());
}

void tst_GridClipboard::viewWholeRowsAndHiddenColumns()
{
    GridModel *m = makeGrid(&m_owner);
    GridView view("ACG_Test");
    view.setGridModel(m);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    view.setColumnHidden(3, true);
    m->setRowTexts(0, {"Y", "Level", "Int16", "m1"});

    // A row selected by its number: its visible data cells.
    view.selectionModel()->select(m->index(0, 0), QItemSelectionModel::ClearAndSelect);
    // The number cell selects its row; the copy skips the number column and the hidden Type.
    view.copySelection();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Y\tLevel\tm1\n"));

    // Pasted cells skip the hidden column.
    view.selectionModel()->clearSelection();
    // The selection is cleared after moving the current cell, so the paste anchors on that cell
    // alone.
    view.setCurrentIndex(m->index(1, 1));
    view.selectionModel()->clearSelection();
    QVERIFY(view.pasteClipboard());
    // The three copied cells fill Enable, Name and Note, passing over the hidden Type.
    QCOMPARE(m->rowTexts(1), QStringList({"Y", "Level", "", "m1"}));
    view.selectionModel()->select(m->index(1, 0), QItemSelectionModel::ClearAndSelect);
    // A row chosen by its number clears every visible data cell: Enable to N, the texts to empty.
    QVERIFY(view.clearSelectedCells());
    QCOMPARE(m->rowTexts(1), QStringList({"N", "", "", ""}));
}

void tst_GridClipboard::cellCheckBoxes()
{
    // The sibling editors' cell check boxes take Y/N like check-box columns.
    GridModel *m = makeGrid(&m_owner);
    // Cell (0, 4) lies in the Note text column, yet once a check box it reads 1 as checked and
    // copies as Y.
    m->setCellCheckBox(0, 4, true);
    QCOMPARE(GridClipboard::paste(*m, 0, {4}, {{"1"}}), GridClipboard::PasteOutcome::Pasted);
    QVERIFY(m->isCellChecked(0, 4));
    QCOMPARE(GridClipboard::copyText(*m, {0}, {4}), QStringLiteral("Y\n"));
    GridClipboard::clear(*m, {{0, 4}});
    QVERIFY(!m->isCellChecked(0, 4));
}

QTEST_MAIN(tst_GridClipboard)
#include "tst_gridclipboard.moc"
