/*
 * Feeds the cfg4416 check, gsdml and build jobs ParGen.xml and OPC_UA_Client.xml files that are
 * deeply nested, carry tens of thousands of attributes, exceed the size limit or use entities and
 * a document type declaration. refusedByEveryJob runs each listed job on a fresh configuration. It
 * expects exit code 2, a single short line on standard error naming the file and the limit, and no
 * file besides the input. refusedValuesAreQuotedShort checks that an overlong or multi-line
 * station name is quoted shortened and escaped in that line, and that build leaves no bin folder.
 */
#include "processrun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The headless jobs on files made to hurt them: each is refused at once with one line that names
// the file and the limit, and nothing is written.
class tst_HostileInput : public QObject
{
    Q_OBJECT

private slots:
    void refusedByEveryJob_data();
    void refusedByEveryJob();
    void refusedValuesAreQuotedShort_data();
    void refusedValuesAreQuotedShort();
};

namespace {

// Puts depth <a> elements inside root and then closes them all on the same line. For example,
// depth 2 gives "<R><a><a></a></a></R>".
QByteArray nested(const QByteArray &root, int depth)
{
    return "<" + root + ">" + QByteArray("<a>").repeated(depth) + QByteArray("</a>").repeated(depth) + "</" +
           root + ">";
}

// Builds one <a> element with count attributes named n0 to n(count-1), each with the value "1".
QByteArray manyAttributes(const QByteArray &root, int count)
{
    QByteArray xml = "<" + root + "><a";
    for (int i = 0; i < count; ++i)
        xml += " n" + QByteArray::number(i) + "=\"1\"";
    return xml + "/></" + root + ">";
}

// QVERIFY and QCOMPARE return only from this helper, so a failed write is recorded but the calling
// test keeps running.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A job's one line on standard error, checked for what every message must be.
void verifyOneLine(const QString &err)
{
    // Exactly one newline, and it must be the last character.
    QVERIFY2(err.endsWith(u'\n') && err.count(u'\n') == 1, qPrintable(err));
    // Stays under 1000 characters even when the input held huge values.
    QVERIFY2(err.size() < 1000, qPrintable(err.left(200)));
    // Every character before the newline must be at or above 0x20, so tabs, carriage returns and
    // escape codes fail the check.
    for (const QChar c : err.chopped(1))
        QVERIFY2(c.unicode() >= 0x20, qPrintable(err));
}

// Entry names directly inside folder, without . and ..; this shows that a refused job created
// nothing beside its input.
QStringList filesUnder(const QString &folder)
{
    QStringList names;
    for (const QFileInfo &info : QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot))
        names << info.fileName();
    return names;
}

} // namespace

void tst_HostileInput::refusedByEveryJob_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("jobs");
    QTest::addColumn<QString>("problem");

    // gsdml is run only on ParGen.xml. The client file rows run check and build.
    const QStringList parGenJobs{"check", "gsdml", "build"};
    const QStringList clientJobs{"check", "build"};
    QTest::newRow("pargen-40000-levels") << "ParGen.xml" << nested("ParGen", 40000) << parGenJobs
                                         << "refused: elements nested deeper than 32 levels (line 1)";
    // The depth limit must be reported even though this document is not well formed: 100000
    // openings end in a stray "<".
    QTest::newRow("pargen-deep-not-well-formed") << "ParGen.xml"
                                                 << "<ParGen>" + QByteArray("<a>").repeated(100000) + "<"
                                                 << parGenJobs << "nested deeper than 32 levels";
    QTest::newRow("pargen-50000-attributes") << "ParGen.xml" << manyAttributes("ParGen", 50000) << parGenJobs
                                             << "refused: more than 64 attributes on one element (line 1)";
    // 2 << 20 is 2097152 spaces, twice the 1048576-byte limit.
    QTest::newRow("pargen-too-large") << "ParGen.xml"
                                      << "<ParGen>" + QByteArray(2 << 20, ' ') + "</ParGen>" << parGenJobs
                                      << "refused: larger than 1048576 bytes";
    // The message names the declaration as a whole, not the entity it defines.
    QTest::newRow("pargen-external-entity")
        << "ParGen.xml"
        << QByteArray("<!DOCTYPE ParGen [<!ENTITY ext SYSTEM \"file:///etc/hostname\">]>"
                      "<ParGen><PROFINET_NAME_STA>&ext;</PROFINET_NAME_STA></ParGen>")
        << parGenJobs << "refused: a document type declaration is not accepted";
    // Without any declaration, an entity reference in text is itself named as refused.
    QTest::newRow("pargen-entity-in-text")
        << "ParGen.xml" << QByteArray("<ParGen><PROFINET_NAME_STA>&ext;</PROFINET_NAME_STA></ParGen>")
        << parGenJobs << "refused: the entity reference \"&ext;\" is not accepted";
    QTest::newRow("client-40000-levels") << "OPC_UA_Client.xml" << nested("OPC_UA_Client", 40000)
                                         << clientJobs << "nested deeper than 32 levels";
    QTest::newRow("client-50000-attributes") << "OPC_UA_Client.xml" << manyAttributes("OPC_UA_Client", 50000)
                                             << clientJobs << "more than 64 attributes on one element";
    // The same refusal applies to an entity reference inside an attribute value.
    QTest::newRow("client-entity-in-value")
        << "OPC_UA_Client.xml"
        << QByteArray("<OPC_UA_Client a=\"&ext;\"><OPC_UA_Server_List/></OPC_UA_Client>") << clientJobs
        << "\"&ext;\" is not accepted";
}

