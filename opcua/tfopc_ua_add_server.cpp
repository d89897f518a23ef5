/*
 * Builds the server dialog by hand at fixed pixel positions and keeps its layout in step with the
 * chosen authorization. Change_Fields shows only the credential rows that authorization needs,
 * moves the rows below them to the tops in kRows and resizes the dialog. Check_Authorization ties
 * the security policy to the security type. The list editor passes a record in through
 * fillFromServer, opens the dialog and reads the controls back with copyToServer after OK. OK
 * closes the dialog only when Controlla_Dati finds every required field filled.
 */
#include "tfopc_ua_add_server.h"

#include "conversions.h"
#include "messageservice.h"
#include "serverfieldscheck.h"
#include "texttable.h"
#include "topc_ua_server.h"
#include "typingrule.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

constexpr int kClientWidth = 407;
constexpr int kLabelLeft = 16;
constexpr int kControlLeft = 134;
constexpr int kControlWidth = 251;
constexpr int kLineHeight = 21;
constexpr int kBoxHeight = 89;
constexpr int kButtonBarHeight = 40;
// Labels sit a little below their control's top, in line with its text.
constexpr int kLabelDrop = 3;

// Tops of the rows that stay in place whatever the authorization.
constexpr int kTopEnable = 78;
constexpr int kTopAddress = 104;
constexpr int kTopAuth = 136;

// Rows by authorization: user and password, certificate and key, then the rows that move.
struct RowTops
{
    int user, pass, certificate, privateKey, secType, secPolicy, mnemonic;
};
// Indexed by the authorization list's current index. A zero top belongs to a row that is hidden
// for that authorization. The certificate rows are 100 pixels apart because each box is 89 pixels
// high.
constexpr RowTops kRows[] = {
    {0, 0, 0, 0, 168, 200, 232},       // anonymous
    {168, 200, 0, 0, 232, 264, 296},   // user name and password
    {0, 0, 168, 268, 368, 400, 432},   // certificate
};

enum : int {
    kCaptionAdd = 1400,
    kSubtitleAdd = 1401,
    kCaptionModify = 1402,
    kSubtitleModify = 1403,
    kEnable = 1404,
    kEnableHint = 1405,
    kAddress = 1406,
    kAddressHint = 1407,
    kAuth = 1408,
    kAuthHint = 1409,
    kUser = 1410,
    kUserHint = 1411,
    kPass = 1412,
    kPassHint = 1413,
    kCertificate = 1414,
    kCertificateHint = 1415,
    kPrivateKey = 1416,
    kPrivateKeyHint = 1417,
    kSecType = 1418,
    kSecTypeHint = 1419,
    kSecPolicy = 1420,
    kSecPolicyHint = 1421,
    kMnemonic = 1422,
    kMnemonicHint = 1423,
    kOk = 1424,
    kOkHint = 1425,
    kCancel = 1426,
    kCancelHint = 1427,
};

// Only the size is set here; placeRow sets the position later.
QLineEdit *makeLine(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->resize(kControlWidth, kLineHeight);
    return edit;
}

QPlainTextEdit *makeBox(QWidget *parent, const char *name)
{
    auto *box = new QPlainTextEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->resize(kControlWidth, kBoxHeight);
    // Each line of a pasted certificate or key stays on one line of the box.
    box->setLineWrapMode(QPlainTextEdit::NoWrap);
    return box;
}

// The lists are fixed texts in code order, so an item's index is the code of its text.
QComboBox *makeList(QWidget *parent, const char *name, const QStringList &items)
{
    auto *combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->setEditable(false);
    combo->addItems(items);
    combo->resize(kControlWidth, kLineHeight + 2);
    return combo;
}

} // namespace

