#include "typesize.h"

#include "conversions.h"
#include "integerreader.h"
#include "textutil.h"

namespace {

bool sameType(const QString &varType, QStringView name)
{
    return equalsFoldingAsciiLetters(trimControl(varType), name);
}

} // namespace

int Type_Size(const QString &varType)
{
    const DataTypeSizes *sizes = dataTypeSizes(trimControl(varType));
    return sizes ? sizes->valueSize : 1;
}

bool Is_String_Type(const QString &varType)
{
    return sameType(varType, u"STRING") || sameType(varType, u"BYTESTRING");
}

int typeSizeOfCode(int dataType)
{
    const DataTypeSizes *sizes = dataTypeSizes(DataType_To_Str(dataType));
    return sizes ? sizes->valueSize : 1;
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
