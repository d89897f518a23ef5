/*
 * Builds the fixed list of attribute reads for one node and turns the server's answers back into
 * NodeFacts. attributesToRead and factsFrom share one order: NodeClass, DataType, ValueRank,
 * ArrayDimensions and AccessLevel at indexes 0 to 4, then the Value at index 5 only when the query
 * asks for it. attributeCount gives the length of that list, so a caller can slice a batched Read
 * response into each node's answers. factsFrom accepts fewer answers than were asked for and
 * leaves the missing fields at their defaults.
 */
#include "nodefacts.h"

#include "datatypemap.h"

namespace uaprobe {

namespace {
// Stands in for an AttributeId member as the fourth entry of kAttributes; factsFrom reads its
// answer at index 3.
constexpr uint32_t kArrayDimensions = 16;
// factsFrom reads the answers by position, so reordering this list without changing its indexes
// would put each answer into the wrong field.
const uint32_t kAttributes[] = {AttributeId::NodeClass, AttributeId::DataType, AttributeId::ValueRank,
                                kArrayDimensions, AttributeId::AccessLevel};
// 5, which is also the index of the Value answer when it is read.
constexpr size_t kFixedAttributes = std::size(kAttributes);

// An answer counts only when it carries a value and its status is not flagged by isBad; any status
// that isBad does not flag still passes.
bool usable(const DataValue &v)
{
    return v.hasValue && !isBad(v.status);
}

// Only scalar integers of 32 bits or fewer qualify, so the int32_t and uint8_t casts in factsFrom
// only ever see values of these six types.
bool isIntegerScalar(const Variant &v)
{
    if (v.isArray)
        return false;
    switch (v.type) {
    case BuiltinType::SByte:
    case BuiltinType::Byte:
    case BuiltinType::Int16:
    case BuiltinType::UInt16:
    case BuiltinType::Int32:
    case BuiltinType::UInt32:
        return true;
    default:
        return false;
    }
}
} // namespace

// 6 when readValue is set, else 5.
size_t attributeCount(const NodeQuery &query)
{
    return kFixedAttributes + (query.readValue ? 1 : 0);
}

std::vector<ReadValueId> attributesToRead(const NodeQuery &query)
{
    std::vector<ReadValueId> ids;
    ids.reserve(attributeCount(query));
    for (uint32_t attribute : kAttributes)
        ids.push_back({query.nodeId, attribute});
    if (query.readValue)
        ids.push_back({query.nodeId, AttributeId::Value});
    return ids;
}

// The node's status comes from the NodeClass answer alone. With no answers it is
// BadUnexpectedError. A bad NodeClass status is kept as the server gave it, and a good one with no
// integer class becomes BadUnexpectedError. Every later field is filled only when its answer is
// present, usable and of the expected shape.
NodeFacts factsFrom(const DataValue *values, size_t count)
{
    NodeFacts f;
    if (count == 0) {
        f.status = Status::BadUnexpectedError;
        return f;
    }
    const DataValue &nodeClass = values[0];
    f.status = nodeClass.status;
    if (usable(nodeClass) && isIntegerScalar(nodeClass.value))
        f.nodeClass = static_cast<int32_t>(nodeClass.value.signedValue);
    else if (!isBad(f.status))
        f.status = Status::BadUnexpectedError; // a node without a class cannot be judged
    // DataType must be a scalar NodeId; dataTypeCodeOf maps that id to the configuration's code.
    if (count > 1 && usable(values[1]) && values[1].value.type == BuiltinType::NodeId &&
        !values[1].value.isArray) {
        f.dataTypeId = values[1].value.nodeId;
        f.dataType = dataTypeCodeOf(*f.dataTypeId);
    }
    if (count > 2 && usable(values[2]) && isIntegerScalar(values[2].value))
        f.valueRank = static_cast<int32_t>(values[2].value.signedValue);
    // ArrayDimensions is taken only as a UInt32 array; any other shape leaves the vector empty,
    // the same as not given.
    if (count > 3 && usable(values[3]) && values[3].value.isArray &&
        values[3].value.type == BuiltinType::UInt32)
        f.arrayDimensions = values[3].value.unsignedArray;
    // The uint8_t cast keeps the low 8 bits of the value.
    if (count > 4 && usable(values[4]) && isIntegerScalar(values[4].value))
        f.accessLevel = static_cast<uint8_t>(values[4].value.unsignedValue);
    // Reached only when readValue was set and the sixth answer arrived. valueStatus is kept even
    // when the value is unusable, so a bad read can be told from a missing one. A value of type 0
    // counts as no value, and valueBytes stays 0 for arrays.
    if (count > kFixedAttributes) {
        const DataValue &value = values[kFixedAttributes];
        f.valueStatus = value.status;
        f.hasValue = usable(value) && value.value.type != 0;
        if (f.hasValue) {
            f.valueType = value.value.type;
            f.valueIsArray = value.value.isArray;
            f.valueArrayLength = value.value.arrayLength;
            if (!f.valueIsArray &&
                (value.value.type == BuiltinType::String || value.value.type == BuiltinType::ByteString))
                f.valueBytes = value.value.text.size();
        }
    }
    return f;
}

} // namespace uaprobe
