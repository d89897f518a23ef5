#include <QDate>
#include <QDir>
#include <QFile>
#include "processrun.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The gsdml job of the cfg4416 executable, run as a script would run it.
class TestGsdmlJob : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void writesIntoConfiguration_data();
    void writesIntoConfiguration();
    void overwritesWithoutAsking();
    void refusesBadInput_data();
    void refusesBadInput();

private:
    using Run = ProcessResult;
    // Prefixing --home with the temporary path keeps the executable away from any real home
    // folder; the returned ProcessResult supplies the exit code and the captured out and err text
    // the tests inspect.
    Run run(const QStringList &arguments);
    QString config() const { return QDir(m_home->path()).filePath(QStringLiteral("PROJECTS/Line 3")); }
    // An unopenable fixture makes readAll return an empty array, so a missing golden file shows up
    // as a failed comparison, not here.
    static QByteArray golden();

    std::unique_ptr<QTemporaryDir> m_home;
};

void TestGsdmlJob::init()
{
    // Replacing the pointer deletes the previous QTemporaryDir and its contents, so files from one
    // row never reach the next.
    m_home = std::make_unique<QTemporaryDir>();
    QDir().mkpath(config());
    // A missing fixture or an unset data folder variable fails the copy and stops the test
    // function before any run.
    QVERIFY(QFile::copy(
        QDir(qEnvironmentVariable("CFG4416_TEST_DATA")).filePath(QStringLiteral("ParGen_in100_out20.xml")),
        QDir(config()).filePath(QStringLiteral("ParGen.xml"))));
}

QByteArray TestGsdmlJob::golden()
{
    QFile file(QDir(qEnvironmentVariable("CFG4416_TEST_DATA"))
                   .filePath(QStringLiteral("gsdml_devicename1_in100_out20.xml")));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

TestGsdmlJob::Run TestGsdmlJob::run(const QStringList &arguments)
{
    return runProcess(cfg4416Executable(), QStringList{QStringLiteral("--home"), m_home->path()} + arguments);
}

void TestGsdmlJob::writesIntoConfiguration_data()
{
    // Each row gives the arguments after gsdml, the text the file name must carry between the
    // fixed prefix and the date, and whether the file must land in the --out folder instead of the
    // configuration folder.
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("userPart");
    QTest::addColumn<bool>("intoOut");
    QTest::newRow("by-name") << QStringList{"Line 3"} << "" << false;
    // --user plant2 yields _plant2, while the next row's --user=_b stays _b, so the underscore is
    // added only when missing.
    QTest::newRow("user-part") << QStringList{"Line 3", "--user", "plant2"} << "_plant2" << false;
    QTest::newRow("out-folder") << QStringList{"--out", "%OUT", "Line 3", "--user=_b"} << "_b" << true;
    // Here the job is addressed by the full configuration path rather than by its name.
    QTest::newRow("by-path") << QStringList{"%CONFIG"} << "" << false;
}

void TestGsdmlJob::writesIntoConfiguration()
{
    QFETCH(QStringList, options);
    QFETCH(QString, userPart);
    QFETCH(bool, intoOut);
    QTemporaryDir out;
    // The temporary paths exist only at run time, so the rows carry %OUT and %CONFIG, which are
    // replaced here.
    options.replaceInStrings(QStringLiteral("%OUT"), out.path());
    options.replaceInStrings(QStringLiteral("%CONFIG"), config());
    const Run result = run(QStringList{QStringLiteral("gsdml")} + options);
    QVERIFY2(result.exitCode == 0, qPrintable(result.err));
    // For the user-part row the name ends in _plant2- followed by today's date as yyyyMMdd and
    // .xml.
    const QString name = QStringLiteral("GSDML-V2.31-Dorvik-DVX4416%1-%2.xml")
                             .arg(userPart, QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    const QString expected = QDir::toNativeSeparators(QDir(intoOut ? out.path() : config()).filePath(name));
    // Standard output must hold only the written path in native separators; trimmed drops the
    // trailing newline.
    QCOMPARE(result.out.trimmed(), expected);
    QFile file(expected);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), golden());
}

void TestGsdmlJob::overwritesWithoutAsking()
{
    QVERIFY(run({QStringLiteral("gsdml"), QStringLiteral("Line 3")}).exitCode == 0);
    // The second run's output gives the path of the file the first run wrote.
    const QString path = run({QStringLiteral("gsdml"), QStringLiteral("Line 3")}).out.trimmed();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Emptying the file lets the next check tell whether the third run really rewrote it.
    file.resize(0);
    file.close();
    const Run again = run({QStringLiteral("gsdml"), QStringLiteral("Line 3")});
    QCOMPARE(again.exitCode, 0);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // An existing file is replaced with no prompt and exit code 0.
    QCOMPARE(file.readAll(), golden());
}

void TestGsdmlJob::refusesBadInput_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // %BREAK and %FOLDER are markers that refusesBadInput removes before the run after damaging
    // the fixture; they never reach the executable.
    QTest::newRow("malformed-pargen") << QStringList{"gsdml", "Line 3", "%BREAK"} << "ParGen.xml";
    // Only a ParGen.xml that is not there means the defaults.
    QTest::newRow("pargen-is-a-folder")
        << QStringList{"gsdml", "Line 3", "%FOLDER"} << "ParGen.xml: file to open is a directory";
    QTest::newRow("out-folder-missing") << QStringList{"gsdml", "Line 3", "--out", "/nonexistent/folder"}
                                        << "/nonexistent/folder: no such folder";
    QTest::newRow("user-part-with-separator")
        << QStringList{"gsdml", "Line 3", "--user", "../up"} << "must not hold folder separators";
    // Both a missing configuration argument and a --user with no value must produce the usage
    // text.
    QTest::newRow("no-configuration") << QStringList{"gsdml"} << "usage: cfg4416 gsdml";
    QTest::newRow("unknown-configuration")
        << QStringList{"gsdml", "Line 9"} << "no such configuration folder";
    QTest::newRow("user-without-value") << QStringList{"gsdml", "Line 3", "--user"} << "usage: cfg4416 gsdml";
}

void TestGsdmlJob::refusesBadInput()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    // removeAll returns the number of markers removed, so the branch runs only for rows carrying
    // the marker.
    if (arguments.removeAll(QStringLiteral("%BREAK"))) {
        QFile parGen(QDir(config()).filePath(QStringLiteral("ParGen.xml")));
        QVERIFY(parGen.open(QIODevice::WriteOnly));
        // A truncated document, so the job must report the XML error and not use defaults.
        parGen.write("<Par_Gen><PROFINET_NB_IN>");
    }
    if (arguments.removeAll(QStringLiteral("%FOLDER"))) {
        QVERIFY(QFile::remove(QDir(config()).filePath(QStringLiteral("ParGen.xml"))));
        QVERIFY(QDir(config()).mkpath(QStringLiteral("ParGen.xml")));
    }
    const Run result = run(arguments);
    // Refusal means exit code 2, nothing on standard output, and no GSDML file in the
    // configuration folder.
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains(message), qPrintable(result.err));
    QCOMPARE(result.out, QString());
    QCOMPARE(QDir(config()).entryList({QStringLiteral("GSDML*")}, QDir::Files), QStringList());
}

QTEST_GUILESS_MAIN(TestGsdmlJob)
#include "tst_gsdmljob.moc"
