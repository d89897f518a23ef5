#pragma once

#include "scantypes.h"

#include <QString>
#include <QStringList>

// The scan's texts in the scan dialog's block of the text table: the certificate dialog's captions, what
// a certificate check found, the scan's progress and results, and the client's errors. The dialog, the
// certificate dialog and `cfg4416 scan` all take them from here.
namespace ScanText {
enum : int {
    CertificateCaption = 1530,
    CertificateSubtitle = 1531,
    Subject = 1532,
    Issuer = 1533,
    ApplicationUri = 1534,
    ValidFrom = 1535,
    ValidUntil = 1536,
    Sha1Thumbprint = 1537,
    Sha256Thumbprint = 1538,
    Checks = 1539,
    Trust = 1540,
    TrustHint = 1541,
    TrustOnce = 1542,
    TrustOnceHint = 1543,
    Reject = 1544,
    RejectHint = 1545,
    // What a certificate check found.
    FindingUntrusted = 1546,
    FindingTimeInvalid = 1547,
    FindingUriMismatch = 1548,
    FindingUnsuitable = 1549,
    FindingRevoked = 1550,
    FindingSignatureInvalid = 1551,
    FindingUnreadable = 1552,
    FindingHostName = 1553,
    FindingRejected = 1554,
    CannotBeTrusted = 1555,
    CertificateRejected = 1556,
    CertificateNotTrusted = 1557,
    CertificateNotStored = 1558,
    CertificateKept = 1559,
};
} // namespace ScanText

// Entry index of the text table with %1, %2 ... filled in one pass (an argument holding "%2" stays as it is).
QString scanText(int index, const QStringList &arguments = {});

// The sentence for one finding of a certificate check.
QString certificateFindingText(uaprobe::CertificateFinding finding);
// Every finding of a check, one sentence each, blocking ones first.
QStringList certificateFindingTexts(const uaprobe::CertificateCheck &check);
// "CN=..., SHA-1 0123..." : what names a certificate in one line.
QString certificateInOneLine(const uaprobe::CertificateDetails &certificate);
