/*
 * Checks the configured OPC UA variables against live servers. targets turns each enabled variable
 * into a Target carrying its NodeId and whether its value must be read. verifyServer opens one
 * scan session, queries every target and passes each node's facts to judge, which reports the
 * first mismatch. verifyServers merges entries with the same connection settings into one job when
 * sessions are shared, runs the jobs on a small thread pool, and splits each job's results back
 * into one outcome per entry in list order. message, line, totals and summary turn the outcomes
 * into text.
 */
#include "clientverify.h"

#include "ansicodec.h"
#include "conversions.h"
#include "integerreader.h"
#include "quotedtext.h"
#include "scanconnection.h"
#include "scanmessages.h"
#include "statuscodes.h"
#include "typesize.h"

#include <QHash>

#include <algorithm>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace ClientVerify {

namespace {

// Bits of the node's AccessLevel attribute in the OPC UA standard: CurrentRead and CurrentWrite.
constexpr uint8_t kCurrentRead = 0x01;
constexpr uint8_t kCurrentWrite = 0x02;

// An array exactly as the variable bank takes it.
bool isArray(const Target &t)
{
    // Only read variables count, and the text must be exactly Array, so ARRAY, which the save
    // checks accept, does not make an array here.
    return t.list == Area::Read && t.variable.VarArray == u"Array";
}

// Start + Length, when both are integers.
bool wantedLength(const TOPC_UA_Variable &v, qint64 &need)
{
    // Example: Start 2 and Length 10 need 12 elements or bytes. A non-integer in either field
    // skips the length check.
    int start = 0;
    int length = 0;
    if (!tryReadInteger(v.Start, start) || !tryReadInteger(v.Len, length))
        return false;
    need = qint64(start) + length;
    return true;
}

// A class outside the listed ones is shown as its number.
QString nodeClassName(int32_t nodeClass)
{
    using namespace uaprobe::NodeClass;
    switch (nodeClass) {
    case Object:
        return QStringLiteral("Object");
    case Variable:
        return QStringLiteral("Variable");
    case Method:
        return QStringLiteral("Method");
    case ObjectType:
        return QStringLiteral("ObjectType");
    case VariableType:
        return QStringLiteral("VariableType");
    case ReferenceType:
        return QStringLiteral("ReferenceType");
    case uaprobe::NodeClass::DataType:
        return QStringLiteral("DataType");
    case View:
        return QStringLiteral("View");
    default:
        return QString::number(nodeClass);
    }
}

// A data type with a code gets its name, a type known only by NodeId gets that id passed through
// oneLine with 80, and a node with no type gets a question mark.
QString serverTypeName(const uaprobe::NodeFacts &f)
{
    if (f.dataType >= 0)
        return DataType_To_Str(f.dataType);
    if (f.dataTypeId)
        return oneLine(QString::fromStdString(f.dataTypeId->toString()), 80);
    return QStringLiteral("?");
}

} // namespace

// Any identifier type other than String, Guid or ByteString, numeric included, takes the numeric
// identifier. A string identifier is sent as UTF-8.
uaprobe::NodeId nodeIdOf(const TOPC_UA_Variable &v)
{
    uaprobe::NodeId id;
    id.namespaceIndex = v.nameSpaceIndex;
    switch (v.identifierType) {
    case quint16(NodeIdType::String):
        id.type = uaprobe::NodeId::Type::String;
        id.text = v.stringname.toUtf8().toStdString();
        break;
    case quint16(NodeIdType::Guid):
        id.type = uaprobe::NodeId::Type::Guid;
        id.guid.data1 = v.guide1;
        id.guid.data2 = v.guide2;
        id.guid.data3 = v.guide3;
        std::copy(v.guide4.begin(), v.guide4.end(), id.guid.data4.begin());
        break;
    case quint16(NodeIdType::ByteString):
        // The identifier's bytes, read as 8-bit text when they were scanned.
        id.type = uaprobe::NodeId::Type::ByteString;
        id.text = toAnsi(v.byteString).toStdString();
        break;
    default:
        id.numeric = v.numeric;
        break;
    }
    return id;
}

