/*
 * Edits the OPC UA client's server list and each server's read and write variables, loaded from
 * and saved to the client file. The server grid selects a server. Show_OPC_UA_Var_List copies that
 * server's lists into the two variable grids, and saveGrid writes a grid back into
 * OPC_UA_Server_List for the server in Ind_Server, which is set while a grid has the focus and is
 * -1 otherwise. commitEdits runs before anything that reads, replaces or redraws the list, so
 * typed cells are not lost. A third page draws an area map of the grids as shown, and a
 * verification on a worker thread marks rows with its findings until those rows change.
 */
#include "tfopc_ua_client_access.h"

#include "areamapview.h"
#include "clientaccesscheck.h"
#include "conversions.h"
#include "filesave.h"
#include "gridmodel.h"
#include "gridrowcommands.h"
#include "gridview.h"
#include "messageservice.h"
#include "messagetext.h"
#include "modalservice.h"
#include "opcuaclientfile.h"
#include "texttable.h"
#include "tfopc_ua_add_server.h"
#include "variablecsv.h"
#include "variablelayout.h"
#include "verifyworker.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kClientWidth = 1150;
constexpr int kClientHeight = 660;
constexpr int kTitleHeight = 69;
// Starting height of the server half of the splitter. The variable half gets the rest: 660 - 69 -
// 220 = 371 pixels.
constexpr int kServerPanelHeight = 220;
constexpr int kServerColumns = 11;

enum : int
{
    kCaption = 1200,
    kSubtitle = 1201,
    kServerStrip = 1202,
    kAdd = 1203, // Add, Modify, Delete, Scan, then their hints
    kAddHint = 1207,
    kServerHeaders = 1211, // 11 headers, then 10 hints
    kServerHints = 1222,
    kVariableStrip = 1232,
    kOk = 1233, // OK, Cancel, Delete Row, Insert Row, Copy Row, Paste Row, then their hints
    kOkHint = 1239,
    kDeleteServerQuestion = 1289,
    kScanNoServer = 1290,
    kDeleteRowQuestion = 1293,
    kAutoPositionQuestion = 1294,
    kMapPage = 1337,
    kMapSummary = 1349,
    kExport = 1365, // Export, its hint, Import, its hint
    kExportAllQuestion = 1369,
    kCsvFiles = 1370,
    kImportPreview = 1371,
    kImportReplaceQuestion = 1372,
    kImportNoServer = 1395,
    kFileNotWritten = 1396,
    kReplaceUnloadable = 1295, // then the copy's path, then 1296
    kReplaceUnloadableEnd = 1296,
    kAutoPosition = 1358, // caption, hint
    kAutoPositionHint = 1359,
    kReadPage = 1360, // Read, Write
    kNoServerRows = 1362,
    kNoServerPlaceholder = 1363,
    kCopyAsideFailed = 1364,
};

// The pages of the variables: the two grids, then the map.
enum : int
{
    kReadPageIndex = 0,
    kWritePageIndex = 1,
    kMapPageIndex = 2
};

// Header and hint text entries of the variable grids, column by column from column 0 (no hint there).
constexpr int kReadHeaders[ReadColumn::Count] = {1245, 1246, 1247, 1248, 1249, 1250, 1251, 1313, 1314,
                                                 1315, 1252, 1253, 1329, 1305, 1306, 1325, 1254};
// A -1 entry marks a column with no hint; textsFrom turns it into an empty text.
constexpr int kReadHints[ReadColumn::Count] = {-1,   1255, 1256, 1257, 1258, 1259, 1260, 1316, 1317,
                                               1318, 1261, 1262, 1330, 1307, 1308, 1326, 1263};
constexpr int kWriteHeaders[WriteColumn::Count] = {1264, 1265, 1266, 1267, 1268, 1269, 1270, 1271, 1272,
                                                   1273, 1274, 1275, 1331, 1309, 1310, 1327, 1276};
constexpr int kWriteHints[WriteColumn::Count] = {-1,   1277, 1278, 1279, 1280, 1281, 1282, 1284, 1283,
                                                 1285, 1286, 1287, 1332, 1311, 1312, 1328, 1288};

// Column widths of the variable grids.
constexpr int kReadWidths[ReadColumn::Count] = {34, 50, 120, 76, 110, 76, 112, 70, 42, 52, 70, 60, 58, 42, 74, 62, 110};
constexpr int kWriteWidths[WriteColumn::Count] = {34, 50, 120, 76, 110, 76, 112, 76, 62, 68, 70, 60, 58, 42, 74, 62, 110};
constexpr int kServerWidths[kServerColumns] = {34, 50, 190, 150, 80, 80, 90, 90, 100, 150, 110};

// The Enable value as the server grid shows it.
const QString kYes = QStringLiteral("Y");
const QString kNo = QStringLiteral("N");

// Looks up one text per entry and gives an empty text for any negative entry, so the result always
// has count items.
QStringList textsFrom(const int *indexes, int count)
{
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts << (indexes[i] < 0 ? QString() : textAt(indexes[i]));
    return texts;
}

// Reads count consecutive text entries. For example, textRange(kServerHeaders, 11) reads the 11
// server headers.
QStringList textRange(int first, int count)
{
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts << textAt(first + i);
    return texts;
}

QLabel *makeStrip(QWidget *parent, const char *name)
{
    auto *strip = new QLabel(parent);
    strip->setObjectName(QString::fromLatin1(name));
    strip->setFixedHeight(22);
    strip->setStyleSheet(QStringLiteral("QLabel { background: rgb(128,128,128); color: white; font-weight: bold;"
                                        " padding-left: 8px; }"));
    return strip;
}

QPushButton *makeBarButton(QWidget *parent, const char *name, int width = 110)
{
    QPushButton *button = WindowLook::makeFlatButton(parent, name, {0, 0, width, 30});
    button->setFixedSize(width, 30);
    // Without auto-default, Enter in the dialog does not press the button that last had the focus.
    button->setAutoDefault(false);
    return button;
}

QStringList serverRowTexts(const TOPC_UA_Server &s)
{
    // Enable becomes kYes or kNo; every other field is shown as stored, password and private key
    // included.
    return {s.Enable ? kYes : kNo, s.ServerAddress, s.Authorization,  s.UserName,       s.Password,
            s.Certificate,         s.PrivateKey,    s.SecurityType,   s.SecurityPolicy, s.Mnemonic};
}

} // namespace

TFOPC_UA_Client_Access::TFOPC_UA_Client_Access(QWidget *parent)
    : StepDialog("TFOPC_UA_Client_Access", parent)
{
    // The layout comes first because Set_Lang writes into the widgets it creates.
    buildLayout();
    setFixedClientSize(kClientWidth, kClientHeight);
    Set_Lang();
}

