/*
 * Tests ParGenCheck::Controllo_Dati, which takes a full set of ParGen values and returns the
 * message of the first rule that fails, or a null MessageText when every rule holds. Each row of
 * firstFailure starts from the defaults, changes a few fields by element name and compares the
 * rendered message. rulesRunInOrder breaks every field and restores one field at a time, so the
 * fixed order of all 37 rules can be seen through the message index each failure reports. The
 * English text table is loaded once, before any test, because the expected messages are English.
 * translatedNumberAppended shows that a rule's numeric bound is appended to whatever text the
 * table holds.
 */
#include "pargencheck.h"
#include "texttable.h"

#include <QTest>

using F = ParGenField;

class tst_ParGenCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void firstFailure_data();
    void firstFailure();
    void rulesRunInOrder();
    void translatedNumberAppended();
};

// Builds values from the defaults plus "Element=text" edits. Everything after the first '=' is the
// text, so "PROFINET_IP2=$FF" sets "$FF" and an empty tail sets an empty text. The inner loop does
// not stop at a match, so every spec with that element name is set. A misspelt element stops the
// whole run through qFatal rather than silently testing the defaults.
static ParGenValues defaultsWith(const QStringList &changes)
{
    ParGenValues values = ParGenValues::defaults();
    for (const QString &change : changes) {
        const QString element = change.section(u'=', 0, 0);
        bool found = false;
        for (const ParGenFieldSpec &spec : parGenFields()) {
            if (element == QLatin1String(spec.element)) {
                values.setText(spec.field, change.section(u'=', 1));
                found = true;
            }
        }
        if (!found)
            qFatal("unknown element %s", qPrintable(element));
    }
    return values;
}

void tst_ParGenCheck::initTestCase()
{
    // Every expected message below is English, so the table must hold the English texts before any
    // row runs.
    Text_Table().Load_English_Texts();
}

