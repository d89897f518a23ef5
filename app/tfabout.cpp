/*
 * Builds the modal about box: a product picture, labels holding the fixed texts and the
 * AppIdentity values, and an OK button that accepts. FormShow fills and sizes the labels, fixes
 * the box size and centres it on the primary screen; it runs in the constructor and again on each
 * show the program itself requests. Mouse releases on the picture and on the web-address label
 * reach eventFilter, which opens the maker's home page.
 */
#include "tfabout.h"

#include "appidentity.h"
#include "windowlook.h"

#include <QDesktopServices>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QUrl>

namespace {

// Client size fixed by FormShow after the labels are sized.
constexpr int kClientWidth = 425;
constexpr int kClientHeight = 148;
constexpr int kPictureSize = 81;

// The texts of the box are fixed: it shows the same identity in every language.
const QString kCaption = QStringLiteral("About...");
const QString kSoftware = QStringLiteral("Software Tessera ");
const QString kSoftwareCode = QStringLiteral("Software Code : ");
const QString kVersion = QStringLiteral("Version :");
const QString kDocumentCode = QStringLiteral("Document Code :");
const QString kDocument = QStringLiteral("MAN4416");
const QString kOk = QStringLiteral("OK");

} // namespace

TFAbout::TFAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFAbout"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    WindowLook::applyWindowLook(this);

    m_image2 = new QLabel(this);
    m_image2->setObjectName(QStringLiteral("Image2"));
    m_image2->setGeometry(32, 24, kPictureSize, kPictureSize);
    // The picture is stretched to the 81-pixel square whatever its own size.
    m_image2->setScaledContents(true);
    m_image2->setPixmap(QPixmap(QStringLiteral(":/app/product.png")));
    m_image2->setCursor(Qt::PointingHandCursor);
    m_image2->installEventFilter(this);

    m_label1 = WindowLook::makeLabel(this, "Label1", {128, 24}, true);
    m_label2 = WindowLook::makeLabel(this, "Label2", {128, 39}, true);
    m_label6 = WindowLook::makeLabel(this, "Label6", {128, 62});
    m_label9 = WindowLook::makeLabel(this, "Label9", {240, 62});
    m_label3 = WindowLook::makeLabel(this, "Label3", {128, 77});
    m_label10 = WindowLook::makeLabel(this, "Label10", {240, 77});
    m_label8 = WindowLook::makeLabel(this, "Label8", {128, 93});
    m_label12 = WindowLook::makeLabel(this, "Label12", {240, 93});
    m_label4 = WindowLook::makeLabel(this, "Label4", {316, 131});
    m_label4->setCursor(Qt::PointingHandCursor);
    m_label4->installEventFilter(this);

    m_lbButton1 = WindowLook::makeFlatButton(this, "LbButton1", {32, 115, 81, 22});
    // The flat button's style sheet is reused, with any left text alignment turned to centred.
    m_lbButton1->setStyleSheet(m_lbButton1->styleSheet().replace(QStringLiteral("text-align: left"),
                                                                 QStringLiteral("text-align: center")));
    connect(m_lbButton1, &QPushButton::clicked, this, &QDialog::accept);
    m_lbButton1->setDefault(true);

    setWindowTitle(kCaption);
    FormShow();
}

void TFAbout::FormShow()
{
    const QList<QPair<QLabel *, QString>> texts = {
        {m_label1, kSoftware},
        {m_label2, AppIdentity::SW_Desc},
        {m_label6, kSoftwareCode},
        {m_label9, AppIdentity::SW_Code},
        {m_label3, kVersion},
        {m_label10, AppIdentity::SW_Version},
        {m_label8, kDocumentCode},
        {m_label12, kDocument},
        {m_label4, AppIdentity::MakerWebAddress},
    };
    // adjustSize fits each label to its new text; each keeps the position given at construction.
    for (const auto &[label, text] : texts) {
        label->setText(text);
        label->adjustSize();
    }
    m_lbButton1->setText(kOk);
    setFixedSize(kClientWidth, kClientHeight);
    // With the box 425 wide, rect().center().x() is 212, so the box's left edge lands 212 pixels
    // left of the screen's usable centre. With no primary screen the box stays where it is.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void TFAbout::showEvent(QShowEvent *event)
{
    // Spontaneous shows come from the window system, such as restoring a minimized window; only
    // shows the program asks for redo the texts and the centring.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void TFAbout::Label4Click()
{
    QDesktopServices::openUrl(QUrl(AppIdentity::MakerHomePage));
}

bool TFAbout::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_image2 || watched == m_label4) && event->type() == QEvent::MouseButtonRelease) {
        Label4Click();
        // Returning true consumes the release, so the label gets no click handling of its own.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}
