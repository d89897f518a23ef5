/*
 * Runs ClientVerify::verifyServers on the worker thread over the copies of servers, grid rows and
 * options taken at construction. run() stores progress and the final outcomes under m_mutex, and
 * the GUI thread reads them through progress() and takeOutcomes(). m_progressAnnounced keeps at
 * most one progressChanged waiting.
 */
#include "verifyworker.h"

VerifyWorker::VerifyWorker(OpcUaServerList servers, AreaMap::GridRows gridRows, ClientVerify::Options options,
                           QObject *parent)
    : QThread(parent), m_servers(std::move(servers)), m_gridRows(std::move(gridRows)),
      m_options(std::move(options))
{
}

VerifyWorker::~VerifyWorker()
{
    // Cancelling first lets verifyServers stop early through m_cancel; waiting keeps the members
    // alive until run() returns.
    cancel();
    wait();
}

ClientVerify::RunProgress VerifyWorker::progress()
{
    // The flag is cleared before the copy is taken, so an update stored after this read is
    // announced again.
    m_progressAnnounced = false;
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_progress;
}

QList<ClientVerify::ServerOutcome> VerifyWorker::takeOutcomes()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return std::move(m_outcomes);
}

void VerifyWorker::run()
{
    const auto onProgress = [this](const ClientVerify::RunProgress &p) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_progress = p;
        }
        // exchange returns the previous value, so the signal goes out only when no announcement is
        // waiting.
        if (!m_progressAnnounced.exchange(true))
            emit progressChanged();
    };
    QList<ClientVerify::ServerOutcome> outcomes =
        ClientVerify::verifyServers(m_servers, m_gridRows, m_options, onProgress, &m_cancel);
    std::lock_guard<std::mutex> lock(m_mutex);
    // The outcomes are stored only once the whole run has ended.
    m_outcomes = std::move(outcomes);
}
