#include "appstate.h"
#include "gsdmldocument.h"
#include "profinetxml.h"
#include "savefilequestion.h"
#include "scriptedservices.h"
#include "texttable.h"
#include "tfprofinetfilename.h"
#include "tftesseraefirmware.h"
#include "windowset.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

class TestProfinetFileName : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void showsNameParts();
    void composesNameOnOk_data();
    void composesNameOnOk();
    void refusesFolderSeparators();
    void writesIntoChosenFolder();
    void cancelsWriteNothing_data();
    void cancelsWriteNothing();
    void asksBeforeOverwriting_data();
    void asksBeforeOverwriting();
    void reportsMalformedParGen();
    void reportsUnwritableTarget();
    void stepFourOpensTheDialog();

private:
    // The arguments the save-file hook last received and how many times it ran, plus the path it
    // answers with; cancelsWriteNothing uses an empty answer for a cancelled save dialog.
    struct SaveQuestion
    {
        int asked = 0;
        QString folder;
        QString filter;
        QString proposed;
        QString answer;
    };
    void answerSaveDialog(const QString &answer);
    QString configuration() const { return appState().Active_Conf_Path; }

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<TFProfinetFileName> m_dialog;
    SaveQuestion m_save;
    // The name composed from the user part line3 and the dialog's fixed date; the tests that type
    // line3 compare against it.
    const QString m_name = QStringLiteral("GSDML-V2.31-Dorvik-DVX4416_line3-20230615.xml");
};

void TestProfinetFileName::initTestCase()
{
    // Loaded once before any init, so the dialog's labels and tooltips carry the English texts
    // compared in showsNameParts.
    Text_Table().Load_English_Texts();
}

void TestProfinetFileName::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    AppState &state = appState();
    // Assigning a default AppState wipes whatever an earlier test left in the shared state before
    // the home folder and configuration are set.
    state = AppState();
    state.setHomeFolder(m_home->path());
    QDir(m_home->path()).mkpath(QStringLiteral("PROJECTS/Line 3"));
    state.Active_Conf_Name = QStringLiteral("Line 3");
    state.Active_Conf_Path = QDir(state.Dir_Projects).filePath(QStringLiteral("Line 3"));
    // Called after the configuration path is set; the File_ParGen path used next is read from the
    // state only after this call.
    state.Set_Files();
    QFile parGen(state.File_ParGen);
    QVERIFY(parGen.open(QIODevice::WriteOnly));
    // Station name line-3 with 64 input and 32 output bytes: the values writesIntoChosenFolder
    // passes to Gsdml::fileBytes for the expected content.
    parGen.write("<Par_Gen><PROFINET_NAME_STA>line-3</PROFINET_NAME_STA><PROFINET_NB_IN>64</PROFINET_NB_IN>"
                 "<PROFINET_NB_OUT>32</PROFINET_NB_OUT></Par_Gen>");
    parGen.close();
    // A fixed date makes the suffix label and every composed name independent of the day the test
    // runs.
    m_dialog = std::make_unique<TFProfinetFileName>(nullptr, QDate(2023, 6, 15));
    m_save = SaveQuestion();
}

void TestProfinetFileName::cleanup()
{
    // The hook is cleared before the dialog is deleted and the shared state reset.
    setSaveFileQuestion({});
    m_dialog.reset();
    appState() = AppState();
}

void TestProfinetFileName::answerSaveDialog(const QString &answer)
{
    m_save.answer = answer;
    // The lambda captures this and writes into m_save, so a test reads the recorded folder, filter
    // and proposed name after PROFINET_XML returns.
    setSaveFileQuestion(
        [this](QWidget *, const QString &folder, const QString &filter, const QString &proposed) {
            ++m_save.asked;
            m_save.folder = folder;
            m_save.filter = filter;
            m_save.proposed = proposed;
            return m_save.answer;
        });
}

