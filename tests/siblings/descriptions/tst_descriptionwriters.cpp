/*
 * Drives each description writer through a scripted save dialog and scripted message boxes, then
 * checks what was asked, what was shown and which bytes reached the disk. Each test gets a fresh
 * home folder holding a copy of the fixture configuration plant, plus a separate empty output
 * folder that the dialog answers point into, so every written file is easy to find.
 * answerSaveDialog must be called before runDescriptionWriter or Btn_Click, because it installs
 * the hook that records the dialog call and supplies its answer. cleanup removes that hook and
 * resets the shared application state for the next row.
 */
#include "appstate.h"
#include "descriptionclock.h"
#include "descriptionwriters.h"
#include "goldenlines.h"
#include "savefilequestion.h"
#include "scriptedservices.h"
#include "textlines.h"
#include "texttable.h"
#include "tftesseraefirmware.h"
#include "windowset.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// Registering both enums lets them serve as QTest data columns and be read back with QFETCH.
Q_DECLARE_METATYPE(DescriptionKind)
Q_DECLARE_METATYPE(MessageAnswer)

// The main window's four description buttons: the save dialog, the questions, the error boxes.
class TestDescriptionWriters : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void asksInConfigurationFolder_data();
    void asksInConfigurationFolder();
    void cancelWritesNothing_data();
    void cancelWritesNothing();
    void asksBeforeReplacing_data();
    void asksBeforeReplacing();
    void refusesGsdBeforeAsking();
    void showsWhyNothingWasWritten_data();
    void showsWhyNothingWasWritten();
    void mainWindowButtonsRunWriters();

private:
    // Installs the save-dialog hook; an empty answer makes the dialog behave as cancelled.
    void answerSaveDialog(const QString &answer);
    // Every chosen file goes into the output folder, never into the configuration folder the
    // dialog starts in, so the tests can tell the two apart.
    QString target(const QString &name) const { return QDir(m_out->path()).filePath(name); }

    // Records what the scripted save dialog saw and what it returns; init replaces it with a fresh
    // value before each test.
    struct SaveQuestion
    {
        // Number of times the dialog was opened; a writer that refuses early leaves it at 0.
        int asked = 0;
        QString folder;
        QString filter;
        // Full path the dialog hands back, or empty for cancel.
        QString answer;
    };
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<QTemporaryDir> m_out;
    SaveQuestion m_save;
};

void TestDescriptionWriters::initTestCase()
{
    // English texts are loaded so message boxes can be compared against literal English strings.
    Text_Table().Load_English_Texts();
    // A fixed clock gives the written file and the expected build the same time stamp, so their
    // bytes can match.
    setDescriptionClock([] { return QDateTime(QDate(2025, 1, 2), QTime(0, 30, 15)); });
}

void TestDescriptionWriters::init()
{
    // Fresh temporary folders for each test, so no file from an earlier row is mistaken for one
    // that already exists.
    m_home = std::make_unique<QTemporaryDir>();
    m_out = std::make_unique<QTemporaryDir>();
    AppState &state = appState();
    // The shared state is replaced wholesale before the home folder is set, so nothing from a
    // previous test remains.
    state = AppState();
    state.setHomeFolder(m_home->path());
    state.Active_Conf_Name = QStringLiteral("plant");
    state.Active_Conf_Path = QDir(state.Dir_Projects).filePath(QStringLiteral("plant"));
    // Called after the name and path are set, because every writer reads the file paths it fills
    // through files().
    state.Set_Files();
    QVERIFY(copyFixtureConfiguration(QStringLiteral("plant"), state.Active_Conf_Path));
    m_save = SaveQuestion();
}

void TestDescriptionWriters::cleanup()
{
    // Removing the hook keeps the lambda, which captures this, from outliving the test row; the
    // state reset mirrors init.
    setSaveFileQuestion({});
    appState() = AppState();
}

void TestDescriptionWriters::answerSaveDialog(const QString &answer)
{
    m_save.answer = answer;
    // Each call counts itself and records the folder and filter the writer offered, then returns
    // whatever answer is stored at call time.
    setSaveFileQuestion([this](QWidget *, const QString &folder, const QString &filter, const QString &) {
        ++m_save.asked;
        m_save.folder = folder;
        m_save.filter = filter;
        return m_save.answer;
    });
}

