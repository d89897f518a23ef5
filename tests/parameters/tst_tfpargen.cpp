/*
 * Exercises the parameter window on its own: panel layout and control texts, loading ParGen.xml,
 * validation and saving on OK, Cancel, DHCP switching address controls, dot keys moving between
 * byte fields, input limits and filtering, wheel scrolling and language changes. Most tests open
 * the window through openWindow, which hands it s_parGenFile and runs a scripted action while the
 * modal executes, so assertions inside the action see the live dialog. init gives each test a
 * fresh temporary folder and points s_parGenFile into it, so a redirected path affects only one
 * test. Reference files come from the folder in CFG4416_TEST_DATA.
 */
#include "categorypanel.h"
#include "categorypanelgroup.h"
#include "pargenfile.h"
#include "scriptedservices.h"
#include "texttable.h"
#include "tfpargen.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

using F = ParGenField;

class tst_TFParGen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void panelsAndHeights();
    void rowsAndTexts_data();
    void rowsAndTexts();
    void widthStaysFixed();
    void missingFileShowsDefaults();
    void okWithoutChangesWritesDefaults();
    void okWithBadValueWritesNothing();
    void okWritesWhatWasTyped();
    void cancelWritesNothing();
    void failedSaveKeepsWindowOpen();
    void loadWithDhcpDisablesAddresses();
    void dhcpToggleKeepsValues();
    void malformedFileKeepsFields();
    void dotKeyChains_data();
    void dotKeyChains();
    void dotSkipsDisabledField();
    void nameFieldLimits();
    void loadedTextsShownUnchanged();
    void unstorableCharactersNotTyped();
    void wheelScrollsOnlyOverGroup();
    void languageChange();

private:
    // Path of ParGen.xml inside the current temporary folder. It equals s_parGenFile unless a test
    // redirects that.
    QString m_path;
    // Owned by the test object, created in init and deleted in cleanup. Deleting a QTemporaryDir
    // removes the folder and any file a test wrote into it.
    QTemporaryDir *m_dir = nullptr;
};

static QString dataPath(const QString &name)
{
    // If the variable is unset, QDir of an empty path is the current directory, so names resolve
    // relative to where the test runs.
    return QDir(qEnvironmentVariable("CFG4416_TEST_DATA")).filePath(name);
}

static QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file reads as an empty array. Tests that expect no file at all check
    // QFile::exists instead of comparing contents.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

static QLineEdit *field(QWidget &w, const char *name)
{
    auto *edit = w.findChild<QLineEdit *>(QString::fromLatin1(name));
    // qFatal ends the whole run, not just the current test. QVERIFY cannot be used here because it
    // returns from a function that must return a pointer.
    if (!edit)
        qFatal("no field %s", name);
    return edit;
}

static QCheckBox *box(QWidget &w, const char *name)
{
    auto *b = w.findChild<QCheckBox *>(QString::fromLatin1(name));
    if (!b)
        qFatal("no check box %s", name);
    return b;
}

// Types into whichever field has the focus, key by key, as a user would.
static void typeIntoFocus(QWidget &window, const QString &text)
{
    for (QChar c : text) {
        // The focus is looked up again for every character because a dot can move it to the next
        // field of a chain.
        QWidget *target = window.focusWidget();
        // A failing QVERIFY only returns from this helper; the caller carries on, but QtTest still
        // records the failure.
        QVERIFY(target);
        QTest::keyClick(target, c.toLatin1());
    }
}

// The file Step 2 hands the window.
static QString s_parGenFile;

// Opens the window as Step 2 does and runs the action on it.
static int openWindow(TFParGen &w, ScriptedModals::Action action)
{
    w.setFilePath(s_parGenFile);
    ScriptedModals modals;
    // The ScriptedModals object lives until exec returns, so the action is still registered when
    // the window runs modally.
    modals.then(std::move(action));
    // The result is QDialog::Accepted or QDialog::Rejected, which the tests compare against.
    return modalService().exec(w);
}

void tst_TFParGen::initTestCase()
{
    Text_Table().Load_English_Texts();
}

void tst_TFParGen::init()
{
    m_dir = new QTemporaryDir;
    m_path = m_dir->filePath("ParGen.xml");
    s_parGenFile = m_path;
}

void tst_TFParGen::cleanup()
{
    delete m_dir;
    m_dir = nullptr;
}

