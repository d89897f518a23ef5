/*
 * Drives the TFBoot update dialog as a widget. It checks the Ethernet layout, the remembered
 * address and options, and the dot key that moves between the four address edits. It then checks
 * what Execute does: ping the device, write NetFlasher.xml, and start an updater. init resets the
 * global appState to a new home folder with a "Plant" project, and makes the dialog ping through
 * FakeEcho and the FakeTime clock. m_answers decides for each echo request whether the device
 * replies. writeFakeUpdater puts an updater where the dialog looks for one, and fakeUpdaterRecord
 * reads back how it was started.
 */
#include "appstate.h"
#include "tst_bootfakes.h"
#include "scriptedservices.h"
#include "texttable.h"
#include "tfboot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

class TestBoot : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void opensInEthernetLayout();
    void showsRememberedValues_data();
    void showsRememberedValues();
    void dotMovesToNextPart_data();
    void dotMovesToNextPart();
    void executeHandsOverToUpdater_data();
    void executeHandsOverToUpdater();
    void failedPingChangesNothing_data();
    void failedPingChangesNothing();
    void unwritableParameterFileStartsNothing();
    void missingUpdaterIsReported();
    void windowHoldsStillWhilePinging();

private:
    // The four address edits are named E_IP1 to E_IP4, so i runs from 1 to 4.
    QLineEdit *edit(int i) { return m_boot->findChild<QLineEdit *>(QStringLiteral("E_IP%1").arg(i)); }
    void setAddress(const QString &dotted);
    QString parameterFile() const { return QDir(m_home->path()).filePath(QStringLiteral("NetFlasher.xml")); }

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<QTemporaryDir> m_installed;
    std::unique_ptr<TFBoot> m_boot;
    FakeTime m_time;
    // This is called with the number of each echo request and returns whether the fake device
    // answers it.
    std::function<bool(int)> m_answers;
};

void TestBoot::initTestCase()
{
    Text_Table().Load_English_Texts();
}

void TestBoot::init()
{
    // New temporary folders for each test keep one test's parameter file and updater record out of
    // the next.
    m_home = std::make_unique<QTemporaryDir>();
    m_installed = std::make_unique<QTemporaryDir>();
    AppState &state = appState();
    state = AppState();
    state.setHomeFolder(m_home->path());
    QDir(m_home->path()).mkpath(QStringLiteral("PROJECTS/Plant/bin"));
    state.Active_Conf_Name = QStringLiteral("Plant");
    state.Active_Conf_Path = QDir(state.Dir_Projects).filePath(QStringLiteral("Plant"));
    state.Set_Files();

    m_time = FakeTime();
    // By default the device answers every request.
    m_answers = [](int) { return true; };
    m_boot = std::make_unique<TFBoot>();
    // The factory runs when a ping starts, so a value that a test gives m_answers before clicking
    // Execute is the one the fake uses.
    m_boot->setEchoTransportFactory([this] { return std::make_unique<FakeEcho>(m_time, m_answers); });
    m_boot->setPingClock([this] { return m_time.clock(); });
    m_boot->setInstalledFolder(m_installed->path());
    // The dialog is given the executable, master and project folders from the state set up above.
    m_boot->folders = {state.Dir_Exe, state.Dir_Master, state.Active_Conf_Path};
}

void TestBoot::cleanup()
{
    // The dialog is destroyed before the global state is reset.
    m_boot.reset();
    appState() = AppState();
}

void TestBoot::setAddress(const QString &dotted)
{
    // value() gives an empty string for a missing part, so "10..0.1" and "10.0.0" leave empty
    // edits.
    const QStringList parts = dotted.split(QLatin1Char('.'));
    for (int i = 0; i < 4; ++i)
        edit(i + 1)->setText(parts.value(i));
}

