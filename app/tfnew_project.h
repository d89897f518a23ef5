#pragma once

#include "stepdialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the name of a new configuration, creates its folder and makes it the active one.
class TFNew_Project : public StepDialog
{
    Q_OBJECT

public:
    explicit TFNew_Project(QWidget *parent = nullptr);
    void Set_Lang() override;
    void Btn_OKClick();

protected:
    void FormShow() override;

private:
    QLabel *m_label1 = nullptr;
    QLineEdit *m_eNewProj = nullptr;
    QPushButton *m_btnOk = nullptr;
    QPushButton *m_btnCancel = nullptr;
};
