#pragma once

#include "descriptionmessages.h"
#include "productconstants.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// One rule of the PDO file as it stands: COB-ID (a number, 0 when it is none) and Dimension (the
// number of mapped bytes, 8 when it is no number).
struct PdoRule
{
    QString cobId;
    QString dimension;
    RowPlace place;
};

// One rule of the SDO server file as it stands; Readonly for the rules of its read list.
struct SdoRule
{
    QString index;
    QString subIndex;
    QString nByte;
    bool readonly = false;
    RowPlace place;
};

struct SDO_Sub_Type
{
    quint8 Sub = 0;
    quint8 Quantity = 0;
    bool Readonly = false;
    QString Mnemonic; // left empty
    friend bool operator==(const SDO_Sub_Type &, const SDO_Sub_Type &) = default;
};

struct SDO_Index
{
    quint16 Index = 0;
    QList<SDO_Sub_Type> Sub_Indexs;
    friend bool operator==(const SDO_Index &, const SDO_Index &) = default;
};

struct EdsInput
{
    QList<PdoRule> receive;
    QList<PdoRule> transmit;
    QList<SdoRule> sdo; // the read list, then the write list
};

namespace Eds {

// The most PDOs of each direction the file can describe (one data object name each).
constexpr int MaxPdos = 30;

// The first rule the file cannot describe, as a message naming it: more than 30 PDOs, a Dimension
// outside 0 to 8, an SDO value that is not an integer of its field's range, an SDO object that an
// earlier rule or a fixed or PDO object already describes. Null when every rule can be written.
MessageText refusal(const EdsInput &input);

// The SDO indexes in the order of their first rule, each with its sub-entries sorted by Sub
// (rules of the same Sub keep their order). Only for an input without refusal.
QList<SDO_Index> sdoIndexes(const QList<SdoRule> &rules);

// CreationTime and ModificationTime: hh:mm on the 12-hour clock followed by AM or PM; the hours
// 0 and 12 read 12 (12:05AM just after midnight, 12:05PM just after noon).
QString timeText(const QTime &time);

// The lines of the file at the moment now; only for an input without refusal.
QStringList lines(const EdsInput &input, const ProductConstants &product, const QDateTime &now);

} // namespace Eds
