// libFuzzer target: NetFlasher.xml, any bytes, checked as the updater checks it.
#include "flashercheck.h"
#include "fuzzinput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const FlasherReport report =
        checkParameterFile(FuzzInput::asFile(QStringLiteral("NetFlasher.xml"), data, size));
    (void)report.text();
    return 0;
}
