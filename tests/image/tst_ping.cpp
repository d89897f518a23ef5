/*
 * Tests Send_Ping, which parses a dotted-decimal address, opens an echo socket and sends requests.
 * It stops when it has its answers, when it gives up or when the transport fails, and it reports a
 * state through ping_res. Most tests drive it with FakeTime and FakeEcho, so time moves only when
 * the fake says so, and a rule decides for each request number whether that request is answered.
 * The last test uses a real ICMP socket and the system clock. ping_res ends as 1 after a success,
 * 2 after giving up and 0 when nothing could be sent.
 */
#include "tst_bootfakes.h"
#include "ping.h"
#include "pingsocket.h"

#include <QElapsedTimer>
#include <QTest>

using PingRule = std::function<bool(int)>;
// Lets a std::function<bool(int)> be stored in a QTest data column.
Q_DECLARE_METATYPE(PingRule)

class TestPing : public QObject
{
    Q_OBJECT

private slots:
    void parsesOnlyDottedDecimal_data();
    void parsesOnlyDottedDecimal();
    void timingRules_data();
    void timingRules();
    void unusableAddressSendsNothing_data();
    void unusableAddressSendsNothing();
    void transportErrorsEndAtOnce();
    void windowRepaintsWhileWaiting();
    void loopbackAnswers();
};

void TestPing::parsesOnlyDottedDecimal_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<quint32>("address");
    QTest::newRow("loopback") << "127.0.0.1" << true << quint32(0x7F000001);
    QTest::newRow("all-255") << "255.255.255.255" << true << quint32(0xFFFFFFFF);
    // Leading zeros are read as decimal, not octal: "010" gives 10, so the address is 0x0A010005.
    QTest::newRow("leading-zeros") << "010.001.000.005" << true << quint32(0x0A010005);
    QTest::newRow("part-above-255") << "192.168.2.256" << false << quint32(0);
    QTest::newRow("empty-part") << "192..2.1" << false << quint32(0);
    QTest::newRow("three-parts") << "192.168.2" << false << quint32(0);
    QTest::newRow("five-parts") << "1.2.3.4.5" << false << quint32(0);
    QTest::newRow("blank") << "192.168.2. 1" << false << quint32(0);
    QTest::newRow("sign") << "192.168.2.+1" << false << quint32(0);
    QTest::newRow("hex") << "0x7F.0.0.1" << false << quint32(0);
    QTest::newRow("host-name") << "localhost" << false << quint32(0);
    // Each part may have at most three digits, even when its value is small.
    QTest::newRow("four-digits") << "1.2.3.0001" << false << quint32(0);
    QTest::newRow("empty") << "" << false << quint32(0);
}

void TestPing::parsesOnlyDottedDecimal()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(quint32, address);
    quint32 parsed = 0;
    QCOMPARE(parseDeviceAddress(text, parsed), ok);
    if (ok)
        QCOMPARE(parsed, address);
}

void TestPing::timingRules_data()
{
    // The rule receives the request number, counted from 1, and says whether that request is
    // answered.
    QTest::addColumn<std::function<bool(int)>>("answers");
    QTest::addColumn<bool>("result");
    QTest::addColumn<int>("pingRes");
    QTest::addColumn<int>("minRequests");
    QTest::addColumn<int>("maxRequests");
    QTest::addColumn<int>("minMs");
    QTest::addColumn<int>("maxMs");
    using Rule = std::function<bool(int)>;
    // Two answers end the ping at once.
    QTest::newRow("answers-every-request")
        << Rule([](int) { return true; }) << true << 1 << 2 << 2 << 0 << 50;
    // Each unanswered request is given up after 400 ms; the whole ping after 5 s.
    QTest::newRow("never-answers") << Rule([](int) { return false; }) << false << 2 << 12 << 13 << 5001
                                   << 5430;
    // The last request decides: an early answer does not make the ping succeed.
    QTest::newRow("answers-only-first")
        << Rule([](int r) { return r == 1; }) << false << 2 << 12 << 14 << 5001 << 5430;
    // Requests 1 and 2 time out after 400 ms each, then 3 and 4 are answered. The ping ends after
    // 4 requests at about 800 ms.
    QTest::newRow("answers-from-third")
        << Rule([](int r) { return r >= 3; }) << true << 1 << 4 << 4 << 800 << 900;
    // Requests 2 and 4 are answered while 1 and 3 time out. Two answers in all still end the ping
    // after 4 requests at about 800 ms, so the answers need not follow each other.
    QTest::newRow("answers-every-second")
        << Rule([](int r) { return r % 2 == 0; }) << true << 1 << 4 << 4 << 800 << 900;
}

