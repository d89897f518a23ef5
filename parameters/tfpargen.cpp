/*
 * Builds the communication parameters window from constant tables of panels and rows. It creates a
 * check box or line edit for each row entry and records each one in m_controls by field index,
 * which lets values() and setValues() walk the field table and reach every control. The
 * constructor builds the panels, the button band and the dot chains, then loads the defaults,
 * numbers the panels, runs the layout pass and sets the texts. FormShow loads the file into the
 * controls and reruns the layout pass. OK runs the checks, saves and accepts. Clicking a DHCP box
 * reruns Move_GroupBoxs, which enables or disables the address sides of the OPC UA client and
 * PROFINET panels.
 */
#include "tfpargen.h"

#include "categorypanel.h"
#include "categorypanelgroup.h"
#include "messageservice.h"
#include "pargencheck.h"
#include "pargenfile.h"
#include "texttable.h"
#include "typingrule.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>
#include <span>

namespace {

using F = ParGenField;

// Positions inside a panel.
constexpr int kLabelX = 14;
// Set_Lang gives a label kFieldX - kLabelX - kLabelGap = 191 - 14 - 6 = 171 pixels of room before
// its text is cut.
constexpr int kFieldX = 191;
constexpr int kFieldWidth = 238;
constexpr int kFieldHeight = 21;
// Octets are 55 wide at a pitch of 61, which leaves a 6-pixel gap. buildPanels puts each dot label
// 5 pixels left of the next octet, at 247, 308 and 369.
constexpr int kOctetWidth = 55;
constexpr int kOctetPitch = 61; // fields at 191, 252, 313, 374
constexpr int kLabelGap = 6;    // between a label and its field
constexpr int kLabelDrop = 3;   // labels stand this much lower than their fields
constexpr int kPanelBottomMargin = 12;

// Length caps handed to TypingRule for the device name and the PROFINET station name; every other
// field passes 0.
constexpr int kDeviceNameLength = 31;
constexpr int kStationNameLength = 15;

// This converter connects by cable only; the Wi-Fi DHCP option belongs to the cable-and-Wi-Fi models.
constexpr bool kDeviceHasWiFi = false;

// One row of a panel: a label or a check box in the label column, then nothing, one field or the four
// fields of an address (consecutive values). Texts are text-table indexes, -1 for none; the four fields
// of an address take four consecutive hints.
struct RowSpec
{
    // Top of the row inside the panel body; a label is drawn kLabelDrop lower than this.
    int y;
    const char *label; // the label's name, or nullptr when a check box heads the row
    // Set exactly when label is nullptr; buildPanels and Set_Lang dereference it only in that
    // case.
    std::optional<F> box;
    // 415 for a box alone on its row, 175 when a field follows at kFieldX, so the box ends before
    // the field.
    int boxWidth;
    // Text-table index of the label's or box's text, read by Set_Lang.
    int caption;
    // Tool tip of the box; -1 on label rows, where Set_Lang never reads it.
    int boxHint;
    // Empty only when fieldCount is 0, so the field loops never dereference an empty value.
    std::optional<F> firstField;
    // 0, 1 or 4: one field is laid out 238 wide, four are laid out as address octets.
    int fieldCount;
    // Field i takes hint firstFieldHint + i. For example, the primary DNS octets take 3313 to
    // 3316, and the secondary DNS row starts again at 3318.
    int firstFieldHint;
};

// The helpers fill RowSpec in member order. The check-box forms that carry a field fix the box
// width at 175.
constexpr RowSpec labelField(int y, const char *label, int caption, F field, int hint)
{
    return {y, label, {}, 0, caption, -1, field, 1, hint};
}
constexpr RowSpec labelAddress(int y, const char *label, int caption, F first, int firstHint)
{
    return {y, label, {}, 0, caption, -1, first, 4, firstHint};
}
constexpr RowSpec checkOnly(int y, F box, int width, int caption, int hint)
{
    return {y, nullptr, box, width, caption, hint, {}, 0, -1};
}
constexpr RowSpec checkAddress(int y, F box, int caption, int hint, F first, int firstHint)
{
    return {y, nullptr, box, 175, caption, hint, first, 4, firstHint};
}
constexpr RowSpec checkField(int y, F box, int caption, int hint, F field, int fieldHint)
{
    return {y, nullptr, box, 175, caption, hint, field, 1, fieldHint};
}

// The order of each table is its on-screen order. The RePosition functions fit each panel's height
// to the bottom of the control in its last row.
constexpr RowSpec kEthernetRows[] = {
    labelField(9, "L_EthConn_Device_Name", 3304, F::Eth_Conn_Device_Name, 3305),
    checkOnly(40, F::Eth_Conn_DHCP_Cable, 415, 3306, 3307),
    checkOnly(68, F::Eth_Conn_DHCP_WiFi, 415, 3308, 3309),
    checkOnly(96, F::Eth_Conn_Enable_DNS, 415, 3310, 3311),
    labelAddress(121, "L_EthConn_Primary_DNS", 3312, F::Eth_Conn_Primary_DNS1, 3313),
    labelAddress(149, "L_EthConn_Secondary_DNS", 3317, F::Eth_Conn_Secondary_DNS1, 3318),
};

// The index ranges in kDotChains and setAddressSideEnabled rely on this panel's address values
// being consecutive fields.
constexpr RowSpec kOpcUaClientRows[] = {
    labelAddress(9, "L_OPC_UA_Client_IP", 407, F::OPC_UA_Client_IP1, 408),
    labelAddress(37, "L_OPC_UA_Client_SM", 412, F::OPC_UA_Client_SM1, 413),
    checkAddress(66, F::OPC_UA_Client_EN_GAT, 417, 418, F::OPC_UA_Client_GAT1, 419),
};

constexpr RowSpec kProfinetRows[] = {
    labelAddress(9, "L_PROFINET_IP", 731, F::PROFINET_IP1, 732),
    labelAddress(37, "L_PROFINET_SM", 736, F::PROFINET_SM1, 737),
    checkAddress(66, F::PROFINET_EN_GAT, 741, 742, F::PROFINET_GAT1, 743),
    labelField(93, "L_PROFINET_TunnelPort", 747, F::PROFINET_PORT, 748),
    labelField(121, "L_PROFINET_NameStation", 749, F::PROFINET_NAME_STA, 750),
    labelField(149, "L_PROFINET_NByte_In", 751, F::PROFINET_NB_IN, 752),
    labelField(177, "L_PROFINET_NByte_Out", 753, F::PROFINET_NB_OUT, 754),
    checkField(206, F::PROFINET_ENABLE_DIAGNOSTIC, 755, 756, F::PROFINET_DIAGNOSTIC_ADDRESS, 757),
};

constexpr RowSpec kNtpRows[] = {
    labelField(9, "L_NTP_Server_URL", 719, F::NTP_Server_URL, 720),
    labelField(37, "L_NTP_Poll_Time", 721, F::NTP_Poll_Time, 722),
};

// The panels of this device in their numbered order.
struct PanelSpec
{
    // Object name given to the panel by addPanel.
    const char *name;
    // Text index shown after the panel's number.
    int caption;
    std::span<const RowSpec> rows;
};

// Entry i is the same panel as m_numberedPanels[i]. setPanelCaptions reads kPanels[i].caption, and
// the RePosition functions address panels 0 to 3 by position.
constexpr PanelSpec kPanels[] = {
    {"CP_Ethernet_Connection", 3303, kEthernetRows},
    {"CP_OPC_UA_Client", 406, kOpcUaClientRows},
    {"CP_PROFINET", 730, kProfinetRows},
    {"CP_NTP", 718, kNtpRows},
};

// The dot-key chains of the octet fields: consecutive values, from the first to the last.
struct Chain
{
    // Each field from first to last has the next one as its dot target; last has none.
    F first;
    F last;
};
// Every field in each range must be a line edit, because connectDotChains reaches them through
// edit(). The Ethernet chain runs from Primary_DNS1 through Secondary_DNS4, so the two DNS
// addresses form one run of eight fields.
constexpr Chain kDotChains[] = {
    {F::OPC_UA_Client_IP1, F::OPC_UA_Client_GAT4},
    {F::Eth_Conn_Primary_DNS1, F::Eth_Conn_Secondary_DNS4},
    {F::PROFINET_IP1, F::PROFINET_GAT4},
};

// The field n places after field in the field order, as used for the four octets of an address.
constexpr F offset(F field, int n)
{
    return static_cast<F>(indexOf(field) + n);
}

// Text-table indexes of the window caption, the description, the button texts and their tool tips,
// all read by Set_Lang.
constexpr int kTextCaption = 400;
constexpr int kTextDescription = 401;
constexpr int kTextOk = 402;
constexpr int kTextCancel = 403;
constexpr int kTextOkHint = 404;
constexpr int kTextCancelHint = 405;

} // namespace

