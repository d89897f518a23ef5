// libFuzzer target: a language file, any bytes, through the text decoder and the line reader.
#include "ansicodec.h"
#include "fuzzinput.h"
#include "languagefile.h"
#include "texttable.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzInput::bytes(data, size);
    const LanguageFileContent content = parseLanguageFile(bytes, TextTable::Text_Table_Size);
    for (auto it = content.entries.cbegin(); it != content.entries.cend(); ++it) {
        if (it.key() < 0 || it.key() >= TextTable::Text_Table_Size)
            __builtin_trap();
    }
    // The 8-bit code page both ways: every byte decodes, and its text encodes back to the same byte.
    const QString ansi = fromAnsi(bytes);
    if (ansi.size() != bytes.size() || toAnsi(ansi) != bytes)
        __builtin_trap();
    (void)decodeTextFile(bytes);
    return 0;
}
