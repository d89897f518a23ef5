#pragma once

#include <string>

#include "transport.h"

namespace uaprobe {

// A scripted transport: reads come from a fixed byte string, writes are collected. Reading past
// the script behaves like a peer that closed the connection.
class MemoryTransport : public Transport
{
public:
    explicit MemoryTransport(std::string incoming = {})
        : m_incoming(std::move(incoming))
    {
    }

    void appendIncoming(const std::string &bytes) { m_incoming += bytes; }
    const std::string &sent() const { return m_sent; }

    StatusCode send(const uint8_t *data, size_t size, Deadline) override
    {
        if (m_closed)
            return Status::BadConnectionClosed;
        m_sent.append(reinterpret_cast<const char *>(data), size);
        return Status::Good;
    }
    StatusCode receive(uint8_t *data, size_t size, Deadline) override
    {
        if (m_closed || size > m_incoming.size() - m_pos)
            return Status::BadConnectionClosed;
        m_incoming.copy(reinterpret_cast<char *>(data), size, m_pos);
        m_pos += size;
        return Status::Good;
    }
    void close() override { m_closed = true; }

private:
    std::string m_incoming;
    size_t m_pos = 0;
    std::string m_sent;
    bool m_closed = false;
};

} // namespace uaprobe
