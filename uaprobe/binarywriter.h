#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "uatypes.h"

namespace uaprobe {

// Encodes the OPC UA binary encoding into a growing buffer with an upper bound; writing past the
// bound fails with BadEncodingLimitsExceeded and the failure sticks like the reader's.
class BinaryWriter
{
public:
    explicit BinaryWriter(size_t maxSize = 64u * 1024u * 1024u);

    StatusCode status() const { return m_status; }
    const std::string &bytes() const { return m_buf; }
    std::string takeBytes() { return std::move(m_buf); }
    size_t size() const { return m_buf.size(); }

    StatusCode writeBoolean(bool v) { return writeUInt8(v ? 1 : 0); }
    StatusCode writeUInt8(uint8_t v);
    StatusCode writeUInt16(uint16_t v);
    StatusCode writeUInt32(uint32_t v);
    StatusCode writeInt32(int32_t v) { return writeUInt32(static_cast<uint32_t>(v)); }
    StatusCode writeUInt64(uint64_t v);
    StatusCode writeInt64(int64_t v) { return writeUInt64(static_cast<uint64_t>(v)); }
    StatusCode writeDouble(double v);
    StatusCode writeBytes(const void *data, size_t n);
    // Overwrites 4 bytes already written (message sizes known only at the end).
    StatusCode patchUInt32(size_t at, uint32_t v);
    StatusCode writeString(const std::string &v);
    // A null string (length -1), distinct from an empty one.
    StatusCode writeNullString() { return writeInt32(-1); }
    StatusCode writeByteString(const ByteString &v) { return writeString(v); }
    StatusCode writeDateTime(DateTime v) { return writeInt64(v); }
    StatusCode writeGuid(const Guid &v);
    StatusCode writeNodeId(const NodeId &v);
    StatusCode writeExpandedNodeId(const ExpandedNodeId &v);
    StatusCode writeQualifiedName(const QualifiedName &v);
    StatusCode writeLocalizedText(const LocalizedText &v);
    StatusCode writeExtensionObject(const ExtensionObject &v);
    StatusCode writeStringArray(const std::vector<std::string> &v);

private:
    bool room(size_t n);
    StatusCode writeNodeIdWithFlags(const NodeId &v, uint8_t flags);

    std::string m_buf;
    size_t m_maxSize;
    StatusCode m_status = Status::Good;
};

} // namespace uaprobe
