/*
 * Shows and edits one sibling member's rule file as one grid per group, on tab pages when there
 * are two. The constructor builds the grids through makeGrid, so m_models and m_grids stay
 * parallel lists indexed by group, and then applies the language texts. FormShow reads the file at
 * every opening, refuses a file whose rows overflow a grid, and fills each model before erasing
 * the rows left over. Every button first commits any open cell editor and then acts on the model
 * of the page shown. OK runs the member's check over all grid rows, writes only the listed rows,
 * and accepts the dialog only after the write succeeds.
 */
#include "siblingeditor.h"

#include "gridmodel.h"
#include "gridrowcommands.h"
#include "gridview.h"
#include "messageservice.h"
#include "messagetext.h"
#include "rulefile.h"
#include "siblingcheck.h"
#include "texttable.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Top margin of the window's layout, which leaves the title panel's height free above the grids.
constexpr int kTitleHeight = 69;
// Width of model column 0, the row-number column that comes before the member's attribute columns.
constexpr int kNumberWidth = 40;

// Order matters: buildLayout connects m_rowButtons by index, and Set_Lang gives button i the texts
// firstButton + i and firstButtonHint + i.
const char *const kButtonNames[] = {"Btn_OK",     "Btn_Cancel",  "Btn_DelRow",
                                    "Btn_InsRow", "Btn_CopyRow", "Btn_PasteRow"};

// "None", then every position of the array.
QStringList bytePositions(int arraySize)
{
    // The items offered in byte-position cells; for an array size of 3 they are "None", "0", "1",
    // "2", with the extra slot reserved for "None".
    QStringList items{QStringLiteral("None")};
    items.reserve(arraySize + 1);
    for (int n = 0; n < arraySize; ++n)
        items << QString::number(n);
    return items;
}

// List and ByteList share the list kind and differ only in the items makeGrid hands over.
GridModel::ColumnKind kindOf(EditorKind editor)
{
    switch (editor) {
    case EditorKind::CheckBox:
        return GridModel::ColumnKind::CheckBox;
    case EditorKind::List:
    case EditorKind::ByteList:
        return GridModel::ColumnKind::List;
    case EditorKind::Text:
        break;
    }
    // Text leaves the switch, so it ends up here with a text column.
    return GridModel::ColumnKind::Text;
}

} // namespace

SiblingEditor::SiblingEditor(const SiblingMember &member, QWidget *parent)
    : StepDialog(member.windowClass.toLatin1().constData(), parent), m_member(member)
{
    // Set before buildLayout, because makeGrid builds the byte-position list from MAX_Byte.
    MAX_Byte = member.arraySize;
    // One copy flag per group, so the copy and paste buttons can index it by the current group.
    Do_Copy.fill(false, member.groups.size());
    buildLayout();
    setFixedClientSize(member.clientSize.width(), member.clientSize.height());
    // Runs last because it writes into the models and grids that buildLayout created.
    Set_Lang();
}

GridView *SiblingEditor::makeGrid(int group)
{
    const SiblingGroup &g = m_member.groups[group];
    // One column more than the member has: model column 0 holds row numbers, so attribute column c
    // is model column c + 1 everywhere in this class.
    auto *model = new GridModel(g.rows, int(g.columns.size()) + 1, this);
    const QStringList bytes = bytePositions(MAX_Byte);
    for (int c = 0; c < g.columns.size(); ++c) {
        const SiblingColumn &column = g.columns[c];
        model->setColumnKind(c + 1, kindOf(column.editor),
                             column.editor == EditorKind::ByteList ? bytes : column.items);
    }
    // Appended in call order. buildLayout calls makeGrid for groups 0, 1, and so on, so
    // m_models[g] and m_grids[g] belong to group g.
    m_models << model;

    auto *view = new GridView(g.gridName.toLatin1().constData());
    view->setGridModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectItems);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setColumnWidth(0, kNumberWidth);
    for (int c = 0; c < g.columns.size(); ++c)
        view->setColumnWidth(c + 1, g.columns[c].width);
    view->horizontalHeader()->setStretchLastSection(true);
    // Double clicks reach eventFilter through the viewport, where a click on the helper column
    // opens the helper.
    view->viewport()->installEventFilter(this);
    m_grids << view;
    return view;
}

