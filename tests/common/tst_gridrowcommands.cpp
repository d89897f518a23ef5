/*
 * Exercises the row commands on GridModel: delete, insert, copy and paste of rows, their _Check
 * variants for grids with check boxes in cells, Grid_Enter_Key and Grid_Header_DblClick. Copy and
 * paste meet only through SL_Copy_Row, one list shared by every grid. init empties it before each
 * test, so no copy reaches the next test. fillRow tags each text cell with its row tag and column,
 * and keys reads the tags back, so shifted rows show as a shifted list.
 */
#include "gridmodel.h"
#include "gridrowcommands.h"
#include "gridview.h"
#include "scriptedservices.h"
#include "texttable.h"

#include <QHeaderView>
#include <QTest>

namespace {

// Six data rows, 0 to 5.
constexpr int kRows = 6;
constexpr int kColumns = 5; // number column, Enable check box, three texts

// A small editor grid: column 1 is the Enable check box, columns 2 to 4 texts.
GridModel *makeGrid(QObject *parent, int rows = kRows, int columns = kColumns)
{
    auto *model = new GridModel(rows, columns, parent);
    model->setColumnKind(1, GridModel::ColumnKind::CheckBox);
    // Every row starts with Enable Y and blank texts.
    model->eraseRows(QStringLiteral("Y"));
    return model;
}

void fillRow(GridModel &m, int row, const QString &tag)
{
    // Enable N leads, then tag.column for each column from 2, so row b's column 3 reads b.3.
    QStringList texts{QStringLiteral("N")};
    for (int c = 2; c < m.columnCount(); ++c)
        texts << QStringLiteral("%1.%2").arg(tag).arg(c);
    m.setRowTexts(row, texts);
}

// Column 2 of every row, which the fills tag.
QStringList keys(const GridModel &m)
{
    QStringList list;
    for (int r = 0; r < m.dataRowCount(); ++r)
        list << m.text(r, 2).section(u'.', 0, 0);
    return list;
}

} // namespace

class tst_GridRowCommands : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Text_Table().Load_English_Texts(); }
    void init();
    void checkBoxColumnsAndHints();
    void deleteRow();
    void insertRow_data();
    void insertRow();
    void copyRow();
    void pasteRefused();
    void pasteOverwriteQuestion_data();
    void pasteOverwriteQuestion();
    void cellCheckBoxVariant();
    void enterKey_data();
    void enterKey();
    void headerDoubleClick();

private:
    QObject m_owner;
};

void tst_GridRowCommands::init()
{
    SL_Copy_Row().clear();
}

