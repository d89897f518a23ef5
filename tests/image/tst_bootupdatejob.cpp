#include "appstate.h"
#include "clijob.h"
#include "imagefixtures.h"
#include "pingsocket.h"
#include "tst_bootfakes.h"
#include "updatejob.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <cstdio>
#include <unistd.h>

using namespace ImageFixtures;

namespace {

// Collects what the job writes to standard output and standard error while it lives.
class CapturedOutput
{
public:
    // m_out is declared first, so stdout is redirected before stderr and, on destruction, stderr
    // is restored before stdout.
    CapturedOutput() : m_out(stdout), m_err(stderr) {}
    // Only the first call restores the stream and reads the file; later calls return the same
    // text, so err() may be called twice, as unwritableParameterFileWritesNothing does.
    QString out() { return m_out.finish(); }
    QString err() { return m_err.finish(); }

private:
    struct Stream
    {
        explicit Stream(FILE *stream) : m_stream(stream)
        {
            m_file.open();
            // Flushing before dup2 keeps text already buffered for the real stream out of the
            // capture file; the original descriptor stays in m_saved for restoring.
            std::fflush(m_stream);
            m_saved = ::dup(::fileno(m_stream));
            ::dup2(m_file.handle(), ::fileno(m_stream));
        }
        // Restores the stream even when a failed QVERIFY returns from the test early.
        ~Stream() { finish(); }
        QString finish()
        {
            // m_saved is -1 once restored, which makes every later finish a plain return of
            // m_text.
            if (m_saved >= 0) {
                // Flush again so all the job printed reaches the file before the descriptor is
                // switched back.
                std::fflush(m_stream);
                ::dup2(m_saved, ::fileno(m_stream));
                ::close(m_saved);
                m_saved = -1;
                // The redirected descriptor shares m_file's file offset, which the writes leave at
                // the end, so a fresh QFile is opened to read from the start.
                QFile read(m_file.fileName());
                read.open(QIODevice::ReadOnly);
                m_text = QString::fromUtf8(read.readAll());
            }
            return m_text;
        }
        FILE *m_stream;
        QTemporaryFile m_file;
        int m_saved = -1;
        QString m_text;
    };
    Stream m_out;
    Stream m_err;
};

} // namespace

class TestBootUpdateJob : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void updatesOverLoopback_data();
    void updatesOverLoopback();
    void silentDeviceWritesNothing();
    void unusableAddressWritesNothing();
    void failedBuildStopsBeforeUpdater();
    void unwritableParameterFileWritesNothing();
    void unwritableBankWritesNothing();
    void updaterFailureIsReported();
    void badArguments_data();
    void badArguments();

private:
    UpdateJobServices services(bool deviceAnswers);
    QString parameterFile() const { return QDir(m_home->path()).filePath(QStringLiteral("NetFlasher.xml")); }
    QString bank(int number) const
    {
        return QDir(m_home->path()).filePath(QStringLiteral("PROJECTS/Line 2/bin/bank%1.bin").arg(number));
    }
    // Used to check that a failed write left no temporary or extra file beside the banks.
    QStringList binFiles() const
    {
        return QDir(QFileInfo(bank(1)).absolutePath())
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Held by pointer so init can replace it for each test; the replaced folder is removed with
    // its QTemporaryDir.
    std::unique_ptr<QTemporaryDir> m_home;
    // Shared by every FakeEcho and clock that services hands out; now stays 0 unless some ping
    // waited.
    FakeTime m_time;
    QStringList m_built;
    QString m_buildError;
};

void TestBootUpdateJob::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    // appState() is global, so it is reset here and in cleanup to keep one test's home folder out
    // of the next.
    appState() = AppState();
    appState().setHomeFolder(m_home->path());
    QDir(m_home->path()).mkpath(QStringLiteral("PROJECTS/Line 2/bin"));
    QDir(m_home->path()).mkpath(QStringLiteral("MASTER"));
    m_time = FakeTime();
    m_built.clear();
    m_buildError.clear();
    // Every test starts with an updater that exits 0 and, when run, writes updater-run.txt in the
    // home folder.
    writeFakeUpdater(QDir(m_home->path()).filePath(QStringLiteral("NetFlasher")));
}