void tst_TFParGen::panelsAndHeights()
{
    TFParGen w;
    openWindow(w, [](QDialog &d) {
        auto &w = static_cast<TFParGen &>(d);
        const QList<CategoryPanel *> panels = w.CPG()->panels();
        QStringList names, captions;
        QList<int> heights, tops;
        for (CategoryPanel *p : panels) {
            names << p->objectName();
            captions << p->caption();
            heights << p->height();
            tops << p->y();
        }
        QCOMPARE(names, (QStringList{"CP_Ethernet_Connection", "CP_OPC_UA_Client", "CP_PROFINET", "CP_NTP"}));
        QCOMPARE(captions, (QStringList{"1. Ethernet Connection", "2. OPC UA Client", "3. PROFINET",
                                        "4. NTP (Network Time Protocol)"}));
        // The panel tops below are running sums of these heights: 0, 206, 206+123=329, and
        // 329+263=592.
        QCOMPARE(heights, (QList<int>{206, 123, 263, 94}));
        QCOMPARE(tops, (QList<int>{0, 206, 329, 592}));

        // 686 px of panels in a 591 px group: the scroll bar shows until PROFINET is collapsed.
        QCOMPARE(w.size(), QSize(460, 700));
        // The total of 592+94=686 px exceeds 591, so the group must scroll. The height matches the
        // formula in widthStaysFixed: 700 less the title and button band heights.
        QCOMPARE(w.CPG()->height(), 591);
        QVERIFY(w.CPG()->verticalScrollBar()->isVisible());
        QTest::mouseClick(panels[2]->header(), Qt::LeftButton);
        QVERIFY(panels[2]->isCollapsed());
        QCOMPARE(panels[2]->height(), CategoryPanel::HeaderHeight);
        // With PROFINET collapsed to its header, NTP starts at 206+123 plus the 24 px header this
        // comparison assumes. The total is then 206+123+24+94=447, which fits in 591.
        QCOMPARE(panels[3]->y(), 206 + 123 + 24);
        // Events are processed so the scroll area updates its scroll bar before its visibility is
        // checked.
        QCoreApplication::processEvents();
        QVERIFY(!w.CPG()->verticalScrollBar()->isVisible());
        QTest::mouseClick(panels[2]->header(), Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(panels[3]->y(), 592);
        QVERIFY(w.CPG()->verticalScrollBar()->isVisible());
    });
}

void tst_TFParGen::rowsAndTexts_data()
{
    QTest::addColumn<QString>("name");
    // Byte fields are 55 wide at x 191, 252, 313 and 374, each 61 apart. Single fields span 191 to
    // 429, and check boxes span 14 to 429.
    QTest::addColumn<QRect>("geometry");  // inside its panel's body
    QTest::addColumn<QString>("caption"); // empty for fields
    QTest::addColumn<QString>("hint");

    QTest::newRow("device-name-label") << "L_EthConn_Device_Name" << QRect() << "Device Name (Hostname)"
                                       << "";
    QTest::newRow("device-name") << "E_EthConn_Device_Name" << QRect(191, 9, 238, 21) << ""
                                 << "Insert the Device Name (hostname)";
    QTest::newRow("dhcp-cable")
        << "CB_EthConn_En_DHCP_Cable" << QRect(14, 40, 415, 21)
        << "Obtain an IP Address Automatically (DHCP for Cable Connection)"
        << "Obtain an IP Address Automatically from server DHCP for the connection via Cable";
    QTest::newRow("dhcp-wifi")
        << "CB_EthConn_En_DHCP_WiFi" << QRect(14, 68, 415, 21)
        << "Obtain an IP Address Automatically (DHCP for Wi-Fi Connection)"
        << "Obtain an IP Address Automatically from server DHCP for the connection via Wi-Fi";
    QTest::newRow("dns") << "CB_EthConn_Enable_DNS" << QRect(14, 96, 415, 21) << "Enable DNS"
                         << "Enable/Disable the DNS";
    QTest::newRow("primary-dns-label") << "L_EthConn_Primary_DNS" << QRect() << "Primary DNS"
                                       << "";
    QTest::newRow("primary-dns-1") << "E_EthConn_Pri_DNS_IP1" << QRect(191, 121, 55, 21) << ""
                                   << "Insert First byte of Primary DNS";
    QTest::newRow("secondary-dns-4") << "E_EthConn_Sec_DNS_IP4" << QRect(374, 149, 55, 21) << ""
                                     << "Insert Fourth byte of Secondary DNS";
    QTest::newRow("client-ip-label") << "L_OPC_UA_Client_IP" << QRect() << "IP Address"
                                     << "";
    QTest::newRow("client-ip-2") << "E_OPC_UA_Client_IP2" << QRect(252, 9, 55, 21) << ""
                                 << "Insert Second byte of IP Address";
    QTest::newRow("client-mask-3") << "E_OPC_UA_Client_SM3" << QRect(313, 37, 55, 21) << ""
                                   << "Insert Third byte of SubNet Mask";
    QTest::newRow("client-gateway-box") << "CB_OPC_UA_Client_En_GAT" << QRect(14, 66, 175, 21) << "Gateway"
                                        << "Enable/disable the Default Gateway";
    QTest::newRow("client-gateway-4") << "E_OPC_UA_Client_GAT4" << QRect(374, 66, 55, 21) << ""
                                      << "Insert Fourth byte of Default Gateway";
    QTest::newRow("profinet-mask-label") << "L_PROFINET_SM" << QRect() << "SubNet Mask"
                                         << "";
    QTest::newRow("profinet-gateway-box") << "CB_PROFINET_GAT" << QRect(14, 66, 175, 21) << "Gateway"
                                          << "Enable/Disable the Default Gateway";
    QTest::newRow("port") << "E_PROFINET_TunnelPort" << QRect(191, 93, 238, 21) << ""
                          << "Insert the Tunneling Port for PROFINET";
    QTest::newRow("station-label") << "L_PROFINET_NameStation" << QRect() << "Name of Station"
                                   << "";
    QTest::newRow("station") << "E_PROFINET_NameStation" << QRect(191, 121, 238, 21) << ""
                             << "Insert the Name of Station for PROFINET";
    QTest::newRow("input-bytes") << "E_PROFINET_NByte_In" << QRect(191, 149, 238, 21) << ""
                                 << "Insert the Number Bytes in Input for the Converter, between 0 and 1438";
    QTest::newRow("output-bytes-label") << "L_PROFINET_NByte_Out" << QRect() << "Number Bytes Output"
                                        << "";
    QTest::newRow("diagnostic-box") << "CB_PROFINET_Diagnostic" << QRect(14, 206, 175, 21) << "Diagnostic"
                                    << "Enable/Disable the Diagnostic for the PROFINET";
    QTest::newRow("diagnostic") << "E_PROFINET_Diagnostic" << QRect(191, 206, 238, 21) << ""
                                << "Insert the Start Address of Diagnostic in Outpur Array";
    QTest::newRow("ntp-url-label") << "L_NTP_Server_URL" << QRect() << "Server URL"
                                   << "";
    QTest::newRow("ntp-url") << "E_NTP_Server_URL" << QRect(191, 9, 238, 21) << ""
                             << "Insert the URL or IP Address of NTP server";
    QTest::newRow("poll-label") << "L_NTP_Poll_Time" << QRect() << "Poll Time (seconds)"
                                << "";
    QTest::newRow("poll") << "E_NTP_Poll_Time" << QRect(191, 37, 238, 21) << ""
                          << "Insert the Poll Time";
    QTest::newRow("ok") << "Btn_OK" << QRect() << "OK"
                        << "Confirm and Save the current configuration";
    QTest::newRow("cancel") << "Btn_Cancel" << QRect() << "Cancel"
                            << "Exit and Discard the current configuration";
}

void tst_TFParGen::rowsAndTexts()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    // The window is built but never opened or loaded; the texts come from the English table loaded
    // in initTestCase.
    TFParGen w;
    QWidget *widget = w.findChild<QWidget *>(name);
    QVERIFY(widget);
    // Labels get an invalid rectangle and so skip the geometry check; only their text, x position
    // and tool tip are compared.
    if (geometry.isValid())
        QCOMPARE(widget->geometry(), geometry);
    if (auto *label = qobject_cast<QLabel *>(widget)) {
        QCOMPARE(label->text(), caption);
        QCOMPARE(label->x(), 14);
    } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
        QCOMPARE(button->text(), caption);
    }
    QCOMPARE(widget->toolTip(), hint);
}

