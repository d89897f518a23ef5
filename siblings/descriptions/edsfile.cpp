/*
 * Builds the text lines of a CANopen EDS file from the receive and transmit PDO rules and the SDO
 * rules, and checks beforehand which inputs it cannot describe. Eds::refusal must report nothing
 * before Eds::lines or Eds::sdoIndexes is used: lines looks up one variable name per PDO by its
 * position and relies on every SDO rule being readable. EdsLines collects every section in the
 * order it is written. The fixed objects come first, then the communication, mapping and data
 * objects of each PDO at its kind's base index plus the PDO's position, then the SDO objects
 * grouped by index. pdoObjects lists the PDO indexes in that same write order, so the
 * OptionalObjects list matches the sections that follow it.
 */
#include "edsfile.h"

#include "integerreader.h"

#include <QSet>

#include <algorithm>
#include <span>

namespace {

// The prefixes of the receive data objects' variable names, one per PDO position; the PDO at
// position n names its byte j as prefix n followed by j, so the first PDO's third byte is "b3".
const char *const kReceiveNames[Eds::MaxPdos] = {"b",  "c",  "d",  "e",  "f",  "g",  "h",  "j",  "k",  "i",
                                                 "aa", "ab", "ac", "ad", "ae", "af", "ag", "ah", "ai", "al",
                                                 "am", "an", "ao", "ap", "aq", "ar", "as", "at", "au", "av"};
// The transmit counterpart of kReceiveNames, used the same way.
const char *const kTransmitNames[Eds::MaxPdos] = {"l",  "m",  "n",  "o",  "p",  "q",  "r",  "s",  "t",  "u",
                                                  "ca", "cb", "cc", "cd", "ce", "cf", "cg", "ch", "ci", "cl",
                                                  "cm", "cn", "co", "cp", "cq", "cr", "cs", "ct", "cu", "cv"};

// The objects every file describes, in the order they are written.
constexpr quint16 kFixedObjects[] = {0x1000, 0x1001, 0x1005, 0x1006, 0x1008, 0x1014,
                                     0x1016, 0x1017, 0x1018, 0x1029, 0x1280};
// kMandatoryObjects and kOptionalFixedObjects split kFixedObjects between the MandatoryObjects and
// OptionalObjects sections.
constexpr quint16 kMandatoryObjects[] = {0x1000, 0x1001, 0x1018};
constexpr quint16 kOptionalFixedObjects[] = {0x1005, 0x1006, 0x1008, 0x1014, 0x1016, 0x1017, 0x1029, 0x1280};

// PDO objects sit at a base plus the PDO's position: the third receive PDO uses 0x1402, 0x1602 and
// 0x7002.
constexpr quint16 kReceiveCommunication = 0x1400;
constexpr quint16 kReceiveMapping = 0x1600;
constexpr quint16 kTransmitCommunication = 0x1800;
constexpr quint16 kTransmitMapping = 0x1A00;
constexpr quint16 kReceiveData = 0x7000;
// Transmit data starts 0x50 (80) indexes after receive data, more than MaxPdos, so the two ranges
// never meet.
constexpr quint16 kTransmitData = 0x7050;

// The largest Dimension refusal accepts; each mapped byte gets one mapping entry and one data
// sub-entry.
constexpr int kMaxDimension = 8;
constexpr int kDefaultDimension = 8;

QString hex(quint32 value, int digits)
{
    // rightJustified pads but does not cut, so a value wider than digits keeps all its digits;
    // hex(0x80, 8) gives "0x00000080".
    return QStringLiteral("0x") + QString::number(value, 16).toUpper().rightJustified(digits, u'0');
}

QString objectName(quint16 index)
{
    // Four upper-case hex digits without "0x", the form of a section name: 0x1A00 gives "1A00".
    return QString::number(index, 16).toUpper().rightJustified(4, u'0');
}

QString subName(quint16 index, int sub)
{
    // The sub-index is unpadded upper-case hex: subName(0x1018, 10) gives "1018subA".
    return objectName(index) + QStringLiteral("sub") + QString::number(sub, 16).toUpper();
}

int dimensionOf(const PdoRule &rule)
{
    return readInteger(rule.dimension, kDefaultDimension);
}

quint32 cobIdOf(const PdoRule &rule)
{
    return quint32(readInteger(rule.cobId, 0));
}

// The Index, SubIndex and NByte of an SdoRule once read as integers.
struct SdoNumbers
{
    int index = 0;
    int sub = 0;
    int nByte = 0;
};

// Reads a field that must be an integer from 0 to max; a message naming it when it is not.
MessageText readBounded(const QString &text, int max, const char *attribute, const RowPlace &place,
                        int &value)
{
    // A null MessageText means the field was read; otherwise the message names the bound, the
    // attribute and the rule's place.
    if (tryReadInteger(text, value) && value >= 0 && value <= max)
        return {};
    MessageText message = MessageText::of(DescriptionText::NotAnIntegerUpTo)
                              .value(max)
                              .text(DescriptionText::InAttribute)
                              .value(QString::fromLatin1(attribute));
    return appendPlace(message, place);
}

MessageText readSdo(const SdoRule &rule, SdoNumbers &numbers)
{
    // The fields are read in the order Index, SubIndex, NByte, and reading stops at the first
    // failure, so the message names only the first bad field.
    MessageText message = readBounded(rule.index, 0xFFFF, "Index", rule.place, numbers.index);
    if (message.isNull())
        message = readBounded(rule.subIndex, 0xFF, "SubIndex", rule.place, numbers.sub);
    if (message.isNull())
        message = readBounded(rule.nByte, 0xFF, "NByte", rule.place, numbers.nByte);
    return message;
}

MessageText describedTwice(const QString &section, const RowPlace &place)
{
    // The section is shown in brackets, as in the file: "[2000sub1]".
    MessageText message = MessageText::of(DescriptionText::DescribedTwice).value(u'[' + section + u']');
    return appendPlace(message, place);
}

MessageText tooManyRows(const QList<PdoRule> &rules)
{
    // Only called when the list holds more than MaxPdos rules, so at(MaxPdos) is the first rule
    // without room and gives the list and file named.
    const RowPlace &place = rules.at(Eds::MaxPdos).place;
    return MessageText::of(DescriptionText::RoomForAtMost)
        .value(Eds::MaxPdos)
        .text(DescriptionText::RowsOf)
        .value(place.list)
        .text(DescriptionText::InTheFile)
        .value(place.file);
}

// Writes sections: a header line, its keys, an empty line.
class EdsLines
{
public:
    void section(const QString &name, const QStringList &keys)
    {
        // Every section ends with an empty line, which separates it from the next header.
        m_lines << u'[' + name + u']';
        m_lines << keys;
        m_lines << QString();
    }

