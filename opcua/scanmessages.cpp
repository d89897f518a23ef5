#include "scanmessages.h"

#include "texttable.h"

QString scanText(int index, const QStringList &arguments)
{
    const QString pattern = textAt(index);
    QString out;
    out.reserve(pattern.size());
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'%' && i + 1 < pattern.size() && pattern[i + 1] >= u'1' && pattern[i + 1] <= u'9') {
            const qsizetype n = pattern[i + 1].unicode() - u'1';
            if (n < arguments.size()) {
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
    case F::Untrusted: return textAt(ScanText::FindingUntrusted);
    case F::TimeInvalid: return textAt(ScanText::FindingTimeInvalid);
    case F::UriMismatch: return textAt(ScanText::FindingUriMismatch);
    case F::UnsuitableForPolicy: return textAt(ScanText::FindingUnsuitable);
    case F::Revoked: return textAt(ScanText::FindingRevoked);
    case F::SignatureInvalid: return textAt(ScanText::FindingSignatureInvalid);
    case F::Unreadable: return textAt(ScanText::FindingUnreadable);
    case F::HostNameMismatch: return textAt(ScanText::FindingHostName);
    case F::Rejected: return textAt(ScanText::FindingRejected);
    }
    return QString();
}

QStringList certificateFindingTexts(const uaprobe::CertificateCheck &check)
{
    QStringList lines;
    for (const uaprobe::CertificateFinding f : check.findings)
        lines << certificateFindingText(f);
    return lines;
}

QString certificateInOneLine(const uaprobe::CertificateDetails &certificate)
{
    return QStringLiteral("%1, SHA-1 %2")
        .arg(QString::fromStdString(certificate.subject), QString::fromStdString(certificate.sha1));
}
