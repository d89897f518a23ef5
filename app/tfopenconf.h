#pragma once

#include "stepdialog.h"

#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

// Lists the configurations in PROJECTS and returns the one to open in Name_Conf.
class TFOpenConf : public StepDialog
{
    Q_OBJECT

public:
    explicit TFOpenConf(QWidget *parent = nullptr);
    void Set_Lang() override;
    void Load_Existing_Configuration();

    QStringList SL;
    QString Name_Conf;

protected:
    void FormShow() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void ListBox1Click();

    QLabel *m_label1 = nullptr;
    QListWidget *m_listBox1 = nullptr;
    QPushButton *m_btnOk = nullptr;
    QPushButton *m_btnCancel = nullptr;
};