void TestBootUpdateJob::cleanup()
{
    appState() = AppState();
}

UpdateJobServices TestBootUpdateJob::services(bool deviceAnswers)
{
    // Replaces the builder, the echo transport and the clock of the standard set; the lambdas
    // capture this and must not outlive the test object.
    UpdateJobServices s = UpdateJobServices::standard();
    // Two small stand-ins for the images; the builder records that it was asked.
    s.buildBanks = [this](const QString &folder, BankImages &images, QString *error) {
        m_built << folder;
        if (!m_buildError.isEmpty() && error)
            *error = m_buildError;
        images = {"bank one", "bank two"};
        // Fails with m_buildError as the message whenever a test set it; the images are filled
        // either way.
        return m_buildError.isEmpty();
    };
    s.echoTransport = [this, deviceAnswers] {
        // Each call gives a new FakeEcho on the shared m_time, answering every request when
        // deviceAnswers is true and none otherwise.
        return std::make_unique<FakeEcho>(m_time, [deviceAnswers](int) { return deviceAnswers; });
    };
    s.clock = [this] { return m_time.clock(); };
    return s;
}

void TestBootUpdateJob::updatesOverLoopback_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("images");
    QTest::addColumn<QString>("readBack");
    // With no --option the parameter file lists the firmware image and both banks, as with both;
    // readBack is the Ope_Read_Back text expected in every operation, 0 only with --no-read-back.
    QTest::newRow("default-both") << QStringList{} << QStringList{"Img4416.sim", "bank1.bin", "bank2.bin"}
                                  << "1";
    QTest::newRow("both") << QStringList{"--option", "both"}
                          << QStringList{"Img4416.sim", "bank1.bin", "bank2.bin"} << "1";
    QTest::newRow("firmware") << QStringList{"--option=firmware"} << QStringList{"Img4416.sim"} << "1";
    QTest::newRow("configuration-no-read-back") << QStringList{"--no-read-back", "--option", "configuration"}
                                                << QStringList{"bank1.bin", "bank2.bin"} << "0";
}

// The real ping against 127.0.0.1, then the parameter file and the updater in the home folder.
void TestBootUpdateJob::updatesOverLoopback()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, images);
    QFETCH(QString, readBack);
    IcmpEchoSocket probe;
    QString error;
    if (!probe.open(&error))
        QSKIP(qPrintable(QStringLiteral("this system gives no ICMP socket to the test: ") + error));
    UpdateJobServices s = UpdateJobServices::standard();
    // Only the builder is faked here; the echo transport and clock stay standard.
    s.buildBanks = services(true).buildBanks;

    CapturedOutput output;
    const int code = runUpdateJobWith(
        QStringList{QStringLiteral("Line 2"), QStringLiteral("--ip"), QStringLiteral("127.0.0.1")} + options,
        s);
    // Reading err first lets it go into the failure message; each call ends that stream's
    // redirection.
    const QString err = output.err();
    const QString out = output.out();
    QVERIFY2(code == CliExit::Success, qPrintable(err));
    QVERIFY(out.contains(QStringLiteral("ended with exit code 0")));
    // The builder ran once, with the absolute project folder.
    QCOMPARE(m_built, QStringList{QDir(m_home->path()).absoluteFilePath(QStringLiteral("PROJECTS/Line 2"))});

    QFile file(parameterFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QDomDocument document;
    QVERIFY(document.setContent(&file));
    QCOMPARE(document.documentElement().firstChildElement(QStringLiteral("IP_Address_Dev")).text(),
             QStringLiteral("127.0.0.1"));
    QStringList names;
    const QDomElement operations = document.documentElement().firstChildElement(QStringLiteral("Operations"));
    for (QDomElement op = operations.firstChildElement(); !op.isNull(); op = op.nextSiblingElement()) {
        // Ope_FileName is cut to its file name, so its folder part is not checked.
        names << QFileInfo(op.firstChildElement(QStringLiteral("Ope_FileName")).text()).fileName();
        QCOMPARE(op.firstChildElement(QStringLiteral("Ope_Read_Back")).text(), readBack);
    }
    QCOMPARE(names, images);
    QCOMPARE(readFile(bank(1)), QByteArray("bank one"));
    QCOMPARE(readFile(bank(2)), QByteArray("bank two"));
    // The updater got no arguments and saw CFG4416_HOME set to appState().Dir_Exe.
    QCOMPARE(fakeUpdaterRecord(m_home->path()),
             QStringList({QStringLiteral("args=0"), QStringLiteral("home=") + appState().Dir_Exe}));
}

