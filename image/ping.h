#pragma once

#include "ipaddress.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <functional>

// One echo request at a time to one IPv4 address: the real ICMP socket, or a test's double.
class EchoTransport
{
public:
    virtual ~EchoTransport() = default;
    // Prepares the transport; false with the reason when it cannot be used.
    virtual bool open(QString *error) = 0;
    // Sends one echo request carrying data to address (host byte order).
    virtual bool sendEcho(quint32 address, const QByteArray &data, QString *error) = 0;
    // Waits at most waitMs for the reply to the last request sent: the bytes received (more than 0)
    // when it came, 0 when nothing came yet, -1 on an error (with the reason).
    virtual int waitForReply(int waitMs, QString *error) = 0;
};

// Time and the window's message processing as the ping sees them; tests replace both.
struct PingClock
{
    std::function<qint64()> now;         // milliseconds, monotonic
    std::function<void()> processEvents; // runs pending window messages
    static PingClock system();
};

namespace PingTiming {
constexpr int ReceiveTimeoutMs = 400; // wait for one reply
constexpr int TotalMs = 5000;         // give up after this
constexpr int SleepMs = 10;           // between two looks at the socket, window messages run
constexpr int RepliesWanted = 2;
constexpr int PacketSize = 1024; // the largest reply taken
} // namespace PingTiming

// The reply state after a request: nothing yet, a reply with data, no reply.
namespace PingResult {
constexpr int NoReplyYet = 0;
constexpr int Replied = 1;
constexpr int NotAnswered = 2;
} // namespace PingResult

// Pings the target until two replies came or 5 s passed; true when the last request was answered.
// ping_res is reset to 0 first and then holds the outcome of the last request; an address that
// cannot be used or a transport error ends at once with false (error says why), leaving ping_res.
// requestsSent (optional) counts the echo requests sent.
bool Send_Ping(const QString &target, EchoTransport &transport, int &ping_res,
               const PingClock &clock = PingClock::system(), QString *error = nullptr,
               int *requestsSent = nullptr);
