#pragma once

#include "topc_ua_variable.h"

#include <QList>
#include <QString>

// One OPC UA server the device connects to, with the variables it reads from and writes to it.
// The three mode fields hold their display texts; codes are produced only where a consumer needs them.
class TOPC_UA_Server
{
public:
    bool Enable = false;
    QString ServerAddress;
    QString Authorization;
    QString UserName;
    QString Password; // kept in clear, as the device needs it
    QString Certificate;
    QString PrivateKey;
    QString SecurityType;
    QString SecurityPolicy;
    QString Mnemonic;

    QList<TOPC_UA_Variable> Var_List_R; // read list, in user order
    QList<TOPC_UA_Variable> Var_List_W; // write list, in user order

    friend bool operator==(const TOPC_UA_Server &, const TOPC_UA_Server &) = default;
};

// The editor's list; a server's position is its number as shown to the user, counting from 1.
using OpcUaServerList = QList<TOPC_UA_Server>;
