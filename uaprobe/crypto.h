#pragma once

#include <memory>
#include <string>

#include "securitypolicy.h"
#include "uatypes.h"

typedef struct evp_pkey_st EVP_PKEY;

namespace uaprobe {

using PKey = std::shared_ptr<EVP_PKEY>;

// Thin wrappers over OpenSSL for the algorithms of the security policies. Each returns false on
// any failure and leaves out empty; none throws.
namespace Crypto {

ByteString randomBytes(size_t n);
ByteString sha1(const ByteString &data);
ByteString hmac(bool sha256, const ByteString &key, const uint8_t *data, size_t size);
// P_SHA1 / P_SHA256 key derivation.
ByteString pHash(bool sha256, const ByteString &secret, const ByteString &seed, size_t length);
bool aesCbc(bool encrypt, const ByteString &key, const ByteString &iv, uint8_t *data, size_t size);

// Size in bytes of an RSA key's modulus (0 for no key).
size_t keySize(const PKey &key);
bool rsaSign(const PKey &privateKey, AsymmetricSignature alg, const ByteString &data, ByteString &out);
bool rsaVerify(const PKey &publicKey, AsymmetricSignature alg, const uint8_t *data, size_t size,
               const uint8_t *signature, size_t signatureSize);
// Encrypts block by block; the input may be longer than one RSA block.
bool rsaEncrypt(const PKey &publicKey, AsymmetricEncryption alg, const ByteString &plain, ByteString &out);
bool rsaDecrypt(const PKey &privateKey, AsymmetricEncryption alg, const uint8_t *data, size_t size, ByteString &out);

// Certificates: DER in, key out. A chain is several DER certificates back to back; the leaf comes first.
PKey publicKeyOfCertificate(const ByteString &der);
ByteString leafCertificate(const ByteString &chain);
// PEM texts (as kept in the server record) to DER and key; empty/null when they cannot be read.
ByteString certificateFromPem(const std::string &pem);
PKey privateKeyFromPem(const std::string &pem);
// True when the private key belongs to the certificate.
bool keyMatchesCertificate(const PKey &privateKey, const ByteString &der);
// The last OpenSSL error as text, for messages.
std::string lastError();

} // namespace Crypto
} // namespace uaprobe
