/*
 * Maps a status code to its symbolic name by masking off the info bits and searching a fixed table
 * of the codes met while connecting, browsing and reading. A code not in the table comes back as
 * eight hexadecimal digits instead. The table holds every constant of statuscodes.h plus more, so
 * codes the client never produces itself still get a name.
 */
#include "statuscodes.h"

#include <cstdio>

namespace uaprobe {

namespace {
// Pairs a code's upper 16 bits with its name; the lookup is a linear scan, so the ascending order
// of the table does not affect it.
struct NamedCode
{
    StatusCode code;
    const char *name;
};

// The codes a client meets while connecting, browsing and reading.
constexpr NamedCode kNames[] = {
    {0x00000000u, "Good"},
    {0x80010000u, "BadUnexpectedError"},
    {0x80020000u, "BadInternalError"},
    {0x80030000u, "BadOutOfMemory"},
    {0x80040000u, "BadResourceUnavailable"},
    {0x80050000u, "BadCommunicationError"},
    {0x80060000u, "BadEncodingError"},
    {0x80070000u, "BadDecodingError"},
    {0x80080000u, "BadEncodingLimitsExceeded"},
    {0x800A0000u, "BadTimeout"},
    {0x800B0000u, "BadServiceUnsupported"},
    {0x800C0000u, "BadShutdown"},
    {0x800D0000u, "BadServerNotConnected"},
    {0x800E0000u, "BadServerHalted"},
    {0x800F0000u, "BadNothingToDo"},
    {0x80100000u, "BadTooManyOperations"},
    {0x80110000u, "BadDataTypeIdUnknown"},
    {0x80120000u, "BadCertificateInvalid"},
    {0x80130000u, "BadSecurityChecksFailed"},
    {0x80140000u, "BadCertificateTimeInvalid"},
    {0x80160000u, "BadCertificateHostNameInvalid"},
    {0x80170000u, "BadCertificateUriInvalid"},
    {0x80180000u, "BadCertificateUseNotAllowed"},
    {0x801A0000u, "BadCertificateUntrusted"},
    {0x801B0000u, "BadCertificateRevocationUnknown"},
    {0x801C0000u, "BadCertificateIssuerRevocationUnknown"},
    {0x801D0000u, "BadCertificateRevoked"},
    {0x801F0000u, "BadUserAccessDenied"},
    {0x80200000u, "BadIdentityTokenInvalid"},
    {0x80210000u, "BadIdentityTokenRejected"},
    {0x80220000u, "BadSecureChannelIdInvalid"},
    {0x80240000u, "BadNonceInvalid"},
    {0x80250000u, "BadSessionIdInvalid"},
    {0x80260000u, "BadSessionClosed"},
    {0x80270000u, "BadSessionNotActivated"},
    {0x802B0000u, "BadTimestampsToReturnInvalid"},
    {0x802C0000u, "BadRequestCancelledByClient"},
    {0x80310000u, "BadNoCommunication"},
    {0x80330000u, "BadNodeIdInvalid"},
    {0x80340000u, "BadNodeIdUnknown"},
    {0x80350000u, "BadAttributeIdInvalid"},
    {0x80360000u, "BadIndexRangeInvalid"},
    {0x80380000u, "BadDataEncodingInvalid"},
    {0x803A0000u, "BadNotReadable"},
    {0x803D0000u, "BadNotSupported"},
    {0x804A0000u, "BadContinuationPointInvalid"},
    {0x804B0000u, "BadNoContinuationPoints"},
    {0x804C0000u, "BadReferenceTypeIdInvalid"},
    {0x804D0000u, "BadBrowseDirectionInvalid"},
    {0x80540000u, "BadSecurityModeRejected"},
    {0x80550000u, "BadSecurityPolicyRejected"},
    {0x80560000u, "BadTooManySessions"},
    {0x80570000u, "BadUserSignatureInvalid"},
    {0x80580000u, "BadApplicationSignatureInvalid"},
    {0x805F0000u, "BadNodeClassInvalid"},
    {0x806B0000u, "BadViewIdUnknown"},
    {0x806F0000u, "BadNoMatch"},
    {0x80700000u, "BadMaxAgeInvalid"},
    {0x80740000u, "BadTypeMismatch"},
    {0x807D0000u, "BadTcpServerTooBusy"},
    {0x807E0000u, "BadTcpMessageTypeInvalid"},
    {0x807F0000u, "BadTcpSecureChannelUnknown"},
    {0x80800000u, "BadTcpMessageTooLarge"},
    {0x80810000u, "BadTcpNotEnoughResources"},
    {0x80820000u, "BadTcpInternalError"},
    {0x80830000u, "BadTcpEndpointUrlInvalid"},
    {0x80850000u, "BadRequestTimeout"},
    {0x80860000u, "BadSecureChannelClosed"},
    {0x80870000u, "BadSecureChannelTokenUnknown"},
    {0x80880000u, "BadSequenceNumberInvalid"},
    {0x80890000u, "BadConfigurationError"},
    {0x808A0000u, "BadNotConnected"},
    {0x80AB0000u, "BadInvalidArgument"},
    {0x80AE0000u, "BadConnectionClosed"},
    {0x80AF0000u, "BadInvalidState"},
    {0x80B80000u, "BadRequestTooLarge"},
    {0x80B90000u, "BadResponseTooLarge"},
    {0x80E50000u, "BadTooManyArguments"},
    {0x810D0000u, "BadCertificateChainIncomplete"},
    {0x81140000u, "BadCertificatePolicyCheckFailed"},
};
} // namespace

// Example: 0x800A0400 masks to 0x800A0000 and yields "BadTimeout"; the low info bits do not appear
// in the name.
std::string statusName(StatusCode code)
{
    // Only the upper 16 bits name the code; the rest are info bits.
    const StatusCode key = code & 0xFFFF0000u;
    for (const NamedCode &n : kNames) {
        // The first match wins; no key appears twice in the table.
        if (n.code == key)
            return n.name;
    }
    // Sixteen bytes hold "0x", eight digits and the terminator with room to spare.
    char buf[16];
    // Prints the full code with its info bits, unlike the masked table lookup.
    std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(code));
    // Converted to std::string on return, so the local buffer does not outlive the call.
    return buf;
}

} // namespace uaprobe
