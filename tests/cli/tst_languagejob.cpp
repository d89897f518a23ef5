#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonArray>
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

private:
    static QProcess *run(const QStringList &arguments);
};

QProcess *tst_LanguageJob::run(const QStringList &arguments)
{
    auto *p = new QProcess;
    p->start(qEnvironmentVariable("CFG4416_BIN"), arguments);
    p->waitForFinished(30000);
    return p;
}

static QString sample() { return qEnvironmentVariable("CFG4416_TEST_DATA") + QStringLiteral("/sample.lng"); }

void tst_LanguageJob::plainListing()
{
    std::unique_ptr<QProcess> p(run({QStringLiteral("language"), sample()}));
    QCOMPARE(p->exitCode(), 0);
    const QStringList lines = QString::fromUtf8(p->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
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
    std::unique_ptr<QProcess> p(run({QStringLiteral("language"), sample(), QStringLiteral("--json")}));
    QCOMPARE(p->exitCode(), 0);
    const QJsonObject root = QJsonDocument::fromJson(p->readAllStandardOutput()).object();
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
    std::unique_ptr<QProcess> p(run({QStringLiteral("language"), QStringLiteral("/nonexistent/x.lng")}));
    QCOMPARE(p->exitCode(), 2);
    QVERIFY(p->readAllStandardError().contains("/nonexistent/x.lng"));
    QVERIFY(p->readAllStandardOutput().isEmpty());
}

QTEST_GUILESS_MAIN(tst_LanguageJob)
#include "tst_languagejob.moc"
