#include "uaprobe.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unistd.h>
#include <vector>

#include "browserecords.h"
#include "scanner.h"
#include "windows1252.h"

static_assert(sizeof(void *) != 4 || (sizeof(opcua_server_to_discover) == 32 && sizeof(opcua_structure) == 56),
              "on 32-bit platforms the records have the exact sizes the program expects");
static_assert(offsetof(opcua_structure, accessLevel) > offsetof(opcua_structure, dataType), "field order");

namespace uaprobe {

namespace {
// Two locks: `scan` lets one opcua_client_begin run at a time, and `mutex` guards the shared values
// for the moment they are read or replaced, never for a whole scan, so lastErrorText() and
// cancelScan() answer at once while a scan runs.
struct ApiState
{
    std::mutex scan;
    std::mutex mutex;
    std::atomic<bool> cancel{false};
    BrowseRecords records;
    std::string lastError;
    std::string defaultHome;
};

ApiState &state()
{
    static ApiState s;
    return s;
}

std::string text(const char *p)
{
    return p ? std::string(p) : std::string();
}

// Where the program keeps its files when nobody said: the executable's folder when it is writable,
// else the user's data folder.
std::string fallbackHomeFolder()
{
    char buf[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) {
        std::string path(buf, static_cast<size_t>(n));
        const auto slash = path.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
        if (::access(folder.c_str(), W_OK) == 0)
            return folder;
    }
    if (const char *xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/cfg4416";
    if (const char *home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/cfg4416";
    return ".";
}
} // namespace

std::string lastErrorText()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().lastError;
}

void setDefaultHomeFolder(const std::string &folder)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().defaultHome = folder;
}

void cancelScan()
{
    state().cancel = true;
}

} // namespace uaprobe

using namespace uaprobe;

namespace {
std::string checkCodes(const opcua_server_to_discover &server)
{
    if (server.user_pass_auth_flag < 0 || server.user_pass_auth_flag > 2)
        return "Unknown authorization code " + std::to_string(server.user_pass_auth_flag);
    if (server.security_type < 0 || server.security_type > 2)
        return "Unknown security mode code " + std::to_string(server.security_type);
    if (server.security_policy < 0 || server.security_policy > 5)
        return "Unknown security policy code " + std::to_string(server.security_policy);
    return {};
}
} // namespace

extern "C" int32_t opcua_client_begin(opcua_server_to_discover server)
{
    ApiState &s = state();
    std::lock_guard<std::mutex> scanLock(s.scan);
    std::string home;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        s.records.clear();
        s.lastError = checkCodes(server);
        if (!s.lastError.empty())
            return -1;
        home = s.defaultHome;
        // A cancel meant for an earlier scan does not stop this one.
        s.cancel = false;
    }
    ScanSettings settings;
    ConnectSettings &c = settings.connection;
    // The program hands over 8-bit texts; OPC UA speaks UTF-8.
    c.serverAddress = windows1252ToUtf8(text(server.server_address));
    c.authorization = static_cast<Authorization>(server.user_pass_auth_flag);
    c.userName = windows1252ToUtf8(text(server.username));
    c.password = windows1252ToUtf8(text(server.password));
    c.certificatePem = text(server.cert);
    c.privateKeyPem = text(server.priv_key);
    c.securityMode = static_cast<MessageSecurityMode>(server.security_type + 1);
    c.securityPolicy = static_cast<SecurityPolicyId>(server.security_policy);
    c.homeFolder = home.empty() ? fallbackHomeFolder() : home;

    const ScanResult result = Scanner().scan(settings, {}, &s.cancel);
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!result.ok()) {
        s.lastError = result.errorText.empty() ? statusName(result.status) : result.errorText;
        return -1;
    }
    const int skipped = s.records.assign(result.variables);
    if (skipped)
        s.lastError = std::to_string(skipped)
                      + " variable(s) left out: their identifiers cannot be written in the 8-bit code page";
    return s.records.size();
}

extern "C" int32_t opcua_return_variable(opcua_structure *out, int32_t index)
{
    ApiState &s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!out || index < 0 || index >= s.records.size())
        return -1;
    *out = s.records.at(index);
    return 0;
}
