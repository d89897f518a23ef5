/*
 * Finds or makes the client's own certificate and private key under pkiFolder/own. loadOrCreate
 * creates the folder and holds an exclusive flock on own/.lock for the rest of the call. It then
 * tries load, which accepts the stored pair only if both files are non-empty, the key matches the
 * certificate, a URI is present and the certificate has not expired. When load refuses, create
 * generates an RSA key and a self-signed certificate and writes both files. The members change
 * only when one of the two succeeds.
 */
#include "applicationcertificate.h"

#include "fileio.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace uaprobe {

namespace {
// An exclusive lock on a file in the folder of our certificate, held while it is read or made: two
// scans that start at once (two windows, two programs) then agree on one certificate.
class FolderLock
{
public:
    // Opens or creates the lock file with mode 0600 and blocks in flock until the lock is granted.
    // A call cut short by a signal (EINTR) is retried. Any other error closes the descriptor and
    // sets it to -1, which ends the loop and makes locked() return false.
    explicit FolderLock(const std::string &path)
        : m_fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        while (m_fd >= 0 && ::flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(m_fd);
                m_fd = -1;
            }
        }
    }
    ~FolderLock()
    {
        if (m_fd >= 0)
            ::close(m_fd); // closing releases the lock
    }
    bool locked() const { return m_fd >= 0; }

private:
    int m_fd;
};

std::string hostName()
{
    char buf[256] = {};
    // The buffer is zeroed and gethostname gets one byte less than its size, so the last byte
    // stays NUL even when a long name is cut off. A failing call or an empty name gives
    // "localhost".
    if (::gethostname(buf, sizeof buf - 1) != 0 || !buf[0])
        return "localhost";
    return buf;
}

// Builds an extension from OpenSSL configuration text, with the certificate as both issuer and
// subject, so values such as "hash" and "keyid:always" are worked out from the certificate itself.
// X509_add_ext stores a copy, so the local extension is freed on both paths.
bool addExtension(X509 *cert, int nid, const char *value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION *ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext)
        return false;
    const bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}
} // namespace

std::string ApplicationCertificate::certificatePath(const std::string &pkiFolder)
{
    return pkiFolder + "/own/certs/uaprobe.der";
}

std::string ApplicationCertificate::privateKeyPath(const std::string &pkiFolder)
{
    return pkiFolder + "/own/private/uaprobe.pem";
}

std::string ApplicationCertificate::uriOfCertificate(const ByteString &der)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(der.data());
    // d2i_X509 advances p, which is why a local copy of the pointer is passed. On a parse failure
    // the OpenSSL error queue is cleared so a later lastError() does not report this stale entry.
    X509 *cert = d2i_X509(nullptr, &p, static_cast<long>(der.size()));
    if (!cert) {
        ERR_clear_error();
        return {};
    }
    std::string uri;
    // This is null when there is no subject alternative name, and the loop guard then leaves uri
    // empty. Only the first URI entry is taken; DNS entries are passed over.
    auto *names = static_cast<GENERAL_NAMES *>(X509_get_ext_d2i(cert, NID_subject_alt_name, nullptr, nullptr));
    for (int i = 0; names && i < sk_GENERAL_NAME_num(names); ++i) {
        const GENERAL_NAME *n = sk_GENERAL_NAME_value(names, i);
        if (n->type == GEN_URI) {
            const ASN1_IA5STRING *s = n->d.uniformResourceIdentifier;
            uri.assign(reinterpret_cast<const char *>(ASN1_STRING_get0_data(s)), ASN1_STRING_length(s));
            break;
        }
    }
    GENERAL_NAMES_free(names);
    X509_free(cert);
    return uri;
}

bool ApplicationCertificate::loadOrCreate(const std::string &pkiFolder, std::string &error)
{
    // An empty folder is refused, since the paths below would otherwise start at the filesystem
    // root.
    if (pkiFolder.empty()) {
        error = "No folder for the client certificate";
        return false;
    }
    const std::string ownDir = pkiFolder + "/own";
    if (!makeDirs(ownDir)) {
        error = "Cannot create the folder " + ownDir + ": " + std::strerror(errno);
        return false;
    }
    // The lock lives until the function returns, so both the check in load and any writing by
    // create happen while other scans wait.
    FolderLock lock(ownDir + "/.lock");
    if (!lock.locked()) {
        error = "Cannot lock the folder " + ownDir + ": " + std::strerror(errno);
        return false;
    }
    // Under the lock: whoever came first has made the certificate, and the others load it.
    if (load(pkiFolder))
        return true;
    return create(pkiFolder, error);
}

bool ApplicationCertificate::load(const std::string &pkiFolder)
{
    // Every refusal below returns false without an error text, and loadOrCreate then replaces the
    // files. A missing file, a mismatched key, a missing URI and an expired or unparsable
    // certificate are all handled alike.
    const ByteString der = readFile(certificatePath(pkiFolder));
    const std::string pem = readFile(privateKeyPath(pkiFolder));
    if (der.empty() || pem.empty())
        return false;
    PKey key = Crypto::privateKeyFromPem(pem);
    if (!key || !Crypto::keyMatchesCertificate(key, der))
        return false;
    const std::string uri = uriOfCertificate(der);
    if (uri.empty())
        return false;
    // An expired certificate would be refused by every server; make a new one instead.
    const unsigned char *p = reinterpret_cast<const unsigned char *>(der.data());
    X509 *cert = d2i_X509(nullptr, &p, static_cast<long>(der.size()));
    // X509_cmp_current_time is positive only when notAfter lies after now. Its error result 0 also
    // counts as not valid.
    const bool valid = cert && X509_cmp_current_time(X509_get0_notAfter(cert)) > 0;
    X509_free(cert);
    if (!valid)
        return false;
    m_der = der;
    m_key = key;
    m_applicationUri = uri;
    return true;
}

