// Servers that stall, lie or flood, and the client's own failures: every one must end in a clear,
// printable error, soon, and with bounded memory.
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#define OPENSSL_SUPPRESS_DEPRECATED
#include <openssl/rand.h>

#include "applicationcertificate.h"
#include "hostileserver.h"
#include "printable.h"
#include "scanner.h"
#include "tcptransport.h"
#include "uaprobe.h"

using namespace uaprobe;

namespace {
HostileServer::Behaviour browsing(HostileServer::Browse browse)
{
    HostileServer::Behaviour behaviour;
    behaviour.browse = browse;
    return behaviour;
}

ScanSettings settingsFor(const std::string &url)
{
    ScanSettings s;
    s.connection.serverAddress = url;
    s.connection.homeFolder = "/nonexistent";
    s.connection.connectTimeoutMs = 5000;
    s.scanTimeoutMs = 60000;
    return s;
}

// Nothing a terminal would act on: no C0 control, no DEL, no C1 control.
bool isPlain(const std::string &text)
{
    // Walks byte by byte. The C1 controls U+0080 to U+009F are encoded in UTF-8 as 0xC2 followed
    // by 0x80 to 0x9F, so they are caught as that byte pair. Any other byte of 0x80 or above
    // passes.
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F)
            return false;
        // For example, "\xc2\x9b" (U+009B) fails here, while "\xc3\xa9" passes because its first
        // byte is not 0xC2.
        if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(text[i + 1]) <= 0x9F)
            return false;
    }
    return true;
}

// The random-number source fails while this lives.
class FailingRandom
{
public:
    // The current method is read before the failing one is installed, so the destructor can put it
    // back. A FailingRandom must therefore end before anything that needs working randomness.
    FailingRandom() : m_saved(RAND_get_rand_method()) { RAND_set_rand_method(&m_failing); }
    ~FailingRandom() { RAND_set_rand_method(m_saved); }

private:
    static int fail(unsigned char *, int) { return 0; }
    static int status() { return 0; }
    const RAND_METHOD *m_saved;
    // In OpenSSL's field order (seed, bytes, cleanup, add, pseudorand, status), both byte
    // generators return 0, meaning failure. Status returns 0, meaning not seeded.
    RAND_METHOD m_failing{nullptr, fail, nullptr, nullptr, fail, status};
};

// A listening socket whose queue is full: connecting to it gets no answer at all.
class FullListener
{
public:
    FullListener()
    {
        // The zeroed sockaddr_in leaves port 0, so bind lets the kernel pick a free loopback port,
        // and getsockname then reads that port back into m_address.
        m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
        ::listen(m_fd, 0);
        socklen_t len = sizeof m_address;
        ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&m_address), &len);
        // Four non-blocking connects return at once instead of waiting for the handshake, so the
        // constructor itself never blocks on the queue it is filling.
        for (int i = 0; i < 4; ++i) {
            const int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            ::connect(c, reinterpret_cast<sockaddr *>(&m_address), sizeof m_address);
            m_fillers.push_back(c);
        }
        QTest::qWait(100); // the fillers' handshakes take the queue
    }
    // The fillers are closed before the listener; until then the queue stays occupied for the
    // whole test.
    ~FullListener()
    {
        for (int c : m_fillers)
            ::close(c);
        ::close(m_fd);
    }
    // Returns a copy that carries the port the kernel assigned in the constructor.
    sockaddr_in address() const { return m_address; }

private:
    int m_fd = -1;
    sockaddr_in m_address{};
    std::vector<int> m_fillers;
};

// Copies the raw IPv4 address into the transport's address record, with its length, family and
// stream type set so connectToAny can open a TCP socket to it.
TcpTransport::ResolvedAddress resolved(const sockaddr_in &a)
{
    TcpTransport::ResolvedAddress r;
    std::memcpy(&r.address, &a, sizeof a);
    r.length = sizeof a;
    r.family = AF_INET;
    r.socketType = SOCK_STREAM;
    return r;
}
} // namespace

class TestHostile : public QObject
{
    Q_OBJECT

private slots:
    void printableEscapesAndShortens_data();
    void printableEscapesAndShortens();
    void endlessBrowseIsCapped_data();
    void endlessBrowseIsCapped();
    void stalledContinuationPointStopsAtOnce();
    void serverReasonsArePrintableAndShort_data();
    void serverReasonsArePrintableAndShort();
    void randomSourceFailureEndsTheConnection();
    void certificateIsMadeOnceWhenScansStartTogether();
    void cInterfaceAnswersDuringAScan();
    void silentAddressLeavesTimeForTheNext();
};

