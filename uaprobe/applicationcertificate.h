#pragma once

#include <string>

#include "crypto.h"

namespace uaprobe {

// The client's own application instance certificate, kept in the own/ folder of the trust store. It is
// created on first use (self-signed RSA 2048, SHA-256) with the application URI in its subject alternative
// name, and the URI read back from the certificate is the one the client announces, so the two always agree.
class ApplicationCertificate
{
public:
    // Loads the certificate and key from the trust store's folder, creating them when missing or
    // unusable. Several threads and programs may do so at once: they all end with the same pair.
    bool loadOrCreate(const std::string &pkiFolder, std::string &error);

    const ByteString &der() const { return m_der; }
    const PKey &privateKey() const { return m_key; }
    const std::string &applicationUri() const { return m_applicationUri; }

    static std::string certificatePath(const std::string &pkiFolder);
    static std::string privateKeyPath(const std::string &pkiFolder);
    // The URI in the certificate's subject alternative name, empty when there is none.
    static std::string uriOfCertificate(const ByteString &der);

private:
    bool load(const std::string &pkiFolder);
    bool create(const std::string &pkiFolder, std::string &error);

    ByteString m_der;
    PKey m_key;
    std::string m_applicationUri;
};

} // namespace uaprobe
