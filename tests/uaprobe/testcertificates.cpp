/*
 * Builds X.509 certificates and CRLs with OpenSSL for trust tests. makeTestCertificate generates a
 * new RSA key, fills in serial, validity, subject and extensions, and signs either with that key
 * or with the issuer's key, which keyOf and certOf recover from the issuer's PEM key and DER
 * certificate. makeTestCrl uses the same two helpers to sign a revocation list as the CA. Results
 * come back as strings: the certificate in DER and PEM and the private key in PEM.
 */
#include "testcertificates.h"

#include <atomic>
#include <fstream>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace {
// Process-wide serial counter, atomic so certificates made on several threads still get distinct
// serials; the first one made gets 1001.
std::atomic<long> g_serial{1000};

// Copies a memory BIO's contents into a string and frees the BIO, so callers must not touch it
// afterwards.
std::string bioText(BIO *bio)
{
    char *data = nullptr;
    const long n = BIO_get_mem_data(bio, &data);
    std::string out(data, static_cast<size_t>(n));
    BIO_free(bio);
    return out;
}

// Issuer and subject are set in the context because key identifier extensions are derived from
// them; an extension that cannot be built is skipped without a word.
void addExtension(X509 *cert, X509 *issuer, int nid, const std::string &value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    if (ext) {
        X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
    }
}

// The caller owns the returned key; null when the PEM cannot be read.
EVP_PKEY *keyOf(const TestCertificate &c)
{
    BIO *bio = BIO_new_mem_buf(c.privateKeyPem.data(), static_cast<int>(c.privateKeyPem.size()));
    EVP_PKEY *key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    return key;
}

// The caller owns the returned certificate; null when the DER does not parse.
X509 *certOf(const TestCertificate &c)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(c.der.data());
    return d2i_X509(nullptr, &p, static_cast<long>(c.der.size()));
}
} // namespace

TestCertificate makeTestCertificate(const CertificateRequest &request)
{
    TestCertificate out;
    EVP_PKEY *key = EVP_RSA_gen(static_cast<unsigned>(request.keyBits));
    X509 *cert = X509_new();
    // The value 2 selects X.509 v3, which extensions need.
    X509_set_version(cert, 2);
    out.serial = ++g_serial;
    ASN1_INTEGER_set(X509_get_serialNumber(cert), out.serial);
    // Validity offsets are days from now: the defaults -1 and 365 give a window from a day ago to
    // a year ahead, and two negative values give an expired certificate.
    X509_gmtime_adj(X509_getm_notBefore(cert), static_cast<long>(request.validFromDays) * 86400);
    X509_gmtime_adj(X509_getm_notAfter(cert), static_cast<long>(request.validUntilDays) * 86400);
    X509_set_pubkey(cert, key);
    X509_NAME *name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char *>(request.commonName.c_str()), -1, -1,
                               0);
    X509 *issuerCert = request.issuer ? certOf(*request.issuer) : nullptr;
    EVP_PKEY *issuerKey = request.issuer ? keyOf(*request.issuer) : nullptr;
    // Without an issuer the certificate names itself as issuer and is extended and signed with its
    // own certificate and key.
    X509_set_issuer_name(cert, issuerCert ? X509_get_subject_name(issuerCert) : name);
    X509 *signer = issuerCert ? issuerCert : cert;
    if (request.certificateAuthority) {
        addExtension(cert, signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign,digitalSignature");
    } else {
        addExtension(cert, signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(cert, signer, NID_key_usage,
                     "critical,digitalSignature,nonRepudiation,keyEncipherment,dataEncipherment");
        addExtension(cert, signer, NID_ext_key_usage, "serverAuth,clientAuth");
    }
    addExtension(cert, signer, NID_subject_key_identifier, "hash");
    // keyid:always copies the signer's subject key identifier, so for a self-signed certificate it
    // needs the one added on the line above.
    addExtension(cert, signer, NID_authority_key_identifier, "keyid:always");
    std::string san;
    if (!request.applicationUri.empty())
        san = "URI:" + request.applicationUri;
    for (const auto &h : request.hostNames)
        san += (san.empty() ? "" : ",") + std::string("DNS:") + h;
    for (const auto &ip : request.ipAddresses)
        san += (san.empty() ? "" : ",") + std::string("IP:") + ip;
    if (!san.empty())
        addExtension(cert, signer, NID_subject_alt_name, san);
    // SHA-1 only on request, SHA-256 otherwise.
    X509_sign(cert, issuerKey ? issuerKey : key, request.sha1 ? EVP_sha1() : EVP_sha256());

    unsigned char *der = nullptr;
    const int len = i2d_X509(cert, &der);
    out.der.assign(reinterpret_cast<char *>(der), static_cast<size_t>(len));
    OPENSSL_free(der);
    BIO *certBio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(certBio, cert);
    out.certificatePem = bioText(certBio);
    BIO *keyBio = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(keyBio, key, nullptr, nullptr, 0, nullptr, nullptr);
    out.privateKeyPem = bioText(keyBio);

    X509_free(cert);
    X509_free(issuerCert);
    EVP_PKEY_free(key);
    EVP_PKEY_free(issuerKey);
    return out;
}

std::string makeTestCrl(const TestCertificate &ca, const std::vector<long> &revokedSerials)
{
    X509 *caCert = certOf(ca);
    EVP_PKEY *caKey = keyOf(ca);
    X509_CRL *crl = X509_CRL_new();
    // The value 1 selects a v2 CRL.
    X509_CRL_set_version(crl, 1);
    X509_CRL_set_issuer_name(crl, X509_get_subject_name(caCert));
    // lastUpdate is a day back and nextUpdate 30 days ahead; every revocation is dated at that
    // same lastUpdate.
    ASN1_TIME *now = ASN1_TIME_adj(nullptr, time(nullptr), -1, 0);
    ASN1_TIME *next = ASN1_TIME_adj(nullptr, time(nullptr), 30, 0);
    X509_CRL_set1_lastUpdate(crl, now);
    X509_CRL_set1_nextUpdate(crl, next);
    for (long serial : revokedSerials) {
        X509_REVOKED *r = X509_REVOKED_new();
        ASN1_INTEGER *s = ASN1_INTEGER_new();
        ASN1_INTEGER_set(s, serial);
        X509_REVOKED_set_serialNumber(r, s);
        X509_REVOKED_set_revocationDate(r, now);
        X509_CRL_add0_revoked(crl, r);
        ASN1_INTEGER_free(s);
    }
    // Revoked entries are put in serial order before signing, since the signature covers the
    // encoded list.
    X509_CRL_sort(crl);
    X509_CRL_sign(crl, caKey, EVP_sha256());
    BIO *bio = BIO_new(BIO_s_mem());
    PEM_write_bio_X509_CRL(bio, crl);
    const std::string pem = bioText(bio);
    ASN1_TIME_free(now);
    ASN1_TIME_free(next);
    X509_CRL_free(crl);
    X509_free(caCert);
    EVP_PKEY_free(caKey);
    return pem;
}

bool writeTestFile(const std::string &path, const std::string &text)
{
    // Binary mode writes PEM or DER bytes unchanged; the stream's state after writing gives the
    // result.
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}