void TestDescriptionWriters::asksInConfigurationFolder_data()
{
    QTest::addColumn<DescriptionKind>("kind");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("written");
    // EDE and GSD add their extension to a bare name, so a becomes a.csv and c becomes c.gsd; the
    // EDS and MIB rows pass names that already carry one.
    QTest::newRow("ede") << DescriptionKind::Ede << QStringLiteral("CSV (MS-DOS) (*.csv)")
                         << QStringLiteral("a") << QStringLiteral("a.csv");
    QTest::newRow("eds") << DescriptionKind::Eds << QStringLiteral("Electronic Data Sheet (*.eds)")
                         << QStringLiteral("b.eds") << QStringLiteral("b.eds");
    QTest::newRow("gsd") << DescriptionKind::Gsd << QStringLiteral("Generic Station Description (*.gsd)")
                         << QStringLiteral("c") << QStringLiteral("c.gsd");
    QTest::newRow("mib") << DescriptionKind::Mib << QStringLiteral("Management Information Base (*.mib)")
                         << QStringLiteral("d.mib") << QStringLiteral("d.mib");
}

void TestDescriptionWriters::asksInConfigurationFolder()
{
    QFETCH(DescriptionKind, kind);
    QFETCH(QString, filter);
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    // Created before the writer runs so every message box is captured; a successful write must
    // show none.
    ScriptedMessages messages;
    answerSaveDialog(target(chosen));
    QVERIFY(runDescriptionWriter(kind, appState().files(), appState().Active_Conf_Name));
    QCOMPARE(m_save.asked, 1);
    QCOMPARE(m_save.folder, appState().Active_Conf_Path);
    QCOMPARE(m_save.filter, filter);
    QCOMPARE(messages.texts(), QStringList());

    // The expected bytes are built from the same files, shipped constants and fixed clock the
    // writer uses, so any difference in content or encoding fails the comparison.
    const DescriptionBuild expected =
        buildDescription(kind, descriptionFilesOf(appState().files(), appState().Active_Conf_Name),
                         ProductConstants::shipped(), descriptionNow());
    QCOMPARE(readBytes(target(written)), encodeLines(expected.lines));
}

void TestDescriptionWriters::cancelWritesNothing_data()
{
    QTest::addColumn<DescriptionKind>("kind");
    // One row per kind, named after the kind's job text.
    for (const DescriptionKindSpec &spec : descriptionKinds())
        QTest::newRow(spec.job) << spec.kind;
}

void TestDescriptionWriters::cancelWritesNothing()
{
    QFETCH(DescriptionKind, kind);
    ScriptedMessages messages;
    // An empty answer is the cancel case: the writer returns false and shows no message.
    answerSaveDialog(QString());
    QVERIFY(!runDescriptionWriter(kind, appState().files(), appState().Active_Conf_Name));
    QCOMPARE(m_save.asked, 1);
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(QDir(m_out->path()).entryList(QDir::Files), QStringList());
    // The configuration folder still holds five files, so cancelling added nothing there either.
    QCOMPARE(QDir(appState().Active_Conf_Path).entryList(QDir::Files).size(), 5);
}

