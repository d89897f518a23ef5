#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "failure.h"
#include "uaclient.h"

namespace uaprobe {

struct ScanSettings
{
    ConnectSettings connection;
    // The whole scan, connection included, ends by then with BadTimeout.
    int scanTimeoutMs = 300000;
    // References per node and response; the rest comes through BrowseNext.
    uint32_t maxReferencesPerNode = 1000;
    // Upper bound of nodes per Browse and per Read, below the server's own limits.
    uint32_t maxNodesPerBrowse = 500;
    uint32_t maxNodesPerRead = 3000;
    // What one scan may collect before it stops with an error: many times the largest address spaces
    // people browse (tens of thousands of variables), yet far from exhausting the machine when a
    // server hands out references without end.
    size_t maxNodes = 300000;
    size_t maxReferences = 3000000;         // references received, repeats included
    uint64_t maxResponseBytes = 256u << 20; // bytes of all responses together
};

struct ScannedVariable
{
    NodeId nodeId;
    std::string displayName; // UTF-8
    NodeId dataTypeId;
    int32_t dataType = -1; // 0 Boolean ... 14 ByteString, -1 for any other type
    uint8_t accessLevel = 0;
};

struct ScanProgress
{
    size_t nodesBrowsed = 0;
    size_t variablesFound = 0;
    size_t variablesRead = 0;
};

using ProgressCallback = std::function<void(const ScanProgress &)>;

struct ScanResult
{
    StatusCode status = Status::Good;
    std::string errorText; // empty on success; English, for logs and the C functions
    Failure failure;       // what the program tells the user
    std::vector<ScannedVariable> variables;
    // The check of the server's certificate, when the connection needed one.
    std::optional<CertificateCheck> certificate;
    // The scan ended because that certificate is not accepted (see certificate->findings).
    bool certificateRefused = false;
    // The scan trusted the certificate and kept it in the store (ConnectSettings::trustUntrusted).
    bool certificateKept = false;
    bool ok() const { return !isBad(status); }
};

} // namespace uaprobe
