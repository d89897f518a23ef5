// The members' checks: each bound at its limit and one past it, conditions, row numbers, the texts
// of the messages, and which rows a list keeps.
#include "siblingcheck.h"
#include "texttable.h"

#include <QTest>

namespace {

// A grid row from "Attr=value;Attr=value" over the columns' erased values ("" is an erased row).
QStringList gridRow(const SiblingGroup &group, const QString &spec)
{
    // Starts each cell at its column's erased value, so a spec of "" gives an erased row and only
    // the attributes named in the spec differ from it.
    QStringList cells;
    for (const SiblingColumn &column : group.columns)
        cells << column.erased;
    // Empty pieces between semicolons are skipped, and a later pair for the same attribute
    // overwrites an earlier one. This is how the cases below override a base spec: canRow(kCan11,
    // "COBID=2048") sets COBID to 100 first and then to 2048, so the cell ends as "2048".
    for (const QString &pair : spec.split(u';', Qt::SkipEmptyParts)) {
        // A pair that ends in '=', such as "CAN_Type=", makes the cell an empty string, which is
        // not the same as leaving the column at its erased value.
        const qsizetype eq = pair.indexOf(u'=');
        const int c = group.columnOf(pair.left(eq));
        // An unknown attribute stops the whole run. A misspelled attribute therefore cannot let a
        // case pass by checking a row that lacks the value.
        if (c < 0)
            qFatal("no column %s", qPrintable(pair.left(eq)));
        cells[c] = pair.mid(eq + 1);
    }
    return cells;
}

// Builds the per-group lists that the check takes. There is one list per group of the member, and
// only the list at index group gets rows, one per spec in order. The first spec is the row that
// the messages call row 1.
QList<CellRows> gridRows(const SiblingMember &member, int group, const QStringList &rows)
{
    // The list is sized to member.groups.size(), so indexing by group only holds for a group index
    // below that count.
    QList<CellRows> all(member.groups.size());
    for (const QString &spec : rows)
        all[group] << gridRow(member.groups[group], spec);
    return all;
}

// Runs Controllo_dati and turns its MessageText into what the cases compare. A null message means
// the rows pass and gives an empty QString; otherwise the result is the rendered text.
QString checkOf(const SiblingMember &member, const QList<CellRows> &rows)
{
    const MessageText message = Controllo_dati(member, rows);
    return message.isNull() ? QString() : message.render();
}

// These are the two CAN_Type choices as pairs. The 11-bit one limits the CobID to 2047 and the
// 29-bit one limits it to 0x1FFFFFFF, as the cases show.
const QString kCan11 = QStringLiteral("CAN_Type=2.0A (11 bits)");
const QString kCan29 = QStringLiteral("CAN_Type=2.0B (29 bits)");

} // namespace

class TestSiblingCheck : public QObject
{
    Q_OBJECT

private slots:
    // English texts are loaded once before every case, so rendered messages can be compared with
    // the English strings written in the data.
    void initTestCase() { Text_Table().Load_English_Texts(); }
    void rules_data();
    void rules();
    void listedRows();
    void tooManyRows_data();
    void tooManyRows();
};

