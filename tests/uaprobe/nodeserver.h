#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A node-opcua server started for a test on 127.0.0.1 with a throw-away PKI folder, stopped
// when the object goes away.
class NodeServer
{
public:
    NodeServer() = default;
    ~NodeServer();

    // Starts the server; call waitReady() afterwards (several servers may start side by side).
    bool start(const QStringList &options);
    bool waitReady(int timeoutMs = 90000);
    QString url() const { return QStringLiteral("opc.tcp://127.0.0.1:%1").arg(m_port); }
    QString error() const { return m_error; }

    static QString peerFolder();
    // A port nobody listens on right now.
    static int freePort();

private:
    QProcess m_process;
    QTemporaryDir m_pki;
    int m_port = 0;
    QString m_error;
};

// Accepts TCP connections (through the kernel's backlog) and never says a word.
class SilentServer
{
public:
    SilentServer();
    ~SilentServer();
    int port() const { return m_port; }

private:
    int m_fd = -1;
    int m_port = 0;
};
