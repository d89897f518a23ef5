/*
 * Browses an OPC UA server from the command line. It parses the URL and the connection options and
 * fills a TOPC_UA_Server record as the server dialog would. ScanConnection turns that record into
 * scan settings, uaprobe::Scanner browses the server, and the variables are printed as a table or
 * as a JSON array. Option errors stop the job with a reason and the usage before any connection.
 * After the scan, a refused server certificate ends the job; a kept certificate, a host name
 * mismatch and left-out records are reported on the error stream only.
 */
#include "clijob.h"

#include "appstate.h"
#include "boundedfile.h"
#include "browserecords.h"
#include "conversions.h"
#include "quotedtext.h"
#include "scanconnection.h"
#include "scanlist.h"
#include "scanmessages.h"
#include "scanner.h"
#include "securitypolicy.h"
#include "texttable.h"
#include "textutil.h"
#include "topc_ua_server.h"

#include <QFile>
#include <algorithm>

namespace {

const char kUsage[] = "usage: cfg4416 scan URL [--auth anonymous|user|certificate] [--user U] [--password P] "
                      "[--cert FILE] [--key FILE] [--mode none|sign|sign-and-encrypt] [--policy NAME] "
                      "[--trust-server] [--pki DIR] "
                      "[--json]";

struct NamedCode
{
    const char *name;
    int code;
};

// Each table's codes are the values later passed to Auth_To_Str and SecType_To_Str; codeOf returns
// -1 for a name in neither.
const NamedCode kAuthorizations[] = {{"anonymous", 0}, {"user", 1}, {"certificate", 2}};
const NamedCode kModes[] = {{"none", 0}, {"sign", 1}, {"sign-and-encrypt", 2}};

// Header entries of the scan grid, in the order the job prints the columns.
constexpr int kHeaders[] = {1512, 1513, 1514, 1515, 1516};
const QString kAccessHeader = QStringLiteral("Read/Write");

template <size_t N> int codeOf(const NamedCode (&table)[N], const QString &name)
{
    for (const NamedCode &entry : table) {
        if (name == QLatin1String(entry.name))
            return entry.code;
    }
    return -1;
}

// A policy as the server dialog shows it, or by its OPC UA short name.
int policyCode(const QString &name)
{
    const QStringList texts = securityPolicyTexts();
    // The dialog's text is tried first and its index in that list is the code; otherwise the OPC
    // UA short name gives the policy's id.
    if (const qsizetype i = texts.indexOf(name); i >= 0)
        return int(i);
    const uaprobe::SecurityPolicy *p = uaprobe::SecurityPolicy::byShortName(name.toStdString());
    return p ? int(p->id) : -1;
}

bool readTextFile(const QString &path, QString &text)
{
    // A certificate or key file is a few kilobytes.
    constexpr qint64 kLargestPemFile = 1 << 20;
    QByteArray bytes;
    QString error;
    if (!readBoundedFile(path, bytes, kLargestPemFile, &error)) {
        printError(QStringLiteral("%1: %2").arg(path, error));
        return false;
    }
    text = QString::fromUtf8(bytes);
    return true;
}

QString jsonString(const QString &text)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"':
            out += QStringLiteral("\\\"");
            break;
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out + u'"';
}

void printJson(const QList<ScanRow> &rows)
{
    // An empty list is printed as "[]" on one line.
    if (rows.isEmpty()) {
        printOut(QStringLiteral("[]"));
        return;
    }
    printOut(QStringLiteral("["));
    for (int i = 0; i < rows.size(); ++i) {
        const ScanRow &r = rows[i];
        // A comma follows every row except the last, which keeps the array valid. namespaceIndex
        // is inserted as it stands, without quotes.
        printOut(QStringLiteral("  {\"access\": %1, \"displayName\": %2, \"nodeType\": %3, \"nodeId\": %4, "
                                "\"dataType\": %5, \"namespaceIndex\": %6}%7")
                     .arg(jsonString(r.access), jsonString(r.displayName), jsonString(r.nodeType),
                          jsonString(r.nodeId), jsonString(r.dataType), r.nameSpaceIndex,
                          i + 1 < rows.size() ? QStringLiteral(",") : QString()));
    }
    printOut(QStringLiteral("]"));
}

void printTable(const QList<ScanRow> &rows)
{
    QList<QStringList> lines;
    // The access column's header is fixed English text; the other headers come from the text
    // table.
    QStringList header{kAccessHeader};
    for (int index : kHeaders)
        header << textAt(index);
    lines << header;
    for (const ScanRow &r : rows)
        lines << QStringList{r.access, r.displayName, r.nodeType, r.nodeId, r.dataType, r.nameSpaceIndex};
    printColumns(lines);
}

} // namespace