TFParGen::TFParGen(QWidget *parent) : StepDialog("TFParGen", parent)
{
    // FormCreate.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *pTitle = new QWidget(this);
    pTitle->setObjectName(QStringLiteral("P_Title"));
    pTitle->setFixedHeight(TitleHeight);
    // Changing a widget's parent hides it, so each title label is moved into the title band at its
    // old position and shown again.
    for (QLabel *label : {m_title.L_SW_Code, m_title.L_SW_Desc}) {
        const QPoint at = label->pos();
        label->setParent(pTitle);
        label->move(at);
        label->show();
    }
    layout->addWidget(pTitle);

    m_cpg = new CategoryPanelGroup("CPG", this);
    // Stretch 1 gives the panel group all the height the two fixed bands leave.
    layout->addWidget(m_cpg, 1);

    auto *pButton = new QWidget(this);
    pButton->setObjectName(QStringLiteral("P_Button"));
    pButton->setFixedHeight(ButtonBandHeight);
    layout->addWidget(pButton);

    // These must run before setValues and the layout pass, because both look controls up in
    // m_controls.
    buildPanels();
    buildButtonBand(pButton);
    connectDotChains();

    // Only the height can change; the panels' rows are laid out for this width.
    setFixedWidth(ClientWidth);
    // Room for the title, the button band and four panel headers.
    setMinimumHeight(TitleHeight + ButtonBandHeight + 4 * CategoryPanel::HeaderHeight);
    resize(ClientWidth, ClientHeight);
    // Centres the window on the primary screen's available area; with no screen it stays where it
    // is.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // Before the first good load the fields show the defaults.
    setValues(ParGenValues::defaults());
    // Move_GroupBoxs follows setValues so that the enabled state matches the default DHCP box.
    // Set_Lang comes last, once every control exists.
    Order_TAB_Panels();
    Move_GroupBoxs();
    Set_Lang();
}

