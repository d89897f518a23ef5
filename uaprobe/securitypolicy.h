#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace uaprobe {

// Codes as the configuration stores them.
enum class SecurityPolicyId { None = 0, Basic128Rsa15 = 1, Basic256 = 2, Basic256Sha256 = 3, Aes128Sha256RsaOaep = 4,
                              Aes256Sha256RsaPss = 5 };

enum class AsymmetricEncryption { None, RsaPkcs1, RsaOaepSha1, RsaOaepSha256 };
enum class AsymmetricSignature { None, RsaPkcs1Sha1, RsaPkcs1Sha256, RsaPssSha256 };

// One security policy: its code in the configuration, its names and its algorithms and sizes. The
// table of them is the program's one list of policies: the server dialog's texts, the command line's
// names and the client's algorithms all come from it.
struct SecurityPolicy
{
    SecurityPolicyId id;
    const char *uri;
    const char *shortName;   // the OPC UA name: "Basic256Sha256"
    const char *displayName; // as the server dialog lists it and the configuration stores it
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
    // The OPC UA short name, letters a-z in any case; null for none.
    static const SecurityPolicy *byShortName(std::string_view name);
    // Every policy in code order (None first).
    static std::span<const SecurityPolicy> all();
};

const char *asymmetricSignatureUri(AsymmetricSignature s);
const char *asymmetricEncryptionUri(AsymmetricEncryption e);
// Bytes the padding scheme takes from each RSA block.
size_t asymmetricPaddingOverhead(AsymmetricEncryption e);

} // namespace uaprobe
