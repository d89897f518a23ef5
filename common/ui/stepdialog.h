#pragma once

#include "localizedwindow.h"
#include "windowlook.h"

#include <QDialog>

class QPushButton;

// Base of the program's modal windows: the common look, the title panel, Set_Lang, and FormShow run
// every time the window is shown.
class StepDialog : public QDialog, public LocalizedWindow
{
    Q_OBJECT

public:
    explicit StepDialog(const char *objectName, QWidget *parent = nullptr);

protected:
    // Runs each time the window opens, before it is painted.
    virtual void FormShow() {}
    void showEvent(QShowEvent *event) override;

    // Sets the window caption and the description label of the title panel.
    void setCaptions(const QString &caption, const QString &description);
    // Enter anywhere in the window clicks ok unless another button has the focus (that one is clicked);
    // Escape cancels every StepDialog as QDialog does.
    void setAcceptButton(QPushButton *ok);
    // Fixed client size, centred on the screen.
    void setFixedClientSize(int width, int height);

    WindowLook::TitlePanel m_title;
};