void TFParGen::buildPanels()
{
    for (const PanelSpec &panelSpec : kPanels) {
        CategoryPanel *panel = m_cpg->addPanel(panelSpec.name);
        panel->hide(); // Order_TAB_Panels shows it
        // The position here is the panel's number minus one.
        m_numberedPanels << panel;
        QWidget *body = panel->body();
        for (const RowSpec &row : panelSpec.rows) {
            if (row.label) {
                // Set_Lang later finds this label with findChild by the row's label name.
                WindowLook::makeLabel(body, row.label, {kLabelX, row.y + kLabelDrop});
            } else {
                auto *box = new QCheckBox(body);
                box->setObjectName(QString::fromLatin1(parGenField(*row.box).control));
                box->setGeometry(kLabelX, row.y, row.boxWidth, kFieldHeight);
                // clicked fires only on user action, not on setChecked, so loading values never
                // reaches On_Click.
                connect(box, &QCheckBox::clicked, this, [this, box] { On_Click(box); });
                m_controls[size_t(indexOf(*row.box))] = box;
            }
            for (int i = 0; i < row.fieldCount; ++i) {
                const F field = offset(*row.firstField, i);
                auto *edit = new QLineEdit(body);
                edit->setObjectName(QString::fromLatin1(parGenField(field).control));
                if (row.fieldCount == 1) {
                    edit->setGeometry(kFieldX, row.y, kFieldWidth, kFieldHeight);
                } else {
                    // Octet i starts at 191 + 61 * i: 191, 252, 313, 374.
                    edit->setGeometry(kFieldX + i * kOctetPitch, row.y, kOctetWidth, kFieldHeight);
                    if (i > 0) {
                        QLabel *dot = WindowLook::makeLabel(
                            body, "L_Dot", {kFieldX + i * kOctetPitch - 5, row.y + kLabelDrop});
                        dot->setText(QStringLiteral("."));
                    }
                }
                const int maxLength = field == F::Eth_Conn_Device_Name ? kDeviceNameLength
                                      : field == F::PROFINET_NAME_STA  ? kStationNameLength
                                                                       : 0;
                // Every value goes into the device's image as 8-bit characters.
                TypingRule::attach(edit, maxLength, field == F::PROFINET_NAME_STA, true);
                m_controls[size_t(indexOf(field))] = edit;
            }
        }
    }
    // Every field must appear in some row of the tables; in debug builds, a field that no row
    // builds stops here.
    Q_ASSERT(std::all_of(m_controls.begin(), m_controls.end(), [](QWidget *w) { return w != nullptr; }));
}

