// Scans a node-opcua server holding 10,000 variables in a tree (100 folders of 100) with our client
// and with node-opcua's own client (browse from Objects, BrowseNext, then Read of DisplayName,
// DataType and AccessLevel of every variable), several times each, and prints both and their ratio.
//
// Usage: bench_uaprobe_scan [runs]   (node-opcua must be installed in tests/uaprobe/peer)
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <netinet/in.h>
#include <arpa/inet.h>
#include <unistd.h>
#include <vector>

#include "scanner.h"

using namespace uaprobe;

namespace {
const std::string kPeer = UAPROBE_PEER_DIR;

int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

// Starts node with the arguments; returns its pid and a stream of its standard output. Its standard
// input stays open until stdinWriter is closed (the test server stops when its input ends).
pid_t spawn(const std::vector<std::string> &args, FILE **out, int *stdinWriter = nullptr)
{
    int fds[2];
    int in[2];
    if (::pipe(fds) != 0 || ::pipe(in) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::dup2(in[0], 0);
        ::close(fds[0]);
        ::close(fds[1]);
        ::close(in[0]);
        ::close(in[1]);
        if (::chdir(kPeer.c_str()) != 0)
            _exit(127);
        std::vector<char *> argv;
        for (const auto &a : args)
            argv.push_back(const_cast<char *>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp("node", argv.data());
        _exit(127);
    }
    ::close(fds[1]);
    ::close(in[0]);
    if (stdinWriter)
        *stdinWriter = in[1];
    else
        ::close(in[1]);
    *out = ::fdopen(fds[0], "r");
    return pid;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double runNodeClient(const std::string &url, const std::string &mode, const std::string &policy, size_t &count)
{
    FILE *out = nullptr;
    const pid_t pid = spawn({"node", "benchclient.js", url, mode, policy}, &out);
    char line[256] = {};
    double ms = -1;
    unsigned long n = 0;
    while (std::fgets(line, sizeof line, out)) {
        if (std::sscanf(line, "RESULT %lf %lu", &ms, &n) == 2)
            break;
    }
    std::fclose(out);
    int status = 0;
    ::waitpid(pid, &status, 0);
    count = n;
    return ms;
}
} // namespace

int main(int argc, char **argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const int port = freePort();
    char pki[] = "/tmp/uaprobe-bench-XXXXXX";
    if (!::mkdtemp(pki))
        return 2;
    FILE *serverOut = nullptr;
    int serverInput = -1;
    const pid_t server = spawn({"node", "--security-revert=CVE-2023-46809", "testserver.js", std::to_string(port), pki,
                                "--tree", "100x100"},
                               &serverOut, &serverInput);
    char line[256] = {};
    bool ready = false;
    while (std::fgets(line, sizeof line, serverOut)) {
        if (std::string(line).rfind("READY", 0) == 0) {
            ready = true;
            break;
        }
    }
    if (!ready) {
        std::fprintf(stderr, "the node-opcua server did not start (is node-opcua installed in %s?)\n", kPeer.c_str());
        return 2;
    }
    const std::string url = "opc.tcp://127.0.0.1:" + std::to_string(port);

    struct Case
    {
        const char *name;
        int mode;
        int policy;
        const char *nodeMode;
        const char *nodePolicy;
    };
    const Case cases[] = {{"None", 0, 0, "None", "None"},
                          {"Basic256Sha256 SignAndEncrypt", 2, 3, "SignAndEncrypt", "Basic256Sha256"}};
    int worse = 0;
    for (const Case &c : cases) {
        ScanSettings s;
        s.connection.serverAddress = url;
        s.connection.securityMode = static_cast<MessageSecurityMode>(c.mode + 1);
        s.connection.securityPolicy = static_cast<SecurityPolicyId>(c.policy);
        s.connection.homeFolder = pki;
        s.connection.trustUntrusted =
            true; // the throw-away server's certificate, kept in the throw-away store
        std::vector<double> ours, theirs;
        size_t ourCount = 0, theirCount = 0;
        // One untimed run each first: certificates are made, the server warms up.
        Scanner().scan(s);
        runNodeClient(url, c.nodeMode, c.nodePolicy, theirCount);
        for (int i = 0; i < runs; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            const ScanResult r = Scanner().scan(s);
            ours.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
            if (!r.ok()) {
                std::fprintf(stderr, "uaprobe scan failed: %s\n", r.errorText.c_str());
                return 2;
            }
            ourCount = r.variables.size();
            theirs.push_back(runNodeClient(url, c.nodeMode, c.nodePolicy, theirCount));
        }
        const double a = median(ours), b = median(theirs);
        std::printf("%s: uaprobe %.0f ms (%zu variables), node-opcua client %.0f ms (%zu variables), "
                    "node-opcua/uaprobe = %.2f (median of %d)\n",
                    c.name, a, ourCount, b, theirCount, b / a, runs);
        if (a > b)
            ++worse;
    }
    ::close(serverInput);
    ::kill(server, SIGTERM);
    ::waitpid(server, nullptr, 0);
    std::string cleanup = std::string("rm -rf ") + pki;
    if (std::system(cleanup.c_str()) != 0)
        return 2;
    return worse ? 1 : 0;
}
