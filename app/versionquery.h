#pragma once

#include <QByteArray>
#include <QObject>

class QTcpSocket;
class QTimer;

// Asks the maker's web server for the current version of this configurator without blocking the
// window: start() returns at once and finished() brings the reply. Every failure (no network, refused
// connection, an HTTP error, a reply too long to be a version, no answer within the time-out) brings
// an empty reply.
class VersionQuery : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultTimeoutMs = 10000;
    // More than any version reply needs; a server that sends more is not answering the question.
    static constexpr qsizetype MaxResponseBytes = 64 * 1024;

    explicit VersionQuery(QObject *parent = nullptr);
    ~VersionQuery() override;

    void setTimeoutMs(int ms) { m_timeoutMs = ms; }
    int timeoutMs() const { return m_timeoutMs; }

    // Starts a query; one still running is dropped without a signal.
    void start();
    // Drops the running query without a signal.
    void abort();
    bool isRunning() const { return m_socket != nullptr; }

signals:
    void finished(const QString &reply);

private:
    void onReadyRead();
    void onClosed();
    void finish(const QString &reply);

    int m_timeoutMs = DefaultTimeoutMs;
    QTcpSocket *m_socket = nullptr;
    QTimer *m_timeout = nullptr;
    QByteArray m_response;
};
