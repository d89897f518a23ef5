/*
 * Drives the main window and the configuration dialogs as a user would, each test starting in a
 * fresh temporary home with appState reset. Modal dialogs are answered by lambdas queued on
 * ScriptedModals, and message boxes are recorded by ScriptedMessages. The step buttons can have
 * their actions swapped for probes. The tests check the first start, fixed layout and texts, that
 * steps are refused with no active configuration, creating and opening configurations, and the
 * settings file written at close.
 */
#include "appstate.h"
#include "scriptedservices.h"
#include "settingsfile.h"
#include "texttable.h"
#include "tfopenconf.h"
#include "tftesseraefirmware.h"
#include "windowset.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// Drives the main window and the configuration dialogs as a user would, in a fresh home folder.
class tst_MainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void firstStart();
    void layout_data();
    void layout();
    void updateLinkStaysOnOneLine_data();
    void updateLinkStaysOnOneLine();
    void stepsRefusedWithoutConfiguration_data();
    void stepsRefusedWithoutConfiguration();
    void createConfiguration();
    void createErrorsKeepDialogOpen();
    void openPreselectsActiveIgnoringCase();
    void openEmptyListLeavesNoneActive();
    void staleConfigurationAtStart();
    void closeWritesSettings();

private:
    TFTesseraeFirmWare *start();
    QString label(const char *name) const;

    // Owned by the test and replaced in each init, so every test gets an empty home folder.
    QTemporaryDir *m_home = nullptr;
    // Points at the shared window set while a test runs, and is null between tests.
    WindowSet *m_windows = nullptr;
};

void tst_MainWindow::init()
{
    m_home = new QTemporaryDir;
    // Resets the shared state so values from an earlier test cannot leak into this one.
    appState() = AppState();
    appState().setHomeFolder(m_home->path());
}

void tst_MainWindow::cleanup()
{
    // The main window is deleted and the set cleared before the home folder goes, so no window
    // still uses the folder when it is removed.
    if (m_windows && m_windows->main) {
        delete m_windows->main;
        *m_windows = WindowSet();
    }
    m_windows = nullptr;
    delete m_home;
}

TFTesseraeFirmWare *tst_MainWindow::start()
{
    // Builds the windows only after init has set the home folder, so start-up reads and creates
    // folders there.
    m_windows = &WindowSet::create();
    return m_windows->main;
}

QString tst_MainWindow::label(const char *name) const
{
    auto *l = m_windows->main->findChild<QLabel *>(QString::fromLatin1(name));
    // A missing label gives a readable text that fails the comparison, not a null dereference.
    return l ? l->text() : QStringLiteral("<missing %1>").arg(QString::fromLatin1(name));
}

void tst_MainWindow::firstStart()
{
    TFTesseraeFirmWare *w = start();
    for (const char *folder : {"MASTER", "PROJECTS", "LANGUAGE"})
        QVERIFY2(QDir(m_home->path()).exists(QString::fromLatin1(folder)), folder);
    QCOMPARE(label("L_Name_Conf"), QStringLiteral("None Configuration Opened "));
    QCOMPARE(label("L_Name_Conf_L2"), QStringLiteral("Use Step1 to open or create new configuration"));
    // The update timer is not running on a first start.
    QVERIFY(!w->Timer_Update()->isActive());
    QCOMPARE(w->windowTitle(), QStringLiteral("Dorvik - Configurator CFG4416 - OCP UA Client / PROFINET "));
    QCOMPARE(label("L_SW_Code"), QStringLiteral("CFG4416"));
    QCOMPARE(label("L_SW_Desc"), QStringLiteral("OCP UA Client / PROFINET - Converter"));
    QCOMPARE(appState().Language_Sel, QStringLiteral("English"));
}