void TestBootUpdateJob::silentDeviceWritesNothing()
{
    CapturedOutput output;
    const int code = runUpdateJobWith(
        {QStringLiteral("Line 2"), QStringLiteral("--ip"), QStringLiteral("10.9.8.7")}, services(false));
    QCOMPARE(code, CliExit::CheckFailed);
    QCOMPARE(output.err().trimmed(), QStringLiteral("Device Not Found!"));
    // With no reply the fake waits move the simulated clock past 5000 ms before the job gives up,
    // and nothing is built or written.
    QVERIFY(m_time.now > 5000);
    QVERIFY(m_built.isEmpty());
    QVERIFY(!QFile::exists(parameterFile()));
    QVERIFY(fakeUpdaterRecord(m_home->path()).isEmpty());
}

void TestBootUpdateJob::unusableAddressWritesNothing()
{
    CapturedOutput output;
    const int code = runUpdateJobWith(
        {QStringLiteral("Line 2"), QStringLiteral("--ip"), QStringLiteral("10.9.8.300")}, services(true));
    QCOMPARE(code, CliExit::Error);
    QCOMPARE(output.err().trimmed(), QStringLiteral("Error!!! Check the Ip Address"));
    QVERIFY(m_built.isEmpty());
    QVERIFY(!QFile::exists(parameterFile()));
}

void TestBootUpdateJob::failedBuildStopsBeforeUpdater()
{
    m_buildError = QStringLiteral("OPC_UA_Client.xml: server 1: attribute Password missing");
    CapturedOutput output;
    const int code = runUpdateJobWith(
        {QStringLiteral("Line 2"), QStringLiteral("--ip"), QStringLiteral("10.9.8.7")}, services(true));
    QCOMPARE(code, CliExit::Error);
    // The builder's message reaches stderr unchanged, and the builder was called exactly once.
    QCOMPARE(output.err().trimmed(), m_buildError);
    QCOMPARE(m_built.size(), 1);
    QVERIFY(!QFile::exists(parameterFile()));
    QVERIFY(fakeUpdaterRecord(m_home->path()).isEmpty());
}

// A parameter file that cannot be written is found before either bank is touched.
void TestBootUpdateJob::unwritableParameterFileWritesNothing()
{
    QVERIFY(writeFile(bank(1), "old one"));
    QVERIFY(writeFile(bank(2), "old two"));
    // A folder at the parameter file's path makes opening it for writing fail.
    QVERIFY(QDir().mkpath(parameterFile())); // a folder where the file belongs
    CapturedOutput output;
    const int code = runUpdateJobWith(
        {QStringLiteral("Line 2"), QStringLiteral("--ip"), QStringLiteral("10.9.8.7")}, services(true));
    QCOMPARE(code, CliExit::Error);
    // The message starts with the failing path and a colon.
    QVERIFY2(output.err().startsWith(parameterFile() + QStringLiteral(": ")), qPrintable(output.err()));
    QCOMPARE(readFile(bank(1)), QByteArray("old one"));
    QCOMPARE(readFile(bank(2)), QByteArray("old two"));
    // No temporary file is left beside the banks.
    QCOMPARE(binFiles(), (QStringList{"bank1.bin", "bank2.bin"}));
    QVERIFY(fakeUpdaterRecord(m_home->path()).isEmpty());
}