void tst_TFParGen::widthStaysFixed()
{
    TFParGen w;
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Set Communication"));
    // Asking for 700×900 yields 460×900: the width is fixed and the height follows the request.
    w.resize(700, 900);
    QCoreApplication::processEvents();
    QCOMPARE(w.size(), QSize(460, 900));
    // The group takes the extra height.
    QCOMPARE(w.CPG()->height(), 900 - TFParGen::TitleHeight - TFParGen::ButtonBandHeight);
    // At 900 px the group is tall enough for the 686 px of panels, so no scroll bar shows.
    QVERIFY(!w.CPG()->verticalScrollBar()->isVisible());
}

void tst_TFParGen::missingFileShowsDefaults()
{
    TFParGen w;
    // Whatever the window showed before, a configuration without the file shows the defaults.
    ParGenValues other = ParGenValues::defaults();
    // These values differ from the defaults, so the checks below prove that opening on a missing
    // file replaces them instead of keeping them.
    other.setText(F::PROFINET_PORT, "1234");
    other.setOn(F::Eth_Conn_DHCP_Cable, true);
    w.setValues(other);
    openWindow(w, [](QDialog &d) {
        QCOMPARE(field(d, "E_OPC_UA_Client_IP1")->text(), QStringLiteral("192"));
        QCOMPARE(field(d, "E_EthConn_Sec_DNS_IP3")->text(), QStringLiteral("4"));
        QCOMPARE(field(d, "E_PROFINET_NameStation")->text(), QStringLiteral("devicename1"));
        QCOMPARE(field(d, "E_EthConn_Device_Name")->text(), QString());
        QVERIFY(static_cast<TFParGen &>(d).values() == ParGenValues::defaults());
        // Every check box is off in the defaults. Because DHCP is off, the address fields checked
        // next stay enabled.
        for (QCheckBox *b : d.findChildren<QCheckBox *>())
            QVERIFY2(!b->isChecked(), qPrintable(b->objectName()));
        QVERIFY(field(d, "E_PROFINET_IP1")->isEnabled());
    });
}

