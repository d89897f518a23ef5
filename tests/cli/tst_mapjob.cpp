/*
 * Runs cfg4416 map on the map_plant configuration folder and on made-up folders. It checks the
 * plain table against map_plant.txt, the JSON form of the read and write areas and their findings,
 * and the exit codes: 0 with nothing found, 1 with findings, 2 when a file cannot be read. runMap
 * gives each run its own empty temporary home and passes the configuration as a folder path.
 */
#include "processrun.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Unlike the CSV tests, these fixtures sit directly in CFG4416_TEST_DATA.
QString dataPath(const QString &name)
{
    return QDir(qEnvironmentVariable("CFG4416_TEST_DATA")).filePath(name);
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

ProcessResult runMap(const QStringList &arguments)
{
    // home is removed only when runMap returns, after the process result is back, so map always
    // runs with an empty home.
    QTemporaryDir home;
    return runProcess(cfg4416Executable(),
                      QStringList{QStringLiteral("--home"), home.path(), QStringLiteral("map")} + arguments);
}

} // namespace

// `cfg4416 map`: the two areas as tables or JSON, the findings, the exit codes.
class tst_MapJob : public QObject
{
    Q_OBJECT

private slots:
    void table();
    void json();
    void clean();
    void refused_data();
    void refused();
};

void tst_MapJob::table()
{
    // Exit code 1 because the fixture has findings. The summary line on standard error gives their
    // counts for the client file.
    const ProcessResult job = runMap({dataPath(QStringLiteral("map_plant"))});
    QCOMPARE(job.exitCode, 1);
    // The table is compared byte for byte with the stored text after converting the output to
    // UTF-8.
    QCOMPARE(job.out.toUtf8(), readAll(dataPath(QStringLiteral("map_plant.txt"))));
    QVERIFY2(job.err.trimmed().endsWith(
                 QStringLiteral("OPC_UA_Client.xml: 4 overlaps, 1 past the end, 0 without a place")),
             qPrintable(job.err));
}

void tst_MapJob::json()
{
    const ProcessResult job = runMap({dataPath(QStringLiteral("map_plant")), QStringLiteral("--json")});
    QCOMPARE(job.exitCode, 1);
    QJsonParseError error;
    const QJsonObject root = QJsonDocument::fromJson(job.out.toUtf8(), &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);

    const QJsonObject read = root[QStringLiteral("read")].toObject();
    // The read area is 20 bytes, sized by PROFINET_NB_OUT; the write area takes its size from
    // PROFINET_NB_IN.
    QCOMPARE(read[QStringLiteral("size")].toInt(), 20);
    QCOMPARE(read[QStringLiteral("sizeFrom")].toString(), QStringLiteral("PROFINET_NB_OUT"));
    const QJsonArray uses = read[QStringLiteral("uses")].toArray();
    QCOMPARE(uses.size(), 7);
    // uses[2] is Stop: row 3, bit 1 of byte 2.
    const QJsonObject stop = uses[2].toObject();
    QCOMPARE(stop[QStringLiteral("displayName")].toString(), QStringLiteral("Stop"));
    QCOMPARE(stop[QStringLiteral("row")].toInt(), 3);
    QCOMPARE(stop[QStringLiteral("bit")].toInt(), 1);
    QCOMPARE(stop[QStringLiteral("firstByte")].toInt(), 2);
    // Only byte 3 is left free, given as a single range from byte 3 to byte 3.
    QCOMPARE(read[QStringLiteral("free")].toArray(),
             (QJsonArray{QJsonObject{{QStringLiteral("firstByte"), 3}, {QStringLiteral("lastByte"), 3}}}));
    QCOMPARE(root[QStringLiteral("write")].toObject()[QStringLiteral("sizeFrom")].toString(),
             QStringLiteral("PROFINET_NB_IN"));

    const QJsonArray findings = root[QStringLiteral("findings")].toArray();
    // Five findings, as in the table summary: 4 overlaps and 1 past the end. findings[3] is a bit
    // overlap in the write area at byte 20 bit 3, between Speed and the variable in row 2 of
    // server 1.
    QCOMPARE(findings.size(), 5);
    const QJsonObject bit = findings[3].toObject();
    QCOMPARE(bit[QStringLiteral("kind")].toString(), QStringLiteral("overlap"));
    QCOMPARE(bit[QStringLiteral("area")].toString(), QStringLiteral("write"));
    QCOMPARE(bit[QStringLiteral("firstByte")].toInt(), 20);
    QCOMPARE(bit[QStringLiteral("bit")].toInt(), 3);
    const QJsonArray pair = bit[QStringLiteral("uses")].toArray();
    QCOMPARE(pair[0].toObject()[QStringLiteral("displayName")].toString(), QStringLiteral("Speed"));
    QCOMPARE(pair[1].toObject()[QStringLiteral("server")].toInt(), 1);
    QCOMPARE(pair[1].toObject()[QStringLiteral("row")].toInt(), 2);
    QCOMPARE(findings[1].toObject()[QStringLiteral("kind")].toString(), QStringLiteral("pastTheEnd"));
}

void tst_MapJob::clean()
{
    // A configuration without files: empty areas of the default size, nothing found.
    QTemporaryDir config;
    const ProcessResult job = runMap({config.path()});
    QCOMPARE(job.exitCode, 0);
    // With no files, the read area takes the default size of 1438 bytes, so the free range runs
    // from 0 to 1437.
    QVERIFY(job.out.contains(QStringLiteral("read area, 1438 bytes (PROFINET_NB_OUT)\n")));
    QVERIFY(job.out.contains(QStringLiteral("  free: 0-1437\n")));
    QVERIFY(job.err.isEmpty());
}

// Each row writes one cut-off XML file into an otherwise empty folder, and the error must name
// that file.
void tst_MapJob::refused_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("err");

    QTest::newRow("client-broken") << "OPC_UA_Client.xml" << QByteArray("<OPC_UA_Client>")
                                   << "OPC_UA_Client.xml:";
    QTest::newRow("pargen-broken") << "ParGen.xml" << QByteArray("<Par_Gen><x>") << "ParGen.xml";
}

void tst_MapJob::refused()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QString, err);
    QTemporaryDir config;
    QFile f(config.filePath(file));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    const ProcessResult job = runMap({config.path()});
    // Exit code 2, with nothing printed to standard output.
    QCOMPARE(job.exitCode, 2);
    QVERIFY2(job.err.contains(err), qPrintable(job.err));
    QVERIFY(job.out.isEmpty());
}

QTEST_APPLESS_MAIN(tst_MapJob)
#include "tst_mapjob.moc"
