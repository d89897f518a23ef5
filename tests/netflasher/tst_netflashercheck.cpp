/*
 * Tests the checker for NetFlasher.xml. checkParameterFile reads the file, checks its header and
 * each operation against the files those operations load, and returns a FlasherReport with a plan,
 * a list of problems and a text summary. Each test builds a home folder holding a firmware image,
 * a configuration's two bank fixtures and a parameter file made by buildNetFlasherDocument. A
 * Mutation then spoils one thing, and the test expects one exact problem line. The file also tests
 * parameterFolder, which picks among three folders, and windowAvailable, which decides whether a
 * window can be shown.
 */
#include "flashercheck.h"
#include "flasherhome.h"
#include "netflasherfile.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Mutation = std::function<void(QDomDocument &document, const QString &home)>;
// Lets the Mutation std::function be stored in a QTest data column.
Q_DECLARE_METATYPE(Mutation)

class TestNetFlasherCheck : public QObject
{
    Q_OBJECT

private slots:
    void acceptsWhatTheConfiguratorWrites_data();
    void acceptsWhatTheConfiguratorWrites();
    void refusesBrokenUpdates_data();
    void refusesBrokenUpdates();
    void refusesUnreadableFile_data();
    void refusesUnreadableFile();
    void findsParameterFolder();
    void decidesOnWindow_data();
    void decidesOnWindow();
};

namespace {

QByteArray fixture(const char *name)
{
    QFile file(QDir(qEnvironmentVariable("CFG4416_TEST_DATA")).filePath(QLatin1String(name)));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("fixture %s missing", name);
    return file.readAll();
}

void writeBytes(const QString &path, const QByteArray &bytes)
{
    // Creates the parent folders first, so callers can write into MASTER or PROJECTS paths that do
    // not exist yet. Any failure ends the run.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A home folder with a firmware image, a configuration's two banks and the parameter file for option.
QString prepareHome(const QTemporaryDir &dir, int option, const Mutation &mutation = {})
{
    const QString home = dir.path();
    // The firmware image is 4096 bytes of one repeated value. The checks here use only its
    // existence, whether it is empty and its length.
    writeBytes(QDir(home).filePath(QStringLiteral("MASTER/Img4416.sim")), QByteArray(4096, '\x5A'));
    const QString config = QDir(home).filePath(QStringLiteral("PROJECTS/Plant"));
    writeBytes(QDir(config).filePath(QStringLiteral("bin/bank1.bin")), fixture("bank1_defaults.bin"));
    writeBytes(QDir(config).filePath(QStringLiteral("bin/bank2.bin")), fixture("bank2_example.bin"));
    // Read-back is on and the address is fixed, so every row starts from the same valid file.
    const NetFlasherRequest request = makeNetFlasherRequest(
        QStringLiteral("192.168.2.205"), option, true, QDir(home).filePath(QStringLiteral("MASTER")), config);
    QDomDocument document = buildNetFlasherDocument(request);
    // The mutation runs after all files exist and before the XML is written. It can therefore
    // delete or overwrite a file on disk as well as edit the document.
    if (mutation)
        mutation(document, home);
    // toByteArray(-1) writes the document with no indentation.
    writeBytes(QDir(home).filePath(QStringLiteral("NetFlasher.xml")), document.toByteArray(-1));
    return QDir(home).filePath(QStringLiteral("NetFlasher.xml"));
}

QDomElement operation(QDomDocument &document, int number)
{
    // Operations are counted from 1. Asking past the last one yields a null element.
    QDomElement op =
        document.documentElement().firstChildElement(QStringLiteral("Operations")).firstChildElement();
    for (int i = 1; i < number; ++i)
        op = op.nextSiblingElement();
    return op;
}

void setText(QDomElement parent, const char *name, const QString &text)
{
    QDomElement element = parent.firstChildElement(QLatin1String(name));
    // Removes every child before adding one text node, so the element holds exactly the new text.
    // The parent must have a child of that name.
    while (element.hasChildNodes())
        element.removeChild(element.firstChild());
    element.appendChild(element.ownerDocument().createTextNode(text));
}

} // namespace

void TestNetFlasherCheck::acceptsWhatTheConfiguratorWrites_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<QStringList>("loads");
    // Option 0 loads all three images, 1 only the firmware image and 2 only the two banks. The
    // plan lists them in that order.
    QTest::newRow("both") << 0 << QStringList{"load the firmware image ", "load bank 1 ", "load bank 2 "};
    QTest::newRow("firmware") << 1 << QStringList{"load the firmware image "};
    QTest::newRow("configuration") << 2 << QStringList{"load bank 1 ", "load bank 2 "};
}

