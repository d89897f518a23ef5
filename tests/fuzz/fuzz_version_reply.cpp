// libFuzzer target: whatever the web server answers to the version query.
#include "fuzzinput.h"
#include "versioncheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray response = FuzzInput::bytes(data, size);
    (void)VersionCheck::isResponseComplete(response);
    const QString body = VersionCheck::replyBody(response);
    (void)VersionCheck::Check_Version(body);
    (void)VersionCheck::Conv_Version(QString::fromLatin1(response));
    return 0;
}
