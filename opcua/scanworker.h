#pragma once

#include "scantypes.h"

#include <QThread>
#include <atomic>
#include <functional>
#include <mutex>

// One scan on a thread of its own, so the window that waits for it keeps painting. Progress is
// announced with progressChanged (at most one announcement waits at a time; progress() reads the
// latest figures), the end with QThread::finished; then takeResult() gives the outcome.
// Destroying a worker cancels its scan and waits for the thread, which ends within about 50 ms.
class ScanWorker : public QThread
{
    Q_OBJECT

public:
    using ScanFunction = std::function<uaprobe::ScanResult(
        const uaprobe::ScanSettings &, const uaprobe::ProgressCallback &, const std::atomic<bool> *cancel)>;

    // Without a function the worker runs our OPC UA client.
    explicit ScanWorker(uaprobe::ScanSettings settings, ScanFunction scan = {}, QObject *parent = nullptr);
    ~ScanWorker() override;

    // Asks the scan to stop; it then ends with BadRequestCancelledByClient.
    void cancel() { m_cancel = true; }
    bool isCancelled() const { return m_cancel; }

    const uaprobe::ScanSettings &settings() const { return m_settings; }
    uaprobe::ScanProgress progress();
    uaprobe::ScanResult takeResult();

signals:
    void progressChanged();

protected:
    void run() override;

private:
    const uaprobe::ScanSettings m_settings;
    const ScanFunction m_scan;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_progressAnnounced{false};
    std::mutex m_mutex;
    uaprobe::ScanProgress m_progress;
    uaprobe::ScanResult m_result;
};
