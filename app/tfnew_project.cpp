/*
 * Dialog that takes a new configuration name and asks Configurations to create it under the
 * projects folder. On success it makes that configuration the active one in AppState, with its
 * file paths derived.
 */
#include "tfnew_project.h"

#include "appstate.h"
#include "configurations.h"
#include "messageservice.h"
#include "texttable.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFNew_Project::TFNew_Project(QWidget *parent)
    : StepDialog("TFNew_Project", parent)
{
    m_label1 = WindowLook::makeLabel(this, "Label1", {16, 70});
    m_eNewProj = new QLineEdit(this);
    m_eNewProj->setObjectName(QStringLiteral("E_New_Proj"));
    m_eNewProj->setGeometry(16, 88, 299, 22);
    // Enter in the name field does what OK does.
    m_btnOk = WindowLook::makeFlatButton(this, "Btn_OK", {16, 120, 140, 30});
    m_btnCancel = WindowLook::makeFlatButton(this, "Btn_Cancel", {175, 120, 140, 30});
    connect(m_btnOk, &QPushButton::clicked, this, &TFNew_Project::Btn_OKClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    setAcceptButton(m_btnOk);
    setFixedClientSize(331, 162);
    Set_Lang();
}

void TFNew_Project::Set_Lang()
{
    setCaptions(textAt(100), textAt(101));
    m_label1->setText(textAt(102));
    m_label1->adjustSize();
    m_btnOk->setText(textAt(103));
    m_btnCancel->setText(textAt(104));
    m_eNewProj->setToolTip(textAt(108));
    m_btnOk->setToolTip(textAt(109));
    m_btnCancel->setToolTip(textAt(110));
}

void TFNew_Project::FormShow()
{
    // Cleared on every show, so a name typed before a cancel is not offered again.
    m_eNewProj->clear();
    m_eNewProj->setFocus();
}

void TFNew_Project::Btn_OKClick()
{
    AppState &state = appState();
    const QString name = m_eNewProj->text();
    const MessageText error = Configurations::create(state.Dir_Projects, name);
    // A non-null MessageText is a refusal; the dialog stays open so another name can be tried.
    if (!error.isNull()) {
        showError(error.render());
        return;
    }
    state.Active_Conf_Name = name;
    // The path is built from the name exactly as typed, and Set_Files must follow so the File_
    // paths point into the new folder.
    state.Active_Conf_Path = state.Dir_Projects + QDir::separator() + name;
    state.Set_Files();
    accept();
}
