/*
 * Wraps OpenSSL for what the security policies need: random bytes, SHA-1, HMAC and the P_SHA key
 * expansion built on it, AES-CBC without padding, RSA signing, verification and block-wise
 * encryption, and reading certificates and keys from DER or PEM. Short-lived OpenSSL objects are
 * held in Owned pointers freed by CtxDeleter, while keys leave as PKey shared pointers freed with
 * EVP_PKEY_free. Several failure paths clear OpenSSL's error queue so that lastError() does not
 * later report a stale error from an unrelated call.
 */
#include "crypto.h"

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

namespace uaprobe::Crypto {

namespace {
// One deleter with an overload per OpenSSL type, so Owned<T> picks the matching free function at
// compile time; EVP_PKEY is not among them because keys are shared as PKey with their own deleter.
struct CtxDeleter
{
    void operator()(EVP_PKEY_CTX *c) const { EVP_PKEY_CTX_free(c); }
    void operator()(EVP_MD_CTX *c) const { EVP_MD_CTX_free(c); }
    void operator()(EVP_CIPHER_CTX *c) const { EVP_CIPHER_CTX_free(c); }
    void operator()(X509 *c) const { X509_free(c); }
    void operator()(BIO *c) const { BIO_free(c); }
};
template<typename T>
using Owned = std::unique_ptr<T, CtxDeleter>;

// Views a ByteString's characters as the unsigned bytes OpenSSL takes, without copying.
const uint8_t *bytes(const ByteString &s)
{
    return reinterpret_cast<const uint8_t *>(s.data());
}

// Only RsaPkcs1Sha1 hashes with SHA-1; every other signature algorithm hashes with SHA-256.
const EVP_MD *signatureDigest(AsymmetricSignature alg)
{
    return alg == AsymmetricSignature::RsaPkcs1Sha1 ? EVP_sha1() : EVP_sha256();
}

// PSS uses a 32-byte salt, the length of a SHA-256 digest, and MGF1 over SHA-256; any other
// algorithm gets PKCS#1 v1.5 padding. It must run after the DigestSign or DigestVerify init that
// yields pctx.
bool setupSignature(EVP_PKEY_CTX *pctx, AsymmetricSignature alg)
{
    if (alg == AsymmetricSignature::RsaPssSha256) {
        return EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PSS_PADDING) > 0
               && EVP_PKEY_CTX_set_rsa_pss_saltlen(pctx, 32) > 0 && EVP_PKEY_CTX_set_rsa_mgf1_md(pctx, EVP_sha256()) > 0;
    }
    return EVP_PKEY_CTX_set_rsa_padding(pctx, RSA_PKCS1_PADDING) > 0;
}

bool setupEncryption(EVP_PKEY_CTX *ctx, AsymmetricEncryption alg)
{
    // The OAEP variants set the OAEP digest and the MGF1 digest to the same hash. None, or any
    // value outside the enumeration, falls through to false, so a context is never used without a
    // padding chosen.
    switch (alg) {
    case AsymmetricEncryption::RsaPkcs1: return EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) > 0;
    case AsymmetricEncryption::RsaOaepSha1:
        return EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_OAEP_PADDING) > 0
               && EVP_PKEY_CTX_set_rsa_oaep_md(ctx, EVP_sha1()) > 0 && EVP_PKEY_CTX_set_rsa_mgf1_md(ctx, EVP_sha1()) > 0;
    case AsymmetricEncryption::RsaOaepSha256:
        return EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_OAEP_PADDING) > 0
               && EVP_PKEY_CTX_set_rsa_oaep_md(ctx, EVP_sha256()) > 0
               && EVP_PKEY_CTX_set_rsa_mgf1_md(ctx, EVP_sha256()) > 0;
    case AsymmetricEncryption::None: break;
    }
    return false;
}
} // namespace

ByteString randomBytes(size_t n)
{
    ByteString out(n, '\0');
    // A zero count returns an empty string without asking OpenSSL, the same result a failure
    // gives.
    if (n && RAND_bytes(reinterpret_cast<unsigned char *>(out.data()), static_cast<int>(n)) != 1)
        return {};
    return out;
}

ByteString sha1(const ByteString &data)
{
    ByteString out(20, '\0');
    unsigned int len = 0;
    EVP_Digest(data.data(), data.size(), reinterpret_cast<unsigned char *>(out.data()), &len, EVP_sha1(), nullptr);
    return out;
}

ByteString hmac(bool sha256, const ByteString &key, const uint8_t *data, size_t size)
{
    // Sized for the largest digest OpenSSL knows, then cut to the length HMAC reports: 20 bytes
    // for SHA-1, 32 for SHA-256.
    ByteString out(EVP_MAX_MD_SIZE, '\0');
    unsigned int len = 0;
    if (!HMAC(sha256 ? EVP_sha256() : EVP_sha1(), key.data(), static_cast<int>(key.size()), data, size,
              reinterpret_cast<unsigned char *>(out.data()), &len))
        return {};
    out.resize(len);
    return out;
}

