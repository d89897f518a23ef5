#pragma once

#include "ping.h"

// ICMP echo over a POSIX socket: a datagram ICMP socket where the system allows it to the user (no
// privilege needed), else a raw socket (needs the privilege to open one).
class IcmpEchoSocket final : public EchoTransport
{
public:
    enum class Kind
    {
        Closed,
        Datagram,
        Raw
    };

    IcmpEchoSocket() = default;
    ~IcmpEchoSocket() override;
    IcmpEchoSocket(const IcmpEchoSocket &) = delete;
    IcmpEchoSocket &operator=(const IcmpEchoSocket &) = delete;

    bool open(QString *error) override;
    bool sendEcho(quint32 address, const QByteArray &data, QString *error) override;
    int waitForReply(int waitMs, QString *error) override;

    Kind kind() const { return m_kind; }
    void close();

private:
    // The bytes of the packet when it is the reply to the last request, else 0.
    int matchReply(const unsigned char *packet, int size, quint32 source) const;

    int m_fd = -1;
    Kind m_kind = Kind::Closed;
    quint16 m_identifier = 0;
    quint16 m_sequence = 0;
    quint32 m_target = 0;
    QByteArray m_data;
};