void TFOPC_UA_Client_Access::setGridOptions(const GridOptions &options)
{
    for (GridView *grid : {m_serverGrid, m_readGrid, m_writeGrid})
        grid->setGridOptions(options);
}

GridView *TFOPC_UA_Client_Access::makeVariableGrid(VariableGrid grid, const char *name)
{
    // Both grids get ReadColumn::Count columns and are set up through ReadColumn constants. Only
    // the read grid's VarArray list and the write grid's three trigger check boxes differ.
    auto *model = new GridModel(kVariableGridRows, ReadColumn::Count, this);
    const bool read = grid == VariableGrid::Read;
    const QStringList bits{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                           QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7")};
    model->setColumnKind(ReadColumn::Enable, GridModel::ColumnKind::CheckBox);
    model->setColumnKind(ReadColumn::NodeType, GridModel::ColumnKind::List, nodeTypeTexts());
    model->setColumnKind(ReadColumn::VarType, GridModel::ColumnKind::List, dataTypeTexts());
    if (read) {
        model->setColumnKind(ReadColumn::VarArray, GridModel::ColumnKind::List,
                             {QStringLiteral("Variable"), QStringLiteral("Array")});
    } else {
        for (int c : {WriteColumn::OnChange, WriteColumn::OnCMD, WriteColumn::OnTimer})
            model->setColumnKind(c, GridModel::ColumnKind::CheckBox);
    }
    // The start bit can be chosen from 0 to 7.
    model->setColumnKind(ReadColumn::StartBit, GridModel::ColumnKind::List, bits);
    for (int c : {ReadColumn::Swap, ReadColumn::Swap_Word, ReadColumn::Swap_All})
        model->setColumnKind(c, GridModel::ColumnKind::CheckBox);
    // Starts the grid erased the same way Erase_OPC_UA_Var_R_List and Erase_OPC_UA_Var_W_List do
    // later.
    model->eraseRows(kYes);
    (read ? m_readModel : m_writeModel) = model;

    auto *view = new GridView(name);
    view->setGridModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Ranges, for the clipboard.
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    for (int c = 0; c < ReadColumn::Count; ++c)
        view->setColumnWidth(c, read ? kReadWidths[c] : kWriteWidths[c]);
    // The cursor starts at row 0, column 1, which is past column 0.
    view->setCurrentIndex(model->index(0, 1));
    // Entering a grid sets Ind_Server to the selected server. Leaving it saves the grid into that
    // server, and each finished cell edit saves at once.
    connect(view, &GridView::focusEntered, this, [this, grid] { ACG_OPC_UA_Var_Enter(grid); });
    connect(view, &GridView::focusLeft, this, [this, grid] { ACG_OPC_UA_Var_Exit(grid); });
    connect(view, &GridView::cellsEdited, this, [this, grid] { takeGridEdits(grid); });
    // The map page does not exist yet at this point, which is why mapNeedsRedraw checks for its
    // timer.
    connect(model, &QAbstractItemModel::dataChanged, this, &TFOPC_UA_Client_Access::mapNeedsRedraw);
    return view;
}

void TFOPC_UA_Client_Access::buildLayout()
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(8, kTitleHeight, 8, 6);
    root->setSpacing(0);

    // Servers: title strip, grid, buttons.
    auto *serverPanel = new QWidget;
    serverPanel->setObjectName(QStringLiteral("P_OPC_UA_Server"));
    auto *serverLayout = new QVBoxLayout(serverPanel);
    serverLayout->setContentsMargins(0, 0, 0, 4);
    serverLayout->setSpacing(4);
    m_serverStrip = makeStrip(serverPanel, "L_OPC_UA_Server_List");
    m_serverModel = new GridModel(1, kServerColumns, this);
    m_serverModel->setColumnKind(1, GridModel::ColumnKind::CheckBox);
    // The server grid is read-only; servers change only through the add and modify dialog.
    m_serverModel->setEditable(false);
    m_serverGrid = new GridView("ACG_OPC_UA_Server");
    m_serverGrid->setGridModel(m_serverModel);
    m_serverGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_serverGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_serverGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_serverGrid->setEnterKeyJumps(false);
    for (int c = 0; c < kServerColumns; ++c)
        m_serverGrid->setColumnWidth(c, kServerWidths[c]);
    m_serverGrid->horizontalHeader()->setStretchLastSection(true);
    // The viewport receives the mouse events, so the filter sits there to catch double-clicks.
    m_serverGrid->viewport()->installEventFilter(this);
    // While m_redrawingServers is set, a row change caused by refilling the grid does not redraw
    // the variable grids.
    connect(m_serverGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        // Keyboard moves count like clicks, so the variable grids always show the selected server.
        if (!m_redrawingServers)
            Show_OPC_UA_Var_List();
    });
    auto *serverButtons = new QHBoxLayout;
    serverButtons->setSpacing(6);
    m_btnAdd = makeBarButton(serverPanel, "Btn_Add_Server");
    m_btnModify = makeBarButton(serverPanel, "Btn_Modify_Server");
    m_btnDelete = makeBarButton(serverPanel, "Btn_Delete_Server");
    m_btnScan = makeBarButton(serverPanel, "Btn_Scan_Server");
    m_btnVerify = makeBarButton(serverPanel, "Btn_Verify");
    m_btnExport = makeBarButton(serverPanel, "Btn_Export");
    m_btnImport = makeBarButton(serverPanel, "Btn_Import");
    // Verify sits with the server buttons, and Export and Import follow 24 pixels apart from them.
    for (QPushButton *b : {m_btnAdd, m_btnModify, m_btnDelete, m_btnScan, m_btnVerify})
        serverButtons->addWidget(b);
    serverButtons->addSpacing(24);
    serverButtons->addWidget(m_btnExport);
    serverButtons->addWidget(m_btnImport);
    serverButtons->addStretch();
    serverLayout->addWidget(m_serverStrip);
    serverLayout->addWidget(m_serverGrid, 1);
    serverLayout->addLayout(serverButtons);
    connect(m_btnAdd, &QPushButton::clicked, this, &TFOPC_UA_Client_Access::Add_Server);
    connect(m_btnModify, &QPushButton::clicked, this, &TFOPC_UA_Client_Access::Modify_Server);
    connect(m_btnDelete, &QPushButton::clicked, this, &TFOPC_UA_Client_Access::Delete_Server);
    connect(m_btnScan, &QPushButton::clicked, this, &TFOPC_UA_Client_Access::Scan_Server);
    connect(m_btnVerify, &QPushButton::clicked, this, &TFOPC_UA_Client_Access::Btn_VerifyClick);
    connect(m_btnExport, &QPushButton::clicked, this, &TFOPC_UA_Client_Access::Btn_ExportClick);
    connect(m_btnImport, &QPushButton::clicked, this, &TFOPC_UA_Client_Access::Btn_ImportClick);

    // Variables: title strip, the two pages, buttons.
    auto *variablePanel = new QWidget;
    variablePanel->setObjectName(QStringLiteral("P_OPC_UA_Vars"));
    auto *variableLayout = new QVBoxLayout(variablePanel);
    variableLayout->setContentsMargins(0, 4, 0, 0);
    variableLayout->setSpacing(4);
    m_variableStrip = makeStrip(variablePanel, "L_OPC_UA_Variables_List");
    m_pages = new QTabWidget(variablePanel);
    m_pages->setObjectName(QStringLiteral("PC_OPC_UA_Vars"));
    m_readGrid = makeVariableGrid(VariableGrid::Read, "ACG_OPC_UA_Var_R");
    m_writeGrid = makeVariableGrid(VariableGrid::Write, "ACG_OPC_UA_Var_W");
    const struct
    {
        const char *name;
        GridView *grid;
    } pages[] = {{"TS_OPC_UA_Var_Read", m_readGrid}, {"TS_OPC_UA_Var_Write", m_writeGrid}};
    for (const auto &p : pages) {
        auto *page = new QWidget;
        page->setObjectName(QString::fromLatin1(p.name));
        auto *pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        pageLayout->addWidget(p.grid);
        // Tab texts are left empty here; Set_Lang fills them.
        m_pages->addTab(page, QString());
        // Shown over an empty grid while there is no server to keep its rows.
        auto *placeholder = new QLabel(p.grid->viewport());
        placeholder->setObjectName(QStringLiteral("L_No_Server"));
        placeholder->setStyleSheet(QStringLiteral("QLabel { background: rgb(255,255,225); border: 1px solid "
                                                  "rgb(200,200,190); padding: 6px; }"));
        placeholder->move(40, 36);
        placeholder->hide();
        m_placeholders.append(placeholder);
    }
    // Added third, so its index matches kMapPageIndex.
    m_pages->addTab(buildMapPage(), QString());
    connect(m_pages, &QTabWidget::currentChanged, this, [this](int page) {
        // The map is drawn on arrival because mapNeedsRedraw skips it while the page is hidden.
        if (page == kMapPageIndex)
            redrawMap();
    });
    auto *variableButtons = new QHBoxLayout;
    variableButtons->setSpacing(6);
    m_btnOk = makeBarButton(variablePanel, "Btn_OK");
    m_btnCancel = makeBarButton(variablePanel, "Btn_Cancel");
    m_btnDelRow = makeBarButton(variablePanel, "Btn_DelRow");
    m_btnInsRow = makeBarButton(variablePanel, "Btn_InsRow");
    m_btnCopyRow = makeBarButton(variablePanel, "Btn_CopyRow");
    m_btnPasteRow = makeBarButton(variablePanel, "Btn_PasteRow");
    m_btnAutoPosition = makeBarButton(variablePanel, "Btn_AutoPosition");
    for (QPushButton *b : {m_btnOk, m_btnCancel, m_btnDelRow, m_btnInsRow, m_btnCopyRow, m_btnPasteRow,
                           m_btnAutoPosition})
        variableButtons->addWidget(b);
    variableButtons->addStretch();
    variableLayout->addWidget(m_variableStrip);
    variableLayout->addWidget(m_pages, 1);
    variableLayout->addLayout(variableButtons);
    connect(m_btnOk, &QPushButton::clicked, this, &TFOPC_UA_Client_Access::Btn_OKClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_btnDelRow, &QPushButton::clicked, this, &TFOPC_UA_Client_Access::Btn_DelRowClick);
    connect(m_btnInsRow, &QPushButton::clicked, this, &TFOPC_UA_Client_Access::Btn_InsRowClick);
    connect(m_btnCopyRow, &QPushButton::clicked, this, &TFOPC_UA_Client_Access::Btn_CopyRowClick);
    connect(m_btnPasteRow, &QPushButton::clicked, this, &TFOPC_UA_Client_Access::Btn_PasteRowClick);
    connect(m_btnAutoPosition, &QPushButton::clicked, this, &TFOPC_UA_Client_Access::Btn_AutoPositionClick);

    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName(QStringLiteral("Splitter1"));
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(serverPanel);
    m_splitter->addWidget(variablePanel);
    // The server panel starts at 220 pixels and the variable panel gets the rest of the client
    // height.
    m_splitter->setSizes({kServerPanelHeight, kClientHeight - kTitleHeight - kServerPanelHeight});
    root->addWidget(m_splitter);
}

