/*
 * Options dialog with three pages. The language page shows the files of the language folder as
 * flag-and-name slots, one page at a time; the connection page holds the internet and update boxes
 * and a one-off version check; the settings page holds two further boxes. FormShow copies AppState
 * into the controls and relists the languages. Choosing a language loads its texts into the text
 * table at once, while only Btn_OKClick writes the language and boxes back to AppState. The
 * version query runs asynchronously: Btn_Check_UpdateClick starts it, onVersionReply shows the
 * result, and hiding the dialog aborts it.
 */
#include "tfsoftoptions.h"

#include "appstate.h"
#include "messageservice.h"
#include "texttable.h"
#include "versioncheck.h"
#include "versionquery.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QUrl>
#include <algorithm>

namespace {

constexpr int kClientWidth = 509;
constexpr int kClientHeight = 373;
constexpr int kFlagSize = 48;
// Slot k sits in column k / 3 and row k % 3, three slots to a column.
constexpr int kSlotTops[] = {40, 94, 148};
constexpr int kColumnLefts[] = {16, 248};
constexpr int kNameWidth = 170;

// Indices into the text table for this dialog's texts.
constexpr int kTextCaption = 300;
constexpr int kTextDescription = 301;
constexpr int kTextLanguagePage = 302;
constexpr int kTextConnectionPage = 303;
constexpr int kTextSelectedLanguage = 304;
constexpr int kTextPage = 305;
constexpr int kTextPageOf = 306;
constexpr int kTextPrevious = 307;
constexpr int kTextNext = 308;
constexpr int kTextEnableInternet = 309;
constexpr int kTextUpdateAtStart = 310;
constexpr int kTextCheckUpdate = 311;
constexpr int kTextOk = 312;
constexpr int kTextCancel = 313;
constexpr int kTextNewVersion = 314;
constexpr int kTextNoUpdate = 315;
constexpr int kTextAskChangeFrom = 316;
constexpr int kTextAskChangeTo = 317;
constexpr int kTextAskChangeEnd = 318;
constexpr int kTextSettingsPage = 319;
constexpr int kTextJumpField = 320;
constexpr int kTextAutoSize = 321;

const QString kLanguageExtension = QStringLiteral(".lng");

QString languageName(const QString &fileName)
{
    // "Italiano.lng" gives "Italiano"; this is only called on names that matched the *.lng filter.
    return fileName.chopped(kLanguageExtension.size());
}

QWidget *makePage(const char *objectName)
{
    auto *page = new QWidget;
    page->setObjectName(QString::fromLatin1(objectName));
    WindowLook::applyWindowLook(page);
    return page;
}

QCheckBox *makeCheckBox(QWidget *parent, const char *objectName, QPoint topLeft)
{
    auto *box = new QCheckBox(parent);
    box->setObjectName(QString::fromLatin1(objectName));
    box->move(topLeft);
    return box;
}

// The picture of a language: its own, else the default flag, else none.
QPixmap flagPicture(const QString &dirLanguage, const QString &name)
{
    const QDir dir(dirLanguage);
    QString path = dir.filePath(name + QStringLiteral(".bmp"));
    if (!QFileInfo::exists(path))
        path = dir.filePath(QStringLiteral("DefaultFlag.bmp"));
    if (!QFileInfo::exists(path))
        return QPixmap();
    QPixmap picture(path); // a file that is no picture shows as none
    // Only larger pictures are scaled: 96 by 64 becomes 48 by 32, while a 32 by 32 picture stays
    // as it is and is centred in its slot.
    if (!picture.isNull() && (picture.width() > kFlagSize || picture.height() > kFlagSize))
        picture = picture.scaled(kFlagSize, kFlagSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return picture;
}

} // namespace

TFSoftOptions::TFSoftOptions(QWidget *parent)
    : StepDialog("TFSoftOptions", parent), m_versionQuery(new VersionQuery(this))
{
    m_pcOptions = new QTabWidget(this);
    m_pcOptions->setObjectName(QStringLiteral("PC_Options"));
    // The tab area spans the client width less 8 pixels on each side: 509 - 16 = 493.
    m_pcOptions->setGeometry(8, 64, kClientWidth - 16, 258);
    m_pcOptions->addTab(buildLanguagePage(), QString());
    m_pcOptions->addTab(buildConnectionPage(), QString());
    m_pcOptions->addTab(buildSettingsPage(), QString());

    m_btnOk = WindowLook::makeFlatButton(this, "Btn_OK", {272, 333, 110, 30});
    m_btnCancel = WindowLook::makeFlatButton(this, "Btn_Cancel", {391, 333, 110, 30});
    connect(m_btnOk, &QPushButton::clicked, this, &TFSoftOptions::Btn_OKClick);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    setAcceptButton(m_btnOk);
    connect(m_versionQuery, &VersionQuery::finished, this, &TFSoftOptions::onVersionReply);

    setFixedClientSize(kClientWidth, kClientHeight);
    // The connection page is current only until FormShow, which switches to the language page.
    m_pcOptions->setCurrentWidget(m_tsConOptions);
    Set_Lang();
}

QWidget *TFSoftOptions::buildLanguagePage()
{
    m_tsLanguage = makePage("TS_Language");
    m_lSelLang = WindowLook::makeLabel(m_tsLanguage, "L_Sel_Lang", {16, 12}, true);
    for (int k = 0; k < SlotsPerPage; ++k) {
        // With k = 3, column index 1 and row index 0 put slot 4 at left 248, top 40, with its name
        // label at left 304.
        const int left = kColumnLefts[k / 3];
        const int top = kSlotTops[k % 3];
        const QByteArray number = QByteArray::number(k + 1);
        auto *flag = new QLabel(m_tsLanguage);
        flag->setObjectName(QString::fromLatin1("I_L" + number));
        flag->setGeometry(left, top, kFlagSize, kFlagSize);
        flag->setAlignment(Qt::AlignCenter);
        QLabel *name =
            WindowLook::makeLabel(m_tsLanguage, ("L_L" + number).constData(), {left + kFlagSize + 8, top});
        name->setFixedSize(kNameWidth, kFlagSize);
        name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        name->setWordWrap(true);
        // Both the flag and the name of a slot react to clicks through eventFilter.
        for (QLabel *clickable : {flag, name}) {
            clickable->setCursor(Qt::PointingHandCursor);
            clickable->installEventFilter(this);
        }
        m_flags[k] = flag;
        m_names[k] = name;
    }
    m_lPageLang = WindowLook::makeLabel(m_tsLanguage, "L_Page_Lang", {16, 210});
    m_btnPrev = WindowLook::makeFlatButton(m_tsLanguage, "Btn_Prev", {248, 202, 110, 28});
    m_btnNext = WindowLook::makeFlatButton(m_tsLanguage, "Btn_Next", {364, 202, 110, 28});
    for (QPushButton *button : {m_btnPrev, m_btnNext})
        connect(button, &QPushButton::clicked, this, [this, button] { Btn_NextClick(button); });
    return m_tsLanguage;
}

QWidget *TFSoftOptions::buildConnectionPage()
{
    m_tsConOptions = makePage("TS_Con_Options");
    m_cbEnCon = makeCheckBox(m_tsConOptions, "CB_En_Con", {16, 16});
    m_cbUpdate = makeCheckBox(m_tsConOptions, "CB_Update", {40, 44});
    m_btnCheckUpdate = WindowLook::makeFlatButton(m_tsConOptions, "Btn_Check_Update", {16, 84, 220, 30});
    m_llCheckUpdate = WindowLook::makeLabel(m_tsConOptions, "LL_Check_Update", {16, 128});
    m_llCheckUpdate->setTextFormat(Qt::RichText);
    m_llCheckUpdate->setOpenExternalLinks(false);
    m_llCheckUpdate->hide();
    connect(m_btnCheckUpdate, &QPushButton::clicked, this, &TFSoftOptions::Btn_Check_UpdateClick);
    connect(m_llCheckUpdate, &QLabel::linkActivated, this, &TFSoftOptions::LL_Check_UpdateLinkClick);
    return m_tsConOptions;
}

QWidget *TFSoftOptions::buildSettingsPage()
{
    m_tsSoftSettings = makePage("TS_Soft_Settings");
    m_cbJumpTable = makeCheckBox(m_tsSoftSettings, "CB_Soft_Set_Jump_Table", {16, 16});
    m_cbAutoSize = makeCheckBox(m_tsSoftSettings, "CB_DoubleClick_Auto_Size", {16, 44});
    for (QCheckBox *box : {m_cbEnCon, m_cbUpdate, m_cbJumpTable, m_cbAutoSize})
        connect(box, &QCheckBox::toggled, this, &TFSoftOptions::CB_En_ConClick);
    return m_tsSoftSettings;
}

void TFSoftOptions::Set_Lang()
{
    setCaptions(textAt(kTextCaption), textAt(kTextDescription));
    m_pcOptions->setTabText(m_pcOptions->indexOf(m_tsLanguage), textAt(kTextLanguagePage));
    m_pcOptions->setTabText(m_pcOptions->indexOf(m_tsConOptions), textAt(kTextConnectionPage));
    m_pcOptions->setTabText(m_pcOptions->indexOf(m_tsSoftSettings), textAt(kTextSettingsPage));
    setSelectedLanguageLabel();
    // Once the list is known the label keeps telling the page really shown.
    if (m_listed)
        setPageLabel(Show_Page, pageCount());
    else
        setPageLabel(1, 1);
    m_btnPrev->setText(textAt(kTextPrevious));
    m_btnNext->setText(textAt(kTextNext));
    m_cbEnCon->setText(textAt(kTextEnableInternet));
    m_cbUpdate->setText(textAt(kTextUpdateAtStart));
    m_btnCheckUpdate->setText(textAt(kTextCheckUpdate));
    m_btnOk->setText(textAt(kTextOk));
    m_btnCancel->setText(textAt(kTextCancel));
    m_cbJumpTable->setText(textAt(kTextJumpField));
    m_cbAutoSize->setText(textAt(kTextAutoSize));
    for (QCheckBox *box : {m_cbEnCon, m_cbUpdate, m_cbJumpTable, m_cbAutoSize})
        box->adjustSize();
    // Redraws a shown check result so its text follows the new language.
    showCheckResult();
}

void TFSoftOptions::FormShow()
{
    const AppState &state = appState();
    Language_In_Use = state.Language_Sel;
    Create_Lang_List();
    Update_CheckBox();
    // A result from an earlier showing is hidden.
    m_checkResult = CheckResult::None;
    showCheckResult();
    m_pcOptions->setCurrentWidget(m_tsLanguage);
    m_cbEnCon->setChecked(state.En_Internet);
    m_cbUpdate->setChecked(state.En_Update);
    m_cbJumpTable->setChecked(state.En_Jump_Field);
    m_cbAutoSize->setChecked(state.En_DblClick_Auto_Size);
    Update_CheckBox(); // a box already in that state sends no signal
}

void TFSoftOptions::hideEvent(QHideEvent *event)
{
    // An answer that comes after the dialog closed has nowhere to go.
    m_versionQuery->abort();
    // Otherwise the busy cursor of a running check would remain.
    unsetCursor();
    StepDialog::hideEvent(event);
}

void TFSoftOptions::Create_Lang_List()
{
    SL_Languages.clear();
    const QDir dir(appState().Dir_Language);
    // Only the exact extension: the name without it must find the same file again when it is loaded.
    const QFileInfoList entries =
        dir.entryInfoList({QStringLiteral("*") + kLanguageExtension},
                          QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive);
    for (const QFileInfo &entry : entries) {
        // Read-only files (no write permission for their owner) are left out of the list, as are folders.
        if (entry.isFile() && entry.permissions().testFlag(QFileDevice::WriteOwner))
            SL_Languages << entry.fileName();
    }
    std::sort(SL_Languages.begin(), SL_Languages.end(), [](const QString &a, const QString &b) {
        // Names equal apart from case are ordered case-sensitively, so "Deutsch.lng" comes before
        // "deutsch.lng" and the order never depends on the folder listing.
        const int folded = QString::compare(a, b, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a < b;
    });
    // From now on Set_Lang shows the real page number instead of page 1 of 1.
    m_listed = true;
    // A new list always starts again at the first page.
    Show_Page = 1;
    Update_Lang_Page(1);
}

void TFSoftOptions::Update_Lang_Page(int Num_Page)
{
    const int count = pageCount();
    setSelectedLanguageLabel();
    setPageLabel(Num_Page, count);
    // Previous is hidden on page 1 and Next on the last page; with a single page both are hidden.
    m_btnPrev->setVisible(Num_Page != 1);
    m_btnNext->setVisible(Num_Page != count);

    const int first = SlotsPerPage * (Num_Page - 1);
    // With, say, six slots a page, eight files and page 2, first is 6 and filled is clamp(2, 0, 6)
    // = 2, so slots 1 and 2 show and the rest hide.
    const int filled = std::clamp(int(SL_Languages.size()) - first, 0, SlotsPerPage);
    for (int k = 0; k < SlotsPerPage; ++k) {
        const bool shown = k < filled;
        m_names[k]->setVisible(shown);
        m_flags[k]->setVisible(shown);
        if (!shown)
            continue;
        const QString name = languageName(SL_Languages[first + k]);
        m_names[k]->setText(name);
        const QPixmap picture = flagPicture(appState().Dir_Language, name);
        m_flags[k]->setPixmap(picture);
        // A language with no picture keeps its name visible; only the flag hides.
        m_flags[k]->setVisible(!picture.isNull());
    }
}

void TFSoftOptions::Btn_NextClick(QObject *sender)
{
    const int count = pageCount();
    if (sender == m_btnNext) {
        // Show_Page moves only within 1 to pageCount(); at either end it stays put and the same
        // page is redrawn.
        if (count >= Show_Page + 1)
            ++Show_Page;
    } else if (Show_Page - 1 > 0) {
        --Show_Page;
    }
    Update_Lang_Page(Show_Page);
}

void TFSoftOptions::LangClick(int slot)
{
    // Slot is 1-based: on page 2 with, say, six slots a page, slot 1 is index 6.
    const int index = SlotsPerPage * (Show_Page - 1) + slot - 1;
    // Slots past the end of the list, such as empty slots on the last page, are ignored.
    if (slot < 1 || slot > SlotsPerPage || index < 0 || index >= SL_Languages.size())
        return;
    const QString name = languageName(SL_Languages[index]);
    const QString question = textAt(kTextAskChangeFrom) + Language_In_Use + textAt(kTextAskChangeTo) + name +
                             textAt(kTextAskChangeEnd);
    // Any answer but Yes leaves the language and the texts unchanged.
    if (askYesNo(question) != MessageAnswer::Yes)
        return;

    Language_In_Use = name;
    // The table takes the new language now; the stored choice changes only when the dialog is confirmed.
    AppState &state = appState();
    const QString remembered = state.Language_Sel;
    state.Language_Sel = name;
    Text_Table().Load_Language(state.Dir_Language, state.Language_Sel);
    state.Language_Sel = remembered;

    // When a change-language callback is set, it is called instead of this dialog's own Set_Lang.
    if (m_changeLanguage)
        m_changeLanguage();
    else
        Set_Lang();
    // The label is set again last, so it shows Language_In_Use whatever the callback did.
    setSelectedLanguageLabel();
}

void TFSoftOptions::Update_CheckBox()
{
    // The update box can be used only while internet use is on.
    m_cbUpdate->setEnabled(m_cbEnCon->isChecked());
    // Stays off while a check is running, so one runs at a time.
    m_btnCheckUpdate->setEnabled(m_cbEnCon->isChecked() && m_cbUpdate->isChecked() &&
                                 !m_versionQuery->isRunning());
}

void TFSoftOptions::CB_En_ConClick()
{
    Update_CheckBox();
}

void TFSoftOptions::Btn_Check_UpdateClick()
{
    m_checkResult = CheckResult::None;
    showCheckResult();
    setCursor(Qt::BusyCursor);
    // The reply arrives later through finished, which the constructor connects to onVersionReply.
    m_versionQuery->start();
    // Called after start so that the check button is disabled while the query runs.
    Update_CheckBox();
}

void TFSoftOptions::onVersionReply(const QString &reply)
{
    unsetCursor();
    // Check_Version decides from the reply text whether a newer version exists.
    m_checkResult = VersionCheck::Check_Version(reply) ? CheckResult::Newer : CheckResult::NotNewer;
    showCheckResult();
    Update_CheckBox();
}

void TFSoftOptions::showCheckResult()
{
    switch (m_checkResult) {
    case CheckResult::None:
        m_llCheckUpdate->hide();
        return;
    case CheckResult::Newer:
        // The label takes rich text, so the download link is clickable; LL_Check_UpdateLinkClick
        // opens it because the label does not open external links itself.
        m_llCheckUpdate->setText(VersionCheck::downloadLink(textAt(kTextNewVersion)));
        break;
    case CheckResult::NotNewer:
        // Escaped so that characters such as < or & in the translated text show literally in the
        // rich-text label.
        m_llCheckUpdate->setText(textAt(kTextNoUpdate).toHtmlEscaped());
        break;
    }
    m_llCheckUpdate->adjustSize();
    m_llCheckUpdate->show();
}

void TFSoftOptions::LL_Check_UpdateLinkClick(const QString &link)
{
    QDesktopServices::openUrl(QUrl(link));
}

void TFSoftOptions::Btn_OKClick()
{
    AppState &state = appState();
    // Language_In_Use holds the last language confirmed in LangClick, or the stored one when none
    // was chosen.
    state.Language_Sel = Language_In_Use;
    state.En_Internet = m_cbEnCon->isChecked();
    state.En_Update = m_cbUpdate->isChecked();
    state.En_Jump_Field = m_cbJumpTable->isChecked();
    state.En_DblClick_Auto_Size = m_cbAutoSize->isChecked();
    // The main window saves the settings and sets its timer from En_Internet and En_Update.
    accept();
}

void TFSoftOptions::setSelectedLanguageLabel()
{
    m_lSelLang->setText(textAt(kTextSelectedLanguage) + Language_In_Use);
    m_lSelLang->adjustSize();
}

void TFSoftOptions::setPageLabel(int page, int count)
{
    m_lPageLang->setText(textAt(kTextPage) + QString::number(page) + textAt(kTextPageOf) +
                         QString::number(count));
    m_lPageLang->adjustSize();
}

bool TFSoftOptions::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        for (int k = 0; k < SlotsPerPage; ++k) {
            // Slots are passed 1-based: the widgets of slot index 0 give LangClick(1).
            if (watched == m_flags[k] || watched == m_names[k]) {
                LangClick(k + 1);
                // Returning true stops the label from handling the release itself.
                return true;
            }
        }
    }
    return StepDialog::eventFilter(watched, event);
}