// Disabled variables get no target, so a target's place in the list can differ from its
// variable's. Rows come from the grid only when gridRows names this server and has one row per
// variable; otherwise a row is the list position counted from 1. Example: grid rows {1, 3} for two
// read variables give rows 1 and 3.
QList<Target> targets(const TOPC_UA_Server &server, int index, const AreaMap::GridRows &gridRows)
{
    QList<Target> out;
    for (const Area list : {Area::Read, Area::Write}) {
        const QList<TOPC_UA_Variable> &variables = list == Area::Read ? server.Var_List_R : server.Var_List_W;
        const QList<int> &rows = list == Area::Read ? gridRows.read : gridRows.write;
        const bool gridGivesRows = gridRows.server == index && rows.size() == variables.size();
        for (int i = 0; i < variables.size(); ++i) {
            const TOPC_UA_Variable &v = variables[i];
            if (!v.Enable)
                continue;
            Target t;
            t.server = index;
            t.list = list;
            t.row = gridGivesRows ? rows[i] : i + 1;
            t.displayName = v.DispalyName;
            t.variable = v;
            t.query.nodeId = nodeIdOf(v);
            // The value tells an array's and a string's length, and whether it is an array at all.
            t.query.readValue = list == Area::Read && (isArray(t) || isStringTypeCode(v.dataType));
            out.append(std::move(t));
        }
    }
    return out;
}

// The checks run in order, and the first failure sets the kind: a bad read status, a node class
// other than Variable, a type or rank mismatch, missing access, then, for read variables, the
// array or string length. A finding returned before any kind is set keeps its default kind.
Finding judge(const Target &t, const uaprobe::NodeFacts &f)
{
    using namespace uaprobe;
    Finding out;
    out.server = t.server;
    out.list = t.list;
    out.row = t.row;
    out.displayName = t.displayName;

    if (isBad(f.status)) {
        // An unknown or invalid NodeId is told apart from other bad statuses, although message()
        // words both the same way.
        out.kind = f.status == Status::BadNodeIdUnknown || f.status == Status::BadNodeIdInvalid
                       ? Kind::NodeIdUnknown
                       : Kind::NodeNotRead;
        out.status = QString::fromStdString(statusName(f.status));
        return out;
    }
    if (f.nodeClass != NodeClass::Variable) {
        out.kind = Kind::NotAVariable;
        out.nodeClass = nodeClassName(f.nodeClass);
        return out;
    }

    // ValueRank -1 is a single value, 0 and above an array; -2 and -3 leave it to the value.
    const bool array = isArray(t);
    const bool valueArray = f.hasValue && f.valueIsArray;
    const bool valueScalar = f.hasValue && !f.valueIsArray;
    // The rank and the value can each show an array or a single value. With rank -2 or -3 and no
    // value read, both flags stay false and no rank mismatch is reported. Example: a configured
    // Array with rank -1 gives rankDiffers.
    const bool serverArray = (f.valueRank && *f.valueRank >= 0) || valueArray;
    const bool serverScalar = (f.valueRank && *f.valueRank == -1) || valueScalar;
    const bool rankDiffers = array ? serverScalar : serverArray;
    if (f.dataType != t.variable.dataType || rankDiffers) {
        out.kind = Kind::DataTypeDiffers;
        out.serverType = serverTypeName(f) + (serverArray ? QStringLiteral("[]") : QString());
        out.configuredType = t.variable.VarType() + (array ? QStringLiteral("[]") : QString());
        return out;
    }

    // When the server gives no AccessLevel, both access checks are skipped.
    if (f.accessLevel) {
        if (t.list == Area::Read && !(*f.accessLevel & kCurrentRead)) {
            out.kind = Kind::NotReadable;
            return out;
        }
        if (t.list == Area::Write && !(*f.accessLevel & kCurrentWrite)) {
            out.kind = Kind::NotWritable;
            return out;
        }
    }

    qint64 need = 0;
    // Write variables, and variables without integer Start and Length, end here with no length
    // finding.
    if (t.list != Area::Read || !wantedLength(t.variable, need))
        return out;
    if (array) {
        // The current value's elements, else the declared dimensions.
        qint64 have = -1;
        if (valueArray) {
            have = f.valueArrayLength;
        } else if (!f.arrayDimensions.empty()) {
            have = 1;
            for (uint32_t d : f.arrayDimensions)
                have = d == 0 ? -1 : std::min<qint64>(have * d, qint64(1) << 40);
        }
        if (have >= 0 && have < need) {
            out.kind = Kind::ArrayTooShort;
            out.have = have;
            out.need = need;
        }
    } else if (isStringTypeCode(t.variable.dataType) && valueScalar &&
               (f.valueType == BuiltinType::String || f.valueType == BuiltinType::ByteString) &&
               qint64(f.valueBytes) > need) {
        out.kind = Kind::StringTooLong;
        out.have = qint64(f.valueBytes);
        out.need = need;
    }
    return out;
}

