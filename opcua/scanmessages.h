#pragma once

#include "scantypes.h"

#include <QString>
#include <QStringList>

// The scan's texts in the scan dialog's block of the text table: the certificate dialog's captions, what
// a certificate check found, the scan's progress and results, and the client's errors. The dialog, the
// certificate dialog and `cfg4416 scan` all take them from here.
namespace ScanText {
enum : int
{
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
    // What the scan dialog says while and after it scans.
    Connecting = 1560,
    NodesBrowsed = 1561,
    VariablesRead = 1562,
    LeftOut = 1563,
    ListLimit = 1564,
    NotAddedRead = 1565,
    NotAddedWrite = 1566,
    UnsupportedType = 1567,
    ScanFailed = 1568,
    // Why a scan failed (uaprobe::Problem).
    AddressInvalid = 1569,
    SecuritySettingsMismatch = 1570,
    HostNotFound = 1571,
    ConnectionRefused = 1572,
    ConnectionFailed = 1573,
    ConnectionTimedOut = 1574,
    Cancelled = 1575,
    NoAnswerInTime = 1576,
    ScanTimedOut = 1577,
    ServerClosedConnection = 1578,
    ServerAborted = 1579,
    ConnectionLost = 1580,
    ProtocolViolation = 1581,
    RequestTooLarge = 1582,
    NoMatchingEndpoint = 1583,
    ServerCertificateProblem = 1584,
    SecurityChecksFailed = 1585,
    RequestRefused = 1586,
    UserRefused = 1587,
    AuthorizationNotAccepted = 1588,
    TokenPolicyUnsupported = 1589,
    UserCertificateUnreadable = 1590,
    UserKeyMismatch = 1591,
    OwnCertificateFailed = 1592,
    RandomSourceFailed = 1593,
    SecurityFunctionFailed = 1594,
    TooLarge = 1595,
    NoProgress = 1596,
    InternalError = 1597,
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

// Why a scan failed, in one sentence of the user's language with the status's symbolic name after it.
QString scanFailureText(const uaprobe::ScanResult &result);
// Progress while browsing: nodes browsed and variables found, then variables read.
QString scanProgressText(const uaprobe::ScanProgress &progress);