void tst_MainWindow::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::newRow("new") << "Btn_New" << QRect(80, 112, 170, 36) << "New Configuration"
                         << "Create a new configuration for the device";
    QTest::newRow("open") << "Btn_Open" << QRect(258, 112, 170, 36) << "Open Configuration"
                          << "Open an exists configuration";
    QTest::newRow("step2") << "Btn_Prm_Gen" << QRect(80, 156, 170, 36) << "Set Communication"
                           << "Set the main parameters of Protocols";
    QTest::newRow("step3") << "Btn_OPC_UA_Client_Access" << QRect(80, 200, 170, 36) << "OPC UA Client Access"
                           << "Set the List of OPC UA Variables";
    QTest::newRow("step4") << "Btn_PROFINET_XML" << QRect(80, 244, 170, 36) << "PROFINET XML"
                           << "Create the GSDML File for PROFINET";
    QTest::newRow("step5") << "Btn_CreateBin" << QRect(80, 288, 170, 36) << "Update Device UDP"
                           << "Update the actual Firmware and/or Configuration in the device";
}

void tst_MainWindow::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    TFTesseraeFirmWare *w = start();
    // Each data row starts a new window, so the size is checked for every row.
    QCOMPARE(w->size(), QSize(694, 440));
    auto *button = w->findChild<QPushButton *>(name);
    QVERIFY(button);
    QCOMPARE(button->geometry(), geometry);
    QCOMPARE(button->text(), caption);
    QCOMPARE(button->toolTip(), hint);
    QVERIFY(!button->isHidden());
    // Sibling converters' buttons exist with their texts but stay hidden.
    auto *can = w->findChild<QPushButton *>(QStringLiteral("Btn_CAN_Rec_Frame"));
    // Hidden, but still given texts by Set_Lang.
    QVERIFY(can && can->isHidden());
    QCOMPARE(can->text(), QStringLiteral("Receive Frames"));
    QVERIFY(w->findChild<QLabel *>(QStringLiteral("L_Step_6"))->isHidden());
    QCOMPARE(w->findChild<QLabel *>(QStringLiteral("L_Step_5"))->pos(), QPoint(16, 304));
}

void tst_MainWindow::updateLinkStaysOnOneLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("English") << QString();
    QTest::newRow("long translation")
        << QStringLiteral("È disponibile una nuova versione del software: "
                          "fare clic qui per scaricarla dal sito del produttore");
}

void tst_MainWindow::updateLinkStaysOnOneLine()
{
    QFETCH(QString, text);
    TFTesseraeFirmWare *w = start();
    // Text 19 is shared by every test, so the English value is saved and the guard puts it back
    // however the test ends.
    const QString english = textAt(19);
    const auto restore = qScopeGuard([&] { Text_Table().set(19, english); });
    if (!text.isEmpty()) {
        Text_Table().set(19, text);
        // Set_Lang is run again only when the text is changed, so the English row checks the texts
        // as set at start-up.
        w->Set_Lang();
    }
    const QString full = textAt(19);
    QLabel *link = w->LL_Update();
    // Shown explicitly, so its geometry can be checked even when the window would keep it hidden.
    link->show();
    QVERIFY(link->geometry().left() >
            w->findChild<QLabel *>(QStringLiteral("L_SW_Code"))->geometry().right());
    const QLabel *subtitle = w->findChild<QLabel *>(QStringLiteral("L_SW_Desc"));
    const QWidget *info = w->findChild<QWidget *>(QStringLiteral("Btn_Info"));
    QVERIFY(link->geometry().bottom() < subtitle->geometry().top());
    QVERIFY(link->geometry().right() < info->geometry().left());
    // Under two line heights means the link keeps to one line.
    QVERIFY(link->height() < 2 * link->fontMetrics().height());
    // Cut only when it does not fit, and then whole in the tool tip.
    QCOMPARE(link->toolTip(), text.isEmpty() ? QString() : full);
    // The English text fits whole, while the long translation is shortened and its escaped full
    // text is not in the label.
    QCOMPARE(link->text().contains(full.toHtmlEscaped()), text.isEmpty());
}

void tst_MainWindow::stepsRefusedWithoutConfiguration_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("step2") << "Btn_Prm_Gen";
    QTest::newRow("step3") << "Btn_OPC_UA_Client_Access";
    QTest::newRow("step4") << "Btn_PROFINET_XML";
    QTest::newRow("step5") << "Btn_CreateBin";
}

