// `cfg4416 check` on the sibling converters' files of a configuration, run as a user would run it.
#include "processrun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One receive CAN rule at the 11-bit maximums: COBID 2047 and Byte1 1499. Failing files are
// derived from it by replacing "2047" with "2048" or "1499" with "1500".
const QByteArray kCanOk =
    R"x(<Receive_Frames><row Enable="Y" COBID="2047" CAN_Type="2.0A (11 bits)" Dim="1" )x"
    R"x(TimeOut="0" Byte1="1499" Mnemonic="m"/></Receive_Frames><!--SW_VERSION = 1.000-->)x";

// A BACnet file with the given number of identical Analog Value rules in the read list and an
// empty write list. The counts 2000 and 2001 sit at the per-list limit and one past it.
QByteArray bacnetRows(int rows)
{
    QByteArray xml("<BACnet_to_Modbus><BACnet_in_Read>");
    for (int i = 0; i < rows; ++i)
        xml +=
            R"(<row Data_Type="Analog Value" Eng_Unit="95" Position="0" Bit="0" Length="4" Swap="N" Mnemonic=""/>)";
    return xml + "</BACnet_in_Read><BACnet_in_Write/></BACnet_to_Modbus><!--SW_VERSION = 1.006-->";
}

} // namespace

class TestSiblingCheckJob : public QObject
{
    Q_OBJECT

private slots:
    void check_data();
    void check();
};

void TestSiblingCheckJob::check_data()
{
    QTest::addColumn<QStringList>("files"); // "name|content"
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("out");
    QTest::addColumn<QString>("err"); // the start of the one line on standard error

    // Each entry is "name|content", split at the first '|'. A passing configuration exits with 0
    // and prints nothing.
    QTest::newRow("passes") << QStringList{"CAN_Rec_Frames.xml|" + kCanOk} << 0 << QStringList() << "";
    QTest::newRow("11-bit-2048")
        << QStringList{"CAN_Rec_Frames.xml|" + QString::fromUtf8(kCanOk).replace("2047", "2048")} << 1
        << QStringList{"CAN_Rec_Frames.xml: Error row 1!! CobID must be between 0 and 2047"} << "";
    // Each failing file prints its own line, prefixed by its name, and this order is expected on
    // standard output. The KNX file with an empty write list passes and prints nothing. One or
    // more check failures give exit code 1.
    QTest::newRow("each-failing-file")
        << QStringList{"CAN_Rec_Frames.xml|" + QString::fromUtf8(kCanOk).replace("1499", "1500"),
                       "DMX_Default_Values.xml|<DMX_Default_Values><Row Default_Value=\"255\"/>"
                       "<Row Default_Value=\"256\"/></DMX_Default_Values>",
                       "KNX_SetAccess.xml|<BACnet_to_KNX><KNX_in_Write/></BACnet_to_KNX>"}
        << 1
        << QStringList{"CAN_Rec_Frames.xml: Error row 1!! Byte1 must be between 0 and 1499 or None",
                       "DMX_Default_Values.xml: Error row 2!! Default Value must be between 0 and 255"}
        << "";
    // This file is checked as sent NMEA 2000 frames despite its Receive_NMEA_2000 root, so
    // Priority 8 fails the 0 to 7 range.
    QTest::newRow("send-nmea-2000-root")
        << QStringList{"NMEA_Send_Frames.xml|<Receive_NMEA_2000><row Priority=\"8\" PGN=\"1\" SA=\"1\" "
                       "FP=\"N\" "
                       "TP_NByte=\"8\"/></Receive_NMEA_2000>"}
        << 1 << QStringList{"NMEA_Send_Frames.xml: Error row 1!! Priority must be between 0 and 7"} << "";
    QTest::newRow("sentences-editor")
        << QStringList{"NMEA_0183_Set_Access.xml|<NMEA_0183><NMEA_Listener><row Enable=\"Y\" "
                       "Sentence=\"GGA\" "
                       "Index=\"11\" Serial_Channel=\"Serial 1\" Mnemonic=\"\"/></NMEA_Listener></NMEA_0183>"}
        << 1 << QStringList{"NMEA_0183_Set_Access.xml: Error row 1!! Index must be between 1 and 10"} << "";
    // This is the same file name as the sentences case, but the row carries DataField and
    // PortOperation, and it is held to the field editor's Index limit of 14 instead of 10.
    QTest::newRow("fields-editor")
        << QStringList{"NMEA_0183_Set_Access.xml|<NMEA_0183><NMEA_Listener><row Enable=\"Y\" "
                       "Serial_Channel=\"Serial "
                       "1\" Sentence=\"GGA\" Index=\"15\" DataField=\"Float\" PortOperation=\"Read\" "
                       "Position=\"0\"/>"
                       "</NMEA_Listener></NMEA_0183>"}
        << 1 << QStringList{"NMEA_0183_Set_Access.xml: Error row 1!! Index must be between 1 and 14"} << "";
    QTest::newRow("bacnet-2000") << QStringList{"BACnet_Slave_SetAccess.xml|" +
                                                QString::fromUtf8(bacnetRows(2000))}
                                 << 0 << QStringList() << "";
    QTest::newRow("bacnet-2001")
        << QStringList{"BACnet_Slave_SetAccess.xml|" + QString::fromUtf8(bacnetRows(2001))} << 1
        << QStringList{"BACnet_Slave_SetAccess.xml: Error row 2001 of the Read list!! The "
                       "device serves at most 2000 requests in one list"}
        << "";
    // A file that is not well-formed exits with 2, prints nothing on standard output, and writes
    // one line on standard error that starts with the file name and position.
    QTest::newRow("not-well-formed") << QStringList{"SNMP_Trap.xml|<SNMP_Trap><SNMP_Trap_Read>"} << 2
                                     << QStringList() << "SNMP_Trap.xml: line 1, column";
}

