/*
 * Checks how the window set connects the parameter window to the main window. It must be the main
 * window's first direct dialog child. Btn_Prm_Gen must refuse when no configuration is active, and
 * otherwise open the window and save into the active configuration's ParGen.xml. A language change
 * must reach it. One window set, built in initTestCase over a temporary home folder, is shared by
 * all tests, and the tests change the global appState. QtTest runs the slots in declaration order,
 * so the active configuration is cleared before the save test sets one.
 */
#include "appstate.h"
#include "categorypanel.h"
#include "categorypanelgroup.h"
#include "pargenfile.h"
#include "scriptedservices.h"
#include "texttable.h"
#include "tfpargen.h"
#include "tftesseraefirmware.h"
#include "windowset.h"

#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// Step 2 of the main window opens the parameter window of the active configuration.
class tst_ParGenStep : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void createdRightAfterMainWindow();
    void refusedWithoutConfiguration();
    void opensAndSavesIntoActiveConfiguration();
    void followsLanguageChange();

private:
    QTemporaryDir m_home;
    // Refers to the window set returned by WindowSet::create; nothing here deletes it.
    WindowSet *m_windows = nullptr;
};

void tst_ParGenStep::initTestCase()
{
    QVERIFY(m_home.isValid());
    appState().setHomeFolder(m_home.path());
    m_windows = &WindowSet::create();
}

void tst_ParGenStep::createdRightAfterMainWindow()
{
    QVERIFY(m_windows->parGen);
    // Only direct children are searched, and the first one must be the parameter window, so it has
    // to be created before any other dialog parented to the main window.
    const QList<QDialog *> dialogs = m_windows->main->findChildren<QDialog *>(Qt::FindDirectChildrenOnly);
    QVERIFY(!dialogs.isEmpty());
    QCOMPARE(dialogs.first()->objectName(), QStringLiteral("TFParGen"));
}

void tst_ParGenStep::refusedWithoutConfiguration()
{
    appState().Active_Conf_Name.clear();
    appState().Active_Conf_Path.clear();
    // Set_Files runs after both fields are cleared, so the derived file paths follow the empty
    // configuration.
    appState().Set_Files();
    ScriptedModals modals;
    ScriptedMessages messages;
    m_windows->main->findChild<QPushButton *>("Btn_Prm_Gen")->click();
    QVERIFY(modals.opened.isEmpty());
    QCOMPARE(messages.texts(), QStringList{"Error! Project not Valid"});
}

void tst_ParGenStep::opensAndSavesIntoActiveConfiguration()
{
    AppState &state = appState();
    QVERIFY(QDir().mkpath(state.Dir_Projects + "/Line 1/bin"));
    state.Active_Conf_Name = "Line 1";
    state.Active_Conf_Path = state.Dir_Projects + QDir::separator() + "Line 1";
    state.Set_Files();

    ScriptedModals modals;
    // The action runs while the modal is open. It sets the station name and presses OK, and that
    // OK is what makes the window write the file checked below.
    modals.then([](QDialog &d) {
        d.findChild<QLineEdit *>("E_PROFINET_NameStation")->setText("line1");
        clickButton(d, "Btn_OK");
    });
    m_windows->main->findChild<QPushButton *>("Btn_Prm_Gen")->click();
    QCOMPARE(modals.opened, QStringList{"TFParGen"});

    ParGenValues saved;
    QCOMPARE(ParGenFile::load(state.Dir_Projects + "/Line 1/ParGen.xml", saved),
             ParGenFile::LoadResult::Loaded);
    QCOMPARE(saved.text(ParGenField::PROFINET_NAME_STA), QStringLiteral("line1"));
}

void tst_ParGenStep::followsLanguageChange()
{
    Text_Table().set(730, "PROFINET IO");
    Text_Table().set(3310, "DNS einschalten");
    m_windows->Change_Language();
    // English is restored right after the change. The checks below therefore show that the window
    // keeps the texts it took during Change_Language.
    Text_Table().Load_English_Texts();
    TFParGen &w = *m_windows->parGen;
    QCOMPARE(w.CPG()->panels()[2]->caption(), QStringLiteral("3. PROFINET IO"));
    QCOMPARE(static_cast<QAbstractButton *>(w.control(ParGenField::Eth_Conn_Enable_DNS))->text(),
             QStringLiteral("DNS einschalten"));
}

QTEST_MAIN(tst_ParGenStep)
#include "tst_pargenstep.moc"
