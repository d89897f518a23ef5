/*
 * Decodes little-endian OPC UA binary data from a borrowed byte buffer, keeping a read position
 * and one sticky status. Every read first asks need whether enough bytes remain. The first failure
 * is stored, and all later reads then do nothing and return it, so callers can chain many reads
 * and test the status once. Composite readers for node ids, texts, extension objects, variants and
 * data values are built from the primitive ones, and skipValue consumes values whose content is
 * not kept. Variants, data values and diagnostic infos nest through a depth counter that is
 * checked against kMaxDepth.
 */
#include "binaryreader.h"

#include <cstring>

namespace uaprobe {

namespace {
// Variants may hold variants, data values and diagnostic infos; deeper nesting is refused.
constexpr int kMaxDepth = 16;
} // namespace

// A null buffer is treated as empty, so any read of one or more bytes fails with BadDecodingError.
BinaryReader::BinaryReader(const uint8_t *data, size_t size)
    : m_data(data)
    , m_size(data ? size : 0)
{
}

// Only the string's data pointer is kept, so the string must outlive the reader and stay
// unmodified while it is read.
BinaryReader::BinaryReader(const std::string &bytes)
    : BinaryReader(reinterpret_cast<const uint8_t *>(bytes.data()), bytes.size())
{
}

// Stores s only when no error is stored yet, so the first failure wins. It returns the stored
// status either way.
StatusCode BinaryReader::fail(StatusCode s)
{
    if (!m_status)
        m_status = s;
    return m_status;
}

bool BinaryReader::need(size_t n)
{
    if (m_status)
        return false;
    // This is written as n > m_size - m_pos so a huge n cannot wrap around, and m_pos never passes
    // m_size. For example, with size 10 and position 8, need(3) fails and need(2) succeeds.
    if (n > m_size - m_pos) {
        m_status = Status::BadDecodingError;
        return false;
    }
    return true;
}

StatusCode BinaryReader::readBytes(uint8_t *out, size_t n)
{
    if (!need(n))
        return m_status;
    if (n)
        std::memcpy(out, m_data + m_pos, n);
    m_pos += n;
    return m_status;
}

StatusCode BinaryReader::skip(size_t n)
{
    if (need(n))
        m_pos += n;
    return m_status;
}

StatusCode BinaryReader::readBoolean(bool &v)
{
    uint8_t b = 0;
    // Any nonzero byte reads as true. On failure b stays 0, so v becomes false.
    readUInt8(b);
    v = b != 0;
    return m_status;
}

StatusCode BinaryReader::readUInt8(uint8_t &v)
{
    if (need(1))
        v = m_data[m_pos++];
    return m_status;
}

StatusCode BinaryReader::readInt8(int8_t &v)
{
    uint8_t b = 0;
    readUInt8(b);
    v = static_cast<int8_t>(b);
    return m_status;
}

StatusCode BinaryReader::readUInt16(uint16_t &v)
{
    if (need(2)) {
        // Little-endian, so bytes 0x34 0x12 give 0x1234. readInt16 reinterprets 0xFFFF as -1.
        v = static_cast<uint16_t>(m_data[m_pos] | (m_data[m_pos + 1] << 8));
        m_pos += 2;
    }
    return m_status;
}

StatusCode BinaryReader::readInt16(int16_t &v)
{
    uint16_t u = 0;
    readUInt16(u);
    v = static_cast<int16_t>(u);
    return m_status;
}

StatusCode BinaryReader::readUInt32(uint32_t &v)
{
    if (need(4)) {
        v = static_cast<uint32_t>(m_data[m_pos]) | (static_cast<uint32_t>(m_data[m_pos + 1]) << 8)
            | (static_cast<uint32_t>(m_data[m_pos + 2]) << 16) | (static_cast<uint32_t>(m_data[m_pos + 3]) << 24);
        m_pos += 4;
    }
    return m_status;
}

StatusCode BinaryReader::readInt32(int32_t &v)
{
    uint32_t u = 0;
    readUInt32(u);
    v = static_cast<int32_t>(u);
    return m_status;
}

StatusCode BinaryReader::readUInt64(uint64_t &v)
{
    uint32_t lo = 0, hi = 0;
    readUInt32(lo);
    readUInt32(hi);
    v = (static_cast<uint64_t>(hi) << 32) | lo;
    return m_status;
}

StatusCode BinaryReader::readInt64(int64_t &v)
{
    uint64_t u = 0;
    readUInt64(u);
    v = static_cast<int64_t>(u);
    return m_status;
}

StatusCode BinaryReader::readFloat(float &v)
{
    uint32_t u = 0;
    readUInt32(u);
    std::memcpy(&v, &u, sizeof v);
    return m_status;
}

StatusCode BinaryReader::readDouble(double &v)
{
    uint64_t u = 0;
    readUInt64(u);
    std::memcpy(&v, &u, sizeof v);
    return m_status;
}

StatusCode BinaryReader::readString(std::string &v)
{
    int32_t len = 0;
    v.clear();
    if (readInt32(len))
        return m_status;
    // Length -1 marks a null string and 0 an empty one; both leave v empty. Any other negative
    // length is an error.
    if (len < -1)
        return fail(Status::BadDecodingError);
    if (len <= 0)
        return m_status;
    // This bounds the claimed length by the bytes left. A length of 1000000 with 20 bytes left
    // fails before anything is copied.
    if (!need(static_cast<size_t>(len)))
        return m_status;
    v.assign(reinterpret_cast<const char *>(m_data + m_pos), static_cast<size_t>(len));
    m_pos += static_cast<size_t>(len);
    return m_status;
}

StatusCode BinaryReader::readArrayLength(int32_t &n, size_t minElementSize)
{
    n = 0;
    if (readInt32(n))
        return m_status;
    if (n == -1) {
        n = 0;
        return m_status;
    }
    if (n < 0)
        return fail(Status::BadDecodingError);
    // Rejects counts that cannot fit even at minElementSize bytes each. For example, n = 1000 with
    // size 4 needs 4000 bytes, so 100 remaining bytes fail. The product is taken in 64 bits so a
    // large n cannot wrap, and a minElementSize of 0 skips this check.
    if (minElementSize && static_cast<uint64_t>(n) * minElementSize > remaining()) {
        n = 0;
        return fail(Status::BadDecodingError);
    }
    return m_status;
}

StatusCode BinaryReader::readGuid(Guid &v)
{
    readUInt32(v.data1);
    readUInt16(v.data2);
    readUInt16(v.data3);
    // The layout is a 4-byte field, then two 2-byte fields, then the raw data4 bytes.
    return readBytes(v.data4.data(), v.data4.size());
}

StatusCode BinaryReader::readNodeId(NodeId &v)
{
    uint8_t encoding = 0;
    if (readUInt8(encoding))
        return m_status;
    // The two high bits belong to ExpandedNodeId; a plain NodeId must not carry them.
    return readNodeIdBody(encoding, v);
}

StatusCode BinaryReader::readNodeIdBody(uint8_t encoding, NodeId &v)
{
    v = NodeId();
    // The encoding byte selects the layout. 0x00 is a one-byte id in namespace 0, 0x01 is a
    // one-byte namespace with a two-byte id, and 0x02 is full numeric. 0x03 to 0x05 are string,
    // Guid and byte string. Any other value, including one with high flag bits, fails.
    switch (encoding) {
    case 0x00: {
        uint8_t id = 0;
        readUInt8(id);
        v.numeric = id;
        break;
    }
    case 0x01: {
        uint8_t ns = 0;
        uint16_t id = 0;
        readUInt8(ns);
        readUInt16(id);
        v.namespaceIndex = ns;
        v.numeric = id;
        break;
    }
    case 0x02:
        readUInt16(v.namespaceIndex);
        readUInt32(v.numeric);
        break;
    case 0x03:
        readUInt16(v.namespaceIndex);
        v.type = NodeId::Type::String;
        readString(v.text);
        break;
    case 0x04:
        readUInt16(v.namespaceIndex);
        v.type = NodeId::Type::Guid;
        readGuid(v.guid);
        break;
    case 0x05:
        readUInt16(v.namespaceIndex);
        v.type = NodeId::Type::ByteString;
        readByteString(v.text);
        break;
    default:
        return fail(Status::BadDecodingError);
    }
    return m_status;
}

StatusCode BinaryReader::readExpandedNodeId(ExpandedNodeId &v)
{
    uint8_t flags = 0;
    v = ExpandedNodeId();
    if (readUInt8(flags))
        return m_status;
    // The low six bits choose the NodeId layout. Flag 0x80 adds a namespace URI and 0x40 a server
    // index, read in that order after the body.
    if (readNodeIdBody(flags & 0x3F, v.nodeId))
        return m_status;
    if (flags & 0x80)
        readString(v.namespaceUri);
    if (flags & 0x40)
        readUInt32(v.serverIndex);
    return m_status;
}

StatusCode BinaryReader::readQualifiedName(QualifiedName &v)
{
    readUInt16(v.namespaceIndex);
    return readString(v.name);
}

StatusCode BinaryReader::readLocalizedText(LocalizedText &v)
{
    uint8_t mask = 0;
    v = LocalizedText();
    if (readUInt8(mask))
        return m_status;
    // Parts whose bit is absent stay empty, because v was reset above.
    if (mask & 0x01)
        readString(v.locale);
    if (mask & 0x02)
        readString(v.text);
    return m_status;
}

StatusCode BinaryReader::readExtensionObject(ExtensionObject &v)
{
    v = ExtensionObject();
    readNodeId(v.typeId);
    readUInt8(v.encoding);
    if (m_status)
        return m_status;
    // Encoding 0 has no body. 1 and 2 carry a length-prefixed body kept as raw bytes, and anything
    // higher fails.
    if (v.encoding == 0)
        return m_status;
    if (v.encoding > 2)
        return fail(Status::BadDecodingError);
    return readByteString(v.body);
}

StatusCode BinaryReader::skipDiagnosticInfo()
{
    return skipDiagnosticInfo(0);
}

StatusCode BinaryReader::skipDiagnosticInfo(int depth)
{
    if (depth > kMaxDepth)
        return fail(Status::BadEncodingLimitsExceeded);
    uint8_t mask = 0;
    if (readUInt8(mask))
        return m_status;
    if (mask & 0x01)
        skip(4); // symbolic id
    if (mask & 0x02)
        skip(4); // namespace uri
    if (mask & 0x08)
        skip(4); // locale (comes before the localized text in the encoding)
    if (mask & 0x04)
        skip(4); // localized text
    // The additional info is a length-prefixed string, read into a discarded local.
    if (mask & 0x10) {
        std::string s;
        readString(s);
    }
    if (mask & 0x20)
        skip(4);
    // The inner diagnostic info recurses one level deeper and stops at kMaxDepth.
    if (mask & 0x40)
        skipDiagnosticInfo(depth + 1);
    return m_status;
}

StatusCode BinaryReader::skipValue(uint8_t type, int depth)
{
    std::string s;
    switch (type) {
    case BuiltinType::Boolean:
    case BuiltinType::SByte:
    case BuiltinType::Byte: return skip(1);
    case BuiltinType::Int16:
    case BuiltinType::UInt16: return skip(2);
    case BuiltinType::Int32:
    case BuiltinType::UInt32:
    case BuiltinType::Float:
    case BuiltinType::StatusCode: return skip(4);
    case BuiltinType::Int64:
    case BuiltinType::UInt64:
    case BuiltinType::Double:
    case BuiltinType::DateTime: return skip(8);
    case BuiltinType::Guid: return skip(16);
    case BuiltinType::String:
    case BuiltinType::ByteString:
    // These three share the length-prefixed layout, so readString consumes them.
    case BuiltinType::XmlElement: return readString(s);
    case BuiltinType::NodeId: {
        NodeId n;
        return readNodeId(n);
    }
    case BuiltinType::ExpandedNodeId: {
        ExpandedNodeId n;
        return readExpandedNodeId(n);
    }
    case BuiltinType::QualifiedName: {
        QualifiedName q;
        return readQualifiedName(q);
    }
    case BuiltinType::LocalizedText: {
        LocalizedText t;
        return readLocalizedText(t);
    }
    case BuiltinType::ExtensionObject: {
        ExtensionObject e;
        return readExtensionObject(e);
    }
    case BuiltinType::DataValue: {
        DataValue d;
        // Nested containers pass depth + 1, so chains of variants, data values and diagnostic
        // infos reach the kMaxDepth limit.
        return readDataValue(d, depth + 1);
    }
    case BuiltinType::Variant: {
        Variant v;
        return readVariantBody(v, depth + 1);
    }
    case BuiltinType::DiagnosticInfo: return skipDiagnosticInfo(depth + 1);
    default: return fail(Status::BadDecodingError);
    }
}

StatusCode BinaryReader::readVariant(Variant &v)
{
    return readVariantBody(v, 0);
}

StatusCode BinaryReader::readVariantBody(Variant &v, int depth)
{
    if (depth > kMaxDepth)
        return fail(Status::BadEncodingLimitsExceeded);
    v = Variant();
    uint8_t mask = 0;
    if (readUInt8(mask))
        return m_status;
    // The mask holds the type id in its low six bits, 0x80 for an array and 0x40 for array
    // dimensions.
    const uint8_t type = mask & 0x3F;
    if (type > BuiltinType::DiagnosticInfo)
        return fail(Status::BadDecodingError);
    v.type = type;
    v.isArray = (mask & 0x80) != 0;
    if (type == 0) {
        // An empty variant carries no value; array flags on it make no sense.
        if (mask & 0xC0)
            return fail(Status::BadDecodingError);
        return m_status;
    }
    if (v.isArray) {
        int32_t n = 0;
        if (readArrayLength(n))
            return m_status;
        v.arrayLength = n;
        for (int32_t i = 0; i < n && !m_status; ++i) {
            // Only UInt32 elements are kept, up to Variant::kKeptElements; later elements and all
            // other types go through skipValue, while arrayLength records the full count. A good
            // read returns a zero status, hence the negation. The loop stops at the first error.
            if (type == BuiltinType::UInt32 && v.unsignedArray.size() < Variant::kKeptElements) {
                uint32_t x = 0;
                if (!readUInt32(x))
                    v.unsignedArray.push_back(x);
            } else {
                skipValue(type, depth);
            }
        }
        if (mask & 0x40) {
            int32_t dims = 0;
            if (readArrayLength(dims, 4))
                return m_status;
            // readArrayLength(dims, 4) has already checked that dims × 4 bytes remain, so dims 2
            // skips 8 bytes within the buffer.
            skip(static_cast<size_t>(dims) * 4);
        }
        return m_status;
    }
    if (mask & 0x40)
        return fail(Status::BadDecodingError); // dimensions without an array
    // Scalars fill both signedValue and unsignedValue so callers can read either. Signed sources
    // are sign-extended, so SByte 0xFF gives signedValue -1 and unsignedValue 0xFFFFFFFFFFFFFFFF.
    // DateTime is kept as its raw Int64.
    switch (type) {
    case BuiltinType::Boolean:
    case BuiltinType::Byte: {
        uint8_t b = 0;
        readUInt8(b);
        v.unsignedValue = b;
        v.signedValue = b;
        break;
    }
    case BuiltinType::SByte: {
        int8_t b = 0;
        readInt8(b);
        v.signedValue = b;
        v.unsignedValue = static_cast<uint64_t>(b);
        break;
    }
    case BuiltinType::Int16: {
        int16_t x = 0;
        readInt16(x);
        v.signedValue = x;
        v.unsignedValue = static_cast<uint64_t>(x);
        break;
    }
    case BuiltinType::UInt16: {
        uint16_t x = 0;
        readUInt16(x);
        v.signedValue = x;
        v.unsignedValue = x;
        break;
    }
    case BuiltinType::Int32: {
        int32_t x = 0;
        readInt32(x);
        v.signedValue = x;
        v.unsignedValue = static_cast<uint64_t>(x);
        break;
    }
    case BuiltinType::UInt32:
    case BuiltinType::StatusCode: {
        uint32_t x = 0;
        readUInt32(x);
        v.signedValue = x;
        v.unsignedValue = x;
        break;
    }
    case BuiltinType::Int64:
    case BuiltinType::DateTime: {
        int64_t x = 0;
        readInt64(x);
        v.signedValue = x;
        v.unsignedValue = static_cast<uint64_t>(x);
        break;
    }
    case BuiltinType::UInt64: {
        readUInt64(v.unsignedValue);
        v.signedValue = static_cast<int64_t>(v.unsignedValue);
        break;
    }
    case BuiltinType::Float: {
        float f = 0;
        readFloat(f);
        v.doubleValue = f;
        break;
    }
    case BuiltinType::Double: readDouble(v.doubleValue); break;
    case BuiltinType::String:
    case BuiltinType::ByteString:
    case BuiltinType::XmlElement: readString(v.text); break;
    case BuiltinType::NodeId: readNodeId(v.nodeId); break;
    case BuiltinType::QualifiedName: readQualifiedName(v.qualifiedName); break;
    case BuiltinType::LocalizedText: readLocalizedText(v.localizedText); break;
    // Types not listed, such as Guid, ExtensionObject or a nested Variant, are consumed without
    // keeping their content.
    default: skipValue(type, depth); break;
    }
    return m_status;
}

StatusCode BinaryReader::readDataValue(DataValue &v)
{
    return readDataValue(v, 0);
}

StatusCode BinaryReader::readDataValue(DataValue &v, int depth)
{
    if (depth > kMaxDepth)
        return fail(Status::BadEncodingLimitsExceeded);
    v = DataValue();
    uint8_t mask = 0;
    if (readUInt8(mask))
        return m_status;
    // hasValue is set before decoding, so it stays true even when the variant fails.
    if (mask & 0x01) {
        v.hasValue = true;
        readVariantBody(v.value, depth + 1);
    }
    if (mask & 0x02)
        readStatusCode(v.status);
    // Fields are read in encoding order, not bit order: 0x04, then 0x10, then 0x08, then 0x20.
    // Timestamps are skipped, so only the value and status are kept.
    if (mask & 0x04)
        skip(8); // source timestamp
    if (mask & 0x10)
        skip(2); // source picoseconds
    if (mask & 0x08)
        skip(8); // server timestamp
    if (mask & 0x20)
        skip(2); // server picoseconds
    return m_status;
}

} // namespace uaprobe
