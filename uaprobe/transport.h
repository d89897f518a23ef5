#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>

#include "statuscodes.h"

namespace uaprobe {

using Clock = std::chrono::steady_clock;
using Deadline = Clock::time_point;

// A byte stream to the server. The client never touches sockets directly, so tests can put a
// scripted stream in the socket's place. Every call gives up at its deadline with BadTimeout and
// returns BadRequestCancelledByClient soon after the cancel flag is raised.
class Transport
{
public:
    virtual ~Transport() = default;
    virtual StatusCode send(const uint8_t *data, size_t size, Deadline deadline) = 0;
    // Receives exactly size bytes.
    virtual StatusCode receive(uint8_t *data, size_t size, Deadline deadline) = 0;
    virtual void close() = 0;

    void setCancelFlag(const std::atomic<bool> *flag) { m_cancel = flag; }

protected:
    bool cancelled() const { return m_cancel && m_cancel->load(std::memory_order_relaxed); }

private:
    const std::atomic<bool> *m_cancel = nullptr;
};

} // namespace uaprobe
