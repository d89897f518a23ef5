#pragma once

#include <atomic>
#include <string>

#include "scantypes.h"

namespace uaprobe {

// The C++ entry to a scan: connect, browse, read, disconnect. A scan blocks its calling thread,
// so call it off the user interface thread; progress is reported from that same thread after each
// request, and raising the cancel flag ends the scan within about 50 ms with
// BadRequestCancelledByClient. Several Scanners may run at once on different threads.
class Scanner
{
public:
    void setTransportFactory(TransportFactory factory) { m_factory = std::move(factory); }

    ScanResult scan(const ScanSettings &settings, const ProgressCallback &progress = {},
                    const std::atomic<bool> *cancel = nullptr) const;

private:
    TransportFactory m_factory;
};

// The folder the client certificate is kept under: CFG4416_HOME when it is set, else fallback.
std::string resolveHomeFolder(const std::string &fallback);
// Sets up a client as a scan does: the home folder resolved in settings, the transport (when one is
// given), the cancel flag, and the deadline of the whole work (scanTimeoutMs from now), returned.
Deadline prepareClient(UaClient &client, ScanSettings &settings, const TransportFactory &factory,
                       const std::atomic<bool> *cancel);
// The trust store a scan with these settings uses: pkiFolder, else <home>/PKI with the home resolved.
std::string trustStoreFolder(const ConnectSettings &settings);

} // namespace uaprobe