void TFOPC_UA_Client_Access::Set_Lang()
{
    setCaptions(textAt(kCaption), textAt(kSubtitle));
    m_serverStrip->setText(textAt(kServerStrip));
    m_variableStrip->setText(textAt(kVariableStrip));
    const QList<QPushButton *> serverButtons{m_btnAdd, m_btnModify, m_btnDelete, m_btnScan};
    for (int i = 0; i < serverButtons.size(); ++i) {
        // kAdd + i walks Add, Modify, Delete and Scan in button order, and kAddHint + i walks
        // their hints.
        serverButtons[i]->setText(textAt(kAdd + i));
        serverButtons[i]->setToolTip(textAt(kAddHint + i));
    }
    // Verify takes its text from the verification's own table and has no hint.
    m_btnVerify->setText(textAt(ClientVerify::Text::Button));
    m_btnExport->setText(textAt(kExport));
    // The next three entries after kExport are Export's hint, Import and Import's hint.
    m_btnExport->setToolTip(textAt(kExport + 1));
    m_btnImport->setText(textAt(kExport + 2));
    m_btnImport->setToolTip(textAt(kExport + 3));
    m_pages->setTabText(kMapPageIndex, textAt(kMapPage));
    // A visible map is redrawn so that its texts follow the language.
    if (isMapShown())
        redrawMap();
    const QList<QPushButton *> rowButtons{m_btnOk, m_btnCancel, m_btnDelRow, m_btnInsRow, m_btnCopyRow, m_btnPasteRow};
    for (int i = 0; i < rowButtons.size(); ++i) {
        rowButtons[i]->setText(textAt(kOk + i));
        rowButtons[i]->setToolTip(textAt(kOkHint + i));
    }
    m_btnAutoPosition->setText(textAt(kAutoPosition));
    m_btnAutoPosition->setToolTip(textAt(kAutoPositionHint));
    m_pages->setTabText(kReadPageIndex, textAt(kReadPage));
    // The entry after kReadPage is the Write page's title.
    m_pages->setTabText(kWritePageIndex, textAt(kReadPage + 1));
    for (QLabel *placeholder : m_placeholders) {
        placeholder->setText(textAt(kNoServerPlaceholder));
        placeholder->adjustSize();
    }
    m_serverModel->setHeaderTexts(textRange(kServerHeaders, kServerColumns));
    // Only ten hints: the server grid's first column has none.
    m_serverModel->setHints(textRange(kServerHints, kServerColumns - 1));
    m_readModel->setHeaderTexts(textsFrom(kReadHeaders, ReadColumn::Count));
    // The +1 skips column 0's -1 entry, so hints line up from column 1.
    m_readModel->setHints(textsFrom(kReadHints + 1, ReadColumn::Count - 1));
    m_writeModel->setHeaderTexts(textsFrom(kWriteHeaders, WriteColumn::Count));
    m_writeModel->setHints(textsFrom(kWriteHints + 1, WriteColumn::Count - 1));
}

