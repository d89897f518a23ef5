#pragma once

#include <cstddef>
#include <string>

namespace uaprobe {

// Codes as the configuration stores them.
enum class SecurityPolicyId { None = 0, Basic128Rsa15 = 1, Basic256 = 2, Basic256Sha256 = 3, Aes128Sha256RsaOaep = 4,
                              Aes256Sha256RsaPss = 5 };

enum class AsymmetricEncryption { None, RsaPkcs1, RsaOaepSha1, RsaOaepSha256 };
enum class AsymmetricSignature { None, RsaPkcs1Sha1, RsaPkcs1Sha256, RsaPssSha256 };

// The algorithms and sizes of one security policy.
struct SecurityPolicy
{
    SecurityPolicyId id;
    const char *uri;
    const char *shortName;
    AsymmetricEncryption asymmetricEncryption;
    AsymmetricSignature asymmetricSignature;
    bool sha256;                // P_SHA256 and HMAC-SHA256, else the SHA-1 forms
    size_t signingKeyLength;    // symmetric signing key
    size_t encryptingKeyLength; // AES key
    size_t nonceLength;
    // What a certificate must have to serve this policy: RSA key bits and whether a SHA-1 signature will do.
    int minKeyBits;
    int maxKeyBits;
    bool sha1CertificateSignature;

    size_t symmetricSignatureSize() const { return sha256 ? 32 : 20; }
    static constexpr size_t kBlockSize = 16; // AES block and IV

    static const SecurityPolicy &byId(SecurityPolicyId id);
    // Null when the URI names no policy we implement.
    static const SecurityPolicy *byUri(const std::string &uri);
};

const char *asymmetricSignatureUri(AsymmetricSignature s);
const char *asymmetricEncryptionUri(AsymmetricEncryption e);
// Bytes the padding scheme takes from each RSA block.
size_t asymmetricPaddingOverhead(AsymmetricEncryption e);

} // namespace uaprobe