void TestSiblingCheck::rules_data()
{
    // In each case, windowClass picks the member and group is the index of the list that is
    // filled. The rows are gridRow specs, and expected is the rendered message, empty when the
    // rows pass.
    QTest::addColumn<QString>("windowClass");
    QTest::addColumn<int>("group");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("expected");

    const QString can = QStringLiteral("TFReceiveCAN");
    const QString ok = QString();
    // Base receive CAN row with Dim 2, so Byte1 and Byte2 are checked. Because more is placed last
    // and later pairs win, it can override COBID, Dim or a byte.
    auto canRow = [](const QString &type, const QString &more) {
        return QStringLiteral("COBID=100;%1;Dim=2;TimeOut=0;Byte1=0;Byte2=1;%2").arg(type, more);
    };
    // 2047 is the 11-bit maximum; 2048, one past it, fails with the 11-bit range in the message.
    QTest::newRow("can-11bit-2047") << can << 0 << QStringList{canRow(kCan11, "COBID=2047")} << ok;
    QTest::newRow("can-11bit-2048") << can << 0 << QStringList{canRow(kCan11, "COBID=2048")}
                                    << "Error row 1!! CobID must be between 0 and 2047";
    QTest::newRow("can-29bit-2048") << can << 0 << QStringList{canRow(kCan29, "COBID=2048")} << ok;
    // 0x1FFFFFFF is 536870911, so the hex maximum passes and the decimal 536870912, one past it,
    // fails with a range given in hex.
    QTest::newRow("can-29bit-hex-max") << can << 0 << QStringList{canRow(kCan29, "COBID=0x1FFFFFFF")} << ok;
    QTest::newRow("can-29bit-past") << can << 0 << QStringList{canRow(kCan29, "COBID=536870912")}
                                    << "Error row 1!! CobID must be between 0x00000000 and 0x1FFFFFFF";
    // An empty CAN_Type is checked against the 29-bit range, so 4000, which is past the 11-bit
    // limit, passes.
    QTest::newRow("can-no-type-is-29bit") << can << 0 << QStringList{canRow("CAN_Type=", "COBID=4000")} << ok;
    QTest::newRow("can-dim-9") << can << 0 << QStringList{canRow(kCan11, "Dim=9")}
                               << "Error row 1!! Dimension must be between 1 and 8";
    QTest::newRow("can-timeout-past") << can << 0 << QStringList{canRow(kCan11, "TimeOut=100000001")}
                                      << "Error row 1!! TimeOut must be between 0 and 100000000 milliseconds";
    // Dim is 2, so Byte3 lies beyond the dimension and its 5000 is not checked, while the same
    // value in Byte2 fails.
    QTest::newRow("can-byte3-beyond-dimension")
        << can << 0 << QStringList{canRow(kCan11, "Byte3=5000")} << ok;
    QTest::newRow("can-byte2-5000") << can << 0 << QStringList{canRow(kCan11, "Byte2=5000")}
                                    << "Error row 1!! Byte2 must be between 0 and 1499 or None";
    // Within the dimension, both "None" and an empty byte cell pass.
    QTest::newRow("can-byte-none-and-empty")
        << can << 0 << QStringList{canRow(kCan11, "Byte1=None;Byte2=")} << ok;
    QTest::newRow("can-byte1-1499") << can << 0 << QStringList{canRow(kCan11, "Byte1=1499")} << ok;
    QTest::newRow("can-byte1-1500") << can << 0 << QStringList{canRow(kCan11, "Byte1=1500")}
                                    << "Error row 1!! Byte1 must be between 0 and 1499 or None";
    // With Enable=N the range checks are skipped, so CobID 99999 passes.
    QTest::newRow("can-disabled-invalid")
        << can << 0 << QStringList{canRow(kCan11, "Enable=N;COBID=99999")} << ok;
    // " y " still counts as enabled: blanks and lower case are accepted, so the CobID is checked
    // and fails.
    QTest::newRow("can-enable-blanks-lower")
        << can << 0 << QStringList{canRow(kCan11, "Enable= y ;COBID=99999")}
        << "Error row 1!! CobID must be between 0 and 2047";
    // The erased middle row still counts in the numbering, so the failing third spec is reported
    // as row 3, not row 2.
    QTest::newRow("can-row-number-after-gap")
        << can << 0 << QStringList{canRow(kCan11, ""), "", canRow(kCan11, "Dim=0")}
        << "Error row 3!! Dimension must be between 1 and 8";
    // A disabled row with data but no CobID is still reported. The empty-key check applies even
    // where Enable=N skips the ranges.
    QTest::newRow("can-empty-key-kept")
        << can << 0 << QStringList{canRow(kCan11, ""), "Enable=N;Mnemonic=pump"}
        << "Error row 2!! CobID must not be empty";

    // Time is checked only when OnTimer is Y; the next case has the same 100000001 with OnTimer=N
    // and passes.
    QTest::newRow("can-send-time-on-timer")
        << "TFTransmitCAN" << 0
        << QStringList{"COBID=1;" + kCan11 + ";Dim=1;Byte1=0;OnTimer=Y;Time=100000001"}
        << "Error row 1!! Time must be between 0 and 100000000 milliseconds";
    QTest::newRow("can-send-time-not-on-timer")
        << "TFTransmitCAN" << 0
        << QStringList{"COBID=1;" + kCan11 + ";Dim=1;Byte1=0;OnTimer=N;Time=100000001"} << ok;

    // For this member, group 1 is the Transmit list and group 0 is the Receive list, and the
    // message names the list.
    QTest::newRow("pdo-send-time")
        << "TFSet_PDO_Access" << 1 << QStringList{"COB-ID=1;Dimension=1;Address_B1=0;Send_Time=100000001"}
        << "Error row 1 of the Transmit PDO list!! Send Time must be between 0 and "
           "100000000 milliseconds";
    // Dimension 2 needs a second address, so leaving Address_B2 erased fails on B2.
    QTest::newRow("pdo-address-needed")
        << "TFSet_PDO_Access" << 0 << QStringList{"COB-ID=1;Dimension=2;Address_B1=0;TimeOut=0"}
        << "Error row 1 of the Receive PDO list!! Address B2 must be between 0 and 1499";
    // COB-ID 2047, Address_B1 1499 and TimeOut 65535 are each at their maximum together and pass.
    QTest::newRow("pdo-timeout-65535")
        << "TFSet_PDO_Access" << 0 << QStringList{"COB-ID=2047;Dimension=1;Address_B1=1499;TimeOut=65535"}
        << ok;

    // Base SDO row at the edges: Device_ID 127, Index 0x1000 and SubIndex 255.
    const QString sdo =
        QStringLiteral("Device_ID=127;Index=0x1000;SubIndex=255;NByte=2;Poll_Time=1;Address_B1=0;"
                       "Address_B2=1");
    QTest::newRow("sdo-client-bounds") << "TFSet_SDO_Client_Access" << 0 << QStringList{sdo} << ok;
    // 4095 is one below 0x1000, which is 4096.
    QTest::newRow("sdo-client-index-low")
        << "TFSet_SDO_Client_Access" << 0 << QStringList{sdo + ";Index=4095"}
        << "Error row 1 of the SDO Read list!! Index must be between 0x1000 and 0xFFFF";
    QTest::newRow("sdo-client-nbyte-3") << "TFSet_SDO_Client_Access" << 0 << QStringList{sdo + ";NByte=3"}
                                        << "Error row 1 of the SDO Read list!! N Byte must be 1, 2 or 4";
    // Poll_Time 0 fails in the SDO Read list (group 0) but passes in group 1, where the poll time
    // is not held to a minimum of 1.
    QTest::newRow("sdo-client-read-poll-0")
        << "TFSet_SDO_Client_Access" << 0 << QStringList{sdo + ";Poll_Time=0"}
        << "Error row 1 of the SDO Read list!! Poll Time must be between 1 and "
           "100000000 milliseconds";
    QTest::newRow("sdo-client-write-poll-0")
        << "TFSet_SDO_Client_Access" << 1 << QStringList{sdo + ";Poll_Time=0"} << ok;
    // 24576 is 0x6000, one past the server's upper bound of 0x5FFF.
    QTest::newRow("sdo-server-index-past")
        << "TFSet_SDO_Server_Access" << 1 << QStringList{"Index=24576;SubIndex=0;NByte=1;Address_B1=0"}
        << "Error row 1 of the SDO Write list!! Index must be between 0x2000 and "
           "0x5FFF";

    // DMX rows have no key. Erased rows count and pass, so the erased Default_Value lies within 0
    // to 255, while an explicitly empty one fails at its own row number.
    QTest::newRow("dmx-255") << "TFDMXDefVal" << 0 << QStringList{"Default_Value=255", ""} << ok;
    QTest::newRow("dmx-256") << "TFDMXDefVal" << 0 << QStringList{"", "Default_Value=256"}
                             << "Error row 2!! Default Value must be between 0 and 255";
    QTest::newRow("dmx-every-row") << "TFDMXDefVal" << 0 << QStringList{"", "", "Default_Value="}
                                   << "Error row 3!! Default Value must be between 0 and 255";

    // With TP=Y, TP_Start 1784 plus TP_NByte 1 ends exactly at the 1785-byte transport message.
    const QString j1939 = QStringLiteral("DP=0;PGN=65535;SA=239;TP=Y;TP_Start=1784;TP_NByte=1");
    QTest::newRow("j1939-bounds") << "TFReceiveJ1939" << 0 << QStringList{j1939} << ok;
    // 1784 plus 2 is 1786, one past 1785.
    QTest::newRow("j1939-tp-span")
        << "TFReceiveJ1939" << 0 << QStringList{j1939 + ";TP_NByte=2"}
        << "Error row 1!! TP Start plus TP NByte must be within the 1785 bytes of a "
           "transport protocol message";
    // Without TP the span is an 8-byte frame: 7 plus 2 is 9 and fails.
    QTest::newRow("j1939-frame-span")
        << "TFReceiveJ1939" << 0 << QStringList{j1939 + ";TP=N;TP_Start=7;TP_NByte=2"}
        << "Error row 1!! TP Start plus TP NByte must be within the 8 bytes of a frame";
    QTest::newRow("j1939-sa-240") << "TFReceiveJ1939" << 0 << QStringList{j1939 + ";SA=240"}
                                  << "Error row 1!! SA must be between 0 and 239";
    // The byte counts add up across rows: 1000 plus 500 is 1500 and passes through row 2, and row
    // 3 adds 1 to make 1501. The error names row 3, the row that crosses the limit.
    QTest::newRow("j1939-total")
        << "TFReceiveJ1939" << 0
        << QStringList{j1939 + ";TP_Start=0;TP_NByte=1000", j1939 + ";TP_Start=0;TP_NByte=500",
                       j1939 + ";TP_Start=0;TP_NByte=1"}
        << "Error row 3!! The rules together store more than the 1500 bytes of the array";
    // The erased Priority is empty and fails the 0 to 7 range.
    QTest::newRow("j1939-send-empty-priority")
        << "TFTransmitJ1939" << 0 << QStringList{"DP=0;PGN=1;TP_NByte=8"}
        << "Error row 1!! Priority must be between 0 and 7";
    // Every other field sits at its maximum (Priority 7, DP 1, SA 255, TP_NByte 1785); PGN 131072
    // is one past 131071.
    QTest::newRow("j1939-send-pgn-past")
        << "TFTransmitJ1939" << 0 << QStringList{"Priority=7;DP=1;PGN=131072;SA=255;TP_NByte=1785"}
        << "Error row 1!! PGN must be between 0 and 131071";

    // Base NMEA 2000 row: PGN at its 131071 maximum and an 8-byte span that fits a frame.
    const QString nmea = QStringLiteral("PGN=131071;SA=0;TP_Start=0;TP_NByte=8");
    QTest::newRow("nmea-frame") << "TFReceiveNMEA" << 0 << QStringList{nmea} << ok;
    QTest::newRow("nmea-tp-and-fp") << "TFReceiveNMEA" << 0 << QStringList{nmea + ";TP=Y;FP=Y"}
                                    << "Error row 1!! TP and FP cannot both be selected";
    // With FP, 222 plus 1 is 223 and fits the fast packet; 222 plus 2 is one past.
    QTest::newRow("nmea-fast-packet-end")
        << "TFReceiveNMEA" << 0 << QStringList{nmea + ";FP=Y;TP_Start=222;TP_NByte=1"} << ok;
    QTest::newRow("nmea-fast-packet-past")
        << "TFReceiveNMEA" << 0 << QStringList{nmea + ";FP=Y;TP_Start=222;TP_NByte=2"}
        << "Error row 1!! TP Start plus TP NByte must be within the 223 bytes of a "
           "fast packet";
    // When sending, 223 bytes are allowed with FP=Y, while 9 bytes without FP exceed the 8-byte
    // frame.
    QTest::newRow("nmea-send-223-fp")
        << "TFTransmitNMEA" << 0 << QStringList{"Priority=0;PGN=1;SA=1;FP=Y;TP_NByte=223"} << ok;
    QTest::newRow("nmea-send-9-frame")
        << "TFTransmitNMEA" << 0 << QStringList{"Priority=0;PGN=1;SA=1;TP_NByte=9"}
        << "Error row 1!! TP NByte must be between 1 and 8, or between 1 and 223 with FP";

    // Base SNMP row; the cases below each change one attribute of it.
    const QString snmp = QStringLiteral("Community_Name=public;Type=Integer32;Position=0;Bit=0;NumBits=16;"
                                        "Description=temp1;IP_Address=10.0.0.1;Conversion=None");
    QTest::newRow("snmp-ok") << "TFSNMP_Trap_Access" << 0 << QStringList{snmp} << ok;
    // A blank inside the community name fails.
    QTest::newRow("snmp-community")
        << "TFSNMP_Trap_Access" << 0 << QStringList{snmp + ";Community_Name=pub lic"}
        << "Error row 1 of the Read list!! Community Name must hold only letters and digits";
    // An upper-case first letter fails the Description rule.
    QTest::newRow("snmp-description")
        << "TFSNMP_Trap_Access" << 0 << QStringList{snmp + ";Description=Temp1"}
        << "Error row 1 of the Read list!! Description must start with a lower-case "
           "letter and hold only letters and digits";
    // For an OctetString, NumBits counts bytes with a maximum of 16. For Integer32, NumBits=64
    // passes in the snmp-bits-64 case.
    QTest::newRow("snmp-string-bytes")
        << "TFSNMP_Trap_Access" << 0 << QStringList{snmp + ";Type=OctetString;NumBits=17"}
        << "Error row 1 of the Read list!! Num Bits of an OctetString counts bytes and "
           "must be between 1 and 16";
    QTest::newRow("snmp-string-bit") << "TFSNMP_Trap_Access" << 0
                                     << QStringList{snmp + ";Type=OctetString;Bit=1"}
                                     << "Error row 1 of the Read list!! Bit must be 0 for an OctetString";
    QTest::newRow("snmp-bits-64") << "TFSNMP_Trap_Access" << 0 << QStringList{snmp + ";NumBits=64"} << ok;
    QTest::newRow("snmp-ip")
        << "TFSNMP_Trap_Access" << 0 << QStringList{snmp + ";IP_Address=10.0.0.256"}
        << "Error row 1 of the Read list!! IP Address must be four numbers from 0 to 255";
    // Two identical rows share a Description; the second one is reported.
    QTest::newRow("snmp-duplicate")
        << "TFSNMP_Trap_Access" << 0 << QStringList{snmp, snmp}
        << "Error row 2 of the Read list!! Description is already used by another row";

    // Base KNX row at its limits: address 15.15.255, group 31/7/255, and Position 1499 plus Length
    // 1, which ends at 1500. The factor "1,5" with a comma passes as a number.
    const QString knx =
        QStringLiteral("Source_Address=15.15.255;Destination_Address=31/7/255;APCI=Write;"
                       "Priority=Low;Format=DPT 1 (1 bit);MultiplicationFactor=1,5;Position=1499;"
                       "Length=1;Bit_Mode=No;TimeOut=0");
    QTest::newRow("knx-bounds") << "TFKNXAccess" << 0 << QStringList{knx} << ok;
    // The two-level group form main/sub allows a sub value up to 2047.
    QTest::newRow("knx-two-level-group")
        << "TFKNXAccess" << 0 << QStringList{knx + ";Destination_Address=31/2047"} << ok;
    // Area 16 is one past 15.
    QTest::newRow("knx-source-past")
        << "TFKNXAccess" << 0 << QStringList{knx + ";Source_Address=16.0.0"}
        << "Error row 1!! Source Address must be an individual address area.line.device "
           "(0-15.0-15.0-255)";
    // Middle group 8 is one past 7 in the three-level form.
    QTest::newRow("knx-group-past")
        << "TFKNXAccess" << 0 << QStringList{knx + ";Destination_Address=31/8/0"}
        << "Error row 1!! Destination Address must be a group address main/middle/sub "
           "(0-31/0-7/0-255) or main/sub (0-31/0-2047)";
    // A numeric APCI of 1024 is one past 1023; the base row's "Write" passes by name.
    QTest::newRow("knx-apci-1024") << "TFKNXAccess" << 0 << QStringList{knx + ";APCI=1024"}
                                   << "Error row 1!! APCI must be between 0 and 1023, or Read or Write";
    QTest::newRow("knx-factor") << "TFKNXAccess" << 0 << QStringList{knx + ";MultiplicationFactor=x"}
                                << "Error row 1!! Multiplication Factor must be a number";
    // 1499 plus 2 is 1501, past the 1500-byte array.
    QTest::newRow("knx-span")
        << "TFKNXAccess" << 0 << QStringList{knx + ";Length=2"}
        << "Error row 1!! Position plus Length must be within the 1500 bytes of the array";

    // Base MQTT row for the Publish list (group 0); Float with Dimension 4 passes.
    const QString mqtt = QStringLiteral("Topic=plant/line1;QoS=1;DataType=Float;Dimension=4;Position=0;"
                                        "IPAddress=192.168.1.10;Template=%VALUE%;InputTemplate=Y");
    QTest::newRow("mqtt-ok") << "TFMQTT_Set_Topic" << 0 << QStringList{mqtt} << ok;
    // The wildcard # fails in the Publish list, while the next case passes with it in the
    // Subscribe list, which also carries Port and EthType.
    QTest::newRow("mqtt-publish-wildcard")
        << "TFMQTT_Set_Topic" << 0 << QStringList{mqtt + ";Topic=plant/#"}
        << "Error row 1 of the Publish list!! Topic must not hold the wildcards + or "
           "# when publishing";
    QTest::newRow("mqtt-subscribe-wildcard")
        << "TFMQTT_Set_Topic" << 1 << QStringList{mqtt + ";Topic=plant/#;Port=1883;EthType=Cable"} << ok;
    // A Float needs 4 or 8 bytes, so Dimension 2 fails.
    QTest::newRow("mqtt-float-2") << "TFMQTT_Set_Topic" << 0 << QStringList{mqtt + ";Dimension=2"}
                                  << "Error row 1 of the Publish list!! Dimension must be 4 or 8 for a Float";
    // %UNIT% is not among the keywords the check knows, even though %VALUE% is present.
    QTest::newRow("mqtt-keyword")
        << "TFMQTT_Set_Topic" << 0 << QStringList{mqtt + ";Template={\"v\":%VALUE%,\"u\":%UNIT%}"}
        << "Error row 1 of the Publish list!! Template holds an unknown keyword (known: "
           "%VALUE%, %TOPIC%, %MNEMONIC%, %TIME%)";
    // InputTemplate=Y requires %VALUE%, so a template holding only %TIME% fails.
    QTest::newRow("mqtt-needs-value")
        << "TFMQTT_Set_Topic" << 0 << QStringList{mqtt + ";Template=%TIME%"}
        << "Error row 1 of the Publish list!! Template must hold %VALUE% when Input "
           "Template is selected";
    QTest::newRow("mqtt-port-past") << "TFMQTT_Set_Topic" << 1
                                    << QStringList{mqtt + ";Port=65536;EthType=Cable"}
                                    << "Error row 1 of the Subscribe list!! Port must be between 0 and 65535";

    // Base BACnet row: a CharacterString Value at its maximum length of 50.
    const QString bacnet = QStringLiteral("Data_Type=CharacterString Value;Eng_Unit=95;Position=0;Length=50");
    QTest::newRow("bacnet-string-50") << "TFBACnetSlaveSetAccess" << 0 << QStringList{bacnet} << ok;
    QTest::newRow("bacnet-string-51")
        << "TFBACnetSlaveSetAccess" << 0 << QStringList{bacnet + ";Length=51"}
        << "Error row 1 of the Read list!! Length must be between 1 and 50 for a "
           "CharacterString Value";
    // Group 1 is the Write list; a Binary Value must have Length 1.
    QTest::newRow("bacnet-binary-2")
        << "TFBACnetSlaveSetAccess" << 1 << QStringList{bacnet + ";Data_Type=Binary Value;Length=2;Bit=0"}
        << "Error row 1 of the Write list!! Length must be 1 for a binary object";
    QTest::newRow("bacnet-unit-past")
        << "TFBACnetSlaveSetAccess" << 0 << QStringList{bacnet + ";Eng_Unit=65536"}
        << "Error row 1 of the Read list!! Eng Unit must be between 0 and 65535";

    const QString sentence = QStringLiteral("Sentence=GGA;Index=10;Serial_Channel=Serial 1");
    // The same sentence on two serial channels passes. On one channel it fails even with a
    // different Index, and a disabled first row does not count as listing it.
    QTest::newRow("nmea0183-channels") << "TFNMEA_0183_Set_Access" << 0
                                       << QStringList{sentence, sentence + ";Serial_Channel=Serial 2"} << ok;
    QTest::newRow("nmea0183-twice") << "TFNMEA_0183_Set_Access" << 0
                                    << QStringList{sentence, sentence + ";Index=2"}
                                    << "Error row 2!! The Sentence is already listed on this Serial Channel";
    QTest::newRow("nmea0183-twice-disabled")
        << "TFNMEA_0183_Set_Access" << 0 << QStringList{sentence + ";Enable=N", sentence} << ok;
    QTest::newRow("nmea0183-index-11") << "TFNMEA_0183_Set_Access" << 0 << QStringList{sentence + ";Index=11"}
                                       << "Error row 1!! Index must be between 1 and 10";
    const QString field = QStringLiteral(
        "Serial_Channel=Serial 1;Sentence=GGA;Index=14;DataField=Float;PortOperation=Read;Position=0");
    // The second NMEA 0183 member allows an Index up to 14, where the first allows up to 10.
    QTest::newRow("nmea0183-field-14") << "TFNMEA_0183_Set_Access2" << 0 << QStringList{field} << ok;
    QTest::newRow("nmea0183-field-15") << "TFNMEA_0183_Set_Access2" << 0 << QStringList{field + ";Index=15"}
                                       << "Error row 1!! Index must be between 1 and 14";
}