GridView *TFOPC_UA_Client_Access::variableGrid(VariableGrid grid) const
{
    return grid == VariableGrid::Read ? m_readGrid : m_writeGrid;
}

GridModel *TFOPC_UA_Client_Access::variableModel(VariableGrid grid) const
{
    return grid == VariableGrid::Read ? m_readModel : m_writeModel;
}

VariableGrid TFOPC_UA_Client_Access::currentGrid() const
{
    return m_pages->currentIndex() == kWritePageIndex ? VariableGrid::Write : VariableGrid::Read;
}

void TFOPC_UA_Client_Access::showPage(VariableGrid grid)
{
    m_pages->setCurrentIndex(grid == VariableGrid::Write ? kWritePageIndex : kReadPageIndex);
}

bool TFOPC_UA_Client_Access::isMapShown() const
{
    return m_pages->currentIndex() == kMapPageIndex;
}

int TFOPC_UA_Client_Access::selectedServerIndex() const
{
    const QModelIndex current = m_serverGrid->currentIndex();
    // An invalid current index counts as row 0. For example, with an empty list row 0 is not below
    // the size of 0, so the result is -1.
    const int row = current.isValid() ? current.row() : 0;
    return row < OPC_UA_Server_List.size() ? row : -1;
}

void TFOPC_UA_Client_Access::selectServer(int index)
{
    // The bound is the model's row count, which stays at 1 even when there are no servers.
    if (index < 0 || index >= m_serverModel->dataRowCount())
        return;
    m_serverGrid->selectionModel()->setCurrentIndex(m_serverModel->index(index, 0),
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TFOPC_UA_Client_Access::FormShow()
{
    // Ind_Server is -1 before the grids are erased, so no save can write old rows into the list
    // being reloaded.
    Ind_Server = -1;
    m_verifyOutcomes.clear();
    // The flag stops the row-change handler from redrawing variables while the old list is still
    // in place.
    m_redrawingServers = true;
    m_serverModel->setDataRowCount(1);
    m_redrawingServers = false;
    Erase_OPC_UA_Var_R_List();
    Erase_OPC_UA_Var_W_List();
    Delete_Server_Var_OPC_UA();

    const QString path = m_filePath;
    QString reason;
    // Remembered for Btn_OKClick, which must not overwrite an unread file without asking.
    m_loadFailed =
        OpcUaClientFile::load(path, OPC_UA_Server_List, &reason) == OpcUaClientFile::Status::Failed;
    if (m_loadFailed) {
        // Nothing of a broken file is shown, and the file stays as it is unless the user saves.
        showError(QStringLiteral("%1\n%2").arg(path, reason));
    }
    // A ParGen.xml that cannot be read is the parameter window's to report; the map then shows the
    // areas at their default sizes.
    if (!AreaMap::readSizes(m_parGenPath, m_areaSizes))
        m_areaSizes = AreaMap::Sizes();

    Show_OPC_UA_Server_List();
    Show_OPC_UA_Var_List();
    showPage(VariableGrid::Read);
    // Each grid's cursor returns to row 0, column 1 of the fresh rows.
    m_readGrid->setCurrentIndex(m_readModel->index(0, 1));
    m_writeGrid->setCurrentIndex(m_writeModel->index(0, 1));
    Do_Copy_Read = false;
    Do_Copy_Write = false;
    // Show_OPC_UA_Var_List may have set Ind_Server if a grid kept the focus, so the form opens
    // with no server being edited.
    Ind_Server = -1;
}

void TFOPC_UA_Client_Access::Delete_Server_Var_OPC_UA() { OPC_UA_Server_List.clear(); }

bool TFOPC_UA_Client_Access::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_serverGrid->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        // A double-click on a server row modifies it, and a double-click on empty space adds one.
        // Returning true keeps the grid from handling the double-click.
        if (m_serverGrid->indexAt(mouse->position().toPoint()).isValid())
            Modify_Server();
        else
            Add_Server();
        return true;
    }
    return StepDialog::eventFilter(watched, event);
}

void TFOPC_UA_Client_Access::Show_OPC_UA_Server_List()
{
    mapNeedsRedraw();
    // A current row of -1 (no current cell) counts as row 0.
    const int selected = std::max(0, m_serverGrid->currentIndex().row());
    // The grid always keeps at least one row, even with no servers.
    const int rows = std::max<int>(1, int(OPC_UA_Server_List.size()));
    m_redrawingServers = true;
    // The row of no server shows no Enable box to tick.
    m_serverModel->setColumnKind(1, OPC_UA_Server_List.isEmpty() ? GridModel::ColumnKind::Text
                                                                 : GridModel::ColumnKind::CheckBox);
    if (m_serverModel->dataRowCount() != rows)
        m_serverModel->setDataRowCount(rows);
    m_serverModel->beginUpdate();
    m_serverModel->eraseRows(QString());
    for (int i = 0; i < OPC_UA_Server_List.size(); ++i)
        m_serverModel->setRowTexts(i, serverRowTexts(OPC_UA_Server_List[i]));
    m_serverModel->endUpdate();
    // Marks are bound to rows, so they are laid again after the rows are refilled.
    showVerifyMarks();
    // The previous row is kept when it still exists. For example, with row 2 selected and one of
    // three servers deleted, min(2, 1) selects row 1.
    selectServer(std::min(selected, rows - 1));
    m_redrawingServers = false;
}

void TFOPC_UA_Client_Access::Erase_OPC_UA_Var_R_List() { m_readModel->eraseRows(kYes); }

void TFOPC_UA_Client_Access::Erase_OPC_UA_Var_W_List() { m_writeModel->eraseRows(kYes); }

