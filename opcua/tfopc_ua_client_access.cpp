#include "tfopc_ua_client_access.h"

#include "clientaccesscheck.h"
#include "conversions.h"
#include "gridmodel.h"
#include "gridrowcommands.h"
#include "gridview.h"
#include "messageservice.h"
#include "messagetext.h"
#include "modalservice.h"
#include "opcuaclientfile.h"
#include "texttable.h"
#include "tfopc_ua_add_server.h"
#include "variablelayout.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int kClientWidth = 1150;
constexpr int kClientHeight = 660;
constexpr int kTitleHeight = 69;
constexpr int kServerPanelHeight = 220;
constexpr int kServerColumns = 11;

enum : int {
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
};

// Header and hint text entries of the variable grids, column by column from column 0 (no hint there).
constexpr int kReadHeaders[ReadColumn::Count] = {1245, 1246, 1247, 1248, 1249, 1250, 1251, 1313, 1314,
                                                 1315, 1252, 1253, 1329, 1305, 1306, 1325, 1254};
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

const QString kYes = QStringLiteral("Y");
const QString kNo = QStringLiteral("N");

QStringList textsFrom(const int *indexes, int count)
{
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts << (indexes[i] < 0 ? QString() : textAt(indexes[i]));
    return texts;
}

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
    button->setAutoDefault(false);
    return button;
}

QStringList serverRowTexts(const TOPC_UA_Server &s)
{
    return {s.Enable ? kYes : kNo, s.ServerAddress, s.Authorization,  s.UserName,       s.Password,
            s.Certificate,         s.PrivateKey,    s.SecurityType,   s.SecurityPolicy, s.Mnemonic};
}

} // namespace

TFOPC_UA_Client_Access::TFOPC_UA_Client_Access(QWidget *parent)
    : StepDialog("TFOPC_UA_Client_Access", parent)
{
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
    model->setColumnKind(ReadColumn::StartBit, GridModel::ColumnKind::List, bits);
    for (int c : {ReadColumn::Swap, ReadColumn::Swap_Word, ReadColumn::Swap_All})
        model->setColumnKind(c, GridModel::ColumnKind::CheckBox);
    model->eraseRows(kYes);
    (read ? m_readModel : m_writeModel) = model;

    auto *view = new GridView(name);
    view->setGridModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectItems);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int c = 0; c < ReadColumn::Count; ++c)
        view->setColumnWidth(c, read ? kReadWidths[c] : kWriteWidths[c]);
    view->setCurrentIndex(model->index(0, 1));
    connect(view, &GridView::focusEntered, this, [this, grid] { ACG_OPC_UA_Var_Enter(grid); });
    connect(view, &GridView::focusLeft, this, [this, grid] { ACG_OPC_UA_Var_Exit(grid); });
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
    m_serverGrid->viewport()->installEventFilter(this);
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
    for (QPushButton *b : {m_btnAdd, m_btnModify, m_btnDelete, m_btnScan})
        serverButtons->addWidget(b);
    serverButtons->addStretch();
    serverLayout->addWidget(m_serverStrip);
    serverLayout->addWidget(m_serverGrid, 1);
    serverLayout->addLayout(serverButtons);
    connect(m_btnAdd, &QPushButton::clicked, this, &TFOPC_UA_Client_Access::Add_Server);
    connect(m_btnModify, &QPushButton::clicked, this, &TFOPC_UA_Client_Access::Modify_Server);
    connect(m_btnDelete, &QPushButton::clicked, this, &TFOPC_UA_Client_Access::Delete_Server);
    connect(m_btnScan, &QPushButton::clicked, this, &TFOPC_UA_Client_Access::Scan_Server);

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
        const char *caption;
    } pages[] = {{"TS_OPC_UA_Var_Read", m_readGrid, "Variables in Read"},
                 {"TS_OPC_UA_Var_Write", m_writeGrid, "Variables in Write"}};
    for (const auto &p : pages) {
        auto *page = new QWidget;
        page->setObjectName(QString::fromLatin1(p.name));
        auto *pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        pageLayout->addWidget(p.grid);
        m_pages->addTab(page, QString::fromLatin1(p.caption));
    }
    auto *variableButtons = new QHBoxLayout;
    variableButtons->setSpacing(6);
    m_btnOk = makeBarButton(variablePanel, "Btn_OK");
    m_btnCancel = makeBarButton(variablePanel, "Btn_Cancel");
    m_btnDelRow = makeBarButton(variablePanel, "Btn_DelRow");
    m_btnInsRow = makeBarButton(variablePanel, "Btn_InsRow");
    m_btnCopyRow = makeBarButton(variablePanel, "Btn_CopyRow");
    m_btnPasteRow = makeBarButton(variablePanel, "Btn_PasteRow");
    m_btnAutoPosition = makeBarButton(variablePanel, "Btn_AutoPosition");
    m_btnAutoPosition->setText(QStringLiteral("Auto Pos"));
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
        serverButtons[i]->setText(textAt(kAdd + i));
        serverButtons[i]->setToolTip(textAt(kAddHint + i));
    }
    const QList<QPushButton *> rowButtons{m_btnOk, m_btnCancel, m_btnDelRow, m_btnInsRow, m_btnCopyRow, m_btnPasteRow};
    for (int i = 0; i < rowButtons.size(); ++i) {
        rowButtons[i]->setText(textAt(kOk + i));
        rowButtons[i]->setToolTip(textAt(kOkHint + i));
    }
    m_serverModel->setHeaderTexts(textRange(kServerHeaders, kServerColumns));
    m_serverModel->setHints(textRange(kServerHints, kServerColumns - 1));
    m_readModel->setHeaderTexts(textsFrom(kReadHeaders, ReadColumn::Count));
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
    return m_pages->currentIndex() == 1 ? VariableGrid::Write : VariableGrid::Read;
}

