/*
 * Runs one scan from start to end on the calling thread. prepareClient configures a fresh UaClient
 * and returns the overall deadline, connect opens the session, a Browser fills the variable list,
 * and disconnect closes the session. The certificate outcome is copied right after connect, so it
 * reaches the result even when connecting fails. Error text comes from the browser when it has
 * any, else from the client.
 */
#include "scanner.h"

#include <cstdlib>

#include "browser.h"

namespace uaprobe {

std::string resolveHomeFolder(const std::string &fallback)
{
    // A variable that is set but empty counts as unset.
    const char *env = std::getenv("CFG4416_HOME");
    if (env && *env)
        return env;
    return fallback;
}

std::string trustStoreFolder(const ConnectSettings &settings)
{
    // The home folder is resolved, and /PKI appended, only when pkiFolder is empty.
    return settings.pkiFolder.empty() ? resolveHomeFolder(settings.homeFolder) + "/PKI" : settings.pkiFolder;
}

Deadline prepareClient(UaClient &client, ScanSettings &settings, const TransportFactory &factory,
                       const std::atomic<bool> *cancel)
{
    settings.connection.homeFolder = resolveHomeFolder(settings.connection.homeFolder);
    // A zero or negative scanTimeoutMs becomes 1 ms, so the deadline is always after now.
    const Deadline overall = Clock::now() + std::chrono::milliseconds(std::max(1, settings.scanTimeoutMs));
    // Only a non-empty factory is installed on the client.
    if (factory)
        client.setTransportFactory(factory);
    client.setCancelFlag(cancel);
    client.setOverallDeadline(overall);
    return overall;
}

ScanResult Scanner::scan(const ScanSettings &settings, const ProgressCallback &progress,
                         const std::atomic<bool> *cancel) const
{
    ScanResult result;
    // Copied because prepareClient writes the resolved home folder into the settings, and the
    // caller's are const.
    ScanSettings s = settings;
    UaClient client;
    const Deadline overall = prepareClient(client, s, m_factory, cancel);
    result.status = client.connect(s.connection);
    result.certificate = client.certificateCheck();
    result.certificateRefused = client.certificateRefused();
    result.certificateKept = client.certificateKept();
    // A BadTimeout that comes before the overall deadline, such as one request's own timeout,
    // keeps the client's text. Only a passed overall deadline turns it into ScanTimedOut. The
    // seconds use integer division: 300000 ms gives "300", and 1500 ms gives "1".
    const auto timedOut = [&] {
        if (result.status == Status::BadTimeout && Clock::now() >= overall) {
            const std::string seconds = std::to_string(s.scanTimeoutMs / 1000);
            result.errorText = "The scan did not finish within " + seconds + " s";
            result.failure = {Problem::ScanTimedOut, {seconds}};
        }
    };
    if (isBad(result.status)) {
        result.errorText = client.lastError();
        result.failure = client.failure();
        timedOut();
        return result;
    }
    Browser browser(client, s, progress, cancel);
    result.status = browser.run(result.variables);
    if (isBad(result.status)) {
        // The browser's text and failure are used together only when it set one, so both always
        // come from the same source.
        result.errorText = browser.error().empty() ? client.lastError() : browser.error();
        result.failure = browser.error().empty() ? client.failure() : browser.failure();
        timedOut();
        result.variables.clear(); // half a list would look like a complete one
    }
    client.disconnect();
    return result;
}

} // namespace uaprobe
