/*
 * Drives the TFOPC_UA_Client_Access dialog as a user would, and checks both its grids and its
 * OPC_UA_Server_List records. init builds a fresh temporary folder, an editor pointed at
 * OPC_UA_Client.xml in it, and an add-server dialog; cleanup deletes them, so each slot starts
 * without a file. run copies a fixture from the folder named by CFG4416_TEST_DATA, then has
 * ScriptedModals open the editor and run the slot's action inside it. ScriptedMessages hands
 * queued answers to message boxes and records what they showed. Many checks rely on grid edits
 * reaching the records only when focus leaves a variable grid, which focusOn brings about.
 */
#include "areamapview.h"
#include "gridmodel.h"
#include "gridrowcommands.h"
#include "gridview.h"
#include "opcuaclientfile.h"
#include "scriptedservices.h"
#include "texttable.h"
#include "tfopc_ua_add_server.h"
#include "tfopc_ua_client_access.h"
#include "variablecsv.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The environment variable must name the folder that holds the fixture files.
QString dataPath(const QString &name) { return QDir(qEnvironmentVariable("CFG4416_TEST_DATA")).filePath(name); }

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as empty, so a missing file compares equal to an empty
    // array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList names(const QList<TOPC_UA_Variable> &list)
{
    QStringList n;
    for (const TOPC_UA_Variable &v : list)
        n << v.DispalyName;
    return n;
}

// Column 2 (display name) of the first rows of a grid.
QStringList shownNames(const GridModel *m, int rows)
{
    QStringList n;
    for (int r = 0; r < rows; ++r)
        n << m->text(r, ReadColumn::DisplayName);
    return n;
}

// Gives the keyboard focus to a widget as a click would.
void focusOn(QWidget *w)
{
    // The window is activated first so that setFocus delivers real focus events. processEvents
    // then lets the editor react to a grid losing focus before the next check.
    QWidget *window = w->window();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    w->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
}

} // namespace

class tst_ClientAccessEditor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void opensFromFile();
    void headersAndHints();
    void serverSelectionShowsItsVariables();
    void insertRowAndLeaveLosesNothing();
    void emptyMiddleRowDoesNotEndList();
    void editedCellReachesRecordOnLeaving();
    void cellEditors();
    void deleteRow_data();
    void deleteRow();
    void copyAndPaste();
    void rowCommandsRefusedWithoutServer();
    void autoPositions();
    void deleteServer();
    void addAndModifyServer();
    void scan();
    void okChecksAndWrites();
    void cancelWritesNothing();
    void unloadableFile_data();
    void unloadableFile();
    void rangePasteReachesRecords();
    void undoRowCommand();
    void exportCsv();
    void importCsv();
    void importRefused_data();
    void importRefused();
    void mapFollowsGrids();
    void mapTooltipsAndClicks();
    void unloadableFileNotCopiedAside();

private:
    // Opens the editor on a copy of the fixture and runs the action on it.
    void run(const QString &fixture, const std::function<void(TFOPC_UA_Client_Access &)> &action,
             int *result = nullptr);

    // Each member is created in init and deleted in cleanup, so it lives for one slot only.
    QTemporaryDir *m_dir = nullptr;
    QString m_path;
    // m_modals opens dialogs and runs queued actions on them, while m_messages answers and records
    // message boxes.
    ScriptedModals *m_modals = nullptr;
    ScriptedMessages *m_messages = nullptr;
    TFOPC_UA_Client_Access *m_editor = nullptr;
    // Lent to the editor through setAddServerDialog.
    TFOPC_UA_Add_Server *m_addServer = nullptr;
};

void tst_ClientAccessEditor::initTestCase() { Text_Table().Load_English_Texts(); }

void tst_ClientAccessEditor::init()
{
    // A new folder for each slot, so a file written by one slot never reaches the next.
    m_dir = new QTemporaryDir;
    m_path = m_dir->filePath(QStringLiteral("OPC_UA_Client.xml"));
    m_modals = new ScriptedModals;
    m_messages = new ScriptedMessages;
    m_editor = new TFOPC_UA_Client_Access;
    m_editor->setFilePath(m_path);
    m_addServer = new TFOPC_UA_Add_Server;
    m_editor->setAddServerDialog(m_addServer);
}

void tst_ClientAccessEditor::cleanup()
{
    // The editor goes before the add-server dialog it was given, and the folder goes last.
    delete m_editor;
    delete m_addServer;
    delete m_messages;
    delete m_modals;
    delete m_dir;
}

void tst_ClientAccessEditor::run(const QString &fixture, const std::function<void(TFOPC_UA_Client_Access &)> &action,
                                 int *result)
{
    // Without a fixture the editor opens on whatever m_path holds: nothing in a fresh slot, or the
    // file an earlier run in the same slot left behind.
    if (!fixture.isEmpty())
        QVERIFY(QFile::copy(dataPath(fixture), m_path));
    // The queued action receives the dialog being shown, here the editor itself, hence the cast.
    // The captures by reference hold because exec returns before run does.
    m_modals->then([&](QDialog &d) { action(static_cast<TFOPC_UA_Client_Access &>(d)); });
    // exec's return value, Accepted or Rejected, is passed back only when result is given.
    const int r = m_modals->exec(*m_editor);
    if (result)
        *result = r;
}

void tst_ClientAccessEditor::opensFromFile()
{
    run(QStringLiteral("editor_two_servers.xml"), [](TFOPC_UA_Client_Access &e) {
        GridModel *servers = e.serverGrid()->gridModel();
        // Two servers in the fixture give two data rows in the server grid.
        QCOMPARE(servers->dataRowCount(), 2);
        QCOMPARE(servers->rowTexts(1),
                 QStringList({"Y", "opc.tcp://second:4840", "Anonymous", "", "", "", "", "None", "None", "Second"}));
        QCOMPARE(e.selectedServerIndex(), 0);
        GridModel *read = e.variableModel(VariableGrid::Read);
        // The read grid holds 1024 rows for a list of three variables.
        QCOMPARE(read->dataRowCount(), 1024);
        QCOMPARE(read->columnCount(), 17);
        QCOMPARE(shownNames(read, 4), QStringList({"Level", "Flow", "Spare", ""}));
        QCOMPARE(read->text(2, ReadColumn::Enable), QStringLiteral("N"));
        QCOMPARE(read->text(3, ReadColumn::Enable), QStringLiteral("Y")); // erased rows
        QCOMPARE(read->text(1, ReadColumn::VarType), QStringLiteral("Double"));
        QCOMPARE(read->text(1, ReadColumn::NameSpaceIndex), QStringLiteral("2"));
        QCOMPARE(shownNames(e.variableModel(VariableGrid::Write), 3), QStringList({"Start", "Speed", ""}));
        // Ind_Server stays -1 while no variable grid has focus. insertRowAndLeaveLosesNothing
        // shows it becoming 0 when one has focus.
        QCOMPARE(e.Ind_Server, -1);
        QVERIFY(!e.Do_Copy_Read && !e.Do_Copy_Write);
        // The dialog opens at 1150 by 660.
        QCOMPARE(e.size(), QSize(1150, 660));
    });
}

