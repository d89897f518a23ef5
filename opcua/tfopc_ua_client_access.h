#pragma once

#include "areamap.h"
#include "clientverify.h"
#include "gridrowcommands.h"
#include "stepdialog.h"
#include "topc_ua_server.h"
#include "variablerows.h"

#include <functional>

class AreaMapView;
class QProgressDialog;
class VerifyWorker;
class GridModel;
class GridView;
class QLabel;
class QListWidget;
class QTimer;
class QPushButton;
class QSplitter;
class QTabWidget;
class TFOPC_UA_Add_Server;

// Step 3: the list of OPC UA servers and, for the server selected, the variables the device reads
// from it and writes to it. Opens from OPC_UA_Client.xml every time; OK checks and writes the whole
// list, Cancel writes nothing.
//
// The server records are the truth. A variable grid is the editing copy of the selected server's list
// only while it has the focus (Ind_Server names that server); leaving the grid, and every command that
// reads the records, writes the grid back first.
class TFOPC_UA_Client_Access : public StepDialog
{
    Q_OBJECT

public:
    explicit TFOPC_UA_Client_Access(QWidget *parent = nullptr);

    void Set_Lang() override;

    // The file the editor opens and saves (the configuration's OPC_UA_Client.xml), handed in before
    // the window is shown.
    void setFilePath(const QString &path) { m_filePath = path; }
    const QString &filePath() const { return m_filePath; }
    // The options of its three grids.
    void setGridOptions(const GridOptions &options);
    // The configuration's ParGen.xml, whose area sizes the map draws; read at every opening.
    void setParGenPath(const QString &path) { m_parGenPath = path; }

    // Asks for the file of an export (save) or an import (open); an empty text when cancelled. The
    // default opens the platform's file dialog; tests answer in place of the user.
    using FileQuestion = std::function<QString(bool save, const QString &proposedPath)>;
    void setFileQuestion(FileQuestion question) { m_fileQuestion = std::move(question); }

    // The server dialog of Add and Modify, created after this window.
    void setAddServerDialog(TFOPC_UA_Add_Server *dialog) { m_addServer = dialog; }
    // Browses the selected server and adds the chosen variables to its lists; returns true when the
    // lists changed. Until one is set, Scan only checks that a server is selected.
    using ScanAction = std::function<bool(TOPC_UA_Server &server)>;
    void setScanAction(ScanAction action) { m_scanAction = std::move(action); }

    // The folder that keeps the client certificate and the trust store (PKI), for the verification;
    // the program's folder until one is set.
    void setHomeFolder(const QString &folder) { m_homeFolder = folder; }

    // The configuration being edited (a server's position is its number, from 0 here).
    OpcUaServerList OPC_UA_Server_List;
    int Ind_Server = -1;
    bool Do_Copy_Read = false;
    bool Do_Copy_Write = false;

    // The server whose row is selected in the server grid, or -1 when that row names none.
    int selectedServerIndex() const;
    void selectServer(int index);

    void Add_Server();
    void Modify_Server();
    void Delete_Server();
    void Scan_Server();

    void ACG_OPC_UA_Var_Enter(VariableGrid grid);
    void ACG_OPC_UA_Var_Exit(VariableGrid grid);

    void Btn_DelRowClick();
    void Btn_InsRowClick();
    void Btn_CopyRowClick();
    void Btn_PasteRowClick();
    void Btn_AutoPositionClick();

    // The variables as CSV: Export writes the selected server's (or, asked, every server's); Import
    // reads a file into the selected server's lists, appended or replacing them as asked, and takes
    // them only when the check passes on the result.
    void Btn_ExportClick();
    void Btn_ImportClick();

    // The data area map of the lists as they stand, the grids of the selected server included.
    AreaMap::Result currentAreaMap();
    AreaMapView *areaMapView() const { return m_mapView; }
    // Shows the map page, redrawn.
    void showMap();
    // Shows a variable's row: its server selected, its page shown, the row selected.
    void goToVariable(AreaMap::Area area, int server, int row);

    // Checks every enabled variable of the enabled servers on its server, on a thread of its own with a
    // progress window that can cancel; then marks each row verified (colour and tooltip) and tells the
    // totals. The marks of a server go when its lists are changed.
    void Btn_VerifyClick();
    bool isVerifying() const { return m_verifyWorker != nullptr; }
    QProgressDialog *verifyProgressDialog() const { return m_verifyProgress; }
    const QList<ClientVerify::ServerOutcome> &verifyOutcomes() const { return m_verifyOutcomes; }