void TFOPC_UA_Client_Access::Show_OPC_UA_Var_List()
{
    // What a grid still holds belongs to the server it was showing.
    commitEdits();
    const int index = selectedServerIndex();
    for (VariableGrid grid : {VariableGrid::Read, VariableGrid::Write}) {
        GridModel *model = variableModel(grid);
        model->beginUpdate();
        model->eraseRows(kYes);
        if (index >= 0) {
            const QList<TOPC_UA_Variable> &list = grid == VariableGrid::Read ? OPC_UA_Server_List[index].Var_List_R
                                                                             : OPC_UA_Server_List[index].Var_List_W;
            // At most kVariableGridRows variables are shown; shownLists adds the rest back for the
            // map.
            const int shown = int(std::min<qsizetype>(list.size(), kVariableGridRows));
            for (int row = 0; row < shown; ++row)
                model->setRowTexts(row, variableRowTexts(grid, list[row]));
        }
        model->endUpdate();
        // With no server there is nowhere to keep what would be typed.
        model->setEditable(index >= 0);
    }
    showVerifyMarks();
    for (QLabel *placeholder : m_placeholders)
        placeholder->setVisible(index < 0);
    // A grid that keeps the focus now edits the server it shows.
    Ind_Server = (index >= 0 && (m_readGrid->hasFocusWithin() || m_writeGrid->hasFocusWithin())) ? index : -1;
    // m_editingGrid tells commitEdits which grid to save.
    if (Ind_Server >= 0)
        m_editingGrid = m_writeGrid->hasFocusWithin() ? VariableGrid::Write : VariableGrid::Read;
}

void TFOPC_UA_Client_Access::saveGrid(VariableGrid grid)
{
    // Nothing is saved while no server is being edited, or when Ind_Server no longer indexes the
    // list.
    if (Ind_Server < 0 || Ind_Server >= OPC_UA_Server_List.size())
        return;
    GridModel *model = variableModel(grid);
    QList<QStringList> rows;
    // Every data row is passed on, empty ones included; rebuildVariableList decides what a row
    // becomes.
    rows.reserve(model->dataRowCount());
    for (int row = 0; row < model->dataRowCount(); ++row)
        rows.append(model->rowTexts(row));
    TOPC_UA_Server &server = OPC_UA_Server_List[Ind_Server];
    QList<TOPC_UA_Variable> &list = grid == VariableGrid::Read ? server.Var_List_R : server.Var_List_W;
    // The copy lets a save that changes nothing keep the verification marks.
    const QList<TOPC_UA_Variable> before = list;
    rebuildVariableList(grid, rows, list);
    // The verification's marks describe the rows as they were checked.
    if (list != before)
        forgetVerification(Ind_Server);
}

void TFOPC_UA_Client_Access::Save_Variable_in_Read() { saveGrid(VariableGrid::Read); }

void TFOPC_UA_Client_Access::Save_Variable_in_Write() { saveGrid(VariableGrid::Write); }

void TFOPC_UA_Client_Access::ACG_OPC_UA_Var_Enter(VariableGrid grid)
{
    Ind_Server = selectedServerIndex();
    m_editingGrid = grid;
}

void TFOPC_UA_Client_Access::ACG_OPC_UA_Var_Exit(VariableGrid grid)
{
    // The grid is saved into the server recorded on entry, before Ind_Server is cleared.
    if (Ind_Server >= 0)
        saveGrid(grid);
    Ind_Server = -1;
}

void TFOPC_UA_Client_Access::commitEdits()
{
    // Open editors are committed first, so a cell still being typed reaches the model before
    // saveGrid reads it.
    m_readGrid->commitOpenEditor();
    m_writeGrid->commitOpenEditor();
    if (Ind_Server >= 0)
        saveGrid(m_editingGrid);
}

void TFOPC_UA_Client_Access::Add_Server()
{
    commitEdits();
    // Without an add dialog nothing is added, but the grids are still redrawn.
    if (m_addServer) {
        m_addServer->FormType = TFOPC_UA_Add_Server::AddMode;
        if (execModal(*m_addServer)) {
            TOPC_UA_Server server;
            m_addServer->copyToServer(server);
            OPC_UA_Server_List.append(std::move(server));
        }
    }
    Show_OPC_UA_Server_List();
    Show_OPC_UA_Var_List();
}

void TFOPC_UA_Client_Access::Modify_Server()
{
    commitEdits();
    const int index = selectedServerIndex();
    if (index >= 0 && m_addServer) {
        m_addServer->FormType = TFOPC_UA_Add_Server::ModifyMode;
        m_addServer->fillFromServer(OPC_UA_Server_List[index]);
        if (execModal(*m_addServer))
            m_addServer->copyToServer(OPC_UA_Server_List[index]);
    }
    // Only the server grid is redrawn, because the dialog does not touch the variable lists.
    Show_OPC_UA_Server_List();
}

void TFOPC_UA_Client_Access::Delete_Server()
{
    commitEdits();
    const int index = selectedServerIndex();
    if (index < 0)
        return;
    // Only Yes deletes; No and Cancel keep the server.
    if (askYesNoCancel(textAt(kDeleteServerQuestion)) != MessageAnswer::Yes)
        return;
    OPC_UA_Server_List.removeAt(index);
    // Removing a server shifts the indexes of those after it, so all verification outcomes are
    // dropped, not just one.
    forgetVerification(-1);
    Ind_Server = -1;
    Show_OPC_UA_Server_List();
    // The grids show the server now selected, never the deleted one's rows.
    Show_OPC_UA_Var_List();
}

void TFOPC_UA_Client_Access::Scan_Server()
{
    commitEdits();
    const int index = selectedServerIndex();
    if (index < 0) {
        showError(textAt(kScanNoServer));
        return;
    }
    // The scan action may be unset. The grids are redrawn only when it runs and returns true.
    if (m_scanAction && m_scanAction(OPC_UA_Server_List[index]))
        Show_OPC_UA_Var_List();
}

void TFOPC_UA_Client_Access::runRowCommand(const std::function<bool(GridModel &model, int row)> &command)
{
    commitEdits();
    const int server = selectedServerIndex();
    // On the map page there is no grid row to act on.
    if (server < 0 || isMapShown())
        return;
    const VariableGrid grid = currentGrid();
    GridView *view = variableGrid(grid);
    if (!command(*variableModel(grid), view->currentDataRow()))
        return;
    // Ind_Server is pointed at the selected server just for this save and then restored, so the
    // focus tracking keeps its state.
    const int held = Ind_Server;
    Ind_Server = server;
    saveGrid(grid);
    Ind_Server = held;
}

void TFOPC_UA_Client_Access::Btn_DelRowClick()
{
    runRowCommand([](GridModel &model, int row) {
        // The question shows the row 1-based: data row 0 is asked about as row 1.
        if (askYesNo(MessageText::of(kDeleteRowQuestion).value(row + 1).render()) != MessageAnswer::Yes)
            return false;
        Grid_Delete_Row(row, model);
        return true;
    });
}

void TFOPC_UA_Client_Access::Btn_InsRowClick()
{
    commitEdits();
    // Without this message, runRowCommand would return silently when there is no server.
    if (selectedServerIndex() < 0) {
        showInformation(textAt(kNoServerRows));
        return;
    }
    runRowCommand([](GridModel &model, int row) {
        Grid_Insert_Row(row, model, true);
        return true;
    });
}