void TestSiblingCheckJob::check()
{
    QFETCH(QStringList, files);
    QFETCH(int, exitCode);
    QFETCH(QStringList, out);
    QFETCH(QString, err);
    const QString exe = cfg4416Executable();
    QVERIFY2(QFile::exists(exe), "the configurator's executable is not built");

    QTemporaryDir home;
    // The configuration lies under PROJECTS below the folder passed with --home, and the check is
    // given its name "Plant".
    const QDir folder(QDir(home.path()).filePath(QStringLiteral("PROJECTS/Plant")));
    QVERIFY(QDir().mkpath(folder.path()));
    QHash<QString, QByteArray> written;
    for (const QString &file : files) {
        const qsizetype bar = file.indexOf(u'|');
        QFile f(folder.filePath(file.left(bar)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The written bytes are kept so that every file can be compared after the run.
        written.insert(f.fileName(), file.mid(bar + 1).toUtf8());
        f.write(written.value(f.fileName()));
    }

    const ProcessResult job = runProcess(
        exe, {QStringLiteral("--home"), home.path(), QStringLiteral("check"), QStringLiteral("Plant")});
    QCOMPARE(job.exitCode, exitCode);
    QCOMPARE(job.out.split(u'\n', Qt::SkipEmptyParts), out);
    // An empty err requires standard error to be empty; otherwise the text must hold exactly one
    // newline.
    if (err.isEmpty())
        QCOMPARE(job.err, QString());
    else
        QVERIFY2(job.err.startsWith(err) && job.err.count(u'\n') == 1, qPrintable(job.err));
    // Checking never writes.
    for (auto it = written.cbegin(); it != written.cend(); ++it) {
        QFile f(it.key());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), it.value());
    }
    // The folder still holds only the files written above, so the check created none.
    QCOMPARE(folder.entryList(QDir::Files).size(), files.size());
}

QTEST_GUILESS_MAIN(TestSiblingCheckJob)
#include "tst_siblingcheckjob.moc"
