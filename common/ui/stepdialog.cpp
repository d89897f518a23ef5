/*
 * Gives every modal window the common look and title panel. It runs FormShow on each show the
 * program starts, and offers helpers for captions, fixed centred size and Enter handling.
 */
#include "stepdialog.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

StepDialog::StepDialog(const char *objectName, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QString::fromLatin1(objectName));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    WindowLook::applyWindowLook(this);
    m_title = WindowLook::makeTitlePanel(this);
}

void StepDialog::showEvent(QShowEvent *event)
{
    // Spontaneous show events come from the window system, for example on un-minimising, so
    // FormShow runs only when the program itself opens the window.
    if (!event->spontaneous())
        FormShow();
    QDialog::showEvent(event);
}

void StepDialog::setCaptions(const QString &caption, const QString &description)
{
    setWindowTitle(caption);
    m_title.L_SW_Desc->setText(description);
    m_title.L_SW_Desc->adjustSize();
}

void StepDialog::setFixedClientSize(int width, int height)
{
    setFixedSize(width, height);
    // Centred on the primary screen. Without one the window keeps its position.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void StepDialog::setAcceptButton(QPushButton *ok)
{
    // An auto-default button takes Enter while it has the focus. The default button gets Enter
    // everywhere else.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(true);
    ok->setDefault(true);
}
