#pragma once

#include "bank2layout.h"
#include "typesize.h"

#include <QString>
#include <span>

// The variable bank: the OPC UA servers and variables the device works with, as the device reads them
// in place at its load address. The records and their layout are in bank2layout.h.
namespace Bank2 {

// Bytes a value of the type occupies, shared with the data area map.
using ::Is_String_Type;
using ::Type_Size;

// Gives every address field (the servers' requests_add and every text's address) its device address
// for an image loaded at base, and returns the image's size in bytes.
qint64 assignAddresses(TOPC_UA_Main &main, quint32 base);

// Writes the image of main (addresses already assigned) into buffer from position on, never beyond
// limit. Returns the position after the last byte, or -1 when the image does not fit.
qint64 Pack_Bank2(const TOPC_UA_Main &main, qint64 position, std::span<quint8> buffer, qint64 limit);

} // namespace Bank2