void TestBoot::opensInEthernetLayout()
{
    // Form_Type 1 is the value under which the Ethernet panels below must show and the serial and
    // search panels must stay hidden.
    m_boot->Form_Type = 1;
    m_boot->show();
    QCOMPARE(m_boot->size(), QSize(449, 230));
    QCOMPARE(m_boot->windowTitle(), QStringLiteral("Update Device by Ethernet (UDP)"));
    QCOMPARE(m_boot->findChild<QLabel *>(QStringLiteral("L_SW_Desc"))->text(),
             QStringLiteral("Update Device Using the Ethernet Port"));
    QCOMPARE(m_boot->findChild<QLabel *>(QStringLiteral("L_SW_Code"))->text(), QStringLiteral("CFG4416"));
    for (const char *shown : {"P_Title", "P_IP_Address", "P_Options", "P_Button"})
        QVERIFY2(m_boot->findChild<QWidget *>(QLatin1String(shown))->isVisible(), shown);
    for (const char *hidden : {"P_Serial", "P_Eth_Search"})
        QVERIFY2(!m_boot->findChild<QWidget *>(QLatin1String(hidden))->isVisible(), hidden);
    // The panels stack from the top: 69 + 49 + 72, then the 40 of the buttons.
    QCOMPARE(m_boot->findChild<QWidget *>(QStringLiteral("P_IP_Address"))->geometry(), QRect(0, 69, 449, 49));
    // Each panel starts where the one above ends: 69 + 49 = 118 and 118 + 72 = 190. The buttons
    // then end at 230, the height of the window.
    QCOMPARE(m_boot->findChild<QWidget *>(QStringLiteral("P_Options"))->geometry(), QRect(0, 118, 449, 72));
    QCOMPARE(m_boot->findChild<QWidget *>(QStringLiteral("P_Button"))->geometry(), QRect(0, 190, 449, 40));

    auto *options = m_boot->findChild<QComboBox *>(QStringLiteral("CB_Update_Options"));
    QCOMPARE(options->count(), 3);
    QCOMPARE(options->itemText(0), QStringLiteral("Firmware + Configuration"));
    QCOMPARE(options->itemText(1), QStringLiteral("Firmware"));
    QCOMPARE(options->itemText(2), QStringLiteral("Configuration"));
    QCOMPARE(m_boot->findChild<QPushButton *>(QStringLiteral("Btn_Update"))->text(),
             QStringLiteral("Execute Update Firmware"));
    QCOMPARE(edit(3)->toolTip(), QStringLiteral("Insert third byte of IP Address"));
    QCOMPARE(edit(1)->width(), 41);
    QCOMPARE(m_boot->focusWidget(), edit(1));
}

void TestBoot::showsRememberedValues_data()
{
    QTest::addColumn<QString>("lastAddress");
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("readBack");
    QTest::addColumn<QString>("shown");
    QTest::newRow("remembered-address") << "192.168.2.205" << 2 << false << "192.168.2.205";
    QTest::newRow("blanks-trimmed") << " 10.0.0.7 " << 1 << true << "10.0.0.7";
    // An address that does not split leaves the edits as they were.
    QTest::newRow("unusable-address") << "10.0.0" << 0 << true << "0.0.0.0";
    QTest::newRow("empty-address") << "" << 0 << true << "0.0.0.0";
}

void TestBoot::showsRememberedValues()
{
    QFETCH(QString, lastAddress);
    QFETCH(int, option);
    QFETCH(bool, readBack);
    QFETCH(QString, shown);
    // The remembered values are only applied when the dialog is shown, so they are set before
    // show().
    m_boot->remembered = {lastAddress, option, readBack};
    m_boot->show();
    QCOMPARE(m_boot->ipAddressText(), shown);
    QCOMPARE(m_boot->findChild<QComboBox *>(QStringLiteral("CB_Update_Options"))->currentIndex(), option);
    QCOMPARE(m_boot->findChild<QCheckBox *>(QStringLiteral("CB_Update_Option_Read_Back"))->isChecked(),
             readBack);
}

void TestBoot::dotMovesToNextPart_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("focused");
    QTest::newRow("first") << 1 << 2;
    QTest::newRow("second") << 2 << 3;
    QTest::newRow("third") << 3 << 4;
    QTest::newRow("fourth-stays") << 4 << 4;
}

void TestBoot::dotMovesToNextPart()
{
    QFETCH(int, from);
    QFETCH(int, focused);
    m_boot->show();
    // The window must be active for setFocus and key clicks to move the focus widget.
    QApplication::setActiveWindow(m_boot.get());
    setAddress(QStringLiteral("1.2.3.4"));
    edit(from)->setFocus();
    QTest::keyClick(edit(from), Qt::Key_Period, Qt::NoModifier);
    QCOMPARE(QApplication::focusWidget(), edit(focused));
    QCOMPARE(m_boot->ipAddressText(), QStringLiteral("1.2.3.4"));
    // Other keys reach the edit.
    QTest::keyClick(edit(focused), Qt::Key_7);
    QVERIFY(edit(focused)->text().contains(QLatin1Char('7')));
    // Enter neither closes the window nor starts an update.
    QTest::keyClick(edit(focused), Qt::Key_Return);
    QVERIFY(m_boot->isVisible());
    // The fake clock never moved, so Enter started no ping.
    QCOMPARE(m_time.now, 0);
}

