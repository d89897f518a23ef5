/*
 * Turns scan results, progress and certificate checks into sentences from the text table. scanText
 * fills %1 to %9 placeholders, and the certificate functions map each finding to its entry.
 * scanFailureText uses the certificate findings, or picks an entry for the failure's problem
 * through kProblemTexts, and appends the status name for bad statuses.
 */
#include "scanmessages.h"

#include "conversions.h"
#include "statuscodes.h"
#include "texttable.h"

QString scanText(int index, const QStringList &arguments)
{
    const QString pattern = textAt(index);
    QString out;
    out.reserve(pattern.size());
    // Only one digit follows %, so %10 is argument 1 followed by 0; a placeholder with no matching
    // argument stays as written, as %3 does with two arguments.
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'%' && i + 1 < pattern.size() && pattern[i + 1] >= u'1' && pattern[i + 1] <= u'9') {
            const qsizetype n = pattern[i + 1].unicode() - u'1';
            if (n < arguments.size()) {
                // Argument text is appended and not scanned again, so a % inside it is never
                // replaced; pattern %1 of %2 with 5 and 7 gives 5 of 7.
                out += arguments[n];
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

QString certificateFindingText(uaprobe::CertificateFinding finding)
{
    using F = uaprobe::CertificateFinding;
    switch (finding) {
    case F::Untrusted:
        return textAt(ScanText::FindingUntrusted);
    case F::TimeInvalid:
        return textAt(ScanText::FindingTimeInvalid);
    case F::UriMismatch:
        return textAt(ScanText::FindingUriMismatch);
    case F::UnsuitableForPolicy:
        return textAt(ScanText::FindingUnsuitable);
    case F::Revoked:
        return textAt(ScanText::FindingRevoked);
    case F::SignatureInvalid:
        return textAt(ScanText::FindingSignatureInvalid);
    case F::Unreadable:
        return textAt(ScanText::FindingUnreadable);
    case F::HostNameMismatch:
        return textAt(ScanText::FindingHostName);
    case F::Rejected:
        return textAt(ScanText::FindingRejected);
    }
    // A finding value outside the cases gives an empty sentence.
    return QString();
}

QStringList certificateFindingTexts(const uaprobe::CertificateCheck &check)
{
    QStringList lines;
    // Sentences keep the order of check.findings.
    for (const uaprobe::CertificateFinding f : check.findings)
        lines << certificateFindingText(f);
    return lines;
}

QString certificateInOneLine(const uaprobe::CertificateDetails &certificate)
{
    return QStringLiteral("%1, SHA-1 %2")
        .arg(QString::fromStdString(certificate.subject), QString::fromStdString(certificate.sha1));
}

namespace {

struct ProblemText
{
    uaprobe::Problem problem;
    int index;
};

// Problems absent from this table, CertificateNotAccepted among them, fall back to ScanFailed
// through indexOf; TrustStoreFailed uses the certificate-not-stored sentence.
constexpr ProblemText kProblemTexts[] = {
    {uaprobe::Problem::AddressInvalid, ScanText::AddressInvalid},
    {uaprobe::Problem::SecuritySettingsMismatch, ScanText::SecuritySettingsMismatch},
    {uaprobe::Problem::HostNotFound, ScanText::HostNotFound},
    {uaprobe::Problem::ConnectionRefused, ScanText::ConnectionRefused},
    {uaprobe::Problem::ConnectionFailed, ScanText::ConnectionFailed},
    {uaprobe::Problem::ConnectionTimedOut, ScanText::ConnectionTimedOut},
    {uaprobe::Problem::Cancelled, ScanText::Cancelled},
    {uaprobe::Problem::NoAnswerInTime, ScanText::NoAnswerInTime},
    {uaprobe::Problem::ScanTimedOut, ScanText::ScanTimedOut},
    {uaprobe::Problem::ServerClosedConnection, ScanText::ServerClosedConnection},
    {uaprobe::Problem::ServerAborted, ScanText::ServerAborted},
    {uaprobe::Problem::ConnectionLost, ScanText::ConnectionLost},
    {uaprobe::Problem::ProtocolViolation, ScanText::ProtocolViolation},
    {uaprobe::Problem::RequestTooLarge, ScanText::RequestTooLarge},
    {uaprobe::Problem::NoMatchingEndpoint, ScanText::NoMatchingEndpoint},
    {uaprobe::Problem::ServerCertificateProblem, ScanText::ServerCertificateProblem},
    {uaprobe::Problem::SecurityChecksFailed, ScanText::SecurityChecksFailed},
    {uaprobe::Problem::TrustStoreFailed, ScanText::CertificateNotStored},
    {uaprobe::Problem::RequestRefused, ScanText::RequestRefused},
    {uaprobe::Problem::UserRefused, ScanText::UserRefused},
    {uaprobe::Problem::AuthorizationNotAccepted, ScanText::AuthorizationNotAccepted},
    {uaprobe::Problem::TokenPolicyUnsupported, ScanText::TokenPolicyUnsupported},
    {uaprobe::Problem::UserCertificateUnreadable, ScanText::UserCertificateUnreadable},
    {uaprobe::Problem::UserKeyMismatch, ScanText::UserKeyMismatch},
    {uaprobe::Problem::OwnCertificateFailed, ScanText::OwnCertificateFailed},
    {uaprobe::Problem::RandomSourceFailed, ScanText::RandomSourceFailed},
    {uaprobe::Problem::SecurityFunctionFailed, ScanText::SecurityFunctionFailed},
    {uaprobe::Problem::TooLarge, ScanText::TooLarge},
    {uaprobe::Problem::NoProgress, ScanText::NoProgress},
    {uaprobe::Problem::InternalError, ScanText::InternalError},
};

int indexOf(uaprobe::Problem problem)
{
    // Linear search; the first entry for a problem wins.
    for (const ProblemText &p : kProblemTexts) {
        if (p.problem == problem)
            return p.index;
    }
    return ScanText::ScanFailed;
}

} // namespace

QString scanFailureText(const uaprobe::ScanResult &result)
{
    using uaprobe::Problem;
    const uaprobe::Failure &failure = result.failure;
    QStringList arguments;
    for (const std::string &a : failure.arguments)
        arguments << QString::fromStdString(a);
    QString sentence;
    // A refused certificate is described by its findings joined with spaces; without a certificate
    // the problem has no table entry and gives the generic ScanFailed sentence.
    if (failure.problem == Problem::CertificateNotAccepted && result.certificate) {
        sentence = certificateFindingTexts(*result.certificate).join(u' ');
    } else {
        // The authorization by the name the server dialog gives it.
        if (failure.problem == Problem::AuthorizationNotAccepted && !arguments.isEmpty())
            arguments[0] = Auth_To_Str(arguments[0].toInt());
        sentence = scanText(indexOf(failure.problem), arguments);
    }
    // What the user did or waited for needs no status; every other failure shows the server's word for it.
    const bool plain = failure.problem == Problem::Cancelled || failure.problem == Problem::ScanTimedOut;
    // A cancelled or timed-out scan gets no suffix even with a bad status; any other failure with
    // a bad status ends with the status name in brackets.
    if (uaprobe::isBad(result.status) && !plain)
        sentence += QStringLiteral(" (%1)").arg(QString::fromStdString(uaprobe::statusName(result.status)));
    return sentence;
}

QString scanProgressText(const uaprobe::ScanProgress &p)
{
    // Once any variable has been read, the text gives variables found as %1 and read as %2; before
    // that, it gives nodes browsed and variables found.
    if (p.variablesRead > 0)
        return scanText(ScanText::VariablesRead,
                        {QString::number(p.variablesFound), QString::number(p.variablesRead)});
    return scanText(ScanText::NodesBrowsed,
                    {QString::number(p.nodesBrowsed), QString::number(p.variablesFound)});
}