void TestNetFlasherCheck::acceptsWhatTheConfiguratorWrites()
{
    QFETCH(int, option);
    QFETCH(QStringList, loads);
    QTemporaryDir home;
    const FlasherReport report = checkParameterFile(prepareHome(home, option));
    QVERIFY2(report.passed(), qPrintable(report.problems.join(QLatin1Char('\n'))));
    QCOMPARE(report.title, QStringLiteral("Dorvik - CFG4416 Ethernet Update"));
    QStringList operations;
    // Only plan lines starting with "Operation " describe a load. The text after ": " is matched
    // by prefix, because details follow it.
    for (const QString &line : report.plan) {
        if (line.startsWith(QLatin1String("Operation ")))
            operations << line.section(QLatin1String(": "), 1);
    }
    QCOMPARE(operations.size(), loads.size());
    for (int i = 0; i < loads.size(); ++i)
        QVERIFY2(operations[i].startsWith(loads[i]), qPrintable(operations[i]));
    const QString text = report.text();
    QVERIFY(text.contains(QStringLiteral("Nothing was sent to the device")));
    QVERIFY(text.contains(QStringLiteral("Result: everything checks.")));
    // Where each image goes, and the last one starts the application.
    if (option != 2)
        QVERIFY(text.contains(QStringLiteral("(4096 bytes) at 0x08000..0x08FFF, then read it back")));
    if (option != 1) {
        // Bank 1's 2048 bytes end at 0x07000 + 0x7FF = 0x077FF, and bank 2's 180 bytes end at
        // 0x80000 + 0xB3 = 0x800B3. Bank 2 comes last, so it starts the application.
        QVERIFY(text.contains(QStringLiteral("(2048 bytes) at 0x07000..0x077FF")));
        QVERIFY(text.contains(QStringLiteral(
            "(180 bytes) at 0x80000..0x800B3, then read it back, then start the application")));
        QVERIFY(text.contains(
            QStringLiteral("server 1 \"opc.tcp://192.168.0.10:4840\": 1 read and 1 write request(s)")));
    }
}

