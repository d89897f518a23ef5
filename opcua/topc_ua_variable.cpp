#include "topc_ua_variable.h"

#include "conversions.h"
#include "guid.h"
#include "integerreader.h"
#include "textutil.h"

#include <limits>
#include <optional>

namespace {

constexpr quint16 kNumeric = 0;
constexpr quint16 kString = 3;
constexpr quint16 kGuid = 4;
constexpr quint16 kByteString = 5;

int hexDigit(char16_t u)
{
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// The program's integer syntax (leading blanks, sign, decimal or "$"/"x"/"0x" hexadecimal) with a
// 64-bit range, for numeric node identifiers, which reach 4294967295.
std::optional<qint64> readInteger64(QStringView text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    bool hex = false;
    if (i < n && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    if (i >= n)
        return std::nullopt;
    if (hex) {
        if (n - i > 16)
            return std::nullopt;
        quint64 bits = 0;
        for (; i < n; ++i) {
            const int d = hexDigit(text[i].unicode());
            if (d < 0)
                return std::nullopt;
            bits = (bits << 4) | quint64(d);
        }
        const qint64 v = qint64(bits);
        return negative ? qint64(0ull - quint64(v)) : v;
    }
    quint64 magnitude = 0;
    for (; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (u < '0' || u > '9')
            return std::nullopt;
        magnitude = magnitude * 10 + quint64(u - '0');
        if (magnitude > quint64(std::numeric_limits<qint64>::max()) + 1)
            return std::nullopt;
    }
    if (!negative && magnitude > quint64(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return negative ? qint64(0ull - magnitude) : qint64(magnitude);
}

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
        const qint64 v = readInteger64(text).value_or(0);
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
