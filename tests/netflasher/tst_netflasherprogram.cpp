/*
 * Runs the built NetFlasher program as a child process against a temporary home folder and checks
 * its exit code and its stdout and stderr text. Before each test, init gives a fresh folder.
 * prepareHome copies the bank fixtures under PROJECTS/Plant/bin and compiles the parameter file
 * into that home. run starts the program with an offscreen platform and sets CFG4416_HOME only
 * when a home is given. The last test starts the program through the same handover call the update
 * dialog uses, not through run.
 */
#include "netflasherfile.h"
#include "updaterhandover.h"

#include "processrun.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestNetFlasherProgram : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void readsConfiguratorHome_data();
    void readsConfiguratorHome();
    void readsOwnFolderWithoutHome();
    void refusesUnknownArguments();
    void configuratorStartsIt();

private:
    using Run = ProcessResult;
    Run run(const QString &program, const QStringList &arguments, const QString &environmentHome);
    void prepareHome(const QString &home, bool withBank2);

    std::unique_ptr<QTemporaryDir> m_home;
};

void TestNetFlasherProgram::init()
{
    // QTest calls init before every test function and every data row, so each row starts with an
    // empty home; reassigning the pointer deletes the previous temporary folder.
    m_home = std::make_unique<QTemporaryDir>();
}

// Fixtures come from the folder named by CFG4416_TEST_DATA. A failed QVERIFY here returns only
// from this helper, but it still marks the test as failed.
static void copyFixture(const char *name, const QString &to)
{
    // QFile::copy does not create missing folders, so the bin folder is made first.
    QDir().mkpath(QFileInfo(to).absolutePath());
    QVERIFY(QFile::copy(QDir(qEnvironmentVariable("CFG4416_TEST_DATA")).filePath(QLatin1String(name)), to));
}

void TestNetFlasherProgram::prepareHome(const QString &home, bool withBank2)
{
    const QString config = QDir(home).filePath(QStringLiteral("PROJECTS/Plant"));
    copyFixture("bank1_defaults.bin", QDir(config).filePath(QStringLiteral("bin/bank1.bin")));
    // Leaving bank2.bin out is what makes the "environment-bank-2-missing" row end with exit code
    // 1.
    if (withBank2)
        copyFixture("bank2_example.bin", QDir(config).filePath(QStringLiteral("bin/bank2.bin")));
    const NetFlasherRequest request =
        makeNetFlasherRequest(QStringLiteral("127.0.0.1"), UpdateOption::Configuration, false,
                              QDir(home).filePath(QStringLiteral("MASTER")), config);
    QString error;
    // The compiled parameter file lands in the home; the tests expect the program to report it as
    // home/NetFlasher.xml.
    QVERIFY2(Compile_XML_Parameter_New_Boot(request, home, &error), qPrintable(error));
}

TestNetFlasherProgram::Run TestNetFlasherProgram::run(const QString &program, const QStringList &arguments,
                                                      const QString &environmentHome)
{
    // Starts from this process's environment, so PATH and the platform libraries still resolve in
    // the child.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Removes any inherited CFG4416_HOME, so an empty environmentHome really leaves the variable
    // unset.
    environment.remove(QStringLiteral("CFG4416_HOME"));
    if (!environmentHome.isEmpty())
        environment.insert(QStringLiteral("CFG4416_HOME"), environmentHome);
    return runProcess(program, arguments, environment);
}

void TestNetFlasherProgram::readsConfiguratorHome_data()
{
    QTest::addColumn<bool>("complete");
    QTest::addColumn<bool>("byArgument");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("environment-complete") << true << false << 0;
    QTest::newRow("argument-complete") << true << true << 0;
    // Bank 2 is missing here, so the run must fail with exit code 1 and name operation 2 on
    // stderr.
    QTest::newRow("environment-bank-2-missing") << false << false << 1;
}