void TestHostile::printableEscapesAndShortens_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QByteArray>("shown");
    QTest::newRow("plain") << QByteArray("Temp\xc3\xa9rature") << 200 << QByteArray("Temp\xc3\xa9rature");
    QTest::newRow("esc-bel") << QByteArray("A\x1b[2J\x07Z") << 200 << QByteArray("A\\x1B[2J\\x07Z");
    // The explicit length 6 keeps the embedded NUL and the "c" after it.
    QTest::newRow("cr-lf-nul") << QByteArray("a\r\nb\0c", 6) << 200 << QByteArray("a\\x0D\\x0Ab\\x00c");
    QTest::newRow("del-and-c1") << QByteArray("x\x7f\xc2\x9b"
                                              "1m")
                                << 200 << QByteArray("x\\x7F\\x9B1m");
    QTest::newRow("bidi-override") << QByteArray("abc\xe2\x80\xae"
                                                 "txt")
                                   << 200 << QByteArray("abc\\u202Etxt");
    QTest::newRow("not-utf8") << QByteArray("ok\xff\xc3") << 200 << QByteArray("ok\\xFF\\xC3");
    QTest::newRow("overlong-slash") << QByteArray("\xc0\xaf") << 200 << QByteArray("\\xC0\\xAF");
    // With limit 10 the first 10 bytes are kept, and the suffix reports the original length of 300
    // bytes.
    QTest::newRow("cut-long") << QByteArray(300, 'x') << 10 << QByteArray("xxxxxxxxxx... (300 bytes)");
    // A cut never splits a character or an escape.
    QTest::newRow("cut-before-character")
        << QByteArray("abcdefghi\xc3\xa9") << 10 << QByteArray("abcdefghi... (11 bytes)");
    // Escaped, the ESC byte becomes the four characters \x1B, and 8 + 4 = 12 exceeds 10, so only
    // the 8 letters remain.
    QTest::newRow("cut-before-escape")
        << QByteArray("abcdefgh\x1b") << 10 << QByteArray("abcdefgh... (9 bytes)");
}

void TestHostile::printableEscapesAndShortens()
{
    QFETCH(QByteArray, text);
    QFETCH(int, limit);
    QFETCH(QByteArray, shown);
    QCOMPARE(QByteArray::fromStdString(printable(text.toStdString(), static_cast<size_t>(limit))), shown);
}

// A zero in any column keeps the scanner's default for that cap; "what" is the text the error
// message must contain.
void TestHostile::endlessBrowseIsCapped_data()
{
    QTest::addColumn<int>("maxNodes");
    QTest::addColumn<int>("maxReferences");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<QString>("what");
    QTest::newRow("default-caps") << 0 << 0 << 0 << QStringLiteral("300000 nodes");
    QTest::newRow("nodes") << 5000 << 0 << 0 << QStringLiteral("5000 nodes");
    QTest::newRow("references") << 0 << 8000 << 0 << QStringLiteral("8000 references");
    // 1 << 20 is 1,048,576 bytes, which the error is expected to name as "1 MB of answers".
    QTest::newRow("bytes") << 0 << 0 << (1 << 20) << QStringLiteral("1 MB of answers");
}

void TestHostile::endlessBrowseIsCapped()
{
    QFETCH(int, maxNodes);
    QFETCH(int, maxReferences);
    QFETCH(int, maxBytes);
    QFETCH(QString, what);
    HostileServer server(browsing(HostileServer::Browse::Endless));
    ScanSettings s = settingsFor(server.url());
    if (maxNodes)
        s.maxNodes = static_cast<size_t>(maxNodes);
    if (maxReferences)
        s.maxReferences = static_cast<size_t>(maxReferences);
    if (maxBytes)
        s.maxResponseBytes = static_cast<uint64_t>(maxBytes);
    // Hitting a cap ends the whole scan with BadResourceUnavailable, and no partial list of
    // variables is returned.
    const ScanResult r = Scanner().scan(s);
    QCOMPARE(r.status, Status::BadResourceUnavailable);
    QVERIFY2(QString::fromStdString(r.errorText).contains(what), r.errorText.c_str());
    QVERIFY(r.variables.empty());
    // Each answer brings 1,000 references: the scan stopped right after the cap.
    QVERIFY2(server.browseNextCount() <= static_cast<int>(s.maxNodes / 1000) + 1,
             qPrintable(QString::number(server.browseNextCount())));
}

void TestHostile::stalledContinuationPointStopsAtOnce()
{
    HostileServer server(browsing(HostileServer::Browse::Stalled));
    const ScanResult r = Scanner().scan(settingsFor(server.url()));
    // With the Stalled behaviour, a continuation point that brings nothing new must end the scan
    // after the first BrowseNext with BadInvalidState, rather than being retried.
    QCOMPARE(r.status, Status::BadInvalidState);
    QVERIFY2(QString::fromStdString(r.errorText).contains(QStringLiteral("no progress")),
             r.errorText.c_str());
    QCOMPARE(server.browseNextCount(), 1);
}

void TestHostile::serverReasonsArePrintableAndShort_data()
{
    QTest::addColumn<bool>("inHello");
    QTest::newRow("error-message") << true;
    QTest::newRow("abort-chunk") << false;
}