void TestPing::timingRules()
{
    QFETCH(std::function<bool(int)>, answers);
    QFETCH(bool, result);
    QFETCH(int, pingRes);
    QFETCH(int, minRequests);
    QFETCH(int, maxRequests);
    QFETCH(int, minMs);
    QFETCH(int, maxMs);
    FakeTime time;
    FakeEcho echo(time, answers);
    int ping_res = -1;
    int requests = 0;
    // Passing &requests makes Send_Ping report how many requests it sent. The error pointer is
    // null here.
    QCOMPARE(Send_Ping(QStringLiteral("192.168.2.205"), echo, ping_res, time.clock(), nullptr, &requests),
             result);
    QCOMPARE(ping_res, pingRes);
    QVERIFY2(requests >= minRequests && requests <= maxRequests, qPrintable(QString::number(requests)));
    QVERIFY2(time.now >= minMs && time.now <= maxMs, qPrintable(QString::number(time.now)));
    QCOMPARE(echo.sentTo.size(), requests);
    for (int i = 0; i < requests; ++i) {
        QCOMPARE(echo.sentTo[i], quint32(0xC0A802CD));
        QCOMPARE(echo.sentData[i], QByteArray("192.168.2.205")); // the target text is the data
    }
}

void TestPing::unusableAddressSendsNothing_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("empty-edit") << "192..2.205";
    QTest::newRow("part-above-255") << "300.168.2.205";
    QTest::newRow("letters") << "a.b.c.d";
}

void TestPing::unusableAddressSendsNothing()
{
    QFETCH(QString, target);
    FakeTime time;
    FakeEcho echo(time, [](int) { return true; });
    // ping_res starts at 2 so the test can see it being reset to 0 rather than just left alone.
    int ping_res = 2;
    QString error;
    QVERIFY(!Send_Ping(target, echo, ping_res, time.clock(), &error));
    QCOMPARE(ping_res, 0);
    // The address is checked before the socket is opened, so a bad address opens nothing.
    QCOMPARE(echo.opened, 0);
    QVERIFY(echo.sentTo.isEmpty());
    QVERIFY(error.contains(target));
}

void TestPing::transportErrorsEndAtOnce()
{
    {
        FakeTime time;
        FakeEcho echo(time, [](int) { return true; });
        // When opening fails, Send_Ping returns false at once, sets ping_res to 0 and passes the
        // socket's own error text through unchanged.
        echo.openFails = true;
        int ping_res = 2;
        QString error;
        QVERIFY(!Send_Ping(QStringLiteral("127.0.0.1"), echo, ping_res, time.clock(), &error));
        QCOMPARE(ping_res, 0);
        QCOMPARE(error, QStringLiteral("no socket for you"));
        QVERIFY(echo.sentTo.isEmpty());
    }
    {
        // An error after a first answer keeps the answer's state.
        FakeTime time;
        FakeEcho echo(time, [](int) { return true; });
        // The wait after the second request fails. The first request was answered, so ping_res
        // stays 1 and exactly two requests went out.
        echo.failWaitOnRequest = 2;
        int ping_res = 0;
        QString error;
        QVERIFY(!Send_Ping(QStringLiteral("127.0.0.1"), echo, ping_res, time.clock(), &error));
        QCOMPARE(ping_res, 1);
        QCOMPARE(echo.sentTo.size(), 2);
        QCOMPARE(error, QStringLiteral("socket went away"));
    }
}

void TestPing::windowRepaintsWhileWaiting()
{
    // The echo never answers, so the ping runs the full 5 s of fake time.
    FakeTime time;
    FakeEcho echo(time, [](int) { return false; });
    int ping_res = 0;
    Send_Ping(QStringLiteral("10.1.2.3"), echo, ping_res, time.clock());
    // Messages run between the 10 ms looks at the socket, about 500 times in 5 s.
    QVERIFY2(time.eventRuns >= 450, qPrintable(QString::number(time.eventRuns)));
}

// A real echo over the loopback interface.
void TestPing::loopbackAnswers()
{
    IcmpEchoSocket socket;
    QString error;
    // Whether an ICMP socket can be opened depends on the system and its permissions, so the test
    // is skipped, not failed, when none opens.
    if (!socket.open(&error))
        QSKIP(qPrintable(QStringLiteral("this system gives no ICMP socket to the test: ") + error));
    qInfo("ICMP socket kind: %s", socket.kind() == IcmpEchoSocket::Kind::Datagram ? "datagram" : "raw");
    // This probe socket is closed because Send_Ping opens the socket itself.
    socket.close();

    int ping_res = 0;
    int requests = 0;
    QElapsedTimer elapsed;
    elapsed.start();
    QVERIFY2(Send_Ping(QStringLiteral("127.0.0.1"), socket, ping_res, PingClock::system(), &error, &requests),
             qPrintable(error));
    QCOMPARE(ping_res, 1);
    QCOMPARE(requests, 2);
    // Two prompt loopback answers need no timeout at all, and 2 s leaves room for a slow machine.
    QVERIFY(elapsed.elapsed() < 2000);
}

QTEST_GUILESS_MAIN(TestPing)
#include "tst_ping.moc"