void SiblingEditor::buildLayout()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(8, kTitleHeight, 8, 6);
    root->setSpacing(6);

    // With a single group there is no tab widget and m_pages stays null, which currentGroup and
    // showGroup treat as group 0.
    if (m_member.groups.size() == 1) {
        root->addWidget(makeGrid(0), 1);
    } else {
        m_pages = new QTabWidget(this);
        // The name is the window class with its first two characters dropped: "TFSet_PDO_Access"
        // gives "PC_Set_PDO_Access".
        m_pages->setObjectName(QStringLiteral("PC_") + m_member.windowClass.mid(2));
        for (int g = 0; g < m_member.groups.size(); ++g) {
            auto *page = new QWidget;
            page->setObjectName(m_member.groups[g].pageName);
            auto *pageLayout = new QVBoxLayout(page);
            pageLayout->setContentsMargins(0, 0, 0, 0);
            pageLayout->addWidget(makeGrid(g));
            // Tab captions are filled in by Set_Lang, in the current language.
            m_pages->addTab(page, QString());
        }
        root->addWidget(m_pages, 1);
    }

    auto *bar = new QHBoxLayout;
    bar->setSpacing(6);
    for (const char *name : kButtonNames) {
        QPushButton *button = WindowLook::makeBarButton(this, name);
        bar->addWidget(button);
        m_rowButtons << button;
    }
    // The helper button exists only for members whose helper names a window class; eventFilter and
    // Set_Lang test m_helperButton for this.
    if (!m_member.helper.windowClass.isEmpty()) {
        m_helperButton = WindowLook::makeBarButton(this, m_member.helper.buttonName.toLatin1().constData());
        bar->addWidget(m_helperButton);
        connect(m_helperButton, &QPushButton::clicked, this, &SiblingEditor::Btn_HelperClick);
    }
    bar->addStretch();
    root->addLayout(bar);

    // Cancel only rejects, so nothing is written; only OK writes, through Btn_OKClick.
    connect(m_rowButtons[0], &QPushButton::clicked, this, &SiblingEditor::Btn_OKClick);
    connect(m_rowButtons[1], &QPushButton::clicked, this, &QDialog::reject);
    connect(m_rowButtons[2], &QPushButton::clicked, this, &SiblingEditor::Btn_DelRowClick);
    connect(m_rowButtons[3], &QPushButton::clicked, this, &SiblingEditor::Btn_InsRowClick);
    connect(m_rowButtons[4], &QPushButton::clicked, this, &SiblingEditor::Btn_CopyRowClick);
    connect(m_rowButtons[5], &QPushButton::clicked, this, &SiblingEditor::Btn_PasteRowClick);
}

void SiblingEditor::Set_Lang()
{
    setCaptions(textAt(m_member.caption), textAt(m_member.subtitle));
    for (int i = 0; i < m_rowButtons.size(); ++i) {
        m_rowButtons[i]->setText(textAt(m_member.firstButton + i));
        m_rowButtons[i]->setToolTip(textAt(m_member.firstButtonHint + i));
    }
    if (m_helperButton) {
        m_helperButton->setText(textAt(m_member.helper.button));
        m_helperButton->setToolTip(textAt(m_member.helper.buttonHint));
    }
    for (int g = 0; g < m_member.groups.size(); ++g) {
        const SiblingGroup &group = m_member.groups[g];
        // The number header comes first so that headers[c + 1] matches model column c + 1; hints
        // carry no entry for the number column.
        QStringList headers{textAt(group.numberHeader)};
        QStringList hints;
        for (const SiblingColumn &column : group.columns) {
            headers << textAt(column.header);
            // A column with a negative hint index gets an empty hint.
            hints << (column.hint >= 0 ? textAt(column.hint) : QString());
        }
        m_models[g]->setHeaderTexts(headers);
        m_models[g]->setHints(hints);
        // A column is at least as wide as its header, in every language.
        const QFontMetrics metrics = m_grids[g]->horizontalHeader()->fontMetrics();
        for (int c = 0; c < group.columns.size(); ++c)
            m_grids[g]->setColumnWidth(
                c + 1, std::max(group.columns[c].width, metrics.horizontalAdvance(headers[c + 1]) + 16));
        if (m_pages)
            m_pages->setTabText(g, textAt(group.pageCaption));
    }
}

