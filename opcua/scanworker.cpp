/*
 * Runs a single scan on the worker thread and hands its progress and result to the window thread
 * through fields guarded by m_mutex. run() forwards progress through a callback that stores the
 * latest figures and emits progressChanged only when no earlier announcement is still unread. Any
 * exception is turned into a BadInternalError result, so the thread always leaves a result for
 * takeResult().
 */
#include "scanworker.h"

#include "printable.h"
#include "scanner.h"
#include "statuscodes.h"

#include <exception>

ScanWorker::ScanWorker(uaprobe::ScanSettings settings, ScanFunction scan, QObject *parent)
    : QThread(parent), m_settings(std::move(settings)), m_scan(std::move(scan))
{
}

ScanWorker::~ScanWorker()
{
    // Cancelling before wait() lets the scan see the flag and return, so destruction does not
    // block for a whole scan.
    cancel();
    wait();
}

uaprobe::ScanProgress ScanWorker::progress()
{
    // The flag is cleared before the figures are read, so a report that arrives during or after
    // the read raises a new signal instead of going unannounced.
    m_progressAnnounced = false;
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_progress;
}

uaprobe::ScanResult ScanWorker::takeResult()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The result is moved out, so this call is meant for once after finished; a second call gets
    // what the move left behind.
    return std::move(m_result);
}

void ScanWorker::run()
{
    // This callback runs on the scan thread; only the copy into m_progress needs the lock.
    const uaprobe::ProgressCallback onProgress = [this](const uaprobe::ScanProgress &p) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_progress = p;
        }
        // One announcement at a time: a fast scan cannot flood the window's event queue.
        if (!m_progressAnnounced.exchange(true))
            emit progressChanged();
    };
    uaprobe::ScanResult result;
    try {
        // With no scan function set, a new Scanner runs. Both paths receive the same flag that
        // cancel() sets.
        result = m_scan ? m_scan(m_settings, onProgress, &m_cancel)
                        : uaprobe::Scanner().scan(m_settings, onProgress, &m_cancel);
    } catch (const std::exception &e) {
        result = {};
        result.status = uaprobe::Status::BadInternalError;
        result.errorText = e.what();
        result.failure = {uaprobe::Problem::InternalError, {uaprobe::printable(e.what())}};
    } catch (...) {
        result = {};
        result.status = uaprobe::Status::BadInternalError;
        result.errorText = "Internal error";
        result.failure = {uaprobe::Problem::InternalError, {"?"}};
    }
    // The lock makes the store visible to takeResult(), which runs on another thread.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_result = std::move(result);
}
