#include "datatypemap.h"

namespace uaprobe {

namespace {
struct TypeRow
{
    uint32_t id; // namespace 0
    int32_t code;
};

// Built-in types 1..15 and the standard subtypes that are encoded as one of them; a server's own
// subtypes are found by following HasSubtype up to one of these.
constexpr TypeRow kTypes[] = {
    {1, DataTypeCode::Boolean},
    {2, DataTypeCode::Int8},
    {3, DataTypeCode::UInt8},
    {4, DataTypeCode::Int16},
    {5, DataTypeCode::UInt16},
    {6, DataTypeCode::Int32},
    {7, DataTypeCode::UInt32},
    {8, DataTypeCode::Int64},
    {9, DataTypeCode::UInt64},
    {10, DataTypeCode::Float},
    {11, DataTypeCode::Double},
    {12, DataTypeCode::String},
    {13, DataTypeCode::DateTime},
    {14, DataTypeCode::Guid},
    {15, DataTypeCode::ByteString},
    {30, DataTypeCode::ByteString}, // Image
    {94, DataTypeCode::UInt32}, // PermissionType
    {95, DataTypeCode::UInt16}, // AccessRestrictionType
    {288, DataTypeCode::UInt32}, // IntegerId
    {289, DataTypeCode::UInt32}, // Counter
    {290, DataTypeCode::Double}, // Duration
    {291, DataTypeCode::String}, // NumericRange
    {294, DataTypeCode::DateTime}, // UtcTime
    {295, DataTypeCode::String}, // LocaleId
    {311, DataTypeCode::ByteString}, // ApplicationInstanceCertificate
    {347, DataTypeCode::UInt32}, // AttributeWriteMask
    {521, DataTypeCode::ByteString}, // ContinuationPoint
    {2000, DataTypeCode::ByteString}, // ImageBMP
    {2001, DataTypeCode::ByteString}, // ImageGIF
    {2002, DataTypeCode::ByteString}, // ImageJPG
    {2003, DataTypeCode::ByteString}, // ImagePNG
    {11737, DataTypeCode::UInt64}, // BitFieldMaskDataType
    {12877, DataTypeCode::String}, // NormalizedString
    {12878, DataTypeCode::String}, // DecimalString
    {12879, DataTypeCode::String}, // DurationString
    {12880, DataTypeCode::String}, // TimeString
    {12881, DataTypeCode::String}, // DateString
    {15031, DataTypeCode::UInt8}, // AccessLevelType
    {15033, DataTypeCode::UInt8}, // EventNotifierType
    {15406, DataTypeCode::UInt32}, // AccessLevelExType
    {15583, DataTypeCode::UInt32}, // DataSetFieldContentMask
    {15642, DataTypeCode::UInt32}, // UadpNetworkMessageContentMask
    {15646, DataTypeCode::UInt32}, // UadpDataSetMessageContentMask
    {15654, DataTypeCode::UInt32}, // JsonNetworkMessageContentMask
    {15658, DataTypeCode::UInt32}, // JsonDataSetMessageContentMask
    {15904, DataTypeCode::UInt16}, // DataSetFieldFlags
    {16307, DataTypeCode::ByteString}, // AudioDataType
    {17588, DataTypeCode::UInt32}, // Index
    {18956, DataTypeCode::UInt32}, // LldpSystemCapabilitiesMap
    {19749, DataTypeCode::UInt32}, // LogRecordMask
    {20998, DataTypeCode::UInt32}, // VersionTime
    {23564, DataTypeCode::UInt32}, // TrustListValidationOptions
    {23751, DataTypeCode::String}, // UriString
    {24263, DataTypeCode::String}, // SemanticVersionString
    {24277, DataTypeCode::UInt32}, // PasswordOptionsMask
    {24279, DataTypeCode::UInt32}, // UserConfigurationMask
    {25517, DataTypeCode::UInt32}, // PubSubConfigurationRefMask
    {25726, DataTypeCode::String}, // EncodedTicket
    {31917, DataTypeCode::UInt32}, // Handle
    {31918, DataTypeCode::String}, // TrimmedString
    {32251, DataTypeCode::UInt16}, // AlarmMask
    {29, DataTypeCode::Int32}, // Enumeration: every enumeration travels as an Int32
};

// Standard abstract or structured types with no code of their own.
constexpr uint32_t kTerminal[] = {
    0,  // null
    16, // XmlElement
    17, // NodeId
    18, // ExpandedNodeId
    19, // StatusCode
    20, // QualifiedName
    21, // LocalizedText
    22, // Structure
    23, // DataValue
    24, // BaseDataType
    25, // DiagnosticInfo
    26, // Number
    27, // Integer
    28, // UInteger
    50, // Decimal
};
} // namespace

int32_t dataTypeCodeOf(const NodeId &dataType)
{
    if (dataType.namespaceIndex != 0 || dataType.type != NodeId::Type::Numeric)
        return DataTypeCode::Unknown;
    for (const TypeRow &row : kTypes) {
        if (row.id == dataType.numeric)
            return row.code;
    }
    return DataTypeCode::Unknown;
}

bool isTerminalDataType(const NodeId &dataType)
{
    if (dataType.namespaceIndex != 0 || dataType.type != NodeId::Type::Numeric)
        return false;
    for (uint32_t id : kTerminal) {
        if (id == dataType.numeric)
            return true;
    }
    return false;
}

} // namespace uaprobe