void TFParGen::buildButtonBand(QWidget *band)
{
    auto *row = new QHBoxLayout(band);
    row->setContentsMargins(0, 6, 8, 6);
    row->setSpacing(8);
    // The stretch pushes both buttons to the right edge.
    row->addStretch(1);
    m_btnOk = WindowLook::makeFlatButton(band, "Btn_OK", {});
    m_btnCancel = WindowLook::makeFlatButton(band, "Btn_Cancel", {});
    m_btnOk->setIcon(QApplication::style()->standardIcon(QStyle::SP_DialogOkButton));
    m_btnCancel->setIcon(QApplication::style()->standardIcon(QStyle::SP_DialogCancelButton));
    for (QPushButton *button : {m_btnOk, m_btnCancel}) {
        button->setFixedSize(110, 28);
        // Enter in a field must not save the window by surprise.
        button->setAutoDefault(false);
        row->addWidget(button);
    }
    connect(m_btnOk, &QPushButton::clicked, this, &TFParGen::Btn_OKClick);
    // Cancel closes the window without saving.
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TFParGen::connectDotChains()
{
    for (const Chain &chain : kDotChains) {
        for (int i = indexOf(chain.first); i <= indexOf(chain.last); ++i) {
            QLineEdit *field = edit(static_cast<F>(i));
            // The last field of a chain maps to nullptr, so a dot typed there is swallowed without
            // moving the focus.
            m_nextOctet.insert(field, i < indexOf(chain.last) ? edit(static_cast<F>(i + 1)) : nullptr);
            // Lets eventFilter see this field's key presses before the field does.
            field->installEventFilter(this);
        }
    }
}

void TFParGen::Order_TAB_Panels()
{
    for (CategoryPanel *panel : m_numberedPanels)
        panel->show();
    m_cpg->restack();
    // The panels were created in their numbered order, which is also their tab order.
    setPanelCaptions();
}

void TFParGen::setPanelCaptions()
{
    for (int i = 0; i < m_numberedPanels.size(); ++i)
        m_numberedPanels[i]->setCaption(QStringLiteral("%1. %2").arg(i + 1).arg(textAt(kPanels[i].caption)));
}

void TFParGen::Set_Lang()
{
    setCaptions(textAt(kTextCaption), textAt(kTextDescription));
    m_btnOk->setText(textAt(kTextOk));
    m_btnCancel->setText(textAt(kTextCancel));
    m_btnOk->setToolTip(textAt(kTextOkHint));
    m_btnCancel->setToolTip(textAt(kTextCancelHint));

    for (const PanelSpec &panelSpec : kPanels) {
        for (const RowSpec &row : panelSpec.rows) {
            // The width is fixed: a caption longer than its room (as some translations are) is cut
            // with an ellipsis and shown whole in the tool tip.
            const QString caption = textAt(row.caption);
            if (row.label) {
                auto *label = findChild<QLabel *>(QString::fromLatin1(row.label));
                const QString shown =
                    label->fontMetrics().elidedText(caption, Qt::ElideRight, kFieldX - kLabelX - kLabelGap);
                label->setText(shown);
                label->setToolTip(shown == caption ? QString() : caption);
                // Resizes the label to the text actually shown.
                label->adjustSize();
            } else {
                QCheckBox *box = checkBox(*row.box);
                // Room for the text is the box width less the style's indicator width, its label
                // spacing and 4 more pixels.
                const int room = box->width() -
                                 box->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, box) -
                                 box->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, box) - 4;
                const QString shown = box->fontMetrics().elidedText(caption, Qt::ElideRight, room);
                box->setText(shown);
                const QString hint = textAt(row.boxHint);
                // The hint is always in the tool tip; the full caption is put before it only when
                // the shown text was cut.
                box->setToolTip(shown == caption ? hint : caption + QStringLiteral("\n") + hint);
            }
            for (int i = 0; i < row.fieldCount; ++i)
                control(offset(*row.firstField, i))->setToolTip(textAt(row.firstFieldHint + i));
        }
    }
    // The numbered captions follow a change of language too.
    setPanelCaptions();
}

