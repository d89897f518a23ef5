#pragma once

#include <QByteArray>
#include <QList>
#include <QTcpServer>

// A web server on 127.0.0.1 that stands in for the maker's: it records each request and answers with
// a scripted response, at once, after a delay, or never. While it lives the version query is pointed
// at it (CFG4416_UPDATE_HOST).
class FakeUpdateServer : public QObject
{
    Q_OBJECT

public:
    FakeUpdateServer();
    ~FakeUpdateServer() override;

    // HTTP/1.0 200 with body as a text/html page; the server closes the connection after it.
    void answerBody(const QByteArray &body);
    // The raw bytes of the whole response; closeAfter false keeps the connection open afterwards.
    void answerRaw(const QByteArray &response, bool closeAfter = true);
    // Reads the request and never answers nor closes.
    void answerNothing() { m_silent = true; }
    void setDelayMs(int ms) { m_delayMs = ms; }

    quint16 port() const { return m_server.serverPort(); }
    QString hostAndPort() const;

    QList<QByteArray> requests; // each request's head as received

private:
    void onNewConnection();

    QTcpServer m_server;
    QByteArray m_response;
    bool m_closeAfter = true;
    bool m_silent = false;
    int m_delayMs = 0;
    QByteArray m_savedHost;
    bool m_hadHost = false;
};

// A port on 127.0.0.1 where nothing listens (it was free a moment ago).
quint16 closedLocalPort();
