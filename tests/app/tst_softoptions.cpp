/*
 * Drives the software options dialog the way a user reaches it, through the main window.
 * WindowSet::create builds every window once on a temporary home folder, and init resets the
 * shared appState, texts and settings file before each test. withOptions clicks the main window's
 * Options button, and ScriptedModals runs the test's code inside the modal dialog. makeLanguages
 * writes language files into the language folder, ScriptedMessages answers the change-language
 * question, and FakeUpdateServer answers the version query. Results are read from appState, from
 * Tessera.xml in the executable's folder, and from the visible labels and buttons.
 */
#include "appstate.h"
#include "fakeupdateserver.h"
#include "scriptedservices.h"
#include "settingsfile.h"
#include "shippedlanguages.h"
#include "texttable.h"
#include "tfnew_project.h"
#include "tfopenconf.h"
#include "tfsoftoptions.h"
#include "tftesseraefirmware.h"
#include "versionquery.h"
#include "windowset.h"

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// The options dialog as the user reaches it: through the main window's Options button, with the
// whole window set of the program behind it.
class tst_SoftOptions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void shippedLanguagesInstalledAtStart();
    void paging_data();
    void paging();
    void listSortedAndFiltered();
    void languageQuestionAndCancel();
    void languageConfirmedAndRestart();
    void pageLabelKeptAfterLanguageChange();
    void languageFileRemovedBeforeClick();
    void okAndCancelEffects_data();
    void okAndCancelEffects();
    void enablingRules_data();
    void enablingRules();
    void checkButton_data();
    void checkButton();
    void closingDropsRunningCheck();
    void infoButtonOpensAbout();

private:
    // Both paths are read from appState on each call rather than stored.
    QString languageDir() const { return appState().Dir_Language; }
    QString settingsPath() const { return QDir(appState().Dir_Exe).filePath(QStringLiteral("Tessera.xml")); }
    // Empties LANGUAGE and writes the named language files (and pictures: own flags red, default blue).
    void makeLanguages(const QStringList &names, const QStringList &withFlag = {}, bool defaultFlag = false);
    // Opens the options dialog through the main window and runs action on it; returns its result.
    bool withOptions(const std::function<void(TFSoftOptions &)> &action);
    // Fails the test when the slot's name label is hidden, then clicks it with the mouse as a user
    // would.
    static void clickSlot(TFSoftOptions &dialog, int slot);

    // Exists for the whole test case; initTestCase makes its path the program's home folder.
    QTemporaryDir m_home;
    // Set once in initTestCase and shared by every test, so any state a test changes has to be
    // undone; init does that.
    WindowSet *m_windows = nullptr;
};

