/*
 * Drives the cfg4416 executable's csv export and import jobs inside a temporary home, where each
 * configuration is a folder under PROJECTS holding an OPC_UA_Client.xml. init gives every test a
 * fresh home and reloads the two-server fixture. makeConfig places client files in that home, and
 * run puts --home in front of every job so the process works in it. The tests compare written
 * files byte for byte with the fixture and the stored CSV. The data-driven refused test checks the
 * exit code, one exact line on standard error, and that the Plant client file is left unchanged.
 */
#include "processrun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Resolves name against the folder in CFG4416_TEST_DATA, going two levels up and into opcua/data.
// If the variable is unset, the base is an empty path, so the result is relative to the working
// directory.
QString dataPath(const QString &name)
{
    // The client file fixtures live with the OPC UA tests.
    return QDir(qEnvironmentVariable("CFG4416_TEST_DATA"))
        .filePath(QStringLiteral("../../opcua/data/") + name);
}

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one. init's isEmpty check is what catches a missing fixture.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// WriteOnly truncates or creates the file. The result is true only if the file opened and every
// byte was written.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The two servers of the fixture, with their lists emptied.
QByteArray emptyCopy(QByteArray xml)
{
    // Each list element, with whatever variables it holds, becomes a self-closing tag, so both
    // servers stay but carry no variables.
    for (const char *list : {"OPC_UA_Read_Var", "OPC_UA_Write_Var"}) {
        const QByteArray open = QByteArray("<") + list + ">";
        const QByteArray close = QByteArray("</") + list + ">";
        // The search resumes at the replacement's own position. The self-closing tag ends in "/>"
        // rather than ">", so it no longer matches open and the loop moves on. Example:
        // "<OPC_UA_Read_Var><V/></OPC_UA_Read_Var>" becomes "<OPC_UA_Read_Var/>".
        for (qsizetype at = xml.indexOf(open); at >= 0; at = xml.indexOf(open, at)) {
            // end lands just past the first closing tag found after the opening one.
            const qsizetype end = xml.indexOf(close, at) + close.size();
            xml.replace(at, end - at, QByteArray("<") + list + "/>");
        }
    }
    return xml;
}

} // namespace

// `cfg4416 csv export|import` as a script runs them: the round trip, the check before writing, and
// files refused with their line.
class tst_CsvJob : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void exportThenImportIntoEmptyCopy();
    void importReplaceKeepsFile();
    void importIntoConfigurationWithoutClientFile();
    void refused_data();
    void refused();

private:
    ProcessResult run(const QStringList &arguments);
    QString clientPath(const QString &config) const
    {
        return QDir(m_home->path()).filePath(QStringLiteral("PROJECTS/%1/OPC_UA_Client.xml").arg(config));
    }
    QString makeConfig(const QString &name, const QByteArray &client);

    // Recreated by init before each test, so no test sees files exported or imported by an earlier
    // one.
    std::unique_ptr<QTemporaryDir> m_home;
    QByteArray m_fixture;
};

// QtTest calls init before every test function. Assigning m_home destroys the previous
// QTemporaryDir, which removes its folder, and a missing fixture fails here instead of in later
// comparisons.
void tst_CsvJob::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    m_fixture = readAll(dataPath(QStringLiteral("editor_two_servers.xml")));
    QVERIFY(!m_fixture.isEmpty());
}

ProcessResult tst_CsvJob::run(const QStringList &arguments)
{
    // --home comes first, so configuration names like Plant resolve under PROJECTS in the
    // temporary home.
    return runProcess(cfg4416Executable(), QStringList{QStringLiteral("--home"), m_home->path()} + arguments);
}

// A null client leaves the folder without OPC_UA_Client.xml, while an empty but non-null array
// writes an empty file. The returned folder path is ignored by every caller here.
QString tst_CsvJob::makeConfig(const QString &name, const QByteArray &client)
{
    const QString folder = QDir(m_home->path()).filePath(QStringLiteral("PROJECTS/") + name);
    // mkpath also creates PROJECTS on the first call.
    QDir().mkpath(folder);
    if (!client.isNull())
        writeAll(clientPath(name), client);
    return folder;
}

// Round trip: export Plant and check the CSV and the summary line, then import that CSV into Copy,
// whose lists were emptied. The import must rebuild the fixture byte for byte, including
// formatting.
void tst_CsvJob::exportThenImportIntoEmptyCopy()
{
    makeConfig(QStringLiteral("Plant"), m_fixture);
    makeConfig(QStringLiteral("Copy"), emptyCopy(m_fixture));
    const QString csv = m_home->filePath(QStringLiteral("vars.csv"));
    ProcessResult job = run({QStringLiteral("csv"), QStringLiteral("export"), QStringLiteral("Plant"), csv});
    QVERIFY2(job.exitCode == 0, qPrintable(job.err));
    QCOMPARE(readAll(csv), readAll(dataPath(QStringLiteral("editor_two_servers.csv"))));
    // The summary line names the CSV path and the counts of the fixture: 5 read and 2 write
    // variables over 2 servers.
    QCOMPARE(job.out.trimmed(), csv + QStringLiteral(": 5 read and 2 write variables of 2 servers"));

    job = run({QStringLiteral("csv"), QStringLiteral("import"), QStringLiteral("Copy"), csv});
    QVERIFY2(job.exitCode == 0, qPrintable(job.err));
    QCOMPARE(readAll(clientPath(QStringLiteral("Copy"))), m_fixture);
}

