/*
 * Runs the cfg4416 executable's ede, eds, gsd and mib jobs as separate processes against a copy of
 * the plant fixture, then checks what ends up in the output folder. Before each row, init makes a
 * fresh home folder holding PROJECTS/plant and a fresh, empty output folder. run puts --home first
 * and fixes SOURCE_DATE_EPOCH, so a job's timestamp can equal the moment given to the in-process
 * build. One test compares a job's file byte for byte with an in-process build. One checks that an
 * existing file is replaced only with --overwrite. One checks refusals: exit code 2, nothing on
 * standard output, one line on standard error and an empty output folder.
 */
#include "descriptionexport.h"
#include "goldenlines.h"
#include "processrun.h"
#include "textlines.h"
#include "texttable.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Registers the enum with the meta-type system so it can be a QTest data column and a QFETCH type.
Q_DECLARE_METATYPE(DescriptionKind)

// The ede, eds, gsd and mib jobs of the cfg4416 executable, run as a build server would run them.
class TestDescriptionJobs : public QObject
{
    Q_OBJECT

private slots:
    // Loads the English texts once, so the in-process builds render their messages in the wording
    // the expected strings use.
    void initTestCase() { Text_Table().Load_English_Texts(); }
    void init();
    void writesWhatTheButtonWrites_data();
    void writesWhatTheButtonWrites();
    void replacesOnlyWithOverwrite_data();
    void replacesOnlyWithOverwrite();
    void refusesAndWritesNothing_data();
    void refusesAndWritesNothing();

private:
    ProcessResult run(const QStringList &arguments) const;
    // The configuration sits under PROJECTS in the home folder, which lets a job find it by the
    // bare name plant as well as by its full path.
    QString config() const { return QDir(m_home->path()).filePath(QStringLiteral("PROJECTS/plant")); }
    QString out(const QString &name) const { return QDir(m_out->path()).filePath(name); }

    // Seconds since the Unix epoch, passed to the jobs. The same value, read as UTC, is the moment
    // of the expected in-process build.
    static constexpr qint64 kEpoch = 1735777815; // 2025-01-02 00:30:15 UTC
    // These are held by pointer so init can replace both folders for each row; resetting deletes
    // the previous temporary folder along with its files.
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<QTemporaryDir> m_out;
};

void TestDescriptionJobs::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    m_out = std::make_unique<QTemporaryDir>();
    // A failed copy stops the row here, before any job runs against an incomplete configuration.
    QVERIFY(copyFixtureConfiguration(QStringLiteral("plant"), config()));
}

ProcessResult TestDescriptionJobs::run(const QStringList &arguments) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("SOURCE_DATE_EPOCH"), QString::number(kEpoch));
    // --home always comes before the row's own arguments, so the job resolves PROJECTS in the
    // fixture home.
    return runProcess(cfg4416Executable(), QStringList{QStringLiteral("--home"), m_home->path()} + arguments,
                      environment);
}

void TestDescriptionJobs::writesWhatTheButtonWrites_data()
{
    QTest::addColumn<DescriptionKind>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("written");
    QTest::newRow("ede") << DescriptionKind::Ede << QStringLiteral("bacnet") << QStringLiteral("bacnet.csv");
    // The name is resolved before writing. An upper-case .CSV is kept as given, while bacnet gains
    // .csv. The eds name canopen stays without an extension, and station.txt gains .gsd.
    QTest::newRow("ede-upper") << DescriptionKind::Ede << QStringLiteral("b.CSV") << QStringLiteral("b.CSV");
    QTest::newRow("eds") << DescriptionKind::Eds << QStringLiteral("canopen") << QStringLiteral("canopen");
    QTest::newRow("gsd") << DescriptionKind::Gsd << QStringLiteral("station.txt")
                         << QStringLiteral("station.txt.gsd");
    QTest::newRow("mib") << DescriptionKind::Mib << QStringLiteral("agent.mib")
                         << QStringLiteral("agent.mib");
}

