#pragma once

#include <QString>

// Bytes a value of the data type occupies in the device's variable bank (the type text trimmed,
// letters a-z folded): 0 for the string types, whose length the variable gives, 1 for an unknown type.
int Type_Size(const QString &varType);
bool Is_String_Type(const QString &varType);
// The same for a data type code (0 Boolean .. 14 ByteString); a code outside the table reads as Boolean.
int typeSizeOfCode(int dataType);
bool isStringTypeCode(int dataType);

// The part of a read variable's value the device takes, in bytes from the start of the value: an array
// (VarArray exactly "Array") takes Length elements from element Start, a single String or ByteString
// Length bytes from byte Start, anything else the whole value. Start and Length count only when both
// are integers. Results are kept in 16 bits, as the bank holds them.
struct ReadRange
{
    quint16 Start = 0;
    quint16 Tot = 0;
};
ReadRange readRange(const QString &varArray, const QString &start, const QString &length,
                    const QString &varType);
ReadRange readRange(const QString &varArray, const QString &start, const QString &length, int typeSize,
                    bool isString);