TFOPC_UA_Add_Server::TFOPC_UA_Add_Server(QWidget *parent)
    : StepDialog("TFOPC_UA_Add_Server", parent)
{
    m_enable = new QCheckBox(this);
    m_enable->setObjectName(QStringLiteral("CB_OPC_UA_Server_Enable"));
    m_enable->move(kLabelLeft, kTopEnable);

    m_address = makeLine(this, "E_Server_Add");
    m_auth = makeList(this, "CB_Auth", authorizationTexts());
    m_user = makeLine(this, "E_User");
    m_pass = makeLine(this, "E_Pass");
    m_certificate = makeBox(this, "RE_Certificate");
    m_privateKey = makeBox(this, "RE_Priv_Key");
    m_secType = makeList(this, "CB_Sec_Type", securityModeTexts());
    m_secPolicy = makeList(this, "CB_Sec_Policy", securityPolicyTexts());
    m_mnemonic = makeLine(this, "E_Mnemonic");
    // These go into the device's image as zero-terminated 8-bit texts.
    for (QLineEdit *edit : {m_address, m_user, m_pass})
        TypingRule::attach(edit, 0, false, true);

    m_lAddress = addRowLabel("L_Server_Add");
    m_lAuth = addRowLabel("L_Auth");
    m_lUser = addRowLabel("L_User");
    m_lPass = addRowLabel("L_Pass");
    m_lCertificate = addRowLabel("L_Certificate");
    m_lPrivateKey = addRowLabel("L_Priv_Key");
    m_lSecType = addRowLabel("L_Sec_Type");
    m_lSecPolicy = addRowLabel("L_Sec_Policy");
    m_lMnemonic = addRowLabel("L_Mnemonic");
    // Only the address and authorization rows are placed once; Change_Fields places the other
    // rows.
    placeRow(m_address, m_lAddress, kTopAddress);
    placeRow(m_auth, m_lAuth, kTopAuth);

    m_btnOk = WindowLook::makeFlatButton(this, "Btn_OK", {kLabelLeft, 0, 140, 30});
    // Right-aligned with a 16-pixel margin: 407 - 16 - 140 puts the button's left edge at 251.
    m_btnCancel = WindowLook::makeFlatButton(this, "Btn_Cancel", {kClientWidth - 16 - 140, 0, 140, 30});
    connect(m_btnOk, &QPushButton::clicked, this, &TFOPC_UA_Add_Server::Btn_OKClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    setAcceptButton(m_btnOk);
    // These signals fire only when an index changes. The calls at the end of the constructor and
    // in FormShow apply the same rules to the starting state.
    connect(m_auth, &QComboBox::currentIndexChanged, this, &TFOPC_UA_Add_Server::Change_Fields);
    connect(m_secType, &QComboBox::currentIndexChanged, this, &TFOPC_UA_Add_Server::Check_Authorization);

    // Starts with the anonymous layout: 40 + 232 + 21 + 15 = 308 pixels high.
    setFixedClientSize(kClientWidth, kButtonBarHeight + kRows[0].mnemonic + kLineHeight + 15);
    Change_Fields();
    Check_Authorization();
    Set_Lang();
}

QLabel *TFOPC_UA_Add_Server::addRowLabel(const char *name)
{
    return WindowLook::makeLabel(this, name, {kLabelLeft, 0});
}

void TFOPC_UA_Add_Server::placeRow(QWidget *control, QLabel *label, int top)
{
    control->move(kControlLeft, top);
    label->move(kLabelLeft, top + kLabelDrop);
}

void TFOPC_UA_Add_Server::Set_Lang()
{
    // Always the Add captions; FormShow sets the captions that match FormType each time the dialog
    // opens.
    setCaptions(textAt(kCaptionAdd), textAt(kSubtitleAdd));
    m_enable->setText(textAt(kEnable));
    // Each label is resized to fit its text in the current language.
    m_enable->adjustSize();
    m_enable->setToolTip(textAt(kEnableHint));
    const struct
    {
        QLabel *label;
        QWidget *control;
        int caption;
        int hint;
    } rows[] = {
        {m_lAddress, m_address, kAddress, kAddressHint},
        {m_lAuth, m_auth, kAuth, kAuthHint},
        {m_lUser, m_user, kUser, kUserHint},
        {m_lPass, m_pass, kPass, kPassHint},
        {m_lCertificate, m_certificate, kCertificate, kCertificateHint},
        {m_lPrivateKey, m_privateKey, kPrivateKey, kPrivateKeyHint},
        {m_lSecType, m_secType, kSecType, kSecTypeHint},
        {m_lSecPolicy, m_secPolicy, kSecPolicy, kSecPolicyHint},
        {m_lMnemonic, m_mnemonic, kMnemonic, kMnemonicHint},
    };
    for (const auto &row : rows) {
        row.label->setText(textAt(row.caption));
        row.label->adjustSize();
        row.control->setToolTip(textAt(row.hint));
    }
    m_btnOk->setText(textAt(kOk));
    m_btnOk->setToolTip(textAt(kOkHint));
    m_btnCancel->setText(textAt(kCancel));
    m_btnCancel->setToolTip(textAt(kCancelHint));
}

void TFOPC_UA_Add_Server::FormShow()
{
    if (FormType == ModifyMode) {
        setCaptions(textAt(kCaptionModify), textAt(kSubtitleModify));
    } else {
        setCaptions(textAt(kCaptionAdd), textAt(kSubtitleAdd));
        // The dialog is reused, so a new server starts from a clean form.
        m_enable->setChecked(true);
        m_address->clear();
        m_auth->setCurrentIndex(0);
        m_user->clear();
        m_pass->clear();
        m_certificate->clear();
        m_privateKey->clear();
        // Only the security type is reset. Check_Authorization below brings the policy back to its
        // first item because the type is now the first item.
        m_secType->setCurrentIndex(0);
        m_mnemonic->clear();
    }
    // Re-applies the layout and the policy lock for what the controls now hold, whether or not
    // their indexes changed.
    Change_Fields();
    Check_Authorization();
    m_address->setFocus();
}

void TFOPC_UA_Add_Server::Change_Fields()
{
    const int auth = m_auth->currentIndex();
    // An index of -1 means nothing is selected, and kRows holds only three layouts, so any index
    // outside 0 to 2 leaves the layout alone.
    if (auth < 0 || auth > 2)
        return;
    const RowTops &rows = kRows[auth];
    const bool user = auth == 1;
    const bool certificate = auth == 2;
    // The casts give the braced list one element type, which the range-for needs.
    for (QWidget *w : {static_cast<QWidget *>(m_user), static_cast<QWidget *>(m_lUser),
                       static_cast<QWidget *>(m_pass), static_cast<QWidget *>(m_lPass)})
        w->setVisible(user);
    for (QWidget *w : {static_cast<QWidget *>(m_certificate), static_cast<QWidget *>(m_lCertificate),
                       static_cast<QWidget *>(m_privateKey), static_cast<QWidget *>(m_lPrivateKey)})
        w->setVisible(certificate);
    // Hidden rows are not moved, so the zero tops in kRows are never applied.
    if (user) {
        placeRow(m_user, m_lUser, rows.user);
        placeRow(m_pass, m_lPass, rows.pass);
    }
    if (certificate) {
        placeRow(m_certificate, m_lCertificate, rows.certificate);
        placeRow(m_privateKey, m_lPrivateKey, rows.privateKey);
    }
    placeRow(m_secType, m_lSecType, rows.secType);
    placeRow(m_secPolicy, m_lSecPolicy, rows.secPolicy);
    placeRow(m_mnemonic, m_lMnemonic, rows.mnemonic);

    // Example for user name and password: 40 + 296 + 21 + 15 = 372 pixels, so the buttons' top is
    // 372 - 40 + 5 = 337.
    const int height = kButtonBarHeight + rows.mnemonic + kLineHeight + 15;
    setFixedSize(kClientWidth, height);
    const int buttonTop = height - kButtonBarHeight + 5;
    m_btnOk->move(m_btnOk->x(), buttonTop);
    m_btnCancel->move(m_btnCancel->x(), buttonTop);
}

void TFOPC_UA_Add_Server::Check_Authorization()
{
    // Any security type other than the first item leaves the policy free to choose.
    if (m_secType->currentIndex() != 0) {
        m_secPolicy->setEnabled(true);
        return;
    }
    // The index is reset before the control is disabled, so copyToServer stores the first policy
    // whenever the type is the first item.
    m_secPolicy->setCurrentIndex(0);
    m_secPolicy->setEnabled(false);
}

void TFOPC_UA_Add_Server::fillFromServer(const TOPC_UA_Server &server)
{
    m_enable->setChecked(server.Enable);
    m_address->setText(server.ServerAddress);
    m_user->setText(server.UserName);
    m_pass->setText(server.Password);
    m_certificate->setPlainText(server.Certificate);
    m_privateKey->setPlainText(server.PrivateKey);
    m_mnemonic->setText(server.Mnemonic);
    // The security type is set before the policy, so the Check_Authorization its change may
    // trigger runs before the record's policy is written.
    m_auth->setCurrentIndex(Str_To_Auth(server.Authorization));
    m_secType->setCurrentIndex(Str_To_SecType(server.SecurityType));
    m_secPolicy->setCurrentIndex(Str_To_SecPolicy(server.SecurityPolicy));
}

void TFOPC_UA_Add_Server::copyToServer(TOPC_UA_Server &server) const
{
    server.Enable = m_enable->isChecked();
    server.ServerAddress = m_address->text();
    server.UserName = m_user->text();
    server.Password = m_pass->text();
    server.Certificate = m_certificate->toPlainText();
    server.PrivateKey = m_privateKey->toPlainText();
    server.Mnemonic = m_mnemonic->text();
    // The three lists are stored as texts; the conversions map each index to its text.
    server.Authorization = Auth_To_Str(m_auth->currentIndex());
    server.SecurityType = SecType_To_Str(m_secType->currentIndex());
    server.SecurityPolicy = SecPolicy_To_Str(m_secPolicy->currentIndex());
}

bool TFOPC_UA_Add_Server::Controlla_Dati()
{
    // All fields are collected whatever the authorization; the free check decides which of them
    // are required.
    ServerFields fields;
    fields.address = m_address->text();
    fields.authorization = m_auth->currentIndex();
    fields.userName = m_user->text();
    fields.password = m_pass->text();
    fields.certificate = m_certificate->toPlainText();
    fields.privateKey = m_privateKey->toPlainText();
    // The leading :: selects the free function. The unqualified name would find this member
    // function.
    const MessageText failure = ::Controlla_Dati(fields);
    if (failure.isNull())
        return true;
    // On failure the dialog stays open with its contents unchanged.
    showError(failure.render());
    return false;
}

void TFOPC_UA_Add_Server::Btn_OKClick()
{
    if (Controlla_Dati())
        accept();
}
