// libFuzzer target: the integer, GUID and IPv4 readers over any text.
#include "fuzzinput.h"
#include "guid.h"
#include "integerreader.h"
#include "ipaddress.h"
#include "ping.h"

#include <array>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(FuzzInput::bytes(data, size));
    // The reader with a default agrees with the one that says whether the text is a number.
    int value = 0;
    const bool number = tryReadInteger(text, value);
    if (readInteger(text, -1) != (number ? value : -1) || readInteger(text, 7) != (number ? value : 7))
        __builtin_trap();
    qint64 wide = 0;
    const bool wideNumber = tryReadInteger64(text, wide);
    if (readInteger64(text, 7) != (wideNumber ? wide : 7))
        __builtin_trap();

    TOPC_UA_Guid guid;
    // A GUID read from a text writes back to a text that reads as the same GUID.
    if (Str_To_Guid(text, guid)) {
        TOPC_UA_Guid again;
        if (!Str_To_Guid(guidToText(guid), again) || !(again == guid))
            __builtin_trap();
    }

    std::array<QString, 4> parts;
    (void)Split_IP_Address(text, parts);
    quint32 address = 0;
    (void)parseDeviceAddress(text, address);
    return 0;
}
