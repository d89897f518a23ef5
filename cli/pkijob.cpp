/*
 * Manages the trust store that the scans use, with three commands: list prints its certificates in
 * columns, trust adds a certificate file, and reject removes the certificate whose SHA-1
 * thumbprint is given. runPkiJob checks the command and its argument count first. It then builds
 * the store from the executable's folder and the optional --pki folder, loads the English texts
 * used in the header and messages, and dispatches.
 */
#include "clijob.h"

#include "appstate.h"
#include "scanmessages.h"
#include "scanner.h"
#include "texttable.h"
#include "truststore.h"

#include <QFileInfo>
#include <algorithm>

namespace {

const char kUsage[] = "usage: cfg4416 pki list | trust FILE | reject THUMBPRINT [--pki DIR]";

QString text(const std::string &s)
{
    return QString::fromStdString(s);
}

int listStore(const uaprobe::TrustStore &store)
{
    const std::vector<uaprobe::TrustStore::Entry> entries = store.list();
    // The header row comes first; printColumns aligns it with the certificate rows.
    QList<QStringList> lines{{QStringLiteral("Place"), textAt(ScanText::Sha1Thumbprint),
                              textAt(ScanText::ValidUntil), textAt(ScanText::Subject)}};
    for (const auto &e : entries)
        lines << QStringList{text(e.place), text(e.certificate.sha1), text(e.certificate.validUntil),
                             text(e.certificate.subject)};
    printColumns(lines);
    return CliExit::Success;
}

int trustFile(const uaprobe::TrustStore &store, const QString &path)
{
    if (!QFileInfo(path).isFile()) {
        printError(QStringLiteral("%1: no such file").arg(path));
        return CliExit::Error;
    }
    const uaprobe::ByteString der = uaprobe::readCertificateFile(path.toStdString());
    uaprobe::CertificateDetails details;
    // An empty result means the file gave no bytes. describeCertificate must also succeed, so only
    // a parseable certificate reaches the store.
    if (der.empty() || !uaprobe::describeCertificate(der, details)) {
        printError(QStringLiteral("%1: not a certificate (DER or PEM)").arg(path));
        return CliExit::Error;
    }
    std::string error;
    if (!store.trust(der, error)) {
        printError(
            QStringLiteral("%1: %2").arg(path, scanText(ScanText::CertificateNotStored, {text(error)})));
        return CliExit::Error;
    }
    printOut(QStringLiteral("trusted: %1").arg(certificateInOneLine(details)));
    return CliExit::Success;
}

int rejectThumbprint(const uaprobe::TrustStore &store, const QString &thumbprint)
{
    // Uppercased before the check and the comparison, so lower-case and upper-case digits are
    // treated alike.
    const QString wanted = thumbprint.toUpper();
    // A SHA-1 digest is 160 bits, which is 40 hexadecimal digits.
    if (wanted.size() != 40 || !std::all_of(wanted.begin(), wanted.end(), [](QChar c) {
            return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F');
        })) {
        printError(
            QStringLiteral("pki: \"%1\" is not a SHA-1 thumbprint (40 hexadecimal digits)").arg(thumbprint));
        return CliExit::Error;
    }
    // The first entry with a matching thumbprint is rejected and the job returns; later entries
    // are not examined.
    for (const auto &e : store.list()) {
        if (text(e.certificate.sha1) != wanted)
            continue;
        std::string error;
        // The store is given the listed certificate's DER, not the thumbprint.
        if (!store.reject(e.certificate.der, error)) {
            printError(scanText(ScanText::CertificateNotStored, {text(error)}));
            return CliExit::Error;
        }
        printOut(QStringLiteral("rejected: %1").arg(certificateInOneLine(e.certificate)));
        return CliExit::Success;
    }
    printError(
        QStringLiteral("pki: no certificate with thumbprint %1 in %2").arg(wanted, text(store.folder())));
    return CliExit::Error;
}

} // namespace

// Lists and manages the trust store the scans use: <home>/PKI, or the folder --pki names.
int runPkiJob(const QStringList &args)
{
    QStringList arguments = args;
    bool ok = true;
    const QString pki = takeOption(arguments, QStringLiteral("--pki"), &ok);
    const QString command = arguments.value(0);
    // Each command needs an exact count: "trust" without a file, or "list" with an extra word,
    // prints the usage.
    const bool known = (command == u"list" && arguments.size() == 1) ||
                       ((command == u"trust" || command == u"reject") && arguments.size() == 2);
    if (!ok || !known) {
        printError(QString::fromLatin1(kUsage));
        return CliExit::Error;
    }
    uaprobe::ConnectSettings where;
    where.homeFolder = appState().Dir_Exe.toStdString();
    where.pkiFolder = pki.toStdString();
    const uaprobe::TrustStore store(uaprobe::trustStoreFolder(where));
    Text_Table().Load_English_Texts();
    // Any command other than list and trust is reject, since the check above has admitted nothing
    // else.
    if (command == u"list")
        return listStore(store);
    if (command == u"trust")
        return trustFile(store, arguments[1]);
    return rejectThumbprint(store, arguments[1]);
}