void TestNetFlasherCheck::refusesBrokenUpdates_data()
{
    QTest::addColumn<Mutation>("mutation");
    QTest::addColumn<QString>("problem");
    // Every mutation below starts from option 0, so operations 1, 2 and 3 are the firmware image,
    // bank 1 and bank 2.
    QTest::newRow("bank-2-missing") << Mutation([](QDomDocument &, const QString &home) {
        QFile::remove(QDir(home).filePath(QStringLiteral("PROJECTS/Plant/bin/bank2.bin")));
    }) << "operation 3: bank 2 \"%H/PROJECTS/Plant/bin/bank2.bin\" does not exist";
    QTest::newRow("firmware-missing") << Mutation([](QDomDocument &, const QString &home) {
        QFile::remove(QDir(home).filePath(QStringLiteral("MASTER/Img4416.sim")));
    }) << "operation 1: the firmware image \"%H/MASTER/Img4416.sim\" does not exist";
    QTest::newRow("firmware-empty") << Mutation([](QDomDocument &, const QString &home) {
        writeBytes(QDir(home).filePath(QStringLiteral("MASTER/Img4416.sim")), QByteArray());
    }) << "operation 1: %H/MASTER/Img4416.sim is empty";
    QTest::newRow("bank-1-corrupt") << Mutation([](QDomDocument &, const QString &home) {
        QByteArray bank = fixture("bank1_defaults.bin");
        // The byte was zero, so the stored checksum 0xD8A now disagrees with the sum 0xD8B.
        bank[0x100] = 1;
        writeBytes(QDir(home).filePath(QStringLiteral("PROJECTS/Plant/bin/bank1.bin")), bank);
    })
                                    << "operation 2: %H/PROJECTS/Plant/bin/bank1.bin: checksum 0x00000d8a "
                                       "stored, but its bytes sum to 0x00000d8b";
    QTest::newRow("bank-1-points-elsewhere") << Mutation([](QDomDocument &, const QString &home) {
        QByteArray bank = fixture("bank1_defaults.bin");
        // Byte 0x626 holds bits 16 to 23 of bank 1's record of where bank 2 lies, so writing 9
        // moves it from 0x80000 to 0x90000. Raising the checksum's low byte at 0x7FC by one keeps
        // the sum matching, so only the address rule fails.
        bank[0x626] = 9; // 0x90000
        bank[0x7FC] = char(quint8(bank[0x7FC]) + 1);
        writeBytes(QDir(home).filePath(QStringLiteral("PROJECTS/Plant/bin/bank1.bin")), bank);
    })
                                             << "operation 2: %H/PROJECTS/Plant/bin/bank1.bin: says bank 2 "
                                                "lies at 0x90000, but bank 2 is loaded at 0x80000";
    QTest::newRow("element-missing") << Mutation([](QDomDocument &d, const QString &) {
        QDomElement op = operation(d, 2);
        // Elements are checked by position. With Ope_Memory_Type gone, Ope_Bank_Type moves up to
        // element 10 and is reported there.
        op.removeChild(op.firstChildElement(QStringLiteral("Ope_Memory_Type")));
    }) << "operation 2: element 10 is Ope_Bank_Type where Ope_Memory_Type belongs";
    QTest::newRow("unknown-start-address") << Mutation([](QDomDocument &d, const QString &) {
        setText(operation(d, 1), "Ope_Start_Address", QStringLiteral("0x9000"));
    }) << "operation 1: start address \"0x9000\" holds no image this updater knows";
    QTest::newRow("bank-1-twice") << Mutation([](QDomDocument &d, const QString &) {
        // Operation 1 now claims bank 1's address and bank type, so the real bank 1 in operation 2
        // becomes the second load.
        setText(operation(d, 1), "Ope_Start_Address", QStringLiteral("0x07000"));
        setText(operation(d, 1), "Ope_Bank_Type", QStringLiteral("2"));
    }) << "operation 2: loads bank 1 a second time";
    QTest::newRow("wrong-bank-type") << Mutation([](QDomDocument &d, const QString &) {
        setText(operation(d, 3), "Ope_Bank_Type", QStringLiteral("1"));
    }) << "operation 3: bank type 1 for bank 2; it is written with bank type 2";
    QTest::newRow("application-started-early") << Mutation([](QDomDocument &d, const QString &) {
        // Only the last operation may start the application. An earlier one that does so is
        // refused, and so is a last one that does not.
        setText(operation(d, 2), "Ope_GoToApp_After", QStringLiteral("1"));
    }) << "operation 2: starts the application before the later operations ran";
    QTest::newRow("application-never-started") << Mutation([](QDomDocument &d, const QString &) {
        setText(operation(d, 3), "Ope_GoToApp_After", QStringLiteral("0"));
    }) << "operation 3: the last operation must start the application (Ope_GoToApp_After 1)";
    QTest::newRow("read-back-not-a-flag") << Mutation([](QDomDocument &d, const QString &) {
        setText(operation(d, 1), "Ope_Read_Back", QStringLiteral("yes"));
    }) << "operation 1: Ope_Read_Back is \"yes\", not \"0\" or \"1\"";
    QTest::newRow("device-address-short") << Mutation([](QDomDocument &d, const QString &) {
        // The header checks the address form, a port from 1 to 65535 and the one version the
        // updater reads.
        setText(d.documentElement(), "IP_Address_Dev", QStringLiteral("192.168.2"));
    }) << "IP_Address_Dev \"192.168.2\" is not an IPv4 address";
    QTest::newRow("port-out-of-range") << Mutation([](QDomDocument &d, const QString &) {
        setText(d.documentElement(), "Boot_Port", QStringLiteral("70000"));
    }) << "Boot_Port is \"70000\", not a port from 1 to 65535";
    QTest::newRow("other-version") << Mutation([](QDomDocument &d, const QString &) {
        setText(d.documentElement(), "Version", QStringLiteral("2000"));
    }) << "Version is \"2000\"; this updater reads version 1000";
    QTest::newRow("no-operation") << Mutation([](QDomDocument &d, const QString &) {
        // Emptying Operations leaves zero operations, below the allowed count of 1 to 3.
        QDomElement operations = d.documentElement().firstChildElement(QStringLiteral("Operations"));
        while (operations.hasChildNodes())
            operations.removeChild(operations.firstChild());
    }) << "Operations holds 0 operations; 1 to 3 are expected";
    QTest::newRow("header-out-of-order") << Mutation([](QDomDocument &d, const QString &) {
        QDomElement root = d.documentElement();
        // Moving Title before Version breaks the header order. %F marks a problem that concerns
        // the whole file.
        root.insertBefore(root.firstChildElement(QStringLiteral("Title")),
                          root.firstChildElement(QStringLiteral("Version")));
    }) << "%F: element 1 is Title where Version belongs";
}

