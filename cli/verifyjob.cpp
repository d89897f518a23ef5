/*
 * Runs the command-line check of a configuration's OPC UA variables against their own servers. It
 * parses the arguments, loads the configuration's client file and hands its server list to
 * verifyServers. It then reports each server outcome and each finding, either as text lines or as
 * one indented JSON document. The summary always goes to the error stream. Any unreachable server
 * gives CliExit::Error even when there are findings; otherwise findings give CheckFailed and none
 * give Success.
 */
#include "clijob.h"

#include "appstate.h"
#include "clientverify.h"
#include "opcuaclientfile.h"
#include "texttable.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using namespace ClientVerify;

const char kUsage[] = "usage: cfg4416 verify CONFIG [--pki DIR] [--json]";

// Builds one finding's JSON object, with the server numbered from 1 and the list given as "read"
// or "write". The switch then adds only the fields that kind of finding carries, and any other
// kind keeps just the common fields.
QJsonObject variableJson(const ServerOutcome &o, const Finding &f)
{
    QJsonObject v{
        {QStringLiteral("server"), f.server + 1},
        {QStringLiteral("list"), f.list == Area::Read ? QStringLiteral("read") : QStringLiteral("write")},
        {QStringLiteral("row"), f.row},
        {QStringLiteral("displayName"), f.displayName},
        {QStringLiteral("address"), o.address},
        {QStringLiteral("result"), QLatin1String(kindName(f.kind))},
        {QStringLiteral("message"), message(f).render()}};
    switch (f.kind) {
    case Kind::NodeIdUnknown:
    case Kind::NodeNotRead:
        v[QStringLiteral("status")] = f.status;
        break;
    case Kind::NotAVariable:
        v[QStringLiteral("nodeClass")] = f.nodeClass;
        break;
    case Kind::DataTypeDiffers:
        v[QStringLiteral("serverType")] = f.serverType;
        v[QStringLiteral("varType")] = f.configuredType;
        break;
    case Kind::ArrayTooShort:
    case Kind::StringTooLong:
        v[QStringLiteral("length")] = f.have;
        v[QStringLiteral("startPlusLength")] = f.need;
        break;
    default:
        break;
    }
    return v;
}

} // namespace

// Checks every enabled variable of every enabled server on the server itself.
int runVerifyJob(const QStringList &arguments)
{
    QStringList args = arguments;
    const bool json = takeFlag(args, QStringLiteral("--json"));
    bool pkiGiven = true;
    const QString pki = takeOption(args, QStringLiteral("--pki"), &pkiGiven);
    // The usage is refused when takeOption clears pkiGiven, when anything but exactly one argument
    // remains, or when that argument starts with "-" and so is an unknown option.
    if (!pkiGiven || args.size() != 1 || args.first().startsWith(QLatin1String("-"))) {
        printError(QString::fromLatin1(kUsage));
        return CliExit::Error;
    }
    const QString folder = resolveConfigFolder(args.first());
    // An empty folder stops the job with Error, with no message of its own printed here.
    if (folder.isEmpty())
        return CliExit::Error;
    const QString clientPath = QDir(folder).filePath(QString::fromLatin1(OpcUaClientFile::FileName));
    OpcUaServerList servers;
    QString error;
    // Only Status::Failed stops the job; any other status goes on with whatever servers the load
    // filled in.
    if (OpcUaClientFile::load(clientPath, servers, &error) == OpcUaClientFile::Status::Failed) {
        printError(QStringLiteral("%1: %2").arg(clientPath, error));
        return CliExit::Error;
    }
    // Loaded before any outcome or finding is rendered into text.
    Text_Table().Load_English_Texts();

    Options options;
    options.homeFolder = appState().Dir_Exe;
    options.pkiFolder = pki;
    const QList<ServerOutcome> outcomes = verifyServers(servers, {}, options);
    QJsonArray serversJson;
    QJsonArray variablesJson;
    for (const ServerOutcome &outcome : outcomes) {
        QJsonObject serverJson{{QStringLiteral("server"), outcome.server + 1},
                               {QStringLiteral("address"), outcome.address},
                               {QStringLiteral("reached"), outcome.reached}};
        // An unreachable server carries its reason in the JSON, and in text mode it gets its own
        // line ahead of its findings.
        if (!outcome.reached) {
            serverJson[QStringLiteral("error")] = outcome.reason;
            if (!json)
                printOut(unreachableLine(outcome));
        }
        serversJson.append(serverJson);
        // The findings are walked for every outcome, whether or not its server was reached.
        for (const Finding &f : outcome.variables) {
            if (json)
                variablesJson.append(variableJson(outcome, f));
            else
                printOut(line(f));
        }
    }
    const Totals t = totals(outcomes);
    if (json) {
        const QJsonObject root{{QStringLiteral("servers"), serversJson},
                               {QStringLiteral("variables"), variablesJson},
                               {QStringLiteral("checked"), t.checked},
                               {QStringLiteral("findings"), t.findings},
                               {QStringLiteral("unreachable"), t.unreachable}};
        // trimmed drops the trailing line break that toJson leaves after the document.
        printOut(QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented)).trimmed());
    }
    // Written to the error stream in both modes, so in JSON mode standard output holds only the
    // document.
    printError(QStringLiteral("%1: %2").arg(clientPath, summary(t)));
    if (t.unreachable > 0)
        return CliExit::Error;
    return t.findings > 0 ? CliExit::CheckFailed : CliExit::Success;
}
