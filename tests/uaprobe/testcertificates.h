#pragma once

#include <string>
#include <vector>

// Throw-away certificates for the trust tests, made with OpenSSL: self-signed or issued by a test CA,
// valid, expired or not yet valid, for an application URI and host names of the test's choosing.
struct TestCertificate
{
    std::string der;
    std::string certificatePem;
    std::string privateKeyPem;
    long serial = 0;
};

struct CertificateRequest
{
    std::string commonName = "uaprobe test server";
    std::string applicationUri = "urn:cfg4416:test-server";
    std::vector<std::string> hostNames = {"localhost"};
    std::vector<std::string> ipAddresses = {"127.0.0.1"};
    int validFromDays = -1; // relative to now
    int validUntilDays = 365;
    bool certificateAuthority = false;
    int keyBits = 2048;
    bool sha1 = false;
    const TestCertificate *issuer = nullptr; // self-signed when null
};

TestCertificate makeTestCertificate(const CertificateRequest &request);
// A CRL issued by ca that revokes the given serial numbers (PEM).
std::string makeTestCrl(const TestCertificate &ca, const std::vector<long> &revokedSerials);
// Writes text to path; false when it cannot.
bool writeTestFile(const std::string &path, const std::string &text);