void TestHostile::serverReasonsArePrintableAndShort()
{
    QFETCH(bool, inHello);
    // The explicit length 20 keeps the NUL and "two" in the string. Adding 60,000 filler bytes
    // gives 60,020 bytes, the size the error text must report.
    const std::string reason = std::string("\x1b]0;pwned\x07\r\nline\0two", 20) + std::string(60000, 'r');
    HostileServer::Behaviour b;
    (inHello ? b.helloErrorReason : b.readAbortReason) = reason;
    HostileServer server(b);
    const ScanResult r = Scanner().scan(settingsFor(server.url()));
    QCOMPARE(r.status, Status::BadTcpInternalError);
    QVERIFY2(isPlain(r.errorText), r.errorText.c_str());
    // The 60,020-byte reason has to be shortened to well under 400 characters, while its escaped
    // start must still appear in full.
    QVERIFY2(r.errorText.size() < 400, r.errorText.c_str());
    QVERIFY2(r.errorText.find("\\x1B]0;pwned\\x07\\x0D\\x0Aline\\x00two") != std::string::npos,
             r.errorText.c_str());
    QVERIFY2(r.errorText.find("(60020 bytes)") != std::string::npos, r.errorText.c_str());
}

void TestHostile::randomSourceFailureEndsTheConnection()
{
    // Without security the session's nonce is still ours to make: an empty one must not go out.
    HostileServer server({});
    // r lives outside the block, so FailingRandom's destructor restores the random source before
    // the checks and before the second scan.
    ScanResult r;
    {
        FailingRandom failing;
        r = Scanner().scan(settingsFor(server.url()));
    }
    QCOMPARE(r.status, Status::BadInternalError);
    QVERIFY2(QString::fromStdString(r.errorText).contains(QStringLiteral("random-number source")),
             r.errorText.c_str());
    // The same server scans when the source works.
    QVERIFY(Scanner().scan(settingsFor(server.url())).ok());
}

void TestHostile::certificateIsMadeOnceWhenScansStartTogether()
{
    QTemporaryDir home;
    const std::string folder = home.path().toStdString();
    // Six threads call loadOrCreate on the same empty folder at once. Each writes only its own ok
    // and certificates slot, so the threads share only the folder.
    constexpr int kScans = 6;
    ApplicationCertificate certificates[kScans];
    bool ok[kScans] = {};
    std::vector<std::thread> threads;
    for (int i = 0; i < kScans; ++i) {
        threads.emplace_back([&, i] {
            std::string error;
            ok[i] = certificates[i].loadOrCreate(folder, error);
        });
    }
    for (auto &t : threads)
        t.join();
    for (int i = 0; i < kScans; ++i) {
        QVERIFY(ok[i]);
        QCOMPARE(certificates[i].der(), certificates[0].der());
    }
    // What is on disk is that same pair, and no temporary file is left behind.
    ApplicationCertificate reread;
    std::string error;
    QVERIFY(reread.loadOrCreate(folder, error));
    QCOMPARE(reread.der(), certificates[0].der());
    QCOMPARE(QDir(home.path() + QStringLiteral("/own/certs")).entryList(QDir::Files),
             {QStringLiteral("uaprobe.der")});
    QCOMPARE(QDir(home.path() + QStringLiteral("/own/private")).entryList(QDir::Files),
             {QStringLiteral("uaprobe.pem")});
}

void TestHostile::cInterfaceAnswersDuringAScan()
{
    // A silent server never answers, so the scan below stays blocked waiting for the Hello reply.
    HostileServer::Behaviour silent;
    silent.silent = true;
    HostileServer server(silent);
    const std::string address = server.url();
    int32_t count = 0;
    std::thread scan([&] {
        opcua_server_to_discover record{address.c_str(), 0, "", "", "", "", 0, 0};
        // The scan runs through the C entry point on its own thread, so the main thread can query
        // and cancel it meanwhile.
        count = opcua_client_begin(record);
    });
    QTest::qWait(300); // the scan waits for an answer to Hello (10 s)
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(lastErrorText(), std::string());
    // lastErrorText must answer at once while the scan is still blocked; the scan has set no error
    // yet, so the text is empty.
    QVERIFY(timer.elapsed() < 2000);
    cancelScan();
    scan.join();
    // A cancelled scan returns -1 from opcua_client_begin and leaves "Cancelled" as the last
    // error. The timer bounds the query, the cancel and the join together at under 2 s.
    QCOMPARE(count, -1);
    QCOMPARE(lastErrorText(), std::string("Cancelled"));
    QVERIFY2(timer.elapsed() < 2000, qPrintable(QString::number(timer.elapsed())));
}

void TestHostile::silentAddressLeavesTimeForTheNext()
{
    FullListener silent;
    HostileServer server({});
    sockaddr_in good{};
    good.sin_family = AF_INET;
    good.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The server's port is taken from the text after the last ':' in its URL.
    good.sin_port = htons(static_cast<uint16_t>(std::stoi(server.url().substr(server.url().rfind(':') + 1))));
    TcpTransport transport;
    std::string error;
    // Without shares the silent first address would use the whole second and leave nothing.
    const StatusCode s = transport.connectToAny({resolved(silent.address()), resolved(good)}, "test",
                                                Clock::now() + std::chrono::milliseconds(1000), error);
    QVERIFY2(s == Status::Good, error.c_str());
}

QTEST_GUILESS_MAIN(TestHostile)
#include "tst_hostile.moc"
