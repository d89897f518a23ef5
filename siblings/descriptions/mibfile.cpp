/*
 * Builds the lines of an SNMP MIB module from the read and write entry lists, and checks
 * beforehand whether those lists can be written. refusal rejects a list longer than
 * Mib::MaxEntries, and any object name that is not a valid MIB name or that repeats a fixed name,
 * a trap name or an earlier entry. lines writes without checking, so its names are only sure to be
 * distinct when refusal returned null. Both use objectName, so the names checked are exactly the
 * names written. The tree is fixed: data holds three scalar objects and two buffer nodes. Each
 * buffer node has eight block objects and a value node with one object per entry, and traps holds
 * one notification per read entry.
 */
#include "mibfile.h"

#include <QSet>

namespace {

// Value nodes of the two buffers. An entry with an empty description is named after its list's
// node plus its number, so the third read entry becomes bufferinval3.
const QString kValueIn = QStringLiteral("bufferinval");
const QString kValueOut = QStringLiteral("bufferoutval");
// Prefix of the notification names, one per read entry: trapval1, trapval2 and so on.
const QString kTrapValue = QStringLiteral("trapval");
// isValidName refuses names longer than this, so a name has a first letter and at most 63 more
// characters.
constexpr int kMaxNameLength = 64;
// Block objects under each buffer node; the buffer's value node takes the next number, kBlocks + 1
// = 9.
constexpr int kBlocks = 8;

// Names the module defines or imports besides the entries and traps.
QSet<QString> fixedNames()
{
    // Every lower-case name that lines writes besides the entry objects and the trapval names, so
    // refusal can catch an entry description that would clash with one. Upper-case imports such as
    // OBJECT-TYPE need no entry, because isValidName already rejects names starting upper-case.
    QSet<QString> names{QStringLiteral("identity"),
                        QStringLiteral("enterprises"),
                        QStringLiteral("dorvik"),
                        QStringLiteral("gateway"),
                        QStringLiteral("application"),
                        QStringLiteral("data"),
                        QStringLiteral("hellostring"),
                        QStringLiteral("countin"),
                        QStringLiteral("countout"),
                        QStringLiteral("bufferin"),
                        kValueIn,
                        QStringLiteral("bufferout"),
                        kValueOut,
                        QStringLiteral("traps"),
                        QStringLiteral("trapsval")};
    // bufferinblk1 to bufferinblk8 and the same for bufferout, matching the block loop in lines.
    for (int n = 1; n <= kBlocks; ++n) {
        names.insert(QStringLiteral("bufferinblk%1").arg(n));
        names.insert(QStringLiteral("bufferoutblk%1").arg(n));
    }
    return names;
}

// "name OBJECT IDENTIFIER ::= { parent n }", the names in a column of 16.
QString node(const QString &name, const QString &parent, int n)
{
    // leftJustified pads to 15 characters but does not cut, so a longer name pushes the rest of
    // the line to the right.
    return name.leftJustified(15) + QStringLiteral(" OBJECT IDENTIFIER ::= { %1 %2 }").arg(parent).arg(n);
}

// Writes one whole object definition on a single line; kind is OBJECT-TYPE or NOTIFICATION-TYPE.
// The multi-argument arg fills %1 to %7 in one pass, so a % sequence inside the description is not
// substituted again.
QString object(const QString &name, const QString &kind, bool integer, const QString &access,
               const QString &description, const QString &parent, int n)
{
    return QStringLiteral("%1 %2 SYNTAX %3 MAX-ACCESS %4 STATUS current DESCRIPTION \"%5\" ::= { %6 %7 }")
        .arg(name, kind, integer ? QStringLiteral("INTEGER") : QStringLiteral("OCTET STRING"), access,
             description, parent, QString::number(n));
}

// Numbers the objects from 1 under the value node, in list order, with the buffer's access.
void valueObjects(QStringList &out, const QList<MibEntry> &entries, const QString &valueNode,
                  const QString &access)
{
    for (int i = 1; i <= entries.size(); ++i) {
        const MibEntry &entry = entries[i - 1];
        out << object(Mib::objectName(entry, valueNode, i), QStringLiteral("OBJECT-TYPE"), entry.integer,
                      access, entry.description, valueNode, i);
    }
}

} // namespace

