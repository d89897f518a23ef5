#pragma once

#include "descriptionmessages.h"
#include "productconstants.h"

#include <QList>
#include <QString>
#include <QStringList>

// One enabled entry of the SNMP file: its Description and whether its value is an INTEGER (Type
// "INT") or an OCTET STRING.
struct MibEntry
{
    QString description;
    bool integer = false;
    RowPlace place;
};

struct MibInput
{
    QList<MibEntry> read;
    QList<MibEntry> write;
};

namespace Mib {

// The most entries of each list the agent holds.
constexpr int MaxEntries = 256;

// The object name of entry i (from 1) of a list: its description, or the list's value node
// ("bufferinval" or "bufferoutval") followed by i when the description is empty.
QString objectName(const MibEntry &entry, const QString &valueNode, int i);

// True for a name a MIB compiler takes: a lower-case letter, then up to 63 letters and digits.
bool isValidName(const QString &name);

// The first entry the module cannot carry, as a message naming its row: more entries than the agent
// holds, a description that is no valid object name, a name another object of the module already
// has. Null when the module can be written.
MessageText refusal(const MibInput &input);

QStringList lines(const MibInput &input, const ProductConstants &product);

} // namespace Mib
