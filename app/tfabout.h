#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The about box: the software's identity in fixed texts (never translated) and the maker's web address.
class TFAbout : public QDialog
{
    Q_OBJECT

public:
    explicit TFAbout(QWidget *parent = nullptr);

    // Shared by the product picture and the web address: opens the maker's home page.
    void Label4Click();

protected:
    void FormShow();
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_image2 = nullptr;
    QLabel *m_label1 = nullptr;
    QLabel *m_label2 = nullptr;
    QLabel *m_label3 = nullptr;
    QLabel *m_label4 = nullptr;
    QLabel *m_label6 = nullptr;
    QLabel *m_label8 = nullptr;
    QLabel *m_label9 = nullptr;
    QLabel *m_label10 = nullptr;
    QLabel *m_label12 = nullptr;
    QPushButton *m_lbButton1 = nullptr;
};
