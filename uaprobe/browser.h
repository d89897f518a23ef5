#pragma once

#include <atomic>
#include <unordered_map>

#include "scantypes.h"
#include "uaclient.h"

namespace uaprobe {

// Walks the hierarchy below the Objects folder over an active session and reads what the
// scan needs of every variable. Variables come out in tree order (a variable's properties
// follow it), whatever order the batched requests found them in.
class Browser
{
public:
    Browser(UaClient &client, const ScanSettings &settings, ProgressCallback progress,
            const std::atomic<bool> *cancel);

    StatusCode run(std::vector<ScannedVariable> &variables);
    const std::string &error() const { return m_error; }
    const Failure &failure() const { return m_failure; }

private:
    struct Node
    {
        NodeId id;
        int32_t nodeClass = 0;
        std::string displayName;
        std::vector<size_t> children;
    };
    struct Pending
    {
        size_t node;
        ByteString continuationPoint;
    };

    StatusCode readLimits();
    StatusCode browseAll();
    StatusCode followContinuationPoints(std::vector<Pending> &pending);
    void releaseContinuationPoints(const std::vector<Pending> &pending);
    void addReferences(size_t parent, const std::vector<ReferenceDescription> &refs);
    StatusCode readVariables(const std::vector<size_t> &order, std::vector<ScannedVariable> &out);
    StatusCode resolveDataTypes(std::vector<ScannedVariable> &vars);
    std::vector<size_t> treeOrder() const;
    StatusCode check();
    // Ends the scan when it has collected more than its caps allow.
    StatusCode withinCaps();
    StatusCode fail(StatusCode s);
    void report();

    UaClient &m_client;
    ScanSettings m_settings;
    ProgressCallback m_progress;
    const std::atomic<bool> *m_cancel;
    std::vector<Node> m_nodes;
    std::unordered_map<NodeId, size_t, NodeIdHash> m_index;
    std::vector<size_t> m_queue;
    size_t m_queueHead = 0;
    uint32_t m_browseBatch = 500;
    uint32_t m_readBatch = 3000;
    ScanProgress m_stats;
    size_t m_referencesReceived = 0;
    std::string m_error;
    Failure m_failure;
};

} // namespace uaprobe
