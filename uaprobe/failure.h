#pragma once

#include <string>
#include <vector>

namespace uaprobe {

// Why a scan failed, as a code and its arguments, so that the program can say it in the user's language
// (the OPC UA client has no texts of its own to show; its English error texts are for logs and the C
// functions). Arguments are printable: what came from the server is escaped and shortened.
enum class Problem : unsigned char
{
    None,
    AddressInvalid,           // the address as typed
    SecuritySettingsMismatch, // a security mode and a policy that do not go together
    HostNotFound,             // host
    ConnectionRefused,        // host:port
    ConnectionFailed,         // host:port
    ConnectionTimedOut,       // host:port
    Cancelled,
    NoAnswerInTime,
    ScanTimedOut,           // seconds
    ServerClosedConnection, // the server's reason
    ServerAborted,          // the server's reason
    ConnectionLost,
    ProtocolViolation,
    RequestTooLarge,
    NoMatchingEndpoint,       // mode, policy, what the server offers
    ServerCertificateProblem, // missing, unreadable, or not the one announced
    SecurityChecksFailed,
    CertificateNotAccepted, // see ScanResult::certificate
    TrustStoreFailed,       // what went wrong
    RequestRefused,
    UserRefused,
    AuthorizationNotAccepted, // the authorization code: 0, 1 or 2
    TokenPolicyUnsupported,   // the policy URI
    UserCertificateUnreadable,
    UserKeyMismatch,
    OwnCertificateFailed, // the folder
    RandomSourceFailed,
    SecurityFunctionFailed, // what failed
    TooLarge,               // nodes collected
    NoProgress,
    InternalError, // what happened
};

struct Failure
{
    Problem problem = Problem::None;
    std::vector<std::string> arguments;
};

} // namespace uaprobe