    // A variable: the keys every variable has, DefaultValue only when given.
    void variable(const QString &name, const QString &parameterName, const QString &dataType,
                  const QString &access, const QString &defaultValue = QString(),
                  const QString &pdoMapping = QStringLiteral("0"))
    {
        QStringList keys{QStringLiteral("ParameterName=") + parameterName, QStringLiteral("ObjectType=0x07"),
                         QStringLiteral("DataType=") + dataType, QStringLiteral("AccessType=") + access};
        // isNull rather than isEmpty: an explicitly empty value still writes "DefaultValue=", only
        // a null QString leaves the key out.
        if (!defaultValue.isNull())
            keys << QStringLiteral("DefaultValue=") + defaultValue;
        keys << QStringLiteral("PDOMapping=") + pdoMapping;
        section(name, keys);
    }

    // A record or array: its head, then its sub-entries are written by the caller.
    void compound(quint16 index, const QString &parameterName, int subNumber, const QString &objectType)
    {
        section(objectName(index), {QStringLiteral("ParameterName=") + parameterName,
                                    QStringLiteral("SubNumber=") + QString::number(subNumber),
                                    QStringLiteral("ObjectType=") + objectType});
    }

    // Moves the collected lines out; meant to be called once, after the last section.
    QStringList take() { return std::move(m_lines); }

private:
    QStringList m_lines;
};

// The numbered lines of an object list: the fixed objects, then the others.
QStringList objectList(std::span<const quint16> head, const QList<quint16> &more)
{
    // Numbering starts at 1 and runs on from head into more: eight fixed objects and two PDO
    // objects give keys 1 to 10, the ninth being the first PDO object.
    QStringList keys;
    int n = 0;
    for (quint16 index : head)
        keys << QString::number(++n) + QStringLiteral("=") + hex(index, 4);
    for (quint16 index : more)
        keys << QString::number(++n) + QStringLiteral("=") + hex(index, 4);
    return keys;
}

void fixedObjects(EdsLines &out)
{
    // Writes the objects of kFixedObjects in that array's order; the type strings are the data
    // type codes for unsigned 8, 16 and 32 bits.
    const QString u8 = QStringLiteral("0x0005");
    const QString u16 = QStringLiteral("0x0006");
    const QString u32 = QStringLiteral("0x0007");
    const QString ro = QStringLiteral("ro");
    const QString rw = QStringLiteral("rw");
    const QString constant = QStringLiteral("const");
    const QString zero32 = QStringLiteral("0x00000000");

    out.variable(objectName(0x1000), QStringLiteral("Device Type"), u32, constant,
                 QStringLiteral("0x000101A4"));
    out.variable(objectName(0x1001), QStringLiteral("Error Register"), u8, ro, QStringLiteral("0x00"));
    out.variable(objectName(0x1005), QStringLiteral("COB-ID SYNC"), u32, rw, QStringLiteral("0x80000080"));
    out.variable(objectName(0x1006), QStringLiteral("Communication Cycle Period"), u32, rw, zero32);
    out.variable(objectName(0x1008), QStringLiteral("Manufacturer Device Name"), QStringLiteral("0x0009"),
                 constant, QStringLiteral("s1"));
    // The default is written as an expression on $NODEID rather than a fixed number.
    out.variable(objectName(0x1014), QStringLiteral("COB-ID EMCY"), u32, ro, QStringLiteral("$NODEID+0x80"));

    // SubNumber 3 counts sub0 plus the two heartbeat entries that sub0's value 0x02 announces.
    out.compound(0x1016, QStringLiteral("Heartbeat Consumer Entries"), 3, QStringLiteral("0x08"));
    out.variable(subName(0x1016, 0), QStringLiteral("Number of Entries"), u8, ro, QStringLiteral("0x02"));
    out.variable(subName(0x1016, 1), QStringLiteral("Consumer Heartbeat Time 1"), u32, rw, zero32);
    out.variable(subName(0x1016, 2), QStringLiteral("Consumer Heartbeat Time 2"), u32, rw, zero32);

    out.variable(objectName(0x1017), QStringLiteral("Producer Heartbeat Time"), u16, rw,
                 QStringLiteral("0x000003E8"));

    // Subs 1 to 4 are given no default, so their sections carry no DefaultValue key.
    out.compound(0x1018, QStringLiteral("Identity Object"), 5, QStringLiteral("0x09"));
    out.variable(subName(0x1018, 0), QStringLiteral("number of entries"), u8, ro, QStringLiteral("0x4"));
    out.variable(subName(0x1018, 1), QStringLiteral("Vendor Id"), u32, ro);
    out.variable(subName(0x1018, 2), QStringLiteral("Product Code"), u32, ro);
    out.variable(subName(0x1018, 3), QStringLiteral("Revision number"), u32, ro);
    out.variable(subName(0x1018, 4), QStringLiteral("Serial number"), u32, ro);

    out.compound(0x1029, QStringLiteral("Error Behaviour"), 2, QStringLiteral("0x08"));
    out.variable(subName(0x1029, 0), QStringLiteral("Number of Entries"), u8, ro, QStringLiteral("1"));
    out.variable(subName(0x1029, 1), QStringLiteral("Communication Error"), u8, rw, QStringLiteral("0x0"));

    out.compound(0x1280, QStringLiteral("Client SDO Parameter 1"), 4, QStringLiteral("0x09"));
    out.variable(subName(0x1280, 0), QStringLiteral("Number of Entries"), u8, ro, QStringLiteral("0x03"));
    out.variable(subName(0x1280, 1), QStringLiteral("COB-ID Client -> Server"), u32, rw);
    out.variable(subName(0x1280, 2), QStringLiteral("COB-ID Server -> Client"), u32, rw);
    out.variable(subName(0x1280, 3), QStringLiteral("Node ID of the SDO Server"), u8, rw);
}

// What differs between the receive and the transmit PDOs.
struct PdoKind
{
    // The base indexes to which the PDO's position is added.
    quint16 communication;
    quint16 mapping;
    quint16 data;
    const char *communicationName; // followed by the PDO's number
    const char *mappingName;
    bool mappingNumbered;        // the receive mapping name carries no number
    const char *dataName;        // followed by the PDO's number
    const char *dataCountAccess; // AccessType of the data object's sub0
    const char *dataAccess;      // AccessType of its mapped bytes
    const char *const *names;    // the data objects' variable names
};

// The communication name ends in a space so the PDO's number follows it directly; the receive
// mapping name has none because no number is appended.
const PdoKind kReceive = {kReceiveCommunication,
                          kReceiveMapping,
                          kReceiveData,
                          "Receive PDO Communication Parameter ",
                          "Receive PDO Mapping Parameter",
                          false,
                          "RPDO",
                          "ro",
                          "rww",
                          kReceiveNames};
const PdoKind kTransmit = {kTransmitCommunication,
                           kTransmitMapping,
                           kTransmitData,
                           "Transmit PDO Communication Parameter ",
                           "Transmit PDO Mapping Parameter ",
                           true,
                           "TPDO",
                           "rw",
                           "rwr",
                           kTransmitNames};

// One record per PDO, numbered from 1 in its name; the COB-ID comes from the rule as eight hex
// digits, so a COB-ID read as 384 is written 0x00000180, and a rule without a number writes
// 0x00000000.
void communicationObjects(EdsLines &out, const PdoKind &kind, const QList<PdoRule> &rules)
{
    for (int n = 0; n < rules.size(); ++n) {
        const quint16 index = quint16(kind.communication + n);
        out.compound(index, QString::fromLatin1(kind.communicationName) + QString::number(n + 1), 4,
                     QStringLiteral("0x09"));
        out.variable(subName(index, 0), QStringLiteral("Number of Entries"), QStringLiteral("0x0005"),
                     QStringLiteral("ro"), QStringLiteral("0x03"));
        out.variable(subName(index, 1), QStringLiteral("COB-ID"), QStringLiteral("0x0007"),
                     QStringLiteral("rw"), hex(cobIdOf(rules[n]), 8));
        out.variable(subName(index, 2), QStringLiteral("Transmission Type"), QStringLiteral("0x0005"),
                     QStringLiteral("rw"), QStringLiteral("0xFE"));
        out.variable(subName(index, 3), QStringLiteral("Inhibit Time"), QStringLiteral("0x0006"),
                     QStringLiteral("rw"), QStringLiteral("0x0"));
    }
}

// Each PDO maps, byte by byte, the data object at the same position, so mapping object base+n and
// data object base+n always correspond.
void mappingObjects(EdsLines &out, const PdoKind &kind, const QList<PdoRule> &rules)
{
    for (int n = 0; n < rules.size(); ++n) {
        const quint16 index = quint16(kind.mapping + n);
        const int dimension = dimensionOf(rules[n]);
        QString name = QString::fromLatin1(kind.mappingName);
        // Only the transmit kind appends the PDO's number to the mapping name.
        if (kind.mappingNumbered)
            name += QString::number(n + 1);
        out.compound(index, name, dimension + 1, QStringLiteral("0x09"));
        out.variable(subName(index, 0), QStringLiteral("Number of Entries"), QStringLiteral("0x0005"),
                     QStringLiteral("ro"), hex(quint32(dimension), 2));
        const quint16 data = quint16(kind.data + n);
        // For the third receive PDO and j = 2 the entry is "0x7002" + "02" + "08", that is
        // 0x70020208; a Dimension of 0 writes only sub0.
        for (int j = 1; j <= dimension; ++j) {
            // One byte of the data object per entry: index, sub-index, 8 bits.
            const QString entry = hex(data, 4) + QString::number(j, 16).toUpper().rightJustified(2, u'0') +
                                  QStringLiteral("08");
            out.variable(subName(index, j), QStringLiteral("Mapping Entry ") + QString::number(j),
                         QStringLiteral("0x0007"), QStringLiteral("ro"), entry);
        }
    }
}

// An array per PDO with sub0 holding the Dimension and one mappable unsigned 8-bit entry per byte;
// kind.names[n] needs n below MaxPdos, which refusal ensures.
void dataObjects(EdsLines &out, const PdoKind &kind, const QList<PdoRule> &rules)
{
    for (int n = 0; n < rules.size(); ++n) {
        const quint16 index = quint16(kind.data + n);
        const int dimension = dimensionOf(rules[n]);
        out.compound(index, QString::fromLatin1(kind.dataName) + QString::number(n + 1), dimension + 1,
                     QStringLiteral("0x08"));
        out.variable(subName(index, 0), QStringLiteral("Number of Entries"), QStringLiteral("0x0005"),
                     QString::fromLatin1(kind.dataCountAccess), hex(quint32(dimension), 2));
        for (int j = 1; j <= dimension; ++j)
            out.variable(subName(index, j), QString::fromLatin1(kind.names[n]) + QString::number(j),
                         QStringLiteral("0x0005"), QString::fromLatin1(kind.dataAccess),
                         QStringLiteral("0x00"), QStringLiteral("1"));
    }
}

// Expects the output of sdoIndexes, where every index has at least one sub-entry, sorted by Sub.
void sdoObjects(EdsLines &out, const QList<SDO_Index> &indexes)
{
    for (const SDO_Index &entry : indexes) {
        const QList<SDO_Sub_Type> &subs = entry.Sub_Indexs;
        // After sorting, a first Sub other than 0 means no rule gives sub0, so one is added
        // holding the largest Sub: subs 1 and 3 give SubNumber 3 and a sub0 default of 0x03.
        const bool addsSub0 = subs.first().Sub != 0;
        out.section(objectName(entry.Index),
                    {QStringLiteral("SubNumber=") + QString::number(subs.size() + (addsSub0 ? 1 : 0)),
                     QStringLiteral("ParameterName=App Vars"), QStringLiteral("ObjectType=0x9")});
        if (addsSub0)
            out.section(subName(entry.Index, 0),
                        {QStringLiteral("ParameterName=Largest Sub-Index supported"),
                         QStringLiteral("ObjectType=0x7"), QStringLiteral("DataType=0x0005"),
                         QStringLiteral("AccessType=ro"),
                         QStringLiteral("DefaultValue=") + hex(subs.last().Sub, 2),
                         QStringLiteral("PDOMapping=0")});
        for (const SDO_Sub_Type &sub : subs) {
            QStringList keys{QStringLiteral("ParameterName=Application Variable"),
                             QStringLiteral("ObjectType=0x7")};
            // NByte picks the type: 1 gives unsigned 8, 2 gives unsigned 16, and every other value
            // from 0 to 255 gives unsigned 32.
            switch (sub.Quantity) {
            case 1:
                keys << QStringLiteral("DataType=0x0005") << QStringLiteral("LowLimit=0x00")
                     << QStringLiteral("HighLimit=0xFF") << QStringLiteral("DefaultValue=0x00");
                break;
            case 2:
                keys << QStringLiteral("DataType=0x0006") << QStringLiteral("LowLimit=0x0000")
                     << QStringLiteral("HighLimit=0xFFFF") << QStringLiteral("DefaultValue=0x0000");
                break;
            default:
                keys << QStringLiteral("DataType=0x0007") << QStringLiteral("LowLimit=0x00000000")
                     << QStringLiteral("HighLimit=0xFFFFFFFF") << QStringLiteral("DefaultValue=0x00000000");
                break;
            }
            keys << (sub.Readonly ? QStringLiteral("AccessType=ro") : QStringLiteral("AccessType=rw"));
            keys << QStringLiteral("PDOMapping=0");
            out.section(subName(entry.Index, sub.Sub), keys);
        }
    }
}

// The PDO object indexes in the order lines writes their sections: receive communication, receive
// mapping, transmit communication, transmit mapping, receive data, transmit data.
QList<quint16> pdoObjects(const EdsInput &input)
{
    QList<quint16> list;
    const auto group = [&list](quint16 base, qsizetype count) {
        for (int n = 0; n < count; ++n)
            list << quint16(base + n);
    };
    group(kReceiveCommunication, input.receive.size());
    group(kReceiveMapping, input.receive.size());
    group(kTransmitCommunication, input.transmit.size());
    group(kTransmitMapping, input.transmit.size());
    group(kReceiveData, input.receive.size());
    group(kTransmitData, input.transmit.size());
    return list;
}

} // namespace