void TFOPC_UA_Client_Access::Btn_CopyRowClick()
{
    commitEdits();
    if (selectedServerIndex() < 0 || isMapShown())
        return;
    const VariableGrid grid = currentGrid();
    Grid_Copy_Row(*variableModel(grid), variableGrid(grid)->currentDataRow());
    // The flags record which grid holds the copied row. Paste passes the current grid's flag to
    // Grid_Paste_Row.
    Do_Copy_Read = grid == VariableGrid::Read;
    Do_Copy_Write = grid == VariableGrid::Write;
}

void TFOPC_UA_Client_Access::Btn_PasteRowClick()
{
    // The flag is read before runRowCommand commits and saves.
    const bool copied = currentGrid() == VariableGrid::Read ? Do_Copy_Read : Do_Copy_Write;
    runRowCommand([copied](GridModel &model, int row) { return Grid_Paste_Row(model, row, copied); });
}

void TFOPC_UA_Client_Access::Btn_AutoPositionClick()
{
    commitEdits();
    const int index = selectedServerIndex();
    if (index < 0)
        return;
    if (askYesNo(textAt(kAutoPositionQuestion)) != MessageAnswer::Yes)
        return;
    // Positions are assigned over the whole server list, with the selected server's index passed
    // along.
    assignAutoPositions(OPC_UA_Server_List, index);
    Show_OPC_UA_Var_List();
}

bool TFOPC_UA_Client_Access::Controllo_Dati()
{
    commitEdits();
    // The leading :: calls the free check on the list, not this member.
    const MessageText failure = ::Controllo_Dati(OPC_UA_Server_List);
    if (failure.isNull())
        return true;
    showError(failure.render());
    return false;
}

void TFOPC_UA_Client_Access::Btn_OKClick()
{
    if (!Controllo_Dati())
        return;
    QString error;
    if (m_loadFailed && QFileInfo::exists(m_filePath)) {
        // The file on disk was never shown, so saving would silently drop whatever it holds: ask, and
        // keep it beside the new one.
        const QString copyPath = m_filePath + QStringLiteral(".bak");
        // For example, a file client.xml is kept as client.xml.bak before the new one replaces it.
        const QString question = MessageText::of(kReplaceUnloadable)
                                     .value(QDir::toNativeSeparators(copyPath))
                                     .text(kReplaceUnloadableEnd)
                                     .render();
        if (askYesNo(question) != MessageAnswer::Yes)
            return;
        // If the copy cannot be made, nothing is saved and the dialog stays open.
        if (!keepCopyOf(m_filePath, copyPath, &error)) {
            showError(MessageText::of(kCopyAsideFailed).value(error).render());
            return;
        }
    }
    if (!OpcUaClientFile::save(m_filePath, OPC_UA_Server_List, &error)) {
        showError(error);
        return;
    }
    // Once saved, the file on disk matches what was shown, so a later OK does not ask again.
    m_loadFailed = false;
    accept();
}

void TFOPC_UA_Client_Access::takeGridEdits(VariableGrid grid)
{
    const int server = selectedServerIndex();
    if (server < 0)
        return;
    const int held = Ind_Server;
    // Same temporary switch as in runRowCommand: the edit is saved into the selected server even
    // when no grid focus set Ind_Server.
    Ind_Server = server;
    saveGrid(grid);
    Ind_Server = held;
}

QString TFOPC_UA_Client_Access::askFile(bool save, const QString &proposedPath)
{
    // When set, the hook replaces the file dialogs and gets the same arguments.
    if (m_fileQuestion)
        return m_fileQuestion(save, proposedPath);
    const QString filter = textAt(kCsvFiles) + QStringLiteral(" (*.csv)");
    return save ? QFileDialog::getSaveFileName(this, QString(), proposedPath, filter)
                : QFileDialog::getOpenFileName(this, QString(), proposedPath, filter);
}

void TFOPC_UA_Client_Access::Btn_ExportClick()
{
    commitEdits();
    int server = selectedServerIndex();
    // The question comes only when there is more than one server. Yes exports all servers (-1), No
    // only the selected one.
    if (server >= 0 && OPC_UA_Server_List.size() > 1) {
        const MessageAnswer all = askYesNoCancel(textAt(kExportAllQuestion));
        if (all == MessageAnswer::Cancel)
            return;
        if (all == MessageAnswer::Yes)
            server = -1;
    }
    const QString folder = QFileInfo(m_filePath).absolutePath();
    // The proposed name is the client file's folder name. For a file in folder Plant, the proposal
    // is Plant.csv in that folder.
    const QString name = QFileInfo(folder).fileName() + QStringLiteral(".csv");
    const QString path = askFile(true, QDir(folder).filePath(name));
    if (path.isEmpty())
        return;
    QString error;
    if (!saveBytesAtomically(VariableCsv::write(OPC_UA_Server_List, server), path, &error))
        showError(textAt(kFileNotWritten) + error);
}

void TFOPC_UA_Client_Access::Btn_ImportClick()
{
    commitEdits();
    const int server = selectedServerIndex();
    if (server < 0) {
        showError(textAt(kImportNoServer));
        return;
    }
    const QString path = askFile(false, QFileInfo(m_filePath).absolutePath());
    if (path.isEmpty())
        return;
    // The default limits apply to both the read size and the parsing.
    const Csv::Limits limits;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        showError(QStringLiteral("%1\n%2").arg(path, file.errorString()));
        return;
    }
    // One byte more than a file may hold is enough to refuse a larger one.
    const QByteArray bytes = file.read(limits.maxBytes + 1);
    QList<VariableCsv::Row> rows;
    VariableCsv::Error csvError;
    if (!VariableCsv::read(bytes, rows, &csvError, limits)) {
        showError(csvError.message.render());
        return;
    }

    // What the file holds, then append or replace.
    int read = 0;
    int write = 0;
    // Counts are kept per list in the file; the preview adds up the read and write rows and
    // reports how many lists there are.
    const QList<VariableCsv::ListCounts> counts = VariableCsv::countRows(rows);
    for (const VariableCsv::ListCounts &c : counts) {
        read += c.read;
        write += c.write;
    }
    const QString preview = MessageText::formatted(kImportPreview, {read, write, counts.size()}).render();
    // Yes replaces the server's rows, No appends to them and Cancel leaves everything as it was.
    const MessageAnswer replace = askYesNoCancel(preview + u'\n' + textAt(kImportReplaceQuestion));
    if (replace == MessageAnswer::Cancel)
        return;

    // Taken only when the editor's check passes on the result.
    OpcUaServerList result = OPC_UA_Server_List;
    // The rows are applied to the copy, so a refusal or a failed check leaves the shown list
    // untouched.
    MessageText refused;
    if (!VariableCsv::apply(result, rows,
                            replace == MessageAnswer::Yes ? VariableCsv::Mode::Replace
                                                          : VariableCsv::Mode::Append,
                            server, &refused)) {
        showError(refused.render());
        return;
    }
    const MessageText failure = ::Controllo_Dati(result);
    if (!failure.isNull()) {
        showError(failure.render());
        return;
    }
    OPC_UA_Server_List = std::move(result);
    // The imported rows were never verified, so every outcome is dropped.
    forgetVerification(-1);
    Ind_Server = -1;
    Show_OPC_UA_Server_List();
    Show_OPC_UA_Var_List();
}