void tst_TFParGen::okWithoutChangesWritesDefaults()
{
    TFParGen w;
    const int result = openWindow(w, [](QDialog &d) { clickButton(d, "Btn_OK"); });
    QCOMPARE(result, int(QDialog::Accepted));
    // With no edits, OK must write a file byte for byte equal to the reference, including layout
    // and element order.
    QCOMPARE(readAll(m_path), readAll(dataPath("written_defaults.xml")));
}

void tst_TFParGen::okWithBadValueWritesNothing()
{
    TFParGen w;
    ScriptedMessages messages;
    const int result = openWindow(w, [&messages](QDialog &d) {
        field(d, "E_PROFINET_TunnelPort")->setText("5000");
        field(d, "E_NTP_Poll_Time")->setText("-1");
        clickButton(d, "Btn_OK");
        QVERIFY(d.isVisible());
        // Both the port and the poll time are invalid, yet only the poll time message appears. One
        // OK reports only the first failing rule, and the poll time rule comes before the port
        // rule.
        QCOMPARE(messages.texts(),
                 QStringList{"Error NTP!! Poll Time must be between 0 and 10000000 seconds"});
        QCOMPARE(messages.shown.first().icon, MessageIcon::Error);
        // The input stays as typed; a second OK checks again from the first rule.
        QCOMPARE(field(d, "E_NTP_Poll_Time")->text(), QStringLiteral("-1"));
        field(d, "E_NTP_Poll_Time")->setText("60");
        clickButton(d, "Btn_OK");
        QCOMPARE(messages.texts().size(), 2);
        QCOMPARE(messages.texts().last(),
                 QStringLiteral("Error PROFINET!! Tunneling PORT must be different to 0 or 34962 or 34963 or "
                                "34964 or 10000 or 10001"));
        QVERIFY(d.isVisible());
    });
    // The action leaves the dialog open; exec still returns Rejected, and no file may exist
    // because validation never passed.
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(!QFile::exists(m_path));
}

void tst_TFParGen::okWritesWhatWasTyped()
{
    // QFile::copy does not overwrite, which works here only because init gave the test an empty
    // folder.
    QFile::copy(dataPath("read/custom.xml"), m_path);
    TFParGen w;
    const int result = openWindow(w, [](QDialog &d) {
        QCOMPARE(field(d, "E_PROFINET_NameStation")->text(), QStringLiteral("press4"));
        field(d, "E_NTP_Server_URL")->setText(" time.example.org ");
        box(d, "CB_OPC_UA_Client_En_GAT")->click();
        box(d, "CB_EthConn_Enable_DNS")->click();
        field(d, "E_EthConn_Pri_DNS_IP1")->setText("abc"); // DNS is off now: not checked
        clickButton(d, "Btn_OK");
    });
    QCOMPARE(result, int(QDialog::Accepted));
    ParGenValues saved;
    QCOMPARE(ParGenFile::load(m_path, saved), ParGenFile::LoadResult::Loaded);
    // The surrounding spaces are saved as typed, not trimmed.
    QCOMPARE(saved.text(F::NTP_Server_URL), QStringLiteral(" time.example.org "));
    // The invalid text is saved because DNS validation is skipped while DNS is off.
    QCOMPARE(saved.text(F::Eth_Conn_Primary_DNS1), QStringLiteral("abc"));
    // Unchecked boxes are stored as the text "0".
    QCOMPARE(saved.text(F::OPC_UA_Client_EN_GAT), QStringLiteral("0"));
    QCOMPARE(saved.text(F::Eth_Conn_Enable_DNS), QStringLiteral("0"));
    QCOMPARE(saved.text(F::PROFINET_NAME_STA), QStringLiteral("press4"));
    // The saved file begins directly with the Par_Gen root element, and OPC_UA_Client_IP1 comes
    // first.
    QVERIFY(readAll(m_path).startsWith("<Par_Gen><OPC_UA_Client_IP1>10</OPC_UA_Client_IP1>"));
}

void tst_TFParGen::cancelWritesNothing()
{
    QFile::copy(dataPath("read/custom.xml"), m_path);
    const QByteArray before = readAll(m_path);
    TFParGen w;
    const int result = openWindow(w, [](QDialog &d) {
        field(d, "E_PROFINET_TunnelPort")->setText("3333");
        box(d, "CB_EthConn_En_DHCP_Cable")->click();
        clickButton(d, "Btn_Cancel");
    });
    QCOMPARE(result, int(QDialog::Rejected));
    // Cancel leaves the file byte for byte as it was, even though a field and a check box were
    // changed.
    QCOMPARE(readAll(m_path), before);
    // Reopening shows the file again, not the abandoned edits.
    openWindow(w, [](QDialog &d) {
        QCOMPARE(field(d, "E_PROFINET_TunnelPort")->text(), QStringLiteral("2001"));
        QVERIFY(!box(d, "CB_EthConn_En_DHCP_Cable")->isChecked());
        QVERIFY(field(d, "E_PROFINET_IP1")->isEnabled());
    });
}

