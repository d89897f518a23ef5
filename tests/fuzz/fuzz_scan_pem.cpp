// libFuzzer target: the certificate and key files a scan takes for certificate authorization.
#include "crypto.h"

#include <cstddef>
#include <cstdint>
#include <string>

using namespace uaprobe;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string pem(reinterpret_cast<const char *>(data), size);
    const ByteString der = Crypto::certificateFromPem(pem);
    const PKey key = Crypto::privateKeyFromPem(pem);
    if (!der.empty()) {
        (void)Crypto::publicKeyOfCertificate(der);
        (void)Crypto::leafCertificate(der);
        if (key)
            (void)Crypto::keyMatchesCertificate(key, der);
    }
    return 0;
}
