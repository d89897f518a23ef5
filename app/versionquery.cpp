/*
 * Runs one version query at a time around a single socket, without blocking. start() drops any
 * running query, connects to the web host and writes the request once connected; the received
 * bytes collect in m_response until they decide the reply, the server closes, an error occurs or
 * the timer fires. Every one of these paths ends in finish(). finish() emits finished() only while
 * m_socket is set, and abort() clears it first, so each started query signals at most once.
 */
#include "versionquery.h"

#include "versioncheck.h"

#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <utility>

VersionQuery::VersionQuery(QObject *parent) : QObject(parent), m_timeout(new QTimer(this))
{
    m_timeout->setSingleShot(true);
    // The time-out is started by start() and covers connecting and receiving together; when it
    // fires, the query ends with an empty reply.
    connect(m_timeout, &QTimer::timeout, this, [this] { finish(QString()); });
}

VersionQuery::~VersionQuery()
{
    abort();
}

void VersionQuery::start()
{
    abort();
    const QString host = VersionCheck::webHost();
    // The URL only splits host[:port]: "host:8080" gives host "host" and port 8080, while a plain
    // "host" gets port 80 from url.port(80).
    const QUrl url(QStringLiteral("http://") + host);
    m_response.clear();
    m_socket = new QTcpSocket(this);
    QTcpSocket *socket = m_socket;
    connect(socket, &QTcpSocket::connected, this,
            [socket, host] { socket->write(VersionCheck::buildRequest(host)); });
    connect(socket, &QTcpSocket::readyRead, this, &VersionQuery::onReadyRead);
    connect(socket, &QTcpSocket::disconnected, this, &VersionQuery::onClosed);
    connect(socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        // The server closing the connection ends an HTTP/1.0 reply; every other error is a failure.
        if (error == QAbstractSocket::RemoteHostClosedError)
            onClosed();
        else
            finish(QString());
    });
    m_timeout->start(m_timeoutMs);
    if (!url.isValid() || url.host().isEmpty()) {
        // Reported like every other failure: later, through finished().
        QTimer::singleShot(0, this, [this, socket] {
            if (m_socket == socket)
                finish(QString());
        });
        return;
    }
    socket->connectToHost(url.host(), quint16(url.port(80)));
}

void VersionQuery::abort()
{
    m_timeout->stop();
    if (QTcpSocket *socket = std::exchange(m_socket, nullptr)) {
        // Cut off from this object before abort(), so the socket's disconnected or error signals
        // can no longer reach onClosed or finish.
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
    }
    m_response.clear();
}

void VersionQuery::onReadyRead()
{
    if (!m_socket)
        return;
    m_response += m_socket->readAll();
    if (m_response.size() > MaxResponseBytes)
        finish(QString());
    else if (VersionCheck::isResponseComplete(m_response))
        finish(VersionCheck::replyBody(m_response));
}

void VersionQuery::onClosed()
{
    if (!m_socket)
        return;
    m_response += m_socket->readAll();
    finish(m_response.size() > MaxResponseBytes ? QString() : VersionCheck::replyBody(m_response));
}

void VersionQuery::finish(const QString &reply)
{
    if (!m_socket)
        return;
    abort();
    emit finished(reply);
}
