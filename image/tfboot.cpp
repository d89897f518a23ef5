/*
 * Implements the Ethernet update dialog: it takes a device address, an update option and a
 * read-back choice, pings the device, and on a reply writes the updater's parameter file and
 * starts the updater. The constructor builds every panel once and sets up factories for the
 * transport and the clock. FormShow lays out the Ethernet panels and restores the remembered
 * values. Btn_UpdateClick marks the dialog busy, pings, remembers the inputs and hands over to the
 * updater. The ping runs window messages, so m_busy and the disabled panels keep a second click,
 * an edit or a close from landing while it runs.
 */
#include "tfboot.h"

#include "appidentity.h"
#include "ipaddress.h"
#include "messageservice.h"
#include "pingsocket.h"
#include "serialports.h"
#include "texttable.h"
#include "updaterhandover.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>

namespace {

// Text-table entries of the window.
constexpr int kCaption = 1002;
constexpr int kDescription = 1003;
constexpr int kIpAddress = 1006;
constexpr int kUpdateOption = 1014;
// Item i of the option combo shows entry kFirstOptionItem + i, matching the UpdateOption indexes 0
// to 2.
constexpr int kFirstOptionItem = 1015; // 1015..1017, by option index
constexpr int kReadBack = 1018;
constexpr int kCancel = 1019;
constexpr int kUpdate = 1020;
constexpr int kFirstIpHint = 1021; // 1021..1024, one per edit
constexpr int kOptionsHint = 1032;
constexpr int kReadBackHint = 1033;
constexpr int kCancelHint = 1034;
constexpr int kUpdateHint = 1035;
constexpr int kDeviceNotFound = 1036;
constexpr int kCheckIpAddress = 1037;

// Panel heights of the Ethernet layout, top to bottom, and the client width.
constexpr int kTitleHeight = 69;
// FormShow stacks the four panels from these values; the client height is 69 + 49 + 72 + 40 = 230.
constexpr int kIpHeight = 49;
constexpr int kOptionsHeight = 72;
constexpr int kButtonHeight = 40;
constexpr int kClientWidth = 449;

QWidget *makePanel(QWidget *parent, const char *name)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(name));
    return panel;
}

} // namespace

// Set_Lang runs last because it writes texts into the widgets that buildPanels creates.
TFBoot::TFBoot(QWidget *parent) : StepDialog("TFBoot", parent)
{
    buildPanels();
    // Stored as factories, so each ping gets a fresh transport and a clock whose start time is the
    // ping's own.
    m_transportFactory = [] { return std::make_unique<IcmpEchoSocket>(); };
    m_pingClock = [] { return PingClock::system(); };
    m_installedFolder = QCoreApplication::applicationDirPath();
    Set_Lang();
}

void TFBoot::buildPanels()
{
    m_pTitle = makePanel(this, "P_Title");
    // The title labels live in the title panel.
    for (QLabel *label : {m_title.L_SW_Code, m_title.L_SW_Desc}) {
        // Qt's setParent hides a widget, so the label is moved back to its old position and shown
        // again.
        const QPoint at = label->pos();
        label->setParent(m_pTitle);
        label->move(at);
        label->show();
    }

    m_pIpAddress = makePanel(this, "P_IP_Address");
    m_lIpAddress = WindowLook::makeLabel(m_pIpAddress, "L_IP_Address", {16, 17});
    static const char *const editNames[] = {"E_IP1", "E_IP2", "E_IP3", "E_IP4"};
    for (int i = 0; i < 4; ++i) {
        auto *edit = new QLineEdit(QStringLiteral("0"), m_pIpAddress);
        edit->setObjectName(QString::fromLatin1(editNames[i]));
        // Edits sit at x 240, 290, 340 and 390, each 41 wide; each dot label follows at the edit's
        // x plus 43.
        edit->setGeometry(240 + i * 50, 13, 41, 22);
        edit->setAlignment(Qt::AlignCenter);
        // The filter catches the dot key; see eventFilter.
        edit->installEventFilter(this);
        m_eIp[i] = edit;
        if (i < 3) {
            QLabel *dot = WindowLook::makeLabel(m_pIpAddress, "L_Dot", {240 + i * 50 + 43, 17});
            dot->setText(QStringLiteral("."));
        }
    }

    m_pOptions = makePanel(this, "P_Options");
    m_lUpdateOption = WindowLook::makeLabel(m_pOptions, "L_Update_Option", {16, 8});
    m_cbUpdateOptions = new QComboBox(m_pOptions);
    m_cbUpdateOptions->setObjectName(QStringLiteral("CB_Update_Options"));
    m_cbUpdateOptions->setGeometry(16, 28, 224, 24);
    m_cbReadBack = new QCheckBox(m_pOptions);
    m_cbReadBack->setObjectName(QStringLiteral("CB_Update_Option_Read_Back"));
    m_cbReadBack->setGeometry(256, 30, 177, 20);
    m_cbReadBack->setChecked(true);

    m_pButton = makePanel(this, "P_Button");
    m_btnCancel = WindowLook::makeFlatButton(m_pButton, "Btn_Cancel", {16, 5, 150, 30});
    // Right-aligned with a 16 margin: 449 - 16 - 210 = 223.
    m_btnUpdate = WindowLook::makeFlatButton(m_pButton, "Btn_Update", {kClientWidth - 16 - 210, 5, 210, 30});
    // Enter in an address edit must neither cancel nor start an update.
    m_btnCancel->setAutoDefault(false);
    m_btnUpdate->setAutoDefault(false);
    connect(m_btnCancel, &QPushButton::clicked, this, &TFBoot::reject);
    connect(m_btnUpdate, &QPushButton::clicked, this, &TFBoot::Btn_UpdateClick);

    // Panels of layouts this configurator never selects: present, hidden, without behaviour.
    m_pSerial = makePanel(this, "P_Serial");
    m_comPorts = new QComboBox(m_pSerial);
    m_comPorts->setObjectName(QStringLiteral("CB_COM_Port"));
    m_comPorts->setGeometry(16, 8, 160, 24);
    m_comPorts->addItems(List_COM_Ports());
    m_pSerial->hide();

    m_pEthSearch = makePanel(this, "P_Eth_Search");
    m_btnSearch = WindowLook::makeFlatButton(m_pEthSearch, "Btn_Search", {16, 8, 120, 28});
    m_searchGrid = new QTableWidget(0, 2, m_pEthSearch);
    m_searchGrid->setObjectName(QStringLiteral("ACG_Search"));
    m_searchGrid->setHorizontalHeaderLabels({QStringLiteral("IP Address"), QStringLiteral("MAC Address")});
    m_searchGrid->setGeometry(16, 44, kClientWidth - 32, 120);
    m_pEthSearch->setFixedHeight(172);
    m_pEthSearch->hide();
}

