#pragma once

#include <string>
#include <sys/socket.h>
#include <vector>

#include "transport.h"

namespace uaprobe {

// Transport over a POSIX TCP socket, non-blocking, waited on with poll in short slices so that a
// deadline or a cancel ends every wait.
class TcpTransport : public Transport
{
public:
    TcpTransport() = default;
    ~TcpTransport() override;
    TcpTransport(const TcpTransport &) = delete;
    TcpTransport &operator=(const TcpTransport &) = delete;

    // Tries every address the host name resolves to until one connects.
    StatusCode connect(const std::string &host, uint16_t port, Deadline deadline, std::string &error);

    struct ResolvedAddress
    {
        sockaddr_storage address{};
        socklen_t length = 0;
        int family = 0;
        int socketType = 0;
        int protocol = 0;
    };
    // Tries the addresses in order, each with its share of the time left; name is for messages.
    StatusCode connectToAny(const std::vector<ResolvedAddress> &addresses, const std::string &name,
                            Deadline deadline, std::string &error);

    // What stopped the last connect.
    enum class ConnectFailure
    {
        None,
        HostNotFound,
        Refused,
        Failed,
        TimedOut,
        Cancelled
    };
    ConnectFailure connectFailure() const { return m_connectFailure; }

    StatusCode send(const uint8_t *data, size_t size, Deadline deadline) override;
    StatusCode receive(uint8_t *data, size_t size, Deadline deadline) override;
    void close() override;

private:
    // Waits for the socket to become readable or writable; Good when it is.
    StatusCode waitFor(short events, Deadline deadline);

    int m_fd = -1;
    ConnectFailure m_connectFailure = ConnectFailure::None;
};

} // namespace uaprobe