OpcUaServerList TFOPC_UA_Client_Access::shownLists(AreaMap::GridRows &gridRows)
{
    // Editors are committed, but nothing is saved: the map works on a copy and the stored list is
    // unchanged.
    m_readGrid->commitOpenEditor();
    m_writeGrid->commitOpenEditor();
    // The selected server's lists as its grids show them now, with their grid rows.
    OpcUaServerList servers = OPC_UA_Server_List;
    gridRows = AreaMap::GridRows();
    const int selected = selectedServerIndex();
    if (selected >= 0) {
        gridRows.server = selected;
        for (VariableGrid grid : {VariableGrid::Read, VariableGrid::Write}) {
            const GridModel *model = variableModel(grid);
            QList<TOPC_UA_Variable> &list =
                grid == VariableGrid::Read ? servers[selected].Var_List_R : servers[selected].Var_List_W;
            QList<int> &rows = grid == VariableGrid::Read ? gridRows.read : gridRows.write;
            QList<TOPC_UA_Variable> shown;
            for (int row = 0; row < model->dataRowCount(); ++row) {
                const QStringList texts = model->rowTexts(row);
                // Empty rows are skipped, and each kept variable records its 1-based grid row.
                if (isEmptyVariableRow(grid, texts))
                    continue;
                shown.append(variableFromRow(grid, texts));
                rows.append(row + 1);
            }
            // Variables beyond the grid's rows follow them.
            for (qsizetype i = model->dataRowCount(); i < list.size(); ++i) {
                shown.append(list[i]);
                rows.append(int(i) + 1);
            }
            list = std::move(shown);
        }
    }
    return servers;
}

AreaMap::Result TFOPC_UA_Client_Access::currentAreaMap()
{
    AreaMap::GridRows gridRows;
    const OpcUaServerList servers = shownLists(gridRows);
    return AreaMap::compute(servers, m_areaSizes, gridRows);
}

QWidget *TFOPC_UA_Client_Access::buildMapPage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("TS_Area_Map"));
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    m_mapSummary = new QLabel(page);
    m_mapSummary->setObjectName(QStringLiteral("L_Area_Map_Summary"));
    m_mapFindings = new QListWidget(page);
    m_mapFindings->setObjectName(QStringLiteral("LB_Area_Map_Findings"));
    // The findings list is at most 72 pixels high, leaving the space to the map.
    m_mapFindings->setMaximumHeight(72);
    m_mapView = new AreaMapView;
    auto *scroll = new QScrollArea(page);
    scroll->setObjectName(QStringLiteral("SB_Area_Map"));
    scroll->setWidget(m_mapView);
    // The map keeps its own size, and the scroll area scrolls over it.
    scroll->setWidgetResizable(false);
    layout->addWidget(m_mapSummary);
    layout->addWidget(m_mapFindings);
    layout->addWidget(scroll, 1);
    m_mapTimer = new QTimer(this);
    m_mapTimer->setSingleShot(true);
    // Changes within 150 ms of each other lead to one redraw.
    m_mapTimer->setInterval(150);
    connect(m_mapTimer, &QTimer::timeout, this, &TFOPC_UA_Client_Access::redrawMap);
    connect(m_mapView, &AreaMapView::useClicked, this, &TFOPC_UA_Client_Access::goToVariable);
    connect(m_mapFindings, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) {
        const QList<QVariant> where = item->data(Qt::UserRole).toList();
        // Only items carrying area, server and row navigate; diagnosis findings carry none.
        if (where.size() == 3)
            goToVariable(AreaMap::Area(where[0].toInt()), where[1].toInt(), where[2].toInt());
    });
    // A single click acts like an activation, so one click goes to the variable.
    connect(m_mapFindings, &QListWidget::itemClicked, m_mapFindings, &QListWidget::itemActivated);
    return page;
}

// m_mapTimer is null while the variable grids are being built, because their models signal before
// buildMapPage runs.
void TFOPC_UA_Client_Access::mapNeedsRedraw()
{
    // Typing redraws once it pauses; a hidden map is redrawn when it is shown.
    if (m_mapTimer && isMapShown())
        m_mapTimer->start();
}

void TFOPC_UA_Client_Access::redrawMap()
{
    // A pending timed redraw is dropped because the map is drawn now.
    if (m_mapTimer)
        m_mapTimer->stop();
    const AreaMap::Result map = currentAreaMap();
    m_mapView->setMap(map);
    // One count per finding kind; the summary reports the three counts in kind order.
    int counts[3] = {};
    m_mapFindings->clear();
    for (const AreaMap::AreaResult *a : {&map.read, &map.write}) {
        for (const AreaMap::Finding &f : a->findings) {
            ++counts[int(f.kind)];
            const AreaMap::Use &use = a->uses[f.use];
            auto *item = new QListWidgetItem(AreaMapView::findingText(*a, f), m_mapFindings);
            // Diagnosis findings stay in the list but have no row to go to.
            if (!use.isDiagnosis())
                item->setData(Qt::UserRole, QList<QVariant>{int(a->area), use.server, use.row});
        }
    }
    // The findings list is hidden when there are no findings.
    m_mapFindings->setVisible(m_mapFindings->count() > 0);
    m_mapSummary->setText(MessageText::formatted(kMapSummary, {counts[0], counts[1], counts[2]}).render());
}

void TFOPC_UA_Client_Access::showMap()
{
    m_pages->setCurrentIndex(kMapPageIndex);
    redrawMap();
}

