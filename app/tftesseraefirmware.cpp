/*
 * Builds and runs the main window: a fixed layout of labels, picture buttons and table-driven step
 * buttons, where every click goes to Btn_Click and is routed by the button's object name to a
 * built-in handler or a registered action. FormCreate must run first: it resets the text table,
 * builds the widgets, makes the folders, applies the settings and loads the language before
 * Set_Lang writes the texts into those widgets. One timer drives the version check: a one-minute
 * wait, then, after each reply, a two-hour period, with the reply showing or hiding the update
 * link. In family mode the hidden sibling buttons move into a panel below the window, and the
 * window grows to fit it.
 */
#include "tftesseraefirmware.h"

#include "appidentity.h"
#include "appstate.h"
#include "messageservice.h"
#include "settingsfile.h"
#include "shippedlanguages.h"
#include "texttable.h"
#include "tfnew_project.h"
#include "tfopenconf.h"
#include "modalservice.h"
#include "versioncheck.h"
#include "versionquery.h"
#include "windowlook.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextStream>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <cstdio>

namespace {

// Fixed width of the window; the family panel spans the same width.
constexpr int kClientWidth = 694;
constexpr int kStepButtonTop = 112;
// Rows are spaced 44 px apart from a top of 112, so rowTop(4) is 112 + 4 * 44 = 288.
constexpr int kRowPitch = 44;
// Also the first size of a family button made by familyButton, until layoutFamilyPanel gives it
// kFamilyButtonSize.
constexpr QSize kStepButtonSize(170, 36);

// A button of the window: where it stands, its caption and hint (-1: none), and whether it is shown.
struct ButtonSpec
{
    // Object name of the button and its key in m_buttons; Btn_Click dispatches on it.
    const char *name;
    int left;
    int row; // step row, 0 for the first
    // Text-table index passed to textAt; Set_Lang skips -1, so such a button keeps whatever text
    // it has.
    int caption;
    int hint;
    // Hidden entries are still created, so that actions and the family panel can find them by
    // name; several of them share row 5 and overlap, which does not matter while they stay hidden.
    bool visible;
};

// Step buttons, then the sibling converters' buttons, which this device keeps hidden.
constexpr ButtonSpec kButtons[] = {
    {"Btn_New", 80, 0, 15, 22, true},
    {"Btn_Open", 258, 0, 16, 23, true},
    {"Btn_Prm_Gen", 80, 1, 20, 24, true},
    {"Btn_OPC_UA_Client_Access", 80, 2, 21, 25, true},
    {"Btn_PROFINET_XML", 80, 3, 28, 29, true},
    {"Btn_CreateBin", 80, 4, 17, 26, true},
    {"Btn_BACnet_SetAccess", 80, 5, -1, -1, false},
    {"Btn_BACnet_EDE_File", 258, 5, -1, -1, false},
    {"Btn_CAN_Rec_Frame", 80, 5, 30, 31, false},
    {"Btn_CAN_Send_Frame", 258, 5, 32, 33, false},
    {"Btn_SDO_Server_CANopen", 80, 5, 38, 39, false},
    {"Btn_SDO_Client_CANopen", 258, 5, 40, 41, false},
    {"Btn_PDO_CANopen", 436, 5, 42, 43, false},
    {"Btn_CANopen_EDS", 80, 6, 44, 45, false},
    {"Btn_DMX_Default", 80, 5, 46, 47, false},
    {"Btn_KNX_Access", 80, 5, 48, 49, false},
    {"Btn_SNMP_Trap", 80, 5, 50, 51, false},
    {"Btn_SNMP_MIB", 80, 6, 52, 53, false},
    {"Btn_MQTT_Set_Topic", 80, 5, 54, 55, false},
    {"Btn_PROFIBUS_GSD", 80, 5, 56, 57, false},
    {"Btn_NMEA0183_Access", 80, 5, 58, 59, false},
};

constexpr int kTextBegin = 0;
// First of eight consecutive step texts: Set_Lang gives L_Step_1 to L_Step_8 the indexes 1 to 8.
constexpr int kTextStep1 = 1;
constexpr int kTextNoConfiguration = 9;
constexpr int kTextNoConfigurationHelp = 10;
constexpr int kTextConfigurationOpened = 11;
constexpr int kTextInformation = 12;
constexpr int kTextOptions = 13;
constexpr int kTextClose = 14;
constexpr int kTextProjectNotValid = 18;
constexpr int kTextNewVersion = 19;

constexpr int kLinkLeft = 180;                     // right of the code label
// 516 is the left edge of Btn_Info, so the link may be 516 - 180 - 8 = 328 px wide.
constexpr int kLinkMaxWidth = 516 - kLinkLeft - 8; // from LL_Update to Btn_Info
constexpr int kFirstCheckDelayMs = 60 * 1000;
// Two hours in milliseconds (7,200,000), set after each reply.
constexpr int kCheckPeriodMs = 2 * 60 * 60 * 1000;

int rowTop(int row) { return kStepButtonTop + row * kRowPitch; }

// The family panel: three buttons a row under the steps, wider than the step buttons for the longer
// captions of the family.
constexpr int kFamilyColumns = 3;
// With 210 px wide buttons the gaps are 16 px: 16 + 210 = 226, 242 + 210 = 452, and 468 + 210 =
// 678 leaves 16 px up to the width of 694.
constexpr int kFamilyLefts[kFamilyColumns] = {16, 242, 468};
constexpr QSize kFamilyButtonSize(210, 36);
// Space above the first row and below the last row of the panel.
constexpr int kFamilyMargin = 12;

} // namespace