    // Runs the checks; shows the first failure and returns false.
    bool Controllo_Dati();
    void Btn_OKClick();

    void Show_OPC_UA_Server_List();
    void Show_OPC_UA_Var_List();
    void Erase_OPC_UA_Var_R_List();
    void Erase_OPC_UA_Var_W_List();
    void Save_Variable_in_Read();
    void Save_Variable_in_Write();
    void Delete_Server_Var_OPC_UA();

    // Writes an open cell editor and the grid being edited back into the records (the same as leaving
    // the grid, without moving the focus).
    void commitEdits();

    GridView *serverGrid() const { return m_serverGrid; }
    GridView *variableGrid(VariableGrid grid) const;
    GridModel *variableModel(VariableGrid grid) const;
    // The grid of the page shown.
    VariableGrid currentGrid() const;
    void showPage(VariableGrid grid);
    bool isMapShown() const;

protected:
    void FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    GridView *makeVariableGrid(VariableGrid grid, const char *name);
    void saveGrid(VariableGrid grid);
    // Runs a row command on the shown grid's selected row and writes the grid back into the selected
    // server. Refused while no server is selected.
    void runRowCommand(const std::function<bool(GridModel &model, int row)> &command);
    // Writes a grid back into the selected server after a paste, clear or undo in it.
    void takeGridEdits(VariableGrid grid);
    QWidget *buildMapPage();
    QString askFile(bool save, const QString &proposedPath);
    void mapNeedsRedraw();
    void redrawMap();
    // The lists as the grids show them now (the selected server's from its grids), with that
    // server's grid rows.
    OpcUaServerList shownLists(AreaMap::GridRows &gridRows);
    void verifyProgressed();
    void verifyFinished();
    // Colours and tooltips of the verification on the server grid and the shown variable grids.
    void showVerifyMarks();
    // Forgets what the verification found on a server (-1: on every server).
    void forgetVerification(int server);

    GridModel *m_serverModel = nullptr;
    GridModel *m_readModel = nullptr;
    GridModel *m_writeModel = nullptr;
    GridView *m_serverGrid = nullptr;
    GridView *m_readGrid = nullptr;
    GridView *m_writeGrid = nullptr;
    QTabWidget *m_pages = nullptr;
    QSplitter *m_splitter = nullptr;
    QLabel *m_serverStrip = nullptr;
    QLabel *m_variableStrip = nullptr;
    QPushButton *m_btnAdd = nullptr;
    QPushButton *m_btnModify = nullptr;
    QPushButton *m_btnDelete = nullptr;
    QPushButton *m_btnScan = nullptr;
    QPushButton *m_btnVerify = nullptr;
    QPushButton *m_btnOk = nullptr;
    QPushButton *m_btnCancel = nullptr;
    QPushButton *m_btnDelRow = nullptr;
    QPushButton *m_btnInsRow = nullptr;
    QPushButton *m_btnCopyRow = nullptr;
    QPushButton *m_btnPasteRow = nullptr;
    QPushButton *m_btnAutoPosition = nullptr;
    QPushButton *m_btnExport = nullptr;
    QPushButton *m_btnImport = nullptr;
    AreaMapView *m_mapView = nullptr;
    QLabel *m_mapSummary = nullptr;
    QListWidget *m_mapFindings = nullptr;
    QTimer *m_mapTimer = nullptr;
    AreaMap::Sizes m_areaSizes;
    QString m_parGenPath;
    FileQuestion m_fileQuestion;

    QList<QLabel *> m_placeholders; // one per variable grid
    QString m_filePath;
    // The file could not be loaded when the window opened: OK asks before replacing it.
    bool m_loadFailed = false;
    TFOPC_UA_Add_Server *m_addServer = nullptr;
    ScanAction m_scanAction;
    QString m_homeFolder;
    VerifyWorker *m_verifyWorker = nullptr;
    QProgressDialog *m_verifyProgress = nullptr;
    QList<ClientVerify::ServerOutcome> m_verifyOutcomes;
    bool m_redrawingServers = false;
    VariableGrid m_editingGrid = VariableGrid::Read;
};
