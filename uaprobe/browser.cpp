/*
 * Builds a tree of the Object and Variable nodes below the Objects folder by browsing breadth
 * first in batches, then reads DisplayName, DataType and AccessLevel of each Variable in
 * depth-first tree order and resolves data types still unknown. m_nodes holds nodes by index with
 * the root at 0, m_index maps a NodeId to its index so each node is kept once, and m_queue with
 * m_queueHead is the browse queue. run() resets that state and calls readLimits, browseAll,
 * readVariables and resolveDataTypes in that order, stopping at the first failure. Each stage
 * checks cancellation and the caps between requests, halves its batch when shouldSplit accepts the
 * failure, and on an early return releases the continuation points it still holds.
 */
#include "browser.h"

#include <algorithm>
#include <unordered_set>

#include "datatypemap.h"
#include "serverqueries.h"

namespace uaprobe {

namespace {
constexpr uint32_t kObjectsFolder = 85;
constexpr uint32_t kHierarchicalReferences = 33;
// Result mask bits asking for only NodeClass, BrowseName and DisplayName of each reference: 4 + 8
// + 16 = 28.
constexpr uint32_t kResultNodeClass = 4, kResultBrowseName = 8, kResultDisplayName = 16;
// A node refused for lack of continuation points is tried again this often, in smaller batches.
constexpr int kMaxRetries = 4;

// A reference naming another server or a namespace by URI is not followed.
bool isLocal(const ExpandedNodeId &id)
{
    return id.serverIndex == 0 && id.namespaceUri.empty();
}

} // namespace

Browser::Browser(UaClient &client, const ScanSettings &settings, ProgressCallback progress,
                 const std::atomic<bool> *cancel)
    : m_client(client)
    , m_settings(settings)
    , m_progress(std::move(progress))
    , m_cancel(cancel)
{
}

// Keeps the first error text and failure taken from the client, so later failures do not overwrite
// the cause; returns s unchanged so callers can write return fail(s).
StatusCode Browser::fail(StatusCode s)
{
    if (m_error.empty()) {
        m_error = m_client.lastError();
        m_failure = m_client.failure();
    }
    return s;
}

// m_cancel may be null, in which case the scan cannot be cancelled.
StatusCode Browser::check()
{
    if (m_cancel && m_cancel->load()) {
        m_error = "Cancelled";
        m_failure = {Problem::Cancelled, {}};
        return Status::BadRequestCancelledByClient;
    }
    return Status::Good;
}

StatusCode Browser::withinCaps()
{
    if (StatusCode s = check())
        return s;
    std::string what;
    // Caps are tested in this order and only the first one exceeded is reported; they use
    // greater-than, so exactly maxNodes nodes is still allowed. The byte cap is shown in MB by
    // shifting: 268435456 bytes reads 256.
    if (m_nodes.size() > m_settings.maxNodes)
        what = std::to_string(m_settings.maxNodes) + " nodes";
    else if (m_referencesReceived > m_settings.maxReferences)
        what = std::to_string(m_settings.maxReferences) + " references";
    else if (m_client.bytesReceived() > m_settings.maxResponseBytes)
        what = std::to_string(m_settings.maxResponseBytes >> 20) + " MB of answers";
    if (what.empty())
        return Status::Good;
    m_error = "The server's address space is larger than one scan collects (more than " + what +
              "); the scan stopped";
    m_failure = {Problem::TooLarge, {std::to_string(m_nodes.size())}};
    return Status::BadResourceUnavailable;
}

void Browser::report()
{
    if (m_progress)
        m_progress(m_stats);
}

StatusCode Browser::readLimits()
{
    // Floors for the batch sizes: a browse needs at least one node, and a read at least three ids
    // because each variable takes three attributes.
    m_browseBatch = std::max<uint32_t>(1, m_settings.maxNodesPerBrowse);
    m_readBatch = std::max<uint32_t>(3, m_settings.maxNodesPerRead);
    if (StatusCode s = readOperationLimits(m_client, m_browseBatch, m_readBatch))
        return fail(s);
    return Status::Good;
}

// Adds each new local Object or Variable as a child of parent and queues it for browsing. A node
// seen before is skipped, so each node has exactly one parent and the tree cannot contain a cycle.
void Browser::addReferences(size_t parent, const std::vector<ReferenceDescription> &refs)
{
    m_referencesReceived += refs.size();
    for (const auto &ref : refs) {
        // Stops once the count has passed maxNodes, so m_nodes grows to at most maxNodes + 1 and
        // the caller's withinCaps check trips.
        if (m_nodes.size() > m_settings.maxNodes)
            return; // withinCaps() ends the scan
        if (!isLocal(ref.nodeId))
            continue;
        if (ref.nodeClass != NodeClass::Object && ref.nodeClass != NodeClass::Variable)
            continue;
        if (m_index.count(ref.nodeId.nodeId))
            continue; // reached before by another path: listed once
        const size_t index = m_nodes.size();
        Node n;
        n.id = ref.nodeId.nodeId;
        n.nodeClass = ref.nodeClass;
        // Falls back to the browse name when the server sends no display text.
        n.displayName = ref.displayName.text.empty() ? ref.browseName.name : ref.displayName.text;
        m_nodes.push_back(std::move(n));
        m_index.emplace(ref.nodeId.nodeId, index);
        m_nodes[parent].children.push_back(index);
        m_queue.push_back(index);
        if (ref.nodeClass == NodeClass::Variable)
            ++m_stats.variablesFound;
    }
}

// Sends browseNext with the release flag set, in batches of m_browseBatch, ignoring the answers;
// the first failure ends the loop, and nothing is sent once the connection is gone.
void Browser::releaseContinuationPoints(const std::vector<Pending> &pending)
{
    if (pending.empty() || !m_client.isConnected())
        return;
    std::vector<ByteString> points;
    for (const auto &p : pending)
        points.push_back(p.continuationPoint);
    BrowseResponse ignored;
    for (size_t at = 0; at < points.size(); at += m_browseBatch) {
        std::vector<ByteString> part(points.begin() + at, points.begin() + std::min(points.size(), at + m_browseBatch));
        if (m_client.browseNext(true, part, ignored))
            break;
    }
}

// Takes up to m_browseBatch points from the front of pending per request; new continuation points
// are pushed on the back, so the loop runs until no node has references left to fetch.
StatusCode Browser::followContinuationPoints(std::vector<Pending> &pending)
{
    while (!pending.empty()) {
        if (StatusCode s = check()) {
            releaseContinuationPoints(pending);
            return s;
        }
        const size_t n = std::min<size_t>(pending.size(), m_browseBatch);
        std::vector<Pending> batch(pending.begin(), pending.begin() + n);
        pending.erase(pending.begin(), pending.begin() + n);
        std::vector<ByteString> points;
        for (const auto &p : batch)
            points.push_back(p.continuationPoint);
        BrowseResponse response;
        if (StatusCode s = m_client.browseNext(false, points, response)) {
            // The failed batch goes back to the front and m_browseBatch is halved: a batch of 500
            // that is too big becomes 250.
            if (shouldSplit(s, batch.size(), m_client)) {
                pending.insert(pending.begin(), batch.begin(), batch.end());
                m_browseBatch = std::max<uint32_t>(1, static_cast<uint32_t>(batch.size() / 2));
                continue;
            }
            // The batch that failed is gone with the request; release the others.
            releaseContinuationPoints(pending);
            return fail(s);
        }
        for (size_t i = 0; i < batch.size(); ++i) {
            const BrowseResult &r = response.results[i];
            if (isBad(r.statusCode))
                continue; // that node's remaining references are lost; the rest goes on
            if (r.references.empty() && !r.continuationPoint.empty()) {
                // Another continuation point without a single reference: asking again would go on
                // for ever, thousands of times a second.
                pending.push_back({batch[i].node, r.continuationPoint});
                // Points from the results before i were already pushed; adding those after i means
                // every point still held in this answer is released.
                for (size_t k = i + 1; k < batch.size(); ++k) {
                    if (!response.results[k].continuationPoint.empty())
                        pending.push_back({batch[k].node, response.results[k].continuationPoint});
                }
                releaseContinuationPoints(pending);
                m_error = "The server's browse makes no progress: it hands out continuation points without "
                          "references; the scan stopped";
                m_failure = {Problem::NoProgress, {}};
                return Status::BadInvalidState;
            }
            addReferences(batch[i].node, r.references);
            if (!r.continuationPoint.empty())
                pending.push_back({batch[i].node, r.continuationPoint});
        }
        report();
        if (StatusCode s = withinCaps()) {
            releaseContinuationPoints(pending);
            return s;
        }
    }
    return Status::Good;
}

// Browses the queue in batches of batchSize, which can shrink independently of m_browseBatch;
// retries counts, per node index, how often the server refused it for lack of continuation points.
StatusCode Browser::browseAll()
{
    std::unordered_map<size_t, int> retries;
    uint32_t batchSize = m_browseBatch;
    while (m_queueHead < m_queue.size()) {
        if (StatusCode s = check())
            return s;
        const size_t n = std::min<size_t>(m_queue.size() - m_queueHead, batchSize);
        std::vector<size_t> batch(m_queue.begin() + m_queueHead, m_queue.begin() + m_queueHead + n);
        m_queueHead += n;
        std::vector<BrowseDescription> descriptions;
        for (size_t index : batch) {
            BrowseDescription d;
            d.nodeId = m_nodes[index].id;
            d.referenceTypeId = NodeId::numericId(kHierarchicalReferences);
            d.includeSubtypes = true;
            d.nodeClassMask = NodeClass::Object | NodeClass::Variable;
            d.resultMask = kResultNodeClass | kResultBrowseName | kResultDisplayName;
            descriptions.push_back(std::move(d));
        }
        BrowseResponse response;
        if (StatusCode s = m_client.browse(descriptions, m_settings.maxReferencesPerNode, response)) {
            if (shouldSplit(s, n, m_client)) {
                // Rewinding the head resends the same nodes in smaller batches; m_browseBatch is
                // lowered too so continuation requests and releases use no more.
                m_queueHead -= n;
                batchSize = std::max<uint32_t>(1, static_cast<uint32_t>(n / 2));
                m_browseBatch = std::min(m_browseBatch, batchSize);
                continue;
            }
            return fail(s);
        }
        std::vector<Pending> pending;
        bool refused = false;
        for (size_t i = 0; i < batch.size(); ++i) {
            const BrowseResult &r = response.results[i];
            // A refused node goes to the back of the queue up to kMaxRetries times; after that its
            // status is handled like any other result.
            if (r.statusCode == Status::BadNoContinuationPoints && retries[batch[i]] < kMaxRetries) {
                ++retries[batch[i]];
                m_queue.push_back(batch[i]);
                refused = true;
                continue;
            }
            if (isBad(r.statusCode))
                continue; // an unreadable node hides only its own subtree
            // Counts only nodes whose browse result was not bad.
            ++m_stats.nodesBrowsed;
            addReferences(batch[i], r.references);
            if (!r.continuationPoint.empty())
                pending.push_back({batch[i], r.continuationPoint});
        }
        // The server has fewer continuation points than we asked for: ask for fewer nodes at once.
        if (refused)
            batchSize = std::max<uint32_t>(1, batchSize / 2);
        report();
        if (StatusCode s = withinCaps()) {
            releaseContinuationPoints(pending);
            return s;
        }
        // The continuation points of this batch are followed to the end before the next batch is
        // browsed.
        if (StatusCode s = followContinuationPoints(pending))
            return s;
    }
    return Status::Good;
}

// Preorder walk from the root at index 0; children are pushed in reverse so they pop in the order
// they were found, e.g. children a then b give a's whole subtree before b. Only Variables are
// listed, so the Objects folder itself never appears.
std::vector<size_t> Browser::treeOrder() const
{
    std::vector<size_t> order;
    std::vector<size_t> stack{0};
    while (!stack.empty()) {
        const size_t at = stack.back();
        stack.pop_back();
        if (m_nodes[at].nodeClass == NodeClass::Variable)
            order.push_back(at);
        const auto &children = m_nodes[at].children;
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(*it);
    }
    return order;
}

StatusCode Browser::readVariables(const std::vector<size_t> &order, std::vector<ScannedVariable> &out)
{
    out.clear();
    out.reserve(order.size());
    // Three ids per variable, so a read batch of 3000 reads 1000 variables per request.
    size_t perRequest = std::max<size_t>(1, m_readBatch / 3);
    for (size_t at = 0; at < order.size();) {
        if (StatusCode s = check())
            return s;
        const size_t n = std::min(perRequest, order.size() - at);
        std::vector<ReadValueId> ids;
        ids.reserve(n * 3);
        for (size_t i = 0; i < n; ++i) {
            const NodeId &id = m_nodes[order[at + i]].id;
            ids.push_back({id, AttributeId::DisplayName});
            ids.push_back({id, AttributeId::DataType});
            ids.push_back({id, AttributeId::AccessLevel});
        }
        ReadResponse response;
        if (StatusCode s = m_client.read(ids, response)) {
            // The same range is retried with half as many variables; at does not move until a
            // request succeeds.
            if (shouldSplit(s, n, m_client)) {
                perRequest = std::max<size_t>(1, n / 2);
                continue;
            }
            return fail(s);
        }
        for (size_t i = 0; i < n; ++i) {
            const Node &node = m_nodes[order[at + i]];
            // Results come in the order the ids were pushed: 3i, 3i + 1 and 3i + 2 belong to
            // variable i.
            const DataValue &name = response.results[3 * i];
            const DataValue &type = response.results[3 * i + 1];
            const DataValue &access = response.results[3 * i + 2];
            ScannedVariable v;
            v.nodeId = node.id;
            v.displayName = node.displayName;
            // The server's DisplayName replaces the browse-time name only when it is a good,
            // non-empty, scalar LocalizedText.
            if (name.hasValue && !isBad(name.status) && name.value.type == BuiltinType::LocalizedText
                && !name.value.isArray && !name.value.localizedText.text.empty())
                v.displayName = name.value.localizedText.text;
            if (type.hasValue && !isBad(type.status) && type.value.type == BuiltinType::NodeId && !type.value.isArray)
                v.dataTypeId = type.value.nodeId;
            v.dataType = dataTypeCodeOf(v.dataTypeId);
            // Either a Byte or a UInt32 is accepted; only its low 8 bits are kept.
            if (access.hasValue && !isBad(access.status) && !access.value.isArray
                && (access.value.type == BuiltinType::Byte || access.value.type == BuiltinType::UInt32))
                v.accessLevel = static_cast<uint8_t>(access.value.unsignedValue);
            out.push_back(std::move(v));
        }
        m_stats.variablesRead += n;
        at += n;
        report();
        if (StatusCode s = withinCaps())
            return s;
    }
    return Status::Good;
}

// Collects each distinct DataType id still unknown (emplace keeps one entry per id), asks
// resolveDataTypeCodes to resolve them, and writes any resolved code back to every variable with
// that id. The step callback only checks cancellation when nothing was answered, and otherwise
// counts the answers as references so the caps still apply.
StatusCode Browser::resolveDataTypes(std::vector<ScannedVariable> &vars)
{
    std::unordered_map<NodeId, int32_t, NodeIdHash> codeOf;
    for (const auto &v : vars) {
        if (v.dataType == DataTypeCode::Unknown)
            codeOf.emplace(v.dataTypeId, DataTypeCode::Unknown);
    }
    const StepCheck step = [this](size_t answered) {
        if (answered == 0)
            return check();
        m_referencesReceived += answered;
        return withinCaps();
    };
    if (StatusCode s = resolveDataTypeCodes(m_client, m_browseBatch, step, codeOf))
        return fail(s);
    for (auto &v : vars) {
        auto it = codeOf.find(v.dataTypeId);
        if (it != codeOf.end())
            v.dataType = it->second;
    }
    return Status::Good;
}

// Resets every piece of state, so the same Browser can run again; the root must sit at index 0
// because treeOrder starts there.
StatusCode Browser::run(std::vector<ScannedVariable> &variables)
{
    variables.clear();
    m_nodes.clear();
    m_index.clear();
    m_queue.clear();
    m_queueHead = 0;
    m_stats = ScanProgress();
    m_referencesReceived = 0;
    Node root;
    root.id = NodeId::numericId(kObjectsFolder);
    root.nodeClass = NodeClass::Object;
    m_nodes.push_back(root);
    m_index.emplace(root.id, 0);
    m_queue.push_back(0);

    if (StatusCode s = readLimits())
        return s;
    if (StatusCode s = browseAll())
        return s;
    if (StatusCode s = readVariables(treeOrder(), variables))
        return s;
    return resolveDataTypes(variables);
}

} // namespace uaprobe