void tst_MainWindow::stepsRefusedWithoutConfiguration()
{
    QFETCH(QString, button);
    TFTesseraeFirmWare *w = start();
    bool ran = false;
    // The probe records whether the step would have run.
    w->setStepAction(button, [&ran] {
        ran = true;
        return true;
    });
    ScriptedMessages messages;
    clickButton(*w, button.toLatin1().constData());
    QCOMPARE(messages.texts(), QStringList{"Error! Project not Valid"});
    // The refusal must use the error icon, not just the right text.
    QCOMPARE(messages.shown.first().icon, MessageIcon::Error);
    QVERIFY(!ran);
}

void tst_MainWindow::createConfiguration()
{
    TFTesseraeFirmWare *w = start();
    ScriptedModals modals;
    ScriptedMessages messages;
    // Runs when the New Configuration dialog opens, and checks that the name field starts empty.
    modals.then([](QDialog &d) {
        QVERIFY(d.findChild<QLineEdit *>(QStringLiteral("E_New_Proj"))->text().isEmpty());
        QTest::keyClicks(d.findChild<QLineEdit *>(QStringLiteral("E_New_Proj")), QStringLiteral("Line 1"));
        // Enter does what OK does.
        QTest::keyClick(d.findChild<QLineEdit *>(QStringLiteral("E_New_Proj")), Qt::Key_Return);
    });
    clickButton(*w, "Btn_New");
    // Exactly one modal opened, so the Enter key did not reopen or repeat it.
    QCOMPARE(modals.opened, QStringList{"TFNew_Project"});
    QVERIFY(messages.shown.isEmpty());
    const QDir folder(QDir(appState().Dir_Projects).filePath(QStringLiteral("Line 1")));
    QVERIFY(folder.exists(QStringLiteral("bin")));
    QCOMPARE(appState().Active_Conf_Name, QStringLiteral("Line 1"));
    // Stored paths use the platform's separators.
    QCOMPARE(appState().Active_Conf_Path, QDir::toNativeSeparators(folder.path()));
    QCOMPARE(appState().File_ParGen, QDir::toNativeSeparators(folder.filePath(QStringLiteral("ParGen.xml"))));
    QCOMPARE(label("L_Name_Conf"), QStringLiteral("Opened Configuration of the Converter : "));
    QCOMPARE(label("L_Name_Conf_L2"), QStringLiteral("Line 1"));

    bool ran = false;
    // The assignment yields true, so the probe also reports success.
    w->setStepAction(QStringLiteral("Btn_Prm_Gen"), [&ran] { return ran = true; });
    clickButton(*w, "Btn_Prm_Gen");
    QVERIFY(ran);
    QVERIFY(messages.shown.isEmpty());
}

void tst_MainWindow::createErrorsKeepDialogOpen()
{
    TFTesseraeFirmWare *w = start();
    // A folder named Taken makes that name already used.
    QVERIFY(QDir(appState().Dir_Projects).mkdir(QStringLiteral("Taken")));
    ScriptedModals modals;
    ScriptedMessages messages;
    modals.then([](QDialog &d) {
        auto *edit = d.findChild<QLineEdit *>(QStringLiteral("E_New_Proj"));
        // Clicking OK with the empty name must refuse it and keep the dialog open.
        clickButton(d, "Btn_OK");
        QVERIFY(d.isVisible());
        edit->setText(QStringLiteral("Taken"));
        clickButton(d, "Btn_OK");
        QVERIFY(d.isVisible());
        edit->setText(QStringLiteral("What?"));
        clickButton(d, "Btn_OK");
        QVERIFY(d.isVisible());
        clickButton(d, "Btn_Cancel");
    });
    clickButton(*w, "Btn_New");
    // One message per refused try, in the order tried.
    QCOMPARE(messages.texts(), (QStringList{"Error! Name Project is not valid",
                                            "Error! Name project is not valid because directory already exists",
                                            "Error! Name project is not valid"}));
    QVERIFY(!appState().hasActiveConfiguration());
    QCOMPARE(label("L_Name_Conf"), QStringLiteral("None Configuration Opened "));
}

