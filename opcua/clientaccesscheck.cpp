/*
 * Checks each enabled variable of each server against the rules that must hold before the client
 * access list is saved, and stops at the first failure. Controllo_Dati walks the servers in order
 * and, within each, the read list and then the write list. checkRead and checkWrite test their
 * rules in a fixed order and return a message with the server and variable numbers filled in, or a
 * null message.
 */
#include "clientaccesscheck.h"

#include "integerreader.h"
#include "textutil.h"

namespace {

// Text-table entries of the rules, read list then write list.
enum : int {
    kReadTimeEmpty = 1297,
    kReadTimeNotPositive = 1298,
    kReadPositionEmpty = 1299,
    kReadPositionRange = 1300,
    kWriteTimeEmpty = 1301,
    kWriteTimeNotPositive = 1302,
    kWritePositionEmpty = 1303,
    kWritePositionRange = 1304,
    kReadVarArrayEmpty = 1319,
    kReadStringStartWrong = 1320,
    kReadStringLengthWrong = 1321,
    kReadStringArray = 1322,
    kReadArrayStartWrong = 1323,
    kReadArrayLengthWrong = 1324,
    kReadStartBitEmpty = 1333,
    kReadStartBitRange = 1334,
    kWriteStartBitEmpty = 1335,
    kWriteStartBitRange = 1336,
};


// A number typed in a cell; -1 when it is not one, so it fails every lower bound.
int number(const QString &text) { return readInteger(text, -1); }

// The type name is compared after trimming and upper-casing, so STRING and BYTESTRING match in any
// case.
bool isStringType(const TOPC_UA_Variable &v)
{
    const QString type = trimControl(v.VarType()).toUpper();
    return type == u"STRING" || type == u"BYTESTRING";
}

// The order of the rules matters, since only the first failure is reported: array kind, then array
// or string start and length, then time, position and start bit. An array of a string type fails
// outright. A blank cell gets its own message, while text that is not a number reads as -1 and
// fails the range rule. Example: a Position of 1500 fails the range rule, whose message also
// carries 1499.
MessageText checkRead(const TOPC_UA_Variable &v, qint64 server, qint64 variable)
{
    auto fail = [&](int index) { return MessageText::formatted(index, {server, variable}); };

    if (isBlank(v.VarArray))
        return fail(kReadVarArrayEmpty);
    // Only the word ARRAY, in any case, makes an array; any other text that is not blank counts as
    // a single value.
    const bool array = trimControl(v.VarArray).toUpper() == u"ARRAY";
    if (array) {
        if (isStringType(v))
            return fail(kReadStringArray);
        if (number(v.Start) < 0)
            return fail(kReadArrayStartWrong);
        if (number(v.Len) < 0)
            return fail(kReadArrayLengthWrong);
    } else if (isStringType(v)) {
        if (number(v.Start) < 0)
            return fail(kReadStringStartWrong);
        if (number(v.Len) < 0)
            return fail(kReadStringLengthWrong);
    }
    // Time must be at least 1, so 0 and non-numbers both give the not-positive message.
    if (isBlank(v.Time))
        return fail(kReadTimeEmpty);
    if (number(v.Time) < 1)
        return fail(kReadTimeNotPositive);
    if (isBlank(v.Position))
        return fail(kReadPositionEmpty);
    const int position = number(v.Position);
    if (position < 0 || position > kMaxVariablePosition)
        return MessageText::formatted(kReadPositionRange, {server, variable, kMaxVariablePosition});
    if (isBlank(v.StartBit))
        return fail(kReadStartBitEmpty);
    const int startBit = number(v.StartBit);
    if (startBit < 0 || startBit > 7)
        return fail(kReadStartBitRange);
    return MessageText();
}

// A write variable needs a time only when OnTimer is exactly Y. Its position and start bit follow
// the same rules as a read variable's, and the array and string rules do not apply.
MessageText checkWrite(const TOPC_UA_Variable &v, qint64 server, qint64 variable)
{
    auto fail = [&](int index) { return MessageText::formatted(index, {server, variable}); };

    if (v.OnTimer == u"Y") {
        if (isBlank(v.Time))
            return fail(kWriteTimeEmpty);
        if (number(v.Time) < 1)
            return fail(kWriteTimeNotPositive);
    }
    if (isBlank(v.Position))
        return fail(kWritePositionEmpty);
    const int position = number(v.Position);
    if (position < 0 || position > kMaxVariablePosition)
        return MessageText::formatted(kWritePositionRange, {server, variable, kMaxVariablePosition});
    if (isBlank(v.StartBit))
        return fail(kWriteStartBitEmpty);
    const int startBit = number(v.StartBit);
    if (startBit < 0 || startBit > 7)
        return fail(kWriteStartBitRange);
    return MessageText();
}

} // namespace

// The variable number is the place in the list counted from 1, with disabled variables included,
// so the message points at the list position.
MessageText Controllo_Dati(const OpcUaServerList &servers)
{
    for (qsizetype s = 0; s < servers.size(); ++s) {
        const TOPC_UA_Server &server = servers[s];
        for (qsizetype i = 0; i < server.Var_List_R.size(); ++i) {
            if (!server.Var_List_R[i].Enable)
                continue;
            const MessageText failure = checkRead(server.Var_List_R[i], s + 1, i + 1);
            if (!failure.isNull())
                return failure;
        }
        for (qsizetype i = 0; i < server.Var_List_W.size(); ++i) {
            if (!server.Var_List_W[i].Enable)
                continue;
            const MessageText failure = checkWrite(server.Var_List_W[i], s + 1, i + 1);
            if (!failure.isNull())
                return failure;
        }
    }
    return MessageText();
}