void tst_ClientAccessEditor::headersAndHints()
{
    GridModel *read = m_editor->variableModel(VariableGrid::Read);
    GridModel *write = m_editor->variableModel(VariableGrid::Write);
    GridModel *servers = m_editor->serverGrid()->gridModel();
    QCOMPARE(m_editor->windowTitle(), QStringLiteral("OCP UA Client Access"));
    // Header sections are counted from the grid's column 0.
    QCOMPARE(read->headerData(7, Qt::Horizontal).toString(), QStringLiteral("Var/Array"));
    QCOMPARE(read->headerData(12, Qt::Horizontal).toString(), QStringLiteral("StartBit"));
    QCOMPARE(read->headerData(15, Qt::Horizontal, Qt::ToolTipRole).toString(),
             QStringLiteral("Enable/Disable the All Swap of Data"));
    QCOMPARE(write->headerData(7, Qt::Horizontal).toString(), QStringLiteral("On Change"));
    QCOMPARE(write->headerData(7, Qt::Horizontal, Qt::ToolTipRole).toString(),
             QStringLiteral("Enable/Disable the Possibility to Write the OPC UA Variable on Data Change"));
    QCOMPARE(write->headerData(8, Qt::Horizontal, Qt::ToolTipRole).toString(),
             QStringLiteral("Enable/Disable the Possibility to Write the OPC UA Variable on Command"));
    QCOMPARE(servers->headerData(10, Qt::Horizontal).toString(), QStringLiteral("Mnemonic"));
    QCOMPARE(servers->headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString(),
             QStringLiteral("Enable/Disable the OPC UA Server"));
    // Column 0 has no tooltip.
    QVERIFY(!read->headerData(0, Qt::Horizontal, Qt::ToolTipRole).isValid());

    // Editors by column: check boxes, fixed lists, text.
    QVERIFY(read->isCheckBoxColumn(ReadColumn::Enable) && read->isCheckBoxColumn(ReadColumn::Swap_All));
    QVERIFY(write->isCheckBoxColumn(WriteColumn::OnTimer));
    QCOMPARE(read->listItems(ReadColumn::NodeType), QStringList({"Numeric", "String", "Guid", "ByteString"}));
    // The type column lists fifteen types.
    QCOMPARE(read->listItems(ReadColumn::VarType).size(), 15);
    QCOMPARE(read->listItems(ReadColumn::VarArray), QStringList({"Variable", "Array"}));
    QCOMPARE(read->listItems(ReadColumn::StartBit).last(), QStringLiteral("7"));
    QCOMPARE(read->columnKind(ReadColumn::Position), GridModel::ColumnKind::Text);
    QCOMPARE(m_editor->findChild<QTabWidget *>(QStringLiteral("PC_OPC_UA_Vars"))->tabText(1),
             QStringLiteral("Variables in Write"));
}

void tst_ClientAccessEditor::serverSelectionShowsItsVariables()
{
    run(QStringLiteral("editor_two_servers.xml"), [](TFOPC_UA_Client_Access &e) {
        // Keyboard moves in the server grid count like clicks.
        focusOn(e.serverGrid());
        // A key press in the server grid moves the selection just as a click would.
        QTest::keyClick(e.serverGrid(), Qt::Key_Down);
        QCOMPARE(e.selectedServerIndex(), 1);
        QCOMPARE(shownNames(e.variableModel(VariableGrid::Read), 3), QStringList({"Pressure", "Alarm", ""}));
        // Server 2 has no write variables, so the first write row is blank.
        QCOMPARE(e.variableModel(VariableGrid::Write)->text(0, WriteColumn::DisplayName), QString());
    });
}

void tst_ClientAccessEditor::insertRowAndLeaveLosesNothing()
{
    run(QStringLiteral("editor_two_servers.xml"), [](TFOPC_UA_Client_Access &e) {
        GridView *grid = e.variableGrid(VariableGrid::Read);
        focusOn(grid);
        QCOMPARE(e.Ind_Server, 0);
        // Row 1, Flow, is current, so the new row goes in before it.
        grid->setCurrentIndex(grid->model()->index(1, 2));
        e.Btn_InsRowClick();
        QCOMPARE(shownNames(e.variableModel(VariableGrid::Read), 5), QStringList({"Level", "", "Flow", "Spare", ""}));
        focusOn(e.serverGrid()); // leave the grid before filling the new row
        QCOMPARE(e.Ind_Server, -1);
        // The empty inserted row does not reach the list on leaving, so the records keep their
        // three variables.
        QCOMPARE(names(e.OPC_UA_Server_List[0].Var_List_R), QStringList({"Level", "Flow", "Spare"}));

        // Filling the new row later puts the variable in its place.
        focusOn(grid);
        // Naming the row while the grid has focus, then leaving it, puts the variable at index 1,
        // where the row stands.
        e.variableModel(VariableGrid::Read)->setText(1, ReadColumn::DisplayName, QStringLiteral("Inserted"));
        focusOn(e.serverGrid());
        QCOMPARE(names(e.OPC_UA_Server_List[0].Var_List_R), QStringList({"Level", "Inserted", "Flow", "Spare"}));
        // Cancel closes the dialog without writing the file.
        clickButton(e, "Btn_Cancel");
    });
}

void tst_ClientAccessEditor::emptyMiddleRowDoesNotEndList()
{
    run(QStringLiteral("editor_two_servers.xml"), [](TFOPC_UA_Client_Access &e) {
        GridModel *read = e.variableModel(VariableGrid::Read);
        focusOn(e.variableGrid(VariableGrid::Read));
        // Rows 1, 2 and 4 filled, row 3 emptied by hand.
        read->setRowTexts(2, QStringList({"Y"}));
        // Row index 2 now holds only the enabled flag and so counts as empty. Row 3 takes Spare's
        // texts.
        read->setRowTexts(3, variableRowTexts(VariableGrid::Read, e.OPC_UA_Server_List[0].Var_List_R[2]));
        read->setText(4, ReadColumn::Position, QStringLiteral("30")); // no name, but typed data
        focusOn(e.serverGrid());
        // The empty middle row is skipped rather than taken as the end of the list, so both Spare
        // and the row holding only a position are kept.
        QCOMPARE(names(e.OPC_UA_Server_List[0].Var_List_R), QStringList({"Level", "Flow", "Spare", ""}));
        QCOMPARE(e.OPC_UA_Server_List[0].Var_List_R[3].Position, QStringLiteral("30"));
    });
}

