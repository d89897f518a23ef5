// libFuzzer target: Tessera.xml, any bytes, read as the program reads it at start.
#include "fuzzinput.h"
#include "settingsfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    (void)Settings::load(FuzzInput::asFile(QStringLiteral("Tessera.xml"), data, size));
    return 0;
}