// Creates only the timer and the version query; the widgets wait for FormCreate. The timer is
// given its first delay but is not started here.
TFTesseraeFirmWare::TFTesseraeFirmWare(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("TFTesseraeFirmWare"));
    m_timerUpdate = new QTimer(this);
    m_timerUpdate->setObjectName(QStringLiteral("Timer_Update"));
    m_timerUpdate->setInterval(kFirstCheckDelayMs);
    connect(m_timerUpdate, &QTimer::timeout, this, &TFTesseraeFirmWare::Timer_UpdateTimer);
    m_versionQuery = new VersionQuery(this);
    connect(m_versionQuery, &VersionQuery::finished, this, &TFTesseraeFirmWare::onVersionReply);
}

void TFTesseraeFirmWare::buildLayout()
{
    WindowLook::applyWindowLook(this);
    const WindowLook::TitlePanel title = WindowLook::makeTitlePanel(this);
    m_lSwCode = title.L_SW_Code;
    m_lSwDesc = title.L_SW_Desc;

    // Rich text with openExternalLinks off, so a click reaches LL_UpdateLinkClick; the label stays
    // hidden until a reply reports a newer version.
    m_llUpdate = WindowLook::makeLabel(this, "LL_Update", {kLinkLeft, 19}, true);
    m_llUpdate->setTextFormat(Qt::RichText);
    m_llUpdate->setOpenExternalLinks(false);
    connect(m_llUpdate, &QLabel::linkActivated, this, &TFTesseraeFirmWare::LL_UpdateLinkClick);
    m_llUpdate->hide();

    m_btnInfo = WindowLook::makePictureButton(this, "Btn_Info", {516, 8, 50, 50}, QStyle::SP_MessageBoxInformation);
    m_btnOpz = WindowLook::makePictureButton(this, "Btn_Opz", {574, 8, 50, 50}, QStyle::SP_FileDialogDetailedView);
    m_btnClose = WindowLook::makePictureButton(this, "Btn_Close", {632, 8, 50, 50}, QStyle::SP_DialogCloseButton);
    // The picture buttons go through the same dispatcher as the step buttons.
    for (QAbstractButton *b : {static_cast<QAbstractButton *>(m_btnInfo), static_cast<QAbstractButton *>(m_btnOpz),
                               static_cast<QAbstractButton *>(m_btnClose)})
        connectButton(b);

    m_lBegin = WindowLook::makeLabel(this, "L_Begin", {16, 84}, true);
    auto *shape2 = new QFrame(this);
    shape2->setObjectName(QStringLiteral("Shape2"));
    shape2->setGeometry(80, 70, 348, 36);
    shape2->setFrameShape(QFrame::Box);
    shape2->setStyleSheet(QStringLiteral("QFrame#Shape2 { border: 1px solid silver; }"));
    m_lNameConf = WindowLook::makeLabel(this, "L_Name_Conf", {87, 75});
    m_lNameConfL2 = WindowLook::makeLabel(this, "L_Name_Conf_L2", {87, 88});

    // Eight step labels are made but only the first five are shown; each stands 16 px below the
    // top of its button row.
    for (int step = 1; step <= 8; ++step) {
        const QByteArray name = "L_Step_" + QByteArray::number(step);
        QLabel *label = WindowLook::makeLabel(this, name.constData(), {16, rowTop(step - 1) + 16}, true);
        label->setVisible(step <= 5);
        m_stepLabels << label;
    }

    // Every table entry becomes a button, hidden ones included, so m_buttons holds all of them by
    // name.
    for (const ButtonSpec &spec : kButtons) {
        QPushButton *button =
            WindowLook::makeFlatButton(this, spec.name, QRect(QPoint(spec.left, rowTop(spec.row)), kStepButtonSize));
        button->setVisible(spec.visible);
        m_buttons.insert(QString::fromLatin1(spec.name), button);
        connectButton(button);
    }
    // Family mode must already be set here, since FormCreate builds the layout only once; each
    // hidden table button is moved into the panel and stays disabled until it has an action.
    if (m_familyMode) {
        m_familyPanel = new QFrame(this);
        m_familyPanel->setObjectName(QStringLiteral("P_Family"));
        m_familyPanel->setStyleSheet(
            QStringLiteral("QFrame#P_Family { border-top: 1px solid rgb(160,160,160); }"));
        for (const ButtonSpec &spec : kButtons) {
            if (!spec.visible)
                familyButton(QString::fromLatin1(spec.name));
        }
    }

    m_lDorvik = WindowLook::makeLabel(this, "L_Dorvik", {565, rowTop(4) + 16}, true);
    m_lDorvik->setText(AppIdentity::MakerWebAddress);
    m_lDorvik->adjustSize();
    m_lDorvik->setCursor(Qt::PointingHandCursor);
    // The filter turns a mouse release on this label into opening the home page.
    m_lDorvik->installEventFilter(this);

    auto *shape1 = new QFrame(this);
    shape1->setObjectName(QStringLiteral("Shape1"));
    shape1->setGeometry(10, rowTop(4) + 51, 674, 1);
    shape1->setStyleSheet(QStringLiteral("background: rgb(160,160,160);"));

    // 288 + 152 = 440 px high; layoutFamilyPanel then makes the window taller when a panel exists.
    setFixedSize(kClientWidth, rowTop(4) + 152);
    layoutFamilyPanel();
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    // Centres the window on the primary screen; without a screen the window stays where it is.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFTesseraeFirmWare::connectButton(QAbstractButton *button)
{
    // The button pointer is captured so that Btn_Click can read its object name.
    connect(button, &QAbstractButton::clicked, this, [this, button] { Btn_Click(button); });
}

void TFTesseraeFirmWare::FormCreate()
{
    AppState &state = appState();
    // The text table is reset before the layout is built and before any texts are read.
    Text_Table() = TextTable();
    buildLayout();

    for (const QString &folder : {state.Dir_Master, state.Dir_Projects, state.Dir_Language})
        QDir().mkpath(folder); // a failure shows later, where that folder is used
    // The languages that come with the program; files already there are the user's and stay as they are.
    ShippedLanguages::installMissing(state.Dir_Language);

    // Cleared before the settings are applied, so any name found afterwards comes from the
    // settings.
    state.Active_Conf_Name.clear();
    state.Update_Read_Back = true;

    Settings::load(Settings::pathIn(state.Dir_Exe)).applyTo(state);

    // Schedules the version check according to the options now in the state.
    updateTimerState();

    setWindowTitle(AppIdentity::Title_Text);
    m_lSwDesc->setText(AppIdentity::SW_Desc);
    m_lSwDesc->adjustSize();

    // Uses Language_Sel as it stands after the settings have been applied.
    Text_Table().Load_Language(state.Dir_Language, state.Language_Sel);

    const QString lastFolder = state.Dir_Projects + QDir::separator() + state.Active_Conf_Name;
    // A remembered name whose folder is gone gives no active path, and the labels then show no
    // configuration.
    if (!state.Active_Conf_Name.isEmpty() && QFileInfo(lastFolder).isDir())
        state.Active_Conf_Path = lastFolder;
    else
        state.Active_Conf_Path.clear(); // the name stays and is written back by the next save

    Set_Lang();
    state.Set_Files();
}

// When both options are on, the timer starts only if it is idle and no query is running; otherwise
// the timer stops and any query under way is aborted.
void TFTesseraeFirmWare::updateTimerState()
{
    const AppState &state = appState();
    if (state.En_Internet && state.En_Update) {
        // A running timer (or a check under way) keeps its schedule.
        if (!m_timerUpdate->isActive() && !m_versionQuery->isRunning()) {
            m_timerUpdate->setInterval(kFirstCheckDelayMs);
            m_timerUpdate->start();
        }
    } else {
        m_timerUpdate->stop();
        m_versionQuery->abort();
    }
}

void TFTesseraeFirmWare::Timer_UpdateTimer()
{
    // Stopped so that no further tick arrives while the query runs; onVersionReply starts it
    // again.
    m_timerUpdate->stop();
    m_versionQuery->start();
}

// Every reply, even an empty or unreadable one, restarts the timer with the two-hour period; a
// reply that is not newer hides the link.
void TFTesseraeFirmWare::onVersionReply(const QString &reply)
{
    m_llUpdate->setVisible(VersionCheck::Check_Version(reply));
    m_timerUpdate->setInterval(kCheckPeriodMs);
    m_timerUpdate->start();
}

void TFTesseraeFirmWare::LL_UpdateLinkClick(const QString &link) { QDesktopServices::openUrl(QUrl(link)); }

void TFTesseraeFirmWare::Set_Lang()
{
    m_lBegin->setText(textAt(kTextBegin));
    m_lBegin->adjustSize();
    for (int i = 0; i < m_stepLabels.size(); ++i) {
        m_stepLabels[i]->setText(textAt(kTextStep1 + i));
        m_stepLabels[i]->adjustSize();
    }
    m_btnInfo->setToolTip(textAt(kTextInformation));
    m_btnOpz->setToolTip(textAt(kTextOptions));
    m_btnClose->setToolTip(textAt(kTextClose));
    for (const ButtonSpec &spec : kButtons) {
        QPushButton *button = m_buttons.value(QString::fromLatin1(spec.name));
        if (spec.caption >= 0)
            button->setText(textAt(spec.caption));
        if (spec.hint >= 0)
            button->setToolTip(textAt(spec.hint));
    }
    // Buttons added through addFamilyButton, including ones that are not in the table, get their
    // texts again on each language change.
    for (auto it = m_familyTexts.cbegin(); it != m_familyTexts.cend(); ++it) {
        QPushButton *button = m_buttons.value(it.key());
        if (it->first >= 0)
            button->setText(textAt(it->first));
        if (it->second >= 0)
            button->setToolTip(textAt(it->second));
    }
    // One line that stops before the picture buttons and above the subtitle: a long translation is cut
    // with an ellipsis and shown whole in the tool tip.
    const QString linkText = textAt(kTextNewVersion);
    // Elided to 326 px, leaving 2 px of slack inside the 328 px limit; the label is then sized to
    // the text plus 2 px, never more than 328.
    const QString shown = m_llUpdate->fontMetrics().elidedText(linkText, Qt::ElideRight, kLinkMaxWidth - 2);
    m_llUpdate->setWordWrap(false);
    m_llUpdate->setText(VersionCheck::downloadLink(shown));
    // A tool tip is shown only when the text was cut.
    m_llUpdate->setToolTip(shown == linkText ? QString() : linkText);
    m_llUpdate->resize(std::min(m_llUpdate->fontMetrics().horizontalAdvance(shown) + 2, kLinkMaxWidth),
                       m_llUpdate->fontMetrics().height() + 2);
    setConfigurationLabels();
}

void TFTesseraeFirmWare::setConfigurationLabels()
{
    const AppState &state = appState();
    if (state.hasActiveConfiguration()) {
        m_lNameConf->setText(textAt(kTextConfigurationOpened));
        m_lNameConfL2->setText(state.Active_Conf_Name);
    } else {
        m_lNameConf->setText(textAt(kTextNoConfiguration));
        m_lNameConfL2->setText(textAt(kTextNoConfigurationHelp));
    }
    m_lNameConf->adjustSize();
    m_lNameConfL2->adjustSize();
}

// A failure is only written to stderr; the user is not told.
void TFTesseraeFirmWare::Save_Setting()
{
    QString error;
    if (!Settings::of(appState()).save(Settings::pathIn(appState().Dir_Exe), &error))
        std::fprintf(stderr, "cfg4416: settings not saved: %s\n", qPrintable(error));
}

void TFTesseraeFirmWare::setConfigurationDialogs(TFNew_Project *newProject, TFOpenConf *openConf)
{
    m_newProject = newProject;
    m_openConf = openConf;
}

void TFTesseraeFirmWare::Create_New_Project()
{
    // The dialog makes the new configuration active itself.
    if (m_newProject && execModal(*m_newProject))
        setConfigurationLabels();
}

void TFTesseraeFirmWare::Open_Project()
{
    if (!m_openConf || !execModal(*m_openConf))
        return;
    AppState &state = appState();
    // An empty name from the dialog clears the active configuration; otherwise its path is built
    // under Dir_Projects. Set_Files runs in both cases.
    if (m_openConf->Name_Conf.isEmpty()) {
        state.Active_Conf_Name.clear();
        state.Active_Conf_Path.clear();
    } else {
        state.Active_Conf_Name = m_openConf->Name_Conf;
        state.Active_Conf_Path = state.Dir_Projects + QDir::separator() + m_openConf->Name_Conf;
    }
    setConfigurationLabels();
    state.Set_Files();
}

void TFTesseraeFirmWare::Change_Language()
{
    // Without an action only this window's texts are refreshed.
    if (m_changeLanguage)
        m_changeLanguage();
    else
        Set_Lang();
}

void TFTesseraeFirmWare::setStepAction(const QString &buttonName, StepAction action)
{
    // Replaces any earlier action of that name; only a button already in the family panel is
    // enabled here, and the enabled state of other buttons is left as it is.
    m_actions.insert(buttonName, std::move(action));
    if (QPushButton *button = m_buttons.value(buttonName); button && m_familyButtons.contains(button))
        button->setEnabled(true);
}

// Returns the named button, creating a hidden one at 0,0 when none exists yet. With a panel, each
// button is moved into it once, appended to the panel order and shown, since reparenting hides a
// widget; it is enabled only if it has an action.
QPushButton *TFTesseraeFirmWare::familyButton(const QString &name)
{
    QPushButton *button = m_buttons.value(name);
    if (!button) {
        button = WindowLook::makeFlatButton(this, name.toLatin1().constData(),
                                            QRect(QPoint(0, 0), kStepButtonSize));
        button->hide();
        m_buttons.insert(name, button);
        connectButton(button);
    }
    if (m_familyPanel && !m_familyButtons.contains(button)) {
        button->setParent(m_familyPanel);
        button->setEnabled(m_actions.contains(name));
        button->show();
        m_familyButtons << button;
    }
    return button;
}

void TFTesseraeFirmWare::layoutFamilyPanel()
{
    if (!m_familyPanel)
        return;
    // The panel starts below the device window's fixed height of 440.
    const int top = rowTop(4) + 152; // below the window of this device, which stays as it is
    const int rows = int((m_familyButtons.size() + kFamilyColumns - 1) / kFamilyColumns);
    // The spacing after the last row is removed: with 5 buttons, rows = 2 and height = 24 + (88 -
    // 8) = 104; with none, height = 24. The fifth button (i = 4) lands in column 1 at x 242, y 12
    // + 44 = 56.
    const int height =
        kFamilyMargin * 2 + std::max(0, rows * kRowPitch - (kRowPitch - kFamilyButtonSize.height()));
    for (int i = 0; i < m_familyButtons.size(); ++i) {
        const QPoint at(kFamilyLefts[i % kFamilyColumns], kFamilyMargin + (i / kFamilyColumns) * kRowPitch);
        m_familyButtons[i]->setGeometry(QRect(at, kFamilyButtonSize));
    }
    m_familyPanel->setGeometry(0, top, kClientWidth, height);
    m_familyPanel->show();
    setFixedSize(kClientWidth, top + height);
}

void TFTesseraeFirmWare::addFamilyButton(const QString &name, int caption, int hint, StepAction action)
{
    // The action is stored even outside family mode, so a hidden button of that name still
    // dispatches it.
    if (action)
        m_actions.insert(name, std::move(action));
    if (!m_familyMode)
        return; // the hidden buttons keep the texts this device gives them
    // Kept so that Set_Lang applies the caption and hint again after a language change.
    m_familyTexts.insert(name, {caption, hint});
    QPushButton *button = familyButton(name);
    button->setEnabled(m_actions.contains(name));
    if (caption >= 0)
        button->setText(textAt(caption));
    if (hint >= 0)
        button->setToolTip(textAt(hint));
    layoutFamilyPanel();
}

void TFTesseraeFirmWare::Btn_Click(QObject *button)
{
    const QString name = button->objectName();
    // New, Open, Close, Info and Opz work without an active configuration; every other button
    // needs one and otherwise shows an error.
    if (name == u"Btn_New") {
        Create_New_Project();
    } else if (name == u"Btn_Open") {
        Open_Project();
    } else if (name == u"Btn_Close") {
        close();
    } else if (name == u"Btn_Info") {
        if (const StepAction action = m_actions.value(name))
            action();
    } else if (name == u"Btn_Opz") {
        const StepAction action = m_actions.value(name);
        // Settings are saved and the timer is rescheduled only when the options window was
        // confirmed.
        if (action && action()) {
            Save_Setting();
            updateTimerState();
        }
    } else if (!appState().hasActiveConfiguration()) {
        showError(textAt(kTextProjectNotValid));
    } else if (const StepAction action = m_actions.value(name)) {
        action();
    }
}

bool TFTesseraeFirmWare::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_lDorvik && event->type() == QEvent::MouseButtonRelease) {
        QDesktopServices::openUrl(QUrl(AppIdentity::MakerHomePage));
        // The release is consumed once the page has been opened.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TFTesseraeFirmWare::closeEvent(QCloseEvent *event)
{
    // Settings are saved on every close, and the close is always accepted.
    Save_Setting();
    event->accept();
}