void TestBoot::executeHandsOverToUpdater_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("readBack");
    QTest::addColumn<QStringList>("files");
    const QString master = QStringLiteral("MASTER/Img4416.sim");
    const QString bank1 = QStringLiteral("PROJECTS/Plant/bin/bank1.bin");
    const QString bank2 = QStringLiteral("PROJECTS/Plant/bin/bank2.bin");
    // The option index selects the files: 0 gives firmware and both banks, 1 gives the firmware
    // image only, and 2 gives the two bank files only.
    QTest::newRow("both") << 0 << true << QStringList{master, bank1, bank2};
    QTest::newRow("firmware") << 1 << true << QStringList{master};
    QTest::newRow("configuration-no-read-back") << 2 << false << QStringList{bank1, bank2};
}

void TestBoot::executeHandsOverToUpdater()
{
    QFETCH(int, option);
    QFETCH(bool, readBack);
    QFETCH(QStringList, files);
    writeFakeUpdater(QDir(m_home->path()).filePath(QStringLiteral("NetFlasher")));
    ScriptedMessages messages;
    m_boot->show();
    setAddress(QStringLiteral("10.20.30.40"));
    m_boot->findChild<QComboBox *>(QStringLiteral("CB_Update_Options"))->setCurrentIndex(option);
    m_boot->findChild<QCheckBox *>(QStringLiteral("CB_Update_Option_Read_Back"))->setChecked(readBack);
    clickButton(*m_boot, "Btn_Update");

    QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.texts().join(QLatin1Char('|'))));
    QCOMPARE(m_boot->remembered.Last_IP_Address, QStringLiteral("10.20.30.40"));
    QCOMPARE(m_boot->remembered.Update_Option, option);
    QCOMPARE(m_boot->remembered.Update_Read_Back, readBack);

    QFile file(parameterFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QDomDocument document;
    QVERIFY(document.setContent(&file));
    const QDomElement root = document.documentElement();
    QCOMPARE(root.firstChildElement(QStringLiteral("IP_Address_Dev")).text(), QStringLiteral("10.20.30.40"));
    QStringList written;
    const QDomElement operations = root.firstChildElement(QStringLiteral("Operations"));
    for (QDomElement op = operations.firstChildElement(); !op.isNull(); op = op.nextSiblingElement()) {
        written << op.firstChildElement(QStringLiteral("Ope_FileName")).text();
        // Every operation carries the same read-back flag, written as "1" or "0".
        QCOMPARE(op.firstChildElement(QStringLiteral("Ope_Read_Back")).text(), readBack ? "1" : "0");
    }
    QStringList expected;
    for (const QString &f : files)
        expected << QDir::toNativeSeparators(QDir(appState().Dir_Exe).filePath(f));
    QCOMPARE(written, expected);

    // Started without arguments, told the home folder; the dialog stays open.
    QCOMPARE(fakeUpdaterRecord(m_home->path()),
             QStringList({QStringLiteral("args=0"), QStringLiteral("home=") + appState().Dir_Exe}));
    QVERIFY(m_boot->isVisible());

    // A second Execute pings, rewrites and starts again.
    QFile::remove(QDir(m_home->path()).filePath(QStringLiteral("updater-run.txt")));
    QFile::remove(parameterFile());
    clickButton(*m_boot, "Btn_Update");
    QVERIFY(QFile::exists(parameterFile()));
    QCOMPARE(fakeUpdaterRecord(m_home->path()).size(), 2);
}

void TestBoot::failedPingChangesNothing_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("deviceAnswers");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("text");
    QTest::newRow("device-silent") << "10.0.0.9" << false << int(MessageIcon::Warning) << "Device Not Found!";
    // The device would answer in these rows, so the error comes from checking the address before
    // any ping.
    QTest::newRow("part-above-255") << "10.0.0.256" << true << int(MessageIcon::Error)
                                    << "Error!!! Check the Ip Address";
    QTest::newRow("empty-part") << "10..0.1" << true << int(MessageIcon::Error)
                                << "Error!!! Check the Ip Address";
}

void TestBoot::failedPingChangesNothing()
{
    QFETCH(QString, address);
    QFETCH(bool, deviceAnswers);
    QFETCH(int, icon);
    QFETCH(QString, text);
    writeFakeUpdater(QDir(m_home->path()).filePath(QStringLiteral("NetFlasher")));
    // The ping fails while the remembered values differ from what is entered. This shows the
    // values are stored only after a successful ping.
    m_answers = [deviceAnswers](int) { return deviceAnswers; };
    m_boot->remembered = {QStringLiteral("192.168.2.205"), 0, true};
    ScriptedMessages messages;
    m_boot->show();
    setAddress(address);
    m_boot->findChild<QComboBox *>(QStringLiteral("CB_Update_Options"))->setCurrentIndex(2);
    m_boot->findChild<QCheckBox *>(QStringLiteral("CB_Update_Option_Read_Back"))->setChecked(false);
    clickButton(*m_boot, "Btn_Update");

    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(int(messages.shown.first().icon), icon);
    QCOMPARE(messages.shown.first().text, text);
    QCOMPARE(m_boot->remembered.Last_IP_Address, QStringLiteral("192.168.2.205"));
    QCOMPARE(m_boot->remembered.Update_Option, 0);
    QCOMPARE(m_boot->remembered.Update_Read_Back, true);
    QVERIFY(!QFile::exists(parameterFile()));
    QVERIFY(fakeUpdaterRecord(m_home->path()).isEmpty());
    QVERIFY(m_boot->isVisible());
    // The button is enabled again after the failure, so the user can retry.
    QVERIFY(m_boot->findChild<QPushButton *>(QStringLiteral("Btn_Update"))->isEnabled());
}