ByteString pHash(bool sha256, const ByteString &secret, const ByteString &seed, size_t length)
{
    // A(0) = seed, A(i) = HMAC(secret, A(i-1)); output = HMAC(secret, A(1) + seed) + HMAC(secret, A(2) + seed) ...
    ByteString out;
    ByteString a = seed;
    // Each round adds one digest; for 32 bytes with SHA-1, two rounds give 40 bytes and the resize
    // keeps the first 32.
    while (out.size() < length) {
        a = hmac(sha256, secret, bytes(a), a.size());
        const ByteString input = a + seed;
        out += hmac(sha256, secret, bytes(input), input.size());
    }
    out.resize(length);
    return out;
}

bool aesCbc(bool encrypt, const ByteString &key, const ByteString &iv, uint8_t *data, size_t size)
{
    // Padding is switched off below, so the data must already be whole 16-byte blocks; it is
    // processed in place and keeps its length.
    if (size % 16 != 0 || iv.size() != 16)
        return false;
    // The key length picks the cipher: 16 bytes AES-128, 32 bytes AES-256; any other length is
    // refused.
    const EVP_CIPHER *cipher = key.size() == 16 ? EVP_aes_128_cbc() : key.size() == 32 ? EVP_aes_256_cbc() : nullptr;
    if (!cipher)
        return false;
    Owned<EVP_CIPHER_CTX> ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_CipherInit_ex(ctx.get(), cipher, nullptr, bytes(key), bytes(iv), encrypt ? 1 : 0) != 1)
        return false;
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    int outLen = 0;
    // In place is allowed for CBC without padding.
    if (EVP_CipherUpdate(ctx.get(), data, &outLen, data, static_cast<int>(size)) != 1)
        return false;
    int finalLen = 0;
    // Without padding the final step adds nothing; checking that update and final together
    // produced exactly size bytes catches any short output.
    return EVP_CipherFinal_ex(ctx.get(), data + outLen, &finalLen) == 1 && static_cast<size_t>(outLen + finalLen) == size;
}

size_t keySize(const PKey &key)
{
    // For an RSA key this is the modulus length, e.g. 256 for a 2048-bit key; it is also the
    // length of each signature and of each ciphertext block.
    return key ? static_cast<size_t>(EVP_PKEY_get_size(key.get())) : 0;
}

bool rsaSign(const PKey &privateKey, AsymmetricSignature alg, const ByteString &data, ByteString &out)
{
    out.clear();
    if (!privateKey)
        return false;
    Owned<EVP_MD_CTX> md(EVP_MD_CTX_new());
    EVP_PKEY_CTX *pctx = nullptr;
    if (!md || EVP_DigestSignInit(md.get(), &pctx, signatureDigest(alg), nullptr, privateKey.get()) != 1
        || !setupSignature(pctx, alg))
        return false;
    size_t len = 0;
    // The first call with no buffer only asks for the signature length; the second writes the
    // signature and may lower len, hence the second resize.
    if (EVP_DigestSign(md.get(), nullptr, &len, bytes(data), data.size()) != 1)
        return false;
    out.resize(len);
    if (EVP_DigestSign(md.get(), reinterpret_cast<unsigned char *>(out.data()), &len, bytes(data), data.size()) != 1) {
        out.clear();
        return false;
    }
    out.resize(len);
    return true;
}

bool rsaVerify(const PKey &publicKey, AsymmetricSignature alg, const uint8_t *data, size_t size,
               const uint8_t *signature, size_t signatureSize)
{
    if (!publicKey)
        return false;
    Owned<EVP_MD_CTX> md(EVP_MD_CTX_new());
    EVP_PKEY_CTX *pctx = nullptr;
    if (!md || EVP_DigestVerifyInit(md.get(), &pctx, signatureDigest(alg), nullptr, publicKey.get()) != 1
        || !setupSignature(pctx, alg))
        return false;
    const bool ok = EVP_DigestVerify(md.get(), signature, signatureSize, data, size) == 1;
    // A wrong signature leaves entries in OpenSSL's error queue; clearing them keeps lastError()
    // from reporting them later.
    ERR_clear_error();
    return ok;
}

bool rsaEncrypt(const PKey &publicKey, AsymmetricEncryption alg, const ByteString &plain, ByteString &out)
{
    out.clear();
    const size_t keyBytes = keySize(publicKey);
    const size_t overhead = asymmetricPaddingOverhead(alg);
    if (keyBytes <= overhead)
        return false;
    // Each RSA block carries the key size minus the padding overhead; with a 256-byte key and an
    // overhead of 42, a 300-byte input splits into 214 and 86 bytes and yields 512 bytes of
    // ciphertext. An empty input returns true with empty output.
    const size_t blockPlain = keyBytes - overhead;
    Owned<EVP_PKEY_CTX> ctx(EVP_PKEY_CTX_new(publicKey.get(), nullptr));
    if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) != 1 || !setupEncryption(ctx.get(), alg))
        return false;
    for (size_t at = 0; at < plain.size(); at += blockPlain) {
        const size_t n = std::min(blockPlain, plain.size() - at);
        size_t len = keyBytes;
        const size_t base = out.size();
        out.resize(base + keyBytes);
        // Every block must come out exactly one key size long, so the receiver can cut the
        // ciphertext at key-size boundaries.
        if (EVP_PKEY_encrypt(ctx.get(), reinterpret_cast<unsigned char *>(&out[base]), &len, bytes(plain) + at, n) != 1
            || len != keyBytes) {
            out.clear();
            return false;
        }
    }
    return true;
}

