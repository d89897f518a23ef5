/*
 * Builds a fixed-size window of seven read-only certificate fields, a red box of check findings
 * and three decision buttons, and fills them from a uaprobe::CertificateCheck. The constructor
 * lays everything out top to bottom and ends with Set_Lang. Set_Lang sets every caption and then
 * calls showCheck with the stored check, so a change of language also rewrites the findings.
 * showCheck keeps the check it shows, fills the fields in m_fields order and enables the two trust
 * buttons only for a check that can be trusted. Each button ends the window with its Decision
 * value.
 */
#include "scancertificatedialog.h"

#include "scanmessages.h"
#include "texttable.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kClientWidth = 720;
constexpr int kTitleHeight = 69;
constexpr int kLabelLeft = 16;
constexpr int kFieldLeft = 160;
// Fields take the width between their left edge and a 16-pixel right margin: 720 - 160 - 16 = 544.
constexpr int kFieldWidth = kClientWidth - kFieldLeft - 16;
constexpr int kRowHeight = 26;
constexpr int kChecksHeight = 92;
constexpr int kButtonWidth = 140;
constexpr int kButtonHeight = 30;

} // namespace

ScanCertificateDialog::ScanCertificateDialog(QWidget *parent) : StepDialog("ScanCertificateDialog", parent)
{
    // The order here must match the pointer array in showCheck, which fills m_fields by position.
    const struct
    {
        const char *name;
        int caption;
    } fields[] = {
        {"E_Subject", ScanText::Subject},
        {"E_Issuer", ScanText::Issuer},
        {"E_Application_Uri", ScanText::ApplicationUri},
        {"E_Valid_From", ScanText::ValidFrom},
        {"E_Valid_Until", ScanText::ValidUntil},
        {"E_Sha1", ScanText::Sha1Thumbprint},
        {"E_Sha256", ScanText::Sha256Thumbprint},
    };
    // Rows start below the title area; with 7 rows of 26 pixels the findings box starts at 75 +
    // 182 = 257, the buttons at 257 + 92 + 8 = 357, and the client height comes to 357 + 30 + 10 =
    // 397.
    int top = kTitleHeight + 6;
    for (const auto &f : fields) {
        QLabel *label = nullptr;
        QLineEdit *value = addField(f.name, label);
        value->setGeometry(kFieldLeft, top, kFieldWidth, kRowHeight - 4);
        // The label sits 3 pixels lower so its text lines up with the 22-pixel-high field.
        label->move(kLabelLeft, top + 3);
        m_fields.append({label, value, f.caption});
        top += kRowHeight;
    }
    m_lChecks = WindowLook::makeLabel(this, "L_Checks", {kLabelLeft, top + 3});
    m_checks = new QLabel(this);
    m_checks->setObjectName(QStringLiteral("L_Check_Results"));
    m_checks->setGeometry(kFieldLeft, top, kFieldWidth, kChecksHeight);
    m_checks->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_checks->setWordWrap(true);
    // Plain text, so the finding sentences are shown as they are and never read as rich text.
    m_checks->setTextFormat(Qt::PlainText);
    m_checks->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QPalette red = m_checks->palette();
    red.setColor(QPalette::WindowText, QColor(170, 0, 0));
    m_checks->setPalette(red);
    top += kChecksHeight + 8;

    m_btnTrust =
        WindowLook::makeFlatButton(this, "Btn_Trust", {kLabelLeft, top, kButtonWidth, kButtonHeight});
    m_btnTrustOnce = WindowLook::makeFlatButton(
        this, "Btn_Trust_Once", {kLabelLeft + kButtonWidth + 8, top, kButtonWidth, kButtonHeight});
    // Reject is pinned to the right edge at 720 - 16 - 140 = 564, apart from the two trust buttons
    // on the left.
    m_btnReject = WindowLook::makeFlatButton(
        this, "Btn_Reject", {kClientWidth - 16 - kButtonWidth, top, kButtonWidth, kButtonHeight});
    // No button is auto default, so pressing Enter does not pick a decision; one has to be
    // clicked.
    for (QPushButton *b : {m_btnTrust, m_btnTrustOnce, m_btnReject})
        b->setAutoDefault(false);
    // done ends exec with the Decision value, so callers can tell 10, 11 and 12 apart from
    // Rejected, which is what closing the window gives.
    connect(m_btnTrust, &QPushButton::clicked, this, [this] { done(Trust); });
    connect(m_btnTrustOnce, &QPushButton::clicked, this, [this] { done(TrustOnce); });
    connect(m_btnReject, &QPushButton::clicked, this, [this] { done(Reject); });

    setFixedClientSize(kClientWidth, top + kButtonHeight + 10);
    Set_Lang();
}

QLineEdit *ScanCertificateDialog::addField(const char *name, QLabel *&label)
{
    label = WindowLook::makeLabel(this, "", {kLabelLeft, 0});
    // The label's object name is the field's name with its first two characters replaced by L_:
    // E_Sha1 gives L_Sha1.
    label->setObjectName(QStringLiteral("L_") + QString::fromLatin1(name + 2));
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setReadOnly(true);
    return edit;
}

void ScanCertificateDialog::Set_Lang()
{
    setCaptions(textAt(ScanText::CertificateCaption), textAt(ScanText::CertificateSubtitle));
    for (const Field &f : m_fields) {
        f.label->setText(textAt(f.caption));
        f.label->adjustSize();
    }
    m_lChecks->setText(textAt(ScanText::Checks));
    m_lChecks->adjustSize();
    const struct
    {
        QPushButton *button;
        int caption;
        int hint;
    } buttons[] = {
        {m_btnTrust, ScanText::Trust, ScanText::TrustHint},
        {m_btnTrustOnce, ScanText::TrustOnce, ScanText::TrustOnceHint},
        {m_btnReject, ScanText::Reject, ScanText::RejectHint},
    };
    for (const auto &b : buttons) {
        b.button->setText(textAt(b.caption));
        b.button->setToolTip(textAt(b.hint));
    }
    // Showing the stored check again rebuilds the findings in the new language.
    showCheck(m_check);
}

void ScanCertificateDialog::showCheck(const uaprobe::CertificateCheck &check)
{
    m_check = check;
    const uaprobe::CertificateDetails &c = check.certificate;
    // Same order as the fields in the constructor; the loop runs over m_fields, which holds these
    // seven entries.
    const std::string *values[] = {&c.subject,    &c.issuer, &c.applicationUri, &c.validFrom,
                                   &c.validUntil, &c.sha1,   &c.sha256};
    for (qsizetype i = 0; i < m_fields.size(); ++i) {
        m_fields[i].value->setText(QString::fromStdString(*values[i]));
        // The cursor goes to the start so a long subject or thumbprint shows its beginning.
        m_fields[i].value->setCursorPosition(0);
    }
    QStringList lines = certificateFindingTexts(check);
    const bool trustable = check.canBeTrusted();
    // The closing sentence is added only when trust is refused because of findings, not for a
    // check without any.
    if (!trustable && !check.findings.empty())
        lines << textAt(ScanText::CannotBeTrusted);
    m_checks->setText(lines.join(u'\n'));
    m_btnTrust->setEnabled(trustable);
    m_btnTrustOnce->setEnabled(trustable);
}

QString ScanCertificateDialog::findingsText() const
{
    // The text as shown, including the closing sentence when showCheck added it.
    return m_checks->text();
}