void TestDescriptionWriters::asksBeforeReplacing_data()
{
    QTest::addColumn<DescriptionKind>("kind");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("existing");
    QTest::addColumn<MessageAnswer>("answer");
    QTest::addColumn<QString>("question"); // empty: none asked
    QTest::addColumn<int>("buttons");
    QTest::addColumn<bool>("replaced");
    // Two wordings exist, and the MIB rows below expect the EDE wording.
    const QString ede = QStringLiteral("File already exists. Do you want to overwrite?");
    const QString gsd = QStringLiteral("File already exists! Do you want to overwrite the file?");
    const int yesNo = int(MessageButtons::YesNo);
    const int yesNoCancel = int(MessageButtons::YesNoCancel);
    // EDE offers Yes, No and Cancel, while GSD and MIB offer only Yes and No; EDS overwrites
    // without asking, so its queued No is never used.
    QTest::newRow("ede-yes") << DescriptionKind::Ede << "x"
                             << "x.csv" << MessageAnswer::Yes << ede << yesNoCancel << true;
    QTest::newRow("ede-no") << DescriptionKind::Ede << "x"
                            << "x.csv" << MessageAnswer::No << ede << yesNoCancel << false;
    // The chosen x.CSV already ends in the extension in another case, so no second .csv is added
    // and the question concerns x.CSV itself.
    QTest::newRow("ede-cancel") << DescriptionKind::Ede << "x.CSV"
                                << "x.CSV" << MessageAnswer::Cancel << ede << yesNoCancel << false;
    QTest::newRow("eds-never-asks") << DescriptionKind::Eds << "x.eds"
                                    << "x.eds" << MessageAnswer::No << QString() << 0 << true;
    QTest::newRow("gsd-yes") << DescriptionKind::Gsd << "x"
                             << "x.gsd" << MessageAnswer::Yes << gsd << yesNo << true;
    QTest::newRow("gsd-no") << DescriptionKind::Gsd << "x.gsd"
                            << "x.gsd" << MessageAnswer::No << gsd << yesNo << false;
    QTest::newRow("mib-yes") << DescriptionKind::Mib << "x.mib"
                             << "x.mib" << MessageAnswer::Yes << ede << yesNo << true;
    QTest::newRow("mib-no") << DescriptionKind::Mib << "x.mib"
                            << "x.mib" << MessageAnswer::No << ede << yesNo << false;
}

void TestDescriptionWriters::asksBeforeReplacing()
{
    QFETCH(DescriptionKind, kind);
    QFETCH(QString, chosen);
    QFETCH(QString, existing);
    QFETCH(MessageAnswer, answer);
    QFETCH(QString, question);
    QFETCH(int, buttons);
    QFETCH(bool, replaced);
    // The old content is planted first, so a replace shows up as bytes that are no longer old.
    QVERIFY(writeBytes(target(existing), "old"));

    ScriptedMessages messages;
    // The queued answer goes to the first message box shown, which must be the overwrite question.
    messages.answerNext(answer);
    answerSaveDialog(target(chosen));
    // The writer's result must equal whether the file was replaced: only a Yes, or EDS asking
    // nothing, leads to a write.
    QCOMPARE(runDescriptionWriter(kind, appState().files(), appState().Active_Conf_Name), replaced);
    if (question.isEmpty()) {
        QCOMPARE(messages.texts(), QStringList());
    } else {
        QCOMPARE(messages.texts(), QStringList{question});
        QCOMPARE(int(messages.shown.first().buttons), buttons);
    }
    // Comparing against the planted text is enough here, since only whether a replace happened
    // matters.
    QCOMPARE(readBytes(target(existing)) != "old", replaced);
}

void TestDescriptionWriters::refusesGsdBeforeAsking()
{
    // Without the communication parameter file the GSD writer refuses before the save dialog
    // opens, which asked staying at 0 confirms.
    QVERIFY(QFile::remove(appState().File_ParGen));
    ScriptedMessages messages;
    answerSaveDialog(target(QStringLiteral("x.gsd")));
    QVERIFY(!runDescriptionWriter(DescriptionKind::Gsd, appState().files(), appState().Active_Conf_Name));
    QCOMPARE(m_save.asked, 0);
    QCOMPARE(messages.texts(),
             QStringList{"Error! Please set the Set Communication Parameter before to create the GSD file"});
    QCOMPARE(messages.shown.first().icon, MessageIcon::Error);
}