bool rsaDecrypt(const PKey &privateKey, AsymmetricEncryption alg, const uint8_t *data, size_t size, ByteString &out)
{
    out.clear();
    const size_t keyBytes = keySize(privateKey);
    // The input must be whole key-size blocks; an empty input passes and returns true with empty
    // output.
    if (!keyBytes || size % keyBytes != 0)
        return false;
    Owned<EVP_PKEY_CTX> ctx(EVP_PKEY_CTX_new(privateKey.get(), nullptr));
    if (!ctx || EVP_PKEY_decrypt_init(ctx.get()) != 1 || !setupEncryption(ctx.get(), alg))
        return false;
    ByteString block(keyBytes, '\0');
    for (size_t at = 0; at < size; at += keyBytes) {
        size_t len = keyBytes;
        if (EVP_PKEY_decrypt(ctx.get(), reinterpret_cast<unsigned char *>(block.data()), &len, data + at, keyBytes)
            != 1) {
            ERR_clear_error();
            out.clear();
            return false;
        }
        // A block may decrypt to fewer bytes than the key size; only the len bytes reported are
        // kept.
        out.append(block.data(), len);
    }
    return true;
}

PKey publicKeyOfCertificate(const ByteString &der)
{
    const unsigned char *p = bytes(der);
    Owned<X509> cert(d2i_X509(nullptr, &p, static_cast<long>(der.size())));
    if (!cert) {
        ERR_clear_error();
        return {};
    }
    // X509_get_pubkey hands back a reference of its own, which the returned PKey frees; a non-RSA
    // key is released here and refused.
    EVP_PKEY *key = X509_get_pubkey(cert.get());
    if (!key || EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA) {
        EVP_PKEY_free(key);
        return {};
    }
    return PKey(key, EVP_PKEY_free);
}

ByteString leafCertificate(const ByteString &chain)
{
    const unsigned char *start = bytes(chain);
    const unsigned char *p = start;
    // d2i_X509 advances p past the first certificate only, so p - start is the leaf's DER length;
    // with a 900-byte leaf followed by a 1100-byte issuer, the first 900 bytes come back.
    Owned<X509> cert(d2i_X509(nullptr, &p, static_cast<long>(chain.size())));
    if (!cert) {
        ERR_clear_error();
        return {};
    }
    return chain.substr(0, static_cast<size_t>(p - start));
}

ByteString certificateFromPem(const std::string &pem)
{
    Owned<BIO> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    // Only the first certificate in the PEM text is read.
    Owned<X509> cert(bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    if (!cert) {
        ERR_clear_error();
        return {};
    }
    unsigned char *der = nullptr;
    // i2d_X509 allocates the DER buffer itself; it is copied into the result and then freed with
    // OPENSSL_free.
    const int len = i2d_X509(cert.get(), &der);
    if (len <= 0)
        return {};
    ByteString out(reinterpret_cast<char *>(der), static_cast<size_t>(len));
    OPENSSL_free(der);
    return out;
}

PKey privateKeyFromPem(const std::string &pem)
{
    Owned<BIO> bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    // No pass phrase: an encrypted key cannot be used here. The empty callback keeps OpenSSL from prompting.
    EVP_PKEY *key = bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, [](char *, int, int, void *) { return 0; },
                                                  nullptr)
                        : nullptr;
    if (!key) {
        ERR_clear_error();
        return {};
    }
    // Keys of any other algorithm are refused, since the signing and encryption here set RSA
    // padding.
    if (EVP_PKEY_get_base_id(key) != EVP_PKEY_RSA) {
        EVP_PKEY_free(key);
        return {};
    }
    return PKey(key, EVP_PKEY_free);
}

bool keyMatchesCertificate(const PKey &privateKey, const ByteString &der)
{
    PKey pub = publicKeyOfCertificate(der);
    if (!pub || !privateKey)
        return false;
    // Compares the public parts of both keys; only a result of 1 counts as a match, so a mismatch,
    // differing key types or an error all give false.
    const bool ok = EVP_PKEY_eq(pub.get(), privateKey.get()) == 1;
    ERR_clear_error();
    return ok;
}

std::string lastError()
{
    // ERR_get_error takes the oldest queued error; the rest are cleared after formatting so the
    // next message starts from an empty queue.
    const unsigned long e = ERR_get_error();
    if (!e)
        return "unknown error";
    char buf[256];
    ERR_error_string_n(e, buf, sizeof buf);
    ERR_clear_error();
    return buf;
}

} // namespace uaprobe::Crypto