void tst_HostileInput::refusedByEveryJob()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, jobs);
    QFETCH(QString, problem);

    for (const QString &job : jobs) {
        // A fresh home for each job, so one job's output cannot make the next one pass.
        QTemporaryDir home;
        const QString config = QDir(home.path()).filePath(QStringLiteral("PROJECTS/Plant"));
        QVERIFY(QDir().mkpath(config));
        const QString path = QDir(config).filePath(fileName);
        writeFile(path, content);

        const ProcessResult result = runProcess(
            cfg4416Executable(), {QStringLiteral("--home"), home.path(), job, QStringLiteral("Plant")});
        QVERIFY2(result.exitCode == 2, qPrintable(job + u' ' + result.err));
        verifyOneLine(result.err);
        // The check job names the file once, by its name; the others by its path.
        const QString named = job == u"check" ? fileName : path;
        QVERIFY2(result.err.startsWith(named + QStringLiteral(": ")), qPrintable(job + u' ' + result.err));
        // The file name must appear exactly once in the whole message.
        QCOMPARE(result.err.count(fileName), 1);
        QVERIFY2(result.err.contains(problem), qPrintable(job + u' ' + result.err));
        // After the refusal, the configuration folder must hold only the input file.
        QCOMPARE(filesUnder(config), QStringList{fileName});
    }
}

void tst_HostileInput::refusedValuesAreQuotedShort_data()
{
    QTest::addColumn<QString>("stationName");
    QTest::addColumn<QString>("quoted");

    // Only the first 64 characters are quoted, followed by an ellipsis, the closing quote and the
    // full length.
    QTest::newRow("half-a-megabyte") << QString(500000, u'a')
                                     << QString(64, u'a') + QStringLiteral("…\" (500000 characters)");
    // Line breaks must appear as backslash escapes inside the quote, never as real newlines.
    QTest::newRow("line-breaks") << QStringLiteral("first\nsecond\r\nthird") + QString(300, u'x')
                                 << QStringLiteral("\"first\\nsecond\\r\\nthird");
}

void tst_HostileInput::refusedValuesAreQuotedShort()
{
    QFETCH(QString, stationName);
    QFETCH(QString, quoted);
    QTemporaryDir config;
    // toHtmlEscaped leaves \r as it is, and XML line-end handling would turn a literal \r\n into
    // \n. Writing \r as a character reference brings it to the job unchanged.
    QString escaped = stationName.toHtmlEscaped();
    escaped.replace(u'\r', QStringLiteral("&#13;"));
    writeFile(config.filePath(QStringLiteral("ParGen.xml")),
              "<ParGen><PROFINET_NAME_STA>" + escaped.toUtf8() + "</PROFINET_NAME_STA></ParGen>");

    // build is given the folder path directly, with no --home.
    const ProcessResult result = runProcess(cfg4416Executable(), {QStringLiteral("build"), config.path()});
    QCOMPARE(result.exitCode, 2);
    verifyOneLine(result.err);
    QVERIFY2(result.err.contains(QStringLiteral("the PROFINET name of station ")), qPrintable(result.err));
    QVERIFY2(result.err.contains(quoted), qPrintable(result.err));
    // A missing bin folder shows that build wrote no output.
    QVERIFY(!QFileInfo::exists(config.filePath(QStringLiteral("bin"))));
}

QTEST_GUILESS_MAIN(tst_HostileInput)
#include "tst_hostileinput.moc"
