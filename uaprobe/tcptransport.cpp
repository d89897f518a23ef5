/*
 * Implements the POSIX TCP transport: connect resolves the host on a detached thread, then
 * connectToAny tries each resolved address with a non-blocking socket. send and receive loop until
 * every byte has moved. Every wait goes through waitFor, which polls in slices of at most
 * kSliceMs, so cancel and deadline are checked at least that often. m_fd is the shared state:
 * connectToAny sets it, close resets it to -1, and send and receive return BadNotConnected while
 * it is -1. Each connect path leaves m_connectFailure saying why it stopped, with a message in
 * error on failure.
 */
#include "tcptransport.h"

#include "printable.h"

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace uaprobe {

namespace {
// Longest single wait before the cancel flag is looked at again.
constexpr int kSliceMs = 50;

// getaddrinfo cannot be interrupted, so it runs on a thread of its own; when the deadline or a
// cancel comes first, that thread is left to finish and clean up alone.
struct Lookup
{
    std::mutex mutex;
    std::condition_variable done;
    // Set together with result and list under the mutex; the waiting connect loops on it, so a
    // spurious wake-up does not end the wait.
    bool finished = false;
    int result = 0;
    addrinfo *list = nullptr;
    // Runs when the last owner lets go, whether that is connect or the lookup thread, so the
    // address list is freed once even after connect gave up.
    ~Lookup()
    {
        if (list)
            ::freeaddrinfo(list);
    }
};
} // namespace

TcpTransport::~TcpTransport()
{
    close();
}

void TcpTransport::close()
{
    // Guarded so repeated calls, such as the destructor after an explicit close, do nothing more.
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

StatusCode TcpTransport::waitFor(short events, Deadline deadline)
{
    for (;;) {
        if (cancelled())
            return Status::BadRequestCancelledByClient;
        // Rounded up, so the wait never ends before the deadline itself.
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        // Example: with 120 ms left, the loop polls for about 50, 50 and 20 ms before returning
        // BadTimeout.
        if (left <= 0)
            return Status::BadTimeout;
        pollfd p{m_fd, events, 0};
        // Never waits longer than kSliceMs, so a cancel raised mid-wait is noticed within about 50
        // ms.
        const int rc = ::poll(&p, 1, static_cast<int>(std::min<long long>(left, kSliceMs)));
        if (rc < 0) {
            if (errno == EINTR)
                continue;
            return Status::BadCommunicationError;
        }
        // rc == 0 means the slice ran out with nothing ready, so the loop checks cancel and
        // deadline again.
        if (rc > 0)
            return Status::Good; // errors and hang-ups show in the following read or write
    }
}

StatusCode TcpTransport::connect(const std::string &host, uint16_t port, Deadline deadline, std::string &error)
{
    // Drops any previous socket, so a reconnect starts with none open.
    close();
    m_connectFailure = ConnectFailure::None;
    const std::string service = std::to_string(port);
    // Shared with the lookup thread, and host and service are captured by value, so both stay
    // valid if connect returns first.
    auto lookup = std::make_shared<Lookup>();
    std::thread([lookup, host, service] {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo *list = nullptr;
        const int rc = ::getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
        std::lock_guard<std::mutex> lock(lookup->mutex);
        lookup->result = rc;
        lookup->list = list;
        lookup->finished = true;
        lookup->done.notify_all();
    }).detach();
    {
        std::unique_lock<std::mutex> lock(lookup->mutex);
        // Waits in kSliceMs slices, checking cancel and deadline between them.
        while (!lookup->finished) {
            if (cancelled()) {
                error = "Connection cancelled";
                m_connectFailure = ConnectFailure::Cancelled;
                return Status::BadRequestCancelledByClient;
            }
            if (Clock::now() >= deadline) {
                error = "Resolving host name \"" + printable(host) + "\" timed out";
                // A resolution that outlasts the deadline is reported as HostNotFound rather than
                // TimedOut.
                m_connectFailure = ConnectFailure::HostNotFound;
                return Status::BadTimeout;
            }
            lookup->done.wait_for(lock, std::chrono::milliseconds(kSliceMs));
        }
    }
    if (lookup->result != 0) {
        error = "Cannot resolve host name \"" + printable(host) + "\": " + ::gai_strerror(lookup->result);
        m_connectFailure = ConnectFailure::HostNotFound;
        return Status::BadTcpEndpointUrlInvalid;
    }
    std::vector<ResolvedAddress> addresses;
    for (addrinfo *ai = lookup->list; ai; ai = ai->ai_next) {
        ResolvedAddress a;
        // Skips any address too long for sockaddr_storage rather than truncating it.
        if (ai->ai_addrlen > sizeof a.address)
            continue;
        std::memcpy(&a.address, ai->ai_addr, ai->ai_addrlen);
        a.length = ai->ai_addrlen;
        a.family = ai->ai_family;
        a.socketType = ai->ai_socktype;
        a.protocol = ai->ai_protocol;
        addresses.push_back(a);
    }
    // If resolution yields no usable address, connectToAny fails with its default result.
    return connectToAny(addresses, printable(host) + ":" + service, deadline, error);
}

StatusCode TcpTransport::connectToAny(const std::vector<ResolvedAddress> &addresses, const std::string &name,
                                      Deadline deadline, std::string &error)
{
    close();
    // Stays the result when the list is empty or every socket() call fails.
    StatusCode result = Status::BadCommunicationError;
    m_connectFailure = ConnectFailure::Failed;
    error = "Cannot connect to " + name;
    for (size_t i = 0; i < addresses.size(); ++i) {
        const ResolvedAddress &a = addresses[i];
        // Each address left gets an equal share of the time left, so one that never answers (an IPv6
        // address without a route, say) leaves time for the others; the last one gets all that is left.
        const Deadline now = Clock::now();
        // Example: with 900 ms left and three addresses, the first gets 300 ms; if it is refused
        // at once, the second gets 450 ms of the 900 ms still left.
        const Deadline share =
            deadline <= now ? deadline : now + (deadline - now) / static_cast<long>(addresses.size() - i);
        const int fd = ::socket(a.family, a.socketType | SOCK_CLOEXEC, a.protocol);
        if (fd < 0)
            continue;
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        const int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // Set before connecting because waitFor polls m_fd.
        m_fd = fd;
        int rc = ::connect(fd, reinterpret_cast<const sockaddr *>(&a.address), a.length);
        // A non-blocking connect normally reports EINPROGRESS; completion is then awaited as
        // writability.
        if (rc != 0 && errno == EINPROGRESS) {
            const StatusCode w = waitFor(POLLOUT, share);
            // Any non-Good wait ends this address: a timeout moves on to the next, while a cancel
            // stops the loop.
            if (w) {
                close();
                result = w;
                error =
                    w == Status::BadTimeout ? "Connection to " + name + " timed out" : "Connection cancelled";
                m_connectFailure =
                    w == Status::BadTimeout ? ConnectFailure::TimedOut : ConnectFailure::Cancelled;
                if (w == Status::BadRequestCancelledByClient)
                    break;
                continue;
            }
            int err = 0;
            socklen_t len = sizeof err;
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
            rc = err ? -1 : 0;
            // Copied into errno so the failure message and the ECONNREFUSED check below see the
            // socket's error.
            errno = err;
        }
        if (rc == 0) {
            error.clear();
            m_connectFailure = ConnectFailure::None;
            return Status::Good;
        }
        error = "Cannot connect to " + name + ": " + std::strerror(errno);
        m_connectFailure = errno == ECONNREFUSED ? ConnectFailure::Refused : ConnectFailure::Failed;
        result = Status::BadCommunicationError;
        close();
    }
    return result;
}

StatusCode TcpTransport::send(const uint8_t *data, size_t size, Deadline deadline)
{
    if (m_fd < 0)
        return Status::BadNotConnected;
    while (size > 0) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of SIGPIPE.
        const ssize_t n = ::send(m_fd, data, size, MSG_NOSIGNAL);
        if (n > 0) {
            data += n;
            size -= static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (const StatusCode w = waitFor(POLLOUT, deadline))
                return w;
            continue;
        }
        // A zero-byte send or any other error is treated as a lost connection.
        return Status::BadConnectionClosed;
    }
    return Status::Good;
}

StatusCode TcpTransport::receive(uint8_t *data, size_t size, Deadline deadline)
{
    if (m_fd < 0)
        return Status::BadNotConnected;
    while (size > 0) {
        const ssize_t n = ::recv(m_fd, data, size, 0);
        if (n > 0) {
            data += n;
            size -= static_cast<size_t>(n);
            continue;
        }
        // Zero means the peer closed the connection before all size bytes arrived.
        if (n == 0)
            return Status::BadConnectionClosed;
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (const StatusCode w = waitFor(POLLIN, deadline))
                return w;
            continue;
        }
        return Status::BadConnectionClosed;
    }
    return Status::Good;
}

} // namespace uaprobe