// The file the job writes is the one the main window's button writes, byte for byte.
void TestDescriptionJobs::writesWhatTheButtonWrites()
{
    QFETCH(DescriptionKind, kind);
    QFETCH(QString, name);
    QFETCH(QString, written);
    // By name under PROJECTS, the way a script names a configuration.
    const ProcessResult result = run({QLatin1String(descriptionKind(kind).job), QStringLiteral("plant"),
                                      QStringLiteral("--out"), out(name)});
    // Standard error is compared first, so a failing job shows its message rather than only a
    // wrong exit code.
    QCOMPARE(result.err, QString());
    QCOMPARE(result.exitCode, 0);
    // On success the job prints only the native path of the resolved file, followed by one
    // newline.
    QCOMPARE(result.out, QDir::toNativeSeparators(out(written)) + u'\n');

    DescriptionFiles files{QStringLiteral("plant"),
                           QDir(config()).filePath(QStringLiteral("ParGen.xml")),
                           QDir(config()).filePath(QStringLiteral("BACnet_Slave_SetAccess.xml")),
                           QDir(config()).filePath(QStringLiteral("PDO_CANopen.xml")),
                           QDir(config()).filePath(QStringLiteral("SDO_Server_CANopen.xml")),
                           QDir(config()).filePath(QStringLiteral("SNMP_Trap.xml"))};
    // Shipped constants and the job's own moment are used here, so any byte difference comes from
    // the job's output and not from differing inputs.
    const DescriptionBuild expected = buildDescription(kind, files, ProductConstants::shipped(),
                                                       QDateTime::fromSecsSinceEpoch(kEpoch, Qt::UTC));
    QVERIFY(expected.error.isNull());
    // encodeLines gives the bytes expected on disk for these lines; equality means the job wrote
    // exactly them.
    QCOMPARE(readBytes(out(written)), encodeLines(expected.lines));
}

void TestDescriptionJobs::replacesOnlyWithOverwrite_data()
{
    QTest::addColumn<QString>("job");
    // Some names lack the extension, such as x for ede, to show that the existence check uses the
    // resolved name.
    QTest::addColumn<QString>("name"); // as given; the existing file has the name written
    QTest::addColumn<QString>("written");
    QTest::newRow("ede") << QStringLiteral("ede") << QStringLiteral("x") << QStringLiteral("x.csv");
    QTest::newRow("eds") << QStringLiteral("eds") << QStringLiteral("x.eds") << QStringLiteral("x.eds");
    QTest::newRow("gsd") << QStringLiteral("gsd") << QStringLiteral("x.GSD") << QStringLiteral("x.GSD");
    QTest::newRow("mib") << QStringLiteral("mib") << QStringLiteral("x.mib") << QStringLiteral("x.mib");
}

void TestDescriptionJobs::replacesOnlyWithOverwrite()
{
    QFETCH(QString, job);
    QFETCH(QString, name);
    QFETCH(QString, written);
    // The placeholder sits at the resolved name. For ede, x resolves to x.csv, so the refusal
    // below proves the extension is added before the existence check.
    QVERIFY(writeBytes(out(written), "keep me"));

    // Passes the configuration as a full path, covering that form next to the bare name used in
    // writesWhatTheButtonWrites.
    const ProcessResult refused = run({job, config(), QStringLiteral("--out"), out(name)});
    // Exit code 2, empty standard output and the untouched placeholder together show that the job
    // stopped before writing anything.
    QCOMPARE(refused.exitCode, 2);
    QCOMPARE(refused.out, QString());
    QCOMPARE(refused.err, QDir::toNativeSeparators(out(written)) +
                              QStringLiteral(": the file already exists; --overwrite replaces it\n"));
    QCOMPARE(readBytes(out(written)), QByteArray("keep me"));

    const ProcessResult replaced =
        run({job, config(), QStringLiteral("--out"), out(name), QStringLiteral("--overwrite")});
    QCOMPARE(replaced.exitCode, 0);
    // After --overwrite only the CRLF ending is checked; the full content is compared in
    // writesWhatTheButtonWrites.
    QVERIFY(readBytes(out(written)).endsWith("\r\n"));
}