void tst_GridRowCommands::checkBoxColumnsAndHints()
{
    GridModel *m = makeGrid(&m_owner);
    // The Enable text Y reads as Checked, and unchecking writes the letter N back.
    QCOMPARE(m->data(m->index(0, 1), Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QVERIFY(m->setData(m->index(0, 1), Qt::Unchecked, Qt::CheckStateRole));
    QCOMPARE(m->text(0, 1), QStringLiteral("N"));
    QVERIFY(!m->data(m->index(0, 1), Qt::DisplayRole).isValid()); // a check box, not the letter
    QCOMPARE(m->data(m->index(3, 0)).toInt(), 4);                    // row numbers count from 1

    m->setHeaderTexts({"N", "Enable", "A", "B", "C"});
    // Hints go to the columns in order from column 1; the number column and the data cells get no
    // tooltip.
    m->setHints({"hint 1", "hint 2"});
    QVERIFY(!m->headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());
    QCOMPARE(m->headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString(), QStringLiteral("hint 1"));
    QCOMPARE(m->headerData(2, Qt::Horizontal, Qt::ToolTipRole).toString(), QStringLiteral("hint 2"));
    QVERIFY(!m->data(m->index(0, 2), Qt::ToolTipRole).isValid());

    // A grid that is only looked at offers neither check boxes nor editors.
    m->setEditable(false);
    QVERIFY(!(m->flags(m->index(0, 1)) & Qt::ItemIsUserCheckable));
    QVERIFY(!(m->flags(m->index(0, 2)) & Qt::ItemIsEditable));
}

void tst_GridRowCommands::deleteRow()
{
    GridModel *m = makeGrid(&m_owner);
    fillRow(*m, 0, "a");
    fillRow(*m, 1, "b");
    fillRow(*m, 2, "c");
    // The rows below shift up by one, and the freed last row is blank.
    Grid_Delete_Row(0, *m);
    QCOMPARE(keys(*m), QStringList({"b", "c", "", "", "", ""}));
    QCOMPARE(m->text(kRows - 1, 1), QString()); // the emptied last row has no enable text

    fillRow(*m, kRows - 1, "z");
    // Deleting the last row only empties it; QStringList(kColumns - 1) is four empty texts.
    Grid_Delete_Row(kRows - 1, *m);
    QCOMPARE(keys(*m), QStringList({"b", "c", "", "", "", ""}));
    QCOMPARE(m->rowTexts(kRows - 1), QStringList(kColumns - 1));
}

void tst_GridRowCommands::insertRow_data()
{
    QTest::addColumn<bool>("enable");
    QTest::addColumn<QString>("column1");
    QTest::newRow("enabled") << true << "Y";
    QTest::newRow("not-enabled") << false << "";
}

void tst_GridRowCommands::insertRow()
{
    QFETCH(bool, enable);
    QFETCH(QString, column1);
    GridModel *m = makeGrid(&m_owner);
    for (int r = 0; r < 3; ++r)
        fillRow(*m, r, QString(QChar(u'a' + r)));
    // Rows from 1 down shift by one. The new row's Enable is Y with the flag and empty without it,
    // and the texts keep their columns.
    Grid_Insert_Row(1, *m, enable);
    QCOMPARE(keys(*m), QStringList({"a", "", "b", "c", "", ""}));
    QCOMPARE(m->text(1, 1), column1);
    QCOMPARE(m->text(2, 3), QStringLiteral("b.3"));

    // A full grid drops its last row's content without a word.
    ScriptedMessages messages;
    for (int r = 0; r < kRows; ++r)
        fillRow(*m, r, QString(QChar(u'a' + r)));
    // In a full grid the last row's tag f is gone.
    Grid_Insert_Row(0, *m, enable);
    QCOMPARE(keys(*m), QStringList({"", "a", "b", "c", "d", "e"}));
    QVERIFY(messages.shown.isEmpty());
}

void tst_GridRowCommands::copyRow()
{
    GridModel *m = makeGrid(&m_owner);
    fillRow(*m, 2, "c");
    m->setText(2, 3, QString());
    // Each of columns 1 to 4 is kept, empty ones included.
    Grid_Copy_Row(*m, 2);
    QCOMPARE(SL_Copy_Row(), QStringList({"N", "c.2", "", "c.4"}));

    // One clipboard for every grid: a copy elsewhere replaces it.
    GridModel *other = makeGrid(&m_owner, 3, 3);
    other->setRowTexts(0, {"Y", "x"});
    // A three-column grid copies two texts, replacing the four copied before.
    Grid_Copy_Row(*other, 0);
    QCOMPARE(SL_Copy_Row(), QStringList({"Y", "x"}));
}

void tst_GridRowCommands::pasteRefused()
{
    ScriptedMessages messages;
    GridModel *m = makeGrid(&m_owner);
    fillRow(*m, 0, "a");
    Grid_Copy_Row(*m, 0);

    // The editor's last copy did not come from this grid.
    QVERIFY(!Grid_Paste_Row(*m, 3, false));
    QCOMPARE(messages.texts(), QStringList({"Error!!! Copy a valid row before Paste it"}));
    // The refusal writes nothing to row 3.
    QCOMPARE(m->text(3, 2), QString());

    // A row copied from a grid of another width.
    GridModel *narrow = makeGrid(&m_owner, 3, 3);
    // The copy holds four texts but narrow has two data columns, so the paste is refused and row 1
    // keeps its erased state.
    QVERIFY(!Grid_Paste_Row(*narrow, 1, true));
    QCOMPARE(messages.texts().last(), QStringLiteral("Error in the Copy values!!! Copy a valid row before Paste it"));
    QCOMPARE(narrow->rowTexts(1), QStringList({"Y", ""}));
    QCOMPARE(messages.shown.last().icon, MessageIcon::Error);
}

void tst_GridRowCommands::pasteOverwriteQuestion_data()
{
    QTest::addColumn<QStringList>("target");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("written");

    const int yes = int(MessageAnswer::Yes);
    const int no = int(MessageAnswer::No);
    // Enable is not looked at and Name is trimmed, so neither a lone Y nor a lone space makes the
    // row used.
    QTest::newRow("only-enable-set") << QStringList({"Y", "", "", ""}) << false << yes << true;
    QTest::newRow("single-blank") << QStringList({"N", " ", "", ""}) << false << yes << true;
    // Any other text does. The question offers Yes and No, and No returns false with the row left
    // as it was.
    QTest::newRow("visible-text-yes") << QStringList({"Y", "", "x", ""}) << true << yes << true;
    QTest::newRow("visible-text-no") << QStringList({"Y", "", "x", ""}) << true << no << false;
}

void tst_GridRowCommands::pasteOverwriteQuestion()
{
    QFETCH(QStringList, target);
    QFETCH(bool, asked);
    QFETCH(int, answer);
    QFETCH(bool, written);
    ScriptedMessages messages;
    messages.answerNext(MessageAnswer(answer));
    GridModel *m = makeGrid(&m_owner);
    fillRow(*m, 0, "a");
    Grid_Copy_Row(*m, 0);
    m->setRowTexts(4, target);

    QCOMPARE(Grid_Paste_Row(*m, 4, true), written);
    QCOMPARE(messages.shown.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(messages.shown[0].text, QStringLiteral("Row Already used. Do you want to overwrite the values?"));
        QCOMPARE(messages.shown[0].buttons, MessageButtons::YesNo);
    }
    // A written row equals the copied row 0.
    QCOMPARE(m->rowTexts(4), written ? m->rowTexts(0) : target);
}

void tst_GridRowCommands::cellCheckBoxVariant()
{
    // Columns 1 and 3 carry cell check boxes in every row; 2 and 4 are texts.
    auto *m = new GridModel(4, kColumns, &m_owner);
    for (int r = 0; r < 4; ++r) {
        m->setCellCheckBox(r, 1, true);
        m->setCellCheckBox(r, 3, true);
        m->setRowTexts(r, {"", QStringLiteral("t%1").arg(r), "", QStringLiteral("u%1").arg(r)});
    }
    m->setCellChecked(0, 3, true);
    m->setCellChecked(1, 1, true);

    // Check box cells copy as Y or N, and Copy_Row_Check marks which of the four came from a check
    // box.
    Grid_Copy_Row_Check(*m, 0);
    QCOMPARE(SL_Copy_Row(), QStringList({"N", "t0", "Y", "u0"}));
    QCOMPARE(Copy_Row_Check(), QList<bool>({true, false, true, false}));

    // Delete moves checked states up; the emptied last row is unchecked except column 1 on enable.
    Grid_Delete_Row_Check(0, *m, true);
    // Row 1's states and text now sit in row 0. With the flag true, the blank last row keeps
    // column 1 checked.
    QVERIFY(m->isCellChecked(0, 1));
    QVERIFY(!m->isCellChecked(0, 3));
    QCOMPARE(m->text(0, 2), QStringLiteral("t1"));
    QVERIFY(m->isCellChecked(3, 1));
    QVERIFY(!m->isCellChecked(3, 3));
    QCOMPARE(m->text(3, 2), QString());

    // Insert pushes states down and leaves row 0 unchecked without the enable flag.
    Grid_Insert_Row_Check(0, *m, false);
    // The former row 0 now sits in row 1 with its check and text.
    QVERIFY(!m->isCellChecked(0, 1));
    QVERIFY(m->isCellChecked(1, 1));
    QCOMPARE(m->text(1, 2), QStringLiteral("t1"));

    // The in-use test looks only at cells without a check box and does not trim.
    ScriptedMessages messages;
    // A checked cell does not count as use, so the paste asks nothing. The copied N unchecks
    // column 1, and the Y keeps column 3 checked.
    m->setCellChecked(0, 3, true);
    QVERIFY(Grid_Paste_Row_Check(*m, 0, true));
    QVERIFY(messages.shown.isEmpty());
    QVERIFY(!m->isCellChecked(0, 1));
    QVERIFY(m->isCellChecked(0, 3));
    QCOMPARE(m->text(0, 2), QStringLiteral("t0"));
    // Emptying Name leaves the space in column 4 as row 2's only text.
    m->setText(2, 4, QStringLiteral(" "));
    m->setText(2, 2, QString());
    QVERIFY(!Grid_Paste_Row_Check(*m, 2, true)); // asked, answered No
    QCOMPARE(messages.shown.size(), 1);
}

void tst_GridRowCommands::enterKey_data()
{
    QTest::addColumn<bool>("option");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("nextRow");
    QTest::addColumn<int>("nextColumn");
    QTest::addColumn<int>("keyAfter");

    QTest::newRow("next-column") << true << 0 << 1 << 0 << 2 << 0;
    // Column 3 is hidden, so Enter from column 2 goes to column 4.
    QTest::newRow("skips-hidden-column") << true << 2 << 2 << 2 << 4 << 0;
    // Past the last column Enter goes to column 1 of the next row, and from the last cell back to
    // row 0.
    QTest::newRow("last-column-next-row") << true << 2 << 4 << 3 << 1 << 0;
    QTest::newRow("last-cell-wraps") << true << kRows - 1 << 4 << 0 << 1 << 0;
    // From the number column the cell stays put, yet the key is still taken.
    QTest::newRow("number-column-stays") << true << 1 << 0 << 1 << 0 << 0;
    // With the option off the key is left unchanged and the cell does not move.
    QTest::newRow("option-off") << false << 0 << 1 << 0 << 1 << 13;
}

void tst_GridRowCommands::enterKey()
{
    QFETCH(bool, option);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, nextRow);
    QFETCH(int, nextColumn);
    QFETCH(int, keyAfter);
    // The first flag turns on moving with Enter; the second turns on header sizing, as
    // headerDoubleClick uses it.
    const GridOptions options{option, false};
    GridView view("ACG_Test");
    view.setGridOptions(options);
    // The view owns the model, so both go at the end of the test.
    view.setGridModel(makeGrid(&view));
    view.setColumnHidden(3, true);
    view.setCurrentIndex(view.model()->index(row, column));
    int key = 13;
    Grid_Enter_Key(view, key, options);
    QCOMPARE(key, keyAfter);
    QCOMPARE(view.currentIndex().row(), nextRow);
    QCOMPARE(view.currentIndex().column(), nextColumn);

    // Another key is left to the grid.
    key = 'a';
    Grid_Enter_Key(view, key, options);
    QCOMPARE(key, int('a'));

    // The grid itself routes Enter through the command.
    view.setCurrentIndex(view.model()->index(row, column));
    // setGridOptions handed in the same options, so a real Return press moves the same way.
    QTest::keyClick(&view, Qt::Key_Return);
    QCOMPARE(view.currentIndex().column(), nextColumn);
}

void tst_GridRowCommands::headerDoubleClick()
{
    GridView view("ACG_Test");
    // 1024 rows, far more than the 200-pixel view shows.
    GridModel *m = makeGrid(&view, 1024);
    view.setGridModel(m);
    view.resize(400, 200);
    view.setColumnWidth(2, 30);
    // The widest text sits far below the visible rows.
    m->setText(1000, 2, QStringLiteral("a rather long text that needs room"));
    view.show();

    Grid_Header_DblClick(view, 0, 2, GridOptions{});
    QCOMPARE(view.columnWidth(2), 30); // option off
    // Emitting the header's signal drives the same path as a double click on it.
    emit view.horizontalHeader()->sectionDoubleClicked(2);
    QCOMPARE(view.columnWidth(2), 30); // the grid's own options: off until handed in

    const GridOptions autoSize{false, true};
    view.setGridOptions(autoSize);
    Grid_Header_DblClick(view, 5, 2, autoSize);
    QCOMPARE(view.columnWidth(2), 30); // a data row
    emit view.horizontalHeader()->sectionDoubleClicked(2);
    // With the options handed in, the column grows to at least the text's width.
    QVERIFY(view.columnWidth(2) >= view.fontMetrics().horizontalAdvance(m->text(1000, 2)));
}

QTEST_MAIN(tst_GridRowCommands)
#include "tst_gridrowcommands.moc"