// NodeIdUnknown and NodeNotRead share one text that shows the status name. A type mismatch shows
// the server's type, then the configured one, with [] marking arrays.
MessageText message(const Finding &f)
{
    switch (f.kind) {
    case Kind::Ok:
        return MessageText::of(Text::Ok);
    case Kind::NodeIdUnknown:
    case Kind::NodeNotRead:
        return MessageText::of(Text::NodeNotRead).value(f.status);
    case Kind::NotAVariable:
        return MessageText::of(Text::NotAVariable).value(f.nodeClass);
    case Kind::DataTypeDiffers:
        return MessageText::of(Text::DataTypeDiffers)
            .value(f.serverType + QStringLiteral(" / ") + f.configuredType);
    case Kind::NotReadable:
        return MessageText::of(Text::NotReadable);
    case Kind::NotWritable:
        return MessageText::of(Text::NotWritable);
    case Kind::ArrayTooShort:
        return MessageText::formatted(Text::ArrayTooShort, {f.have, f.need});
    case Kind::StringTooLong:
        return MessageText::formatted(Text::StringTooLong, {f.have, f.need});
    }
    return {};
}

QString line(const Finding &f)
{
    // The map's names for a row of either list.
    constexpr int kReadRow = 1340, kWriteRow = 1341;
    return MessageText::formatted(f.list == Area::Read ? kReadRow : kWriteRow, {f.server + 1, f.row})
        .value(quoted(f.displayName))
        .value(QStringLiteral(": "))
        .append(message(f))
        .render();
}

QString unreachableLine(const ServerOutcome &o)
{
    return MessageText::formatted(Text::ServerUnreachable, {o.server + 1}).value(o.reason).render();
}

// Fixed identifiers for each kind, which do not go through the text table.
const char *kindName(Kind kind)
{
    switch (kind) {
    case Kind::Ok:
        return "ok";
    case Kind::NodeIdUnknown:
        return "nodeIdUnknown";
    case Kind::NodeNotRead:
        return "nodeNotRead";
    case Kind::NotAVariable:
        return "notAVariable";
    case Kind::DataTypeDiffers:
        return "dataTypeDiffers";
    case Kind::NotReadable:
        return "notReadable";
    case Kind::NotWritable:
        return "notWritable";
    case Kind::ArrayTooShort:
        return "arrayTooShort";
    case Kind::StringTooLong:
        return "stringTooLong";
    }
    return "?";
}

// Connection settings come from the server entry, with the PKI folder and timeout taken from the
// options. One Verifier call queries all targets in order. On failure the outcome has no variables
// and a reason from scanFailureText, plus the certificate in one line when it was refused. It
// counts as cancelled only if the cancel flag was set and the status says the client cancelled. On
// success, result.nodes lines up with targets by index.
ServerOutcome verifyServer(const TOPC_UA_Server &server, int index, const QList<Target> &targets,
                           const Options &options, const Progress &progress, const std::atomic<bool> *cancel)
{
    ServerOutcome outcome;
    outcome.server = index;
    outcome.address = server.ServerAddress;

    ScanConnection connection;
    connection.setFrom(server);
    uaprobe::ScanSettings settings = connection.scanSettings(options.homeFolder);
    settings.connection.pkiFolder = options.pkiFolder.toStdString();
    settings.scanTimeoutMs = options.timeoutMs;
    std::vector<uaprobe::NodeQuery> queries;
    queries.reserve(size_t(targets.size()));
    for (const Target &t : targets)
        queries.push_back(t.query);

    uaprobe::Verifier verifier;
    if (options.transportFactory)
        verifier.setTransportFactory(options.transportFactory);
    const uaprobe::VerifyResult result = verifier.verify(settings, queries, progress, cancel);
    if (!result.ok()) {
        outcome.cancelled =
            result.status == uaprobe::Status::BadRequestCancelledByClient && cancel && cancel->load();
        uaprobe::ScanResult failure;
        failure.status = result.status;
        failure.errorText = result.errorText;
        failure.failure = result.failure;
        failure.certificate = result.certificate;
        failure.certificateRefused = result.certificateRefused;
        outcome.reason = scanFailureText(failure);
        if (result.certificateRefused && result.certificate)
            outcome.reason +=
                QStringLiteral(" (%1)").arg(certificateInOneLine(result.certificate->certificate));
        return outcome;
    }
    outcome.reached = true;
    outcome.variables.reserve(targets.size());
    for (int i = 0; i < targets.size(); ++i)
        outcome.variables.append(judge(targets[i], result.nodes[size_t(i)]));
    return outcome;
}

namespace {

// What a session depends on: entries alike in all of it name one server as one user.
QStringList connectionKey(const TOPC_UA_Server &s)
{
    // Only the address is trimmed; every other field must match exactly for two entries to share a
    // session.
    return {s.ServerAddress.trimmed(),
            s.Authorization,
            s.UserName,
            s.Password,
            s.Certificate,
            s.PrivateKey,
            s.SecurityType,
            s.SecurityPolicy};
}

} // namespace

