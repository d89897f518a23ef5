#include "pargencheck.h"

#include "integerreader.h"

#include <algorithm>
#include <optional>
#include <span>

namespace {

using F = ParGenField;

// Where a rule's upper bound comes from.
enum class Upper
{
    Fixed,
    // The output area's size less the diagnostic data: the highest diagnostic start address.
    OutputBytesLessDiagnostic,
};

struct Rule
{
    std::optional<F> runsWhen; // the check box that enables the rule; always when empty
    F field;
    int min;
    int max;
    Upper upper;
    std::span<const int> excluded; // values refused although inside min..max
    int message;                   // text table index
    bool appendBound;              // the upper bound is appended to the message
};

// Ports the converter keeps for its own use (34962-34964 are PROFINET's).
constexpr int kReservedPorts[] = {5000, 10000, 10001, 34962, 34963, 34964};

constexpr Rule octet(std::optional<F> runsWhen, F field, int message)
{
    return {runsWhen, field, 0, 255, Upper::Fixed, {}, message, false};
}

constexpr F kDns = F::Eth_Conn_Enable_DNS;
constexpr F kClientGateway = F::OPC_UA_Client_EN_GAT;
constexpr F kProfinetGateway = F::PROFINET_EN_GAT;
constexpr F kDiagnostic = F::PROFINET_ENABLE_DIAGNOSTIC;
constexpr std::optional<F> kAlways;

// The rules in the order they run; the first broken one is reported.
constexpr Rule kRules[] = {
    octet(kDns, F::Eth_Conn_Primary_DNS1, 3412),
    octet(kDns, F::Eth_Conn_Primary_DNS2, 3413),
    octet(kDns, F::Eth_Conn_Primary_DNS3, 3414),
    octet(kDns, F::Eth_Conn_Primary_DNS4, 3415),
    octet(kDns, F::Eth_Conn_Secondary_DNS1, 3416),
    octet(kDns, F::Eth_Conn_Secondary_DNS2, 3417),
    octet(kDns, F::Eth_Conn_Secondary_DNS3, 3418),
    octet(kDns, F::Eth_Conn_Secondary_DNS4, 3419),
    octet(kAlways, F::OPC_UA_Client_IP1, 806),
    octet(kAlways, F::OPC_UA_Client_IP2, 807),
    octet(kAlways, F::OPC_UA_Client_IP3, 808),
    octet(kAlways, F::OPC_UA_Client_IP4, 809),
    octet(kAlways, F::OPC_UA_Client_SM1, 810),
    octet(kAlways, F::OPC_UA_Client_SM2, 811),
    octet(kAlways, F::OPC_UA_Client_SM3, 812),
    octet(kAlways, F::OPC_UA_Client_SM4, 813),
    octet(kClientGateway, F::OPC_UA_Client_GAT1, 814),
    octet(kClientGateway, F::OPC_UA_Client_GAT2, 815),
    octet(kClientGateway, F::OPC_UA_Client_GAT3, 816),
    octet(kClientGateway, F::OPC_UA_Client_GAT4, 817),
    {kAlways, F::NTP_Poll_Time, 0, 10000000, Upper::Fixed, {}, 925, false},
    octet(kAlways, F::PROFINET_IP1, 927),
    octet(kAlways, F::PROFINET_IP2, 928),
    octet(kAlways, F::PROFINET_IP3, 929),
    octet(kAlways, F::PROFINET_IP4, 930),
    octet(kAlways, F::PROFINET_SM1, 931),
    octet(kAlways, F::PROFINET_SM2, 932),
    octet(kAlways, F::PROFINET_SM3, 933),
    octet(kAlways, F::PROFINET_SM4, 934),
    octet(kProfinetGateway, F::PROFINET_GAT1, 935),
    octet(kProfinetGateway, F::PROFINET_GAT2, 936),
    octet(kProfinetGateway, F::PROFINET_GAT3, 937),
    octet(kProfinetGateway, F::PROFINET_GAT4, 938),
    {kAlways, F::PROFINET_PORT, 1, 65535, Upper::Fixed, kReservedPorts, 939, false},
    {kAlways, F::PROFINET_NB_IN, 0, ParGenCheck::MaxAreaBytes, Upper::Fixed, {}, 940, true},
    {kAlways, F::PROFINET_NB_OUT, 0, ParGenCheck::MaxAreaBytes, Upper::Fixed, {}, 941, true},
    {kDiagnostic, F::PROFINET_DIAGNOSTIC_ADDRESS, 0, 0, Upper::OutputBytesLessDiagnostic, {}, 942, true},
};
static_assert(std::size(kRules) == 37);

// A text that is not an integer counts as -1, which every rule refuses.
int numberOf(const ParGenValues &values, F field)
{
    return readInteger(values.text(field), -1);
}

} // namespace

MessageText ParGenCheck::Controllo_Dati(const ParGenValues &values)
{
    for (const Rule &rule : kRules) {
        if (rule.runsWhen && !values.isOn(*rule.runsWhen))
            continue;
        // 64 bits: the bound is computed from a 32-bit field and must not wrap.
        const qint64 max = rule.upper == Upper::Fixed
                               ? qint64(rule.max)
                               : qint64(numberOf(values, F::PROFINET_NB_OUT)) - DiagnosticBytes;
        const qint64 value = numberOf(values, rule.field);
        const bool excluded =
            std::find(rule.excluded.begin(), rule.excluded.end(), value) != rule.excluded.end();
        if (value >= rule.min && value <= max && !excluded)
            continue;
        MessageText message = MessageText::of(rule.message);
        if (rule.appendBound)
            message.value(max);
        return message;
    }
    return MessageText();
}