void TestSiblingCheck::rules()
{
    QFETCH(QString, windowClass);
    QFETCH(int, group);
    QFETCH(QStringList, rows);
    QFETCH(QString, expected);
    // A window class with no member fails the case at the QVERIFY instead of dereferencing null.
    const SiblingMember *member = siblingMember(windowClass);
    QVERIFY(member);
    QCOMPARE(checkOf(*member, gridRows(*member, group, rows)), expected);
}

void TestSiblingCheck::listedRows()
{
    const SiblingMember &can = *siblingMember(u"TFReceiveCAN");
    const SiblingGroup &group = can.groups.first();
    // An inserted row (Enable "Y", the rest empty), a row with only its check box changed, and a row
    // with only a type chosen: the first two are blank, the third is kept.
    const CellRows rows{gridRow(group, "COBID=1"), gridRow(group, ""), gridRow(group, "Enable=N"),
                        gridRow(group, kCan11), gridRow(group, "COBID=2;Byte1=None")};
    // listedRows returns 0-based positions in the input. Rows 0, 3 and 4 are kept, while the
    // erased row 1 and row 2, which only changes Enable, are dropped. listedCells returns those
    // same rows in order.
    QCOMPARE(::listedRows(group, rows), (QList<int>{0, 3, 4}));
    QCOMPARE(listedCells(group, rows), (CellRows{rows[0], rows[3], rows[4]}));
    // Without a key every row counts.
    const SiblingGroup &dmx = siblingMember(u"TFDMXDefVal")->groups.first();
    // The DMX group has no key, so both erased rows are listed.
    QCOMPARE(::listedRows(dmx, CellRows{gridRow(dmx, ""), gridRow(dmx, "")}), (QList<int>{0, 1}));
}

