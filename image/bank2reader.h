#pragma once

#include "bank2image.h"

namespace Bank2 {

// Reads the client access file into main (its servers are replaced; the NTP fields are kept) and
// assigns every address. A missing file leaves the servers as they are. On an error of the file
// returns false with a message naming the file, the server and variable (counted from 1, as the
// editor shows them) and the attribute; main is then unchanged.
bool Read_OPC_UA_Client_Main(const QString &File_OPC_UA_Client, quint32 base, TOPC_UA_Main &main,
                             QString *error);

} // namespace Bank2