void TFBoot::Set_Lang()
{
    setCaptions(textAt(kCaption), textAt(kDescription));
    m_lIpAddress->setText(textAt(kIpAddress));
    m_lIpAddress->adjustSize();
    m_lUpdateOption->setText(textAt(kUpdateOption));
    m_lUpdateOption->adjustSize();
    // Clearing and refilling resets the selection, so the index is set to 0 here. FormShow applies
    // the remembered option after calling Set_Lang.
    m_cbUpdateOptions->clear();
    for (int i = 0; i < 3; ++i)
        m_cbUpdateOptions->addItem(textAt(kFirstOptionItem + i));
    m_cbUpdateOptions->setCurrentIndex(0);
    m_cbReadBack->setText(textAt(kReadBack));
    m_btnCancel->setText(textAt(kCancel));
    m_btnUpdate->setText(textAt(kUpdate));
    for (int i = 0; i < 4; ++i)
        m_eIp[i]->setToolTip(textAt(kFirstIpHint + i));
    m_cbUpdateOptions->setToolTip(textAt(kOptionsHint));
    m_cbReadBack->setToolTip(textAt(kReadBackHint));
    m_btnCancel->setToolTip(textAt(kCancelHint));
    m_btnUpdate->setToolTip(textAt(kUpdateHint));
}

void TFBoot::FormShow()
{
    // Any other layout leaves the window as it stands.
    if (Form_Type != Ethernet_Layout)
        return;
    Set_Lang();
    m_title.L_SW_Code->setText(AppIdentity::SW_Code);

    // The Ethernet layout: title, address, options, buttons; the serial and search panels stay hidden.
    m_pSerial->hide();
    m_pEthSearch->hide();
    m_pIpAddress->show();
    m_pOptions->show();
    int top = 0;
    m_pTitle->setGeometry(0, top, kClientWidth, kTitleHeight);
    top += kTitleHeight;
    m_pIpAddress->setGeometry(0, top, kClientWidth, kIpHeight);
    top += kIpHeight;
    m_pOptions->setGeometry(0, top, kClientWidth, kOptionsHeight);
    top += kOptionsHeight;
    m_pButton->setGeometry(0, top, kClientWidth, kButtonHeight);
    setFixedClientSize(kClientWidth, kTitleHeight + kIpHeight + kOptionsHeight + kButtonHeight);

    // Tab order by panel: address, search, options, buttons, serial.
    QList<QWidget *> chain(m_eIp.begin(), m_eIp.end());
    chain << m_btnSearch << m_searchGrid << m_cbUpdateOptions << m_cbReadBack << m_btnCancel << m_btnUpdate
          << m_comPorts;
    for (qsizetype i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);

    std::array<QString, 4> parts;
    // The edits are filled only when the remembered address splits into four parts; otherwise they
    // keep their current text.
    if (!remembered.Last_IP_Address.isEmpty() && Split_IP_Address(remembered.Last_IP_Address, parts)) {
        for (int i = 0; i < 4; ++i)
            m_eIp[i]->setText(parts[i]);
    }
    // An out-of-range value, such as -1 or 3, is ignored and leaves the index at 0 from Set_Lang.
    if (remembered.Update_Option >= 0 && remembered.Update_Option < m_cbUpdateOptions->count())
        m_cbUpdateOptions->setCurrentIndex(remembered.Update_Option);
    m_cbReadBack->setChecked(remembered.Update_Read_Back);

    if (m_eIp[0]->isEnabled())
        m_eIp[0]->setFocus();
}