void TestProfinetFileName::showsNameParts()
{
    m_dialog->show();
    // 540 by 205 is the window the edge checks below measure against, with 16 as the margin on
    // each side.
    QCOMPARE(m_dialog->size(), QSize(540, 205));
    QCOMPARE(m_dialog->windowTitle(), QStringLiteral("PROFINET XML File Name"));
    QCOMPARE(m_dialog->findChild<QLabel *>(QStringLiteral("L_SW_Desc"))->text(),
             QStringLiteral("Create the PROFINET XML GSD File"));
    QCOMPARE(m_dialog->L_XML_Fix1->text(), QStringLiteral("GSDML-V2.31-Dorvik-DVX4416"));
    QCOMPARE(m_dialog->L_XML_Fix2->text(), QStringLiteral("-20230615.xml"));
    QCOMPARE(m_dialog->findChild<QLabel *>(QStringLiteral("Label1"))->text(),
             QStringLiteral("Select the PROFINET XML File Name"));
    QCOMPARE(m_dialog->findChild<QLabel *>(QStringLiteral("Label4"))->text(), QStringLiteral("User Part"));
    QCOMPARE(m_dialog->E_XML_User->toolTip(), QStringLiteral("Insert here the User part of GSDML file"));
    QCOMPARE(m_dialog->findChild<QPushButton *>(QStringLiteral("Btn_OK"))->toolTip(),
             QStringLiteral("Confirm and save the GSDML File"));
    // One row, side by side, inside the window.
    QVERIFY(m_dialog->E_XML_User->width() >= 80);
    // The same left margin as the labels above the row and the other windows.
    QVERIFY(m_dialog->L_XML_Fix1->x() >= 16);
    // Label2 must start exactly where the row's fixed prefix starts.
    QCOMPARE(m_dialog->findChild<QLabel *>(QStringLiteral("Label2"))->x(), m_dialog->L_XML_Fix1->x());
    QVERIFY(m_dialog->L_XML_Fix2->geometry().right() <= 540 - 16);
    // The strict comparisons of right edges and x positions require the prefix, the edit and the
    // date suffix to sit left to right without overlap.
    QVERIFY(m_dialog->L_XML_Fix1->geometry().right() < m_dialog->E_XML_User->x());
    QVERIFY(m_dialog->E_XML_User->geometry().right() < m_dialog->L_XML_Fix2->x());
    QVERIFY(m_dialog->L_XML_Fix2->geometry().right() < 540);
}

void TestProfinetFileName::composesNameOnOk_data()
{
    // A non-blank user part gets an underscore in front unless it already starts with one, as _a
    // does; empty and blank parts add nothing, so blanks are trimmed first.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::newRow("user-part") << "line3"
                               << "GSDML-V2.31-Dorvik-DVX4416_line3-20230615.xml";
    QTest::newRow("no-user-part") << ""
                                  << "GSDML-V2.31-Dorvik-DVX4416-20230615.xml";
    QTest::newRow("blank-user-part") << "  "
                                     << "GSDML-V2.31-Dorvik-DVX4416-20230615.xml";
    QTest::newRow("underscore-first") << "_a"
                                      << "GSDML-V2.31-Dorvik-DVX4416_a-20230615.xml";
}

void TestProfinetFileName::composesNameOnOk()
{
    QFETCH(QString, typed);
    QFETCH(QString, name);
    m_dialog->show();
    m_dialog->E_XML_User->setText(typed);
    clickButton(*m_dialog, "Btn_OK");
    // Accepting the dialog stores the composed name in Name_File_XML.
    QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    QCOMPARE(m_dialog->Name_File_XML, name);
    // The edit keeps its text for the next opening.
    m_dialog->show();
    QCOMPARE(m_dialog->E_XML_User->text(), typed);
}

void TestProfinetFileName::refusesFolderSeparators()
{
    m_dialog->show();
    // keyClicks types character by character, and the edit must end as abc, so both separators are
    // dropped as they are typed.
    QTest::keyClicks(m_dialog->E_XML_User, QStringLiteral("a/b\\c"));
    QCOMPARE(m_dialog->E_XML_User->text(), QStringLiteral("abc"));
}

// Another folder and another name typed in the save dialog: the composed name lands in that folder.
void TestProfinetFileName::writesIntoChosenFolder()
{
    QTemporaryDir other;
    // The answer names another folder and another file name; only its folder is used, as the
    // checks below show.
    answerSaveDialog(QDir(other.path()).filePath(QStringLiteral("typed-name.xml")));
    ScriptedModals modals;
    ScriptedMessages messages;
    // Scripted handling of the next modal dialog: type line3 and press OK, so the composed name
    // equals m_name.
    modals.then([](QDialog &d) {
        static_cast<TFProfinetFileName &>(d).E_XML_User->setText(QStringLiteral("line3"));
        clickButton(d, "Btn_OK");
    });
    QVERIFY(PROFINET_XML(*m_dialog, appState().files()));
    QCOMPARE(modals.opened, QStringList{QStringLiteral("TFProfinetFileName")});
    QCOMPARE(m_save.asked, 1);
    QCOMPARE(m_save.folder, configuration());
    // The save dialog must start in the configuration folder, propose the composed name, and show
    // that name in brackets in the filter.
    QCOMPARE(m_save.filter, QStringLiteral("PROFINET XML (") + m_name + QLatin1Char(')'));
    QCOMPARE(m_save.proposed, m_name);
    QVERIFY(messages.shown.isEmpty());
    // The file name typed in the save dialog is dropped; the composed name is written into the
    // chosen folder.
    QVERIFY(!QFile::exists(QDir(other.path()).filePath(QStringLiteral("typed-name.xml"))));
    QFile written(QDir(other.path()).filePath(m_name));
    QVERIFY(written.open(QIODevice::ReadOnly));
    GsdmlValues values;
    values.stationName = QStringLiteral("line-3");
    values.inputBytes = 64;
    values.outputBytes = 32;
    // The written bytes must equal what Gsdml::fileBytes builds from the values init wrote into
    // ParGen.xml.
    QCOMPARE(written.readAll(), Gsdml::fileBytes(values));
}

