// The editor window of the sibling members: opening, row commands, the check on OK, what OK writes,
// and the two helper windows.
#include "gridmodel.h"
#include "gridrowcommands.h"
#include "gridview.h"
#include "rulefile.h"
#include "scriptedservices.h"
#include "siblingeditor.h"
#include "siblingtesthelpers.h"
#include "texttable.h"
#include "tfbacnet_eng_unit.h"
#include "tftopictemplate.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A member's file copied from the editor fixtures into a temporary configuration folder.
QString fixtureCopy(const QTemporaryDir &dir, const QString &fileName)
{
    const QString path = dir.filePath(fileName);
    QFile::copy(dataPath(QStringLiteral("editor/") + fileName), path);
    // Owner read and write are set on the copy so that the editor's OK can overwrite it.
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

// A member's editor on a copy of its fixture file, in a configuration folder of its own; open()
// shows it as the window set does.
struct EditorOnFixture
{
    // Members are initialised in declaration order: dir, member, path, then editor. path can use
    // dir and member because both already exist, and editor is built on member.
    explicit EditorOnFixture(const char *windowClass)
        : member(memberOf(windowClass)), path(fixtureCopy(dir, member.fileName)), editor(member)
    {
        editor.setFilePath(path);
    }
    void open() { editor.show(); }

    // dir comes first so that it exists before fixtureCopy uses it and is destroyed after the
    // editor.
    QTemporaryDir dir;
    const SiblingMember &member;
    const QString path;
    SiblingEditor editor;
};

// The rules the file holds now, as cells per group.
QList<CellRows> savedRows(const SiblingMember &member, const QString &path)
{
    QList<CellRows> rows;
    for (const QList<RuleRow> &group : RuleFile::read(member, path).groups) {
        CellRows cells;
        for (const RuleRow &row : group)
            cells << row.cells();
        rows << cells;
    }
    return rows;
}

int columnOf(const SiblingMember &member, int group, const char *attribute)
{
    // The grid has one more column than the group's attribute list, since column 0 is the "N"
    // column. Hence the +1, and an unknown attribute gives column 0.
    return member.groups[group].columnOf(QString::fromLatin1(attribute)) + 1;
}

} // namespace

class TestSiblingEditor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Text_Table().Load_English_Texts(); }
    void opensEmptyWithoutFile();
    void opensFromFile();
    void insertRowAndOkLosesNothing();
    void emptyKeyWithDataIsRefused();
    void failedCheckWritesNothing();
    void cancelWritesNothing();
    void editedCellsAreWritten();
    void deleteRowAsks();
    void pasteOnlyFromTheSameGrid();
    void brokenFileShowsNothing_data();
    void brokenFileShowsNothing();
    void topicTemplateHelper();
    void engineeringUnitHelper();
};

void TestSiblingEditor::opensEmptyWithoutFile()
{
    QTemporaryDir dir;
    SiblingEditor editor(memberOf("TFReceiveCAN"));
    editor.setFilePath(dir.filePath(QStringLiteral("CAN_Rec_Frames.xml")));
    editor.show();
    QCOMPARE(editor.objectName(), QStringLiteral("TFReceiveCAN"));
    QCOMPARE(editor.windowTitle(), QStringLiteral("Receive CAN Frames Set Access"));
    QCOMPARE(editor.size(), QSize(1010, 337));
    GridModel *model = editor.model(0);
    QCOMPARE(editor.grid(0)->objectName(), QStringLiteral("ACG_CAN_Receive"));
    // Without a file the grid still shows its 512 data rows, each erased: Enable "Y" and every
    // later column empty, as checked on the first and last row.
    QCOMPARE(model->dataRowCount(), 512);
    QCOMPARE(model->columnCount(), 15);
    for (int row : {0, 511}) {
        QCOMPARE(model->text(row, 1), QStringLiteral("Y"));
        for (int c = 2; c < 15; ++c)
            QCOMPARE(model->text(row, c), QString());
    }
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("N"));
    QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("CobID"));
    QCOMPARE(model->headerData(14, Qt::Horizontal).toString(), QStringLiteral("Mnemonic"));
    // The "N" column has no tooltip, while the attribute columns take theirs from the text table.
    QCOMPARE(model->headerData(0, Qt::Horizontal, Qt::ToolTipRole), QVariant());
    QCOMPARE(model->headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString(), textAt(1929));
    QCOMPARE(model->headerData(14, Qt::Horizontal, Qt::ToolTipRole).toString(), textAt(1942));
    QVERIFY(model->isCheckBoxColumn(1));
    QCOMPARE(model->listItems(3), QStringList({"2.0A (11 bits)", "2.0B (29 bits)"}));
    const QStringList bytes = model->listItems(6);
    // The byte list holds "None" plus the 1500 values 0 to 1499, 1501 items in all.
    QCOMPARE(bytes.size(), 1501);
    QCOMPARE(bytes.first(), QStringLiteral("None"));
    QCOMPARE(bytes.last(), QStringLiteral("1499"));
    for (const char *name :
         {"Btn_OK", "Btn_Cancel", "Btn_DelRow", "Btn_InsRow", "Btn_CopyRow", "Btn_PasteRow"})
        QVERIFY(editor.findChild<QWidget *>(QString::fromLatin1(name)));
}

