// The whole road of a configuration: typed into the parameter window and the client access editor and
// saved with their OK (Steps 2 and 3), compiled by Step 5, and compared with images whose every field
// was checked by hand against the layout (data/editors/bank1.bin, bank2.bin).
#include "appstate.h"
#include "bankfiles.h"
#include "gridmodel.h"
#include "gridview.h"
#include "imagefixtures.h"
#include "scriptedservices.h"
#include "tfopc_ua_client_access.h"
#include "tftesseraefirmware.h"
#include "windowset.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace ImageFixtures;

namespace {

void setField(QWidget &window, const char *name, const QString &text)
{
    auto *edit = window.findChild<QLineEdit *>(QLatin1String(name));
    QVERIFY2(edit, name);
    edit->setText(text);
}

void setBox(QWidget &window, const char *name, bool on)
{
    auto *box = window.findChild<QCheckBox *>(QLatin1String(name));
    QVERIFY2(box, name);
    box->setChecked(on);
}

void choose(QWidget &window, const char *name, const QString &text)
{
    auto *combo = window.findChild<QComboBox *>(QLatin1String(name));
    QVERIFY2(combo, name);
    const int index = combo->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    combo->setCurrentIndex(index);
}

// Gives the keyboard focus to a widget as a click would: a variable grid edits its server's list only
// while it has the focus, and hands the rows back when it loses it.
void focusOn(QWidget *w)
{
    QWidget *window = w->window();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    w->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
}

// Fills a grid row cell by cell, from column 1, as the user types it.
void typeRow(GridModel *model, int row, const QStringList &cells)
{
    for (int c = 0; c < cells.size(); ++c)
        model->setText(row, c + 1, cells[c]);
}

// The server dialog of Add, filled and confirmed.
ScriptedModals::Action addServer(const QString &address, const QString &auth, const QString &user,
                                 const QString &password, const QString &mode, const QString &policy,
                                 const QString &mnemonic, bool enabled)
{
    return [=](QDialog &d) {
        setBox(d, "CB_OPC_UA_Server_Enable", enabled);
        setField(d, "E_Server_Add", address);
        choose(d, "CB_Auth", auth);
        setField(d, "E_User", user);
        setField(d, "E_Pass", password);
        choose(d, "CB_Sec_Type", mode);
        choose(d, "CB_Sec_Policy", policy);
        setField(d, "E_Mnemonic", mnemonic);
        clickButton(d, "Btn_OK");
    };
}

// The first offset where two images differ, for the failure message.
QString firstDifference(const QByteArray &actual, const QByteArray &expected)
{
    const qsizetype n = qMin(actual.size(), expected.size());
    for (qsizetype i = 0; i < n; ++i) {
        if (actual[i] != expected[i])
            return QStringLiteral("first difference at offset 0x%1: 0x%2 instead of 0x%3")
                .arg(i, 0, 16)
                .arg(quint8(actual[i]), 2, 16, QLatin1Char('0'))
                .arg(quint8(expected[i]), 2, 16, QLatin1Char('0'));
    }
    return QStringLiteral("%1 bytes instead of %2").arg(actual.size()).arg(expected.size());
}

} // namespace

class TestEditorsBuild : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void savedByTheEditorsBuildsKnownImages();

private:
    void pressStep(const char *button);

    QTemporaryDir m_home;
    WindowSet *m_windows = nullptr;
};

void TestEditorsBuild::initTestCase()
{
    QVERIFY(m_home.isValid());
    appState().setHomeFolder(m_home.path());
    m_windows = &WindowSet::create();
    AppState &state = appState();
    state.Active_Conf_Name = QStringLiteral("Press line");
    state.Active_Conf_Path = state.Dir_Projects + QDir::separator() + state.Active_Conf_Name;
    QVERIFY(QDir().mkpath(state.Active_Conf_Path));
    state.Set_Files();
}

void TestEditorsBuild::pressStep(const char *button)
{
    auto *b = m_windows->main->findChild<QPushButton *>(QLatin1String(button));
    QVERIFY2(b, button);
    b->click();
}