void tst_ParGenCheck::firstFailure_data()
{
    QTest::addColumn<QStringList>("changes"); // "Element=text" over the defaults
    QTest::addColumn<QString>("message");     // empty: every rule holds

    const QString dns = "Eth_Conn_Enable_DNS=1";
    const QString clientGateway = "OPC_UA_Client_EN_GAT=1";
    const QString profinetGateway = "PROFINET_EN_GAT=1";
    const QString diagnostic = "PROFINET_ENABLE_DIAGNOSTIC=1";

    // The defaults on their own must pass every rule; the other rows depend on this, because each
    // one changes only the fields it names.
    QTest::newRow("defaults-pass") << QStringList{} << QString();

    // One row per octet rule: the field at 256 (and -1, which also stands for "not a number").
    struct OctetGroup
    {
        const char *name;
        const char *element; // without its digit
        const char *enable;  // the check box that enables the rule, or nullptr
        const char *message; // %1: the field's digit
    };
    // Each group yields 4 rows for each of its 4 fields, so 8 groups give 128 rows. A gated rule
    // runs only when its check box is ticked, so the enabling change goes in first. For
    // client-mask and digit 2 the field is "OPC_UA_Client_SM2=" and the message reads "SubNet Mask
    // 2 must be between 0 and 255".
    const OctetGroup groups[] = {
        {"primary-dns", "Eth_Conn_Primary_DNS", "Eth_Conn_Enable_DNS=1",
         "Error Primary DNS!! DNS %1 must be between 0 and 255"},
        {"secondary-dns", "Eth_Conn_Secondary_DNS", "Eth_Conn_Enable_DNS=1",
         "Error Secondary DNS!! DNS %1 must be between 0 and 255"},
        {"client-ip", "OPC_UA_Client_IP", nullptr,
         "Error OPC UA Client!! IP Address %1 must be between 0 and 255"},
        {"client-mask", "OPC_UA_Client_SM", nullptr,
         "Error OPC UA Client!! SubNet Mask %1 must be between 0 and 255"},
        {"client-gateway", "OPC_UA_Client_GAT", "OPC_UA_Client_EN_GAT=1",
         "Error OPC UA Client!! GATEWAY IP %1 must be between 0 and 255"},
        {"profinet-ip", "PROFINET_IP", nullptr, "Error PROFINET!! IP Address %1 must be between 0 and 255"},
        {"profinet-mask", "PROFINET_SM", nullptr,
         "Error PROFINET!! SUBNET Mask %1 must be between 0 and 255"},
        {"profinet-gateway", "PROFINET_GAT", "PROFINET_EN_GAT=1",
         "Error PROFINET!! GATEWAY IP %1 must be between 0 and 255"},
    };
    for (const OctetGroup &g : groups) {
        for (int digit = 1; digit <= 4; ++digit) {
            QStringList changes;
            if (g.enable)
                changes << g.enable;
            // The trailing '=' lets each row append its own value, giving for example
            // "PROFINET_GAT3=256".
            const QString field = QStringLiteral("%1%2=").arg(g.element).arg(digit);
            const QString message = QString::fromLatin1(g.message).arg(digit);
            // Each row gets its own copy of changes. Appending to changes itself would carry the
            // 256 edit into the -1, 255 and 0 rows.
            QTest::addRow("%s-%d-256", g.name, digit) << (QStringList(changes) << field + "256") << message;
            QTest::addRow("%s-%d-negative", g.name, digit)
                << (QStringList(changes) << field + "-1") << message;
            QTest::addRow("%s-%d-255-passes", g.name, digit)
                << (QStringList(changes) << field + "255") << QString();
            QTest::addRow("%s-%d-0-passes", g.name, digit)
                << (QStringList(changes) << field + "0") << QString();
        }
    }

    // Rules behind a check box do not run while it is unticked.
    QTest::newRow("dns-off-garbage-passes")
        << QStringList{"Eth_Conn_Primary_DNS1=abc", "Eth_Conn_Secondary_DNS4=999"} << QString();
    // With the box ticked, an empty octet is read as -1 and fails like any other non-number.
    QTest::newRow("dns-on-empty-first") << QStringList{dns, "Eth_Conn_Primary_DNS1="}
                                        << "Error Primary DNS!! DNS 1 must be between 0 and 255";
    // Only the exact text "1" ticks a box, so "true" leaves the DNS rules off and "abc" goes
    // unchecked.
    QTest::newRow("dns-flag-true-is-off")
        << QStringList{"Eth_Conn_Enable_DNS=true", "Eth_Conn_Primary_DNS1=abc"} << QString();
    QTest::newRow("gateways-off-garbage-passes")
        << QStringList{"OPC_UA_Client_GAT1=x", "OPC_UA_Client_GAT4=", "PROFINET_GAT2=300", "PROFINET_GAT3=-5"}
        << QString();
    // DHCP takes the addresses over on the device, but the fields are still checked.
    QTest::newRow("dhcp-does-not-skip-addresses")
        << QStringList{"Eth_Conn_DHCP_Cable=1", "OPC_UA_Client_IP1=x"}
        << "Error OPC UA Client!! IP Address 1 must be between 0 and 255";

    // Numbers: the program's integer reader, anything else is -1.
    QTest::newRow("trailing-blank") << QStringList{"PROFINET_IP2=12 "}
                                    << "Error PROFINET!! IP Address 2 must be between 0 and 255";
    QTest::newRow("decimal-point") << QStringList{"PROFINET_IP2=1.0"}
                                   << "Error PROFINET!! IP Address 2 must be between 0 and 255";
    QTest::newRow("leading-blank-ok") << QStringList{"PROFINET_IP2= 12"} << QString();
    QTest::newRow("hex-ok") << QStringList{"PROFINET_IP2=$FF", "PROFINET_IP3=0x10"} << QString();
    QTest::newRow("hex-too-big") << QStringList{"PROFINET_IP2=$100"}
                                 << "Error PROFINET!! IP Address 2 must be between 0 and 255";

    const QString poll = "Error NTP!! Poll Time must be between 0 and 10000000 seconds";
    // The poll time bounds are inclusive at both ends, 0 and 10000000. Empty text counts as -1.
    QTest::newRow("poll-max") << QStringList{"NTP_Poll_Time=10000000"} << QString();
    QTest::newRow("poll-zero") << QStringList{"NTP_Poll_Time=0"} << QString();
    QTest::newRow("poll-over") << QStringList{"NTP_Poll_Time=10000001"} << poll;
    QTest::newRow("poll-negative") << QStringList{"NTP_Poll_Time=-1"} << poll;
    QTest::newRow("poll-empty") << QStringList{"NTP_Poll_Time="} << poll;
    // 4294967297 is 2^32 + 1. It must fail as out of range and must not wrap to a small value that
    // would pass.
    QTest::newRow("poll-beyond-32-bit") << QStringList{"NTP_Poll_Time=4294967297"} << poll;

    const QString port =
        "Error PROFINET!! Tunneling PORT must be different to 0 or 34962 or 34963 or 34964 or 10000 or 10001";
    // Each value here sits just beside a rejected port (4999 and 5001 around 5000, 34961 and 34965
    // around the 34962 to 34964 block), or at the ends of the range, 1 and 65535.
    for (const char *ok : {"1", "65535", "4999", "5001", "34961", "34965", "2000"})
        QTest::addRow("port-%s-passes", ok)
            << QStringList{QStringLiteral("PROFINET_PORT=%1").arg(ok)} << QString();
    // Besides the listed ports, 65536, -1 and a non-number all give the same port message.
    for (const char *bad : {"0", "5000", "10000", "10001", "34962", "34963", "34964", "65536", "-1", "port"})
        QTest::addRow("port-%s-fails", bad)
            << QStringList{QStringLiteral("PROFINET_PORT=%1").arg(bad)} << port;

    // Both byte counts are inclusive from 0 to 1438. A non-number reads as -1 and so fails too.
    QTest::newRow("input-1438") << QStringList{"PROFINET_NB_IN=1438"} << QString();
    QTest::newRow("input-0") << QStringList{"PROFINET_NB_IN=0"} << QString();
    QTest::newRow("input-1439") << QStringList{"PROFINET_NB_IN=1439"}
                                << "Error PROFINET!! Number Bytes Input must be between 0 and 1438";
    QTest::newRow("input-negative") << QStringList{"PROFINET_NB_IN=-1"}
                                    << "Error PROFINET!! Number Bytes Input must be between 0 and 1438";
    QTest::newRow("output-1439") << QStringList{"PROFINET_NB_OUT=1439"}
                                 << "Error PROFINET!! Number Bytes Output must be between 0 and 1438";
    QTest::newRow("output-text") << QStringList{"PROFINET_NB_OUT=many"}
                                 << "Error PROFINET!! Number Bytes Output must be between 0 and 1438";

    // The message text ends before the number, and the rule appends its computed bound. The rows
    // fit a bound of output bytes minus 8: 100 gives 92, 8 gives 0, 4 gives -4 and 0 gives -8. The
    // unchanged defaults give 1430.
    const QString diag = "Error PROFINET!! Diagnosis Address must be between 0 and ";
    QTest::newRow("diagnostic-1430-passes")
        << QStringList{diagnostic, "PROFINET_DIAGNOSTIC_ADDRESS=1430"} << QString();
    QTest::newRow("diagnostic-1431") << QStringList{diagnostic, "PROFINET_DIAGNOSTIC_ADDRESS=1431"}
                                     << diag + "1430";
    QTest::newRow("diagnostic-negative")
        << QStringList{diagnostic, "PROFINET_DIAGNOSTIC_ADDRESS=-1"} << diag + "1430";
    QTest::newRow("diagnostic-bound-follows-output")
        << QStringList{diagnostic, "PROFINET_NB_OUT=100", "PROFINET_DIAGNOSTIC_ADDRESS=93"} << diag + "92";
    QTest::newRow("diagnostic-exactly-8-bytes")
        << QStringList{diagnostic, "PROFINET_NB_OUT=8", "PROFINET_DIAGNOSTIC_ADDRESS=0"} << QString();
    // With 4 output bytes the bound is -4, so even address 0 fails, and the message shows the
    // negative bound as it is.
    QTest::newRow("diagnostic-4-bytes-negative-bound")
        << QStringList{diagnostic, "PROFINET_NB_OUT=4", "PROFINET_DIAGNOSTIC_ADDRESS=0"} << diag + "-4";
    QTest::newRow("diagnostic-0-bytes")
        << QStringList{diagnostic, "PROFINET_NB_OUT=0", "PROFINET_DIAGNOSTIC_ADDRESS=0"} << diag + "-8";
    // With the diagnostic box unticked, neither the address text nor the small output count is
    // checked.
    QTest::newRow("diagnostic-off-anything")
        << QStringList{"PROFINET_NB_OUT=4", "PROFINET_DIAGNOSTIC_ADDRESS=xyz"} << QString();

    // Several broken at once: the first in rule order is the one reported.
    QTest::newRow("dns-hides-port") << QStringList{dns, "Eth_Conn_Secondary_DNS3=300", "PROFINET_PORT=34962"}
                                    << "Error Secondary DNS!! DNS 3 must be between 0 and 255";
    // The order of the changes in the list does not matter; only the rule order decides. The
    // client subnet rule comes before the poll time rule, which comes before the PROFINET address
    // rules.
    QTest::newRow("client-mask-before-poll")
        << QStringList{"NTP_Poll_Time=-1", "OPC_UA_Client_SM2=256", "PROFINET_IP1=x"}
        << "Error OPC UA Client!! SubNet Mask 2 must be between 0 and 255";
    QTest::newRow("poll-before-profinet") << QStringList{"PROFINET_IP1=x", "NTP_Poll_Time=-1"} << poll;
    QTest::newRow("later-field-of-group-after-earlier")
        << QStringList{"PROFINET_SM4=x", "PROFINET_SM2=x"}
        << "Error PROFINET!! SUBNET Mask 2 must be between 0 and 255";
    QTest::newRow("gateway-before-port") << QStringList{profinetGateway, "PROFINET_GAT1=x", "PROFINET_PORT=0"}
                                         << "Error PROFINET!! GATEWAY IP 1 must be between 0 and 255";
    QTest::newRow("client-gateway-before-poll")
        << QStringList{clientGateway, "OPC_UA_Client_GAT4=x", "NTP_Poll_Time=x"}
        << "Error OPC UA Client!! GATEWAY IP 4 must be between 0 and 255";
    QTest::newRow("output-before-diagnostic")
        << QStringList{diagnostic, "PROFINET_NB_OUT=2000", "PROFINET_DIAGNOSTIC_ADDRESS=x"}
        << "Error PROFINET!! Number Bytes Output must be between 0 and 1438";
    // Input bytes are checked before output bytes, even though both are broken here.
    QTest::newRow("input-before-output") << QStringList{"PROFINET_NB_OUT=2000", "PROFINET_NB_IN=2000"}
                                         << "Error PROFINET!! Number Bytes Input must be between 0 and 1438";
    // Fields no rule looks at.
    QTest::newRow("unchecked-texts") << QStringList{"Eth_Conn_Device_Name=", "NTP_Server_URL=",
                                                    "PROFINET_NAME_STA=Bad Name!"}
                                     << QString();
    // Only ranges are checked, so an all-zero address or a subnet octet of 7 passes.
    QTest::newRow("meaningless-but-in-range")
        << QStringList{"OPC_UA_Client_IP1=0", "OPC_UA_Client_IP4=0", "PROFINET_SM3=7"} << QString();
}

