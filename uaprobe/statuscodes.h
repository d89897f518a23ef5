/*
 * Defines the 32-bit status code type, named constants for the codes the client returns or checks,
 * and two tests on a code's severity bits.
 */
#pragma once

#include <cstdint>
#include <string>

namespace uaprobe {

// OPC UA status code: the top two bits say good (00), uncertain (01) or bad (10).
using StatusCode = uint32_t;

namespace Status {
// Good is zero, so callers can test a result with a plain if: any nonzero code means something
// other than Good, as TcpTransport does with waitFor's result.
constexpr StatusCode Good = 0x00000000u;
constexpr StatusCode BadUnexpectedError = 0x80010000u;
constexpr StatusCode BadInternalError = 0x80020000u;
constexpr StatusCode BadOutOfMemory = 0x80030000u;
constexpr StatusCode BadResourceUnavailable = 0x80040000u;
constexpr StatusCode BadCommunicationError = 0x80050000u;
constexpr StatusCode BadEncodingError = 0x80060000u;
constexpr StatusCode BadDecodingError = 0x80070000u;
constexpr StatusCode BadEncodingLimitsExceeded = 0x80080000u;
constexpr StatusCode BadRequestTooLarge = 0x80B80000u;
constexpr StatusCode BadResponseTooLarge = 0x80B90000u;
constexpr StatusCode BadTimeout = 0x800A0000u;
constexpr StatusCode BadServiceUnsupported = 0x800B0000u;
constexpr StatusCode BadNothingToDo = 0x800F0000u;
constexpr StatusCode BadTooManyOperations = 0x80100000u;
constexpr StatusCode BadCertificateInvalid = 0x80120000u;
constexpr StatusCode BadSecurityChecksFailed = 0x80130000u;
constexpr StatusCode BadCertificateTimeInvalid = 0x80140000u;
constexpr StatusCode BadCertificateUriInvalid = 0x80170000u;
constexpr StatusCode BadCertificateUntrusted = 0x801A0000u;
constexpr StatusCode BadCertificateRevoked = 0x801D0000u;
constexpr StatusCode BadCertificatePolicyCheckFailed = 0x81140000u;
constexpr StatusCode BadUserAccessDenied = 0x801F0000u;
constexpr StatusCode BadIdentityTokenInvalid = 0x80200000u;
constexpr StatusCode BadIdentityTokenRejected = 0x80210000u;
constexpr StatusCode BadSecureChannelIdInvalid = 0x80220000u;
constexpr StatusCode BadNonceInvalid = 0x80240000u;
// TcpTransport returns this within about one poll slice after the cancel flag is raised.
constexpr StatusCode BadRequestCancelledByClient = 0x802C0000u;
constexpr StatusCode BadNodeIdInvalid = 0x80330000u;
constexpr StatusCode BadNodeIdUnknown = 0x80340000u;
constexpr StatusCode BadContinuationPointInvalid = 0x804A0000u;
constexpr StatusCode BadNoContinuationPoints = 0x804B0000u;
constexpr StatusCode BadSecurityPolicyRejected = 0x80550000u;
constexpr StatusCode BadApplicationSignatureInvalid = 0x80580000u;
constexpr StatusCode BadTcpMessageTypeInvalid = 0x807E0000u;
constexpr StatusCode BadTcpMessageTooLarge = 0x80800000u;
constexpr StatusCode BadTcpInternalError = 0x80820000u;
// TcpTransport::connect returns this when the host name does not resolve.
constexpr StatusCode BadTcpEndpointUrlInvalid = 0x80830000u;
constexpr StatusCode BadSequenceNumberInvalid = 0x80880000u;
constexpr StatusCode BadConfigurationError = 0x80890000u;
// Returned by TcpTransport send and receive when no socket is open.
constexpr StatusCode BadNotConnected = 0x808A0000u;
constexpr StatusCode BadInvalidArgument = 0x80AB0000u;
constexpr StatusCode BadConnectionClosed = 0x80AE0000u;
constexpr StatusCode BadInvalidState = 0x80AF0000u;
constexpr StatusCode BadNotSupported = 0x803D0000u;
} // namespace Status

// Tests the top bit only, so 0x80000000 and 0xC0000000 both count as bad.
inline bool isBad(StatusCode s) { return (s & 0x80000000u) != 0; }
// Requires both top bits clear; an uncertain code such as 0x40000000 is neither good nor bad by
// these two tests.
inline bool isGood(StatusCode s) { return (s & 0xC0000000u) == 0; }

// Symbolic name ("BadTimeout") of a known code, else the code in hexadecimal.
std::string statusName(StatusCode code);

} // namespace uaprobe
