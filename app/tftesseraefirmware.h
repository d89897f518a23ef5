#pragma once

#include "localizedwindow.h"

#include <QHash>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;
class QTimer;
class QToolButton;
class QFrame;
class QAbstractButton;
class TFNew_Project;
class TFOpenConf;
class VersionQuery;

// The main window: the numbered steps, the active configuration, and the program-wide state's owner.
class TFTesseraeFirmWare : public QWidget, public LocalizedWindow
{
    Q_OBJECT

public:
    // What a button opens; returns true when the window it showed was confirmed.
    using StepAction = std::function<bool()>;

    explicit TFTesseraeFirmWare(QWidget *parent = nullptr);

    // Start-up: folders, settings file, text table, last configuration.
    void FormCreate();

    void Set_Lang() override;
    void Save_Setting();
    void Create_New_Project();
    void Open_Project();
    // Calls Set_Lang of every window of the program.
    void Change_Language();

    // The one click handler of every button of the window.
    void Btn_Click(QObject *button);

    // The configuration dialogs, created after this window.
    void setConfigurationDialogs(TFNew_Project *newProject, TFOpenConf *openConf);

    // The windows of later steps are reached through actions, so this window needs none of them.
    void setStepAction(const QString &buttonName, StepAction action);
    void setChangeLanguageAction(std::function<void()> action) { m_changeLanguage = std::move(action); }

    // The family's variants (--family): the sibling converters' buttons, hidden for this device, are
    // shown in a panel below the steps. Set before FormCreate.
    void setFamilyMode(bool on) { m_familyMode = on; }
    bool familyMode() const { return m_familyMode; }
    // A button of the family's editors and writers: takes the hidden button of that name or adds one,
    // gives it its caption and hint (text-table indexes, -1 for none) and what it opens. Without an
    // action the button is shown disabled. Shown only in the family mode; dispatched by Btn_Click.
    void addFamilyButton(const QString &name, int caption, int hint, StepAction action);
    QWidget *familyPanel() const { return m_familyPanel; }

    // Starts or stops the version-check timer as the options say; a timer that starts waits a minute.
    void updateTimerState();
    QTimer *Timer_Update() const { return m_timerUpdate; }
    QLabel *LL_Update() const { return m_llUpdate; }
    VersionQuery *versionQuery() const { return m_versionQuery; }

    // The timer's tick: asks for the current version without blocking the window; the answer shows or
    // hides LL_Update and the timer starts again with its two-hour period.
    void Timer_UpdateTimer();
    void LL_UpdateLinkClick(const QString &link);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildLayout();
    void setConfigurationLabels();
    void connectButton(QAbstractButton *button);
    void onVersionReply(const QString &reply);
    QPushButton *familyButton(const QString &name);
    void layoutFamilyPanel();

    QLabel *m_lSwCode = nullptr;
    QLabel *m_lSwDesc = nullptr;
    QLabel *m_llUpdate = nullptr;
    QLabel *m_lBegin = nullptr;
    QLabel *m_lNameConf = nullptr;
    QLabel *m_lNameConfL2 = nullptr;
    QLabel *m_lDorvik = nullptr;
    QList<QLabel *> m_stepLabels; // L_Step_1 .. L_Step_8
    QToolButton *m_btnInfo = nullptr;
    QToolButton *m_btnOpz = nullptr;
    QToolButton *m_btnClose = nullptr;
    QHash<QString, QPushButton *> m_buttons; // step and sibling buttons by name
    QTimer *m_timerUpdate = nullptr;
    VersionQuery *m_versionQuery = nullptr;

    TFNew_Project *m_newProject = nullptr;
    TFOpenConf *m_openConf = nullptr;
    QHash<QString, StepAction> m_actions;
    std::function<void()> m_changeLanguage;

    bool m_familyMode = false;
    QWidget *m_familyPanel = nullptr;
    QList<QPushButton *> m_familyButtons;          // in panel order
    QHash<QString, QPair<int, int>> m_familyTexts; // caption and hint by button name
};
