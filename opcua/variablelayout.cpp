#include "variablelayout.h"

#include "conversions.h"
#include "integerreader.h"
#include "textutil.h"

#include <algorithm>

namespace {

// Layout lengths in data type code order.
constexpr int kLengths[] = {1, 1, 1, 2, 2, 4, 4, 8, 8, 4, 8, 20, 8, 16, 20};

int farthestEnd(const QList<TOPC_UA_Variable> &variables)
{
    int end = 0;
    for (const TOPC_UA_Variable &v : variables)
        end = std::max(end, readInteger(v.Position, 0) + GetLenVarType(v.VarType()));
    return end;
}

void numberFrom(QList<TOPC_UA_Variable> &variables, int position)
{
    for (TOPC_UA_Variable &v : variables) {
        v.Position = QString::number(position);
        position += GetLenVarType(v.VarType());
    }
}

} // namespace

int GetLenVarType(const QString &varType)
{
    static const QStringList names = dataTypeTexts();
    static_assert(std::size(kLengths) == 15);
    for (qsizetype code = 0; code < names.size(); ++code) {
        if (equalsFoldingAsciiLetters(varType, names[code]))
            return kLengths[code];
    }
    return 0;
}

int layoutLengthOfCode(int dataType)
{
    return kLengths[dataType >= 0 && dataType < int(std::size(kLengths)) ? dataType : 0];
}

StartPositions Start_Position(const OpcUaServerList &servers, qsizetype index)
{
    StartPositions start;
    if (index <= 0 || index > servers.size())
        return start;
    const TOPC_UA_Server &previous = servers[index - 1];
    start.read = farthestEnd(previous.Var_List_R);
    start.write = farthestEnd(previous.Var_List_W);
    return start;
}

void assignAutoPositions(OpcUaServerList &servers, qsizetype index)
{
    if (index < 0 || index >= servers.size())
        return;
    const StartPositions start = Start_Position(servers, index);
    numberFrom(servers[index].Var_List_R, start.read);
    numberFrom(servers[index].Var_List_W, start.write);
}