void TestSiblingEditor::opensFromFile()
{
    EditorOnFixture fixture("TFReceiveCAN");
    const SiblingMember &can = fixture.member;
    SiblingEditor &editor = fixture.editor;
    fixture.open();
    GridModel *model = editor.model(0);
    QCOMPARE(model->text(0, columnOf(can, 0, "TimeOut")), QStringLiteral("500"));
    // The second rule misses Enable, TimeOut and Mnemonic: "Y", "0" and empty.
    QCOMPARE(model->text(1, 1), QStringLiteral("Y"));
    QCOMPARE(model->text(1, columnOf(can, 0, "TimeOut")), QStringLiteral("0"));
    QCOMPARE(model->text(1, columnOf(can, 0, "Byte1")), QStringLiteral("None"));
    QCOMPARE(model->text(2, columnOf(can, 0, "Mnemonic")), QStringLiteral("disabled but kept"));
    QCOMPARE(model->text(3, columnOf(can, 0, "COBID")), QString());
    // Do_Copy holds one flag per grid and starts false until a row is copied.
    QCOMPARE(editor.Do_Copy, QList<bool>{false});
}

void TestSiblingEditor::insertRowAndOkLosesNothing()
{
    EditorOnFixture fixture("TFReceiveCAN");
    const SiblingMember &can = fixture.member;
    const QString &path = fixture.path;
    SiblingEditor &editor = fixture.editor;
    const QList<CellRows> before = savedRows(can, path);
    // The fixture holds three rules.
    QCOMPARE(before.first().size(), 3);
    fixture.open();
    ScriptedMessages messages;
    editor.grid(0)->setCurrentDataRow(1);
    // The inserted row goes at data row 1 and is erased: Enable "Y" and CobID empty.
    editor.Btn_InsRowClick();
    QCOMPARE(editor.model(0)->text(1, 1), QStringLiteral("Y"));
    QCOMPARE(editor.model(0)->text(1, 2), QString());
    editor.Btn_OKClick();
    // ScriptedMessages records each message box; no message means the check passed and OK closed
    // the dialog.
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(editor.result(), int(QDialog::Accepted));
    // Every rule is still there, in order; the disabled one with its invalid CobID too.
    QCOMPARE(savedRows(can, path), before);
}

void TestSiblingEditor::emptyKeyWithDataIsRefused()
{
    EditorOnFixture fixture("TFReceiveCAN");
    const SiblingMember &can = fixture.member;
    const QString &path = fixture.path;
    SiblingEditor &editor = fixture.editor;
    fixture.open();
    ScriptedMessages messages;
    editor.grid(0)->setCurrentDataRow(1);
    editor.Btn_InsRowClick();
    // The inserted row gets data but no CobID, so it is listed and refused as row 2. The dialog is
    // rejected and the file stays byte for byte as the fixture.
    editor.model(0)->setText(1, columnOf(can, 0, "Mnemonic"), QStringLiteral("pump"));
    editor.Btn_OKClick();
    QCOMPARE(messages.texts(), QStringList{"Error row 2!! CobID must not be empty"});
    QCOMPARE(editor.result(), int(QDialog::Rejected));
    QCOMPARE(readAll(path), readAll(dataPath(QStringLiteral("editor/CAN_Rec_Frames.xml"))));
}