void TFOPC_UA_Client_Access::showPage(VariableGrid grid)
{
    m_pages->setCurrentIndex(grid == VariableGrid::Write ? 1 : 0);
}

int TFOPC_UA_Client_Access::selectedServerIndex() const
{
    const QModelIndex current = m_serverGrid->currentIndex();
    const int row = current.isValid() ? current.row() : 0;
    return row < OPC_UA_Server_List.size() ? row : -1;
}

void TFOPC_UA_Client_Access::selectServer(int index)
{
    if (index < 0 || index >= m_serverModel->dataRowCount())
        return;
    m_serverGrid->selectionModel()->setCurrentIndex(m_serverModel->index(index, 0),
                                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TFOPC_UA_Client_Access::FormShow()
{
    Ind_Server = -1;
    m_redrawingServers = true;
    m_serverModel->setDataRowCount(1);
    m_redrawingServers = false;
    Erase_OPC_UA_Var_R_List();
    Erase_OPC_UA_Var_W_List();
    Delete_Server_Var_OPC_UA();

    const QString path = m_filePath;
    QString reason;
    if (OpcUaClientFile::load(path, OPC_UA_Server_List, &reason) == OpcUaClientFile::Status::Failed) {
        // Nothing of a broken file is shown, and the file stays as it is unless the user saves.
        showError(QStringLiteral("%1\n%2").arg(path, reason));
    }

    Show_OPC_UA_Server_List();
    Show_OPC_UA_Var_List();
    showPage(VariableGrid::Read);
    m_readGrid->setCurrentIndex(m_readModel->index(0, 1));
    m_writeGrid->setCurrentIndex(m_writeModel->index(0, 1));
    Do_Copy_Read = false;
    Do_Copy_Write = false;
    Ind_Server = -1;
}

void TFOPC_UA_Client_Access::Delete_Server_Var_OPC_UA() { OPC_UA_Server_List.clear(); }

bool TFOPC_UA_Client_Access::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_serverGrid->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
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
    const int selected = std::max(0, m_serverGrid->currentIndex().row());
    const int rows = std::max<int>(1, int(OPC_UA_Server_List.size()));
    m_redrawingServers = true;
    if (m_serverModel->dataRowCount() != rows)
        m_serverModel->setDataRowCount(rows);
    m_serverModel->beginUpdate();
    m_serverModel->eraseRows(QString());
    for (int i = 0; i < OPC_UA_Server_List.size(); ++i)
        m_serverModel->setRowTexts(i, serverRowTexts(OPC_UA_Server_List[i]));
    m_serverModel->endUpdate();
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
            const int shown = int(std::min<qsizetype>(list.size(), kVariableGridRows));
            for (int row = 0; row < shown; ++row)
                model->setRowTexts(row, variableRowTexts(grid, list[row]));
        }
        model->endUpdate();
        // With no server there is nowhere to keep what would be typed.
        model->setEditable(index >= 0);
    }
    // A grid that keeps the focus now edits the server it shows.
    Ind_Server = (index >= 0 && (m_readGrid->hasFocusWithin() || m_writeGrid->hasFocusWithin())) ? index : -1;
    if (Ind_Server >= 0)
        m_editingGrid = m_writeGrid->hasFocusWithin() ? VariableGrid::Write : VariableGrid::Read;
}

