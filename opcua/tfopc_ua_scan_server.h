#pragma once

#include "browserecords.h"
#include "gridrowcommands.h"
#include "scanconnection.h"
#include "scanworker.h"
#include "stepdialog.h"
#include "topc_ua_server.h"

class GridView;
class QLabel;
class QPushButton;
class QTimer;
class ScanGridModel;

// Browses an OPC UA server for its variables and lets the user tick which ones go to the server's
// read list and which to its write list. The browse runs on a worker thread: the window keeps
// painting, shows how far the browse has got, and closing it abandons the browse.
class TFOPC_UA_Scan_Server : public StepDialog
{
    Q_OBJECT

public:
    explicit TFOPC_UA_Scan_Server(QWidget *parent = nullptr);
    ~TFOPC_UA_Scan_Server() override;

    void Set_Lang() override;

    // The connection record of the next scan; an empty address opens the window on the last list.
    ScanConnection Server;
    // The browse records of the last scan, in the order the server gave them.
    uaprobe::BrowseRecords List_Var;

    // The editor's Scan: browses the server, and after OK adds the ticked rows to its lists (asking
    // whether to append when a list already holds variables). True when the lists may have changed.
    bool Scan_Server(TOPC_UA_Server &server);
    // Appends a variable per row ticked in Read (Write) to the list, up to the most a list holds;
    // returns how many ticked rows did not fit.
    int Add_Variables_In_Read(QList<TOPC_UA_Variable> &list) const;
    int Add_Variables_In_Write(QList<TOPC_UA_Variable> &list) const;

    void Show_Variables_List();
    void Erase_Table();
    // Select All / Clear All of column Read or Write; nothing happens on an empty list.
    void Btn_SelectAllReadClick(int column);
    void Btn_ClearAllReadClick(int column);

    ScanGridModel *gridModel() const { return m_model; }
    GridView *grid() const { return m_grid; }
    bool isScanning() const { return m_worker != nullptr; }
    QString errorText() const;
    QString progressText() const;

    // The program's home folder, where the OPC UA client keeps its certificates (PKI); until one is
    // handed in, the executable's folder.
    void setHomeFolder(const QString &folder) { m_homeFolder = folder; }
    // The options of the variable grid.
    void setGridOptions(const GridOptions &options);

    // What runs a scan (tests hand in their own); by default our OPC UA client.
    void setScanFunction(ScanWorker::ScanFunction scan) { m_scanFunction = std::move(scan); }

protected:
    void FormShow() override;
    void done(int result) override;

private:
    void Timer_ScanTimer();
    void scanProgressed(quint64 scan);
    void scanFinished(quint64 scan);
    // Cancels the browse in progress and lets its thread end on its own.
    void abandonScan();
    QList<TOPC_UA_Variable> tickedVariables(int column) const;
    bool hasTicks(int column) const;
    int tickedWithoutDeviceType() const;
    // Adds the rows ticked in a column to a list, asking first when the list holds variables.
    int addTicked(QList<TOPC_UA_Variable> &list, int column, int appendQuestion) const;
    void showStatus(const QString &text, bool isError);
    // A scan that stopped at the server's certificate: asks the user, then scans again or ends.
    void decideOnCertificate(const uaprobe::ScanResult &result);
    uaprobe::ScanSettings nextScanSettings() const;

    ScanGridModel *m_model = nullptr;
    GridView *m_grid = nullptr;
    QLabel *m_waiting = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_btnOk = nullptr;
    QPushButton *m_btnCancel = nullptr;
    QPushButton *m_btnSelectAllRead = nullptr;
    QPushButton *m_btnClearAllRead = nullptr;
    QPushButton *m_btnSelectAllWrite = nullptr;
    QPushButton *m_btnClearAllWrite = nullptr;
    QTimer *Timer_Scan = nullptr;

    QString m_homeFolder;
    ScanWorker::ScanFunction m_scanFunction;
    ScanWorker *m_worker = nullptr;
    quint64 m_scanNumber = 0; // events of an abandoned browse carry an older number
    bool m_statusIsError = false;
    // A server certificate the user trusts for this opening of the window only.
    std::string m_trustOnce;
};
