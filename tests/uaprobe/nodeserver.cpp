/*
 * Starts test servers on the loopback interface. NodeServer launches node with a script from the
 * peer folder, on a port picked by freePort() and with its temporary PKI folder, then waits for
 * the script to print READY. SilentServer opens a listening socket that never accepts. Both get
 * their kernel-chosen port through boundSocket().
 */
#include "nodeserver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int boundSocket(int &port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}
} // namespace

NodeServer::~NodeServer()
{
    // Asks the process to stop and waits up to 5 s, then kills it and waits up to 2 s more.
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(2000);
        }
    }
}

QString NodeServer::peerFolder()
{
    return QStringLiteral(UAPROBE_PEER_DIR);
}

// The socket is closed at once, so another process may take the port before the server binds it; 0
// comes back when binding failed.
int NodeServer::freePort()
{
    int port = 0;
    const int fd = boundSocket(port);
    if (fd >= 0)
        ::close(fd);
    return port;
}

bool NodeServer::start(const QStringList &options)
{
    const QString peer = peerFolder();
    if (!QFile::exists(peer + QStringLiteral("/node_modules/node-opcua/package.json"))) {
        m_error = QStringLiteral("node-opcua is not installed in %1; run ./test.sh or scripts/install-deps.sh").arg(peer);
        return false;
    }
    m_port = freePort();
    m_process.setWorkingDirectory(peer);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    QStringList args{QStringLiteral("--security-revert=CVE-2023-46809"), peer + QStringLiteral("/testserver.js"),
                     QString::number(m_port), m_pki.path()};
    // The script gets its port and the temporary PKI folder first, then the test's own options.
    m_process.start(QStringLiteral("node"), args + options);
    if (!m_process.waitForStarted(10000)) {
        m_error = QStringLiteral("cannot start node: ") + m_process.errorString();
        return false;
    }
    return true;
}

bool NodeServer::waitReady(int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    QByteArray out;
    // Output is gathered across reads because READY may arrive split; each wait lasts at most 200
    // ms, so the deadline and the process state are checked at least that often.
    while (timer.elapsed() < timeoutMs) {
        if (m_process.state() == QProcess::NotRunning) {
            m_error = QStringLiteral("the node-opcua server stopped: ") + QString::fromUtf8(m_process.readAllStandardError());
            return false;
        }
        m_process.waitForReadyRead(200);
        out += m_process.readAllStandardOutput();
        if (out.contains("READY"))
            return true;
    }
    m_error = QStringLiteral("the node-opcua server did not start in time: ")
              + QString::fromUtf8(m_process.readAllStandardError());
    return false;
}

SilentServer::SilentServer()
{
    m_fd = boundSocket(m_port);
    // accept is never called: connections pile up in the backlog of 16 and then receive nothing.
    if (m_fd >= 0)
        ::listen(m_fd, 16);
}

SilentServer::~SilentServer()
{
    if (m_fd >= 0)
        ::close(m_fd);
}
