#pragma once

#include "areamap.h"
#include "messagetext.h"
#include "nodefacts.h"
#include "topc_ua_server.h"
#include "verifier.h"

#include <QList>
#include <QString>
#include <atomic>
#include <functional>

// Live verification of the client configuration: every enabled variable of every enabled server is
// looked up on its server and judged against what the device will do with it (its node, its data
// type, the access level its list needs, and the length Start and Length take from its value).
namespace ClientVerify {

using AreaMap::Area;

// Text-table entries of the verification (the client access window's block).
namespace Text {
enum : int
{
    Ok = 1233,
    Button = 1350,
    Summary = 1351,
    Progress = 1352,
    NodeNotRead = 1353,
    NotAVariable = 1354,
    DataTypeDiffers = 1355,
    NotReadable = 1356,
    NotWritable = 1357,
    ArrayTooShort = 1397,
    StringTooLong = 1398,
    ServerUnreachable = 1399,
};
} // namespace Text

enum class Kind
{
    Ok,
    NodeIdUnknown, // the server does not know the node id (or finds it invalid)
    NodeNotRead,   // the server refused the node for another reason
    NotAVariable,
    DataTypeDiffers, // data type, or array against single value
    NotReadable,     // a read variable the access level does not let read
    NotWritable,     // a write variable the access level does not let write
    ArrayTooShort,   // fewer elements than Start + Length
    StringTooLong,   // more bytes than Start + Length
};

// One enabled variable to verify: where it sits in the configuration and what the server is asked.
struct Target
{
    int server = -1; // index from 0
    Area list = Area::Read;
    int row = 0; // from 1
    QString displayName;
    TOPC_UA_Variable variable;
    uaprobe::NodeQuery query;
};

struct Finding
{
    Kind kind = Kind::Ok;
    int server = -1;
    Area list = Area::Read;
    int row = 0;
    QString displayName;
    QString serverType;     // DataTypeDiffers: the server's type ("Int16[]", "ns=2;s=MyType")
    QString configuredType; // DataTypeDiffers: the VarType (with [] for an array)
    QString status;         // NodeIdUnknown, NodeNotRead: the status's symbolic name
    QString nodeClass;      // NotAVariable: the node's class
    qint64 have = 0;        // ArrayTooShort: elements; StringTooLong: bytes
    qint64 need = 0;        // Start + Length

    bool ok() const { return kind == Kind::Ok; }
};

struct ServerOutcome
{
    int server = -1;
    QString address;
    bool reached = false;
    bool cancelled = false;
    QString reason;           // why the server could not be reached, in the user's language
    QList<Finding> variables; // one per target, in target order, when reached
};

// The node id the device asks for: the identifier in the form of its node type, in its namespace.
uaprobe::NodeId nodeIdOf(const TOPC_UA_Variable &variable);

// The enabled variables of one server, both lists, in list order; rows are list places from 1 unless
// gridRows (the editor's grids) says otherwise for this server.
QList<Target> targets(const TOPC_UA_Server &server, int index, const AreaMap::GridRows &gridRows = {});

// The judgement of one variable on what its server said of it.
Finding judge(const Target &target, const uaprobe::NodeFacts &facts);

// The finding as a sentence of the user's language, without the variable's name.
MessageText message(const Finding &finding);
// "Server 2, Read row 5: "Flow": " and the finding.
QString line(const Finding &finding);
// "Server 2 cannot be reached: " and the reason.
QString unreachableLine(const ServerOutcome &outcome);
// The kind as a word for JSON: "ok", "nodeIdUnknown", ...
const char *kindName(Kind kind);

// The verification of one server: connection settings as the scan takes them from the server's
// fields, the trust store in homeFolder/PKI or pkiFolder when given.
struct Options
{
    QString homeFolder;
    QString pkiFolder;
    int timeoutMs = 300000;
    uaprobe::TransportFactory transportFactory; // tests
    int maxSessions = 8;
    // Entries alike in address, authorization, user, certificate and security share one session.
    bool shareSessions = true;
};
using Progress = std::function<void(const uaprobe::VerifyProgress &)>;
ServerOutcome verifyServer(const TOPC_UA_Server &server, int index, const QList<Target> &targets,
                           const Options &options, const Progress &progress = {},
                           const std::atomic<bool> *cancel = nullptr);

// Every enabled server of the list, as one run: up to maxSessions sessions at once (a server that does
// not answer holds up only its own slot), entries of the same server in one session, outcomes in
// server order. Progress counts the servers
// finished and the variables read over all of them; it may come from any of the run's threads, one
// call at a time. A cancel ends every session within about 50 ms; servers not started by then have
// no outcome, those under way end marked cancelled.
struct RunProgress
{
    int serversDone = 0;
    int servers = 0;
    size_t variablesRead = 0;
    size_t variables = 0;
};
QList<ServerOutcome> verifyServers(const OpcUaServerList &servers, const AreaMap::GridRows &gridRows,
                                   const Options &options,
                                   const std::function<void(const RunProgress &)> &progress = {},
                                   const std::atomic<bool> *cancel = nullptr);

struct Totals
{
    int checked = 0;
    int findings = 0;
    int unreachable = 0;
};
Totals totals(const QList<ServerOutcome> &outcomes);
// "Verified 21 variables: 12 findings, 0 servers not reached"
QString summary(const Totals &totals);

} // namespace ClientVerify
