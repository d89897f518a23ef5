#pragma once

#include "stepdialog.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TOPC_UA_Server;

// Adds a server to the client access list or changes one: shows only the credentials the chosen
// authorization needs, locks the security policy to "None" while the security type is "None", and
// refuses OK while a required field is empty.
class TFOPC_UA_Add_Server : public StepDialog
{
    Q_OBJECT

public:
    enum : int { AddMode = 1, ModifyMode = 2 };

    explicit TFOPC_UA_Add_Server(QWidget *parent = nullptr);

    void Set_Lang() override;

    // 1 adds (the controls are reset on opening), 2 modifies (the controls keep what the editor put in).
    int FormType = AddMode;

    // The editor's hand-over: record to controls before a Modify, controls to record after OK. Every
    // field is copied whatever the authorization, so hidden credentials stay in the record.
    void fillFromServer(const TOPC_UA_Server &server);
    void copyToServer(TOPC_UA_Server &server) const;

    void Change_Fields();
    void Check_Authorization();
    bool Controlla_Dati();
    void Btn_OKClick();

protected:
    void FormShow() override;

private:
    QLabel *addRowLabel(const char *name);
    void placeRow(QWidget *control, QLabel *label, int top);

    QCheckBox *m_enable = nullptr;
    QLineEdit *m_address = nullptr;
    QComboBox *m_auth = nullptr;
    QLineEdit *m_user = nullptr;
    QLineEdit *m_pass = nullptr;
    QPlainTextEdit *m_certificate = nullptr;
    QPlainTextEdit *m_privateKey = nullptr;
    QComboBox *m_secType = nullptr;
    QComboBox *m_secPolicy = nullptr;
    QLineEdit *m_mnemonic = nullptr;
    QLabel *m_lAddress = nullptr;
    QLabel *m_lAuth = nullptr;
    QLabel *m_lUser = nullptr;
    QLabel *m_lPass = nullptr;
    QLabel *m_lCertificate = nullptr;
    QLabel *m_lPrivateKey = nullptr;
    QLabel *m_lSecType = nullptr;
    QLabel *m_lSecPolicy = nullptr;
    QLabel *m_lMnemonic = nullptr;
    QPushButton *m_btnOk = nullptr;
    QPushButton *m_btnCancel = nullptr;
};