// Each call sets one panel's expanded height. The OPC UA and PROFINET calls also follow the cable
// DHCP box.
void TFParGen::Move_GroupBoxs()
{
    RePosition_Object_Ethernet_Connection();
    RePosition_Object_OPC_UA_Client();
    RePosition_Object_PROFINET();
    RePosition_Object_NTP();
}

int TFParGen::fittedHeight(ParGenField lastControl) const
{
    const QWidget *last = control(lastControl);
    // The last control's bottom inside the body, plus the header and a 12-pixel margin. For
    // example, the NTP poll time at y 37 with height 21 gives 58 + HeaderHeight + 12.
    return last->y() + last->height() + CategoryPanel::HeaderHeight + kPanelBottomMargin;
}

void TFParGen::setAddressSideEnabled(ParGenField first, ParGenField last, bool enabled)
{
    // An inclusive range by index that reaches check boxes and line edits alike through control().
    for (int i = indexOf(first); i <= indexOf(last); ++i)
        control(static_cast<F>(i))->setEnabled(enabled);
}

void TFParGen::RePosition_Object_Ethernet_Connection()
{
    m_numberedPanels[0]->setExpandedHeight(fittedHeight(F::Eth_Conn_Secondary_DNS4));
    // Disabled, but its value is still loaded and saved.
    checkBox(F::Eth_Conn_DHCP_WiFi)->setEnabled(kDeviceHasWiFi);
}

void TFParGen::RePosition_Object_OPC_UA_Client()
{
    // Address, mask, gateway box and gateway: the 13 controls a DHCP server takes over.
    setAddressSideEnabled(F::OPC_UA_Client_IP1, F::OPC_UA_Client_EN_GAT,
                          !checkBox(F::Eth_Conn_DHCP_Cable)->isChecked());
    m_numberedPanels[1]->setExpandedHeight(fittedHeight(F::OPC_UA_Client_GAT4));
}

void TFParGen::RePosition_Object_PROFINET()
{
    // The PROFINET address side follows the cable DHCP box just as the OPC UA side does.
    setAddressSideEnabled(F::PROFINET_IP1, F::PROFINET_EN_GAT,
                          !checkBox(F::Eth_Conn_DHCP_Cable)->isChecked());
    // Fitted to the diagnostic address, the field in the panel's last row.
    m_numberedPanels[2]->setExpandedHeight(fittedHeight(F::PROFINET_DIAGNOSTIC_ADDRESS));
}

