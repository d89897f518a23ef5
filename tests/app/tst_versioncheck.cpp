/*
 * Tests how VersionCheck reads and compares version replies, and tests VersionQuery, the HTTP
 * request that fetches them. Table-driven tests cover Conv_Version and Check_Version. The network
 * tests point the query at a FakeUpdateServer. Its scripted answer and delay, and the raw requests
 * it records, let each case pin down both what is sent and how the reply is read. runQuery is the
 * shared driver: it starts one query, waits for a single finished signal and returns its text.
 * When the signal is missing, fires more than once, or the query is still running, it returns a
 * marker in angle brackets instead.
 */
#include "fakeupdateserver.h"
#include "versioncheck.h"
#include "versionquery.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using namespace VersionCheck;

class tst_VersionCheck : public QObject
{
    Q_OBJECT

private slots:
    void convVersion_data();
    void convVersion();
    void checkVersion_data();
    void checkVersion();
    void requestAsSent();
    void replyForms_data();
    void replyForms();
    void refusedConnectionIsNoReply();
    void slowAnswerWithinTimeOut();
    void noAnswerTimesOut();
    void downloadLinkUsesTheHost();

private:
    // Runs one query against whatever CFG4416_UPDATE_HOST names and returns its reply.
    static QString runQuery(int timeoutMs = VersionQuery::DefaultTimeoutMs, qint64 *elapsedMs = nullptr);
};

QString tst_VersionCheck::runQuery(int timeoutMs, qint64 *elapsedMs)
{
    VersionQuery query;
    query.setTimeoutMs(timeoutMs);
    QSignalSpy spy(&query, &VersionQuery::finished);
    QElapsedTimer clock;
    clock.start();
    query.start();
    // The spy waits 5 s beyond the query's own time-out, so a query that times out correctly still
    // reports before the spy gives up.
    if (!spy.wait(timeoutMs + 5000))
        return QStringLiteral("<no finished signal>");
    if (elapsedMs)
        *elapsedMs = clock.elapsed();
    // finished must fire exactly once. A repeated emission is reported here rather than hidden.
    if (spy.count() != 1)
        return QStringLiteral("<finished %1 times>").arg(spy.count());
    if (query.isRunning())
        return QStringLiteral("<still running>");
    // The reply text is the first argument of the one finished emission.
    return spy.first().first().toString();
}

void tst_VersionCheck::convVersion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");

    // Taken together, the rows expect this rule. Drop the text up to the first blank if there is
    // one, then trim. Take the first five characters as d.ddd and join the four digits into one
    // number. The result is -1 when there are fewer than five characters or any of those four is
    // not a digit.
    QTest::newRow("own-version") << "1.005" << 1005;
    QTest::newRow("prefixed") << "VER. 1.010" << 1010;
    QTest::newRow("blanks-after-prefix-trimmed") << "VER.   1.006 \r\n" << 1006;
    QTest::newRow("three-characters") << "VER. 1.1" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("only-prefix") << "VER. " << -1;
    QTest::newRow("letters") << "VER. a.bcd" << -1;
    QTest::newRow("longer-version-cut") << "VER. 1.0050" << 1005;
    QTest::newRow("two-digit-major") << "VER. 12.345" << -1; // "1", "3", "4", "5" of "12.345" read "1.34"
    QTest::newRow("point-not-checked") << "VER. 1x006" << 1006;
    QTest::newRow("html-page") << "<html>" << -1;
    QTest::newRow("after-first-blank-only") << "A B 1.006" << -1;
}

void tst_VersionCheck::convVersion()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(Conv_Version(text), value);
}

void tst_VersionCheck::checkVersion_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("newer");

    // The rows treat 1.005 as the default own version: 1.005 itself is not newer, while 1.006 is.
    QTest::newRow("newer") << "VER. 1.006" << true;
    QTest::newRow("same") << "VER. 1.005" << false;
    QTest::newRow("older") << "VER. 1.004" << false;
    QTest::newRow("major-newer") << "VER. 2.000" << true;
    // 0.000 must never count as newer, whatever its case or padding.
    QTest::newRow("unknown-version") << "VER. 0.000" << false;
    QTest::newRow("unknown-version-lower-case") << "ver. 0.000" << false;
    QTest::newRow("unknown-version-padded") << "  VER. 0.000\r\n" << false;
    QTest::newRow("version-alone") << "1.006" << true;
    QTest::newRow("three-character-version") << "VER. 1.1" << false;
    QTest::newRow("no-reply") << "" << false;
    QTest::newRow("blank-reply") << " \r\n" << false;
    QTest::newRow("error-page") << "<html><body>Page not found</body></html>" << false;
    QTest::newRow("newer-with-line-end") << "VER. 1.006\r\n" << true;
}

