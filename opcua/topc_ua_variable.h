#pragma once

#include <QString>
#include <array>

// One variable of a server's read or write list: how the node is identified on the server and where
// its value lies in the device's read or write area. Text fields hold what the user typed; they are
// converted only where a number is needed.
class TOPC_UA_Variable
{
public:
    bool Enable = false;
    QString DispalyName;
    QString OnChange; // "Y"/"N", write variables
    QString OnCMD;    // "Y"/"N", write variables
    QString OnTimer;  // "Y"/"N", write variables
    QString VarArray; // "Variable" or "Array"; write variables hold "Var"
    QString Start;
    QString Len;
    QString Time;
    QString Position;
    QString StartBit = QStringLiteral("0");
    bool Swap = false;
    bool Swap_Word = false;
    bool Swap_All = false;
    QString Mnemonic;

    quint16 nameSpaceIndex = 0;
    quint16 identifierType = 0; // 0 numeric, 3 string, 4 GUID, 5 byte string
    quint32 numeric = 0;
    QString stringname;
    quint32 guide1 = 0;
    quint16 guide2 = 0;
    quint16 guide3 = 0;
    std::array<quint8, 8> guide4{};
    QString byteString;
    qint32 dataType = 0; // 0 Boolean .. 14 ByteString

    // "Numeric", "String", "Guid" or "ByteString"; empty for codes without a text.
    QString NodeType() const;
    // Case-insensitive; an unknown text means numeric.
    void setNodeType(const QString &text);

    // The identifier in the form of the current identifier type.
    QString NodeID() const;
    // Parses by the current identifier type, so the node type must be set first. Invalid numbers and
    // GUID groups become 0; nothing is rejected.
    void setNodeID(const QString &text);

    // The data type's text; codes outside the table read as "Boolean".
    QString VarType() const;
    // Case-insensitive; an unknown text means Boolean.
    void setVarType(const QString &text);

    friend bool operator==(const TOPC_UA_Variable &, const TOPC_UA_Variable &) = default;
};