namespace Eds {

// Receive rules are checked fully before transmit rules, and each list's size before its
// Dimensions, so a bad receive Dimension is reported ahead of too many transmit rules.
MessageText refusal(const EdsInput &input)
{
    for (const QList<PdoRule> *rules : {&input.receive, &input.transmit}) {
        if (rules->size() > MaxPdos)
            return tooManyRows(*rules);
        for (const PdoRule &rule : *rules) {
            const int dimension = dimensionOf(rule);
            // A Dimension that is not a number reads as 8 and passes; only a number outside 0 to 8
            // is refused.
            if (dimension < 0 || dimension > kMaxDimension) {
                MessageText message = MessageText::of(DescriptionText::NotAnIntegerUpTo)
                                          .value(kMaxDimension)
                                          .text(DescriptionText::InAttribute)
                                          .value(QStringLiteral("Dimension"));
                return appendPlace(message, rule.place);
            }
        }
    }

    // Any sub of a fixed or PDO object's index is refused, since those objects are written whole
    // by this file.
    QSet<quint16> others(std::begin(kFixedObjects), std::end(kFixedObjects));
    for (quint16 index : pdoObjects(input))
        others.insert(index);
    QSet<quint32> described; // index << 8 | sub
    for (const SdoRule &rule : input.sdo) {
        SdoNumbers numbers;
        const MessageText message = readSdo(rule, numbers);
        if (!message.isNull())
            return message;
        if (others.contains(quint16(numbers.index)))
            return describedTwice(objectName(quint16(numbers.index)), rule.place);
        // Index is at most 0xFFFF and sub at most 0xFF, so the key is unique: 0x2000 sub 3 gives
        // 0x200003.
        const quint32 key = quint32(numbers.index) << 8 | quint32(numbers.sub);
        if (described.contains(key))
            return describedTwice(subName(quint16(numbers.index), numbers.sub), rule.place);
        described.insert(key);
    }
    return {};
}

// Groups the rules by index in the order each index first appears; a linear search is used so that
// order is kept.
QList<SDO_Index> sdoIndexes(const QList<SdoRule> &rules)
{
    QList<SDO_Index> list;
    for (const SdoRule &rule : rules) {
        SdoNumbers numbers;
        // Unreadable rules are skipped; refusal would have reported them.
        if (!readSdo(rule, numbers).isNull())
            continue;
        const quint16 index = quint16(numbers.index);
        auto it =
            std::find_if(list.begin(), list.end(), [index](const SDO_Index &e) { return e.Index == index; });
        if (it == list.end()) {
            list.append(SDO_Index{index, {}});
            // append can reallocate the list, so the iterator is taken again from the new end.
            it = list.end() - 1;
        }
        it->Sub_Indexs.append(
            SDO_Sub_Type{quint8(numbers.sub), quint8(numbers.nByte), rule.readonly, QString()});
    }
    for (SDO_Index &entry : list)
        std::stable_sort(entry.Sub_Indexs.begin(), entry.Sub_Indexs.end(),
                         [](const SDO_Sub_Type &a, const SDO_Sub_Type &b) { return a.Sub < b.Sub; });
    return list;
}

QString timeText(const QTime &time)
{
    // The hours 0 and 12 map to 12, the others to hour modulo 12: 13:07 gives "01:07PM".
    const int hour = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    return QStringLiteral("%1:%2%3")
        .arg(hour, 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'))
        .arg(time.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

// Writes the sections in a fixed order: file and device information, the three object lists, then
// every object listed, in the lists' order.
QStringList lines(const EdsInput &input, const ProductConstants &product, const QDateTime &now)
{
    const QString time = timeText(now.time());
    // Creation and modification share the same time and date, both taken from now.
    const QString date = now.date().toString(QStringLiteral("MM-dd-yyyy"));
    const QString description = QStringLiteral("Converter OPC UA Client / CANopen");
    const QList<SDO_Index> sdo = sdoIndexes(input.sdo);

    EdsLines out;
    out.section(QStringLiteral("FileInfo"),
                {QStringLiteral("FileName=OPC_UA_Client_CANopen.eds"), QStringLiteral("FileVersion=1"),
                 QStringLiteral("FileRevision=0"), QStringLiteral("EDSVersion=4.0"),
                 QStringLiteral("Description=") + description, QStringLiteral("CreationTime=") + time,
                 QStringLiteral("CreationDate=") + date, QStringLiteral("CreatedBy=") + VendorWord,
                 QStringLiteral("ModificationTime=") + time, QStringLiteral("ModificationDate=") + date,
                 QStringLiteral("ModifiedBy=") + VendorWord});
    QStringList deviceInfo{QStringLiteral("VendorName=") + VendorWord,
                           QStringLiteral("VendorNumber=0x00"),
                           QStringLiteral("ProductName=") + description,
                           QStringLiteral("ProductNumber=") + product.edsProductNumber,
                           QStringLiteral("OrderCode=") + product.edsOrderCode,
                           QStringLiteral("RevisionNumber=0x0")};
    // One key per baud rate, 1 where the rate is supported; 800 is the only one written 0.
    for (const char *rate : {"10=1", "20=1", "50=1", "125=1", "250=1", "500=1", "800=0", "1000=1"})
        deviceInfo << QStringLiteral("BaudRate_") + QLatin1String(rate);
    deviceInfo << QStringLiteral("DynamicChannelsSupported=0") << QStringLiteral("GroupMessaging=0")
               << QStringLiteral("LSS_Supported=0") << QStringLiteral("Granularity=0")
               << QStringLiteral("SimpleBootUpSlave=1") << QStringLiteral("SimpleBootUpMaster=0")
               << QStringLiteral("NrOfRXPDO=") + QString::number(input.receive.size())
               << QStringLiteral("NrOfTXPDO=") + QString::number(input.transmit.size());
    out.section(QStringLiteral("DeviceInfo"), deviceInfo);
    out.section(QStringLiteral("Comments"), {QStringLiteral("Lines=0")});
    QStringList dummies;
    // Writes Dummy0001=0 to Dummy0007=0, the number padded to four digits.
    for (int i = 1; i <= 7; ++i)
        dummies << QStringLiteral("Dummy%1=0").arg(i, 4, 10, QLatin1Char('0'));
    out.section(QStringLiteral("DummyUsage"), dummies);

    const QList<quint16> pdo = pdoObjects(input);
    out.section(QStringLiteral("MandatoryObjects"),
                QStringList{QStringLiteral("SupportedObjects=%1").arg(std::size(kMandatoryObjects))} +
                    objectList(kMandatoryObjects, {}));
    // The count is the eight optional fixed objects plus the PDO objects: two receive and one
    // transmit PDO give 3 per receive and 3 per transmit, 9 in all, and a count of 17.
    out.section(
        QStringLiteral("OptionalObjects"),
        QStringList{
            QStringLiteral("SupportedObjects=%1").arg(std::size(kOptionalFixedObjects) + pdo.size())} +
            objectList(kOptionalFixedObjects, pdo));
    // The manufacturer objects are the SDO indexes, in the order of their first rule.
    QList<quint16> manufacturer;
    for (const SDO_Index &entry : sdo)
        manufacturer << entry.Index;
    out.section(QStringLiteral("ManufacturerObjects"),
                QStringList{QStringLiteral("SupportedObjects=%1").arg(manufacturer.size())} +
                    objectList({}, manufacturer));

    // The write order matches objectList: fixed objects, the PDO objects in pdoObjects' order,
    // then the SDO objects.
    fixedObjects(out);
    communicationObjects(out, kReceive, input.receive);
    mappingObjects(out, kReceive, input.receive);
    communicationObjects(out, kTransmit, input.transmit);
    mappingObjects(out, kTransmit, input.transmit);
    dataObjects(out, kReceive, input.receive);
    dataObjects(out, kTransmit, input.transmit);
    sdoObjects(out, sdo);
    return out.take();
}

} // namespace Eds