void TestBoot::unwritableParameterFileStartsNothing()
{
    // A home folder that is a file: the parameter file cannot be written, whatever the user's rights.
    const QString blocked = QDir(m_home->path()).filePath(QStringLiteral("not-a-folder"));
    // The empty file created here stands where the executable folder should be.
    QFile(blocked).open(QIODevice::WriteOnly);
    m_boot->folders.Dir_Exe = blocked;
    // The updater is placed in the installed folder so it could be found; only the parameter file
    // stops the start.
    writeFakeUpdater(QDir(m_installed->path()).filePath(QStringLiteral("NetFlasher")));
    ScriptedMessages messages;
    m_boot->show();
    setAddress(QStringLiteral("10.0.0.1"));
    clickButton(*m_boot, "Btn_Update");
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown.first().icon, MessageIcon::Error);
    QVERIFY2(messages.shown.first().text.contains(QStringLiteral("NetFlasher.xml")),
             qPrintable(messages.shown.first().text));
    // The updater in the installed folder never ran.
    QVERIFY(fakeUpdaterRecord(m_installed->path()).isEmpty());
}

void TestBoot::missingUpdaterIsReported()
{
    ScriptedMessages messages;
    // No fake updater is written in this test, so none is found anywhere.
    m_boot->show();
    setAddress(QStringLiteral("10.0.0.1"));
    clickButton(*m_boot, "Btn_Update");
    // The parameter file is written before the updater is looked for, so it exists even though
    // nothing starts.
    QVERIFY(QFile::exists(parameterFile()));
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown.first().icon, MessageIcon::Error);
    // Neither in the home folder nor installed: the one beside the program is named.
    QVERIFY(messages.shown.first().text.startsWith(
        QDir::toNativeSeparators(QDir(m_installed->path()).filePath(QStringLiteral("NetFlasher")))));
}

void TestBoot::windowHoldsStillWhilePinging()
{
    // Requests numbered 3 or below go unanswered, so the ping retries and calls processEvents on
    // the clock several times before it succeeds.
    m_answers = [](int request) { return request > 3; };
    QList<bool> executeEnabled;
    QList<bool> visibleAfterClose;
    m_boot->setPingClock([this, &executeEnabled, &visibleAfterClose] {
        PingClock clock = m_time.clock();
        // While the ping runs, each event pass records whether the button, the fourth edit and the
        // option list are enabled. It also tries reject() and records whether the window is still
        // visible.
        clock.processEvents = [this, &executeEnabled, &visibleAfterClose] {
            executeEnabled << m_boot->findChild<QPushButton *>(QStringLiteral("Btn_Update"))->isEnabled();
            executeEnabled << edit(4)->isEnabled();
            executeEnabled
                << m_boot->findChild<QComboBox *>(QStringLiteral("CB_Update_Options"))->isEnabled();
            m_boot->reject();
            visibleAfterClose << m_boot->isVisible();
        };
        return clock;
    });
    writeFakeUpdater(QDir(m_home->path()).filePath(QStringLiteral("NetFlasher")));
    ScriptedMessages messages;
    m_boot->show();
    clickButton(*m_boot, "Btn_Update");
    QVERIFY(!executeEnabled.isEmpty());
    // All three stayed disabled on every pass, and every close attempt left the window open.
    QVERIFY(!executeEnabled.contains(true));
    QVERIFY(!visibleAfterClose.contains(false));
    // Once the ping is done, the controls are enabled again.
    QVERIFY(m_boot->findChild<QPushButton *>(QStringLiteral("Btn_Update"))->isEnabled());
    QVERIFY(edit(4)->isEnabled());
    // Once done, Cancel closes it again.
    clickButton(*m_boot, "Btn_Cancel");
    QVERIFY(!m_boot->isVisible());
}

QTEST_MAIN(TestBoot)
#include "tst_boot.moc"
