/*
 * Turns BACnet access rules into the lines of an EDE CSV file. readEde runs refusal before any
 * lines are built; it rejects any text containing a semicolon or a line break, since every field
 * is joined with semicolons. objects maps each rule to one object with a per-type instance number,
 * and lines adds the fixed header rows.
 */
#include "edefile.h"

#include "textlines.h"
#include "textutil.h"

#include <QHash>

namespace {

struct ObjectType
{
    const char16_t *text;
    int code;
};

// The object types of the access editor and their codes in the BACnet standard.
constexpr ObjectType kObjectTypes[] = {
    {u"ANALOG INPUT", 0},
    {u"ANALOG OUT", 1},
    {u"ANALOG VALUE", 2},
    {u"BINARY INPUT", 3},
    {u"BINARY OUT", 4},
    {u"BINARY VALUE", 5},
    {u"MULTI STATE INPUT", 13},
    {u"MULTI STATE OUTPUT", 14},
    {u"MULTI STATE VALUE", 19},
    {u"LIFE SAFETY POINT", 21},
    {u"LIFE SAFETY ZONE", 22},
    {u"ACCUMULATOR", 23},
    {u"ACCESS DOOR", 30},
    {u"CHARACTERSTRING VALUE", 40},
    {u"DATETIME VALUE", 44},
    {u"INTEGER VALUE", 45},
    {u"LARGE ANALOG VALUE", 46},
    {u"OCTET STRING", 47},
    {u"POSITIVE INTEGER VALUE", 48},
};

constexpr int kShortNameLength = 16;
constexpr int kLongNameLength = 32;

// Pads the header rows with empty fields, so each has as many semicolons as an object row.
const QString kEnd = QStringLiteral(";;;;;;");

bool splitsLine(const QString &text)
{
    return text.contains(u';') || text.contains(u'\r') || text.contains(u'\n');
}

} // namespace

namespace Ede {

int objectTypeCode(const QString &dataType)
{
    const QString key = trimControl(dataType);
    for (const ObjectType &type : kObjectTypes) {
        if (equalsFoldingAsciiLetters(key, type.text))
            return type.code;
    }
    return 0;
}

QList<TBACnet_EDE_Obj> objects(const EdeInput &input)
{
    QHash<int, int> instances; // per type code, fresh for every export
    QList<TBACnet_EDE_Obj> result;
    result.reserve(input.rules.size());
    const int nameLength = input.longNames ? kLongNameLength : kShortNameLength;
    for (const EdeRule &rule : input.rules) {
        const int code = objectTypeCode(rule.Data_Type);
        // Post-increment, so the first rule of a type gets 0; for example, ANALOG INPUT, BINARY
        // INPUT, ANALOG INPUT give instances 0, 0 and 1, and an unknown type counts together with
        // ANALOG INPUT.
        const QString instance = QString::number(instances[code]++);
        TBACnet_EDE_Obj object;
        // The key keeps the whole mnemonic; for example, device 1234, mnemonic TEMP and instance 0
        // give 1234_TEMP_0.
        object.Keyname = input.deviceInstance + u'_' + rule.Mnemonic + u'_' + instance;
        object.DevObjInstance = input.deviceInstance;
        // Name and description are cut to 16 or 32 characters; for example, a 20-character
        // mnemonic keeps its first 16 with short names.
        object.ObjectName = rule.Mnemonic.left(nameLength);
        object.ObjectType = QString::number(code);
        object.ObjectInstance = instance;
        object.Description = object.ObjectName;
        object.UnitCode = rule.Eng_Unit;
        result.append(object);
    }
    return result;
}

MessageText refusal(const EdeInput &input)
{
    // Checked in order: configuration name, device instance, then each rule's three fields; the
    // first offending text is reported, with its row only for rule fields.
    if (splitsLine(input.configurationName))
        return MessageText::of(DescriptionText::NotAnEdeField).value(quoted(input.configurationName));
    if (splitsLine(input.deviceInstance))
        return MessageText::of(DescriptionText::NotAnEdeField).value(quoted(input.deviceInstance));
    for (const EdeRule &rule : input.rules) {
        for (const QString *field : {&rule.Data_Type, &rule.Eng_Unit, &rule.Mnemonic}) {
            if (splitsLine(*field)) {
                MessageText message = MessageText::of(DescriptionText::NotAnEdeField).value(quoted(*field));
                return appendPlace(message, rule.place);
            }
        }
    }
    return {};
}

QStringList lines(const EdeInput &input, const ProductConstants &product, const QDateTime &now)
{
    QStringList out;
    out << QStringLiteral("PROJECT_NAME; ") + VendorWord + u'-' + product.edeOrderCode + u'-' +
               input.configurationName + kEnd;
    out << QStringLiteral("VERSION_OF_REFERENCEFILE;1.0") + kEnd;
    out << QStringLiteral("TIMESTAMP_OF_LAST_CHANGE;") + now.toString(QStringLiteral("HH:mm:ss dd/MM/yyyy")) +
               kEnd;
    out << QStringLiteral("AUTHOR_OF_LAST_CHANGE;") + VendorWord + kEnd;
    out << QStringLiteral("VERSION_OF_LAYOUT;2") + kEnd;
    out << QStringLiteral("# mandatory;mandatory;mandatory;mandatory;mandatory;optional;optional;");
    out << QStringLiteral(
        "# keyname;device obj.-instance;object-name;object-type;object-instance;description;unit-code;");
    for (const TBACnet_EDE_Obj &o : objects(input)) {
        QString line;
        for (const QString *field : {&o.Keyname, &o.DevObjInstance, &o.ObjectName, &o.ObjectType,
                                     &o.ObjectInstance, &o.Description, &o.UnitCode})
            line += *field + u';';
        out << line;
    }
    return out;
}

QString fileName(const QString &chosen)
{
    return withExtension(chosen, u".csv");
}

} // namespace Ede