void TestNetFlasherCheck::refusesBrokenUpdates()
{
    QFETCH(Mutation, mutation);
    QFETCH(QString, problem);
    QTemporaryDir home;
    const QString file = prepareHome(home, 0, mutation);
    const FlasherReport report = checkParameterFile(file);
    QVERIFY(!report.passed());
    // %H becomes the home folder in native form and %F the file path, so the expected line matches
    // what the checker prints on each platform.
    const QString expected = QString(problem)
                                 .replace(QLatin1String("%H"), QDir::toNativeSeparators(home.path()))
                                 .replace(QLatin1String("%F"), file);
    // The expected problem must appear word for word, but other problems may be listed beside it.
    QVERIFY2(report.problems.contains(expected), qPrintable(report.problems.join(QLatin1Char('\n'))));
    QVERIFY(report.text().contains(QStringLiteral("the update would be refused")));
}

void TestNetFlasherCheck::refusesUnreadableFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("problem");
    // Empty content means no file is written at all.
    QTest::newRow("missing") << QByteArray() << "%F: no such file";
    // Only this prefix is compared, because the XML parser's own message follows it.
    QTest::newRow("not-xml") << QByteArray("<NetFlasher><Version>") << "%F: ";
    QTest::newRow("other-root") << QByteArray("<Conf_Settings/>")
                                << "%F: the root element is Conf_Settings, not NetFlasher";
}

void TestNetFlasherCheck::refusesUnreadableFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, problem);
    QTemporaryDir home;
    const QString file = QDir(home.path()).filePath(QStringLiteral("NetFlasher.xml"));
    if (!content.isEmpty())
        writeBytes(file, content);
    const FlasherReport report = checkParameterFile(file);
    // An unreadable file yields exactly one problem.
    QCOMPARE(report.problems.size(), 1);
    QVERIFY2(report.problems.first().startsWith(QString(problem).replace(QLatin1String("%F"), file)),
             qPrintable(report.problems.first()));
}

void TestNetFlasherCheck::findsParameterFolder()
{
    // The first non-empty folder of the three wins, and the third is taken when the first two are
    // empty.
    QCOMPARE(parameterFolder(QStringLiteral("/a"), QStringLiteral("/b"), QStringLiteral("/c")),
             QStringLiteral("/a"));
    QCOMPARE(parameterFolder(QString(), QStringLiteral("/b"), QStringLiteral("/c")), QStringLiteral("/b"));
    QCOMPARE(parameterFolder(QString(), QString(), QStringLiteral("/c")), QStringLiteral("/c"));
}

void TestNetFlasherCheck::decidesOnWindow_data()
{
    QTest::addColumn<bool>("report");
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("wayland");
    QTest::addColumn<bool>("window");
    // A request for a report never opens a window. An offscreen or minimal platform, even with
    // options after a colon, opens none, while a named platform or an X11 or Wayland display
    // allows one.
    QTest::newRow("x11-display") << false << ""
                                 << ":0"
                                 << "" << true;
    QTest::newRow("wayland-display") << false << ""
                                     << ""
                                     << "wayland-0" << true;
    QTest::newRow("report-asked") << true << ""
                                  << ":0"
                                  << "" << false;
    QTest::newRow("offscreen") << false << "offscreen"
                               << ":0"
                               << "" << false;
    QTest::newRow("minimal-with-options") << false << "minimal:enable_fonts"
                                          << ""
                                          << "" << false;
    QTest::newRow("platform-named") << false << "xcb"
                                    << ""
                                    << "" << true;
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // Only on Unix other than macOS is the lack of both displays tested, and there it means no
    // window.
    QTest::newRow("no-display") << false << ""
                                << ""
                                << "" << false;
#endif
}

void TestNetFlasherCheck::decidesOnWindow()
{
    QFETCH(bool, report);
    QFETCH(QString, platform);
    QFETCH(QString, display);
    QFETCH(QString, wayland);
    QFETCH(bool, window);
    // windowAvailable is given the raw values, so it can be tested without reading the real
    // environment.
    QCOMPARE(windowAvailable(report, platform, display, wayland), window);
}

QTEST_GUILESS_MAIN(TestNetFlasherCheck)
#include "tst_netflashercheck.moc"