void tst_ClientAccessEditor::editedCellReachesRecordOnLeaving()
{
    run(QStringLiteral("editor_two_servers.xml"), [](TFOPC_UA_Client_Access &e) {
        e.showPage(VariableGrid::Write);
        GridView *grid = e.variableGrid(VariableGrid::Write);
        focusOn(grid);
        GridModel *write = e.variableModel(VariableGrid::Write);
        // The check box is set through CheckStateRole, as a click would, and reaches the record as
        // "Y".
        write->setData(write->index(1, WriteColumn::OnTimer), Qt::Checked, Qt::CheckStateRole);
        write->setText(1, WriteColumn::Time, QStringLiteral("250"));
        // Clicking another server leaves the grid first, so the edit lands in the first server.
        focusOn(e.serverGrid());
        e.selectServer(1);
        const TOPC_UA_Variable &speed = e.OPC_UA_Server_List[0].Var_List_W[1];
        QCOMPARE(speed.OnTimer, QStringLiteral("Y"));
        QCOMPARE(speed.Time, QStringLiteral("250"));
        // Nothing of the edit went to server 2.
        QVERIFY(e.OPC_UA_Server_List[1].Var_List_W.isEmpty());
    });
}

void tst_ClientAccessEditor::cellEditors()
{
    // En_Jump_Field makes Enter move on to the next column.
    m_editor->setGridOptions({.En_Jump_Field = true});
    run(QStringLiteral("editor_two_servers.xml"), [](TFOPC_UA_Client_Access &e) {
        GridView *grid = e.variableGrid(VariableGrid::Read);
        GridModel *read = e.variableModel(VariableGrid::Read);
        focusOn(grid);

        // Typing starts a text editor; Enter keeps the text and, with the option on, moves right.
        grid->setCurrentIndex(read->index(3, ReadColumn::DisplayName));
        // A printable key opens a line editor with that key already typed.
        QTest::keyClick(grid, 'T');
        QWidget *editor = QApplication::focusWidget();
        QVERIFY(qobject_cast<QLineEdit *>(editor));
        QTest::keyClicks(editor, QStringLiteral("yped"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(read->text(3, ReadColumn::DisplayName), QStringLiteral("Typed"));
        // After Enter the current cell is Node Type, right of Display Name.
        QCOMPARE(grid->currentIndex().column(), int(ReadColumn::NodeType));

        // A list column opens a drop-down of its fixed items; a choice is taken at once.
        grid->edit(grid->currentIndex());
        auto *combo = qobject_cast<QComboBox *>(QApplication::focusWidget());
        QVERIFY(combo);
        QCOMPARE(combo->count(), 4);
        QVERIFY(!combo->isEditable());
        // QComboBox emits activated only on user interaction, so it is emitted here by hand after
        // setCurrentIndex. Index 2 of Numeric, String, Guid and ByteString is Guid.
        combo->setCurrentIndex(2);
        emit combo->activated(2);
        QCOMPARE(read->text(3, ReadColumn::NodeType), QStringLiteral("Guid"));

        // Leaving the grid keeps the new variable, checked by nothing yet but saved in its place.
        focusOn(e.serverGrid());
        // Typed into row index 3, the new variable comes after Spare.
        QCOMPARE(names(e.OPC_UA_Server_List[0].Var_List_R), QStringList({"Level", "Flow", "Spare", "Typed"}));
        QCOMPARE(e.OPC_UA_Server_List[0].Var_List_R[3].NodeType(), QStringLiteral("Guid"));
    });
}

void tst_ClientAccessEditor::deleteRow_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("after");
    // Yes deletes Flow; No keeps the list as it was.
    QTest::newRow("yes") << int(MessageAnswer::Yes) << QStringList({"Level", "Spare"});
    QTest::newRow("no") << int(MessageAnswer::No) << QStringList({"Level", "Flow", "Spare"});
}

void tst_ClientAccessEditor::deleteRow()
{
    QFETCH(int, answer);
    QFETCH(QStringList, after);
    m_messages->answerNext(MessageAnswer(answer));
    run(QStringLiteral("editor_two_servers.xml"), [&](TFOPC_UA_Client_Access &e) {
        GridView *grid = e.variableGrid(VariableGrid::Read);
        // Row index 1 is shown as row number 2 in the question.
        grid->setCurrentIndex(grid->model()->index(1, 3));
        e.Btn_DelRowClick();
        QCOMPARE(m_messages->texts(), QStringList({"Are you sure to delete the Row number 2"}));
        QCOMPARE(names(e.OPC_UA_Server_List[0].Var_List_R), after);
        // The grid shows the resulting list followed by a blank row.
        QCOMPARE(shownNames(e.variableModel(VariableGrid::Read), 3), (after + QStringList{""}).mid(0, 3));
    });
}

void tst_ClientAccessEditor::copyAndPaste()
{
    run(QStringLiteral("editor_two_servers.xml"), [&](TFOPC_UA_Client_Access &e) {
        GridView *read = e.variableGrid(VariableGrid::Read);
        read->setCurrentIndex(read->model()->index(0, 2));
        // Copy records which grid the row came from and fills the shared buffer with the row's 16
        // texts, one for each column after the first.
        e.Btn_CopyRowClick();
        QVERIFY(e.Do_Copy_Read && !e.Do_Copy_Write);
        QCOMPARE(SL_Copy_Row().size(), 16);

        // Into the write grid: refused.
        e.showPage(VariableGrid::Write);
        e.variableGrid(VariableGrid::Write)->setCurrentIndex(e.variableModel(VariableGrid::Write)->index(2, 2));
        e.Btn_PasteRowClick();
        // A read row cannot go into the write grid: the message is shown and the write list keeps
        // its two variables.
        QCOMPARE(m_messages->texts(), QStringList({"Error!!! Copy a valid row before Paste it"}));
        QCOMPARE(e.OPC_UA_Server_List[0].Var_List_W.size(), 2);

        // Onto a used read row: asked; Yes overwrites it.
        e.showPage(VariableGrid::Read);
        read->setCurrentIndex(read->model()->index(1, 2));
        m_messages->answerNext(MessageAnswer::Yes);
        // Pasting onto Flow asks first, and the queued Yes lets Level's texts replace it.
        e.Btn_PasteRowClick();
        QCOMPARE(m_messages->texts().last(), QStringLiteral("Row Already used. Do you want to overwrite the values?"));
        QCOMPARE(names(e.OPC_UA_Server_List[0].Var_List_R), QStringList({"Level", "Level", "Spare"}));

        // Onto an empty row: no question; the copy reaches the records at once.
        const int asked = m_messages->shown.size();
        read->setCurrentIndex(read->model()->index(5, 2));
        // Row 5 is empty, so no question is asked. Rows 3 and 4 stay empty and are skipped, which
        // makes the pasted row the fourth record.
        e.Btn_PasteRowClick();
        QCOMPARE(m_messages->shown.size(), asked);
        QCOMPARE(names(e.OPC_UA_Server_List[0].Var_List_R), QStringList({"Level", "Level", "Spare", "Level"}));

        // Copy from the write grid clears the read flag.
        e.showPage(VariableGrid::Write);
        // The write cell made current earlier is the row copied here.
        e.Btn_CopyRowClick();
        QVERIFY(!e.Do_Copy_Read && e.Do_Copy_Write);
    });
    // A new opening forgets where the last copy came from.
    run(QString(), [](TFOPC_UA_Client_Access &e) { QVERIFY(!e.Do_Copy_Read && !e.Do_Copy_Write); });
}

void tst_ClientAccessEditor::rowCommandsRefusedWithoutServer()
{
    // Fills the shared copy buffer beforehand, so that a later check can show Copy Row leaves it
    // alone when there is no server.
    SL_Copy_Row() = QStringList(16, QStringLiteral("x"));
    run(QString(), [&](TFOPC_UA_Client_Access &e) {
        // With no fixture and a fresh folder, the editor opens with no servers.
        QCOMPARE(e.OPC_UA_Server_List.size(), 0);
        // The server grid still shows one blank row.
        QCOMPARE(e.serverGrid()->gridModel()->dataRowCount(), 1);
        GridModel *read = e.variableModel(VariableGrid::Read);
        QVERIFY(!read->isEditable()); // nothing typed could be kept
        // The grids say why they take no typing, and Insert Row why it adds nothing.
        const QLabel *placeholder =
            e.variableGrid(VariableGrid::Read)->viewport()->findChild<QLabel *>("L_No_Server");
        QVERIFY(placeholder && placeholder->isVisible());
        QCOMPARE(placeholder->text(), textAt(1363));
        // Even with a copy marked as coming from the read grid, Paste Row has nothing to act on.
        e.Do_Copy_Read = true;
        e.Btn_InsRowClick();
        QCOMPARE(m_messages->texts(), QStringList{textAt(1362)});
        m_messages->shown.clear();
        e.Btn_DelRowClick();
        e.Btn_PasteRowClick();
        e.Btn_CopyRowClick();
        e.Btn_AutoPositionClick();
        // Delete, Paste, Copy and Auto Position stay silent without a server; only Insert Row gave
        // its reason.
        QVERIFY(m_messages->shown.isEmpty());
        // The blank grid keeps its defaults: Enable "Y" and no name.
        QCOMPARE(read->text(1, ReadColumn::Enable), QStringLiteral("Y"));
        QCOMPARE(read->text(0, ReadColumn::DisplayName), QString());
        QCOMPARE(SL_Copy_Row(), QStringList(16, QStringLiteral("x")));
        e.Scan_Server();
        QCOMPARE(m_messages->texts(), QStringList({"Error!! Select one Server OPC UA before use the Scan operation"}));
    });
    run(QStringLiteral("editor_two_servers.xml"), [&](TFOPC_UA_Client_Access &e) {
        const QLabel *placeholder =
            e.variableGrid(VariableGrid::Read)->viewport()->findChild<QLabel *>("L_No_Server");
        // With servers loaded, the placeholder is hidden.
        QVERIFY(placeholder && !placeholder->isVisible());
    });
}

void tst_ClientAccessEditor::autoPositions()
{
    run(QStringLiteral("editor_two_servers.xml"), [&](TFOPC_UA_Client_Access &e) {
        // The first server's read list ends at Flow: 10 + 8.
        e.selectServer(1);
        // No declines the question and leaves Alarm at its fixture position, 4.
        m_messages->answerNext(MessageAnswer::No);
        e.Btn_AutoPositionClick();
        QCOMPARE(e.OPC_UA_Server_List[1].Var_List_R[1].Position, QStringLiteral("4"));
        m_messages->answerNext(MessageAnswer::Yes);
        e.Btn_AutoPositionClick();
        QCOMPARE(m_messages->texts().last(), textAt(1294));
        // Server 2 starts at 18, where server 1's read list ends. Pressure at 18 takes 4 bytes, so
        // Alarm lands at 22, and the grid shows the new value too.
        QCOMPARE(e.OPC_UA_Server_List[1].Var_List_R[0].Position, QStringLiteral("18"));
        QCOMPARE(e.OPC_UA_Server_List[1].Var_List_R[1].Position, QStringLiteral("22"));
        QCOMPARE(e.variableModel(VariableGrid::Read)->text(1, ReadColumn::Position), QStringLiteral("22"));

        // On the first server: from 0, disabled variables included.
        e.selectServer(0);
        m_messages->answerNext(MessageAnswer::Yes);
        e.Btn_AutoPositionClick();
        QStringList positions;
        for (const TOPC_UA_Variable &v : e.OPC_UA_Server_List[0].Var_List_R)
            positions << v.Position;
        // Level at 0 takes 2 bytes and Flow at 2 takes 8, so Spare lands at 10.
        QCOMPARE(positions, QStringList({"0", "2", "10"}));
        // Speed follows a one-byte Start on the write side.
        QCOMPARE(e.OPC_UA_Server_List[0].Var_List_W[1].Position, QStringLiteral("1"));
    });
}

void tst_ClientAccessEditor::deleteServer()
{
    run(QStringLiteral("editor_two_servers.xml"), [&](TFOPC_UA_Client_Access &e) {
        // Cancel on the YesNoCancel question keeps both servers.
        m_messages->answerNext(MessageAnswer::Cancel);
        e.Delete_Server();
        QCOMPARE(e.OPC_UA_Server_List.size(), 2);
        QCOMPARE(m_messages->shown.last().buttons, MessageButtons::YesNoCancel);

        // The grids show the server now selected, and keep nothing of the deleted one.
        focusOn(e.variableGrid(VariableGrid::Read));
        m_messages->answerNext(MessageAnswer::Yes);
        // Focus is in server 1's read grid at the moment server 1 is deleted.
        e.Delete_Server();
        QCOMPARE(e.OPC_UA_Server_List.size(), 1);
        QCOMPARE(e.OPC_UA_Server_List[0].Mnemonic, QStringLiteral("Second"));
        QCOMPARE(shownNames(e.variableModel(VariableGrid::Read), 3), QStringList({"Pressure", "Alarm", ""}));
        focusOn(e.serverGrid());
        // Leaving the grid afterwards writes nothing of the deleted server into server 2's
        // records.
        QCOMPARE(names(e.OPC_UA_Server_List[0].Var_List_R), QStringList({"Pressure", "Alarm"}));
        QVERIFY(e.OPC_UA_Server_List[0].Var_List_W.isEmpty());

        m_messages->answerNext(MessageAnswer::Yes);
        e.Delete_Server();
        QVERIFY(e.OPC_UA_Server_List.isEmpty());
        // With the last server gone, the server grid shows one blank row and the read grid a blank
        // first row.
        QCOMPARE(e.serverGrid()->gridModel()->dataRowCount(), 1);
        QCOMPARE(e.serverGrid()->gridModel()->text(0, 2), QString());
        QCOMPARE(e.variableModel(VariableGrid::Read)->text(0, ReadColumn::DisplayName), QString());
    });
}

void tst_ClientAccessEditor::addAndModifyServer()
{
    run(QString(), [&](TFOPC_UA_Client_Access &e) {
        // This action runs when the add-server dialog opens inside the editor's own action.
        m_modals->then([](QDialog &d) {
            d.findChild<QLineEdit *>(QStringLiteral("E_Server_Add"))->setText(QStringLiteral("opc.tcp://new:4840"));
            // Combo indices in the dialog: the record gets Authorization "Anonymous" and the
            // policy "Basic 256 SHA 256".
            d.findChild<QComboBox *>(QStringLiteral("CB_Sec_Type"))->setCurrentIndex(1);
            d.findChild<QComboBox *>(QStringLiteral("CB_Sec_Policy"))->setCurrentIndex(3);
            clickButton(d, "Btn_OK");
        });
        clickButton(e, "Btn_Add_Server");
        QCOMPARE(e.OPC_UA_Server_List.size(), 1);
        const TOPC_UA_Server &s = e.OPC_UA_Server_List[0];
        QCOMPARE(s.Enable, true);
        QCOMPARE(s.Authorization, QStringLiteral("Anonymous"));
        QCOMPARE(s.SecurityPolicy, QStringLiteral("Basic 256 SHA 256"));
        QCOMPARE(e.serverGrid()->gridModel()->text(0, 2), QStringLiteral("opc.tcp://new:4840"));
        QVERIFY(e.variableModel(VariableGrid::Read)->isEditable()); // a server to type for now

        // Cancel adds nothing; a double click below the rows adds as well.
        QWidget *viewport = e.serverGrid()->viewport();
        // No action is queued for this dialog, and the list keeps its single server.
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, QPoint(20, viewport->height() - 5));
        QCOMPARE(e.OPC_UA_Server_List.size(), 1);

        // Modify starts from the record and writes back into it, variables untouched.
        e.OPC_UA_Server_List[0].Var_List_R.append(TOPC_UA_Variable());
        // The variable appended just before shows that Modify leaves the variable lists alone.
        m_modals->then([](QDialog &d) {
            QCOMPARE(d.findChild<QLineEdit *>(QStringLiteral("E_Server_Add"))->text(),
                     QStringLiteral("opc.tcp://new:4840"));
            d.findChild<QLineEdit *>(QStringLiteral("E_Mnemonic"))->setText(QStringLiteral("renamed"));
            clickButton(d, "Btn_OK");
        });
        // A double click on a server's row modifies it.
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, e.serverGrid()->visualRect(e.serverGrid()->model()->index(0, 2)).center());
        // The double click hit the centre of the first server's address cell.
        QCOMPARE(e.OPC_UA_Server_List[0].Mnemonic, QStringLiteral("renamed"));
        QCOMPARE(e.OPC_UA_Server_List[0].Var_List_R.size(), 1);
        // Column 10 of the server grid shows the new mnemonic.
        QCOMPARE(e.serverGrid()->gridModel()->text(0, 10), QStringLiteral("renamed"));
    });
    // The editor opened once and the add-server dialog three times: for Add, for the double click
    // below the rows, and for Modify.
    QCOMPARE(m_modals->opened, QStringList({"TFOPC_UA_Client_Access", "TFOPC_UA_Add_Server", "TFOPC_UA_Add_Server",
                                            "TFOPC_UA_Add_Server"}));
}