namespace Mib {

QString objectName(const MibEntry &entry, const QString &valueNode, int i)
{
    return entry.description.isEmpty() ? valueNode + QString::number(i) : entry.description;
}

bool isValidName(const QString &name)
{
    // The first character must be a lower-case ASCII letter. The loop then admits only ASCII
    // letters and digits, so a hyphen, underscore or accented letter fails anywhere.
    if (name.isEmpty() || name.size() > kMaxNameLength || name[0] < u'a' || name[0] > u'z')
        return false;
    for (QChar c : name) {
        const bool letterOrDigit =
            (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
        if (!letterOrDigit)
            return false;
    }
    return true;
}

// Size comes first. The row reported is that of the entry at index MaxEntries, i.e. the 257th, the
// first that does not fit.
MessageText refusal(const MibInput &input)
{
    // The read list is tried before the write list, so an over-long read list is the one named
    // when both are too long.
    for (const QList<MibEntry> *entries : {&input.read, &input.write}) {
        if (entries->size() > MaxEntries) {
            const RowPlace &place = entries->at(MaxEntries).place;
            return MessageText::of(DescriptionText::RoomForAtMost)
                .value(MaxEntries)
                .text(DescriptionText::RowsOf)
                .value(place.list)
                .text(DescriptionText::InTheFile)
                .value(place.file);
        }
    }

    // Trap names are reserved for as many read entries as there are; with three read entries, a
    // description trapval2 is refused as a repeat.
    QSet<QString> used = fixedNames();
    for (int i = 1; i <= input.read.size(); ++i)
        used.insert(kTrapValue + QString::number(i));
    // Walks a list in order and reports the first bad or repeated name together with that entry's
    // row place. Each accepted name is added to used, which is captured by reference, so repeats
    // are caught within a list and across the two lists.
    const auto check = [&used](const QList<MibEntry> &entries, const QString &valueNode) {
        for (int i = 1; i <= entries.size(); ++i) {
            const MibEntry &entry = entries[i - 1];
            const QString name = objectName(entry, valueNode, i);
            MessageText message;
            if (!isValidName(name))
                message = MessageText::of(DescriptionText::NotAMibName).value(quoted(name));
            else if (used.contains(name))
                message = MessageText::of(DescriptionText::MibNameTwice).value(quoted(name));
            if (!message.isNull())
                return appendPlace(message, entry.place);
            used.insert(name);
        }
        return MessageText();
    };
    // Read is checked before write, so when a read entry and a later write entry share a name, the
    // write entry's row is the one reported.
    MessageText message = check(input.read, kValueIn);
    if (message.isNull())
        message = check(input.write, kValueOut);
    return message;
}

// Emits the header and imports, then the identity block with the vendor's contact texts from the
// product constants. The node chain follows from enterprises down to data, then the scalars, both
// buffers and the traps, each section ended by an empty line.
QStringList lines(const MibInput &input, const ProductConstants &p)
{
    QStringList l;
    l << QStringLiteral("GATEWAY DEFINITIONS ::= BEGIN") << QString();
    l << QStringLiteral("IMPORTS") << QStringLiteral("    MODULE-IDENTITY, OBJECT-TYPE")
      << QStringLiteral("        FROM SNMPv2-SMI") << QStringLiteral("    DisplayString, TimeStamp")
      << QStringLiteral("        FROM SNMPv2-TC") << QStringLiteral("    enterprises")
      << QStringLiteral("        FROM RFC1155-SMI;") << QString();

    l << QStringLiteral("identity MODULE-IDENTITY") << QStringLiteral("    LAST-UPDATED \"201701310000Z\"")
      << QStringLiteral("    ORGANIZATION \"") + VendorWord + u'"'
      << QStringLiteral("    CONTACT-INFO \"") + VendorWord + QStringLiteral(", ") + p.vendorWebAddress +
             QStringLiteral(", ") + p.vendorPostalAddress + QStringLiteral(", ") + p.vendorEmail + u'"'
      << QStringLiteral("    DESCRIPTION \"MIB objects for agent module \"")
      << QStringLiteral("    REVISION \"201701310000Z\"")
      << QStringLiteral("    DESCRIPTION \"Corrected notification \"")
      << QStringLiteral("    REVISION \"200202060000Z\"") << QStringLiteral("    DESCRIPTION \"First draft\"")
      << QStringLiteral("    ::= { dorvik 2 }") << QString();

    // Written by hand rather than with node, because the parent number is the product's text
    // rather than an int. The 16-character name column is the same as node's.
    l << QStringLiteral("dorvik          OBJECT IDENTIFIER ::= { enterprises ") + p.snmpEnterpriseNumber +
             QStringLiteral(" }");
    l << node(QStringLiteral("gateway"), QStringLiteral("dorvik"), 1)
      << node(QStringLiteral("application"), QStringLiteral("gateway"), 1)
      << node(QStringLiteral("data"), QStringLiteral("application"), 1) << QString();

    const QString type = QStringLiteral("OBJECT-TYPE");
    const QString readOnly = QStringLiteral("read-only");
    const QString readWrite = QStringLiteral("read-write");
    const QString data = QStringLiteral("data");
    l << object(QStringLiteral("hellostring"), type, false, readOnly, QStringLiteral("hello string"), data, 1)
      << object(QStringLiteral("countin"), type, true, readOnly, QStringLiteral("count in"), data, 2)
      << object(QStringLiteral("countout"), type, true, readWrite, QStringLiteral("count out"), data, 3)
      << QString();

    // entries refers to input's lists, so building the two Buffer values copies no entry.
    struct Buffer
    {
        QString name;
        int n;
        QString access;
        QString valueNode;
        const QList<MibEntry> &entries;
    };
    // bufferin is node 4 and read-only, fed by the read list; bufferout is node 5 and read-write,
    // fed by the write list.
    for (const Buffer &b : {Buffer{QStringLiteral("bufferin"), 4, readOnly, kValueIn, input.read},
                            Buffer{QStringLiteral("bufferout"), 5, readWrite, kValueOut, input.write}}) {
        l << node(b.name, data, b.n);
        for (int k = 1; k <= kBlocks; ++k)
            l << object(b.name + QStringLiteral("blk%1").arg(k), type, false, b.access,
                        QStringLiteral("data block n.%1").arg(k), b.name, k);
        l << node(b.valueNode, b.name, kBlocks + 1);
        valueObjects(l, b.entries, b.valueNode, b.access);
        l << QString();
    }

    l << node(QStringLiteral("traps"), QStringLiteral("application"), 2)
      << node(QStringLiteral("trapsval"), QStringLiteral("traps"), 1);
    // One notification per read entry, numbered like the read value objects and with the same
    // description and type; the write list gets no traps.
    for (int i = 1; i <= input.read.size(); ++i) {
        const MibEntry &entry = input.read[i - 1];
        l << object(kTrapValue + QString::number(i), QStringLiteral("NOTIFICATION-TYPE"), entry.integer,
                    readOnly, entry.description, QStringLiteral("trapsval"), i);
    }
    l << QString() << QStringLiteral("END");
    return l;
}

} // namespace Mib
