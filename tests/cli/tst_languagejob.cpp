/*
 * Runs the language job of the real executable on sample.lng from CFG4416_TEST_DATA and checks its
 * plain listing, its JSON listing and its refusal of a missing file. The plain output has one
 * index, tab and quoted text line for each accepted entry, then one line for each ignored line
 * with its reason. The JSON form holds the same data in an entries object keyed by index and an
 * ignored array.
 */
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonArray>
#include "processrun.h"

#include <QProcess>
#include <QTest>

// The language job as a translator runs it: the real executable on a real file.
class tst_LanguageJob : public QObject
{
    Q_OBJECT

private slots:
    void plainListing();
    void jsonListing();
    void missingFile();

};

static ProcessResult run(const QStringList &arguments) { return runProcess(cfg4416Executable(), arguments); }

static QString sample() { return qEnvironmentVariable("CFG4416_TEST_DATA") + QStringLiteral("/sample.lng"); }

void tst_LanguageJob::plainListing()
{
    const ProcessResult p = run({QStringLiteral("language"), sample()});
    QCOMPARE(p.exitCode, 0);
    // Empty parts are dropped, so the trailing newline does not add a line.
    const QStringList lines = p.out.split(u'\n', Qt::SkipEmptyParts);
    // Accepted entries come first, then ignored lines in file order. Index 3800 is one past the
    // largest index, 3799.
    QCOMPARE(lines, (QStringList{
                        "0\t\"Inizio\"",
                        "9\t\"Nessuna configurazione \"",
                        "20\t\"a=b\"",
                        "line 1 ignored: not an entry (does not begin with \"STR\")",
                        "line 4 ignored: does not begin with \"STR\" in capitals",
                        "line 5 ignored: index 3800 is outside 0 to 3799",
                        "line 7 ignored: no index before \"=\"",
                    }));
}

void tst_LanguageJob::jsonListing()
{
    const ProcessResult p = run({QStringLiteral("language"), sample(), QStringLiteral("--json")});
    QCOMPARE(p.exitCode, 0);
    const QJsonObject root = QJsonDocument::fromJson(p.out.toUtf8()).object();
    const QJsonObject entries = root.value(QStringLiteral("entries")).toObject();
    QCOMPARE(entries.size(), 3);
    QCOMPARE(entries.value(QStringLiteral("9")).toString(), QStringLiteral("Nessuna configurazione "));
    const QJsonArray ignored = root.value(QStringLiteral("ignored")).toArray();
    QCOMPARE(ignored.size(), 4);
    QCOMPARE(ignored.at(2).toObject().value(QStringLiteral("line")).toInt(), 5);
    QVERIFY(ignored.at(2).toObject().value(QStringLiteral("reason")).toString().contains(QStringLiteral("3800")));
}

void tst_LanguageJob::missingFile()
{
    const ProcessResult p = run({QStringLiteral("language"), QStringLiteral("/nonexistent/x.lng")});
    // A missing file exits with 2, names its path on standard error and prints nothing to standard
    // output.
    QCOMPARE(p.exitCode, 2);
    QVERIFY(p.err.contains(QStringLiteral("/nonexistent/x.lng")));
    QVERIFY(p.out.isEmpty());
}

QTEST_GUILESS_MAIN(tst_LanguageJob)
#include "tst_languagejob.moc"