// With shareSessions, entries with the same key join one job, with their targets appended one
// after the other and counts recording each entry's share. Without it, each enabled entry is a job
// of its own. Disabled entries get no outcome.
QList<ServerOutcome> verifyServers(const OpcUaServerList &servers, const AreaMap::GridRows &gridRows,
                                   const Options &options,
                                   const std::function<void(const RunProgress &)> &progress,
                                   const std::atomic<bool> *cancel)
{
    // One session for the entries of each server: their targets one after the other.
    struct Job
    {
        QList<int> servers;
        QList<qsizetype> counts; // targets of each
        QList<Target> targets;
        size_t read = 0;
        std::optional<ServerOutcome> outcome;
    };
    std::vector<Job> jobs;
    QHash<QStringList, size_t> jobOf;
    RunProgress p;
    for (int i = 0; i < servers.size(); ++i) {
        if (!servers[i].Enable)
            continue;
        const QStringList key = connectionKey(servers[i]);
        // For a key not seen yet, jobOf.value returns jobs.size(), which the next line turns into
        // a new job.
        const size_t j = options.shareSessions ? jobOf.value(key, jobs.size()) : jobs.size();
        if (j == jobs.size()) {
            jobs.emplace_back();
            jobOf.insert(key, j);
        }
        const QList<Target> list = targets(servers[i], i, gridRows);
        jobs[j].servers.append(i);
        jobs[j].counts.append(list.size());
        jobs[j].targets.append(list);
        p.variables += size_t(list.size());
        ++p.servers;
    }

    std::mutex mutex; // guards p, the jobs' counts and the progress calls
    const auto report = [&] {
        if (progress)
            progress(p);
    };
    report();
    std::atomic<size_t> next{0};
    const auto work = [&] {
        // Workers take job indices from a shared atomic counter, so each job runs once. A set
        // cancel flag stops a worker before its next job, which then keeps no outcome.
        for (size_t j = next++; j < jobs.size(); j = next++) {
            if (cancel && cancel->load())
                return;
            Job &job = jobs[j];
            const auto onRead = [&](const uaprobe::VerifyProgress &v) {
                std::lock_guard<std::mutex> lock(mutex);
                // nodesRead counts within one job, so only the difference since that job's last
                // report is added to the total.
                p.variablesRead += v.nodesRead - job.read;
                job.read = v.nodesRead;
                report();
            };
            // The session uses the first entry's settings; the other entries in the job have the
            // same key.
            const int first = job.servers.first();
            ServerOutcome o = verifyServer(servers[first], first, job.targets, options, onRead, cancel);
            std::lock_guard<std::mutex> lock(mutex);
            job.outcome = std::move(o);
            p.serversDone += int(job.servers.size());
            report();
        }
    };
    // Runs at least one thread and no more threads than jobs, with the calling thread counted as
    // one. Example: maxSessions 3 with 5 jobs starts two extra threads.
    const int threads = std::clamp<int>(options.maxSessions, 1, std::max<int>(1, int(jobs.size())));
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (std::thread &t : pool)
        t.join();

    // Back to one outcome per entry, in the list's order.
    QList<ServerOutcome> outcomes;
    // Jobs without an outcome yield nothing. Each entry gets a copy of the job's outcome with its
    // own server, address and slice of findings; when the server was not reached, every entry gets
    // the same reason and no findings. Example: counts {3, 2} give slices 0 to 2 and 3 to 4.
    for (const Job &job : jobs) {
        if (!job.outcome)
            continue;
        qsizetype at = 0;
        for (qsizetype k = 0; k < job.servers.size(); ++k) {
            ServerOutcome o = *job.outcome;
            o.server = job.servers[k];
            o.address = servers[o.server].ServerAddress;
            o.variables = job.outcome->variables.mid(at, o.reached ? job.counts[k] : 0);
            at += job.counts[k];
            outcomes.append(std::move(o));
        }
    }
    // Jobs are ordered by their first entry, but the entries joined to a job can come later in the
    // list, so this sort restores list order.
    std::sort(outcomes.begin(), outcomes.end(),
              [](const ServerOutcome &a, const ServerOutcome &b) { return a.server < b.server; });
    return outcomes;
}

// Cancelled servers do not count as unreachable. Every finding counts as checked, and the ones
// that are not ok also count as findings.
Totals totals(const QList<ServerOutcome> &outcomes)
{
    Totals t;
    for (const ServerOutcome &o : outcomes) {
        if (!o.reached && !o.cancelled)
            ++t.unreachable;
        for (const Finding &f : o.variables) {
            ++t.checked;
            t.findings += f.ok() ? 0 : 1;
        }
    }
    return t;
}

QString summary(const Totals &t)
{
    return MessageText::formatted(Text::Summary, {t.checked, t.findings, t.unreachable}).render();
}

} // namespace ClientVerify