bool ApplicationCertificate::create(const std::string &pkiFolder, std::string &error)
{
    const std::string certDir = pkiFolder + "/own/certs";
    const std::string keyDir = pkiFolder + "/own/private";
    if (!makeDirs(certDir) || !makeDirs(keyDir)) {
        error = "Cannot create the folder " + pkiFolder + "/own: " + std::strerror(errno);
        return false;
    }
    ::chmod(keyDir.c_str(), 0700);

    // certGuard and the PKey deleter free the certificate and key on every return path below.
    EVP_PKEY *rawKey = EVP_RSA_gen(2048);
    if (!rawKey) {
        error = "Cannot generate the client key: " + Crypto::lastError();
        return false;
    }
    PKey key(rawKey, EVP_PKEY_free);
    X509 *cert = X509_new();
    std::unique_ptr<X509, void (*)(X509 *)> certGuard(cert, X509_free);
    const std::string host = hostName();
    const std::string uri = "urn:" + host + ":cfg4416:uaprobe";

    X509_set_version(cert, 2);
    unsigned char serial[16];
    if (RAND_bytes(serial, sizeof serial) != 1) {
        error = "The random-number source failed: " + Crypto::lastError();
        return false;
    }
    // Clearing the top bit keeps the 16-byte serial positive as a DER integer; for example, a
    // first byte of 0xF3 becomes 0x73.
    serial[0] &= 0x7F; // positive
    BIGNUM *bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert));
    BN_free(bn);
    // Valid from one day before now, so peers whose clocks run behind still accept it, until 20 ×
    // 365 days ahead.
    X509_gmtime_adj(X509_getm_notBefore(cert), -24 * 3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 20L * 365 * 24 * 3600);
    X509_set_pubkey(cert, key.get());
    X509_NAME *name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char *>("cfg4416 uaprobe"),
                               -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8, reinterpret_cast<const unsigned char *>("cfg4416"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "DC", MBSTRING_UTF8, reinterpret_cast<const unsigned char *>(host.c_str()), -1,
                               -1, 0);
    // Using the subject name as the issuer name, and signing below with the certificate's own key,
    // makes it self-signed.
    X509_set_issuer_name(cert, name);
    // For example, on host "lab1" the text is "URI:urn:lab1:cfg4416:uaprobe,DNS:lab1". load later
    // reads this URI back through uriOfCertificate.
    const std::string san = "URI:" + uri + ",DNS:" + host;
    // The chain stops at the first extension that fails. The subject key identifier is added
    // before the authority key identifier, whose key id comes from the issuer, here this same
    // certificate.
    const bool extOk = addExtension(cert, NID_basic_constraints, "critical,CA:FALSE")
                       && addExtension(cert, NID_key_usage,
                                       "critical,digitalSignature,nonRepudiation,keyEncipherment,dataEncipherment")
                       && addExtension(cert, NID_ext_key_usage, "serverAuth,clientAuth")
                       && addExtension(cert, NID_subject_key_identifier, "hash")
                       && addExtension(cert, NID_authority_key_identifier, "keyid:always")
                       && addExtension(cert, NID_subject_alt_name, san.c_str());
    if (!extOk || X509_sign(cert, key.get(), EVP_sha256()) <= 0) {
        error = "Cannot create the client certificate: " + Crypto::lastError();
        return false;
    }
    unsigned char *der = nullptr;
    const int derLen = i2d_X509(cert, &der);
    if (derLen <= 0) {
        error = "Cannot encode the client certificate";
        return false;
    }
    ByteString derBytes(reinterpret_cast<char *>(der), static_cast<size_t>(derLen));
    OPENSSL_free(der);

    BIO *bio = BIO_new(BIO_s_mem());
    // The key is written as unencrypted PEM. The buffer exposed by BIO_get_mem_data belongs to the
    // BIO, so it is copied into pem before BIO_free.
    PEM_write_bio_PrivateKey(bio, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    char *pemData = nullptr;
    const long pemLen = BIO_get_mem_data(bio, &pemData);
    const std::string pem(pemData, static_cast<size_t>(pemLen));
    BIO_free(bio);

    // Both are written in full before either takes its name; the key is renamed first, and a crash
    // between the two renames leaves a pair that does not match, which the next scan replaces.
    PendingFile keyFile(privateKeyPath(pkiFolder));
    PendingFile certFile(certificatePath(pkiFolder));
    if (!keyFile.write(pem, 0600) || !certFile.write(derBytes, 0644) || !keyFile.commit() ||
        !certFile.commit()) {
        error = "Cannot write the client certificate under " + pkiFolder + "/own: " + std::strerror(errno);
        return false;
    }
    // The members are set only after both files are committed.
    m_der = derBytes;
    m_key = key;
    m_applicationUri = uri;
    return true;
}

} // namespace uaprobe
