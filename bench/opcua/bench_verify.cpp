// The live verification of a large configuration against the scan of the same variables: a
// node-opcua server holds 64 folders of 256 Double variables; the configuration has 64 servers (all
// that one server), each reading the 256 variables of its folder. One scan browses and reads the
// whole tree (the same 16,384 variables and the server's few others); the verification reads class,
// type, rank, dimensions and access level of every variable. As the job runs it, the 64 entries of
// one server share a session; the run with 64 sessions of their own is timed as well, with what the
// sessions alone cost (one variable each). Prints the medians and verify/scan, the job's figure held
// against 2.
//
// Usage: bench_verify [runs]   (node-opcua must be installed in tests/uaprobe/peer)
#include "clientverify.h"
#include "scanner.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kServers = 64;
constexpr int kVariables = 256;

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

OpcUaServerList configuration(const QString &url, int variables = kVariables)
{
    OpcUaServerList servers;
    for (int s = 0; s < kServers; ++s) {
        TOPC_UA_Server server;
        server.Enable = true;
        server.ServerAddress = url;
        server.Authorization = QStringLiteral("Anonymous");
        server.SecurityType = QStringLiteral("None");
        server.SecurityPolicy = QStringLiteral("None");
        for (int v = 0; v < variables; ++v) {
            TOPC_UA_Variable var;
            var.Enable = true;
            var.nameSpaceIndex = 1;
            var.setNodeType(QStringLiteral("String"));
            var.setNodeID(QStringLiteral("Tree.F%1.V%2").arg(s).arg(v));
            var.setVarType(QStringLiteral("Double"));
            server.Var_List_R.append(var);
        }
        servers.append(server);
    }
    return servers;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    QTemporaryDir pki;
    const int port = freePort();
    QProcess node;
    node.setWorkingDirectory(QStringLiteral(UAPROBE_PEER_DIR));
    node.start(QStringLiteral("node"),
               {QStringLiteral("--security-revert=CVE-2023-46809"), QStringLiteral("testserver.js"),
                QString::number(port), pki.path(), QStringLiteral("--tree"),
                QStringLiteral("%1x%2").arg(kServers).arg(kVariables)});
    QByteArray out;
    QElapsedTimer wait;
    wait.start();
    while (!out.contains("READY") && wait.elapsed() < 120000 && node.state() != QProcess::NotRunning) {
        node.waitForReadyRead(200);
        out += node.readAllStandardOutput();
    }
    if (!out.contains("READY")) {
        std::fprintf(stderr, "the node-opcua server did not start (is node-opcua installed in %s?)\n",
                     UAPROBE_PEER_DIR);
        return 2;
    }
    const QString url = QStringLiteral("opc.tcp://127.0.0.1:%1").arg(port);

    uaprobe::ScanSettings scan;
    scan.connection.serverAddress = url.toStdString();
    scan.connection.homeFolder = pki.path().toStdString();
    ClientVerify::Options options;
    options.homeFolder = pki.path();
    ClientVerify::Options ownSessions = options;
    ownSessions.shareSessions = false;
    const OpcUaServerList servers = configuration(url);

    // One untimed run each first: the server warms up.
    uaprobe::Scanner().scan(scan);
    ClientVerify::verifyServers(servers, {}, options);

    // What the 64 sessions alone cost: one variable each.
    const OpcUaServerList sessionsOnly = configuration(url, 1);
    std::vector<double> scanMs, verifyMs, separateMs, sessionMs;
    size_t scanned = 0;
    ClientVerify::Totals totals;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        const uaprobe::ScanResult r = uaprobe::Scanner().scan(scan);
        scanMs.push_back(double(t.nsecsElapsed()) / 1e6);
        if (!r.ok()) {
            std::fprintf(stderr, "scan failed: %s\n", r.errorText.c_str());
            return 2;
        }
        scanned = r.variables.size();
        t.restart();
        totals = ClientVerify::totals(ClientVerify::verifyServers(servers, {}, options));
        verifyMs.push_back(double(t.nsecsElapsed()) / 1e6);
        t.restart();
        const ClientVerify::Totals separate =
            ClientVerify::totals(ClientVerify::verifyServers(servers, {}, ownSessions));
        separateMs.push_back(double(t.nsecsElapsed()) / 1e6);
        if (separate.checked != totals.checked || separate.findings || separate.unreachable) {
            std::fprintf(stderr, "the verification in 64 sessions did not hold\n");
            return 2;
        }
        t.restart();
        ClientVerify::verifyServers(sessionsOnly, {}, ownSessions);
        sessionMs.push_back(double(t.nsecsElapsed()) / 1e6);
        if (totals.unreachable || totals.findings || totals.checked != kServers * kVariables) {
            std::fprintf(stderr,
                         "the verification did not hold: %d checked, %d findings, %d servers not reached\n",
                         totals.checked, totals.findings, totals.unreachable);
            return 2;
        }
    }
    node.terminate();
    node.waitForFinished(5000);
    const double s = median(scanMs), v = median(verifyMs);
    std::printf("%-32s %8.1f ms (%zu variables)\n", "scan of the server:", s, scanned);
    const double sep = median(separateMs), sessions = median(sessionMs);
    std::printf("%-32s %8.1f ms (%d variables of %d servers, one shared session)\n",
                "verify as the job runs it:", v, totals.checked, kServers);
    std::printf("%-32s %8.1f ms\n", "verify in a session per entry:", sep);
    std::printf("%-32s %8.1f ms (one variable each)\n", "  of which the sessions alone:", sessions);
    std::printf("verify/scan = %.2f (target <= 2); in %d sessions %.2f, without the sessions' own cost %.2f "
                "(median of %d)\n",
                v / s, kServers, sep / s, std::max(0.0, sep - sessions) / s, runs);
    return v / s <= 2.0 ? 0 : 1;
}