void TestSiblingEditor::failedCheckWritesNothing()
{
    EditorOnFixture fixture("TFReceiveCAN");
    const SiblingMember &can = fixture.member;
    const QString &path = fixture.path;
    SiblingEditor &editor = fixture.editor;
    fixture.open();
    ScriptedMessages messages;
    editor.model(0)->setText(0, columnOf(can, 0, "COBID"), QStringLiteral("2048"));
    editor.Btn_OKClick();
    QCOMPARE(messages.texts(), QStringList{"Error row 1!! CobID must be between 0 and 2047"});
    // The error is shown with the error icon and the window stays open, so the rows can still be
    // fixed.
    QCOMPARE(messages.shown.first().icon, MessageIcon::Error);
    QVERIFY(editor.isVisible());
    QCOMPARE(readAll(path), readAll(dataPath(QStringLiteral("editor/CAN_Rec_Frames.xml"))));
    // The same rule as 29 bits passes.
    editor.model(0)->setText(0, columnOf(can, 0, "CAN_Type"), QStringLiteral("2.0B (29 bits)"));
    editor.Btn_OKClick();
    // Switching the type to 29 bits lets 2048 pass: no second message appears and the dialog is
    // accepted.
    QCOMPARE(messages.texts().size(), 1);
    QCOMPARE(editor.result(), int(QDialog::Accepted));
}

void TestSiblingEditor::cancelWritesNothing()
{
    EditorOnFixture fixture("TFReceiveCAN");
    const SiblingMember &can = fixture.member;
    const QString &path = fixture.path;
    SiblingEditor &editor = fixture.editor;
    fixture.open();
    editor.model(0)->setText(0, columnOf(can, 0, "COBID"), QStringLiteral("7"));
    clickButton(editor, "Btn_Cancel");
    QCOMPARE(editor.result(), int(QDialog::Rejected));
    QCOMPARE(readAll(path), readAll(dataPath(QStringLiteral("editor/CAN_Rec_Frames.xml"))));
    // Opening again shows the file, not the edit.
    editor.show();
    // After cancel, showing the editor again reloads the file, so the first rule's CobID is 100
    // again and not the edited 7.
    QCOMPARE(editor.model(0)->text(0, columnOf(can, 0, "COBID")), QStringLiteral("100"));
}

void TestSiblingEditor::editedCellsAreWritten()
{
    // Both pages of a two-grid member, written as the file's XML.
    EditorOnFixture fixture("TFMQTT_Set_Topic");
    const SiblingMember &mqtt = fixture.member;
    const QString &path = fixture.path;
    SiblingEditor &editor = fixture.editor;
    fixture.open();
    QVERIFY(editor.findChild<QTabWidget *>());
    QCOMPARE(editor.grid(1)->objectName(), QStringLiteral("ACG_MQTT_Subscribe"));
    // Edits data row 1 of the Publish grid and the Port of row 0 of the Subscribe grid. The
    // written file must then match the saved fixture byte for byte.
    editor.model(0)->setText(1, columnOf(mqtt, 0, "Topic"), QStringLiteral("plant/line2/speed"));
    for (const char *a :
         {"QoS=2", "DataType=Signed Integer", "Dimension=8", "Position=100", "IPAddress=10.0.0.2"}) {
        // Each literal is split at '=' into an attribute name and its value.
        const QList<QByteArray> pair = QByteArray(a).split('=');
        editor.model(0)->setText(1, columnOf(mqtt, 0, pair[0].constData()), QString::fromLatin1(pair[1]));
    }
    editor.model(1)->setText(0, columnOf(mqtt, 1, "Port"), QStringLiteral("8883"));
    ScriptedMessages messages;
    editor.Btn_OKClick();
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(readAll(path), readAll(dataPath(QStringLiteral("editor/MQTT_Set_Topic.saved.xml"))));
}

