#pragma once

#include <string>
#include <vector>

#include "securitypolicy.h"
#include "uatypes.h"

namespace uaprobe {

// What checking a server certificate found; several may hold at once, listed in this order.
enum class CertificateFinding : uint8_t
{
    Untrusted,           // neither the certificate nor a CA that issued it is trusted
    TimeInvalid,         // it, or a certificate of its chain, is outside its validity period
    UriMismatch,         // its application URI is not the one the server's endpoint announces
    UnsuitableForPolicy, // its key size or signature algorithm does not suit the security policy
    Revoked,             // a CRL in the store revokes it or one of its issuers
    SignatureInvalid,    // a signature of its chain does not verify
    Unreadable,          // not an X.509 certificate with an RSA key
    HostNameMismatch,    // a warning: the host of the server address is not among its names
    Rejected,            // for information: it lies in rejected/certs
};

// A certificate as it is shown to the user. The texts come from the server, so they are escaped
// and shortened for printing.
struct CertificateDetails
{
    ByteString der;
    std::string subject;
    std::string issuer;
    std::string applicationUri;
    std::string validFrom; // "2025-01-31 12:00:00 UTC"
    std::string validUntil;
    std::string sha1;   // 40 upper-case hexadecimal digits
    std::string sha256; // 64
    bool isCertificateAuthority = false;
};

// Reads a certificate; false (and empty details) when the bytes are not one.
bool describeCertificate(const ByteString &der, CertificateDetails &out);
// A DER or PEM file's first certificate as DER; empty when the file holds none.
ByteString readCertificateFile(const std::string &path);

struct CertificateCheck
{
    CertificateDetails certificate;
    std::vector<CertificateFinding> findings;

    bool has(CertificateFinding f) const;
    // Nothing but warnings and information.
    bool accepted() const;
    // Not accepted only because nobody has trusted it yet: the user may decide to.
    bool canBeTrusted() const;
};

// The OPC UA trust store in the layout OPC UA tools share, under one PKI folder:
//   own/                   the program's own certificate and key
//   trusted/certs, trusted/crl     certificates and CAs trusted, and their revocation lists
//   issuers/certs, issuers/crl     CAs that complete chains without being trusted themselves
//   rejected/certs         certificates the user refused
// Certificates the program writes are DER files named by their SHA-1 thumbprint; it reads DER and
// PEM files of any name.
class TrustStore
{
public:
    explicit TrustStore(std::string folder);
    const std::string &folder() const { return m_folder; }

    // Checks a server certificate (a chain, leaf first, as the endpoint sent it) for an endpoint of
    // that application URI reached at host, under the policy the connection uses.
    CertificateCheck check(const ByteString &chain, const std::string &applicationUri,
                           const std::string &host, const SecurityPolicy &policy) const;

    // Trust copies the certificate to trusted/certs and takes it out of rejected/certs; reject does
    // the opposite. Both create the folders they need.
    bool trust(const ByteString &der, std::string &error) const;
    bool reject(const ByteString &der, std::string &error) const;

    struct Entry
    {
        std::string place; // "trusted", "issuer" or "rejected"
        std::string path;
        CertificateDetails certificate;
    };
    // Every certificate of trusted/certs, issuers/certs and rejected/certs, in that order and by name.
    std::vector<Entry> list() const;

    static std::string thumbprintFileName(const ByteString &der);

private:
    // Copies the certificate into one folder (named by its thumbprint) and removes it from the other.
    bool place(const ByteString &der, const char *into, const char *outOf, std::string &error) const;

    std::string m_folder;
};

} // namespace uaprobe
