/*
 * Checks a server's certificate chain against an OPC UA PKI folder and moves certificates between
 * its trusted and rejected folders. filesIn lists each folder, objectsOfFile reads every file as
 * DER or PEM, and the resulting OpenSSL objects are held in Owned pointers that release them
 * through Free. check loads trusted/certs as anchors, issuers/certs and the sent intermediates as
 * untrusted helpers, and the CRLs of both folders into one X509_STORE. It verifies with
 * collectFindings gathering every error into VerifyFindings, then adds URI, policy, host and
 * rejected-folder findings. place writes a thumbprint-named DER file before deleting matching
 * copies from the opposite folder, and describe turns a certificate into the printable details
 * that check and list return.
 */
#include "truststore.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include "fileio.h"
#include "printable.h"

namespace uaprobe {

namespace {
// One deleter for every OpenSSL type the file owns: overload resolution picks the matching free
// call, so Owned<T> works for each type listed here.
struct Free
{
    void operator()(X509 *p) const { X509_free(p); }
    void operator()(X509_CRL *p) const { X509_CRL_free(p); }
    void operator()(X509_STORE *p) const { X509_STORE_free(p); }
    void operator()(X509_STORE_CTX *p) const { X509_STORE_CTX_free(p); }
    void operator()(BIO *p) const { BIO_free(p); }
    void operator()(EVP_PKEY *p) const { EVP_PKEY_free(p); }
    void operator()(GENERAL_NAMES *p) const { GENERAL_NAMES_free(p); }
};
template <typename T> using Owned = std::unique_ptr<T, Free>;

// Owns the stack and every certificate pushed onto it, since pop_free frees both, so callers push
// released pointers. In check it is declared before the store context, so that context is
// destroyed first and never outlives the stack it borrows.
struct CertStack
{
    STACK_OF(X509) *stack = sk_X509_new_null();
    ~CertStack() { sk_X509_pop_free(stack, X509_free); }
};

// How many files of one folder are read: a store folder shared with other tools is not a place to
// fill memory from (and readFile() reads at most 1 MB of each).
constexpr size_t kMaxFilesPerFolder = 2000;

// Returns the names of regular files in the folder, skipping hidden ones, sorted so lists and
// checks see a stable order. The result is empty when the folder cannot be opened. stat follows
// links, so a link to a file counts as a file.
std::vector<std::string> filesIn(const std::string &folder)
{
    std::vector<std::string> names;
    DIR *dir = ::opendir(folder.c_str());
    if (!dir)
        return names;
    while (dirent *e = ::readdir(dir)) {
        const std::string name = e->d_name;
        // Skips ".", ".." and every hidden file.
        if (name.empty() || name[0] == '.')
            continue;
        struct stat st
        {
        };
        if (::stat((folder + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode))
            names.push_back(name);
        // The cap applies before sorting, so which names are kept in a larger folder depends on
        // the order readdir returns them.
        if (names.size() >= kMaxFilesPerFolder)
            break;
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

// Returns null when the bytes are not a certificate. d2i stops after the first certificate, so
// trailing bytes are ignored.
Owned<X509> parseDer(const ByteString &der)
{
    const unsigned char *p = reinterpret_cast<const unsigned char *>(der.data());
    X509 *cert = d2i_X509(nullptr, &p, static_cast<long>(der.size()));
    // Clears the queue so a failed parse leaves no error for a later OpenSSL call to pick up.
    ERR_clear_error();
    return Owned<X509>(cert);
}

// i2d allocates the buffer itself when given a null pointer. Returns empty on failure. Re-encoding
// lets a PEM copy and the DER bytes of one certificate compare equal.
ByteString toDer(X509 *cert)
{
    unsigned char *der = nullptr;
    const int len = i2d_X509(cert, &der);
    if (len <= 0)
        return {};
    ByteString out(reinterpret_cast<char *>(der), static_cast<size_t>(len));
    OPENSSL_free(der);
    return out;
}

// Every object of a DER file (one) or a PEM file (up to 16), read by the two OpenSSL readers of its kind.
template <typename T>
std::vector<Owned<T>> objectsOfFile(const std::string &path,
                                    T *(*fromDer)(T **, const unsigned char **, long),
                                    T *(*fromPem)(BIO *, T **, pem_password_cb *, void *))
{
    std::vector<Owned<T>> out;
    const std::string data = readFile(path);
    if (data.empty())
        return out;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(data.data());
    // DER is tried first. A file that parses as DER yields exactly one object, and any bytes after
    // it are not read.
    if (T *der = fromDer(nullptr, &p, static_cast<long>(data.size()))) {
        out.emplace_back(der);
        return out;
    }
    Owned<BIO> bio(BIO_new_mem_buf(data.data(), static_cast<int>(data.size())));
    // Otherwise PEM blocks are read in order until one fails or sixteen have been read.
    while (bio && out.size() < 16) {
        // The callback returns 0, so reading never stops to ask for a password.
        T *object = fromPem(
            bio.get(), nullptr, [](char *, int, int, void *) { return 0; }, nullptr);
        if (!object)
            break;
        out.emplace_back(object);
    }
    // Drops the errors left by the failed DER attempt and the final PEM read that ran out of data.
    ERR_clear_error();
    return out;
}

std::vector<Owned<X509>> certificatesOfFile(const std::string &path)
{
    return objectsOfFile<X509>(path, d2i_X509, PEM_read_bio_X509);
}

std::vector<Owned<X509_CRL>> crlsOfFile(const std::string &path)
{
    return objectsOfFile<X509_CRL>(path, d2i_X509_CRL, PEM_read_bio_X509_CRL);
}

// Produces two upper-case digits per byte, e.g. byte 0xA5 gives "A5". A 20-byte SHA-1 digest gives
// 40 characters.
std::string hex(const unsigned char *data, size_t n)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out += digits[data[i] >> 4];
        out += digits[data[i] & 0x0F];
    }
    return out;
}

// Returns empty when hashing fails.
std::string digestHex(const ByteString &der, const EVP_MD *md)
{
    unsigned char buf[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (EVP_Digest(der.data(), der.size(), buf, &len, md, nullptr) != 1)
        return {};
    return hex(buf, len);
}

// Formats the name as RFC 2253 text with ESC_MSB removed and UTF8_CONVERT added, so non-ASCII
// characters come out as UTF-8 instead of escapes. printable then escapes and shortens the text to
// 400.
std::string nameText(const X509_NAME *name)
{
    Owned<BIO> bio(BIO_new(BIO_s_mem()));
    if (!bio || !name)
        return {};
    X509_NAME_print_ex(bio.get(), name, 0,
                       (XN_FLAG_RFC2253 & ~ASN1_STRFLGS_ESC_MSB) | ASN1_STRFLGS_UTF8_CONVERT);
    char *data = nullptr;
    const long n = BIO_get_mem_data(bio.get(), &data);
    // Clamps a negative length from the memory BIO to 0.
    return printable(std::string(data, static_cast<size_t>(std::max(0L, n))), 400);
}

// Returns empty for a null or unparsable time. ASN1_TIME_to_tm yields UTC, which matches the fixed
// suffix.
std::string timeText(const ASN1_TIME *t)
{
    std::tm tm{};
    if (!t || ASN1_TIME_to_tm(t, &tm) != 1)
        return {};
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S UTC", &tm);
    return buf;
}

// Returns the first URI entry of the subjectAltName extension, or empty when there is no extension
// or no URI entry. The decoded names are newly allocated and freed through Owned.
std::string uriOf(X509 *cert)
{
    std::string uri;
    Owned<GENERAL_NAMES> names(
        static_cast<GENERAL_NAMES *>(X509_get_ext_d2i(cert, NID_subject_alt_name, nullptr, nullptr)));
    for (int i = 0; names && i < sk_GENERAL_NAME_num(names.get()); ++i) {
        const GENERAL_NAME *n = sk_GENERAL_NAME_value(names.get(), i);
        if (n->type == GEN_URI) {
            const ASN1_IA5STRING *s = n->d.uniformResourceIdentifier;
            uri.assign(reinterpret_cast<const char *>(ASN1_STRING_get0_data(s)),
                       static_cast<size_t>(ASN1_STRING_length(s)));
            break;
        }
    }
    return uri;
}

// Returns true every time. out is reset first so nothing from an earlier call survives. The
// digests are taken over the der argument, so callers must pass the bytes of this very
// certificate.
bool describe(X509 *cert, const ByteString &der, CertificateDetails &out)
{
    out = CertificateDetails();
    out.der = der;
    out.subject = nameText(X509_get_subject_name(cert));
    out.issuer = nameText(X509_get_issuer_name(cert));
    out.applicationUri = printable(uriOf(cert), 400);
    out.validFrom = timeText(X509_get0_notBefore(cert));
    out.validUntil = timeText(X509_get0_notAfter(cert));
    out.sha1 = digestHex(der, EVP_sha1());
    out.sha256 = digestHex(der, EVP_sha256());
    // Any positive answer counts, i.e. any of the CA indications X509_check_ca recognizes.
    out.isCertificateAuthority = X509_check_ca(cert) > 0;
    return true;
}

bool isIpAddress(const std::string &host)
{
    return host.find(':') != std::string::npos ||
           (!host.empty() && host.find_first_not_of("0123456789.") == std::string::npos);
}

// True when the certificate names the host: an IP address among its IP names, a host name among
// its DNS names (or its common name when it has none).
bool namesHost(X509 *cert, const std::string &host)
{
    // An empty host skips the name check.
    if (host.empty())
        return true;
    const int rc = isIpAddress(host) ? X509_check_ip_asc(cert, host.c_str(), 0)
                                     : X509_check_host(cert, host.c_str(), host.size(), 0, nullptr);
    // Any result other than 1, including error codes, counts as no match.
    ERR_clear_error();
    return rc == 1;
}

// Only RSA keys pass. Size bounds apply only when the policy's minKeyBits is non-zero; e.g. with
// 2048..4096 a 1024-bit key fails. An MD5 or undetermined digest always fails, and SHA-1 passes
// only if the policy allows it.
bool suitsPolicy(X509 *cert, const SecurityPolicy &policy)
{
    Owned<EVP_PKEY> key(X509_get_pubkey(cert));
    if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_RSA)
        return false;
    const int bits = EVP_PKEY_get_bits(key.get());
    if (policy.minKeyBits && (bits < policy.minKeyBits || bits > policy.maxKeyBits))
        return false;
    int digest = NID_undef;
    if (X509_get_signature_info(cert, &digest, nullptr, nullptr, nullptr) != 1) {
        ERR_clear_error();
        return false;
    }
    if (digest == NID_md5 || digest == NID_md5_sha1 || digest == NID_undef)
        return false;
    return digest != NID_sha1 || policy.sha1CertificateSignature;
}

// Passed from check to collectFindings through ex_data slot 0. Each flag is set once any error of
// its kind appears.
struct VerifyFindings
{
    bool untrusted = false;
    bool time = false;
    bool signature = false;
    bool revoked = false;
};

// Records every problem of the chain instead of stopping at the first, so the user sees them all.
int collectFindings(int ok, X509_STORE_CTX *ctx)
{
    // Already accepted steps pass through unchanged.
    if (ok)
        return 1;
    // check stores the findings in slot 0 before verifying.
    auto *f = static_cast<VerifyFindings *>(X509_STORE_CTX_get_ex_data(ctx, 0));
    switch (X509_STORE_CTX_get_error(ctx)) {
    case X509_V_ERR_CERT_HAS_EXPIRED:
    case X509_V_ERR_CERT_NOT_YET_VALID:
    case X509_V_ERR_ERROR_IN_CERT_NOT_BEFORE_FIELD:
    case X509_V_ERR_ERROR_IN_CERT_NOT_AFTER_FIELD:
        f->time = true;
        break;
    case X509_V_ERR_CERT_SIGNATURE_FAILURE:
    case X509_V_ERR_UNABLE_TO_DECRYPT_CERT_SIGNATURE:
    case X509_V_ERR_UNABLE_TO_DECODE_ISSUER_PUBLIC_KEY:
        f->signature = true;
        break;
    case X509_V_ERR_CERT_REVOKED:
        f->revoked = true;
        break;
    // Without a CRL nothing is known to be revoked; a CRL that is stale or badly signed revokes nothing.
    case X509_V_ERR_UNABLE_TO_GET_CRL:
    case X509_V_ERR_UNABLE_TO_GET_CRL_ISSUER:
    case X509_V_ERR_CRL_HAS_EXPIRED:
    case X509_V_ERR_CRL_NOT_YET_VALID:
    case X509_V_ERR_CRL_SIGNATURE_FAILURE:
    case X509_V_ERR_UNABLE_TO_DECRYPT_CRL_SIGNATURE:
    case X509_V_ERR_ERROR_IN_CRL_LAST_UPDATE_FIELD:
    case X509_V_ERR_ERROR_IN_CRL_NEXT_UPDATE_FIELD:
    case X509_V_ERR_DIFFERENT_CRL_SCOPE:
    case X509_V_ERR_KEYUSAGE_NO_CRL_SIGN:
        break;
    default:
        f->untrusted = true;
        break;
    }
    // Returning 1 overrides each error so verification continues and later problems are recorded
    // too. The outcome therefore rests on these flags as much as on X509_verify_cert.
    return 1;
}

// Splits a run of concatenated DER certificates. The first is kept as the exact bytes sent (used
// for thumbprints and comparison), and up to eight more are parsed into rest. Parsing stops at the
// first unreadable part. The leaf comes back empty when the first part is unreadable, which check
// reports as Unreadable.
std::string leafOf(const ByteString &chain, std::vector<Owned<X509>> &rest)
{
    const unsigned char *start = reinterpret_cast<const unsigned char *>(chain.data());
    const unsigned char *p = start;
    const unsigned char *end = start + chain.size();
    std::string leaf;
    while (p < end && rest.size() < 8) {
        const unsigned char *at = p;
        X509 *cert = d2i_X509(nullptr, &p, static_cast<long>(end - p));
        if (!cert)
            break;
        if (leaf.empty()) {
            // p - at is the number of bytes d2i consumed for this certificate.
            leaf.assign(reinterpret_cast<const char *>(at), static_cast<size_t>(p - at));
            X509_free(cert);
        } else {
            rest.emplace_back(cert);
        }
    }
    ERR_clear_error();
    return leaf;
}

// Removes every file of the folder that holds this certificate, whatever its name or encoding.
void removeCopies(const std::string &folder, const ByteString &der)
{
    for (const std::string &name : filesIn(folder)) {
        for (const auto &cert : certificatesOfFile(folder + "/" + name)) {
            // Compares re-encoded DER, so PEM files and files of any name match too.
            if (toDer(cert.get()) == der) {
                std::remove((folder + "/" + name).c_str());
                break;
            }
        }
    }
}

// Uses the same matching as removeCopies but stops at the first hit. A missing folder gives false.
bool folderHolds(const std::string &folder, const ByteString &der)
{
    for (const std::string &name : filesIn(folder)) {
        for (const auto &cert : certificatesOfFile(folder + "/" + name)) {
            if (toDer(cert.get()) == der)
                return true;
        }
    }
    return false;
}
} // namespace

// On unreadable bytes the details are cleared before returning false.
bool describeCertificate(const ByteString &der, CertificateDetails &out)
{
    Owned<X509> cert = parseDer(der);
    if (!cert) {
        out = CertificateDetails();
        return false;
    }
    return describe(cert.get(), der, out);
}

// Re-encodes the certificate, so a PEM file also yields DER.
ByteString readCertificateFile(const std::string &path)
{
    const auto certs = certificatesOfFile(path);
    return certs.empty() ? ByteString() : toDer(certs.front().get());
}

bool CertificateCheck::has(CertificateFinding f) const
{
    return std::find(findings.begin(), findings.end(), f) != findings.end();
}

// True for no findings or only HostNameMismatch and Rejected; e.g. {HostNameMismatch} is accepted,
// {Untrusted} is not.
bool CertificateCheck::accepted() const
{
    return std::all_of(findings.begin(), findings.end(), [](CertificateFinding f) {
        return f == CertificateFinding::HostNameMismatch || f == CertificateFinding::Rejected;
    });
}

// Needs Untrusted and nothing beyond the warnings; e.g. {Untrusted, Rejected} can be trusted,
// {Untrusted, TimeInvalid} cannot.
bool CertificateCheck::canBeTrusted() const
{
    return has(CertificateFinding::Untrusted) &&
           std::all_of(findings.begin(), findings.end(), [](CertificateFinding f) {
               return f == CertificateFinding::Untrusted || f == CertificateFinding::HostNameMismatch ||
                      f == CertificateFinding::Rejected;
           });
}

TrustStore::TrustStore(std::string folder) : m_folder(std::move(folder)) {}

// One certificate always maps to the same name, so trusting it twice overwrites one file.
std::string TrustStore::thumbprintFileName(const ByteString &der)
{
    return digestHex(der, EVP_sha1()) + ".der";
}

CertificateCheck TrustStore::check(const ByteString &chain, const std::string &applicationUri,
                                   const std::string &host, const SecurityPolicy &policy) const
{
    CertificateCheck result;
    std::vector<Owned<X509>> sent;
    // Fills sent with the intermediates the server sent after the leaf.
    const ByteString leafDer = leafOf(chain, sent);
    Owned<X509> leaf = parseDer(leafDer);
    if (!leaf) {
        result.findings.push_back(CertificateFinding::Unreadable);
        return result;
    }
    describe(leaf.get(), leafDer, result.certificate);

    Owned<X509_STORE> store(X509_STORE_new());
    CertStack untrusted;
    // Only trusted/certs become anchors. issuers/certs can complete a chain but never end one.
    for (const char *sub : {"/trusted/certs", "/issuers/certs"}) {
        const std::string folder = m_folder + sub;
        const bool anchors = std::strcmp(sub, "/trusted/certs") == 0;
        for (const std::string &name : filesIn(folder)) {
            for (auto &cert : certificatesOfFile(folder + "/" + name)) {
                if (anchors)
                    X509_STORE_add_cert(store.get(), cert.get());
                else
                    sk_X509_push(untrusted.stack, cert.release());
            }
        }
    }
    // Records whether at least one CRL was loaded.
    bool haveCrls = false;
    for (const char *sub : {"/trusted/crl", "/issuers/crl"}) {
        const std::string folder = m_folder + sub;
        for (const std::string &name : filesIn(folder)) {
            for (auto &crl : crlsOfFile(folder + "/" + name))
                haveCrls = X509_STORE_add_crl(store.get(), crl.get()) == 1 || haveCrls;
        }
    }
    // Discards errors from adding duplicate or bad objects.
    ERR_clear_error();
    for (auto &cert : sent)
        sk_X509_push(untrusted.stack, cert.release());

    VerifyFindings found;
    Owned<X509_STORE_CTX> ctx(X509_STORE_CTX_new());
    // If the context cannot be set up, the only finding is Untrusted.
    if (!ctx || X509_STORE_CTX_init(ctx.get(), store.get(), leaf.get(), untrusted.stack) != 1) {
        result.findings.push_back(CertificateFinding::Untrusted);
        return result;
    }
    // A certificate in trusted/certs is an anchor of its own, self-signed or not.
    unsigned long flags = X509_V_FLAG_PARTIAL_CHAIN;
    // CRL checking runs only when a CRL was loaded, and then it covers every certificate of the
    // chain.
    if (haveCrls)
        flags |= X509_V_FLAG_CRL_CHECK | X509_V_FLAG_CRL_CHECK_ALL;
    X509_STORE_CTX_set_flags(ctx.get(), flags);
    // found outlives the X509_verify_cert call, which is as long as the callback uses it.
    X509_STORE_CTX_set_ex_data(ctx.get(), 0, &found);
    X509_STORE_CTX_set_verify_cb(ctx.get(), collectFindings);
    // A failure the callback did not override still counts as untrusted.
    if (X509_verify_cert(ctx.get()) != 1)
        found.untrusted = true;
    ERR_clear_error();

    // Findings are appended in the enum's declared order.
    if (found.untrusted)
        result.findings.push_back(CertificateFinding::Untrusted);
    if (found.time)
        result.findings.push_back(CertificateFinding::TimeInvalid);
    // Exact string comparison: a certificate without a URI matches only an empty applicationUri.
    if (uriOf(leaf.get()) != applicationUri)
        result.findings.push_back(CertificateFinding::UriMismatch);
    if (!suitsPolicy(leaf.get(), policy))
        result.findings.push_back(CertificateFinding::UnsuitableForPolicy);
    if (found.revoked)
        result.findings.push_back(CertificateFinding::Revoked);
    if (found.signature)
        result.findings.push_back(CertificateFinding::SignatureInvalid);
    if (!namesHost(leaf.get(), host))
        result.findings.push_back(CertificateFinding::HostNameMismatch);
    // Matches by content, so a rejected certificate is flagged whatever file holds it.
    if (folderHolds(m_folder + "/rejected/certs", leafDer))
        result.findings.push_back(CertificateFinding::Rejected);
    return result;
}

bool TrustStore::trust(const ByteString &der, std::string &error) const
{
    return place(der, "/trusted/certs", "/rejected/certs", error);
}

bool TrustStore::reject(const ByteString &der, std::string &error) const
{
    return place(der, "/rejected/certs", "/trusted/certs", error);
}

// Writes the given bytes, not a re-encoding. Copies in the other folder are removed only after the
// write succeeded, so the certificate is never missing from both folders.
bool TrustStore::place(const ByteString &der, const char *into, const char *outOf, std::string &error) const
{
    const std::string folder = m_folder + into;
    // Bytes that are not a certificate are never written.
    if (!parseDer(der)) {
        error = "not a certificate";
        return false;
    }
    if (!makeDirs(folder) || !writeFileAtomically(folder + "/" + thumbprintFileName(der), der, 0644)) {
        // errno comes from whichever of makeDirs or the write failed.
        error = folder + ": " + std::strerror(errno);
        return false;
    }
    removeCopies(m_folder + outOf, der);
    return true;
}

// Creates one entry per certificate, so a PEM bundle gives several entries with the same path.
std::vector<TrustStore::Entry> TrustStore::list() const
{
    std::vector<Entry> out;
    const std::pair<const char *, const char *> places[] = {
        {"trusted", "/trusted/certs"}, {"issuer", "/issuers/certs"}, {"rejected", "/rejected/certs"}};
    for (const auto &[place, sub] : places) {
        const std::string folder = m_folder + sub;
        for (const std::string &name : filesIn(folder)) {
            for (const auto &cert : certificatesOfFile(folder + "/" + name)) {
                Entry e;
                e.place = place;
                e.path = folder + "/" + name;
                describe(cert.get(), toDer(cert.get()), e.certificate);
                out.push_back(std::move(e));
            }
        }
    }
    return out;
}

} // namespace uaprobe