void tst_ParGenCheck::firstFailure()
{
    QFETCH(QStringList, changes);
    QFETCH(QString, message);
    // Every row starts from fresh defaults, so no row affects another.
    const ParGenValues values = defaultsWith(changes);
    const MessageText result = ParGenCheck::Controllo_Dati(values);
    QCOMPARE(result.render(), message);
    // A passing row must give a null result, not just an empty rendering. A failing row must give
    // a non-null result.
    QCOMPARE(result.isNull(), message.isEmpty());
}

void tst_ParGenCheck::rulesRunInOrder()
{
    // Every checked field broken, every rule enabled: fixing the reported field each time walks
    // through all 37 rules in their order.
    const QList<std::pair<F, int>> order = {
        {F::Eth_Conn_Primary_DNS1, 3412},
        {F::Eth_Conn_Primary_DNS2, 3413},
        {F::Eth_Conn_Primary_DNS3, 3414},
        {F::Eth_Conn_Primary_DNS4, 3415},
        {F::Eth_Conn_Secondary_DNS1, 3416},
        {F::Eth_Conn_Secondary_DNS2, 3417},
        {F::Eth_Conn_Secondary_DNS3, 3418},
        {F::Eth_Conn_Secondary_DNS4, 3419},
        {F::OPC_UA_Client_IP1, 806},
        {F::OPC_UA_Client_IP2, 807},
        {F::OPC_UA_Client_IP3, 808},
        {F::OPC_UA_Client_IP4, 809},
        {F::OPC_UA_Client_SM1, 810},
        {F::OPC_UA_Client_SM2, 811},
        {F::OPC_UA_Client_SM3, 812},
        {F::OPC_UA_Client_SM4, 813},
        {F::OPC_UA_Client_GAT1, 814},
        {F::OPC_UA_Client_GAT2, 815},
        {F::OPC_UA_Client_GAT3, 816},
        {F::OPC_UA_Client_GAT4, 817},
        {F::NTP_Poll_Time, 925},
        {F::PROFINET_IP1, 927},
        {F::PROFINET_IP2, 928},
        {F::PROFINET_IP3, 929},
        {F::PROFINET_IP4, 930},
        {F::PROFINET_SM1, 931},
        {F::PROFINET_SM2, 932},
        {F::PROFINET_SM3, 933},
        {F::PROFINET_SM4, 934},
        {F::PROFINET_GAT1, 935},
        {F::PROFINET_GAT2, 936},
        {F::PROFINET_GAT3, 937},
        {F::PROFINET_GAT4, 938},
        {F::PROFINET_PORT, 939},
        {F::PROFINET_NB_IN, 940},
        {F::PROFINET_NB_OUT, 941},
        {F::PROFINET_DIAGNOSTIC_ADDRESS, 942},
    };
    // All four check boxes are ticked so that every gated rule runs and takes its place in the
    // sequence.
    ParGenValues values = ParGenValues::defaults();
    for (F flag :
         {F::Eth_Conn_Enable_DNS, F::OPC_UA_Client_EN_GAT, F::PROFINET_EN_GAT, F::PROFINET_ENABLE_DIAGNOSTIC})
        values.setOn(flag, true);
    // "bad" is not a number, so every listed field fails its rule, including the port and poll
    // time rules.
    for (const auto &[field, index] : order)
        values.setText(field, QStringLiteral("bad"));

    // Each pass expects the next rule's index and then restores that field's default, so the
    // following rule becomes the first failure. Restoring in this order matters for the diagnostic
    // rule: its bound depends on the output byte count, which is already back at its default by
    // then.
    for (const auto &[field, index] : order) {
        const MessageText result = ParGenCheck::Controllo_Dati(values);
        QCOMPARE(result.index(), index);
        values.setText(field, ParGenValues::defaults().text(field));
    }
    // Once all 37 fields hold their defaults again, no rule fails.
    QVERIFY(ParGenCheck::Controllo_Dati(values).isNull());
}

void tst_ParGenCheck::translatedNumberAppended()
{
    // The message follows the language; the bound is appended to whatever the text says.
    Text_Table().set(940, QStringLiteral("Fehler PROFINET!! Eingangsbytes zwischen 0 und "));
    // 5000 breaks only the input byte rule, so text 940 is the one reported.
    const MessageText result = ParGenCheck::Controllo_Dati(defaultsWith({"PROFINET_NB_IN=5000"}));
    QCOMPARE(result.render(), QStringLiteral("Fehler PROFINET!! Eingangsbytes zwischen 0 und 1438"));
    // Reloads the English table so the replaced text does not reach any later check.
    Text_Table().Load_English_Texts();
}

QTEST_GUILESS_MAIN(tst_ParGenCheck)
#include "tst_pargencheck.moc"
