/*
 * Runs a local HTTP listener on a free port and, while the object lives, points
 * CFG4416_UPDATE_HOST at it. On drop it restores the variable's earlier value, or unsets it if
 * there was none. Each connection collects bytes until the request head is complete, records the
 * head in requests, and then writes m_response. The reply is written after m_delayMs, unless
 * answerNothing was called. The answer* setters can be called at any time, because the reply is
 * read when the timer fires.
 */
#include "fakeupdateserver.h"

#include <QTcpSocket>
#include <QTimer>

#include <memory>

FakeUpdateServer::FakeUpdateServer()
{
    // Port 0 lets the system pick a free port, which port() then reports.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &FakeUpdateServer::onNewConnection);
    // The earlier value is saved before the overwrite so the destructor can put it back.
    m_hadHost = qEnvironmentVariableIsSet("CFG4416_UPDATE_HOST");
    m_savedHost = qgetenv("CFG4416_UPDATE_HOST");
    qputenv("CFG4416_UPDATE_HOST", hostAndPort().toLatin1());
}

FakeUpdateServer::~FakeUpdateServer()
{
    if (m_hadHost)
        qputenv("CFG4416_UPDATE_HOST", m_savedHost);
    else
        qunsetenv("CFG4416_UPDATE_HOST");
}

QString FakeUpdateServer::hostAndPort() const
{
    return QStringLiteral("127.0.0.1:%1").arg(port());
}

void FakeUpdateServer::answerBody(const QByteArray &body)
{
    // There is no Content-Length, so the client finds the body's end when the connection closes.
    // answerRaw's default closeAfter gives that close.
    answerRaw("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n" + body);
}

void FakeUpdateServer::answerRaw(const QByteArray &response, bool closeAfter)
{
    m_response = response;
    m_closeAfter = closeAfter;
    // A scripted answer undoes an earlier answerNothing.
    m_silent = false;
}

void FakeUpdateServer::onNewConnection()
{
    // Drains every pending connection, since one signal can stand for several.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        // Owned by the connection, which goes with the socket: when the server goes first, its
        // connections go before its children, so nothing would be told to free the buffer.
        auto head = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, head] {
            // Checked before appending, so only the read that first completes the head records it.
            // For example, "GET / HTTP/1.0\r\n" then "\r\n" records once, and any bytes after that
            // are ignored.
            const bool complete = head->contains("\r\n\r\n");
            *head += socket->readAll();
            if (complete || !head->contains("\r\n\r\n"))
                return;
            requests << *head;
            if (m_silent)
                return;
            // The socket is the context, so the reply is dropped if the socket is deleted before
            // the delay ends.
            QTimer::singleShot(m_delayMs, socket, [this, socket] {
                socket->write(m_response);
                if (m_closeAfter)
                    socket->disconnectFromHost();
            });
        });
    }
}

quint16 closedLocalPort()
{
    // Binds port 0 to learn a free port, then closes it so nothing listens there.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}