namespace {

// Finds a control by object name anywhere under window and stops the whole run with qFatal when it
// is missing, so callers never get a null pointer.
template <typename T> T *child(QWidget &window, const QString &name)
{
    T *widget = window.findChild<T *>(name);
    if (!widget)
        qFatal("no control %s", qPrintable(name));
    return widget;
}

QLabel *label(QWidget &window, const QString &name)
{
    return child<QLabel>(window, name);
}

// Reads names in slot order 1 to SlotsPerPage and skips hidden slots; slots past the last language
// on a page are expected to be hidden, so the result is that page's list.
QStringList shownNames(TFSoftOptions &dialog)
{
    QStringList names;
    for (int k = 1; k <= TFSoftOptions::SlotsPerPage; ++k) {
        QLabel *name = label(dialog, QStringLiteral("L_L%1").arg(k));
        if (name->isVisible())
            names << name->text();
    }
    return names;
}

// A failing QVERIFY here only returns from this helper; the calling test goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

void writeFlag(const QString &path, const QColor &colour)
{
    // A bitmap of one solid colour, so any pixel shows which picture the dialog loaded.
    QImage image(32, 20, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(image.save(path, "BMP"));
}

QColor pictureColour(QLabel *picture)
{
    const QImage image = picture->pixmap().toImage();
    // Samples the centre pixel; a label with no pixmap gives an invalid colour, which never equals
    // a wanted colour.
    return image.isNull() ? QColor() : image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

void tst_SoftOptions::initTestCase()
{
    QVERIFY(m_home.isValid());
    // The home folder is set before the windows are created, because start-up places the shipped
    // language files there, as shippedLanguagesInstalledAtStart checks.
    appState().setHomeFolder(m_home.path());
    m_windows = &WindowSet::create();
    QVERIFY(m_windows->softOptions);
}

void tst_SoftOptions::init()
{
    AppState &state = appState();
    state.Language_Sel = QStringLiteral("English");
    // The chained assignment clears all four flags; updateTimerState then brings the main window's
    // update timer into line with them.
    state.En_Internet = state.En_Update = state.En_Jump_Field = state.En_DblClick_Auto_Size = false;
    m_windows->main->updateTimerState();
    // Reloading the built-in English texts and then calling Change_Language pushes them to every
    // window, so a language chosen in one test does not carry into the next; removing the settings
    // file lets tests check whether OK wrote it.
    Text_Table().Load_English_Texts();
    m_windows->Change_Language();
    QFile::remove(settingsPath());
}

void tst_SoftOptions::makeLanguages(const QStringList &names, const QStringList &withFlag, bool defaultFlag)
{
    QDir dir(languageDir());
    // removeRecursively deletes the folder itself, so it is recreated empty before the new files
    // are written.
    QVERIFY(dir.removeRecursively());
    QVERIFY(QDir().mkpath(languageDir()));
    for (const QString &name : names)
        writeFile(dir.filePath(name + QStringLiteral(".lng")),
                  "\xEF\xBB\xBFSTR0 = Begin " + name.toUtf8() + "\n");
    for (const QString &name : withFlag)
        writeFlag(dir.filePath(name + QStringLiteral(".bmp")), Qt::red);
    if (defaultFlag)
        writeFlag(dir.filePath(QStringLiteral("DefaultFlag.bmp")), Qt::blue);
}

bool tst_SoftOptions::withOptions(const std::function<void(TFSoftOptions &)> &action)
{
    ScriptedModals modals;
    bool ran = false;
    // The callback gets each modal dialog that opens; any dialog other than the options dialog is
    // ignored, and ran stays false for it.
    modals.then([&](QDialog &dialog) {
        auto *options = qobject_cast<TFSoftOptions *>(&dialog);
        if (!options)
            return;
        ran = true;
        action(*options);
    });
    m_windows->main->Btn_Click(m_windows->main->findChild<QObject *>(QStringLiteral("Btn_Opz")));
    // A missing or extra dialog only produces a warning; the result below is still read from the
    // shared options window.
    if (!ran || modals.opened != QStringList{QStringLiteral("TFSoftOptions")})
        qWarning("the options dialog did not open: %s", qPrintable(modals.opened.join(u',')));
    // The options dialog is one object kept in the window set, so its result after closing tells
    // whether OK or Cancel ended it.
    return m_windows->softOptions->result() == QDialog::Accepted;
}

void tst_SoftOptions::clickSlot(TFSoftOptions &dialog, int slot)
{
    QLabel *name = label(dialog, QStringLiteral("L_L%1").arg(slot));
    QVERIFY(name->isVisible());
    QTest::mouseClick(name, Qt::LeftButton);
}

void tst_SoftOptions::shippedLanguagesInstalledAtStart()
{
    // The window set was created on an empty home folder: start-up put the shipped languages in place.
    for (const char *name : {"English.lng", "English.bmp", "Italiano.lng", "Italiano.bmp"})
        QVERIFY2(QFileInfo::exists(QDir(languageDir()).filePath(QLatin1String(name))), name);
}

void tst_SoftOptions::paging_data()
{
    QTest::addColumn<QStringList>("languages");
    QTest::addColumn<QStringList>("withFlag");
    QTest::addColumn<bool>("defaultFlag");
    // The expected pages show six names per page, sorted without regard to case.
    QTest::addColumn<QList<QStringList>>("pages"); // names shown on each page

    const QStringList seven{"a1", "B2", "c3", "D4", "e5", "F6", "g7"};
    QTest::newRow("seven-without-pictures")
        << seven << QStringList() << false
        << QList<QStringList>{{"a1", "B2", "c3", "D4", "e5", "F6"}, {"g7"}};
    QTest::newRow("seven-own-and-default-pictures")
        << seven << QStringList{"a1", "g7"} << true
        << QList<QStringList>{{"a1", "B2", "c3", "D4", "e5", "F6"}, {"g7"}};
    QStringList thirteen;
    for (int i = 13; i >= 1; --i)
        thirteen << QStringLiteral("Lang%1").arg(i, 2, 10, QLatin1Char('0'));
    // The names are written in reverse order, so the expected pages prove the dialog sorts them;
    // only Lang07, on page 2, has its own picture.
    QTest::newRow("thirteen-three-pages")
        << thirteen << QStringList{"Lang07"} << false
        << QList<QStringList>{{"Lang01", "Lang02", "Lang03", "Lang04", "Lang05", "Lang06"},
                              {"Lang07", "Lang08", "Lang09", "Lang10", "Lang11", "Lang12"},
                              {"Lang13"}};
    // Exactly six languages fill one page, so neither Prev nor Next may show.
    QTest::newRow("six-one-page") << QStringList{"f", "e", "d", "c", "b", "a"} << QStringList() << true
                                  << QList<QStringList>{{"a", "b", "c", "d", "e", "f"}};
}

void tst_SoftOptions::paging()
{
    QFETCH(QStringList, languages);
    QFETCH(QStringList, withFlag);
    QFETCH(bool, defaultFlag);
    QFETCH(QList<QStringList>, pages);
    makeLanguages(languages, withFlag, defaultFlag);

    withOptions([&](TFSoftOptions &dialog) {
        QCOMPARE(child<QTabWidget>(dialog, "PC_Options")->currentWidget()->objectName(),
                 QStringLiteral("TS_Language"));
        QCOMPARE(label(dialog, "L_Sel_Lang")->text(), QStringLiteral("Selected Language : English"));
        auto *prev = child<QPushButton>(dialog, "Btn_Prev");
        auto *next = child<QPushButton>(dialog, "Btn_Next");
        const int count = int(pages.size());
        for (int p = 1; p <= count; ++p) {
            const QStringList &expected = pages[p - 1];
            QCOMPARE(shownNames(dialog), expected);
            QCOMPARE(label(dialog, "L_Page_Lang")->text(), QStringLiteral("Page %1 / %2").arg(p).arg(count));
            QCOMPARE(prev->isVisible(), p > 1);
            QCOMPARE(next->isVisible(), p < count);
            for (int k = 1; k <= TFSoftOptions::SlotsPerPage; ++k) {
                QLabel *picture = label(dialog, QStringLiteral("I_L%1").arg(k));
                if (k > expected.size()) {
                    QVERIFY(!picture->isVisible());
                    continue;
                }
                const QString name = expected[k - 1];
                // Expected picture: the language's own red flag if one was written, otherwise the
                // blue DefaultFlag.bmp if present, otherwise no picture, and the label is hidden.
                const QColor wanted = withFlag.contains(name) ? QColor(Qt::red)
                                      : defaultFlag           ? QColor(Qt::blue)
                                                              : QColor();
                QCOMPARE(picture->isVisible(), wanted.isValid());
                if (wanted.isValid())
                    QCOMPARE(pictureColour(picture), wanted);
            }
            if (p < count)
                next->click();
        }
        // Next is hidden on the last page; its handler does not go past it either.
        dialog.Btn_NextClick(next);
        QCOMPARE(dialog.Show_Page, count);
        for (int p = count; p > 1; --p)
            prev->click();
        QCOMPARE(dialog.Show_Page, 1);
        QCOMPARE(shownNames(dialog), pages.first());
        // With prev as sender the shared handler moves backward; with several pages, moving
        // forward would reach page 2, so staying at 1 shows it stopped at the first page.
        dialog.Btn_NextClick(prev);
        QCOMPARE(dialog.Show_Page, 1);
    });
}

void tst_SoftOptions::listSortedAndFiltered()
{
    // The expected list keeps dot files, sorts without regard to case (Alpha before ALPHA2 before
    // beta), and leaves out the write-protected file, the folder named Folder.lng, the upper-case
    // .LNG file and notes.txt.
    makeLanguages({"beta", "Alpha", "gamma", "ALPHA2", ".hidden", "ReadOnly"});
    const QDir dir(languageDir());
    // Owner and group may read but nobody may write; the expected list does not include this file.
    QVERIFY(
        QFile::setPermissions(dir.filePath("ReadOnly.lng"), QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    QVERIFY(dir.mkdir(QStringLiteral("Folder.lng")));
    writeFile(dir.filePath("Upper.LNG"), "STR0 = x\n");
    writeFile(dir.filePath("notes.txt"), "STR0 = x\n");

    withOptions([&](TFSoftOptions &dialog) {
        QCOMPARE(dialog.SL_Languages,
                 QStringList({".hidden.lng", "Alpha.lng", "ALPHA2.lng", "beta.lng", "gamma.lng"}));
        QCOMPARE(shownNames(dialog), QStringList({".hidden", "Alpha", "ALPHA2", "beta", "gamma"}));
    });

    // With no language files the page label reads "Page 1 / 0" and Next stays visible, but a click
    // leaves Show_Page at 1.
    makeLanguages({});
    withOptions([&](TFSoftOptions &dialog) {
        QVERIFY(shownNames(dialog).isEmpty());
        QCOMPARE(label(dialog, "L_Page_Lang")->text(), QStringLiteral("Page 1 / 0"));
        QVERIFY(!child<QPushButton>(dialog, "Btn_Prev")->isVisible());
        auto *next = child<QPushButton>(dialog, "Btn_Next");
        QVERIFY(next->isVisible());
        next->click();
        QCOMPARE(dialog.Show_Page, 1);
        QCOMPARE(label(dialog, "L_Page_Lang")->text(), QStringLiteral("Page 1 / 0"));
    });
}

void tst_SoftOptions::languageQuestionAndCancel()
{
    makeLanguages({});
    // Restores English and Italiano into the emptied folder, giving exactly two slots.
    ShippedLanguages::installMissing(languageDir());
    ScriptedMessages messages;
    TFTesseraeFirmWare &main = *m_windows->main;
    const bool accepted = withOptions([&](TFSoftOptions &dialog) {
        QCOMPARE(shownNames(dialog), QStringList({"English", "Italiano"}));
        // A No answer must leave the main window's texts and the selected-language label
        // unchanged.
        messages.answerNext(MessageAnswer::No);
        clickSlot(dialog, 2);
        QCOMPARE(messages.texts(),
                 QStringList{"Do you want to change the Language from English to Italiano?"});
        QCOMPARE(messages.shown.first().buttons, MessageButtons::YesNo);
        QCOMPARE(label(main, "L_Begin")->text(), QStringLiteral("Begin"));
        QCOMPARE(label(dialog, "L_Sel_Lang")->text(), QStringLiteral("Selected Language : English"));

        messages.answerNext(MessageAnswer::Yes);
        QTest::mouseClick(label(dialog, "I_L2"), Qt::LeftButton); // the picture answers like the name
        QCOMPARE(messages.shown.size(), 2);
        // Every window takes the new texts at once; the stored choice waits for OK.
        QCOMPARE(label(main, "L_Begin")->text(), QStringLiteral("Inizio"));
        QCOMPARE(child<QPushButton>(main, "Btn_New")->text(), QStringLiteral("Nuova Configurazione"));
        QCOMPARE(m_windows->newProject->windowTitle(), QStringLiteral("Crea Nuova Configurazione"));
        QCOMPARE(m_windows->openConf->windowTitle(), QStringLiteral("Apri Configurazione"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Opzioni del Software"));
        QCOMPARE(label(dialog, "L_SW_Desc")->text(), QStringLiteral("Opzioni del Software"));
        QCOMPARE(child<QPushButton>(dialog, "Btn_OK")->text(), QStringLiteral("OK"));
        QCOMPARE(child<QPushButton>(dialog, "Btn_Cancel")->text(), QStringLiteral("Annulla"));
        QCOMPARE(child<QTabWidget>(dialog, "PC_Options")->tabText(1),
                 QStringLiteral("Opzioni di Connessione"));
        QCOMPARE(label(dialog, "L_Sel_Lang")->text(), QStringLiteral("Lingua Selezionata : Italiano"));
        QCOMPARE(dialog.Language_In_Use, QStringLiteral("Italiano"));
        // While the dialog is open, only the dialog's Language_In_Use changes; appState still
        // holds English.
        QCOMPARE(appState().Language_Sel, QStringLiteral("English"));
        clickButton(dialog, "Btn_Cancel");
    });
    QVERIFY(!accepted);
    // Cancel keeps the stored language and writes nothing; the texts stay for this run.
    QCOMPARE(appState().Language_Sel, QStringLiteral("English"));
    QVERIFY(!QFileInfo::exists(settingsPath()));
    QCOMPARE(label(main, "L_Begin")->text(), QStringLiteral("Inizio"));

    // Next time the question comes in the language on screen, from the stored language.
    withOptions([&](TFSoftOptions &dialog) {
        // The label wording is Italian, from the texts left on screen, while the name shown is the
        // stored language.
        QCOMPARE(label(dialog, "L_Sel_Lang")->text(), QStringLiteral("Lingua Selezionata : English"));
        messages.answerNext(MessageAnswer::No);
        clickSlot(dialog, 2);
        QCOMPARE(messages.texts().last(), QStringLiteral("Vuoi cambiare la Lingua da English a Italiano?"));
    });
}

void tst_SoftOptions::languageConfirmedAndRestart()
{
    makeLanguages({});
    ShippedLanguages::installMissing(languageDir());
    ScriptedMessages messages;
    const bool accepted = withOptions([&](TFSoftOptions &dialog) {
        messages.answerNext(MessageAnswer::Yes);
        clickSlot(dialog, 2);
        // OK stores the choice in appState and writes Tessera.xml.
        clickButton(dialog, "Btn_OK");
    });
    QVERIFY(accepted);
    QCOMPARE(appState().Language_Sel, QStringLiteral("Italiano"));
    QCOMPARE(Settings::load(settingsPath()).language, QStringLiteral("Italiano"));

    // Back to English: an English.lng without entries gives the built-in texts again, not Italian ones.
    withOptions([&](TFSoftOptions &dialog) {
        QCOMPARE(label(dialog, "L_Sel_Lang")->text(), QStringLiteral("Lingua Selezionata : Italiano"));
        messages.answerNext(MessageAnswer::Yes);
        // Clicking English, then Italiano again in the same dialog, checks that English goes back
        // to the built-in texts; the final OK stores Italiano.
        clickSlot(dialog, 1);
        QCOMPARE(messages.texts().last(), QStringLiteral("Vuoi cambiare la Lingua da Italiano a English?"));
        QCOMPARE(label(*m_windows->main, "L_Begin")->text(), QStringLiteral("Begin"));
        messages.answerNext(MessageAnswer::Yes);
        clickSlot(dialog, 2);
        clickButton(dialog, "Btn_OK");
    });

    // A new start reads the stored language.
    appState().Language_Sel = QStringLiteral("English");
    Text_Table().Load_English_Texts();
    TFTesseraeFirmWare restarted;
    restarted.FormCreate();
    QCOMPARE(appState().Language_Sel, QStringLiteral("Italiano"));
    QCOMPARE(label(restarted, "L_Begin")->text(), QStringLiteral("Inizio"));
}

void tst_SoftOptions::pageLabelKeptAfterLanguageChange()
{
    makeLanguages({"a1", "a2", "a3", "a4", "a5", "a6"});
    QFile italian(QStringLiteral(":/shipped-language/Italiano.lng"));
    QVERIFY(italian.open(QIODevice::ReadOnly));
    // Copying the shipped Italian texts under the name Zz makes this the seventh language when
    // sorted, alone on page 2.
    writeFile(QDir(languageDir()).filePath("Zz.lng"), italian.readAll()); // the seventh, on page 2
    ScriptedMessages messages;
    withOptions([&](TFSoftOptions &dialog) {
        clickButton(dialog, "Btn_Next");
        QCOMPARE(shownNames(dialog), QStringList{"Zz"});
        messages.answerNext(MessageAnswer::Yes);
        clickSlot(dialog, 1);
        QCOMPARE(label(*m_windows->main, "L_Begin")->text(), QStringLiteral("Inizio"));
        // The label tells the page still shown, in the new language.
        QCOMPARE(label(dialog, "L_Page_Lang")->text(), QStringLiteral("Pagina 2 / 2"));
        QCOMPARE(shownNames(dialog), QStringList{"Zz"});
        QVERIFY(child<QPushButton>(dialog, "Btn_Prev")->isVisible());
        QCOMPARE(child<QPushButton>(dialog, "Btn_Prev")->text(), QStringLiteral("Precedente"));
    });
}

void tst_SoftOptions::languageFileRemovedBeforeClick()
{
    makeLanguages({"Gone"});
    ShippedLanguages::installMissing(languageDir());
    ScriptedMessages messages;
    const bool accepted = withOptions([&](TFSoftOptions &dialog) {
        QCOMPARE(shownNames(dialog), QStringList({"English", "Gone", "Italiano"}));
        messages.answerNext(MessageAnswer::Yes);
        clickSlot(dialog, 3); // Italian first, so the fallback shows
        // The list was read when the dialog opened, so slot 2 still offers Gone after its file is
        // deleted.
        QVERIFY(QFile::remove(QDir(languageDir()).filePath("Gone.lng")));
        messages.answerNext(MessageAnswer::Yes);
        clickSlot(dialog, 2);
        // Without a file the texts fall back to the built-in English, yet Gone is still selected,
        // stored and saved.
        QCOMPARE(label(*m_windows->main, "L_Begin")->text(), QStringLiteral("Begin"));
        QCOMPARE(label(dialog, "L_Sel_Lang")->text(), QStringLiteral("Selected Language : Gone"));
        clickButton(dialog, "Btn_OK");
    });
    QVERIFY(accepted);
    QCOMPARE(appState().Language_Sel, QStringLiteral("Gone"));
    QCOMPARE(Settings::load(settingsPath()).language, QStringLiteral("Gone"));
}

void tst_SoftOptions::okAndCancelEffects_data()
{
    // confirm chooses OK rather than Cancel.
    QTest::addColumn<bool>("startOn"); // internet and update-at-start on before the dialog
    QTest::addColumn<bool>("confirm");

    QTest::newRow("switch-on-confirmed") << false << true;
    QTest::newRow("switch-on-cancelled") << false << false;
    QTest::newRow("switch-off-confirmed") << true << true;
    QTest::newRow("switch-off-cancelled") << true << false;
}

void tst_SoftOptions::okAndCancelEffects()
{
    QFETCH(bool, startOn);
    QFETCH(bool, confirm);
    makeLanguages({"English"});
    AppState &state = appState();
    state.En_Internet = state.En_Update = startOn;
    state.En_Jump_Field = state.En_DblClick_Auto_Size = startOn;
    // Timer_Update is the main window's update-check timer, and its running state must follow the
    // internet flag.
    QTimer *timer = m_windows->main->Timer_Update();
    m_windows->main->updateTimerState();
    QCOMPARE(timer->isActive(), startOn);

    withOptions([&](TFSoftOptions &dialog) {
        const QStringList boxes{"CB_En_Con", "CB_Update", "CB_Soft_Set_Jump_Table",
                                "CB_DoubleClick_Auto_Size"};
        for (const QString &name : boxes) {
            auto *box = child<QCheckBox>(dialog, name);
            QCOMPARE(box->isChecked(), startOn);
            if (startOn && name == u"CB_Update")
                continue; // only the internet box is switched off; this one stays ticked but disabled
            box->click();
        }
        clickButton(dialog, confirm ? "Btn_OK" : "Btn_Cancel");
    });

    // Cancel leaves each flag as it was, while OK applies the clicks. For example, with startOn
    // true and OK, internet, jump and double-click become false, but update stays true because its
    // box was not clicked.
    const bool on = confirm ? !startOn : startOn;
    QCOMPARE(state.En_Internet, on);
    QCOMPARE(state.En_Update, confirm ? true : startOn);
    QCOMPARE(state.En_Jump_Field, on);
    QCOMPARE(state.En_DblClick_Auto_Size, on);
    // The timer runs exactly when internet ends up on, whether the dialog closed with OK or
    // Cancel.
    QCOMPARE(timer->isActive(), on);
    if (on && !startOn)
        QCOMPARE(timer->interval(), 60000); // the first check waits a minute
    // Only OK writes the settings file; init removed it before this test.
    QCOMPARE(QFileInfo::exists(settingsPath()), confirm);
    if (confirm) {
        const Settings saved = Settings::load(settingsPath());
        QCOMPARE(saved.enableInternet, on);
        QCOMPARE(saved.enableUpdate, true);
        QCOMPARE(saved.enableJumpFieldTables, on);
        QCOMPARE(saved.doubleClickAutoSize, on);
    }
}

void tst_SoftOptions::enablingRules_data()
{
    QTest::addColumn<bool>("internet");
    QTest::addColumn<bool>("update");
    // The update box is enabled only while internet is on, and the check button needs both
    // internet and update.
    QTest::addColumn<bool>("updateEnabled");
    QTest::addColumn<bool>("checkEnabled");

    QTest::newRow("both-off") << false << false << false << false;
    QTest::newRow("internet-only") << true << false << true << false;
    QTest::newRow("update-only") << false << true << false << false;
    QTest::newRow("both-on") << true << true << true << true;
}

void tst_SoftOptions::enablingRules()
{
    QFETCH(bool, internet);
    QFETCH(bool, update);
    QFETCH(bool, updateEnabled);
    QFETCH(bool, checkEnabled);
    makeLanguages({"English"});
    // Shown with the stored options...
    appState().En_Internet = internet;
    appState().En_Update = update;
    withOptions([&](TFSoftOptions &dialog) {
        QCOMPARE(child<QCheckBox>(dialog, "CB_Update")->isEnabled(), updateEnabled);
        QCOMPARE(child<QPushButton>(dialog, "Btn_Check_Update")->isEnabled(), checkEnabled);
        QVERIFY(!label(dialog, "LL_Check_Update")->isVisible());
    });
    // ...and reached by clicking from the opposite state.
    appState().En_Internet = !internet;
    appState().En_Update = !update;
    withOptions([&](TFSoftOptions &dialog) {
        auto *con = child<QCheckBox>(dialog, "CB_En_Con");
        auto *upd = child<QCheckBox>(dialog, "CB_Update");
        con->setChecked(true); // the update box takes clicks only while it is enabled
        upd->click();
        // Setting the internet box to the row's value last means the enabled states come from
        // clicks, not from the stored options. For example, in the update-only row the update box
        // ends ticked but disabled.
        con->setChecked(internet);
        QCOMPARE(upd->isChecked(), update);
        QCOMPARE(upd->isEnabled(), updateEnabled);
        QCOMPARE(child<QPushButton>(dialog, "Btn_Check_Update")->isEnabled(), checkEnabled);
    });
}

void tst_SoftOptions::checkButton_data()
{
    QTest::addColumn<QByteArray>("body"); // empty: the server never answers
    QTest::addColumn<bool>("newer");

    // Only the 1.006 answer is expected to produce the new-version link.
    QTest::newRow("newer-version") << QByteArray("VER. 1.006") << true;
    QTest::newRow("same-version") << QByteArray("VER. 1.005") << false;
    QTest::newRow("unknown-version") << QByteArray("VER. 0.000") << false;
    QTest::newRow("no-answer") << QByteArray() << false;
}

void tst_SoftOptions::checkButton()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, newer);
    FakeUpdateServer server;
    if (body.isEmpty())
        server.answerNothing();
    else
        server.answerBody(body);
    // The 200 ms delay is shorter than the 600 ms query timeout set below, so answering rows get
    // through, and the no-answer row ends by timeout.
    server.setDelayMs(200);
    appState().En_Internet = appState().En_Update = true;
    makeLanguages({"English"});

    withOptions([&](TFSoftOptions &dialog) {
        // The check button is on the second tab, which is shown before clicking.
        dialog.versionQuery()->setTimeoutMs(600);
        child<QTabWidget>(dialog, "PC_Options")->setCurrentIndex(1);
        auto *check = child<QPushButton>(dialog, "Btn_Check_Update");
        QLabel *link = label(dialog, "LL_Check_Update");
        check->click();
        // The window stays responsive; the button waits for the answer.
        QVERIFY(!check->isEnabled());
        QVERIFY(!link->isVisible());
        // Whether an answer arrives or the query times out, the result label has to appear within
        // 5 seconds, and the button is enabled again.
        QTRY_VERIFY_WITH_TIMEOUT(link->isVisible(), 5000);
        QVERIFY(check->isEnabled());
        QCOMPARE(server.requests.size(), 1);
        if (newer) {
            // The expected link holds the fake server's host and port.
            QCOMPARE(link->text(), QStringLiteral("<a href=\"http://%1/Home/download/download.asp#DVX4416\">"
                                                  "New Version Available. Click Here for more Details</a>")
                                       .arg(server.hostAndPort()));
        } else {
            QCOMPARE(link->text(), QStringLiteral("No Update Available"));
        }
    });
    // The next opening starts without an answer shown.
    withOptions([&](TFSoftOptions &dialog) { QVERIFY(!label(dialog, "LL_Check_Update")->isVisible()); });
}

void tst_SoftOptions::closingDropsRunningCheck()
{
    FakeUpdateServer server;
    server.answerBody("VER. 1.006");
    // The 300 ms delay keeps the query running while Cancel is clicked.
    server.setDelayMs(300);
    appState().En_Internet = appState().En_Update = true;
    makeLanguages({"English"});
    VersionQuery *query = m_windows->softOptions->versionQuery();
    withOptions([&](TFSoftOptions &dialog) {
        clickButton(dialog, "Btn_Check_Update");
        QVERIFY(query->isRunning());
        clickButton(dialog, "Btn_Cancel");
    });
    QVERIFY(!query->isRunning());
    // Closing during a check must also restore the normal arrow cursor.
    QCOMPARE(m_windows->softOptions->cursor().shape(), Qt::ArrowCursor);
    // The dropped connection is torn down, so the answer the server still sends has nowhere to go.
    QTRY_VERIFY(query->findChildren<QTcpSocket *>().isEmpty());
    // isVisibleTo is used because the dialog itself is hidden by now.
    QVERIFY(!label(*m_windows->softOptions, "LL_Check_Update")->isVisibleTo(m_windows->softOptions));
}

void tst_SoftOptions::infoButtonOpensAbout()
{
    ScriptedModals modals;
    // The Info button must open the about dialog and no other modal.
    m_windows->main->Btn_Click(m_windows->main->findChild<QObject *>(QStringLiteral("Btn_Info")));
    QCOMPARE(modals.opened, QStringList{"TFAbout"});
}

QTEST_MAIN(tst_SoftOptions)
#include "tst_softoptions.moc"
