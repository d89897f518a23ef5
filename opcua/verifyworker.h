#pragma once

#include "clientverify.h"

#include <QThread>
#include <atomic>
#include <mutex>

// A verification run on a thread of its own, so the editor keeps painting and its progress window
// can cancel. Progress is announced with progressChanged (one announcement waiting at a time), the
// end with QThread::finished; then takeOutcomes() gives one outcome per server verified. Destroying
// a worker cancels its run and waits for the thread.
class VerifyWorker : public QThread
{
    Q_OBJECT

public:
    VerifyWorker(OpcUaServerList servers, AreaMap::GridRows gridRows, ClientVerify::Options options,
                 QObject *parent = nullptr);
    ~VerifyWorker() override;

    void cancel() { m_cancel = true; }
    bool isCancelled() const { return m_cancel; }

    ClientVerify::RunProgress progress();
    QList<ClientVerify::ServerOutcome> takeOutcomes();

signals:
    void progressChanged();

protected:
    void run() override;

private:
    const OpcUaServerList m_servers;
    const AreaMap::GridRows m_gridRows;
    const ClientVerify::Options m_options;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_progressAnnounced{false};
    std::mutex m_mutex;
    ClientVerify::RunProgress m_progress;
    QList<ClientVerify::ServerOutcome> m_outcomes;
};
