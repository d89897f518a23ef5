/*
 * Runs the built executable as a separate process with its "check" command, as a user would, and
 * checks stdout, stderr and the exit code. Each run passes a private temporary home folder through
 * --home, so configurations named without a path resolve under that folder's PROJECTS and not
 * under the real home. The fixture rows expect exit 0 with no output when every rule holds, and
 * exit 1 with "ParGen.xml: " plus the first failing rule's message on stdout. A malformed file
 * gives exit 2 and a one-line parser message on stderr. A folder without the file is checked
 * against the defaults and left unwritten.
 */
#include <QDir>
#include <QFile>
#include "processrun.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// `cfg4416 check CONFIG` on ParGen.xml, run as the user runs it.
class tst_ParGenCheckJob : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fixtureFolders_data();
    void fixtureFolders();
    void missingFileChecksDefaults();
    void configurationByName();

private:
    using Run = ProcessResult;
    // Runs the executable, blocking, with the private home folder placed before the given
    // arguments.
    Run run(const QStringList &arguments);

    // Exists as long as the test object does, so the PROJECTS folders created under it last
    // through every test slot.
    QTemporaryDir m_home;
};

void tst_ParGenCheckJob::initTestCase()
{
    // Fails early if the executable was not built, instead of every test failing on a failed
    // launch.
    QVERIFY(QFile::exists(cfg4416Executable()));
    QVERIFY(m_home.isValid());
}

tst_ParGenCheckJob::Run tst_ParGenCheckJob::run(const QStringList &arguments)
{
    return runProcess(cfg4416Executable(), QStringList{"--home", m_home.path()} + arguments);
}

void tst_ParGenCheckJob::fixtureFolders_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");

    QTest::newRow("all-rules-hold") << "pass" << 0 << "";
    QTest::newRow("port-5000")
        << "port_5000" << 1
        << "ParGen.xml: Error PROFINET!! Tunneling PORT must be different to 0 or 34962 or 34963 "
           "or 34964 or 10000 or 10001\n";
    QTest::newRow("dns-first-of-several")
        << "several" << 1 << "ParGen.xml: Error Secondary DNS!! DNS 3 must be between 0 and 255\n";
    QTest::newRow("client-before-profinet")
        << "client_then_profinet" << 1
        << "ParGen.xml: Error OPC UA Client!! SubNet Mask 2 must be between 0 and 255\n";
    QTest::newRow("output-before-diagnostic")
        << "output_bytes" << 1
        << "ParGen.xml: Error PROFINET!! Number Bytes Output must be between 0 and 1438\n";
    QTest::newRow("negative-diagnostic-bound")
        << "diagnostic_negative" << 1
        << "ParGen.xml: Error PROFINET!! Diagnosis Address must be between 0 and -4\n";
    // "true" does not tick the DNS box, so the DNS rules do not run.
    QTest::newRow("flag-true-is-off") << "dns_flag_true" << 0 << "";
}

void tst_ParGenCheckJob::fixtureFolders()
{
    QFETCH(QString, folder);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    // Fixture folders live under "check/" in the folder named by CFG4416_TEST_DATA, and each one
    // holds a ParGen.xml.
    const QString path = QDir(qEnvironmentVariable("CFG4416_TEST_DATA")).filePath("check/" + folder);
    const Run result = run({"check", path});
    QCOMPARE(result.out, out);
    // A failing rule still writes nothing to stderr; the message goes to stdout, and only the exit
    // code marks the failure.
    QCOMPARE(result.err, QString());
    QCOMPARE(result.exitCode, exitCode);
}

void tst_ParGenCheckJob::missingFileChecksDefaults()
{
    // The window shows the defaults for a configuration without the file; they pass.
    QTemporaryDir config;
    // The temporary folder is empty, so the check runs on the defaults, which must pass with exit
    // 0.
    const Run result = run({"check", config.path()});
    QCOMPARE(result.exitCode, 0);
    QCOMPARE(result.out, QString());
    QVERIFY(!QFile::exists(config.filePath("ParGen.xml"))); // a check writes nothing
}

void tst_ParGenCheckJob::configurationByName()
{
    // A name under the home folder's PROJECTS; a malformed file is an error with the parser's message.
    const QString config = m_home.filePath("PROJECTS/Broken");
    QVERIFY(QDir().mkpath(config));
    QVERIFY(
        QFile::copy(QDir(qEnvironmentVariable("CFG4416_TEST_DATA")).filePath("check/malformed/ParGen.xml"),
                    config + "/ParGen.xml"));
    // A bare name with no path is looked up under the home folder's PROJECTS, so the file copied
    // into "Broken" is the one checked.
    const Run result = run({"check", "Broken"});
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(result.out, QString());
    QVERIFY2(result.err.startsWith("ParGen.xml: "), qPrintable(result.err));
    QVERIFY2(result.err.contains("line"), qPrintable(result.err));
    // The parser's message takes exactly one line.
    QCOMPARE(result.err.count(u'\n'), 1);
}

QTEST_GUILESS_MAIN(tst_ParGenCheckJob)
#include "tst_pargencheckjob.moc"
