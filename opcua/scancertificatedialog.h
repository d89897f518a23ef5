#pragma once

#include "stepdialog.h"
#include "truststore.h"

class QLabel;
class QLineEdit;
class QPushButton;

// Shows a server certificate that is not accepted, with what its check found, and asks what to do:
// trust it from now on, trust it for this scan only, or reject it. A certificate that fails a check
// other than trust can only be rejected. Closing the window decides nothing.
class ScanCertificateDialog : public StepDialog
{
    Q_OBJECT

public:
    // The window's results besides Rejected (closed without a decision).
    enum Decision : int
    {
        Trust = 10,
        TrustOnce = 11,
        Reject = 12
    };

    explicit ScanCertificateDialog(QWidget *parent = nullptr);

    void Set_Lang() override;
    void showCheck(const uaprobe::CertificateCheck &check);
    QString findingsText() const;

private:
    QLineEdit *addField(const char *name, QLabel *&label);

    struct Field
    {
        QLabel *label;
        QLineEdit *value;
        int caption;
    };
    QList<Field> m_fields;
    QLabel *m_lChecks = nullptr;
    QLabel *m_checks = nullptr;
    QPushButton *m_btnTrust = nullptr;
    QPushButton *m_btnTrustOnce = nullptr;
    QPushButton *m_btnReject = nullptr;
    uaprobe::CertificateCheck m_check;
};