void tst_MainWindow::openPreselectsActiveIgnoringCase()
{
    QDir projects(m_home->filePath(QStringLiteral("PROJECTS")));
    // Two configuration folders, so the dialog has a choice to make.
    QVERIFY(projects.mkpath(QStringLiteral("Alpha")));
    QVERIFY(projects.mkpath(QStringLiteral("Line 1")));
    Settings s;
    s.projectName = QStringLiteral("Line 1");
    QVERIFY(s.save(m_home->filePath(QStringLiteral("Tessera.xml"))));
    TFTesseraeFirmWare *w = start();
    QVERIFY(appState().hasActiveConfiguration());
    // The remembered name differs in case from the folder: it is still found.
    appState().Active_Conf_Path = appState().Dir_Projects + QDir::separator() + QStringLiteral("line 1");

    ScriptedModals modals;
    modals.then([](QDialog &d) {
        auto &open = static_cast<TFOpenConf &>(d);
        QCOMPARE(open.Name_Conf, QStringLiteral("Line 1"));
        auto *list = d.findChild<QListWidget *>(QStringLiteral("ListBox1"));
        // Only the two folders made above are listed.
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->currentItem()->text(), QStringLiteral("Line 1"));
        // Choose the other one.
        const QList<QListWidgetItem *> alpha = list->findItems(QStringLiteral("Alpha"), Qt::MatchExactly);
        list->setCurrentItem(alpha.first());
        // setCurrentItem does not emit itemClicked, so the click the dialog may react to is sent
        // by hand.
        emit list->itemClicked(alpha.first());
        clickButton(d, "Btn_OK");
    });
    clickButton(*w, "Btn_Open");
    QCOMPARE(appState().Active_Conf_Name, QStringLiteral("Alpha"));
    QCOMPARE(label("L_Name_Conf_L2"), QStringLiteral("Alpha"));

    // Cancel changes nothing.
    modals.then([](QDialog &d) { clickButton(d, "Btn_Cancel"); });
    clickButton(*w, "Btn_Open");
    QCOMPARE(appState().Active_Conf_Name, QStringLiteral("Alpha"));
}

void tst_MainWindow::openEmptyListLeavesNoneActive()
{
    TFTesseraeFirmWare *w = start();
    ScriptedModals modals;
    // OK with nothing to choose must not make any configuration active.
    modals.then([](QDialog &d) { clickButton(d, "Btn_OK"); });
    clickButton(*w, "Btn_Open");
    QVERIFY(!appState().hasActiveConfiguration());
    QVERIFY(appState().Active_Conf_Name.isEmpty());
    QCOMPARE(label("L_Name_Conf_L2"), QStringLiteral("Use Step1 to open or create new configuration"));
}

void tst_MainWindow::staleConfigurationAtStart()
{
    Settings s;
    s.projectName = QStringLiteral("Deleted");
    // An unknown language and a missing project, both read at start-up.
    s.language = QStringLiteral("Klingon");
    QVERIFY(s.save(m_home->filePath(QStringLiteral("Tessera.xml"))));
    TFTesseraeFirmWare *w = start();
    QVERIFY(!appState().hasActiveConfiguration());
    QCOMPARE(label("L_Name_Conf"), QStringLiteral("None Configuration Opened "));
    w->close();
    const Settings saved = Settings::load(m_home->filePath(QStringLiteral("Tessera.xml")));
    // The missing project's name is kept in the file, while the language falls back to English.
    QCOMPARE(saved.projectName, QStringLiteral("Deleted"));
    QCOMPARE(saved.language, QStringLiteral("English"));
}

void tst_MainWindow::closeWritesSettings()
{
    TFTesseraeFirmWare *w = start();
    // Set after start, so only the close path can write it.
    appState().Last_IP_Address = QStringLiteral("10.1.2.3");
    clickButton(*w, "Btn_Close");
    const Settings saved = Settings::load(m_home->filePath(QStringLiteral("Tessera.xml")));
    QCOMPARE(saved.ipAddress, QStringLiteral("10.1.2.3"));
    QCOMPARE(saved.projectName, QString());
    // A fresh home leaves every option switched off in the file written at close.
    QVERIFY(!saved.enableInternet && !saved.enableUpdate && !saved.enableJumpFieldTables && !saved.doubleClickAutoSize);
}

QTEST_MAIN(tst_MainWindow)
#include "tst_mainwindow.moc"