void tst_TFParGen::failedSaveKeepsWindowOpen()
{
    // The folder does not exist, so the save on OK fails. init restores the normal path for the
    // next test.
    s_parGenFile = m_dir->filePath("removed-folder/ParGen.xml");
    TFParGen w;
    ScriptedMessages messages;
    openWindow(w, [&messages](QDialog &d) {
        field(d, "E_PROFINET_TunnelPort")->setText("2002");
        clickButton(d, "Btn_OK");
        QVERIFY(d.isVisible());
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown.first().icon, MessageIcon::Error);
        // The error message must name the path that failed, and the typed value must survive in
        // the field.
        QVERIFY2(messages.texts().first().contains("removed-folder"), qPrintable(messages.texts().first()));
        QCOMPARE(field(d, "E_PROFINET_TunnelPort")->text(), QStringLiteral("2002"));
    });
}

// The 13 client-side controls in chain order; the gateway check box sits between the mask and
// gateway bytes.
static const char *const kClientSide[] = {
    "E_OPC_UA_Client_IP1",     "E_OPC_UA_Client_IP2",  "E_OPC_UA_Client_IP3",  "E_OPC_UA_Client_IP4",
    "E_OPC_UA_Client_SM1",     "E_OPC_UA_Client_SM2",  "E_OPC_UA_Client_SM3",  "E_OPC_UA_Client_SM4",
    "CB_OPC_UA_Client_En_GAT", "E_OPC_UA_Client_GAT1", "E_OPC_UA_Client_GAT2", "E_OPC_UA_Client_GAT3",
    "E_OPC_UA_Client_GAT4"};
// The 13 PROFINET-side controls, which together with the client side make the 26 that the cable
// DHCP box switches.
static const char *const kProfinetSide[] = {
    "E_PROFINET_IP1",  "E_PROFINET_IP2",  "E_PROFINET_IP3", "E_PROFINET_IP4",  "E_PROFINET_SM1",
    "E_PROFINET_SM2",  "E_PROFINET_SM3",  "E_PROFINET_SM4", "CB_PROFINET_GAT", "E_PROFINET_GAT1",
    "E_PROFINET_GAT2", "E_PROFINET_GAT3", "E_PROFINET_GAT4"};

// The 26 controls DHCP takes over must all be enabled or all disabled; every other control of the
// window (but the Wi-Fi box) stays enabled.
static void verifyDhcpState(QWidget &d, bool dhcp)
{
    QSet<QString> side;
    for (const char *name : kClientSide)
        side << QString::fromLatin1(name);
    for (const char *name : kProfinetSide)
        side << QString::fromLatin1(name);
    // Walks every field spec and finds its control by name. The control is expected enabled unless
    // it is on a side and DHCP is on. For example, with dhcp true, E_PROFINET_IP1 must be disabled
    // and E_NTP_Poll_Time enabled.
    for (const ParGenFieldSpec &spec : parGenFields()) {
        QWidget *control = d.findChild<QWidget *>(QString::fromLatin1(spec.control));
        QVERIFY(control);
        bool expected = !side.contains(control->objectName()) || !dhcp;
        if (spec.field == F::Eth_Conn_DHCP_WiFi)
            expected = false;
        QVERIFY2(control->isEnabled() == expected, spec.control);
    }
}

void tst_TFParGen::loadWithDhcpDisablesAddresses()
{
    QFile::copy(dataPath("window/dhcp_cable.xml"), m_path);
    TFParGen w;
    openWindow(w, [](QDialog &d) {
        QVERIFY(box(d, "CB_EthConn_En_DHCP_Cable")->isChecked());
        verifyDhcpState(d, true);
        // The Wi-Fi box is disabled but shows and keeps its value.
        QVERIFY(box(d, "CB_EthConn_En_DHCP_WiFi")->isChecked());
        clickButton(d, "Btn_OK");
    });
    ParGenValues saved;
    ParGenFile::load(m_path, saved);
    // The saved file keeps the Wi-Fi flag and the address values, even though their controls were
    // disabled.
    QVERIFY(saved.isOn(F::Eth_Conn_DHCP_WiFi));
    QVERIFY(saved.isOn(F::Eth_Conn_DHCP_Cable));
    QCOMPARE(saved.text(F::OPC_UA_Client_IP1), QStringLiteral("10"));
}

void tst_TFParGen::dhcpToggleKeepsValues()
{
    QFile::copy(dataPath("read/custom.xml"), m_path);
    TFParGen w;
    openWindow(w, [](QDialog &d) {
        auto &w = static_cast<TFParGen &>(d);
        const ParGenValues before = w.values();
        verifyDhcpState(d, false);
        // A real mouse click goes through the same path a user would, as opposed to click().
        QTest::mouseClick(box(d, "CB_EthConn_En_DHCP_Cable"), Qt::LeftButton);
        verifyDhcpState(d, true);
        ParGenValues expected = before;
        expected.setOn(F::Eth_Conn_DHCP_Cable, true);
        // values() ignores enabled state: turning DHCP on changes only the cable flag, not the
        // now-disabled address texts.
        QVERIFY(w.values() == expected);
        QTest::mouseClick(box(d, "CB_EthConn_En_DHCP_Cable"), Qt::LeftButton);
        verifyDhcpState(d, false);
        QVERIFY(w.values() == before);
        // The other boxes change no enabled state.
        for (const char *name : {"CB_EthConn_Enable_DNS", "CB_OPC_UA_Client_En_GAT", "CB_PROFINET_GAT",
                                 "CB_PROFINET_Diagnostic"}) {
            // click() also flips each box's own value; only the enabled pattern is checked here.
            box(d, name)->click();
            verifyDhcpState(d, false);
        }
    });
}