void TFParGen::RePosition_Object_NTP()
{
    m_numberedPanels[3]->setExpandedHeight(fittedHeight(F::NTP_Poll_Time));
}

void TFParGen::On_Click(QCheckBox *box)
{
    // Only the two DHCP boxes affect the layout; any other box click changes nothing here.
    if (box == checkBox(F::Eth_Conn_DHCP_Cable) || box == checkBox(F::Eth_Conn_DHCP_WiFi))
        Move_GroupBoxs();
}

ParGenValues TFParGen::values() const
{
    ParGenValues values;
    // A field's form decides which control it is read from, so the form must match the kind of
    // control buildPanels made for it. Flags are stored as "1" or "0".
    for (const ParGenFieldSpec &spec : parGenFields()) {
        if (spec.form == ParGenForm::Flag)
            values.setOn(spec.field, checkBox(spec.field)->isChecked());
        else
            values.setText(spec.field, edit(spec.field)->text());
    }
    return values;
}

void TFParGen::setValues(const ParGenValues &values)
{
    // setChecked does not emit clicked, so callers rerun Move_GroupBoxs themselves, as the
    // constructor and FormShow do.
    for (const ParGenFieldSpec &spec : parGenFields()) {
        if (spec.form == ParGenForm::Flag)
            checkBox(spec.field)->setChecked(values.isOn(spec.field));
        else
            edit(spec.field)->setText(values.text(spec.field));
    }
}

void TFParGen::FormShow()
{
    ParGenValues loaded;
    QString error;
    // Only an unreadable file stops the load; any other result still puts the loaded values into
    // the fields.
    if (ParGenFile::load(m_filePath, loaded, &error) == ParGenFile::LoadResult::Unreadable) {
        // The window still opens, with the fields as they were.
        showError(error);
        return;
    }
    setValues(loaded);
    Move_GroupBoxs();
}

bool TFParGen::Controllo_Dati()
{
    const MessageText message = ParGenCheck::Controllo_Dati(values());
    // A null message means every rule passed.
    if (message.isNull())
        return true;
    showError(message.render());
    return false;
}

void TFParGen::Btn_OKClick()
{
    // A failed check or a failed save keeps the window open; only a successful save accepts it.
    if (!Controllo_Dati())
        return;
    QString error;
    if (!ParGenFile::save(values(), m_filePath, &error)) {
        showError(error);
        return;
    }
    accept();
}

bool TFParGen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *field = qobject_cast<QLineEdit *>(watched);
        // Only fields that belong to a dot chain are handled here; everything else goes on to
        // StepDialog.
        if (field && m_nextOctet.contains(field) && KeyPress(field, static_cast<QKeyEvent *>(event)))
            return true;
    }
    return StepDialog::eventFilter(watched, event);
}

bool TFParGen::KeyPress(QLineEdit *field, QKeyEvent *event)
{
    // Any key other than the dot returns false, so it reaches the field as usual.
    if (event->text() != u".")
        return false;
    QLineEdit *next = m_nextOctet.value(field);
    // A next field that is disabled (for example, while cable DHCP is on) or hidden gets no focus,
    // but the dot is still swallowed.
    if (next && next->isEnabled() && next->isVisible()) {
        next->setFocus(Qt::TabFocusReason);
        next->selectAll();
        // Scrolls the panel group so that the next octet is visible.
        m_cpg->ensureWidgetVisible(next);
    }
    return true; // the dot itself never reaches a field
}

QLineEdit *TFParGen::edit(ParGenField field) const
{
    // An unchecked cast: the caller must pass a field whose control is a line edit.
    return static_cast<QLineEdit *>(control(field));
}

QCheckBox *TFParGen::checkBox(ParGenField field) const
{
    // An unchecked cast: the caller must pass a field whose control is a check box.
    return static_cast<QCheckBox *>(control(field));
}
