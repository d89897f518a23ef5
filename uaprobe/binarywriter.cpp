/*
 * Encodes values little-endian into m_buf, and every write goes through room(), which refuses any
 * write that would take the buffer past m_maxSize. The first failure is stored in m_status; after
 * that room() returns false, so all later writes add nothing and return the same status, and a
 * caller can encode a whole message and test status() once. Composite encoders such as NodeId,
 * ExpandedNodeId, LocalizedText and ExtensionObject call the primitive writers in sequence and
 * return the status left by the last one. patchUInt32 fills in a field, such as a size, after the
 * bytes that follow it are written.
 */
#include "binarywriter.h"

#include <cstring>
#include <limits>

namespace uaprobe {

BinaryWriter::BinaryWriter(size_t maxSize)
    : m_maxSize(maxSize)
{
}

bool BinaryWriter::room(size_t n)
{
    if (m_status)
        return false;
    // Comparing n with the space left, rather than adding n to the size, cannot overflow even for
    // a huge n; the subtraction stays non-negative because every append is checked here first.
    if (n > m_maxSize - m_buf.size()) {
        m_status = Status::BadEncodingLimitsExceeded;
        return false;
    }
    return true;
}

StatusCode BinaryWriter::writeBytes(const void *data, size_t n)
{
    // A zero-length write adds nothing, so append is never called with a possibly null pointer.
    if (room(n) && n)
        m_buf.append(static_cast<const char *>(data), n);
    return m_status;
}

StatusCode BinaryWriter::writeUInt8(uint8_t v)
{
    if (room(1))
        m_buf.push_back(static_cast<char>(v));
    return m_status;
}

StatusCode BinaryWriter::writeUInt16(uint16_t v)
{
    // Least significant byte first: 0x1234 is written as 0x34 then 0x12.
    const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    return writeBytes(b, 2);
}

StatusCode BinaryWriter::writeUInt32(uint32_t v)
{
    const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
                          static_cast<uint8_t>(v >> 24)};
    return writeBytes(b, 4);
}

StatusCode BinaryWriter::writeUInt64(uint64_t v)
{
    // Low word first keeps the 64-bit value little-endian; if the first half fails, the second
    // call fails too and returns the stored status.
    writeUInt32(static_cast<uint32_t>(v));
    return writeUInt32(static_cast<uint32_t>(v >> 32));
}

StatusCode BinaryWriter::writeDouble(double v)
{
    uint64_t u = 0;
    // memcpy takes the double's bit pattern without breaking aliasing rules.
    std::memcpy(&u, &v, sizeof u);
    return writeUInt64(u);
}

StatusCode BinaryWriter::patchUInt32(size_t at, uint32_t v)
{
    if (m_status)
        return m_status;
    // Checked in two steps so at + 4 is never computed: with 10 bytes written, at 7 leaves 3 bytes
    // and fails. The failure sticks like any other.
    if (at > m_buf.size() || m_buf.size() - at < 4)
        return m_status = Status::BadEncodingError;
    for (int i = 0; i < 4; ++i)
        m_buf[at + i] = static_cast<char>(v >> (8 * i));
    return m_status;
}

StatusCode BinaryWriter::writeString(const std::string &v)
{
    // The length prefix is an Int32, so a longer string cannot be encoded at all.
    if (v.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        return m_status = Status::BadEncodingLimitsExceeded;
    writeInt32(static_cast<int32_t>(v.size()));
    return writeBytes(v.data(), v.size());
}

StatusCode BinaryWriter::writeStringArray(const std::vector<std::string> &v)
{
    writeInt32(static_cast<int32_t>(v.size()));
    for (const auto &s : v)
        writeString(s);
    return m_status;
}

StatusCode BinaryWriter::writeGuid(const Guid &v)
{
    writeUInt32(v.data1);
    writeUInt16(v.data2);
    writeUInt16(v.data3);
    return writeBytes(v.data4.data(), v.data4.size());
}

StatusCode BinaryWriter::writeNodeId(const NodeId &v)
{
    return writeNodeIdWithFlags(v, 0);
}

StatusCode BinaryWriter::writeNodeIdWithFlags(const NodeId &v, uint8_t flags)
{
    switch (v.type) {
    case NodeId::Type::Numeric:
        // The shortest form that holds the id, as servers expect from well-behaved clients.
        if (v.namespaceIndex == 0 && v.numeric <= 0xFF) {
            writeUInt8(0x00 | flags);
            return writeUInt8(static_cast<uint8_t>(v.numeric));
        }
        // Four-byte form: namespace 2, id 1000 is written as 0x01, 0x02, 0xE8, 0x03. Anything
        // larger takes the full form with a UInt16 namespace and a UInt32 id.
        if (v.namespaceIndex <= 0xFF && v.numeric <= 0xFFFF) {
            writeUInt8(0x01 | flags);
            writeUInt8(static_cast<uint8_t>(v.namespaceIndex));
            return writeUInt16(static_cast<uint16_t>(v.numeric));
        }
        writeUInt8(0x02 | flags);
        writeUInt16(v.namespaceIndex);
        return writeUInt32(v.numeric);
    case NodeId::Type::String:
        writeUInt8(0x03 | flags);
        writeUInt16(v.namespaceIndex);
        return writeString(v.text);
    case NodeId::Type::Guid:
        writeUInt8(0x04 | flags);
        writeUInt16(v.namespaceIndex);
        return writeGuid(v.guid);
    case NodeId::Type::ByteString:
        writeUInt8(0x05 | flags);
        writeUInt16(v.namespaceIndex);
        return writeByteString(v.text);
    }
    // Reached only when type holds a value outside the four cases above.
    return m_status = Status::BadEncodingError;
}

StatusCode BinaryWriter::writeExpandedNodeId(const ExpandedNodeId &v)
{
    // The two high bits of the NodeId's encoding byte announce the optional fields; they follow
    // the NodeId body, URI first, and an empty URI or a server index of 0 is left out.
    uint8_t flags = 0;
    if (!v.namespaceUri.empty())
        flags |= 0x80;
    if (v.serverIndex)
        flags |= 0x40;
    writeNodeIdWithFlags(v.nodeId, flags);
    if (flags & 0x80)
        writeString(v.namespaceUri);
    if (flags & 0x40)
        writeUInt32(v.serverIndex);
    return m_status;
}

StatusCode BinaryWriter::writeQualifiedName(const QualifiedName &v)
{
    writeUInt16(v.namespaceIndex);
    return writeString(v.name);
}

StatusCode BinaryWriter::writeLocalizedText(const LocalizedText &v)
{
    // An empty locale or text is left out rather than written as an empty string, so with both
    // empty only the mask byte 0 is written.
    uint8_t mask = 0;
    if (!v.locale.empty())
        mask |= 0x01;
    if (!v.text.empty())
        mask |= 0x02;
    writeUInt8(mask);
    if (mask & 0x01)
        writeString(v.locale);
    if (mask & 0x02)
        writeString(v.text);
    return m_status;
}

StatusCode BinaryWriter::writeExtensionObject(const ExtensionObject &v)
{
    writeNodeId(v.typeId);
    writeUInt8(v.encoding);
    // Encoding 0 means no body; any other value is followed by the body as a ByteString.
    if (v.encoding != 0)
        writeByteString(v.body);
    return m_status;
}

} // namespace uaprobe