void tst_ClientAccessEditor::scan()
{
    TOPC_UA_Server *scanned = nullptr;
    // The scan action receives the selected server's record itself, as the address check below
    // shows. It appends one read variable and reports success.
    m_editor->setScanAction([&](TOPC_UA_Server &server) {
        scanned = &server;
        TOPC_UA_Variable v;
        v.Enable = true;
        v.DispalyName = QStringLiteral("Browsed");
        server.Var_List_R.append(v);
        return true;
    });
    run(QStringLiteral("editor_two_servers.xml"), [&](TFOPC_UA_Client_Access &e) {
        e.selectServer(1);
        clickButton(e, "Btn_Scan_Server");
        QCOMPARE(scanned, &e.OPC_UA_Server_List[1]);
        // After the scan the grid shows the browsed variable after the server's own two.
        QCOMPARE(shownNames(e.variableModel(VariableGrid::Read), 3), QStringList({"Pressure", "Alarm", "Browsed"}));
    });
}

void tst_ClientAccessEditor::okChecksAndWrites()
{
    int result = -1;
    run(QStringLiteral("editor_two_servers.xml"), [&](TFOPC_UA_Client_Access &e) {
        // The file as it was copied, to show that a failed OK leaves it untouched.
        const QByteArray before = readAll(m_path);
        // Enabling the spare variable, whose time is empty, fails the check: nothing is written.
        focusOn(e.variableGrid(VariableGrid::Read));
        GridModel *read = e.variableModel(VariableGrid::Read);
        // Enabling Spare puts its empty Time under the rules.
        read->setData(read->index(2, ReadColumn::Enable), Qt::Checked, Qt::CheckStateRole);
        clickButton(e, "Btn_OK");
        QCOMPARE(m_messages->texts(),
                 QStringList({"Error in Server Number 1 in Read Variable 3!! Time cannot be empty"}));
        // After a failed check the dialog stays open.
        QVERIFY(e.isVisible());
        QCOMPARE(readAll(m_path), before);

        read->setText(2, ReadColumn::Time, QStringLiteral("500"));
        read->setText(2, ReadColumn::Position, QStringLiteral("40"));
        // With Time and Position filled the check passes, the file is written and exec returns
        // Accepted.
        clickButton(e, "Btn_OK");
    }, &result);
    QCOMPARE(result, int(QDialog::Accepted));
    OpcUaServerList saved;
    QCOMPARE(OpcUaClientFile::load(m_path, saved), OpcUaClientFile::Status::Loaded);
    QCOMPARE(saved.size(), 2);
    QCOMPARE(saved[0].Var_List_R[2].Enable, true);
    QCOMPARE(saved[0].Var_List_R[2].Time, QStringLiteral("500"));
    // Server 2 is saved just as it was loaded.
    QCOMPARE(names(saved[1].Var_List_R), QStringList({"Pressure", "Alarm"}));
}

