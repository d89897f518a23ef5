/*
 * Lays out variables' positions in the device data areas by the length of their data types.
 * Lengths come from dataTypeSizes. Start_Position takes the end of the previous server's lists as
 * the start of the next server, and assignAutoPositions renumbers one server from there.
 */
#include "variablelayout.h"

#include "conversions.h"
#include "integerreader.h"
#include "textutil.h"

#include <algorithm>

namespace {

int farthestEnd(const QList<TOPC_UA_Variable> &variables)
{
    // An empty list gives 0. A variable at 10 with length 20 gives 30, unless another variable
    // ends later.
    int end = 0;
    for (const TOPC_UA_Variable &v : variables)
        end = std::max(end, readInteger(v.Position, 0) + GetLenVarType(v.VarType()));
    return end;
}

void numberFrom(QList<TOPC_UA_Variable> &variables, int position)
{
    for (TOPC_UA_Variable &v : variables) {
        // Positions run on in list order: starting at 10, a 1-byte variable gets 10 and the next
        // variable gets 11.
        v.Position = QString::number(position);
        position += GetLenVarType(v.VarType());
    }
}

} // namespace

int GetLenVarType(const QString &varType)
{
    const DataTypeSizes *sizes = dataTypeSizes(varType);
    return sizes ? sizes->layoutLength : 0;
}

int layoutLengthOfCode(int dataType)
{
    // A code outside the table reads as Boolean, as the bank builder reads it.
    const DataTypeSizes *sizes = dataTypeSizes(DataType_To_Str(dataType));
    return sizes ? sizes->layoutLength : 1;
}

StartPositions Start_Position(const OpcUaServerList &servers, qsizetype index)
{
    StartPositions start;
    // An index equal to the server count is accepted and gives the start for a server appended
    // after the last.
    if (index <= 0 || index > servers.size())
        return start;
    const TOPC_UA_Server &previous = servers[index - 1];
    start.read = farthestEnd(previous.Var_List_R);
    start.write = farthestEnd(previous.Var_List_W);
    return start;
}

void assignAutoPositions(OpcUaServerList &servers, qsizetype index)
{
    // Only an existing server can be numbered.
    if (index < 0 || index >= servers.size())
        return;
    const StartPositions start = Start_Position(servers, index);
    numberFrom(servers[index].Var_List_R, start.read);
    numberFrom(servers[index].Var_List_W, start.write);
}
