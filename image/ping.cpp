/*
 * Runs the ping loop over an EchoTransport and a PingClock, so the socket, time and window
 * processing all come from outside. Each request waits in short slices for its own reply, and
 * window messages run between slices. The loop stops after two replies or after the total time has
 * passed.
 */
#include "ping.h"

#include "quotedtext.h"

#include <QCoreApplication>
#include <QElapsedTimer>

PingClock PingClock::system()
{
    // The timer is held by a shared pointer captured in the lambda, so it outlives system(), and
    // copies of the returned clock share one start time.
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return {[timer] { return timer->elapsed(); }, [] { QCoreApplication::processEvents(); }};
}

bool Send_Ping(const QString &target, EchoTransport &transport, int &ping_res, const PingClock &clock,
               QString *error, int *requestsSent)
{
    // Reset before the address is checked, so an early failure leaves 0 rather than a previous
    // run's outcome.
    ping_res = PingResult::NoReplyYet;
    if (requestsSent)
        *requestsSent = 0;
    const qint64 t0 = clock.now();

    quint32 address = 0;
    if (!parseDeviceAddress(target, address)) {
        if (error)
            *error = QStringLiteral("%1 is not an IPv4 address").arg(quoted(target));
        return false;
    }
    if (!transport.open(error))
        return false;

    // The payload is the address text in Latin-1. The socket transport accepts only a reply that
    // carries these bytes back.
    const QByteArray data = target.toLatin1();
    int replies = 0;
    for (;;) {
        const qint64 t1 = clock.now();
        if (!transport.sendEcho(address, data, error))
            return false;
        if (requestsSent)
            ++*requestsSent;
        // Look at the socket in short slices and let the window repaint in between.
        for (;;) {
            const int received = transport.waitForReply(PingTiming::SleepMs, error);
            if (received < 0)
                return false;
            clock.processEvents();
            if (received > 0) {
                ping_res = PingResult::Replied;
                break;
            }
            // Measured from t1, this request's send time, so each request gets its own 400 ms.
            if (clock.now() - t1 > PingTiming::ReceiveTimeoutMs) {
                ping_res = PingResult::NotAnswered;
                break;
            }
        }
        if (ping_res == PingResult::Replied)
            ++replies;
        // Two answered requests in total end the loop; they need not be consecutive. The time
        // check runs only after a whole request, so the loop can overrun 5000 ms by up to one
        // request's wait.
        if (replies >= PingTiming::RepliesWanted || clock.now() - t0 > PingTiming::TotalMs)
            break;
    }
    // Only the last request counts: a reply to the first followed by unanswered requests until the
    // time runs out returns false.
    return ping_res == PingResult::Replied;
}
