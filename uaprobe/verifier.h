#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "nodefacts.h"
#include "scantypes.h"

namespace uaprobe {

struct VerifyProgress
{
    size_t nodesRead = 0;
    size_t nodesTotal = 0;
};

struct VerifyResult
{
    StatusCode status = Status::Good;
    std::string errorText;        // empty on success; English, for logs
    Failure failure;              // what the program tells the user
    std::vector<NodeFacts> nodes; // one per query, in their order, when ok()
    std::optional<CertificateCheck> certificate;
    bool certificateRefused = false;
    bool certificateKept = false;
    bool ok() const { return !isBad(status); }
};

// Asks one server, over one session, what it knows of a list of nodes: batched Reads of each node's
// class, data type, value rank, array dimensions and access level (and value when asked), then the
// data types followed up their hierarchy as the scan does. The connection, its time-outs, its caps
// and its cancel flag work as in a scan (ScanSettings); call it off the user interface thread.
class Verifier
{
public:
    void setTransportFactory(TransportFactory factory) { m_factory = std::move(factory); }

    VerifyResult verify(const ScanSettings &settings, const std::vector<NodeQuery> &nodes,
                        const std::function<void(const VerifyProgress &)> &progress = {},
                        const std::atomic<bool> *cancel = nullptr) const;

private:
    TransportFactory m_factory;
};

} // namespace uaprobe