void TFOPC_UA_Client_Access::saveGrid(VariableGrid grid)
{
    if (Ind_Server < 0 || Ind_Server >= OPC_UA_Server_List.size())
        return;
    GridModel *model = variableModel(grid);
    QList<QStringList> rows;
    rows.reserve(model->dataRowCount());
    for (int row = 0; row < model->dataRowCount(); ++row)
        rows.append(model->rowTexts(row));
    TOPC_UA_Server &server = OPC_UA_Server_List[Ind_Server];
    rebuildVariableList(grid, rows, grid == VariableGrid::Read ? server.Var_List_R : server.Var_List_W);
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
    if (Ind_Server >= 0)
        saveGrid(grid);
    Ind_Server = -1;
}

void TFOPC_UA_Client_Access::commitEdits()
{
    m_readGrid->commitOpenEditor();
    m_writeGrid->commitOpenEditor();
    if (Ind_Server >= 0)
        saveGrid(m_editingGrid);
}

void TFOPC_UA_Client_Access::Add_Server()
{
    commitEdits();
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
    Show_OPC_UA_Server_List();
}

void TFOPC_UA_Client_Access::Delete_Server()
{
    commitEdits();
    const int index = selectedServerIndex();
    if (index < 0)
        return;
    if (askYesNoCancel(textAt(kDeleteServerQuestion)) != MessageAnswer::Yes)
        return;
    OPC_UA_Server_List.removeAt(index);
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
    if (m_scanAction && m_scanAction(OPC_UA_Server_List[index]))
        Show_OPC_UA_Var_List();
}

void TFOPC_UA_Client_Access::runRowCommand(const std::function<bool(GridModel &model, int row)> &command)
{
    commitEdits();
    const int server = selectedServerIndex();
    if (server < 0)
        return;
    const VariableGrid grid = currentGrid();
    GridView *view = variableGrid(grid);
    if (!command(*variableModel(grid), view->currentDataRow()))
        return;
    const int held = Ind_Server;
    Ind_Server = server;
    saveGrid(grid);
    Ind_Server = held;
}

void TFOPC_UA_Client_Access::Btn_DelRowClick()
{
    runRowCommand([](GridModel &model, int row) {
        if (askYesNo(MessageText::of(kDeleteRowQuestion).value(row + 1).render()) != MessageAnswer::Yes)
            return false;
        Grid_Delete_Row(row, model);
        return true;
    });
}

void TFOPC_UA_Client_Access::Btn_InsRowClick()
{
    runRowCommand([](GridModel &model, int row) {
        Grid_Insert_Row(row, model, true);
        return true;
    });
}

void TFOPC_UA_Client_Access::Btn_CopyRowClick()
{
    commitEdits();
    if (selectedServerIndex() < 0)
        return;
    const VariableGrid grid = currentGrid();
    Grid_Copy_Row(*variableModel(grid), variableGrid(grid)->currentDataRow());
    Do_Copy_Read = grid == VariableGrid::Read;
    Do_Copy_Write = grid == VariableGrid::Write;
}

void TFOPC_UA_Client_Access::Btn_PasteRowClick()
{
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
    assignAutoPositions(OPC_UA_Server_List, index);
    Show_OPC_UA_Var_List();
}

bool TFOPC_UA_Client_Access::Controllo_Dati()
{
    commitEdits();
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
    if (!OpcUaClientFile::save(m_filePath, OPC_UA_Server_List, &error)) {
        showError(error);
        return;
    }
    accept();
}