void tst_VersionCheck::checkVersion()
{
    QFETCH(QString, reply);
    QFETCH(bool, newer);
    QCOMPARE(Check_Version(reply), newer);
    // An own version that cannot be read never reports an update.
    QCOMPARE(Check_Version(reply, QStringLiteral("1.1")), false);
}

void tst_VersionCheck::requestAsSent()
{
    FakeUpdateServer server;
    server.answerBody("VER. 1.006");
    QCOMPARE(runQuery(), QStringLiteral("VER. 1.006"));
    QCOMPARE(server.requests.size(), 1);

    const QList<QByteArray> lines = server.requests.first().split('\n');
    // The request line must match byte for byte, including HTTP/1.0. split('\n') leaves the \r of
    // each CRLF at the end of the line.
    QCOMPARE(lines.first(), QByteArray("GET /home/download/GetversionSW.asp?nomesw=CFG4416 HTTP/1.0\r"));
    QByteArrayList headers;
    // Header order is not fixed, so the headers are collected trimmed and checked by membership.
    for (const QByteArray &line : lines.mid(1)) {
        if (!line.trimmed().isEmpty())
            headers << line.trimmed();
    }
    QVERIFY2(headers.contains("Accept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"),
             headers.join(" | ").constData());
    QVERIFY(headers.contains("User-Agent: Mozilla/3.0 (compatible; Indy Library)"));
    QVERIFY(headers.contains("Host: " + server.hostAndPort().toLatin1()));
    // No cookie header may be sent.
    for (const QByteArray &header : headers)
        QVERIFY2(!header.toLower().startsWith("cookie"), header.constData());
    // The request must end with the blank line that closes the header block.
    QVERIFY(server.requests.first().endsWith("\r\n\r\n"));
}

void tst_VersionCheck::replyForms_data()
{
    QTest::addColumn<QByteArray>("response");
    // closeAfter tells the fake server whether to close the connection after sending. Without a
    // close, these rows end only on a length, a final chunk, an error status or the size cap.
    QTest::addColumn<bool>("closeAfter");
    QTest::addColumn<QString>("reply");

    QTest::newRow("http10-body-until-close")
        << QByteArray("HTTP/1.0 200 OK\r\n\r\nVER. 1.006") << true << "VER. 1.006";
    QTest::newRow("unknown-version") << QByteArray("HTTP/1.0 200 OK\r\n\r\nVER. 0.000") << true
                                     << "VER. 0.000";
    // The body is returned as received, line end included. Check_Version copes with the trailing
    // CRLF.
    QTest::newRow("version-alone") << QByteArray("HTTP/1.1 200 OK\r\n\r\n1.006\r\n") << true << "1.006\r\n";
    // A known length ends the reply even while the server keeps the connection open.
    QTest::newRow("length-connection-kept")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 10\r\nConnection: keep-alive\r\n\r\nVER. 1.006")
        << false << "VER. 1.006";
    // Two 5-byte chunks, "VER. " and "1.006", join into the 10-byte body. The zero-size chunk ends
    // the reply without a close.
    QTest::newRow("chunked-connection-kept")
        << QByteArray(
               "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nVER. \r\n5\r\n1.006\r\n0\r\n\r\n")
        << false << "VER. 1.006";
    // A UTF-8 byte order mark before the body is dropped from the reply.
    QTest::newRow("utf8-bom-in-body")
        << QByteArray("HTTP/1.0 200 OK\r\n\r\n\xEF\xBB\xBFVER. 1.006") << true << "VER. 1.006";
    QTest::newRow("bare-line-ends") << QByteArray("HTTP/1.0 200 OK\nContent-Type: text/plain\n\nVER. 1.007")
                                    << true << "VER. 1.007";
    // A non-200 status gives an empty reply even when the body holds text that looks like a
    // version.
    QTest::newRow("not-found") << QByteArray("HTTP/1.0 404 Not Found\r\n\r\n<html>VER. 9.999</html>") << true
                               << "";
    QTest::newRow("server-error-connection-kept")
        << QByteArray("HTTP/1.1 500 Internal Server Error\r\n\r\n") << false << "";
    // The empty expected reply shows the query does not follow the Location.
    QTest::newRow("redirect-not-followed")
        << QByteArray("HTTP/1.0 302 Found\r\nLocation: http://127.0.0.1:1/\r\n\r\n") << true << "";
    // The connection closes after 10 of the 20 announced bytes, so the body is incomplete and
    // counts as no reply.
    QTest::newRow("body-shorter-than-announced")
        << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 20\r\n\r\nVER. 1.006") << true << "";
    QTest::newRow("broken-chunks")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nVER. 1.006") << true << "";
    QTest::newRow("no-status-line") << QByteArray("VER. 1.006") << true << "";
    QTest::newRow("closed-without-answer") << QByteArray() << true << "";
    // This sends one byte past MaxResponseBytes on a connection left open. The query must give up
    // on size, and the 5 s check in replyForms shows it does so before the time-out.
    QTest::newRow("endless-body") << QByteArray("HTTP/1.0 200 OK\r\n\r\n") +
                                         QByteArray(VersionQuery::MaxResponseBytes + 1, 'x')
                                  << false << "";
}