// Re-importing a configuration's own export with --replace must write back the same bytes.
void tst_CsvJob::importReplaceKeepsFile()
{
    makeConfig(QStringLiteral("Plant"), m_fixture);
    const QString csv = m_home->filePath(QStringLiteral("vars.csv"));
    QCOMPARE(run({QStringLiteral("csv"), QStringLiteral("export"), QStringLiteral("Plant"), csv}).exitCode,
             0);
    const ProcessResult job = run({QStringLiteral("csv"), QStringLiteral("import"), QStringLiteral("Plant"),
                                   csv, QStringLiteral("--replace")});
    QVERIFY2(job.exitCode == 0, qPrintable(job.err));
    QCOMPARE(readAll(clientPath(QStringLiteral("Plant"))), m_fixture);
}

// With no client file at all, import has to create one and add a server for the CSV's variables.
void tst_CsvJob::importIntoConfigurationWithoutClientFile()
{
    makeConfig(QStringLiteral("New"), QByteArray());
    const QString csv = m_home->filePath(QStringLiteral("vars.csv"));
    QVERIFY(writeAll(csv, readAll(dataPath(QStringLiteral("editor_two_servers.csv")))));
    const ProcessResult job =
        run({QStringLiteral("csv"), QStringLiteral("import"), QStringLiteral("New"), csv});
    QVERIFY2(job.exitCode == 0, qPrintable(job.err));
    QVERIFY2(job.out.contains(QStringLiteral("server 2 added for its variables")), qPrintable(job.out));
    const QByteArray written = readAll(clientPath(QStringLiteral("New")));
    // Only fragments are checked: the new server is disabled, has an empty address and uses
    // anonymous authorization, and the Pressure variable is present.
    QVERIFY(written.contains(R"(<OPC_UA_Server Enable="0" ServerAddress="" Authorization="Anonymous")"));
    QVERIFY(written.contains(R"(DisplayName="Pressure")"));
}

// Each row edits a copy of the good CSV. QByteArray::replace changes every occurrence in that
// copy, not just the first.
void tst_CsvJob::refused_data()
{
    QTest::addColumn<QStringList>("arguments"); // after "csv"; CSV stands for the file below
    QTest::addColumn<QByteArray>("csv");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("err"); // with CSV for the file's path

    const QByteArray good = readAll(dataPath(QStringLiteral("editor_two_servers.csv")));
    // 1500 is one past the largest allowed position, 1499. A content error exits with 1, while
    // quoting, usage and file errors exit with 2.
    QTest::newRow("position-past-bound")
        << QStringList{"import", "Plant", "CSV"} << QByteArray(good).replace(",100,10,", ",100,1500,") << 1
        << "@FILE@: Error in Server Number 1 in Read Variable 5!! Position must be between 0 and 1499";
    // A position that is not a number gets the same range message. With --replace, the check must
    // still come before anything is written.
    QTest::newRow("position-not-number")
        << QStringList{"import", "Plant", "CSV", "--replace"}
        << QByteArray(good).replace(",100,10,", ",100,ten,") << 1
        << "@FILE@: Error in Server Number 1 in Read Variable 2!! Position must be between 0 and 1499";
    // A quote in the middle of an unquoted field is a syntax error reported with its line number.
    QTest::newRow("broken-quoting")
        << QStringList{"import", "Plant", "CSV"} << QByteArray(good).replace(",Flow,", ",Fl\"ow,") << 2
        << "@FILE@: Error in the CSV file at line 3: a quote inside a field that does not start with one";
    QTest::newRow("unclosed-quote")
        << QStringList{"import", "Plant", "CSV"} << QByteArray(good).replace(",Alarm,", ",\"Alarm,") << 2
        << "@FILE@: Error in the CSV file at line 8: a quoted field is not closed";
    // A null csv means refused writes no file. An empty err skips the line comparison, but refused
    // still demands some standard error.
    QTest::newRow("no-such-file") << QStringList{"import", "Plant", "missing.csv"} << QByteArray() << 2 << "";
    QTest::newRow("usage") << QStringList{"import", "Plant"} << QByteArray() << 2
                           << "usage: cfg4416 csv export CONFIG FILE | csv import CONFIG FILE [--replace]";
    // An unknown action gets the usage line even with a valid CSV present.
    QTest::newRow("unknown-action")
        << QStringList{"merge", "Plant", "CSV"} << good << 2
        << "usage: cfg4416 csv export CONFIG FILE | csv import CONFIG FILE [--replace]";
    // Nowhere has no folder under PROJECTS, so there is nothing to export.
    QTest::newRow("no-config") << QStringList{"export", "Nowhere", "CSV"} << QByteArray() << 2 << "";
}

void tst_CsvJob::refused()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, csv);
    QFETCH(int, exitCode);
    QFETCH(QString, err);
    makeConfig(QStringLiteral("Plant"), m_fixture);
    const QString csvPath = m_home->filePath(QStringLiteral("vars.csv"));
    // Rows with a null csv leave vars.csv absent.
    if (!csv.isNull())
        QVERIFY(writeAll(csvPath, csv));
    // replaceInStrings substitutes substrings, so every argument containing CSV gets the real path
    // there.
    arguments.replaceInStrings(QStringLiteral("CSV"), csvPath);

    const ProcessResult job = run(QStringList{QStringLiteral("csv")} + arguments);
    QCOMPARE(job.exitCode, exitCode);
    // The expected message, with @FILE@ replaced by the CSV path, must equal one whole line of
    // standard error, not just part of one.
    if (!err.isEmpty())
        QVERIFY2(job.err.split(u'\n').contains(QString(err).replace(QStringLiteral("@FILE@"), csvPath)),
                 qPrintable(job.err));
    QVERIFY(!job.err.trimmed().isEmpty());
    // Nothing is written when a job fails.
    QCOMPARE(readAll(clientPath(QStringLiteral("Plant"))), m_fixture);
}

QTEST_APPLESS_MAIN(tst_CsvJob)
#include "tst_csvjob.moc"
