#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "services.h"

namespace uaprobe {

// A node the verification asks about, and whether its value is needed (for a length that depends on it).
struct NodeQuery
{
    NodeId nodeId;
    bool readValue = false;
};

// What a server says of one node: its attributes as far as it gave them.
struct NodeFacts
{
    // The NodeClass read's status: bad when the server does not know the node or refuses it.
    StatusCode status = Status::Good;
    int32_t nodeClass = 0;
    std::optional<NodeId> dataTypeId;
    // The configuration's code of that type, once the type hierarchy has been followed.
    int32_t dataType = -1;
    std::optional<int32_t> valueRank;
    std::vector<uint32_t> arrayDimensions; // empty when not given
    std::optional<uint8_t> accessLevel;
    // The current value, when asked for and given.
    bool hasValue = false;
    StatusCode valueStatus = Status::Good;
    uint8_t valueType = 0;
    bool valueIsArray = false;
    int32_t valueArrayLength = -1;
    size_t valueBytes = 0; // a String or ByteString scalar's length in bytes
};

// The attributes read per node, in this order; the value last, only when asked for.
std::vector<ReadValueId> attributesToRead(const NodeQuery &query);
size_t attributeCount(const NodeQuery &query);

// The facts in the answers to attributesToRead(query), count of them (fewer than asked leaves the
// rest unknown). The data type's code is its code without following the hierarchy.
NodeFacts factsFrom(const DataValue *values, size_t count);

} // namespace uaprobe