void TestDescriptionJobs::refusesAndWritesNothing_data()
{
    // Placeholders are replaced in each argument before the run, so rows stay independent of the
    // temporary paths.
    QTest::addColumn<QStringList>("arguments"); // CONFIG and OUT stand for the folders
    QTest::addColumn<QString>("removed");       // a file of the configuration taken away first
    QTest::addColumn<QString>("replaced");      // ... or given this content, as name=content
    // Only a prefix is compared, because several messages end with a path or a reason given by the
    // system.
    QTest::addColumn<QString>("message");       // the start of the one line on standard error

    // Removing ParGen.xml makes the GSD precondition fail before anything is built.
    QTest::newRow("gsd-without-parameters")
        << QStringList{"gsd", "CONFIG", "--out", "OUT/p.gsd"} << QStringLiteral("ParGen.xml") << QString()
        << QStringLiteral("Error! Please set the Set Communication Parameter before to create the GSD file");
    QTest::newRow("mib-bad-name")
        << QStringList{"mib", "CONFIG", "--out", "OUT/a.mib"} << QString()
        << QStringLiteral(
               "SNMP_Trap.xml=<SNMP_Trap><SNMP_Trap_Read><row Enable=\"Y\" Description=\"Tank-1\"/>"
               "</SNMP_Trap_Read></SNMP_Trap>")
        << QStringLiteral(
               "Error! Not a valid MIB object name (a lower-case letter, then up to 63 letters and "
               "digits): \"Tank-1\" in row 1 of SNMP_Trap_Read in the file ");
    QTest::newRow("ede-missing-list")
        << QStringList{"ede", "CONFIG", "--out", "OUT/b.csv"} << QString()
        << QStringLiteral("BACnet_Slave_SetAccess.xml=<BACnet_to_Modbus><BACnet_in_Read/></BACnet_to_Modbus>")
        << QStringLiteral("Error! Missing element BACnet_in_Write in the file ");
    // Only the path and colon are given, because the rest of the line is the system's reason why
    // the save failed.
    QTest::newRow("eds-cannot-save") << QStringList{"eds", "CONFIG", "--out", "OUT/no/such/folder/c.eds"}
                                     << QString() << QString()
                                     << QStringLiteral("OUT/no/such/folder/c.eds: ");
    QTest::newRow("out-is-folder") << QStringList{"mib", "CONFIG", "--out", "OUT"} << QString() << QString()
                                   << QStringLiteral("OUT: a folder, not a file");
    // The usage rows are exempt from the one-line check below, because their text may span several
    // lines.
    QTest::newRow("no-out") << QStringList{"ede", "CONFIG"} << QString() << QString()
                            << QStringLiteral("usage: cfg4416 ede CONFIG --out FILE [--overwrite]");
    QTest::newRow("out-without-value")
        << QStringList{"mib", "CONFIG", "--out"} << QString() << QString()
        << QStringLiteral("usage: cfg4416 mib CONFIG --out FILE [--overwrite]");
    QTest::newRow("no-such-configuration")
        << QStringList{"eds", "nowhere", "--out", "OUT/d.eds"} << QString() << QString()
        << QStringLiteral("nowhere: no such configuration folder");
}

void TestDescriptionJobs::refusesAndWritesNothing()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, removed);
    QFETCH(QString, replaced);
    QFETCH(QString, message);
    // The configuration is edited after init copied it. replaced splits at the first equals sign
    // only, so the content may hold further equals signs, as the XML attributes in the SNMP row
    // do.
    if (!removed.isEmpty())
        QVERIFY(QFile::remove(QDir(config()).filePath(removed)));
    if (!replaced.isEmpty())
        QVERIFY(writeBytes(QDir(config()).filePath(replaced.section(u'=', 0, 0)),
                           replaced.section(u'=', 1).toUtf8()));
    const QString outFolder = QDir::toNativeSeparators(m_out->path());
    for (QString &a : arguments)
        a.replace(QStringLiteral("CONFIG"), config()).replace(QStringLiteral("OUT"), outFolder);
    // OUT in the expected message becomes the same native folder path as in the arguments, e.g.
    // for the eds-cannot-save row.
    message.replace(QStringLiteral("OUT"), outFolder);

    const ProcessResult result = run(arguments);
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(result.out, QString());
    QVERIFY2(result.err.startsWith(message), qPrintable(result.err));
    // The single newline must be the last character, so a refusal is exactly one line, except for
    // usage text.
    QVERIFY2(result.err.indexOf(u'\n') == result.err.size() - 1 || message.startsWith(QLatin1String("usage")),
             qPrintable(result.err));
    // The output folder must stay empty, with no partial file and no leftover temporary file.
    QCOMPARE(QDir(m_out->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

QTEST_GUILESS_MAIN(TestDescriptionJobs)
#include "tst_descriptionjobs.moc"