void tst_VersionCheck::replyForms()
{
    QFETCH(QByteArray, response);
    QFETCH(bool, closeAfter);
    QFETCH(QString, reply);
    FakeUpdateServer server;
    server.answerRaw(response, closeAfter);
    // Replies that end on their own must come well before the time-out.
    qint64 elapsed = 0;
    QCOMPARE(runQuery(VersionQuery::DefaultTimeoutMs, &elapsed), reply);
    // DefaultTimeoutMs is 10 s, so 5 s separates a reply that ended on its own from one that only
    // timed out.
    QVERIFY2(elapsed < 5000, qPrintable(QString::number(elapsed)));
}

void tst_VersionCheck::refusedConnectionIsNoReply()
{
    // Nothing listens on this local port, and the refused connection gives an empty reply rather
    // than an error text.
    qputenv("CFG4416_UPDATE_HOST", QByteArray("127.0.0.1:") + QByteArray::number(closedLocalPort()));
    QCOMPARE(runQuery(), QString());
    // A host value that cannot be parsed also gives an empty reply.
    qputenv("CFG4416_UPDATE_HOST", "not a host name:port");
    QCOMPARE(runQuery(), QString());
    // The variable is process-wide, so it is cleared before the next test.
    qunsetenv("CFG4416_UPDATE_HOST");
}

void tst_VersionCheck::slowAnswerWithinTimeOut()
{
    FakeUpdateServer server;
    server.answerBody("VER. 1.006");
    server.setDelayMs(1500);
    qint64 elapsed = 0;
    QCOMPARE(runQuery(VersionQuery::DefaultTimeoutMs, &elapsed), QStringLiteral("VER. 1.006"));
    // The bound allows 100 ms of slack and still shows that the 1.5 s delay was waited out.
    QVERIFY(elapsed >= 1400);
}

void tst_VersionCheck::noAnswerTimesOut()
{
    // The default time-out is 10 s.
    QCOMPARE(VersionQuery().timeoutMs(), 10000);

    FakeUpdateServer server;
    server.answerNothing();
    qint64 elapsed = 0;
    QCOMPARE(runQuery(800, &elapsed), QString());
    // With an 800 ms time-out, the end must come no sooner than about 750 ms and well before 5 s.
    QVERIFY2(elapsed >= 750 && elapsed < 5000, qPrintable(QString::number(elapsed)));
    // The single recorded request shows the time-out did not retry.
    QCOMPARE(server.requests.size(), 1);

    // An answer slower than the time-out counts as none as well.
    server.answerBody("VER. 1.006");
    server.setDelayMs(1500);
    // Here the time-out is 500 ms against a delay of 1500 ms.
    QCOMPARE(runQuery(500), QString());
}

void tst_VersionCheck::downloadLinkUsesTheHost()
{
    qunsetenv("CFG4416_UPDATE_HOST");
    // Without the variable, the page address uses AppIdentity::MakerWebHost.
    QCOMPARE(downloadPageUrl().toString(), QStringLiteral("http://") + AppIdentity::MakerWebHost +
                                               QStringLiteral("/Home/download/download.asp#DVX4416"));
    // The visible text is HTML-escaped, so & becomes &amp;.
    QCOMPARE(downloadLink(QStringLiteral("A & B")),
             QStringLiteral("<a href=\"http://") + AppIdentity::MakerWebHost +
                 QStringLiteral("/Home/download/download.asp#DVX4416\">A &amp; B</a>"));
    // With the variable set, its host and port replace MakerWebHost, while the path and anchor
    // stay the same.
    qputenv("CFG4416_UPDATE_HOST", "127.0.0.1:8080");
    QCOMPARE(downloadPageUrl().toString(),
             QStringLiteral("http://127.0.0.1:8080/Home/download/download.asp#DVX4416"));
    qunsetenv("CFG4416_UPDATE_HOST");
}

QTEST_GUILESS_MAIN(tst_VersionCheck)
#include "tst_versioncheck.moc"