bool TFBoot::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const auto it = std::find(m_eIp.begin(), m_eIp.end(), watched);
        // Matches only the four address edits; other watched objects and other keys go on to the
        // base filter.
        if (it != m_eIp.end() && key->text() == QLatin1String(".")) {
            // The dot moves on to the next part and is never typed into an edit.
            const auto index = std::distance(m_eIp.begin(), it);
            if (index < 3) {
                QLineEdit *next = m_eIp[size_t(index + 1)];
                if (next->isEnabled() && next->isVisible())
                    next->setFocus(Qt::TabFocusReason);
            }
            // Returning true swallows the key even on the last edit, where focus does not move.
            return true;
        }
    }
    return StepDialog::eventFilter(watched, event);
}

QString TFBoot::ipAddressText() const
{
    QStringList parts;
    for (const QLineEdit *edit : m_eIp)
        parts << edit->text();
    // Joins the raw texts without checking them; for example, "192", "168", "1" and "" give
    // "192.168.1.". Parsing is left to the ping.
    return parts.join(QLatin1Char('.'));
}

bool TFBoot::Send_Ping()
{
    const std::unique_ptr<EchoTransport> transport = m_transportFactory();
    QString error;
    // ping_res is the member passed by reference, so after the call it holds the outcome that
    // Btn_UpdateClick reads. The error is kept for the message shown when the ping fails.
    const bool answered = ::Send_Ping(ipAddressText(), *transport, ping_res, m_pingClock(), &error);
    m_lastPingError = error;
    return answered;
}

void TFBoot::setBusy(bool busy)
{
    m_busy = busy;
    // The address and options stay as pinged while the window repaints during the ping.
    for (QWidget *part : {m_pIpAddress, m_pOptions})
        part->setEnabled(!busy);
    // The Cancel button is disabled too, and reject also checks m_busy, because a close by
    // keyboard or window frame does not go through the button.
    m_btnUpdate->setEnabled(!busy);
    m_btnCancel->setEnabled(!busy);
    if (busy)
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}

void TFBoot::reject()
{
    if (!m_busy)
        StepDialog::reject();
}

void TFBoot::Btn_UpdateClick()
{
    if (Form_Type != Ethernet_Layout || m_busy)
        return;
    setBusy(true);
    const bool answered = Send_Ping();
    if (!answered) {
        setBusy(false);
        // NotAnswered means requests went out but none was answered. Any other outcome means the
        // address was rejected or the transport failed, and both get the check-address text.
        if (ping_res == PingResult::NotAnswered) {
            messageService().show({MessageIcon::Warning, MessageButtons::Ok, textAt(kDeviceNotFound)});
        } else {
            // A well-formed address that still failed means the system refused the ping: say why.
            QString text = textAt(kCheckIpAddress);
            quint32 address = 0;
            // The address is parsed again to tell the two apart: only when it parses is the
            // system's error added.
            if (parseDeviceAddress(ipAddressText(), address) && !m_lastPingError.isEmpty())
                text += QLatin1Char('\n') + m_lastPingError;
            showError(text);
        }
        return;
    }

    // Stored only after a reply, so a failed ping keeps the earlier values.
    remembered.Last_IP_Address = ipAddressText();
    remembered.Update_Option = m_cbUpdateOptions->currentIndex();
    remembered.Update_Read_Back = m_cbReadBack->isChecked();

    const NetFlasherRequest request =
        makeNetFlasherRequest(ipAddressText(), remembered.Update_Option, remembered.Update_Read_Back,
                              folders.Dir_Master, folders.Active_Conf_Path);
    const UpdaterHandover handover = handOverToUpdater(request, folders.Dir_Exe, m_installedFolder);
    // Cleared after the handover, so the dialog stays blocked while the file is written.
    setBusy(false);
    if (!handover.written()) {
        showError(handover.error);
        return;
    }
    // The system shell would have said it could not start the program; here we say it ourselves.
    if (!handover.run.started)
        showError(QStringLiteral("%1: %2").arg(handover.program, handover.run.error));
}
