#pragma once

#include <cstdint>

#include "uatypes.h"

namespace uaprobe {

// Data type codes of the configuration: 0 Boolean ... 14 ByteString.
namespace DataTypeCode {
constexpr int32_t Boolean = 0, Int8 = 1, UInt8 = 2, Int16 = 3, UInt16 = 4, Int32 = 5, UInt32 = 6, Int64 = 7,
                  UInt64 = 8, Float = 9, Double = 10, String = 11, DateTime = 12, Guid = 13, ByteString = 14;
constexpr int32_t Unknown = -1;
} // namespace DataTypeCode

// The code of a standard data type or of a standard subtype of one (Duration is a Double, UtcTime
// a DateTime, ...); Unknown for anything else, including types a server defines itself.
int32_t dataTypeCodeOf(const NodeId &dataType);

// True for standard types that have no code and whose subtypes never get one either
// (Structure, BaseDataType, Number, ...), so the type hierarchy need not be followed from them.
bool isTerminalDataType(const NodeId &dataType);

} // namespace uaprobe
