/*
 * Converts the OPC UA settings, node identifier kinds and data types between their codes and the
 * texts the windows and files show. Each list is an Enumeration: a span of code and text pairs,
 * plus a case rule and a fallback code and text. codeToText, textToCode and texts all walk that
 * span in order. The security policy list is built at first use from
 * uaprobe::SecurityPolicy::all(). Data type sizes sit in a parallel array that is tied to the data
 * type list by position.
 */
#include "conversions.h"

#include "securitypolicy.h"
#include "textutil.h"

#include <span>
#include <string>
#include <vector>

namespace {

// One code and its text; text must point to storage that lasts as long as the program, such as
// string literals or the static vectors below.
struct CodeText
{
    quint8 code;
    const char16_t *text;
};

// How one enumeration converts: its texts, how they are compared, and what an unknown value gives.
struct Enumeration
{
    std::span<const CodeText> entries;
    bool foldCase;
    quint8 unknownCode;
    const char16_t *unknownText;
};

constexpr CodeText kAuthorizations[] = {
    {0, u"Anonymous"}, {1, u"Username and Password"}, {2, u"Certificate"}};
constexpr CodeText kSecurityModes[] = {{0, u"None"}, {1, u"Sign"}, {2, u"Sign and Encrypt"}};
// The policies' texts are a column of the OPC UA client's table of policies, where each code's
// algorithms are: one row per policy for the dialog, the files, the device image and the client.
std::span<const CodeText> securityPolicyEntries()
{
    // The strings live in a static vector so that the c_str() pointers stored in entries stay
    // valid. texts is complete before entries is built, so no reallocation can move them.
    static const std::vector<std::u16string> texts = [] {
        std::vector<std::u16string> v;
        for (const uaprobe::SecurityPolicy &p : uaprobe::SecurityPolicy::all())
            v.push_back(QString::fromLatin1(p.displayName).toStdU16String());
        return v;
    }();
    static const std::vector<CodeText> entries = [] {
        std::vector<CodeText> v;
        for (const uaprobe::SecurityPolicy &p : uaprobe::SecurityPolicy::all())
            v.push_back({quint8(p.id), texts[v.size()].c_str()});
        return v;
    }();
    return entries;
}
constexpr CodeText kNodeTypes[] = {{0, u"Numeric"}, {3, u"String"}, {4, u"Guid"}, {5, u"ByteString"}};
constexpr CodeText kDataTypes[] = {
    {0, u"Boolean"}, {1, u"Int8"},   {2, u"UInt8"},   {3, u"Int16"},     {4, u"UInt16"},
    {5, u"Int32"},   {6, u"UInt32"}, {7, u"Int64"},   {8, u"UInt64"},    {9, u"Float"},
    {10, u"Double"}, {11, u"String"}, {12, u"DateTime"}, {13, u"Guid"}, {14, u"ByteString"}};
// In the order of kDataTypes.
constexpr DataTypeSizes kDataTypeSizes[] = {{1, 1}, {1, 1}, {1, 1}, {2, 2},  {2, 2}, {4, 4},   {4, 4}, {8, 8},
                                            {8, 8}, {4, 4}, {8, 8}, {20, 0}, {8, 8}, {16, 16}, {20, 0}};
// Only the counts are checked; the order of kDataTypeSizes must still follow kDataTypes by hand.
static_assert(std::size(kDataTypeSizes) == std::size(kDataTypes));

// An unknown authorization or security mode code shows as code 2's text, and an unknown text reads
// as code 2. Matching is exact, including case.
constexpr Enumeration kAuthorization{kAuthorizations, false, 2, u"Certificate"};
constexpr Enumeration kSecurityMode{kSecurityModes, false, 2, u"Sign and Encrypt"};
const Enumeration &securityPolicyEnumeration()
{
    // The last policy of the table is the fallback both ways, so the table must hold at least one
    // policy.
    static const Enumeration e{securityPolicyEntries(), false, securityPolicyEntries().back().code,
                               securityPolicyEntries().back().text};
    return e;
}
// Node types fold ASCII case; an unknown text reads as Numeric (0), while an unknown code gives an
// empty text.
constexpr Enumeration kNodeType{kNodeTypes, true, 0, u""};
// Data types fold case too; an unknown text reads as code 1 (Int8), while an unknown code gives an
// empty text.
constexpr Enumeration kDataType{kDataTypes, true, 1, u""};

// The first entry with the code wins. For example, node type code 1 has no entry, so
// NodeType_To_Str(1) returns the empty unknown text.
QString codeToText(const Enumeration &e, int code)
{
    for (const CodeText &entry : e.entries) {
        if (entry.code == code)
            return QString::fromUtf16(entry.text);
    }
    return QString::fromUtf16(e.unknownText);
}

// Case-folding lists compare with equalsFoldingAsciiLetters, so "guid" gives Guid's code 4. The
// other lists need the exact text, so for security modes "sign" gives the unknown code 2.
quint8 textToCode(const Enumeration &e, const QString &text)
{
    for (const CodeText &entry : e.entries) {
        const QStringView candidate(entry.text);
        if (e.foldCase ? equalsFoldingAsciiLetters(text, candidate) : text == candidate)
            return entry.code;
    }
    return e.unknownCode;
}

QStringList texts(const Enumeration &e)
{
    QStringList list;
    for (const CodeText &entry : e.entries)
        list << QString::fromUtf16(entry.text);
    return list;
}

} // namespace

QString Auth_To_Str(int code) { return codeToText(kAuthorization, code); }
QString SecType_To_Str(int code) { return codeToText(kSecurityMode, code); }
QString SecPolicy_To_Str(int code)
{
    return codeToText(securityPolicyEnumeration(), code);
}
QString NodeType_To_Str(int code) { return codeToText(kNodeType, code); }
QString DataType_To_Str(int code) { return codeToText(kDataType, code); }

quint8 Str_To_Auth(const QString &text) { return textToCode(kAuthorization, text); }
quint8 Str_To_SecType(const QString &text) { return textToCode(kSecurityMode, text); }
quint8 Str_To_SecPolicy(const QString &text)
{
    return textToCode(securityPolicyEnumeration(), text);
}
quint8 Str_To_NodeType(const QString &text) { return textToCode(kNodeType, text); }
quint8 Str_To_DataType(const QString &text) { return textToCode(kDataType, text); }

QStringList authorizationTexts() { return texts(kAuthorization); }
QStringList securityModeTexts() { return texts(kSecurityMode); }
QStringList securityPolicyTexts()
{
    return texts(securityPolicyEnumeration());
}
QStringList nodeTypeTexts() { return texts(kNodeType); }
QStringList dataTypeTexts() { return texts(kDataType); }

// Looked up by text rather than by code, folding ASCII case, and the index found in kDataTypes
// picks the same index in kDataTypeSizes. For example, "string" is index 11, which gives layout
// length 20 and value size 0.
const DataTypeSizes *dataTypeSizes(QStringView text)
{
    for (size_t i = 0; i < std::size(kDataTypes); ++i) {
        if (equalsFoldingAsciiLetters(text, QStringView(kDataTypes[i].text)))
            return &kDataTypeSizes[i];
    }
    return nullptr;
}