QStringList SiblingEditor::erasedCells(int group) const
{
    // One text per column, in column order, each being that column's erased text.
    QStringList cells;
    for (const SiblingColumn &column : m_member.groups[group].columns)
        cells << column.erased;
    return cells;
}

void SiblingEditor::eraseGrid(int group, int fromRow)
{
    GridModel *model = m_models[group];
    const QStringList cells = erasedCells(group);
    // Does nothing when fromRow already equals the model's row count.
    for (int r = fromRow; r < model->dataRowCount(); ++r)
        model->setRowTexts(r, cells);
}

void SiblingEditor::eraseRow(int group, int row)
{
    m_models[group]->setRowTexts(row, erasedCells(group));
}

void SiblingEditor::FormShow()
{
    // Read again at every opening, so changes made to the file since the last opening show up.
    const RuleFile::ReadResult read = RuleFile::read(m_member, m_filePath);
    // One empty CellRows per group: unless the file loads, every grid ends up fully erased.
    QList<CellRows> cells(m_member.groups.size());
    if (read.status == RuleFile::Status::Unreadable) {
        // Nothing of a broken file is shown; the file stays as it is unless the user saves.
        showError(QStringLiteral("%1\n%2").arg(m_filePath, read.error));
    } else if (read.status == RuleFile::Status::Loaded) {
        cells = cellsOf(read.groups);
        // A file holding more rows than a grid can take is reported and replaced by empty grids,
        // not cut short.
        const MessageText tooMany = rowLimitFailure(m_member, cells);
        if (!tooMany.isNull()) {
            showError(QStringLiteral("%1\n%2").arg(m_filePath, tooMany.render()));
            cells = QList<CellRows>(m_member.groups.size());
        }
    }
    // The file's rules, then erased rows.
    for (int g = 0; g < m_member.groups.size(); ++g) {
        GridModel *model = m_models[g];
        model->beginUpdate();
        for (int r = 0; r < cells[g].size(); ++r)
            model->setRowTexts(r, cells[g][r]);
        // The rows after the file's rules get the erased texts, which wipes whatever an earlier
        // opening left in the model.
        eraseGrid(g, int(cells[g].size()));
        model->endUpdate();
    }

    // A row copied during an earlier opening cannot be pasted in this one.
    Do_Copy.fill(false);
    showGroup(0);
    for (GridView *view : m_grids)
        view->setCurrentIndex(view->model()->index(0, 1));
    m_grids.first()->setFocus();
}

void SiblingEditor::setGridOptions(const GridOptions &options)
{
    for (GridView *view : m_grids)
        view->setGridOptions(options);
}

int SiblingEditor::currentGroup() const
{
    // Tabs were added in group order, so the tab index is the group index.
    return m_pages ? m_pages->currentIndex() : 0;
}

void SiblingEditor::showGroup(int group)
{
    if (m_pages)
        m_pages->setCurrentIndex(group);
}

QList<QList<QStringList>> SiblingEditor::gridRows() const
{
    QList<CellRows> rows;
    for (const GridModel *model : m_models) {
        CellRows cells;
        cells.reserve(model->dataRowCount());
        // Every row, blank or not, so a row's place in the list is the grid row number the check
        // reports.
        for (int r = 0; r < model->dataRowCount(); ++r)
            cells << model->rowTexts(r);
        rows << cells;
    }
    return rows;
}

void SiblingEditor::commitEdits()
{
    // Pushes the text of any open cell editor into its model, so checks and row commands see the
    // user's last typing.
    for (GridView *view : m_grids)
        view->commitOpenEditor();
}