// A bank that cannot be written leaves the other bank and the parameter file as they were.
void TestBootUpdateJob::unwritableBankWritesNothing()
{
    QVERIFY(writeFile(parameterFile(), "<NetFlasher/>"));
    QVERIFY(writeFile(bank(1), "old one"));
    // A folder at bank 2's path makes its write fail after the parameter file and bank 1 are
    // prepared.
    QVERIFY(QDir().mkpath(bank(2)));
    CapturedOutput output;
    const int code = runUpdateJobWith(
        {QStringLiteral("Line 2"), QStringLiteral("--ip"), QStringLiteral("10.9.8.7")}, services(true));
    QCOMPARE(code, CliExit::Error);
    QVERIFY2(output.err().startsWith(bank(2) + QStringLiteral(": ")), qPrintable(output.err()));
    QCOMPARE(readFile(parameterFile()), QByteArray("<NetFlasher/>"));
    QCOMPARE(readFile(bank(1)), QByteArray("old one"));
    QCOMPARE(binFiles(), (QStringList{"bank1.bin", "bank2.bin"}));
    // Home holds only the script and the old parameter file, so no temporary copy is left there.
    QCOMPARE(QDir(m_home->path()).entryList(QDir::Files), QStringList{"NetFlasher"} << "NetFlasher.xml");
    QVERIFY(fakeUpdaterRecord(m_home->path()).isEmpty());
}

void TestBootUpdateJob::updaterFailureIsReported()
{
    // Replaces the default script with one that exits 3; the job reports CheckFailed, and the
    // parameter file was still written before the updater ran.
    writeFakeUpdater(QDir(m_home->path()).filePath(QStringLiteral("NetFlasher")), 3);
    CapturedOutput output;
    const int code = runUpdateJobWith(
        {QStringLiteral("Line 2"), QStringLiteral("--ip"), QStringLiteral("10.9.8.7")}, services(true));
    QCOMPARE(code, CliExit::CheckFailed);
    QVERIFY(output.err().contains(QStringLiteral("ended with exit code 3")));
    QVERIFY(QFile::exists(parameterFile()));
}

void TestBootUpdateJob::badArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Each row must end with Error: no --ip, --ip without a value, an --option value of all, no
    // configuration name, two names, an unknown flag, and a name with no project folder.
    QTest::newRow("no-ip") << QStringList{"Line 2"};
    QTest::newRow("ip-without-value") << QStringList{"Line 2", "--ip"};
    QTest::newRow("unknown-option") << QStringList{"Line 2", "--ip", "10.0.0.1", "--option", "all"};
    QTest::newRow("no-config") << QStringList{"--ip", "10.0.0.1"};
    QTest::newRow("two-configs") << QStringList{"Line 2", "Line 3", "--ip", "10.0.0.1"};
    QTest::newRow("unknown-flag") << QStringList{"Line 2", "--ip", "10.0.0.1", "--force"};
    QTest::newRow("missing-config") << QStringList{"Line 9", "--ip", "10.0.0.1"};
}

void TestBootUpdateJob::badArguments()
{
    QFETCH(QStringList, arguments);
    CapturedOutput output;
    QCOMPARE(runUpdateJobWith(arguments, services(true)), CliExit::Error);
    QVERIFY(!output.err().isEmpty());
    // now stays 0 only when no FakeEcho waited.
    QVERIFY(m_time.now == 0); // no ping
    QVERIFY(m_built.isEmpty());
    QVERIFY(!QFile::exists(parameterFile()));
}

QTEST_GUILESS_MAIN(TestBootUpdateJob)
#include "tst_bootupdatejob.moc"
