/*
 * A dialog that shows the GSDML file name as three parts in one row: the fixed part, a line edit
 * for the user's part and the dated part, each with a caption above it. The constructor creates
 * the widgets, then FormCreate fills the fixed texts and calls Set_Lang. Set_Lang sets every
 * translated text and only then lays out the row, because the layout reads the labels' widths. OK
 * composes Name_File_XML from the three shown texts and accepts; Cancel rejects and leaves the
 * name as it was.
 */
#include "tfprofinetfilename.h"

#include "appidentity.h"
#include "gsdmlfilename.h"
#include "texttable.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

// Indices passed to textAt for the dialog's translated texts.
constexpr int kCaption = 1800;
constexpr int kDescription = 1801;
constexpr int kOk = 1802;
constexpr int kCancel = 1803;
constexpr int kSelectName = 1804;
constexpr int kFixedPart1 = 1805;
constexpr int kUserPart = 1806;
constexpr int kFixedPart2 = 1807;
constexpr int kUserPartHint = 1808;
constexpr int kOkHint = 1809;
constexpr int kCancelHint = 1810;

// Client area and row geometry in pixels; kRowTop is the top of the user part, and the fixed
// labels sit 4 pixels lower.
constexpr int kClientWidth = 540;
constexpr int kClientHeight = 205;
constexpr int kUserPartWidth = 267;
constexpr int kMargin = 16; // left edge of the labels, as in the other windows
constexpr int kCaptionTop = 100;
constexpr int kRowTop = 118;

} // namespace

TFProfinetFileName::TFProfinetFileName(QWidget *parent, const QDate &today)
    : StepDialog("TFProfinetFileName", parent)
{
    m_label1 = WindowLook::makeLabel(this, "Label1", {kMargin, 76}, true);
    m_label2 = WindowLook::makeLabel(this, "Label2", {kMargin, kCaptionTop});
    // These captions start at x 0 because placeNameRow later moves each one over its part.
    m_label4 = WindowLook::makeLabel(this, "Label4", {0, kCaptionTop});
    m_label5 = WindowLook::makeLabel(this, "Label5", {0, kCaptionTop});
    L_XML_Fix1 = WindowLook::makeLabel(this, "L_XML_Fix1", {kMargin, kRowTop + 4});
    E_XML_User = new QLineEdit(this);
    E_XML_User->setObjectName(QStringLiteral("E_XML_User"));
    // The user part stays part of a file name: no folder separators or control characters.
    E_XML_User->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[^/\\\\\\x00-\\x1f\\x7f]*")), E_XML_User));
    L_XML_Fix2 = WindowLook::makeLabel(this, "L_XML_Fix2", {0, kRowTop + 4});
    // Both buttons are 120 wide and right-aligned with a 16-pixel margin, 8 apart: Cancel starts
    // at 540 - 16 - 120 = 404 and OK at 540 - 16 - 240 - 8 = 276.
    m_btnOk = WindowLook::makeFlatButton(this, "Btn_OK", {kClientWidth - 16 - 2 * 120 - 8, 160, 120, 30});
    m_btnCancel = WindowLook::makeFlatButton(this, "Btn_Cancel", {kClientWidth - 16 - 120, 160, 120, 30});
    connect(m_btnOk, &QPushButton::clicked, this, &TFProfinetFileName::Btn_OKClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    setAcceptButton(m_btnOk);
    // Called after every widget exists, because Set_Lang sets texts on each and places the row.
    FormCreate(today);
}

void TFProfinetFileName::FormCreate(const QDate &today)
{
    m_title.L_SW_Code->setText(AppIdentity::SW_Code);
    setFixedClientSize(kClientWidth, kClientHeight);
    L_XML_Fix1->setText(GsdmlFileName::FixedPart);
    L_XML_Fix2->setText(GsdmlFileName::datePart(today));
    Set_Lang();
}

// The three parts side by side, centred, each caption above its part.
void TFProfinetFileName::placeNameRow()
{
    constexpr int gap = 3;
    L_XML_Fix1->adjustSize();
    L_XML_Fix2->adjustSize();
    // The row keeps the margin of the labels above it; a wide font narrows the user part instead.
    const int room = kClientWidth - 2 * kMargin;
    const int fixedWidth = L_XML_Fix1->width() + gap + gap + L_XML_Fix2->width();
    // With room 508 and fixed labels 200 and 120 wide, fixedWidth is 326 and the user part gets
    // 182. If the labels need 446, it still gets 80, so the row starts at the margin and can reach
    // past the right one.
    const int userWidth = qBound(80, room - fixedWidth, kUserPartWidth);
    const int rowWidth = fixedWidth + userWidth;
    // The row is centred when it is narrower than the room, and never starts left of the margin.
    const int left = qMax(kMargin, (kClientWidth - rowWidth) / 2);
    L_XML_Fix1->move(left, kRowTop + 4);
    const int userLeft = left + L_XML_Fix1->width() + gap;
    E_XML_User->setGeometry(userLeft, kRowTop, userWidth, 24);
    L_XML_Fix2->move(userLeft + userWidth + gap, kRowTop + 4);
    m_label2->move(left, kCaptionTop);
    m_label4->move(userLeft, kCaptionTop);
    // Each caption takes the left edge of its part, so the captions line up with the parts
    // whatever the font.
    m_label5->move(L_XML_Fix2->x(), kCaptionTop);
}

void TFProfinetFileName::Set_Lang()
{
    setCaptions(textAt(kCaption), textAt(kDescription));
    m_label1->setText(textAt(kSelectName));
    m_label2->setText(textAt(kFixedPart1));
    m_label4->setText(textAt(kUserPart));
    m_label5->setText(textAt(kFixedPart2));
    // Captions are sized to their new texts; placeNameRow only moves them.
    for (QLabel *label : {m_label1, m_label2, m_label4, m_label5})
        label->adjustSize();
    E_XML_User->setToolTip(textAt(kUserPartHint));
    m_btnOk->setText(textAt(kOk));
    m_btnOk->setToolTip(textAt(kOkHint));
    m_btnCancel->setText(textAt(kCancel));
    m_btnCancel->setToolTip(textAt(kCancelHint));
    // Placed last, so each call lays the row out again after the texts are set.
    placeNameRow();
}

void TFProfinetFileName::Btn_OKClick()
{
    // Read from the labels, so the name is exactly what the dialog shows; the user part goes in
    // untrimmed.
    Name_File_XML = GsdmlFileName::compose(L_XML_Fix1->text(), E_XML_User->text(), L_XML_Fix2->text());
    accept();
}
