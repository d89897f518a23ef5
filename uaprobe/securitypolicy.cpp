/*
 * Holds the one static table of security policies and the lookups over it: by configuration code,
 * by URI, and by short name in any ASCII letter case. Lookups walk the table in order and return
 * references or pointers into it, which stay valid for the whole run. The free functions map the
 * asymmetric algorithm enums to their algorithm URIs and to the bytes RSA padding takes from each
 * block.
 */
#include "securitypolicy.h"

#include <algorithm>

namespace uaprobe {

namespace {
// Entries follow the struct's field order: after the names come the two asymmetric algorithms, the
// SHA-256 flag, the signing key, AES key and nonce lengths, the certificate key bit range and
// whether a SHA-1 certificate signature will do. For example, Aes128_Sha256_RsaOaep pairs a
// 32-byte signing key with a 16-byte AES key. None must stay first, because byId falls back to
// element 0 and all() promises None first.
const SecurityPolicy kPolicies[] = {
    {SecurityPolicyId::None, "http://opcfoundation.org/UA/SecurityPolicy#None", "None", "None",
     AsymmetricEncryption::None, AsymmetricSignature::None, false, 0, 0, 0, 0, 0, true},
    {SecurityPolicyId::Basic128Rsa15, "http://opcfoundation.org/UA/SecurityPolicy#Basic128Rsa15",
     "Basic128Rsa15", "Basic 128 RSA 15", AsymmetricEncryption::RsaPkcs1, AsymmetricSignature::RsaPkcs1Sha1,
     false, 16, 16, 16, 1024, 2048, true},
    {SecurityPolicyId::Basic256, "http://opcfoundation.org/UA/SecurityPolicy#Basic256", "Basic256",
     "Basic 256", AsymmetricEncryption::RsaOaepSha1, AsymmetricSignature::RsaPkcs1Sha1, false, 24, 32, 32,
     1024, 2048, true},
    {SecurityPolicyId::Basic256Sha256, "http://opcfoundation.org/UA/SecurityPolicy#Basic256Sha256",
     "Basic256Sha256", "Basic 256 SHA 256", AsymmetricEncryption::RsaOaepSha1,
     AsymmetricSignature::RsaPkcs1Sha256, true, 32, 32, 32, 2048, 4096, false},
    {SecurityPolicyId::Aes128Sha256RsaOaep,
     "http://opcfoundation.org/UA/SecurityPolicy#Aes128_Sha256_RsaOaep", "Aes128_Sha256_RsaOaep",
     "AES 128 SHA 256 RSA OAEP", AsymmetricEncryption::RsaOaepSha1, AsymmetricSignature::RsaPkcs1Sha256, true,
     32, 16, 32, 2048, 4096, false},
    {SecurityPolicyId::Aes256Sha256RsaPss, "http://opcfoundation.org/UA/SecurityPolicy#Aes256_Sha256_RsaPss",
     "Aes256_Sha256_RsaPss", "AES 256 SHA 256 RSA PSS", AsymmetricEncryption::RsaOaepSha256,
     AsymmetricSignature::RsaPssSha256, true, 32, 32, 32, 2048, 4096, false},
};

// Only A to Z are folded, so every other byte must match exactly.
char foldAsciiLetter(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace

const SecurityPolicy &SecurityPolicy::byId(SecurityPolicyId id)
{
    for (const auto &p : kPolicies) {
        if (p.id == id)
            return p;
    }
    // An id missing from the table, such as a stored code out of range, yields None instead of
    // failing.
    return kPolicies[0];
}

const SecurityPolicy *SecurityPolicy::byUri(const std::string &uri)
{
    for (const auto &p : kPolicies) {
        if (uri == p.uri)
            return &p;
    }
    return nullptr;
}

const SecurityPolicy *SecurityPolicy::byShortName(std::string_view name)
{
    for (const auto &p : kPolicies) {
        const std::string_view candidate(p.shortName);
        // The length check must come first, because std::equal with three iterators reads as many
        // bytes from name as candidate has. With it, "basic256SHA256" finds Basic256Sha256, while
        // "Basic256" cannot match Basic256Sha256.
        if (candidate.size() == name.size() &&
            std::equal(candidate.begin(), candidate.end(), name.begin(),
                       [](char a, char b) { return foldAsciiLetter(a) == foldAsciiLetter(b); }))
            return &p;
    }
    return nullptr;
}

std::span<const SecurityPolicy> SecurityPolicy::all()
{
    return kPolicies;
}

const char *asymmetricSignatureUri(AsymmetricSignature s)
{
    switch (s) {
    case AsymmetricSignature::RsaPkcs1Sha1: return "http://www.w3.org/2000/09/xmldsig#rsa-sha1";
    case AsymmetricSignature::RsaPkcs1Sha256: return "http://www.w3.org/2001/04/xmldsig-more#rsa-sha256";
    case AsymmetricSignature::RsaPssSha256: return "http://opcfoundation.org/UA/security/rsa-pss-sha2-256";
    case AsymmetricSignature::None: break;
    }
    return "";
}

const char *asymmetricEncryptionUri(AsymmetricEncryption e)
{
    switch (e) {
    case AsymmetricEncryption::RsaPkcs1: return "http://www.w3.org/2001/04/xmlenc#rsa-1_5";
    case AsymmetricEncryption::RsaOaepSha1: return "http://www.w3.org/2001/04/xmlenc#rsa-oaep";
    case AsymmetricEncryption::RsaOaepSha256: return "http://opcfoundation.org/UA/security/rsa-oaep-sha2-256";
    case AsymmetricEncryption::None: break;
    }
    return "";
}

size_t asymmetricPaddingOverhead(AsymmetricEncryption e)
{
    switch (e) {
    // The plaintext per RSA block is the key's byte size minus this value; a 2048-bit key under
    // OAEP with SHA-1 carries 256 - 42 = 214 bytes.
    case AsymmetricEncryption::RsaPkcs1: return 11;
    case AsymmetricEncryption::RsaOaepSha1: return 42;
    case AsymmetricEncryption::RsaOaepSha256: return 66;
    case AsymmetricEncryption::None: break;
    }
    return 0;
}

} // namespace uaprobe