void tst_TFParGen::malformedFileKeepsFields()
{
    QFile::copy(dataPath("malformed/unclosed.xml"), m_path);
    TFParGen w;
    ScriptedMessages messages;
    // Before any good load: the defaults.
    int result = openWindow(w, [](QDialog &d) {
        QVERIFY(d.isVisible());
        QVERIFY(static_cast<TFParGen &>(d).values() == ParGenValues::defaults());
    });
    // The broken file produces one error message, and the window still opens on the defaults.
    QCOMPARE(messages.shown.size(), 1);
    QCOMPARE(messages.shown.first().icon, MessageIcon::Error);
    // The message starts with the file path and a colon and mentions a line, so it carries the
    // parser's position.
    QVERIFY2(messages.texts().first().startsWith(m_path + ": "), qPrintable(messages.texts().first()));
    QVERIFY(messages.texts().first().contains("line"));
    QCOMPARE(result, int(QDialog::Rejected));

    // After a good load, a broken file leaves the fields (and their enabled state) as they were.
    QFile::remove(m_path);
    QFile::copy(dataPath("window/dhcp_cable.xml"), m_path);
    ParGenValues good;
    openWindow(w, [&good](QDialog &d) { good = static_cast<TFParGen &>(d).values(); });
    QCOMPARE(good.text(F::PROFINET_NAME_STA), QStringLiteral("press4"));
    QFile::remove(m_path);
    QFile::copy(dataPath("malformed/not_xml.xml"), m_path);
    openWindow(w, [&good](QDialog &d) {
        QVERIFY(static_cast<TFParGen &>(d).values() == good);
        verifyDhcpState(d, true);
    });
    // The good load in between produced no message; only the two broken files did.
    QCOMPARE(messages.shown.size(), 2);
}

void tst_TFParGen::dotKeyChains_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("client-side") << "E_OPC_UA_Client_IP1"
                                 << "10.20.30.40.255.255.0.0.10.20.30.1..9"
                                 << QStringList{"E_OPC_UA_Client_IP1",  "E_OPC_UA_Client_IP2",
                                                "E_OPC_UA_Client_IP3",  "E_OPC_UA_Client_IP4",
                                                "E_OPC_UA_Client_SM1",  "E_OPC_UA_Client_SM2",
                                                "E_OPC_UA_Client_SM3",  "E_OPC_UA_Client_SM4",
                                                "E_OPC_UA_Client_GAT1", "E_OPC_UA_Client_GAT2",
                                                "E_OPC_UA_Client_GAT3", "E_OPC_UA_Client_GAT4"}
                                 // At the end of the chain a dot is only dropped.
                                 << QStringList{"10", "20", "30", "40", "255", "255",
                                                "0",  "0",  "10", "20", "30",  "19"};
    QTest::newRow("dns") << "E_EthConn_Pri_DNS_IP1"
                         << "1.1.1.1.9.9.9.9.7"
                         << QStringList{"E_EthConn_Pri_DNS_IP1", "E_EthConn_Pri_DNS_IP2",
                                        "E_EthConn_Pri_DNS_IP3", "E_EthConn_Pri_DNS_IP4",
                                        "E_EthConn_Sec_DNS_IP1", "E_EthConn_Sec_DNS_IP2",
                                        "E_EthConn_Sec_DNS_IP3", "E_EthConn_Sec_DNS_IP4"}
                         << QStringList{"1", "1", "1", "1", "9", "9", "9", "97"};
    QTest::newRow("profinet-side-from-middle")
        << "E_PROFINET_SM3"
        << "0.128.172.16.0.254."
        << QStringList{"E_PROFINET_SM3",  "E_PROFINET_SM4",  "E_PROFINET_GAT1", "E_PROFINET_GAT2",
                       "E_PROFINET_GAT3", "E_PROFINET_GAT4", "E_PROFINET_IP1"}
        << QStringList{"0", "128", "172", "16", "0", "254", "192"};
    // Letters and other keys reach the field unchanged.
    QTest::newRow("other-keys-kept") << "E_PROFINET_IP1"
                                     << "a-b,c.x" << QStringList{"E_PROFINET_IP1", "E_PROFINET_IP2"}
                                     << QStringList{"a-b,c", "x"};
}

