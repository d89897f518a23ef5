#pragma once

#include "descriptionmessages.h"
#include "productconstants.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// One exported BACnet object; every field is text, written in this order.
struct TBACnet_EDE_Obj
{
    QString Keyname;
    QString DevObjInstance;
    QString ObjectName;
    QString ObjectType;
    QString ObjectInstance;
    QString Description;
    QString UnitCode;

    friend bool operator==(const TBACnet_EDE_Obj &, const TBACnet_EDE_Obj &) = default;
};

// One rule of the BACnet access file: the read rules first, then the write rules.
struct EdeRule
{
    QString Data_Type;
    QString Eng_Unit;
    QString Mnemonic;
    RowPlace place;
};

// What the EDE file is made of.
struct EdeInput
{
    QString configurationName; // Active_Conf_Name
    QString deviceInstance;    // BACnet_Ser_DEV_IDE when BACnet_Type is 1, else BACnet_DEV_IDE
    bool longNames = false;    // BACnet_Desc_Chars_Limit is "1": names of 32 characters, else 16
    QList<EdeRule> rules;
};

namespace Ede {

// The BACnet object type code of a Data_Type text (trimmed, any case); 0 for an unknown text.
int objectTypeCode(const QString &dataType);

// The objects in rule order. Each object type counts its instances from 0, read and write rules
// together.
QList<TBACnet_EDE_Obj> objects(const EdeInput &input);

// A text that would split a line of the file (a semicolon or a line break), as a message naming
// its row; a null message when every field can be written.
MessageText refusal(const EdeInput &input);

// The lines of the file at the moment now.
QStringList lines(const EdeInput &input, const ProductConstants &product, const QDateTime &now);

// The name written: the chosen one, with ".csv" appended unless it already ends so in any case.
QString fileName(const QString &chosen);

} // namespace Ede