// Browses a server as the scan dialog does and lists its variables as the dialog's grid shows them.
int runScanJob(const QStringList &args)
{
    QStringList arguments = args;
    const bool json = takeFlag(arguments, QStringLiteral("--json"));
    const bool trustServer = takeFlag(arguments, QStringLiteral("--trust-server"));
    // One flag per option; any option that takeOption does not report ok means the usage is
    // printed.
    bool ok[8] = {true, true, true, true, true, true, true, true};
    const QString authName = takeOption(arguments, QStringLiteral("--auth"), &ok[0]);
    const QString user = takeOption(arguments, QStringLiteral("--user"), &ok[1]);
    const QString password = takeOption(arguments, QStringLiteral("--password"), &ok[2]);
    const QString certFile = takeOption(arguments, QStringLiteral("--cert"), &ok[3]);
    const QString keyFile = takeOption(arguments, QStringLiteral("--key"), &ok[4]);
    const QString modeName = takeOption(arguments, QStringLiteral("--mode"), &ok[5]);
    const QString policyName = takeOption(arguments, QStringLiteral("--policy"), &ok[6]);
    const QString pki = takeOption(arguments, QStringLiteral("--pki"), &ok[7]);
    const bool allValues = std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; });
    // A leftover starting with a single "-" is refused, so the URL itself can never begin with a
    // dash.
    if (!allValues || arguments.size() != 1 || arguments.first().startsWith(QLatin1String("-"))) {
        printError(QString::fromLatin1(kUsage));
        return CliExit::Error;
    }
    const QString url = arguments.first();

    // Without --auth the credentials given say which token to use.
    const bool hasUser = !user.isEmpty() || !password.isEmpty();
    const bool hasCertificate = !certFile.isEmpty() || !keyFile.isEmpty();
    // Only --cert or --key gives 2, only --user or --password gives 1, and nothing gives anonymous
    // 0; an explicit --auth always wins.
    int auth = authName.isEmpty() ? (hasCertificate ? 2
                                     : hasUser      ? 1
                                                    : 0)
                                  : codeOf(kAuthorizations, authName);
    // Without --mode or --policy, code 0 is used for each.
    const int mode = modeName.isEmpty() ? 0 : codeOf(kModes, modeName);
    const int policy = policyName.isEmpty() ? 0 : policyCode(policyName);
    QString problem;
    // Checked in this order, and only the first problem is reported.
    if (auth < 0)
        problem = QStringLiteral("unknown --auth %1").arg(quoted(authName));
    else if (mode < 0)
        problem = QStringLiteral("unknown --mode %1").arg(quoted(modeName));
    else if (policy < 0)
        problem = QStringLiteral("unknown --policy %1").arg(quoted(policyName));
    else if (authName.isEmpty() && hasUser && hasCertificate)
        problem = QStringLiteral("both a user and a certificate given: say which with --auth");
    else if (auth == 1 && user.isEmpty())
        problem = QStringLiteral("--auth user needs --user");
    else if (auth == 2 && (certFile.isEmpty() || keyFile.isEmpty()))
        problem = QStringLiteral("--auth certificate needs --cert and --key");
    if (!problem.isEmpty()) {
        printError(QStringLiteral("scan: %1").arg(problem));
        printError(QString::fromLatin1(kUsage));
        return CliExit::Error;
    }

    TOPC_UA_Server server;
    server.ServerAddress = url;
    server.Authorization = Auth_To_Str(auth);
    server.UserName = user;
    server.Password = password;
    // Files are read only for certificate auth; readTextFile prints its own error, so a failure
    // just returns.
    if (auth == 2 &&
        (!readTextFile(certFile, server.Certificate) || !readTextFile(keyFile, server.PrivateKey)))
        return CliExit::Error;
    server.SecurityType = SecType_To_Str(mode);
    server.SecurityPolicy = SecPolicy_To_Str(policy);

    // The same road as the scan dialog: the server's fields, the connection record, the client.
    ScanConnection connection;
    connection.setFrom(server);
    uaprobe::ScanSettings settings = connection.scanSettings(appState().Dir_Exe);
    // These two command-line settings override whatever scanSettings derived from the record.
    settings.connection.pkiFolder = pki.toStdString();
    settings.connection.trustUntrusted = trustServer;
    const uaprobe::ScanResult result = uaprobe::Scanner().scan(settings);
    // Loaded after the scan and before any scan text is rendered.
    Text_Table().Load_English_Texts();
    // A refused certificate ends the job. The hint about --trust-server is added only when the
    // check says the certificate can be trusted.
    if (result.certificateRefused && result.certificate) {
        // What the user needs to decide: the certificate's name, its thumbprint, and what failed.
        const uaprobe::CertificateCheck &check = *result.certificate;
        QString line =
            QStringLiteral("%1: %2 (%3)")
                .arg(url, certificateFindingTexts(check).join(u' '), certificateInOneLine(check.certificate));
        if (check.canBeTrusted())
            line += QStringLiteral(" Scan again with --trust-server to trust it.");
        printError(line);
        return CliExit::Error;
    }
    // A kept certificate is only reported; the job goes on to the results.
    if (result.certificateKept)
        printError(QStringLiteral("%1: %2").arg(
            url,
            scanText(ScanText::CertificateKept, {certificateInOneLine(result.certificate->certificate)})));
    if (!result.ok()) {
        printError(QStringLiteral("%1: %2").arg(url, scanFailureText(result)));
        return CliExit::Error;
    }
    uaprobe::BrowseRecords records;
    // assign returns how many variables were left out; that count is reported after the rows, so
    // the rows print first.
    const int leftOut = records.assign(result.variables);
    QList<ScanRow> rows;
    rows.reserve(records.size());
    for (const opcua_structure &record : records.records())
        rows.append(scanRow(record));

    // A host name mismatch is a warning; the rows are still printed and the job succeeds.
    if (result.certificate && result.certificate->has(uaprobe::CertificateFinding::HostNameMismatch))
        printError(QStringLiteral("%1: %2").arg(
            url, certificateFindingText(uaprobe::CertificateFinding::HostNameMismatch)));
    if (json)
        printJson(rows);
    else
        printTable(rows);
    if (leftOut > 0)
        printError(
            QStringLiteral("%1: %2").arg(url, scanText(ScanText::LeftOut, {QString::number(leftOut)})));
    return CliExit::Success;
}
