/*
 * Asks an active session for the server's operation limits and resolves data types to
 * configuration codes by browsing up their supertype chains. readOperationLimits reads three Value
 * attributes in one Read and only ever lowers the batch sizes it is given. resolveDataTypeCodes
 * uses such a browse batch size to walk many types at once, one level per round, and reports to
 * the StepCheck before and after each Browse.
 */
#include "serverqueries.h"

#include <algorithm>

#include "datatypemap.h"

namespace uaprobe {

namespace {
constexpr uint32_t kHasSubtype = 45;
constexpr uint32_t kMaxNodesPerRead = 11705;
constexpr uint32_t kMaxNodesPerBrowse = 11710;
constexpr uint32_t kMaxBrowseContinuationPoints = 2735;
// Depth of a server's own type hierarchy we follow before giving up on a data type.
constexpr int kMaxTypeDepth = 16;

// Turns a limit's DataValue into a count where 0 means "no usable limit". Missing, bad, array,
// non-integer and non-positive values give 0, and large values clamp: a UInt64 of 5000000000 gives
// 4294967295.
uint32_t limitValue(const DataValue &v)
{
    if (!v.hasValue || isBad(v.status) || v.value.isArray)
        return 0;
    switch (v.value.type) {
    case BuiltinType::Byte:
    case BuiltinType::UInt16:
    case BuiltinType::UInt32:
    case BuiltinType::UInt64:
        return static_cast<uint32_t>(std::min<uint64_t>(v.value.unsignedValue, 0xFFFFFFFFu));
    case BuiltinType::Int16:
    case BuiltinType::Int32:
    case BuiltinType::Int64:
        return v.value.signedValue > 0
                   ? static_cast<uint32_t>(std::min<int64_t>(v.value.signedValue, 0xFFFFFFFF))
                   : 0;
    default:
        return 0;
    }
}

// Only a reference with server index 0 and no namespace URI names a node whose NodeId can be
// browsed next on this session.
bool isLocal(const ExpandedNodeId &id)
{
    return id.serverIndex == 0 && id.namespaceUri.empty();
}
} // namespace

bool shouldSplit(StatusCode s, size_t batch, const UaClient &client)
{
    // A batch of one cannot be halved, and a session that is gone cannot be asked again.
    return batch > 1 && client.isConnected() &&
           (s == Status::BadTooManyOperations || s == Status::BadResponseTooLarge ||
            s == Status::BadEncodingLimitsExceeded || s == Status::BadRequestTooLarge);
}

StatusCode readOperationLimits(UaClient &client, uint32_t &browseBatch, uint32_t &readBatch)
{
    std::vector<ReadValueId> ids;
    for (uint32_t id : {kMaxNodesPerBrowse, kMaxNodesPerRead, kMaxBrowseContinuationPoints})
        ids.push_back({NodeId::numericId(id), AttributeId::Value});
    ReadResponse response;
    if (StatusCode s = client.read(ids, response))
        return s;
    // 0 means "no limit"; a server without these nodes simply gives bad statuses.
    if (const uint32_t v = limitValue(response.results[0]))
        browseBatch = std::min(browseBatch, v);
    if (const uint32_t v = limitValue(response.results[1]))
        readBatch = std::max<uint32_t>(1, std::min(readBatch, v));
    // The continuation point limit caps the browse batch as well, since each node browsed may
    // leave one open. For example, caps of 1000, MaxNodesPerBrowse 500 and 100 continuation points
    // give a batch of 100.
    if (const uint32_t v = limitValue(response.results[2]))
        browseBatch = std::min(browseBatch, v);
    return Status::Good;
}

StatusCode resolveDataTypeCodes(UaClient &client, uint32_t browseBatch, const StepCheck &step,
                                std::unordered_map<NodeId, int32_t, NodeIdHash> &codes)
{
    // A batch of 0 would never advance the loop below, so it is raised to 1.
    browseBatch = std::max<uint32_t>(1, browseBatch);
    // Each unknown type is followed up its HasSubtype chain until a type with a code, or a
    // standard type that can have none, is reached.
    std::unordered_map<NodeId, NodeId, NodeIdHash> cursor; // unresolved type -> type to ask next
    for (auto &[type, code] : codes) {
        code = dataTypeCodeOf(type);
        if (code == DataTypeCode::Unknown && !type.isNull() && !isTerminalDataType(type))
            cursor.emplace(type, type);
    }
    // Each round browses one supertype level for every type still in cursor, and types left after
    // kMaxTypeDepth rounds keep Unknown. The keys are copied first because the loop erases from
    // cursor.
    for (int depth = 0; depth < kMaxTypeDepth && !cursor.empty(); ++depth) {
        std::vector<NodeId> keys;
        for (const auto &c : cursor)
            keys.push_back(c.first);
        for (size_t at = 0; at < keys.size(); at += browseBatch) {
            if (StatusCode s = step(0))
                return s;
            const size_t n = std::min<size_t>(browseBatch, keys.size() - at);
            std::vector<BrowseDescription> descriptions;
            for (size_t i = 0; i < n; ++i) {
                BrowseDescription d;
                d.nodeId = cursor[keys[at + i]];
                d.browseDirection = 1; // inverse: towards the supertype
                d.referenceTypeId = NodeId::numericId(kHasSubtype);
                d.includeSubtypes = false;
                d.nodeClassMask = NodeClass::DataType;
                d.resultMask = 0;
                descriptions.push_back(std::move(d));
            }
            BrowseResponse response;
            if (StatusCode s = client.browse(descriptions, 1, response))
                return s;

            for (size_t i = 0; i < n; ++i) {
                const NodeId &key = keys[at + i];
                const BrowseResult &r = response.results[i];
                // Only the first reference is used, so any continuation point is released at once
                // and the answer is ignored.
                if (!r.continuationPoint.empty() && client.isConnected()) {
                    BrowseResponse ignored;
                    client.browseNext(true, {r.continuationPoint}, ignored);
                }
                if (isBad(r.statusCode) || r.references.empty() || !isLocal(r.references[0].nodeId)) {
                    cursor.erase(key);
                    continue;
                }
                const NodeId parent = r.references[0].nodeId.nodeId;
                const int32_t code = dataTypeCodeOf(parent);
                // A parent equal to the node just browsed ends the walk instead of repeating it
                // forever. Example: T's parent is an unknown custom type P whose parent is Int32;
                // round one sets cursor[T] to P, and round two gives T the code of Int32.
                if (code != DataTypeCode::Unknown || isTerminalDataType(parent) || parent == cursor[key]) {
                    codes[key] = code;
                    cursor.erase(key);
                } else {
                    cursor[key] = parent;
                }
            }
            if (StatusCode s = step(n))
                return s;
        }
    }
    return Status::Good;
}

} // namespace uaprobe
