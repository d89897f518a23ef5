#pragma once

#include "ping.h"
#include "stepdialog.h"

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The update dialog: the device's address and what to update; Execute pings the device, writes the
// updater's parameter file and starts the updater.
class TFBoot : public StepDialog
{
    Q_OBJECT

public:
    // The only layout this configurator selects.
    static constexpr int Ethernet_Layout = 1;

    explicit TFBoot(QWidget *parent = nullptr);

    void Set_Lang() override;

    // Pings the four edits' address; true when the device answered.
    bool Send_Ping();
    // Execute: ping, remember the choices, write NetFlasher.xml, start the updater.
    void Btn_UpdateClick();

    // Closing is refused while Execute runs, which keeps the window's state whole.
    void reject() override;

    int Form_Type = Ethernet_Layout;
    int ping_res = PingResult::NoReplyYet;

    // The folders Execute works with, handed in before the dialog opens.
    struct Folders
    {
        QString Dir_Exe;          // the home folder: NetFlasher.xml, and the updater when it is there
        QString Dir_Master;       // the firmware image
        QString Active_Conf_Path; // the configuration whose bank files are loaded
    };
    Folders folders;

    // The address and choices the dialog opens with; an Execute that reached the device replaces them,
    // and the opener keeps them for the next time.
    struct Remembered
    {
        QString Last_IP_Address = QStringLiteral("192.168.2.205");
        int Update_Option = 0;
        bool Update_Read_Back = true;
    };
    Remembered remembered;

    // The four edits' texts joined by ".".
    QString ipAddressText() const;

    // Seams: the echo transport (a new one per ping), the ping's clock, and where the updater is
    // installed when the home folder has none.
    using TransportFactory = std::function<std::unique_ptr<EchoTransport>()>;
    void setEchoTransportFactory(TransportFactory factory) { m_transportFactory = std::move(factory); }
    void setPingClock(std::function<PingClock()> clock) { m_pingClock = std::move(clock); }
    void setInstalledFolder(const QString &folder) { m_installedFolder = folder; }

protected:
    void FormShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPanels();
    void setBusy(bool busy);

    QWidget *m_pTitle = nullptr;
    QWidget *m_pIpAddress = nullptr;
    QWidget *m_pOptions = nullptr;
    QWidget *m_pButton = nullptr;
    QWidget *m_pSerial = nullptr;
    QWidget *m_pEthSearch = nullptr;

    QLabel *m_lIpAddress = nullptr;
    std::array<QLineEdit *, 4> m_eIp{};
    QLabel *m_lUpdateOption = nullptr;
    QComboBox *m_cbUpdateOptions = nullptr;
    QCheckBox *m_cbReadBack = nullptr;
    QPushButton *m_btnCancel = nullptr;
    QPushButton *m_btnUpdate = nullptr;
    QComboBox *m_comPorts = nullptr;
    QPushButton *m_btnSearch = nullptr;
    QTableWidget *m_searchGrid = nullptr;

    bool m_busy = false;
    QString m_lastPingError;
    TransportFactory m_transportFactory;
    std::function<PingClock()> m_pingClock;
    QString m_installedFolder;
};
