/*
 * Maps data type names and codes to byte sizes from one table whose index is the type code, from 0
 * BOOLEAN to 14 BYTESTRING; 11 and 14 are the string codes that isStringTypeCode tests. readRange
 * turns a variable's Start and Length texts into a byte range.
 */
#include "typesize.h"

#include "integerreader.h"
#include "textutil.h"

namespace {

struct TypeSize
{
    const char16_t *name;
    int size;
};

// Reordering the entries changes what each code means to typeSizeOfCode.
constexpr TypeSize kTypeSizes[] = {
    {u"BOOLEAN", 1}, {u"INT8", 1},   {u"UINT8", 1},    {u"INT16", 2},  {u"UINT16", 2},
    {u"INT32", 4},   {u"UINT32", 4}, {u"INT64", 8},    {u"UINT64", 8}, {u"FLOAT", 4},
    {u"DOUBLE", 8},  {u"STRING", 0}, {u"DATETIME", 8}, {u"GUID", 16},  {u"BYTESTRING", 0},
};

bool sameType(const QString &varType, QStringView name)
{
    return equalsFoldingAsciiLetters(trimControl(varType), name);
}

} // namespace

int Type_Size(const QString &varType)
{
    for (const TypeSize &type : kTypeSizes) {
        if (sameType(varType, type.name))
            return type.size;
    }
    return 1;
}

bool Is_String_Type(const QString &varType)
{
    return sameType(varType, u"STRING") || sameType(varType, u"BYTESTRING");
}

int typeSizeOfCode(int dataType)
{
    return kTypeSizes[dataType >= 0 && dataType < int(std::size(kTypeSizes)) ? dataType : 0].size;
}

bool isStringTypeCode(int dataType)
{
    return dataType == 11 || dataType == 14;
}

ReadRange readRange(const QString &varArray, const QString &start, const QString &length,
                    const QString &varType)
{
    return readRange(varArray, start, length, Type_Size(varType), Is_String_Type(varType));
}

ReadRange readRange(const QString &varArray, const QString &start, const QString &length, int size,
                    bool isString)
{
    // Compared exactly, with case and blanks counted, unlike type names.
    const bool array = varArray == u"Array";
    int first = 0;
    int count = 0;
    // Start and Length matter only to arrays and strings.
    if ((array || isString) && tryReadInteger(start, first) && tryReadInteger(length, count)) {
        if (array)
            return {quint16(qint64(first) * size), quint16(qint64(count) * size)};
        return {quint16(first), quint16(count)};
    }
    return {0, quint16(size)};
}