void TestNetFlasherProgram::readsConfiguratorHome()
{
    QFETCH(bool, complete);
    QFETCH(bool, byArgument);
    QFETCH(int, exitCode);
    prepareHome(m_home->path(), complete);
    // In the argument row, the environment points to this empty folder. The expected parameter
    // path is under m_home, so the row passes only if --home takes precedence.
    QTemporaryDir elsewhere;
    // --home wins over the environment.
    const Run result = byArgument ? run(QStringLiteral(NETFLASHER_PROGRAM),
                                        {QStringLiteral("--home"), m_home->path()}, elsewhere.path())
                                  : run(QStringLiteral(NETFLASHER_PROGRAM), {}, m_home->path());
    QCOMPARE(result.exitCode, exitCode);
    // Native separators, so on Windows the expected path uses backslashes.
    QVERIFY(result.out.contains(
        QStringLiteral("Parameter file: ") +
        QDir::toNativeSeparators(QDir(m_home->path()).filePath(QStringLiteral("NetFlasher.xml")))));
    // Expected on both success and failure.
    QVERIFY(result.out.contains(QStringLiteral("Nothing was sent to the device")));
    if (exitCode == 0) {
        QVERIFY(result.out.contains(QStringLiteral("Result: everything checks.")));
        // A successful run must write nothing to stderr.
        QVERIFY(result.err.isEmpty());
    } else {
        QVERIFY2(result.err.startsWith(QStringLiteral("NetFlasher: operation 2: bank 2")),
                 qPrintable(result.err));
    }
}

void TestNetFlasherProgram::readsOwnFolderWithoutHome()
{
    // The program is copied into the home folder, and neither CFG4416_HOME nor --home is given.
    // Exit 0 therefore shows it found its parameters next to its own executable.
    const QString copy = QDir(m_home->path()).filePath(QStringLiteral("NetFlasher"));
    QVERIFY(QFile::copy(QStringLiteral(NETFLASHER_PROGRAM), copy));
    prepareHome(m_home->path(), true);
    const Run result = run(copy, {}, QString());
    QVERIFY2(result.exitCode == 0, qPrintable(result.out + result.err));
}

void TestNetFlasherProgram::refusesUnknownArguments()
{
    const Run result =
        run(QStringLiteral(NETFLASHER_PROGRAM), {QStringLiteral("--flash-now")}, m_home->path());
    // No home is prepared, so the unknown option must be refused with exit code 2 before any files
    // are read.
    QCOMPARE(result.exitCode, 2);
    QVERIFY(result.err.startsWith(QStringLiteral("usage: NetFlasher")));
}

// As the update dialog starts it: no arguments, the home folder in the environment, waited for.
void TestNetFlasherProgram::configuratorStartsIt()
{
    prepareHome(m_home->path(), true);
    // Set in this test process rather than through run, because handOverToUpdater starts the child
    // itself.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString installed = QFileInfo(QStringLiteral(NETFLASHER_PROGRAM)).absolutePath();
    // With a home and the installed folder, updaterProgramPath must resolve to the built program.
    QCOMPARE(updaterProgramPath(m_home->path(), installed),
             QDir::toNativeSeparators(QStringLiteral(NETFLASHER_PROGRAM)));
    // The only difference from prepareHome's request is the third argument, true here.
    const NetFlasherRequest request =
        makeNetFlasherRequest(QStringLiteral("127.0.0.1"), UpdateOption::Configuration, true,
                              QDir(m_home->path()).filePath(QStringLiteral("MASTER")),
                              QDir(m_home->path()).filePath(QStringLiteral("PROJECTS/Plant")));
    const UpdaterHandover handover = handOverToUpdater(request, m_home->path(), installed);
    // The handover must have been written, and the program started, waited for and ended with exit
    // 0.
    QVERIFY(handover.written());
    QVERIFY2(handover.run.started, qPrintable(handover.run.error));
    QVERIFY(handover.run.finished);
    QCOMPARE(handover.run.exitCode, 0);
}

QTEST_GUILESS_MAIN(TestNetFlasherProgram)
#include "tst_netflasherprogram.moc"