void TestDescriptionWriters::showsWhyNothingWasWritten_data()
{
    QTest::addColumn<DescriptionKind>("kind");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QByteArray>("snmpFile");
    QTest::addColumn<QString>("message"); // {chosen} and {snmp} stand for the two files
    // A path under folders that do not exist makes the write fail; the expected text is only the
    // chosen path and a colon, because the system's reason follows it.
    QTest::newRow("folder-missing") << DescriptionKind::Eds << QStringLiteral("no/such/folder/x.eds")
                                    << QByteArray() << QStringLiteral("{chosen}: ");
    // The disabled first row of SNMP_Trap_Write does not clash; the enabled second row repeats the
    // name level from the read list, so the error names that row.
    QTest::newRow("name-used-twice")
        << DescriptionKind::Mib << QStringLiteral("x.mib")
        << QByteArray("<SNMP_Trap><SNMP_Trap_Read><row Enable=\"Y\" Description=\"level\"/></SNMP_Trap_Read>"
                      "<SNMP_Trap_Write><row Enable=\"N\"/><row Enable=\"Y\" Description=\"level\"/>"
                      "</SNMP_Trap_Write></SNMP_Trap>")
        << QStringLiteral(
               "Error! The MIB object name is used twice: \"level\" in row 2 of SNMP_Trap_Write in the file "
               "{snmp}");
}

void TestDescriptionWriters::showsWhyNothingWasWritten()
{
    QFETCH(DescriptionKind, kind);
    QFETCH(QString, chosen);
    QFETCH(QByteArray, snmpFile);
    QFETCH(QString, message);
    // The SNMP file is overwritten only for rows that supply content; the other rows keep the
    // fixture's file.
    if (!snmpFile.isEmpty())
        QVERIFY(writeBytes(appState().File_SNMP_Trap, snmpFile));
    ScriptedMessages messages;
    answerSaveDialog(target(chosen));
    QVERIFY(!runDescriptionWriter(kind, appState().files(), appState().Active_Conf_Name));
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown.first().icon, MessageIcon::Error);
    // The placeholders are replaced with full paths from this test's folders.
    const QString expected = QString(message)
                                 .replace(QStringLiteral("{chosen}"), target(chosen))
                                 .replace(QStringLiteral("{snmp}"), appState().File_SNMP_Trap);
    const QString shown = messages.texts().first();
    // The reason after the file's name is the system's own text.
    QVERIFY2(expected.endsWith(QLatin1String(": "))
                 ? shown.startsWith(expected) && shown.size() > expected.size()
                 : shown == expected,
             qPrintable(shown));
    // AllEntries also catches a folder created along the way, not only a partly written file.
    QCOMPARE(QDir(m_out->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// The buttons stay hidden for this device; pressed, they run the writers (after the step rule that a
// configuration must be open).
void TestDescriptionWriters::mainWindowButtonsRunWriters()
{
    WindowSet &windows = WindowSet::create();
    appState().Active_Conf_Name = QStringLiteral("plant");
    appState().Active_Conf_Path = QDir(appState().Dir_Projects).filePath(QStringLiteral("plant"));
    appState().Set_Files();
    for (const DescriptionKindSpec &spec : descriptionKinds()) {
        // Each kind's spec names its button by object name; if the button is missing, the check
        // fails and reports that name.
        auto *button = windows.main->findChild<QPushButton *>(QLatin1String(spec.button));
        QVERIFY2(button, spec.button);
        // The button is hidden, yet Btn_Click still runs the writer behind it.
        QVERIFY(!button->isVisibleTo(windows.main));
        ScriptedMessages messages;
        // The job text doubles as the chosen file name, which yields ede.csv, eds, gsd.gsd and mib
        // in the output folder.
        answerSaveDialog(target(QLatin1String(spec.job)));
        windows.main->Btn_Click(button);
        QCOMPARE(m_save.asked, 1);
        QCOMPARE(messages.texts(), QStringList());
        // Reset so the next button's single dialog call is counted on its own.
        m_save.asked = 0;
    }
    QCOMPARE(QDir(m_out->path()).entryList(QDir::Files), (QStringList{"ede.csv", "eds", "gsd.gsd", "mib"}));

    // With no configuration path, the step rule stops the MIB button before the save dialog and
    // shows only the error.
    appState().Active_Conf_Path.clear();
    ScriptedMessages messages;
    windows.main->Btn_Click(windows.main->findChild<QPushButton *>(QStringLiteral("Btn_SNMP_MIB")));
    QCOMPARE(m_save.asked, 0);
    QCOMPARE(messages.texts(), QStringList{"Error! Project not Valid"});
}

QTEST_MAIN(TestDescriptionWriters)
#include "tst_descriptionwriters.moc"