void TestSiblingEditor::deleteRowAsks()
{
    EditorOnFixture fixture("TFReceiveCAN");
    SiblingEditor &editor = fixture.editor;
    fixture.open();
    ScriptedMessages messages;
    editor.grid(0)->setCurrentDataRow(0);
    editor.Btn_DelRowClick(); // unanswered: No
    // The question numbers rows from 1; after the unanswered box the row is still there.
    QCOMPARE(messages.texts(), QStringList{"Are you sure to delete the Row number 1"});
    QCOMPARE(editor.model(0)->text(0, 2), QStringLiteral("100"));
    messages.answerNext(MessageAnswer::Yes);
    editor.Btn_DelRowClick();
    // With Yes, data row 0 is removed and the rules below move up: 200, then 99999, then an empty
    // row where the third rule was.
    QCOMPARE(editor.model(0)->text(0, 2), QStringLiteral("200"));
    QCOMPARE(editor.model(0)->text(1, 2), QStringLiteral("99999"));
    QCOMPARE(editor.model(0)->text(2, 2), QString());
    // The emptied last row is an erased row.
    QCOMPARE(editor.model(0)->rowTexts(511).first(), QStringLiteral("Y"));
}

void TestSiblingEditor::pasteOnlyFromTheSameGrid()
{
    EditorOnFixture fixture("TFMQTT_Set_Topic");
    SiblingEditor &editor = fixture.editor;
    fixture.open();
    ScriptedMessages messages;
    editor.grid(0)->setCurrentDataRow(0);
    editor.Btn_CopyRowClick();
    // Copying in grid 0 sets only that grid's flag.
    QCOMPARE(editor.Do_Copy, (QList<bool>{true, false}));
    editor.showGroup(1);
    editor.grid(1)->setCurrentDataRow(1);
    editor.Btn_PasteRowClick();
    // Pasting into the other grid is refused with text 1102 and changes nothing; pasting into grid
    // 0 then copies row 0 into row 2 without a new message.
    QCOMPARE(messages.texts(), QStringList{textAt(1102)});
    editor.showGroup(0);
    editor.grid(0)->setCurrentDataRow(2);
    editor.Btn_PasteRowClick();
    QCOMPARE(messages.texts().size(), 1);
    QCOMPARE(editor.model(0)->rowTexts(2), editor.model(0)->rowTexts(0));
}

void TestSiblingEditor::brokenFileShowsNothing_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("message");
    // A file breaks in two ways: XML that is not well-formed, and 513 rules, one past the 512-row
    // table.
    QTest::newRow("not-well-formed") << QByteArray("<Receive_Frames><row COBID=\"1\">") << "line 1";
    QByteArray many("<Receive_Frames>");
    for (int i = 0; i < 513; ++i)
        many += "<row COBID=\"1\"/>";
    many += "</Receive_Frames>";
    QTest::newRow("513-rules") << many << "Error row 513!! The table holds at most 512 rows";
}

void TestSiblingEditor::brokenFileShowsNothing()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("CAN_Rec_Frames.xml"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(xml);
    file.close();
    ScriptedMessages messages;
    SiblingEditor editor(memberOf("TFReceiveCAN"));
    editor.setFilePath(path);
    editor.show();
    // Exactly one message is shown; it starts with the file's path and contains the reason. Row 0
    // stays empty, so none of the file's rules are shown.
    QCOMPARE(messages.shown.size(), 1);
    QVERIFY2(messages.texts().first().startsWith(path), qPrintable(messages.texts().first()));
    QVERIFY2(messages.texts().first().contains(message), qPrintable(messages.texts().first()));
    QCOMPARE(editor.model(0)->text(0, 2), QString());
}

