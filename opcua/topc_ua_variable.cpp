#include "topc_ua_variable.h"

#include "conversions.h"
#include "guid.h"
#include "integerreader.h"
#include "textutil.h"

#include <limits>

namespace {

constexpr quint16 kNumeric = 0;
constexpr quint16 kString = 3;
constexpr quint16 kGuid = 4;
constexpr quint16 kByteString = 5;

// One hexadecimal group of a GUID text; an invalid group is 0.
quint32 hexGroup(const QString &group)
{
    return quint32(readInteger(QString(QStringLiteral("0x") + group), 0));
}

// Takes the text before the first hyphen (or all of it) off the front of rest.
QString takeUpToHyphen(QString &rest)
{
    const qsizetype hyphen = rest.indexOf(u'-');
    QString group;
    if (hyphen >= 0) {
        group = rest.left(hyphen);
        rest = rest.mid(hyphen + 1);
    } else {
        group = rest;
        rest.clear();
    }
    return group;
}

// Takes two characters off the front of rest (all of it when two or fewer are left), then skips
// `skip` more characters.
QString takeByte(QString &rest, int skip)
{
    QString group;
    if (rest.size() <= 2) {
        group = rest;
        rest.clear();
    } else {
        group = rest.left(2);
        rest = rest.mid(2 + skip);
    }
    return group;
}

} // namespace

QString TOPC_UA_Variable::NodeType() const { return NodeType_To_Str(identifierType); }

void TOPC_UA_Variable::setNodeType(const QString &text) { identifierType = Str_To_NodeType(text); }

QString TOPC_UA_Variable::NodeID() const
{
    switch (identifierType) {
    case kNumeric:
        return QString::number(numeric);
    case kString:
        return stringname;
    case kGuid: {
        TOPC_UA_Guid guid;
        guid.data1 = guide1;
        guid.data2 = guide2;
        guid.data3 = guide3;
        guid.data4 = guide4;
        return guidToText(guid);
    }
    case kByteString:
        return byteString;
    default:
        return QString();
    }
}

void TOPC_UA_Variable::setNodeID(const QString &text)
{
    switch (identifierType) {
    case kNumeric: {
        const qint64 v = readInteger64(text, 0);
        numeric = (v >= 0 && v <= qint64(std::numeric_limits<quint32>::max())) ? quint32(v) : 0;
        break;
    }
    case kString:
        stringname = text;
        break;
    case kByteString:
        byteString = text;
        break;
    case kGuid: {
        QString rest = trimControl(text);
        guide1 = hexGroup(takeUpToHyphen(rest));
        guide2 = quint16(hexGroup(takeUpToHyphen(rest)));
        guide3 = quint16(hexGroup(takeUpToHyphen(rest)));
        // The fourth group's two bytes may be followed by its hyphen; the fifth group's follow unbroken.
        guide4[0] = quint8(hexGroup(takeByte(rest, 0)));
        guide4[1] = quint8(hexGroup(takeByte(rest, 1)));
        for (int i = 2; i < 8; ++i)
            guide4[i] = quint8(hexGroup(takeByte(rest, 0)));
        break;
    }
    default:
        break;
    }
}

QString TOPC_UA_Variable::VarType() const
{
    static const QStringList names = dataTypeTexts();
    return (dataType >= 0 && dataType < names.size()) ? names[dataType] : names[0];
}

void TOPC_UA_Variable::setVarType(const QString &text)
{
    static const QStringList names = dataTypeTexts();
    for (qsizetype code = 0; code < names.size(); ++code) {
        if (equalsFoldingAsciiLetters(text, names[code])) {
            dataType = qint32(code);
            return;
        }
    }
    dataType = 0;
}