void tst_TFParGen::dotKeyChains()
{
    QFETCH(QString, first);
    QFETCH(QString, typed);
    QFETCH(QStringList, fields);
    QFETCH(QStringList, expected);
    TFParGen w;
    openWindow(w, [&](QDialog &d) {
        QLineEdit *start = field(d, qPrintable(first));
        start->setFocus();
        // Selecting all makes the first typed key replace the starting field's text.
        start->selectAll();
        typeIntoFocus(d, typed);
        QStringList actual;
        for (const QString &name : fields)
            actual << field(d, qPrintable(name))->text();
        QCOMPARE(actual, expected);
    });
}

void tst_TFParGen::dotSkipsDisabledField()
{
    TFParGen w;
    openWindow(w, [](QDialog &d) {
        auto &w = static_cast<TFParGen &>(d);
        // DHCP disables the address sides, not the DNS fields: their chain still runs.
        QLineEdit *dns4 = field(d, "E_EthConn_Pri_DNS_IP4");
        box(d, "CB_EthConn_En_DHCP_Cable")->click();
        dns4->setFocus();
        typeIntoFocus(d, "1.2");
        // Even with DHCP on, the DNS chain moves on, and the next field takes only the digit typed
        // after the dot.
        QCOMPARE(d.focusWidget(), field(d, "E_EthConn_Sec_DNS_IP1"));
        QCOMPARE(field(d, "E_EthConn_Sec_DNS_IP1")->text(), QStringLiteral("2"));

        // The next field is disabled: the dot is dropped and the focus stays.
        box(d, "CB_EthConn_En_DHCP_Cable")->click();
        QLineEdit *ip3 = field(d, "E_PROFINET_IP3");
        ip3->setFocus();
        // The field is disabled by hand, with DHCP off again, to test the skip rule in isolation.
        field(d, "E_PROFINET_IP4")->setEnabled(false);
        typeIntoFocus(d, ".7");
        QCOMPARE(d.focusWidget(), ip3);
        // The 7 lands in IP3 after its existing text, and the dot adds nothing.
        QCOMPARE(ip3->text(), QStringLiteral("07"));
        w.Move_GroupBoxs();

        // A dot in a field outside the chains is an ordinary character.
        QLineEdit *url = field(d, "E_NTP_Server_URL");
        url->setFocus();
        // Moves the cursor to the end without selecting, so typed text is appended to the default
        // "pool.ntp.org".
        url->end(false);
        typeIntoFocus(d, ".x");
        QCOMPARE(url->text(), QStringLiteral("pool.ntp.org.x"));
    });
}

void tst_TFParGen::nameFieldLimits()
{
    TFParGen w;
    openWindow(w, [](QDialog &d) {
        QLineEdit *station = field(d, "E_PROFINET_NameStation");
        station->clear();
        QTest::keyClicks(station, "Press-LINE-4");
        // Letters are lowered as they are typed.
        QCOMPARE(station->text(), QStringLiteral("press-line-4"));
        QTest::keyClicks(station, "ABCDEF");
        QCOMPARE(station->text(), QStringLiteral("press-line-4abc")); // 15 characters, no more
        // Typing in the middle of a full field changes nothing.
        station->setCursorPosition(5);
        QTest::keyClicks(station, "Z");
        QCOMPARE(station->text(), QStringLiteral("press-line-4abc"));
        // A paste keeps what fits, lower case.
        station->setText("st");
        station->end(false);
        QGuiApplication::clipboard()->setText("ATION-NUMBER-FOUR");
        station->paste();
        // The pasted text is lowered and cut to fit: "st" plus the paste gives 19 characters, and
        // the first 15 are "station-number-".
        QCOMPARE(station->text(), QStringLiteral("station-number-"));

        QLineEdit *device = field(d, "E_EthConn_Device_Name");
        device->clear();
        const QString typed = QStringLiteral("Line 1 Converter Hall B Bay 12XY");
        QTest::keyClicks(device, typed);
        // The device name keeps its case and stops at 31 characters.
        QCOMPARE(device->text(), typed.left(31)); // case kept, the 32nd character refused
    });
}

void tst_TFParGen::loadedTextsShownUnchanged()
{
    // What the window shows after loading is what the file holds: the command-line check relies on it.
    QFile::copy(dataPath("read/verbatim.xml"), m_path);
    TFParGen w;
    openWindow(w, [this](QDialog &d) {
        ParGenValues fromFile;
        ParGenFile::load(m_path, fromFile);
        QVERIFY(static_cast<TFParGen &>(d).values() == fromFile);
        // The loaded value has 24 characters and upper case, beyond both typing limits, and is
        // shown unchanged.
        QCOMPARE(field(d, "E_PROFINET_NameStation")->text(), QStringLiteral("UPPER-CASE-NAME-TOO-LONG"));
        // Deleting in an over-long name is allowed; typing more is not.
        QLineEdit *station = field(d, "E_PROFINET_NameStation");
        station->end(false);
        QTest::keyClick(station, Qt::Key_Backspace);
        QCOMPARE(station->text(), QStringLiteral("UPPER-CASE-NAME-TOO-LON"));
        QTest::keyClicks(station, "g");
        // At 23 characters the field is still over 15, so the typed "g" is refused.
        QCOMPARE(station->text(), QStringLiteral("UPPER-CASE-NAME-TOO-LON"));
    });
}