void TestEditorsBuild::savedByTheEditorsBuildsKnownImages()
{
    ScriptedMessages messages;
    ScriptedModals modals;

    // Step 2: the communication parameters.
    modals.then([](QDialog &d) {
        // clang-format off
        const std::pair<const char *, const char *> fields[] = {
            {"E_OPC_UA_Client_IP1", "10"},    {"E_OPC_UA_Client_IP2", "20"},
            {"E_OPC_UA_Client_IP3", "30"},    {"E_OPC_UA_Client_IP4", "40"},
            {"E_OPC_UA_Client_SM1", "255"},   {"E_OPC_UA_Client_SM2", "255"},
            {"E_OPC_UA_Client_SM3", "255"},   {"E_OPC_UA_Client_SM4", "0"},
            {"E_OPC_UA_Client_GAT1", "10"},   {"E_OPC_UA_Client_GAT2", "20"},
            {"E_OPC_UA_Client_GAT3", "30"},   {"E_OPC_UA_Client_GAT4", "1"},
            {"E_EthConn_Device_Name", "press-2"},
            {"E_EthConn_Pri_DNS_IP1", "10"},  {"E_EthConn_Pri_DNS_IP2", "20"},
            {"E_EthConn_Pri_DNS_IP3", "30"},  {"E_EthConn_Pri_DNS_IP4", "2"},
            {"E_EthConn_Sec_DNS_IP1", "9"},   {"E_EthConn_Sec_DNS_IP2", "9"},
            {"E_EthConn_Sec_DNS_IP3", "9"},   {"E_EthConn_Sec_DNS_IP4", "9"},
            {"E_NTP_Server_URL", "ntp.plant.example"}, {"E_NTP_Poll_Time", "600"},
            {"E_PROFINET_IP1", "172"},        {"E_PROFINET_IP2", "16"},
            {"E_PROFINET_IP3", "5"},          {"E_PROFINET_IP4", "9"},
            {"E_PROFINET_SM1", "255"},        {"E_PROFINET_SM2", "255"},
            {"E_PROFINET_SM3", "0"},          {"E_PROFINET_SM4", "0"},
            {"E_PROFINET_GAT1", "172"},       {"E_PROFINET_GAT2", "16"},
            {"E_PROFINET_GAT3", "0"},         {"E_PROFINET_GAT4", "1"},
            {"E_PROFINET_TunnelPort", "2001"}, {"E_PROFINET_NameStation", "press2"},
            {"E_PROFINET_NByte_In", "64"},    {"E_PROFINET_NByte_Out", "32"},
            {"E_PROFINET_Diagnostic", "20"},
        };
        // clang-format on
        for (const auto &[name, text] : fields)
            setField(d, name, QString::fromLatin1(text));
        setBox(d, "CB_OPC_UA_Client_En_GAT", true);
        setBox(d, "CB_EthConn_Enable_DNS", true);
        setBox(d, "CB_PROFINET_Diagnostic", true);
        clickButton(d, "Btn_OK");
    });
    pressStep("Btn_Prm_Gen");
    QCOMPARE(messages.texts(), QStringList());

    // Step 3: a secured server with read and write variables of each node type, and a disabled
    // server and variable that the images leave out.
    modals.then([&modals](QDialog &d) {
        auto &editor = static_cast<TFOPC_UA_Client_Access &>(d);
        modals.then(addServer(QStringLiteral("opc.tcp://10.20.30.50:4840"),
                              QStringLiteral("Username and Password"), QStringLiteral("operator"),
                              QStringLiteral("s3cret"), QStringLiteral("Sign and Encrypt"),
                              QStringLiteral("Basic 256 SHA 256"), QStringLiteral("PLC1"), true));
        clickButton(editor, "Btn_Add_Server");
        modals.then(addServer(QStringLiteral("opc.tcp://spare:4840"), QStringLiteral("Anonymous"), {}, {},
                              QStringLiteral("None"), QStringLiteral("None"), QStringLiteral("Spare"),
                              false));
        clickButton(editor, "Btn_Add_Server");
        QCOMPARE(editor.OPC_UA_Server_List.size(), 2);

        editor.selectServer(0);
        focusOn(editor.variableGrid(VariableGrid::Read));
        GridModel *read = editor.variableModel(VariableGrid::Read);
        // Enable, name, node type, node id, data type, namespace, var/array, start, length, time,
        // position, start bit, swap, swap word, swap all, mnemonic.
        typeRow(read, 0,
                {"Y", "Level", "Numeric", "1001", "UInt16", "2", "Variable", "0", "0", "100", "0", "0", "N",
                 "N", "N", "lvl"});
        typeRow(read, 1,
                {"Y", "Flow", "String", "Line1.Flow", "Float", "3", "Variable", "0", "0", "250", "2", "0",
                 "Y", "Y", "N", ""});
        typeRow(read, 2,
                {"N", "Unused", "Numeric", "7", "Int32", "2", "Variable", "0", "0", "100", "40", "0", "N",
                 "N", "N", ""});
        typeRow(read, 3,
                {"Y", "Recipe", "Numeric", "2001", "Int16", "2", "Array", "1", "4", "1000", "10", "0", "N",
                 "N", "Y", ""});
        typeRow(read, 4,
                {"Y", "Ready", "Guid", "12345678-9ABC-DEF0-0102-030405060708", "Boolean", "4", "Variable",
                 "0", "0", "100", "20", "3", "N", "N", "N", ""});
        editor.showPage(VariableGrid::Write);
        focusOn(editor.variableGrid(VariableGrid::Write));
        GridModel *write = editor.variableModel(VariableGrid::Write);
        // Enable, name, node type, node id, data type, namespace, on change, on command, on timer, time,
        // position, start bit, swap, swap word, swap all, mnemonic.
        typeRow(write, 0,
                {"Y", "Start", "Numeric", "3001", "Boolean", "2", "Y", "N", "N", "", "0", "1", "N", "N", "N",
                 ""});
        typeRow(write, 1,
                {"Y", "Speed", "ByteString", "AQID", "Int32", "5", "N", "Y", "Y", "500", "4", "0", "Y", "N",
                 "N", "spd"});
        clickButton(editor, "Btn_OK");
    });
    pressStep("Btn_OPC_UA_Client_Access");
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(modals.opened, QStringList({"TFParGen", "TFOPC_UA_Client_Access", "TFOPC_UA_Add_Server",
                                         "TFOPC_UA_Add_Server"}));

    // Step 5: the images are built and written before the update dialog opens.
    pressStep("Btn_CreateBin");
    QCOMPARE(messages.texts(), QStringList());
    QCOMPARE(modals.opened.last(), QStringLiteral("TFBoot"));

    const BankFilePaths built = bankFilePaths(appState().Active_Conf_Path);
    for (const auto &[path, expected] : {std::pair{built.bank1, QStringLiteral("editors/bank1.bin")},
                                         std::pair{built.bank2, QStringLiteral("editors/bank2.bin")}}) {
        const QByteArray actual = readFile(path);
        const QByteArray known = readFile(testData(expected));
        QVERIFY2(!known.isEmpty(), qPrintable(expected));
        QVERIFY2(actual == known,
                 qPrintable(expected + QStringLiteral(": ") + firstDifference(actual, known)));
    }
}

QTEST_MAIN(TestEditorsBuild)
#include "tst_editorsbuild.moc"