void tst_ClientAccessEditor::cancelWritesNothing()
{
    int result = -1;
    run(QStringLiteral("editor_two_servers.xml"), [&](TFOPC_UA_Client_Access &e) {
        m_messages->answerNext(MessageAnswer::Yes);
        // The deletion exists only in memory.
        e.Delete_Server();
        QCOMPARE(e.OPC_UA_Server_List.size(), 1);
        clickButton(e, "Btn_Cancel");
    }, &result);
    QCOMPARE(result, int(QDialog::Rejected));
    // After Cancel the file equals the fixture byte for byte. The next run copies nothing, so the
    // editor reloads that file and finds both servers again.
    QCOMPARE(readAll(m_path), readAll(dataPath(QStringLiteral("editor_two_servers.xml"))));
    // The next opening starts from the file again.
    run(QString(), [](TFOPC_UA_Client_Access &e) { QCOMPARE(e.OPC_UA_Server_List.size(), 2); });
}

void tst_ClientAccessEditor::unloadableFile_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("OK, then No: nothing written") << false;
    QTest::newRow("OK, then Yes: the old file kept as .bak") << true;
}

void tst_ClientAccessEditor::unloadableFile()
{
    QFETCH(bool, confirm);
    const QByteArray original = readAll(dataPath(QStringLiteral("broken_variable_attribute.xml")));
    const QString copyPath = m_path + QStringLiteral(".bak");
    int result = -1;
    run(QStringLiteral("broken_variable_attribute.xml"), [&](TFOPC_UA_Client_Access &e) {
        // Opening a file that cannot be loaded shows one error naming the file and the missing
        // NodeID attribute, and leaves the list empty.
        QCOMPARE(m_messages->shown.size(), 1);
        const QString text = m_messages->shown[0].text;
        QCOMPARE(m_messages->shown[0].icon, MessageIcon::Error);
        QVERIFY2(text.contains(m_path), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("lacks the attribute \"NodeID\"")), qPrintable(text));
        QVERIFY(e.OPC_UA_Server_List.isEmpty());
        QCOMPARE(e.serverGrid()->gridModel()->text(0, 2), QString());
        m_messages->shown.clear();
        m_messages->answerNext(confirm ? MessageAnswer::Yes : MessageAnswer::No);
        // OK on such a file first asks, with Yes and No, naming the .bak path in native
        // separators.
        clickButton(e, "Btn_OK");
        QCOMPARE(m_messages->shown.size(), 1);
        QCOMPARE(m_messages->shown[0].buttons, MessageButtons::YesNo);
        QVERIFY2(m_messages->shown[0].text.contains(QDir::toNativeSeparators(copyPath)),
                 qPrintable(m_messages->shown[0].text));
        // No keeps the dialog open, so Cancel is clicked to end it.
        if (!confirm)
            clickButton(e, "Btn_Cancel");
    }, &result);
    if (confirm) {
        QCOMPARE(result, int(QDialog::Accepted));
        // Yes copies the old bytes to .bak and writes the empty list in their place.
        QCOMPARE(readAll(copyPath), original);
        OpcUaServerList saved;
        QCOMPARE(OpcUaClientFile::load(m_path, saved), OpcUaClientFile::Status::Loaded);
        QVERIFY(saved.isEmpty());
    } else {
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(readAll(m_path), original);
        // No writes nothing and makes no copy.
        QVERIFY(!QFile::exists(copyPath));
    }
}

