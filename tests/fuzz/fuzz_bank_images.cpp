// libFuzzer target: a bank file, any bytes, through the updater's checks and the dump.
#include "bank1check.h"
#include "bank2check.h"
#include "bankdump.h"
#include "fuzzinput.h"
#include "updatefiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray image = FuzzInput::bytes(data, size);
    Bank1Facts bank1;
    (void)checkBank1(image, bank1, nullptr);
    Bank2Facts bank2;
    (void)checkBank2(image, UpdateFiles::Bank2LoadAddress, bank2, nullptr);
    QStringList problems;
    (void)renderBankDump(image, false, &problems);
    (void)renderBankDump(image, true, &problems);
    return 0;
}
