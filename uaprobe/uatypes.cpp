/*
 * Renders NodeIds as text and hashes them for unordered containers. For each type, the hash reads
 * only fields that NodeId's operator== compares, so equal ids hash alike.
 */
#include "uatypes.h"

#include <cstdio>
#include <functional>

namespace uaprobe {

std::string NodeId::toString() const
{
    std::string s;
    // Namespace 0 gets no prefix: numeric 85 in ns 0 gives "i=85", and in ns 2 it gives
    // "ns=2;i=85".
    if (namespaceIndex)
        s = "ns=" + std::to_string(namespaceIndex) + ";";
    switch (type) {
    case Type::Numeric: return s + "i=" + std::to_string(numeric);
    case Type::String: return s + "s=" + text;
    case Type::Guid: {
        char buf[48];
        std::snprintf(buf, sizeof buf, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X", guid.data1, guid.data2,
                      guid.data3, guid.data4[0], guid.data4[1], guid.data4[2], guid.data4[3], guid.data4[4],
                      guid.data4[5], guid.data4[6], guid.data4[7]);
        return s + "g=" + buf;
    }
    case Type::ByteString: {
        static const char hex[] = "0123456789ABCDEF";
        std::string h;
        // Each byte becomes two uppercase hex digits, e.g. bytes 0x0A 0xFF give "b=0AFF".
        for (unsigned char c : text) {
            h.push_back(hex[c >> 4]);
            h.push_back(hex[c & 15]);
        }
        return s + "b=" + h;
    }
    }
    // This is reached only for a type value outside the four enumerators, and returns the prefix
    // alone.
    return s;
}

size_t NodeIdHash::operator()(const NodeId &n) const
{
    size_t h = std::hash<uint32_t>()(n.namespaceIndex * 31u + static_cast<uint32_t>(n.type));
    switch (n.type) {
    case NodeId::Type::Numeric: return h ^ (std::hash<uint32_t>()(n.numeric) * 0x9E3779B97F4A7C15ull);
    case NodeId::Type::Guid: return h ^ std::hash<uint32_t>()(n.guid.data1) ^ (n.guid.data2 << 7);
    default: return h ^ (std::hash<std::string>()(n.text) * 0x9E3779B97F4A7C15ull);
    }
}

} // namespace uaprobe