void tst_ClientAccessEditor::unloadableFileNotCopiedAside()
{
    // A folder where the copy should go: the copy fails, so the file must stay as it was.
    const QByteArray original = readAll(dataPath(QStringLiteral("broken_variable_attribute.xml")));
    // A folder at the .bak path makes the copy fail.
    QVERIFY(QDir().mkpath(m_path + QStringLiteral(".bak")));
    run(QStringLiteral("broken_variable_attribute.xml"), [&](TFOPC_UA_Client_Access &e) {
        m_messages->shown.clear();
        m_messages->answerNext(MessageAnswer::Yes);
        clickButton(e, "Btn_OK");
        // Two messages appear: the question, then a failure beginning with text 1364.
        QCOMPARE(m_messages->shown.size(), 2);
        QVERIFY2(m_messages->shown[1].text.startsWith(textAt(1364)), qPrintable(m_messages->shown[1].text));
        clickButton(e, "Btn_Cancel");
    });
    // The broken file stays as it was.
    QCOMPARE(readAll(m_path), original);
}

void tst_ClientAccessEditor::rangePasteReachesRecords()
{
    run(QStringLiteral("editor_two_servers.xml"), [&](TFOPC_UA_Client_Access &e) {
        GridView *read = e.variableGrid(VariableGrid::Read);
        // Two rows from a spreadsheet, from Display Name to Name Space Index, below the three variables.
        QGuiApplication::clipboard()->setText(
            QStringLiteral("Tank\tnumeric\t41\tfloat\t3\nValve\tString\tV.1\tBoolean\t3\n"));
        // The two rows fill Display Name, Node Type, Node ID, Var Type and Name Space Index from
        // row index 3 on, right after the three variables.
        read->selectionModel()->setCurrentIndex(read->model()->index(3, ReadColumn::DisplayName),
                                                QItemSelectionModel::ClearAndSelect);
        QVERIFY(read->pasteClipboard());
        const QList<TOPC_UA_Variable> &list = e.OPC_UA_Server_List[0].Var_List_R;
        QCOMPARE(names(list), QStringList({"Level", "Flow", "Spare", "Tank", "Valve"}));
        // The lower-case "float" is stored as the listed "Float".
        QCOMPARE(list[3].VarType(), QStringLiteral("Float"));
        QCOMPARE(list[4].NodeID(), QStringLiteral("V.1"));

        // A cell that does not fit: named, nothing pasted.
        QGuiApplication::clipboard()->setText(QStringLiteral("Pump\tNumeric\t7\tDecimal\t2\n"));
        read->selectionModel()->setCurrentIndex(read->model()->index(5, ReadColumn::DisplayName),
                                                QItemSelectionModel::ClearAndSelect);
        // "Decimal" is not one of the types, so nothing is pasted, and the message names row 6,
        // the 1-based number of row index 5.
        QVERIFY(!read->pasteClipboard());
        QCOMPARE(m_messages->texts().last(),
                 QStringLiteral("Nothing was pasted: these cells do not fit their column:\n"
                                "Row 6, Var Type: \"Decimal\""));
        // list refers to the record list itself, so its size shows the refused paste changed
        // nothing.
        QCOMPARE(list.size(), 5);

        // Ctrl+Z takes the paste back, in the records too.
        QVERIFY(read->undoLastStep());
        // The undo reverts the last successful paste, in the grid and in the records.
        QCOMPARE(names(e.OPC_UA_Server_List[0].Var_List_R), QStringList({"Level", "Flow", "Spare"}));
    });
}