void TestProfinetFileName::cancelsWriteNothing_data()
{
    QTest::addColumn<bool>("confirmName");
    QTest::newRow("name-dialog-cancelled") << false;
    QTest::newRow("save-dialog-cancelled") << true;
}

void TestProfinetFileName::cancelsWriteNothing()
{
    QFETCH(bool, confirmName);
    // An empty path answers the save question as a cancelled save dialog.
    answerSaveDialog(QString());
    ScriptedModals modals;
    // With no script queued, the name dialog is not confirmed, and the save question must then not
    // be asked at all.
    if (confirmName)
        modals.then([](QDialog &d) { clickButton(d, "Btn_OK"); });
    QVERIFY(!PROFINET_XML(*m_dialog, appState().files()));
    QCOMPARE(m_save.asked, confirmName ? 1 : 0);
    // In both rows PROFINET_XML returns false and no GSDML file appears.
    QCOMPARE(QDir(configuration()).entryList({QStringLiteral("GSDML*")}, QDir::Files), QStringList());
}

void TestProfinetFileName::asksBeforeOverwriting_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("overwritten");
    QTest::newRow("no-keeps-file") << int(MessageAnswer::No) << false;
    QTest::newRow("yes-overwrites") << int(MessageAnswer::Yes) << true;
}

void TestProfinetFileName::asksBeforeOverwriting()
{
    QFETCH(int, answer);
    QFETCH(bool, overwritten);
    const QString target = QDir(configuration()).filePath(m_name);
    QFile old(target);
    // A file with known content at the exact target triggers the overwrite question.
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    answerSaveDialog(target);
    ScriptedModals modals;
    ScriptedMessages messages;
    // The overwrite question gets the row's answer: No must keep "old", Yes must rewrite it.
    messages.answerNext(MessageAnswer(answer));
    modals.then([](QDialog &d) {
        static_cast<TFProfinetFileName &>(d).E_XML_User->setText(QStringLiteral("line3"));
        clickButton(d, "Btn_OK");
    });
    // The return value reports whether the file was written, so it must equal the overwritten
    // column.
    QCOMPARE(PROFINET_XML(*m_dialog, appState().files()), overwritten);
    QCOMPARE(messages.texts(),
             QStringList{QStringLiteral("File already exists! Do you want to overwrite the file?")});
    // Exactly one question, and it must offer Yes and No.
    QCOMPARE(messages.shown.first().buttons, MessageButtons::YesNo);
    QFile file(target);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll() != "old", overwritten);
}

void TestProfinetFileName::reportsMalformedParGen()
{
    QFile parGen(appState().File_ParGen);
    QVERIFY(parGen.open(QIODevice::WriteOnly));
    // A truncated document: the step must stop with one error message that starts with the ParGen
    // path, and must write no GSDML file.
    parGen.write("<Par_Gen><PROFINET_NB_IN>");
    parGen.close();
    answerSaveDialog(QDir(configuration()).filePath(m_name));
    ScriptedModals modals;
    ScriptedMessages messages;
    modals.then([](QDialog &d) { clickButton(d, "Btn_OK"); });
    QVERIFY(!PROFINET_XML(*m_dialog, appState().files()));
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown.first().icon, MessageIcon::Error);
    QVERIFY(messages.shown.first().text.startsWith(appState().File_ParGen));
    QCOMPARE(QDir(configuration()).entryList({QStringLiteral("GSDML*")}, QDir::Files), QStringList());
}

void TestProfinetFileName::reportsUnwritableTarget()
{
    // The chosen folder vanished before the write.
    answerSaveDialog(QDir(m_home->path()).filePath(QStringLiteral("gone/x.xml")));
    ScriptedModals modals;
    ScriptedMessages messages;
    modals.then([](QDialog &d) { clickButton(d, "Btn_OK"); });
    // A target inside a missing folder gives false and one error message that names the folder.
    QVERIFY(!PROFINET_XML(*m_dialog, appState().files()));
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown.first().icon, MessageIcon::Error);
    QVERIFY(messages.shown.first().text.contains(QStringLiteral("gone")));
}

// The main window's Step 4 button runs the step with the program's one file-name dialog.
void TestProfinetFileName::stepFourOpensTheDialog()
{
    // The configuration path and file names are set on the state again after the window set is
    // created, before Step 4 is pressed.
    WindowSet &windows = WindowSet::create();
    appState().Active_Conf_Path = QDir(appState().Dir_Projects).filePath(QStringLiteral("Line 3"));
    appState().Set_Files();
    ScriptedModals modals;
    // No script is queued; the test checks only which dialog opened and that the window set holds
    // it and the boot window.
    windows.main->Btn_Click(windows.main->findChild<QPushButton *>(QStringLiteral("Btn_PROFINET_XML")));
    QCOMPARE(modals.opened, QStringList{QStringLiteral("TFProfinetFileName")});
    QVERIFY(windows.profinetFileName);
    QVERIFY(windows.boot);
}

QTEST_MAIN(TestProfinetFileName)
#include "tst_profinetfilename.moc"
