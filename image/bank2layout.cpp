/*
 * Finds the node id inside a request record and reads it back from an image in the form that
 * identifierType selects. It is the reading counterpart of the packer's writeNodeId.
 */
#include "bank2layout.h"

namespace Bank2 {

int nodeIdOffset()
{
    // The offset follows the table rather than a constant: it is 4 with the current table, and -1
    // if no node-id field is present.
    for (const RequestField &f : RequestFields) {
        if (f.kind == FieldKind::NodeId)
            return f.offset;
    }
    return -1;
}

quint32 readNodeId(const ByteReader &image, qint64 offset, TOPC_UA_Var &var)
{
    namespace N = NodeIdLayout;
    // identifierType must already be read, for example by readRecord, because it picks the form.
    // For the text forms only the address is stored, and the length is returned so the caller can
    // fetch the text.
    const qint64 at = offset + nodeIdOffset();
    switch (var.identifierType) {
    case N::Numeric:
        var.numeric = image.u32At(at + N::ValueOffset);
        return 0;
    case N::Guid:
        var.Guid.data1 = image.u32At(at + N::Data1Offset);
        var.Guid.data2 = image.u16At(at + N::Data2Offset);
        var.Guid.data3 = image.u16At(at + N::Data3Offset);
        for (int k = 0; k < 8; ++k)
            image.u8(at + N::Data4Offset + k, var.Guid.data4[k]);
        return 0;
    case N::String:
        var.Astring_add = image.u32At(at + N::AddressOffset);
        return image.u32At(at + N::LengthOffset);
    case N::ByteString:
        var.byteString_add = image.u32At(at + N::AddressOffset);
        return image.u32At(at + N::LengthOffset);
    default:
        return 0;
    }
}

} // namespace Bank2