void tst_ClientAccessEditor::undoRowCommand()
{
    // The answer is queued before the editor opens, for the deletion question.
    m_messages->answerNext(MessageAnswer::Yes);
    run(QStringLiteral("editor_two_servers.xml"), [&](TFOPC_UA_Client_Access &e) {
        GridView *grid = e.variableGrid(VariableGrid::Read);
        grid->setCurrentIndex(grid->model()->index(0, 2));
        e.Btn_DelRowClick();
        QCOMPARE(names(e.OPC_UA_Server_List[0].Var_List_R), QStringList({"Flow", "Spare"}));
        // The undo restores the deleted row in the records as well.
        QVERIFY(grid->undoLastStep());
        QCOMPARE(names(e.OPC_UA_Server_List[0].Var_List_R), QStringList({"Level", "Flow", "Spare"}));
        // One step only.
        QVERIFY(!grid->undoLastStep());
    });
}

void tst_ClientAccessEditor::exportCsv()
{
    const QString all = m_dir->filePath(QStringLiteral("all.csv"));
    const QString one = m_dir->filePath(QStringLiteral("one.csv"));
    run(QStringLiteral("editor_two_servers.xml"), [&](TFOPC_UA_Client_Access &e) {
        QStringList proposed;
        QString answer = all;
        // The callback receives whether a file is to be saved and the proposed path, and returns
        // the chosen path, or an empty string to cancel.
        e.setFileQuestion([&](bool save, const QString &path) {
            proposed << path;
            return save ? answer : QString();
        });
        m_messages->answerNext(MessageAnswer::Yes); // every server
        e.Btn_ExportClick();
        QCOMPARE(m_messages->texts(),
                 QStringList{"Export the variables of all servers? (No: only those of the selected server)"});
        // The export of both servers matches the stored CSV fixture exactly.
        QCOMPARE(readAll(all), readAll(dataPath(QStringLiteral("editor_two_servers.csv"))));
        // The proposed path lies in the client file's folder.
        QCOMPARE(QFileInfo(proposed.first()).dir(), QFileInfo(m_path).dir());

        e.selectServer(1);
        answer = one;
        m_messages->answerNext(MessageAnswer::No); // the selected one
        e.Btn_ExportClick();
        QList<VariableCsv::Row> rows;
        QVERIFY(VariableCsv::read(readAll(one), rows));
        QCOMPARE(rows.size(), 2);
        // Server numbers in the CSV count from 1, so the selected index 1 is written as 2.
        QCOMPARE(rows[0].server, 2);

        // Cancel at the question writes nothing.
        QFile::remove(one);
        // No answer is queued for the all-servers question this time, and the export stops before
        // writing.
        e.Btn_ExportClick();
        QVERIFY(!QFile::exists(one));
    });
}

void tst_ClientAccessEditor::importCsv()
{
    const QString csv = m_dir->filePath(QStringLiteral("first.csv"));
    run(QStringLiteral("editor_two_servers.xml"), [&](TFOPC_UA_Client_Access &e) {
        QFile out(csv);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // Writes server index 0's variables into the CSV that is imported below.
        out.write(VariableCsv::write(e.OPC_UA_Server_List, 0));
        out.close();
        // Opening returns the CSV path; saving is cancelled.
        e.setFileQuestion([&](bool save, const QString &) { return save ? QString() : csv; });
        // A copy of server 1 as it stands, kept for comparison.
        const TOPC_UA_Server first = e.OPC_UA_Server_List[0];

        // Into the second server, appended after a preview of what the file holds.
        e.selectServer(1);
        m_messages->answerNext(MessageAnswer::No);
        e.Btn_ImportClick();
        // The preview counts come from the file: three read variables, two write variables and one
        // server.
        QCOMPARE(m_messages->texts(),
                 QStringList{"The file holds 3 variables in Read and 2 in Write, for 1 servers.\n"
                             "Replace the variables of the server with them? (No: append them)"});
        QCOMPARE(names(e.OPC_UA_Server_List[1].Var_List_R),
                 QStringList({"Pressure", "Alarm", "Level", "Flow", "Spare"}));
        // Server 2 had no write variables, so appending leaves it with exactly server 1's.
        QCOMPARE(e.OPC_UA_Server_List[1].Var_List_W, first.Var_List_W);
        QCOMPARE(shownNames(e.variableModel(VariableGrid::Read), 5),
                 QStringList({"Pressure", "Alarm", "Level", "Flow", "Spare"}));

        // Replacing.
        m_messages->answerNext(MessageAnswer::Yes);
        e.Btn_ImportClick();
        QCOMPARE(e.OPC_UA_Server_List[1].Var_List_R, first.Var_List_R);
        QCOMPARE(e.OPC_UA_Server_List[1].Var_List_W, first.Var_List_W);
        // Replacing changes only the selected server.
        QCOMPARE(e.OPC_UA_Server_List[0], first);

        // Cancel takes nothing.
        const OpcUaServerList before = e.OPC_UA_Server_List;
        e.Btn_ImportClick();
        QCOMPARE(e.OPC_UA_Server_List, before);
    });
}

