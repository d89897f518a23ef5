#pragma once

#include <QList>
#include <QString>

// The engineering units of BACnet (the standard's enumeration, 0 to 189); codes 256 to 65535 are
// free for vendors, so a rule may hold a code this list does not name.
struct BacnetUnit
{
    int code;
    const char *name;
};

const QList<BacnetUnit> &bacnetUnits();
// The unit's name, or an empty text for a code the list does not hold.
QString bacnetUnitName(int code);
