#pragma once

#include "stepdialog.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// The template of an MQTT topic's payload: free text with keywords that the converter replaces.
// Takes its texts once, when it is created.
class TFTopicTemplate : public StepDialog
{
    Q_OBJECT

public:
    explicit TFTopicTemplate(QWidget *parent = nullptr);

    void Set_Lang() override;

    // The template shown when the window opens, and the one confirmed with OK.
    QString Template;

    void Btn_InsertClick();
    void Btn_OKClick();

    QPlainTextEdit *templateEdit() const { return m_edit; }
    QListWidget *keywordList() const { return m_keywords; }

protected:
    void FormShow() override;

private:
    QLabel *m_templateLabel = nullptr;
    QLabel *m_keywordLabel = nullptr;
    QPlainTextEdit *m_edit = nullptr;
    QListWidget *m_keywords = nullptr;
    QPushButton *m_insert = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
};