void tst_ClientAccessEditor::importRefused_data()
{
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<QString>("message");

    const QByteArray good = readAll(dataPath(QStringLiteral("editor_two_servers.csv")));
    // The replaced field puts a position at 1500, so the rule check refuses the import with the
    // message shown.
    QTest::newRow("check-fails")
        << QByteArray(good).replace(",100,10,", ",100,1500,")
        << "Error in Server Number 1 in Read Variable 5!! Position must be between 0 and 1499";
    QTest::newRow("malformed")
        << QByteArray(good).replace(",Flow,", ",Fl\"ow,")
        << "Error in the CSV file at line 3: a quote inside a field that does not start with one";
    // The lines after the header, repeated 400 times, would give server 1 more variables than the
    // 1024 rows of its table.
    QTest::newRow("too-many")
        << good + QByteArray(good.mid(good.indexOf('\n') + 1)).repeated(400)
        << "Server 1 would have a list of 1206 variables, more than the 1024 rows of its table";
}

void tst_ClientAccessEditor::importRefused()
{
    QFETCH(QByteArray, csv);
    QFETCH(QString, message);
    const QString path = m_dir->filePath(QStringLiteral("in.csv"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(csv);
    out.close();
    run(QStringLiteral("editor_two_servers.xml"), [&](TFOPC_UA_Client_Access &e) {
        e.setFileQuestion([&](bool, const QString &) { return path; });
        const OpcUaServerList before = e.OPC_UA_Server_List;
        // A refused import leaves every server as it was, even when appending was chosen.
        m_messages->answerNext(MessageAnswer::No);
        e.Btn_ImportClick();
        QCOMPARE(m_messages->texts().last(), message);
        QCOMPARE(e.OPC_UA_Server_List, before);
    });
}

void tst_ClientAccessEditor::mapFollowsGrids()
{
    run(QStringLiteral("editor_two_servers.xml"), [&](TFOPC_UA_Client_Access &e) {
        // The map is drawn from what the grids hold.
        e.showMap();
        AreaMapView *view = e.areaMapView();
        // Level (server 1) and Pressure (server 2) both start at byte 0.
        QCOMPARE(view->map().read.findings.size(), 1);
        QCOMPARE(e.findChild<QLabel *>(QStringLiteral("L_Area_Map_Summary"))->text(),
                 QStringLiteral("Overlaps: 1   Past the end: 0   Without a position: 0"));
        QCOMPARE(
            e.findChild<QListWidget *>(QStringLiteral("LB_Area_Map_Findings"))->item(0)->text(),
            QStringLiteral(
                "Bytes 0 to 1: Server 2, Read row 1: Pressure - Overlaps with Server 1, Read row 1: Level"));

        // A cell typed in the grid, not yet written back, is drawn: Flow moves onto Level, Pressure
        // and the Boolean Alarm.
        e.variableModel(VariableGrid::Read)->setText(1, ReadColumn::Position, QStringLiteral("1"));
        // QTRY_COMPARE waits, so an update of the map that comes after setText returns is still
        // seen. The new position stays in the grid and is not yet in the records.
        QTRY_COMPARE(view->map().read.findings.size(), 3);
        // Disabled rows take no room; a row with a position that is no number is named.
        e.variableModel(VariableGrid::Read)->setText(1, ReadColumn::Enable, QStringLiteral("N"));
        e.variableModel(VariableGrid::Read)->setText(2, ReadColumn::Enable, QStringLiteral("Y"));
        QTRY_COMPARE(view->map().read.findings.size(), 2);
        // Spare's position is no number, so it is reported as not placed, at grid row 3.
        QCOMPARE(view->map().read.findings.first().kind, AreaMap::Finding::Kind::NotPlaced);
        QCOMPARE(view->map().read.uses[view->map().read.findings.first().use].row, 3);
    });
}

void tst_ClientAccessEditor::mapTooltipsAndClicks()
{
    QFile parGen(m_dir->filePath(QStringLiteral("ParGen.xml")));
    QVERIFY(parGen.open(QIODevice::WriteOnly));
    // Only NB_OUT is given, and it bounds the read area at 12 bytes.
    parGen.write("<Par_Gen><PROFINET_NB_OUT>12</PROFINET_NB_OUT></Par_Gen>");
    parGen.close();
    m_editor->setParGenPath(parGen.fileName());
    run(QStringLiteral("editor_two_servers.xml"), [&](TFOPC_UA_Client_Access &e) {
        e.showMap();
        AreaMapView *view = e.areaMapView();
        QCOMPARE(view->map().read.size, 12);
        // Byte 0 holds Level (bytes 0-1) and Pressure (bytes 0-3), and the tooltip gives the clash
        // with both ranges.
        QCOMPARE(view->toolTipAt(view->cellCentre(AreaMap::Area::Read, 0)),
                 QStringLiteral("Server 1, Read row 1: Level\nBytes 0 to 1\nOverlaps with \n"
                                "Server 2, Read row 1: Pressure\nBytes 0 to 3"));
        // Bytes 5 to 9 belong to no variable.
        QCOMPARE(view->toolTipAt(view->cellCentre(AreaMap::Area::Read, 6)),
                 QStringLiteral("Free: bytes 5 to 9"));
        // Flow covers bytes 10-17, but the area ends at byte 11.
        QCOMPARE(view->toolTipAt(view->cellCentre(AreaMap::Area::Read, 14)),
                 QStringLiteral("Server 1, Read row 2: Flow\nBytes 10 to 17\nPast the end of the area"));
        // A Boolean is described by its bit.
        QCOMPARE(view->toolTipAt(view->cellCentre(AreaMap::Area::Read, 4)),
                 QStringLiteral("Server 2, Read row 2: Alarm\nBit 0 of byte 4"));

        // A click on Alarm shows its row: server 2, read page, row 2.
        QTest::mouseClick(view, Qt::LeftButton, {}, view->cellCentre(AreaMap::Area::Read, 4));
        QCOMPARE(e.selectedServerIndex(), 1);
        QCOMPARE(e.currentGrid(), VariableGrid::Read);
        QVERIFY(!e.isMapShown());
        // Row index 1 of the read grid is made current.
        QCOMPARE(e.variableGrid(VariableGrid::Read)->currentIndex().row(), 1);
        QCOMPARE(e.variableModel(VariableGrid::Read)->text(1, ReadColumn::DisplayName),
                 QStringLiteral("Alarm"));

        // A click on a write variable of server 1.
        e.showMap();
        // Byte 2 of the write area belongs to server 1's second write variable.
        QTest::mouseClick(view, Qt::LeftButton, {}, view->cellCentre(AreaMap::Area::Write, 2));
        QCOMPARE(e.selectedServerIndex(), 0);
        QCOMPARE(e.currentGrid(), VariableGrid::Write);
        QCOMPARE(e.variableGrid(VariableGrid::Write)->currentIndex().row(), 1);
    });
}

// QTEST_MAIN creates the QApplication that the widgets need.
QTEST_MAIN(tst_ClientAccessEditor)
#include "tst_clientaccesseditor.moc"