void TestSiblingEditor::topicTemplateHelper()
{
    EditorOnFixture fixture("TFMQTT_Set_Topic");
    const SiblingMember &mqtt = fixture.member;
    SiblingEditor &editor = fixture.editor;
    TFTopicTemplate helper;
    ScriptedModals modals;
    // The helper action hands the cell's text to the window and runs it as a modal. It returns the
    // window's new text on OK and std::nullopt on cancel, which leaves the cell alone.
    editor.setHelperAction([&helper](const QString &text) -> std::optional<QString> {
        helper.Template = text;
        if (!execModal(helper))
            return std::nullopt;
        return helper.Template;
    });
    editor.show();
    // modals.then scripts the next modal window that opens, here the one opened by Btn_Template
    // below.
    modals.then([](QDialog &dialog) {
        auto &window = static_cast<TFTopicTemplate &>(dialog);
        QCOMPARE(window.templateEdit()->toPlainText(), QStringLiteral("{\"speed\": %VALUE%}"));
        window.templateEdit()->setPlainText(QStringLiteral("{\"t\": \""));
        window.templateEdit()->moveCursor(QTextCursor::End);
        // Keyword row 3 inserts %TIME% and row 0 inserts %VALUE% at the cursor, as the final cell
        // text shows. The first insert calls the slot directly and the second clicks the button.
        window.keywordList()->setCurrentRow(3);
        window.Btn_InsertClick();
        window.templateEdit()->insertPlainText(QStringLiteral("\", \"v\": "));
        window.keywordList()->setCurrentRow(0);
        clickButton(window, "Btn_Insert");
        window.templateEdit()->insertPlainText(QStringLiteral("}"));
        clickButton(window, "Btn_OK");
    });
    editor.grid(0)->setCurrentDataRow(0);
    clickButton(editor, "Btn_Template");
    // Exactly one modal is opened, and it is the template window.
    QCOMPARE(modals.opened, QStringList{"TFTopicTemplate"});
    const int column = columnOf(mqtt, 0, "Template");
    QCOMPARE(editor.model(0)->text(0, column), QStringLiteral("{\"t\": \"%TIME%\", \"v\": %VALUE%}"));
    // Cancelled: the cell keeps its text.
    editor.Btn_HelperClick();
    QCOMPARE(editor.model(0)->text(0, column), QStringLiteral("{\"t\": \"%TIME%\", \"v\": %VALUE%}"));
}

void TestSiblingEditor::engineeringUnitHelper()
{
    QTemporaryDir dir;
    const SiblingMember &bacnet = memberOf("TFBACnetSlaveSetAccess");
    SiblingEditor editor(bacnet);
    editor.setFilePath(dir.filePath(bacnet.fileName));
    TFBACnet_Eng_Unit units;
    ScriptedModals modals;
    // The same pattern as the template helper: the cell's unit code goes in, and the chosen code
    // comes back on OK.
    editor.setHelperAction([&units](const QString &text) -> std::optional<QString> {
        units.Eng_Unit = text;
        if (!execModal(units))
            return std::nullopt;
        return units.Eng_Unit;
    });
    editor.show();
    const int column = columnOf(bacnet, 1, "Eng_Unit");
    editor.showGroup(1);
    // The unit code 95 is set on data row 4 of the second grid before the helper opens.
    editor.model(1)->setText(4, column, QStringLiteral("95"));
    modals.then([](QDialog &dialog) {
        auto &window = static_cast<TFBACnet_Eng_Unit &>(dialog);
        // Opens on the cell's unit.
        QCOMPARE(window.unitGrid()->gridModel()->text(window.unitGrid()->currentDataRow(), 2),
                 QStringLiteral("no-units"));
        // Choosing data row 62 and pressing OK writes "62" into the cell.
        window.unitGrid()->setCurrentDataRow(62);
        clickButton(window, "Btn_OK");
    });
    editor.grid(1)->setCurrentDataRow(4);
    clickButton(editor, "Btn_Eng_Unit");
    QCOMPARE(editor.model(1)->text(4, column), QStringLiteral("62"));
}

QTEST_MAIN(TestSiblingEditor)
#include "tst_siblingeditor.moc"