void TestSiblingCheck::tooManyRows_data()
{
    QTest::addColumn<QString>("windowClass");
    QTest::addColumn<QString>("expected");
    // Each member has its own limit and message: 512 rows for receive CAN and 2000 per list for
    // BACnet. The error names the first row past the limit.
    QTest::newRow("can") << "TFReceiveCAN"
                         << "Error row 513!! The table holds at most 512 rows";
    QTest::newRow("bacnet")
        << "TFBACnetSlaveSetAccess"
        << "Error row 2001 of the Read list!! The device serves at most 2000 requests in one list";
}

void TestSiblingCheck::tooManyRows()
{
    // Only a file can hold more rules than the grid has rows.
    QFETCH(QString, windowClass);
    QFETCH(QString, expected);
    const SiblingMember &member = *siblingMember(windowClass);
    const SiblingGroup &group = member.groups.first();
    // Each row passes on its own, so only the count of rows can fail. The CAN row is disabled but
    // keeps its CobID, so it is still listed.
    const QString spec = windowClass == u"TFReceiveCAN"
                             ? QStringLiteral("COBID=1;Enable=N")
                             : QStringLiteral("Data_Type=Analog Value;Eng_Unit=95;Position=0;Length=4");
    QList<CellRows> rows(member.groups.size());
    // group.rows rows fill the grid exactly and must pass; the single row added after them must
    // fail with the expected message.
    for (int r = 0; r < group.rows; ++r)
        rows[0] << gridRow(group, spec);
    QCOMPARE(checkOf(member, rows), QString());
    rows[0] << gridRow(group, spec);
    QCOMPARE(checkOf(member, rows), expected);
}

QTEST_GUILESS_MAIN(TestSiblingCheck)
#include "tst_siblingcheck.moc"