void tst_TFParGen::unstorableCharactersNotTyped()
{
    TFParGen w;
    openWindow(w, [](QDialog &d) {
        QLineEdit *url = field(d, "E_NTP_Server_URL");
        url->clear();
        // Neither what the file cannot hold nor what the device would store as a zero byte (U+4E00,
        // U+0100); other characters keep their low 8 bits in the device and are taken.
        QGuiApplication::clipboard()->setText(QStringLiteral("ntp\x01.exa\x1bm\u4e00ple.org\u0100\u00e9"));
        url->paste();
        // The two control characters, U+4E00 and U+0100 are dropped, and é is kept. The save below
        // stores the result unchanged.
        QCOMPARE(url->text(), QStringLiteral("ntp.example.org\u00e9"));
        clickButton(d, "Btn_OK");
    });
    ParGenValues saved;
    QCOMPARE(ParGenFile::load(m_path, saved), ParGenFile::LoadResult::Loaded);
    QCOMPARE(saved.text(F::NTP_Server_URL), QStringLiteral("ntp.example.org\u00e9"));
}

static void wheel(QWidget *target, int delta)
{
    // The event is delivered at the widget's centre. Its vertical angle delta is the given value,
    // and 120 is one standard wheel notch in Qt.
    const QPointF pos(target->width() / 2.0, target->height() / 2.0);
    QWheelEvent event(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &event);
}

void tst_TFParGen::wheelScrollsOnlyOverGroup()
{
    TFParGen w;
    openWindow(w, [](QDialog &d) {
        auto &w = static_cast<TFParGen &>(d);
        QScrollBar *bar = w.CPG()->verticalScrollBar();
        // One full notch moves the bar by this many pixels; negative deltas scroll down and raise
        // the value.
        const int line = CategoryPanelGroup::LineStep * QApplication::wheelScrollLines();
        QCOMPARE(bar->value(), 0);
        wheel(w.CPG()->viewport(), -120);
        QCOMPARE(bar->value(), line);
        // Over a field inside the group the group scrolls as well.
        wheel(field(d, "E_OPC_UA_Client_IP2"), -120);
        QCOMPARE(bar->value(), 2 * line);
        wheel(field(d, "E_OPC_UA_Client_IP2"), 120);
        QCOMPARE(bar->value(), line);
        // Half notches add up.
        wheel(w.CPG()->viewport(), -60);
        // Half a notch alone does not move the bar; the second half completes the notch.
        QCOMPARE(bar->value(), line);
        wheel(w.CPG()->viewport(), -60);
        QCOMPARE(bar->value(), 2 * line);
        // The title and the button band do not scroll the panels.
        wheel(d.findChild<QWidget *>("P_Title"), -120);
        wheel(d.findChild<QWidget *>("P_Button"), -120);
        wheel(d.findChild<QWidget *>("Btn_OK"), -120);
        // Events sent to the title, the button band and the OK button leave the bar where it was.
        QCOMPARE(bar->value(), 2 * line);
    });
}

void tst_TFParGen::languageChange()
{
    TFParGen w;
    // These entries of the shared text table are set just before Set_Lang. English is restored
    // right after, so the checks show what the window copied during Set_Lang.
    Text_Table().set(3303, "Ethernet-Verbindung");
    Text_Table().set(400, "Kommunikation");
    Text_Table().set(407, "IP-Adresse");
    Text_Table().set(409, "Zweites Byte der IP-Adresse");
    Text_Table().set(402, "Speichern");
    w.Set_Lang();
    Text_Table().Load_English_Texts();
    QCOMPARE(w.CPG()->panels()[0]->caption(), QStringLiteral("1. Ethernet-Verbindung"));
    // Only the first panel caption changes; the prefix number is added by the window, not taken
    // from the table.
    QCOMPARE(w.CPG()->panels()[1]->caption(), QStringLiteral("2. OPC UA Client"));
    QCOMPARE(w.windowTitle(), QStringLiteral("Kommunikation"));
    QCOMPARE(w.findChild<QLabel *>("L_OPC_UA_Client_IP")->text(), QStringLiteral("IP-Adresse"));
    // This label stays English while the client IP label changes, so the two labels take their
    // text from different entries.
    QCOMPARE(w.findChild<QLabel *>("L_PROFINET_IP")->text(), QStringLiteral("IP Address"));
    QCOMPARE(field(w, "E_OPC_UA_Client_IP2")->toolTip(), QStringLiteral("Zweites Byte der IP-Adresse"));
    QCOMPARE(w.findChild<QPushButton *>("Btn_OK")->text(), QStringLiteral("Speichern"));
    // The code label is never translated.
    QCOMPARE(w.findChild<QLabel *>("L_SW_Code")->text(), QStringLiteral("CFG4416"));
}

// QTEST_MAIN builds the application object the widgets need and runs the slots in declaration
// order.
QTEST_MAIN(tst_TFParGen)
#include "tst_tfpargen.moc"
