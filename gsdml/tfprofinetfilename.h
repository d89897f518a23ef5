#pragma once

#include "stepdialog.h"

#include <QDate>

class QLabel;
class QLineEdit;
class QPushButton;

// Composes the GSDML file's name from its fixed parts and the user's part.
class TFProfinetFileName : public StepDialog
{
    Q_OBJECT

public:
    // The date is the day the program started: the name keeps it for the whole run.
    explicit TFProfinetFileName(QWidget *parent = nullptr, const QDate &today = QDate::currentDate());

    void Set_Lang() override;
    void Btn_OKClick();

    QLabel *L_XML_Fix1 = nullptr;
    QLineEdit *E_XML_User = nullptr;
    QLabel *L_XML_Fix2 = nullptr;
    // The composed name, set by OK.
    QString Name_File_XML;

private:
    void FormCreate(const QDate &today);
    void placeNameRow();

    QLabel *m_label1 = nullptr;
    QLabel *m_label2 = nullptr;
    QLabel *m_label4 = nullptr;
    QLabel *m_label5 = nullptr;
    QPushButton *m_btnOk = nullptr;
    QPushButton *m_btnCancel = nullptr;
};