void TFOPC_UA_Client_Access::goToVariable(AreaMap::Area area, int server, int row)
{
    // Rows are 1-based, as shownLists numbers them, so valid rows are 1 to kVariableGridRows.
    if (server < 0 || server >= OPC_UA_Server_List.size() || row < 1 || row > kVariableGridRows)
        return;
    commitEdits();
    // Selecting another server refills the grids through the row-change handler before the row is
    // selected.
    if (server != selectedServerIndex())
        selectServer(server);
    const VariableGrid grid = area == AreaMap::Area::Read ? VariableGrid::Read : VariableGrid::Write;
    showPage(grid);
    GridView *view = variableGrid(grid);
    // The 1-based row becomes the model's 0-based row, with the cursor on the display name.
    const QModelIndex cell = variableModel(grid)->index(row - 1, ReadColumn::DisplayName);
    view->selectionModel()->setCurrentIndex(cell,
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view->scrollTo(cell);
    view->setFocus();
}

void TFOPC_UA_Client_Access::Btn_VerifyClick()
{
    // Only one verification runs at a time.
    if (m_verifyWorker)
        return;
    commitEdits();
    AreaMap::GridRows gridRows;
    // The verification checks the lists as the grids show them, with 1-based grid rows that later
    // place its marks.
    OpcUaServerList servers = shownLists(gridRows);
    ClientVerify::Options options;
    // Without a home folder set, the application's folder is used.
    options.homeFolder = m_homeFolder.isEmpty() ? QCoreApplication::applicationDirPath() : m_homeFolder;
    m_verifyWorker = new VerifyWorker(std::move(servers), std::move(gridRows), options, this);

    m_verifyProgress = new QProgressDialog(this);
    m_verifyProgress->setObjectName(QStringLiteral("PD_Verify"));
    m_verifyProgress->setWindowTitle(textAt(ClientVerify::Text::Button));
    m_verifyProgress->setWindowModality(Qt::WindowModal);
    // kOk + 1 is the Cancel button's text.
    m_verifyProgress->setCancelButtonText(textAt(kOk + 1));
    m_verifyProgress->setAutoClose(false);
    // The dialog neither closes nor resets by itself; verifyFinished hides it. A range of 0 to 0
    // shows a busy bar until the first progress.
    m_verifyProgress->setAutoReset(false);
    m_verifyProgress->setMinimumDuration(0);
    m_verifyProgress->setRange(0, 0);
    m_verifyProgress->setLabelText(
        MessageText::formatted(ClientVerify::Text::Progress, {0, 0, 0, 0}).render());
    connect(m_verifyProgress, &QProgressDialog::canceled, m_verifyWorker, &VerifyWorker::cancel);
    // Queued connections deliver the worker thread's signals on the window's thread.
    connect(m_verifyWorker, &VerifyWorker::progressChanged, this, &TFOPC_UA_Client_Access::verifyProgressed,
            Qt::QueuedConnection);
    connect(m_verifyWorker, &QThread::finished, this, &TFOPC_UA_Client_Access::verifyFinished,
            Qt::QueuedConnection);
    // The button stays disabled until verifyFinished re-enables it.
    m_btnVerify->setEnabled(false);
    m_verifyWorker->start();
    m_verifyProgress->show();
}

void TFOPC_UA_Client_Access::verifyProgressed()
{
    // A late progress signal after the worker has finished is ignored.
    if (!m_verifyWorker || !m_verifyProgress)
        return;
    const ClientVerify::RunProgress p = m_verifyWorker->progress();
    // The server shown is the one in progress, capped at the total. With 2 servers, 1 done and 40
    // of 100 variables read, the label reads server 2 of 2 and 40 of 100.
    m_verifyProgress->setLabelText(MessageText::formatted(ClientVerify::Text::Progress,
                                                          {std::min(p.serversDone + 1, p.servers), p.servers,
                                                           qint64(p.variablesRead), qint64(p.variables)})
                                       .render());
    // Variables read, with each server's connection counted as one more.
    const qint64 total = qint64(p.variables) + p.servers;
    // Same example: the range is 0 to 102 and the value is 40 + 1 = 41. The clamp keeps the
    // maximum at least 1 and within int.
    m_verifyProgress->setRange(0, int(std::clamp<qint64>(total, 1, INT_MAX)));
    m_verifyProgress->setValue(int(std::min<qint64>(qint64(p.variablesRead) + p.serversDone, total)));
}

void TFOPC_UA_Client_Access::verifyFinished()
{
    if (!m_verifyWorker)
        return;
    VerifyWorker *worker = m_verifyWorker;
    // The pointer is cleared first, so a progress signal that arrives later finds no worker.
    m_verifyWorker = nullptr;
    m_verifyOutcomes = worker->takeOutcomes();
    // The worker object is deleted through the event loop once this slot has returned.
    worker->deleteLater();
    if (m_verifyProgress) {
        m_verifyProgress->hide();
        m_verifyProgress->deleteLater();
        m_verifyProgress = nullptr;
    }
    m_btnVerify->setEnabled(true);
    showVerifyMarks();

    QStringList lines{ClientVerify::summary(ClientVerify::totals(m_verifyOutcomes))};
    for (const ClientVerify::ServerOutcome &o : m_verifyOutcomes) {
        // Cancelled servers are left out of the unreachable lines.
        if (!o.reached && !o.cancelled)
            lines << ClientVerify::unreachableLine(o);
    }
    showInformation(lines.join(u'\n'));
}

void TFOPC_UA_Client_Access::showVerifyMarks()
{
    static const QColor kOkColor(214, 245, 214);
    static const QColor kFindingColor(255, 214, 204);
    static const QColor kUnreachableColor(255, 190, 170);
    // All marks are cleared first, so rows of dropped outcomes lose their colour.
    m_serverModel->clearRowMarks();
    m_readModel->clearRowMarks();
    m_writeModel->clearRowMarks();
    const int shown = selectedServerIndex();
    // std::as_const keeps the loop from detaching the shared list.
    for (const ClientVerify::ServerOutcome &o : std::as_const(m_verifyOutcomes)) {
        if (o.cancelled)
            continue;
        if (!o.reached) {
            m_serverModel->setRowMark(o.server, kUnreachableColor, ClientVerify::unreachableLine(o));
            continue;
        }
        const ClientVerify::Totals t = ClientVerify::totals({o});
        m_serverModel->setRowMark(o.server, t.findings ? kFindingColor : kOkColor, ClientVerify::summary(t));
        // Variable marks are laid only for the server whose rows the grids show.
        if (o.server != shown)
            continue;
        for (const ClientVerify::Finding &f : o.variables) {
            GridModel *model = f.list == AreaMap::Area::Read ? m_readModel : m_writeModel;
            // Finding rows are 1-based, so row 1 marks model row 0.
            model->setRowMark(f.row - 1, f.ok() ? kOkColor : kFindingColor,
                              ClientVerify::message(f).render());
        }
    }
}

void TFOPC_UA_Client_Access::forgetVerification(int server)
{
    const qsizetype before = m_verifyOutcomes.size();
    // A negative server drops every outcome; otherwise only that server's outcome is dropped.
    m_verifyOutcomes.removeIf(
        [server](const ClientVerify::ServerOutcome &o) { return server < 0 || o.server == server; });
    // Marks are redrawn only when something was actually removed.
    if (m_verifyOutcomes.size() != before)
        showVerifyMarks();
}
