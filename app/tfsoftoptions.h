#pragma once

#include "stepdialog.h"

#include <QStringList>
#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QWidget;
class VersionQuery;

// Software options: the language of the texts (applied at once), internet access and the version check
// at start, and two behaviours of the editor tables. The application state changes only on OK.
class TFSoftOptions : public StepDialog
{
    Q_OBJECT

public:
    static constexpr int SlotsPerPage = 6;

    explicit TFSoftOptions(QWidget *parent = nullptr);

    void Set_Lang() override;

    // Refreshes the texts of every window after a language change; without one, only this dialog's.
    void setChangeLanguageAction(std::function<void()> action) { m_changeLanguage = std::move(action); }

    void Create_Lang_List();
    void Update_Lang_Page(int Num_Page);
    // Shared by Btn_Prev and Btn_Next.
    void Btn_NextClick(QObject *sender);
    // Slot 1 to 6 of the page shown, picture or label alike.
    void LangClick(int slot);
    void Update_CheckBox();
    // Shared by the four check boxes.
    void CB_En_ConClick();
    // Starts the version check; LL_Check_Update shows the answer when it comes.
    void Btn_Check_UpdateClick();
    void LL_Check_UpdateLinkClick(const QString &link);
    void Btn_OKClick();

    int pageCount() const { return int((SL_Languages.size() + SlotsPerPage - 1) / SlotsPerPage); }
    VersionQuery *versionQuery() const { return m_versionQuery; }

    QStringList SL_Languages; // language file names, sorted without regard to case
    int Show_Page = 1;
    QString Language_In_Use;

protected:
    void FormShow() override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class CheckResult
    {
        None,
        Newer,
        NotNewer
    };

    QWidget *buildLanguagePage();
    QWidget *buildConnectionPage();
    QWidget *buildSettingsPage();
    void showCheckResult();
    void setSelectedLanguageLabel();
    void setPageLabel(int page, int count);
    void onVersionReply(const QString &reply);

    QTabWidget *m_pcOptions = nullptr;
    QWidget *m_tsLanguage = nullptr;
    QWidget *m_tsConOptions = nullptr;
    QWidget *m_tsSoftSettings = nullptr;

    QLabel *m_lSelLang = nullptr;
    std::array<QLabel *, SlotsPerPage> m_flags{};
    std::array<QLabel *, SlotsPerPage> m_names{};
    QLabel *m_lPageLang = nullptr;
    QPushButton *m_btnPrev = nullptr;
    QPushButton *m_btnNext = nullptr;

    QCheckBox *m_cbEnCon = nullptr;
    QCheckBox *m_cbUpdate = nullptr;
    QPushButton *m_btnCheckUpdate = nullptr;
    QLabel *m_llCheckUpdate = nullptr;

    QCheckBox *m_cbJumpTable = nullptr;
    QCheckBox *m_cbAutoSize = nullptr;

    QPushButton *m_btnOk = nullptr;
    QPushButton *m_btnCancel = nullptr;

    bool m_listed = false; // the language list has been read once
    CheckResult m_checkResult = CheckResult::None;
    VersionQuery *m_versionQuery = nullptr;
    std::function<void()> m_changeLanguage;
};
