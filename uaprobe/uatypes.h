#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "statuscodes.h"

namespace uaprobe {

using ByteString = std::string; // raw bytes; an empty value and a null value are treated alike
using DateTime = int64_t;       // 100 ns ticks since 1601-01-01 UTC

struct Guid
{
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    std::array<uint8_t, 8> data4{};
    bool operator==(const Guid &) const = default;
};

struct NodeId
{
    enum class Type : uint8_t { Numeric = 0, String = 3, Guid = 4, ByteString = 5 };

    uint16_t namespaceIndex = 0;
    Type type = Type::Numeric;
    uint32_t numeric = 0;
    std::string text; // string or byte-string identifier
    Guid guid;

    static NodeId numericId(uint32_t id, uint16_t ns = 0)
    {
        NodeId n;
        n.namespaceIndex = ns;
        n.numeric = id;
        return n;
    }
    static NodeId stringId(std::string s, uint16_t ns)
    {
        NodeId n;
        n.namespaceIndex = ns;
        n.type = Type::String;
        n.text = std::move(s);
        return n;
    }
    bool isNull() const { return namespaceIndex == 0 && type == Type::Numeric && numeric == 0; }
    bool isNumeric(uint32_t id, uint16_t ns = 0) const
    {
        return type == Type::Numeric && namespaceIndex == ns && numeric == id;
    }
    bool operator==(const NodeId &o) const
    {
        if (namespaceIndex != o.namespaceIndex || type != o.type)
            return false;
        switch (type) {
        case Type::Numeric: return numeric == o.numeric;
        case Type::Guid: return guid == o.guid;
        default: return text == o.text;
        }
    }
    // "ns=2;s=Name" form, for messages and as a map key.
    std::string toString() const;
};

struct NodeIdHash
{
    size_t operator()(const NodeId &n) const;
};

struct ExpandedNodeId
{
    NodeId nodeId;
    std::string namespaceUri;
    uint32_t serverIndex = 0;
};

struct QualifiedName
{
    uint16_t namespaceIndex = 0;
    std::string name;
};

struct LocalizedText
{
    std::string locale;
    std::string text;
};

// The body of an extension object is kept as bytes; services decode the ones they know.
struct ExtensionObject
{
    NodeId typeId;
    uint8_t encoding = 0; // 0 no body, 1 binary, 2 XML
    ByteString body;
};

// Only scalars of the types the scan needs keep their value; everything else is skipped safely.
struct Variant
{
    uint8_t type = 0; // built-in type id, 0 for empty
    bool isArray = false;
    int32_t arrayLength = -1; // elements of an array (0 for a null one), -1 for a scalar
    // The first elements of an array of UInt32 (array dimensions), at most kKeptElements.
    std::vector<uint32_t> unsignedArray;
    static constexpr size_t kKeptElements = 64;
    uint64_t unsignedValue = 0;
    int64_t signedValue = 0;
    double doubleValue = 0;
    std::string text; // String, ByteString
    NodeId nodeId;
    LocalizedText localizedText;
    QualifiedName qualifiedName;
};

struct DataValue
{
    bool hasValue = false;
    Variant value;
    StatusCode status = Status::Good;
};

// Built-in type ids of the binary encoding.
namespace BuiltinType {
constexpr uint8_t Boolean = 1, SByte = 2, Byte = 3, Int16 = 4, UInt16 = 5, Int32 = 6, UInt32 = 7, Int64 = 8,
                  UInt64 = 9, Float = 10, Double = 11, String = 12, DateTime = 13, Guid = 14, ByteString = 15,
                  XmlElement = 16, NodeId = 17, ExpandedNodeId = 18, StatusCode = 19, QualifiedName = 20,
                  LocalizedText = 21, ExtensionObject = 22, DataValue = 23, Variant = 24, DiagnosticInfo = 25;
}

} // namespace uaprobe