bool SiblingEditor::Controllo_dati()
{
    commitEdits();
    // The scoped call reaches the free check declared in siblingcheck.h; without the :: this
    // member would call itself.
    const MessageText failure = ::Controllo_dati(m_member, gridRows());
    if (failure.isNull())
        return true;
    showError(failure.render());
    return false;
}

void SiblingEditor::Btn_OKClick()
{
    if (!Controllo_dati())
        return;
    // Read after the check, whose commitEdits has already flushed any open editor.
    const QList<CellRows> rows = gridRows();
    QList<CellRows> listed;
    for (int g = 0; g < m_member.groups.size(); ++g)
        listed << listedCells(m_member.groups[g], rows[g]);
    QString error;
    // A failed write keeps the dialog open and shows the error; accept runs only after a
    // successful write.
    if (!RuleFile::write(m_member, listed, m_filePath, &error)) {
        showError(error);
        return;
    }
    accept();
}

void SiblingEditor::Btn_DelRowClick()
{
    commitEdits();
    const int g = currentGroup();
    const int row = m_grids[g]->currentDataRow();
    // The question is given the row's one-based number: current data row 4 is asked about as 5.
    if (askYesNo(MessageText::of(m_member.deleteQuestion).value(row + 1).render()) != MessageAnswer::Yes)
        return;
    Grid_Delete_Row(row, *m_models[g]);
    // After the delete, the model's last row is given the erased texts.
    eraseRow(g, m_models[g]->dataRowCount() - 1);
}

void SiblingEditor::Btn_InsRowClick()
{
    commitEdits();
    const int g = currentGroup();
    const int row = m_grids[g]->currentDataRow();
    // The last argument is true only for members whose enable check box is column 0.
    Grid_Insert_Row(row, *m_models[g], m_member.groups[g].enableColumn == 0);
    // The inserted row starts with the columns' erased texts.
    eraseRow(g, row);
}

void SiblingEditor::Btn_CopyRowClick()
{
    commitEdits();
    const int g = currentGroup();
    Grid_Copy_Row(*m_models[g], m_grids[g]->currentDataRow());
    // Only the grid copied from keeps its flag, so Paste can tell whether the clipboard holds a
    // row of its own grid.
    Do_Copy.fill(false);
    Do_Copy[g] = true;
}

void SiblingEditor::Btn_PasteRowClick()
{
    commitEdits();
    const int g = currentGroup();
    Grid_Paste_Row(*m_models[g], m_grids[g]->currentDataRow(), Do_Copy[g]);
}

void SiblingEditor::Btn_HelperClick()
{
    commitEdits();
    const int g = currentGroup();
    // Returns -1 when the current group has no helper attribute; the click then does nothing, just
    // as when no helper action was set.
    const int column = m_member.groups[g].columnOf(m_member.helper.attribute);
    if (column < 0 || !m_helperAction)
        return;
    const int row = m_grids[g]->currentDataRow();
    // The action receives the helper cell's current text and returns its replacement.
    const std::optional<QString> text = m_helperAction(m_models[g]->text(row, column + 1));
    // An empty optional, meaning the helper was cancelled, leaves the cell unchanged.
    if (text)
        m_models[g]->setText(row, column + 1, *text);
}

bool SiblingEditor::eventFilter(QObject *watched, QEvent *event)
{
    // A double click on a cell of the helper column opens the helper instead of the cell editor.
    if (event->type() == QEvent::MouseButtonDblClick && m_helperButton) {
        for (int g = 0; g < m_grids.size(); ++g) {
            if (watched != m_grids[g]->viewport())
                continue;
            const QModelIndex index =
                m_grids[g]->indexAt(static_cast<QMouseEvent *>(event)->position().toPoint());
            // The + 1 skips the number column, as in makeGrid.
            if (index.isValid() &&
                index.column() == m_member.groups[g].columnOf(m_member.helper.attribute) + 1) {
                // The clicked cell becomes current first, because Btn_HelperClick works on the
                // current row.
                m_grids[g]->setCurrentIndex(index);
                Btn_HelperClick();
                // Consuming the event stops the grid from opening its own cell editor.
                return true;
            }
        }
    }
    return StepDialog::eventFilter(watched, event);
}
