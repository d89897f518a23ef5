/*
 * Runs a verification: one client connects with the scan's settings and reads the queried nodes'
 * attributes in batches. It then resolves data types that had no code of their own. Two lambdas
 * share the result and the client. check stops on cancellation or when received bytes exceed the
 * cap. failWith records the failure, drops every gathered node and disconnects.
 */
#include "verifier.h"

#include <algorithm>
#include <unordered_map>

#include "datatypemap.h"
#include "scanner.h"
#include "serverqueries.h"

namespace uaprobe {

VerifyResult Verifier::verify(const ScanSettings &settings, const std::vector<NodeQuery> &nodes,
                              const std::function<void(const VerifyProgress &)> &progress,
                              const std::atomic<bool> *cancel) const
{
    VerifyResult result;
    ScanSettings s = settings;
    UaClient client;
    const Deadline overall = prepareClient(client, s, m_factory, cancel);
    // Keeps any error text already set, for example by check, and otherwise takes the client's. A
    // timeout past the overall deadline is reported as the whole run expiring, e.g. scanTimeoutMs
    // 90000 gives "90 s".
    const auto failWith = [&](StatusCode status) {
        result.status = status;
        if (result.errorText.empty()) {
            result.errorText = client.lastError();
            result.failure = client.failure();
        }
        if (status == Status::BadTimeout && Clock::now() >= overall) {
            const std::string seconds = std::to_string(s.scanTimeoutMs / 1000);
            result.errorText = "The verification did not finish within " + seconds + " s";
            result.failure = {Problem::ScanTimedOut, {seconds}};
        }
        result.nodes.clear(); // half an answer would look like a whole one
        client.disconnect();
        return result;
    };
    const auto check = [&]() -> StatusCode {
        if (cancel && cancel->load()) {
            result.errorText = "Cancelled";
            result.failure = {Problem::Cancelled, {}};
            return Status::BadRequestCancelledByClient;
        }
        if (client.bytesReceived() > s.maxResponseBytes) {
            result.errorText = "The server's answers are larger than a verification accepts";
            result.failure = {Problem::TooLarge, {std::to_string(result.nodes.size())}};
            return Status::BadResourceUnavailable;
        }
        return Status::Good;
    };

    StatusCode status = client.connect(s.connection);
    // The certificate outcome is taken before the status check, so it is still reported when
    // connecting fails.
    result.certificate = client.certificateCheck();
    result.certificateRefused = client.certificateRefused();
    result.certificateKept = client.certificateKept();
    if (isBad(status))
        return failWith(status);

    uint32_t browseBatch = std::max<uint32_t>(1, s.maxNodesPerBrowse);
    uint32_t readBatch = std::max<uint32_t>(6, s.maxNodesPerRead);
    if (StatusCode st = readOperationLimits(client, browseBatch, readBatch))
        return failWith(st);

    VerifyProgress p{0, nodes.size()};
    result.nodes.reserve(nodes.size());
    // Nodes per request is readBatch / 6, e.g. 600 gives 100; readBatch is at least 6, so this is
    // at least one.
    size_t perRequest = std::max<size_t>(1, readBatch / 6);
    for (size_t at = 0; at < nodes.size();) {
        if (StatusCode st = check())
            return failWith(st);
        const size_t n = std::min(perRequest, nodes.size() - at);
        std::vector<ReadValueId> ids;
        for (size_t i = 0; i < n; ++i) {
            std::vector<ReadValueId> one = attributesToRead(nodes[at + i]);
            ids.insert(ids.end(), one.begin(), one.end());
        }
        ReadResponse response;
        if (StatusCode st = client.read(ids, response)) {
            if (shouldSplit(st, n, client)) {
                perRequest = std::max<size_t>(1, n / 2);
                // The same nodes are retried at half the count (100, 50, 25, down to 1) without
                // advancing at, and the smaller count stays for later batches.
                continue;
            }
            return failWith(st);
        }
        size_t offset = 0;
        // Results are split by each node's attribute count in request order, so offset walks the
        // flat response.
        for (size_t i = 0; i < n; ++i) {
            const size_t count = attributeCount(nodes[at + i]);
            result.nodes.push_back(factsFrom(response.results.data() + offset, count));
            offset += count;
        }
        at += n;
        p.nodesRead = at;
        if (progress)
            progress(p);
    }

    // Types without a code of their own: follow them up to a standard type, as the scan does.
    std::unordered_map<NodeId, int32_t, NodeIdHash> codes;
    for (const NodeFacts &f : result.nodes) {
        // Using a map means a type id shared by several nodes is resolved once.
        if (f.dataTypeId && f.dataType == DataTypeCode::Unknown)
            codes.emplace(*f.dataTypeId, DataTypeCode::Unknown);
    }
    if (!codes.empty()) {
        const StepCheck step = [&](size_t) { return check(); };
        if (StatusCode st = resolveDataTypeCodes(client, browseBatch, step, codes))
            return failWith(st);
        for (NodeFacts &f : result.nodes) {
            if (f.dataTypeId && f.dataType == DataTypeCode::Unknown)
                f.dataType = codes[*f.dataTypeId];
        }
    }
    client.disconnect();
    return result;
}

} // namespace uaprobe
