/*
 * Dialog listing the configurations under the projects folder. FormShow reloads the list into SL
 * and preselects the active configuration, or else the first entry. Clicking an item copies its
 * name into Name_Conf, and a double click also accepts. The caller reads Name_Conf after the
 * dialog closes.
 */
#include "tfopenconf.h"

#include "appstate.h"
#include "configurations.h"
#include "texttable.h"

#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

TFOpenConf::TFOpenConf(QWidget *parent)
    : StepDialog("TFOpenConf", parent)
{
    m_label1 = WindowLook::makeLabel(this, "Label1", {16, 70});
    m_listBox1 = new QListWidget(this);
    m_listBox1->setObjectName(QStringLiteral("ListBox1"));
    connect(m_listBox1, &QListWidget::itemClicked, this, &TFOpenConf::ListBox1Click);
    connect(m_listBox1, &QListWidget::itemDoubleClicked, this, [this] {
        ListBox1Click();
        accept();
    });
    m_btnOk = WindowLook::makeFlatButton(this, "Btn_OK", {});
    m_btnCancel = WindowLook::makeFlatButton(this, "Btn_Cancel", {});
    connect(m_btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    setAcceptButton(m_btnOk);
    setMinimumSize(300, 250);
    resize(377, 351);
    Set_Lang();
}

void TFOpenConf::resizeEvent(QResizeEvent *event)
{
    // The list takes all the room between the label and the buttons.
    const int buttonTop = height() - 44;
    // With the starting size of 377 by 351, buttonTop is 307 and the list is 345 wide and 211
    // high. Each button is (377 - 48) / 2 = 164 wide, with a 16-pixel gap between the two.
    m_listBox1->setGeometry(16, 88, width() - 32, buttonTop - 96);
    const int buttonWidth = (width() - 32 - 16) / 2;
    m_btnOk->setGeometry(16, buttonTop, buttonWidth, 30);
    m_btnCancel->setGeometry(32 + buttonWidth, buttonTop, buttonWidth, 30);
    StepDialog::resizeEvent(event);
}

void TFOpenConf::Set_Lang()
{
    setCaptions(textAt(200), textAt(201));
    m_label1->setText(textAt(202));
    m_label1->adjustSize();
    m_btnOk->setText(textAt(203));
    m_btnCancel->setText(textAt(204));
    m_listBox1->setToolTip(textAt(205));
    m_btnOk->setToolTip(textAt(206));
    m_btnCancel->setToolTip(textAt(207));
}

void TFOpenConf::Load_Existing_Configuration()
{
    SL = Configurations::list(appState().Dir_Projects);
    m_listBox1->clear();
    m_listBox1->addItems(SL);
}

void TFOpenConf::FormShow()
{
    const AppState &state = appState();
    Load_Existing_Configuration();
    QString active;
    const QString prefix = state.Dir_Projects + QDir::separator();
    // The active configuration's folder name is the part of its path after the projects folder; a
    // path elsewhere leaves it empty.
    if (state.Active_Conf_Path.startsWith(prefix))
        active = state.Active_Conf_Path.mid(prefix.size());
    int row = Configurations::Search_Open_Conf(SL, active);
    // A negative row is taken as no match, and the first entry is chosen instead when there is
    // one.
    if (row < 0 && !SL.isEmpty())
        row = 0;
    if (row >= 0) {
        m_listBox1->setCurrentRow(row);
        Name_Conf = SL[row];
    } else {
        // With nothing to list, an earlier choice may name a folder that is gone: open nothing.
        Name_Conf.clear();
    }
}

void TFOpenConf::ListBox1Click()
{
    if (m_listBox1->currentRow() >= 0)
        Name_Conf = SL.value(m_listBox1->currentRow());
}
