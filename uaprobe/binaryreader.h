#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "uatypes.h"

namespace uaprobe {

// Decodes the OPC UA binary encoding from a bounded buffer. Every read checks the bytes left before
// it touches them; the first failure sticks, so a decoder can read a whole structure and then ask
// status() once. Nothing is ever read past the end.
class BinaryReader
{
public:
    BinaryReader(const uint8_t *data, size_t size);
    explicit BinaryReader(const std::string &bytes);

    StatusCode status() const { return m_status; }
    size_t position() const { return m_pos; }
    size_t remaining() const { return m_status ? 0 : m_size - m_pos; }
    bool atEnd() const { return m_pos == m_size; }
    const uint8_t *current() const { return m_data + m_pos; }

    // Marks the buffer as failed (a decoder found a value it cannot accept).
    StatusCode fail(StatusCode s);

    StatusCode readBoolean(bool &v);
    StatusCode readUInt8(uint8_t &v);
    StatusCode readInt8(int8_t &v);
    StatusCode readUInt16(uint16_t &v);
    StatusCode readInt16(int16_t &v);
    StatusCode readUInt32(uint32_t &v);
    StatusCode readInt32(int32_t &v);
    StatusCode readUInt64(uint64_t &v);
    StatusCode readInt64(int64_t &v);
    StatusCode readFloat(float &v);
    StatusCode readDouble(double &v);
    StatusCode readBytes(uint8_t *out, size_t n);
    StatusCode skip(size_t n);
    // String and ByteString: Int32 length, -1 for null (read as empty).
    StatusCode readString(std::string &v);
    StatusCode readByteString(ByteString &v) { return readString(v); }
    StatusCode readDateTime(DateTime &v) { return readInt64(v); }
    StatusCode readStatusCode(StatusCode &v) { return readUInt32(v); }
    StatusCode readGuid(Guid &v);
    StatusCode readNodeId(NodeId &v);
    StatusCode readExpandedNodeId(ExpandedNodeId &v);
    StatusCode readQualifiedName(QualifiedName &v);
    StatusCode readLocalizedText(LocalizedText &v);
    StatusCode readExtensionObject(ExtensionObject &v);
    StatusCode readVariant(Variant &v);
    StatusCode readDataValue(DataValue &v);
    StatusCode skipDiagnosticInfo();
    // Array length: -1 (null) reads as 0; a length that cannot fit in the bytes left fails at once,
    // so a hostile length never makes us allocate.
    StatusCode readArrayLength(int32_t &n, size_t minElementSize = 1);

    template<typename T, typename F>
    StatusCode readArray(std::vector<T> &out, F &&readOne, size_t minElementSize = 1)
    {
        int32_t n = 0;
        if (readArrayLength(n, minElementSize))
            return m_status;
        out.clear();
        out.resize(static_cast<size_t>(n));
        for (auto &e : out) {
            if (readOne(*this, e))
                return m_status;
        }
        return m_status;
    }

private:
    bool need(size_t n);
    StatusCode readNodeIdBody(uint8_t encoding, NodeId &v);
    StatusCode readVariantBody(Variant &v, int depth);
    StatusCode skipValue(uint8_t type, int depth);
    StatusCode skipDiagnosticInfo(int depth);
    StatusCode readDataValue(DataValue &v, int depth);

    const uint8_t *m_data;
    size_t m_size;
    size_t m_pos = 0;
    StatusCode m_status = Status::Good;
};

} // namespace uaprobe
