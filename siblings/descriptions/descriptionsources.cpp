/*
 * Reads a configuration's rule files and ParGen texts into the inputs of the four description
 * writers. Each public reader resets its input, reads ParGen or rule files through readMember, and
 * copies row values in group order, then row order, together with each row's place for messages.
 * It ends with its writer's refusal check, so a field the format cannot hold stops the export. The
 * first message met is returned, and later files are not read.
 */
#include "descriptionsources.h"

#include "integerreader.h"
#include "pargenfamily.h"
#include "rulefile.h"
#include "textutil.h"

#include <QFileInfo>

namespace {

// The rule-table editors whose files the writers read.
const QString kBacnetMember = QStringLiteral("TFBACnetSlaveSetAccess");
const QString kPdoMember = QStringLiteral("TFSet_PDO_Access");
const QString kSdoServerMember = QStringLiteral("TFSet_SDO_Server_Access");
const QString kSnmpMember = QStringLiteral("TFSNMP_Trap_Access");

// A member's editor description together with the rows read for it; member must be set before
// placeOf is used.
struct MemberRows
{
    const SiblingMember *member = nullptr;
    RuleGroups groups;
};

// A message made of plain value text rather than a numbered text, such as a path and its read
// error joined by a colon.
MessageText unreadable(const QString &path, const QString &reason)
{
    return MessageText().value(path + QStringLiteral(": ") + reason);
}

// Reads a member's file. With strict set, a list element or one of the attributes missing stops the
// export; without it they read as missing.
MessageText readMember(const QString &windowClass, const QString &path, bool strict,
                       const QStringList &attributes, MemberRows &rows)
{
    // The window class must name a known member; the assert checks this only in debug builds.
    rows.member = siblingMember(windowClass);
    Q_ASSERT(rows.member);
    const RuleFile::ReadResult result = RuleFile::read(*rows.member, path);
    if (result.status == RuleFile::Status::Unreadable)
        return unreadable(path, result.error);
    rows.groups = result.groups;
    // A missing file gives a null message here even when strict is set, and the groups are left as
    // read.
    if (!strict || result.status == RuleFile::Status::Missing)
        return {};
    for (int g = 0; g < rows.member->groups.size(); ++g) {
        const SiblingGroup &group = rows.member->groups[g];
        // found.value returns false past its end, so a group without an entry counts as missing; a
        // group with no element name is reported under the root's name.
        if (!result.found.value(g))
            return MessageText::of(DescriptionText::MissingElement)
                .value(group.element.isEmpty() ? rows.member->root : group.element)
                .text(DescriptionText::InTheFile)
                .value(path);
        // Rows are numbered from 1 in the message, so the third row of a list is reported as row
        // 3.
        for (int r = 0; r < rows.groups[g].size(); ++r) {
            for (const QString &attribute : attributes) {
                if (!rows.groups[g][r].has(attribute)) {
                    MessageText message = MessageText::of(DescriptionText::MissingAttribute).value(attribute);
                    return appendPlace(message, RowPlace{path, group.element, r + 1});
                }
            }
        }
    }
    return {};
}

RowPlace placeOf(const MemberRows &rows, const QString &path, int group, int row)
{
    // row is 0-based here and reported 1-based, as in readMember.
    return RowPlace{path, rows.member->groups[group].element, row + 1};
}

MessageText readParGen(const QString &path, ParGenTexts &texts)
{
    QString error;
    // Only an unreadable file stops the writers; any other load result goes on with whatever texts
    // were loaded.
    if (ParGenTexts::load(path, texts, &error) == ParGenTexts::LoadResult::Unreadable)
        return MessageText().value(error);
    return {};
}

} // namespace

DescriptionFiles descriptionFilesOf(const ConfigurationFiles &files, const QString &configurationName)
{
    // Positional initialization: the order must follow the fields of DescriptionFiles.
    return DescriptionFiles{configurationName,
                            files.File_ParGen,
                            files.File_BACnet_SetAccess,
                            files.File_PDO_CANopen,
                            files.File_SDO_Server_CANopen,
                            files.File_SNMP_Trap};
}

namespace DescriptionSources {

MessageText readEde(const DescriptionFiles &files, EdeInput &input)
{
    input = EdeInput();
    input.configurationName = files.configurationName;
    ParGenTexts parGen;
    MessageText message = readParGen(files.parGen, parGen);
    if (!message.isNull())
        return message;
    // Any other BACnet_Type, or one that does not read as an integer, takes the non-serial device
    // id.
    const bool serial = readInteger(parGen.text(ParGenFamilyField::BACnet_Type), 0) == 1;
    input.deviceInstance =
        parGen.text(serial ? ParGenFamilyField::BACnet_Ser_DEV_IDE : ParGenFamilyField::BACnet_DEV_IDE);
    input.longNames = parGen.text(ParGenFamilyField::BACnet_Desc_Chars_Limit) == u"1";

    const QString dataType = QStringLiteral("Data_Type");
    const QString engUnit = QStringLiteral("Eng_Unit");
    const QString mnemonic = QStringLiteral("Mnemonic");
    MemberRows rows;
    // Strict: every list element must be present, and every row must have these three attributes.
    message = readMember(kBacnetMember, files.bacnetSetAccess, true, {dataType, engUnit, mnemonic}, rows);
    if (!message.isNull())
        return message;
    for (int g = 0; g < rows.groups.size(); ++g) {
        for (int r = 0; r < rows.groups[g].size(); ++r) {
            const RuleRow &row = rows.groups[g][r];
            input.rules << EdeRule{row.value(dataType), row.value(engUnit), row.value(mnemonic),
                                   placeOf(rows, files.bacnetSetAccess, g, r)};
        }
    }
    return Ede::refusal(input);
}

MessageText readEds(const DescriptionFiles &files, EdsInput &input)
{
    input = EdsInput();
    const QString cobId = QStringLiteral("COB-ID");
    const QString dimension = QStringLiteral("Dimension");
    MemberRows pdo;
    MessageText message = readMember(kPdoMember, files.pdo, true, {cobId, dimension}, pdo);
    if (!message.isNull())
        return message;
    for (int g = 0; g < pdo.groups.size(); ++g) {
        // The first list holds receive rules; every later list goes to transmit.
        QList<PdoRule> &list = g == 0 ? input.receive : input.transmit;
        for (int r = 0; r < pdo.groups[g].size(); ++r) {
            const RuleRow &row = pdo.groups[g][r];
            list << PdoRule{row.value(cobId), row.value(dimension), placeOf(pdo, files.pdo, g, r)};
        }
    }

    const QString index = QStringLiteral("Index");
    const QString subIndex = QStringLiteral("SubIndex");
    const QString nByte = QStringLiteral("NByte");
    MemberRows sdo;
    message = readMember(kSdoServerMember, files.sdoServer, true, {index, subIndex, nByte}, sdo);
    if (!message.isNull())
        return message;
    for (int g = 0; g < sdo.groups.size(); ++g) {
        for (int r = 0; r < sdo.groups[g].size(); ++r) {
            const RuleRow &row = sdo.groups[g][r];
            // The last flag is true only for rules of the first list.
            input.sdo << SdoRule{row.value(index), row.value(subIndex), row.value(nByte), g == 0,
                                 placeOf(sdo, files.sdoServer, g, r)};
        }
    }
    return Eds::refusal(input);
}

MessageText readGsd(const DescriptionFiles &files, GsdInput &input)
{
    input = GsdInput();
    // Checked here as well as in descriptionPrecondition, so building without that step also
    // refuses.
    if (!QFileInfo::exists(files.parGen))
        return MessageText::of(DescriptionText::SetParametersFirst);
    ParGenTexts parGen;
    const MessageText message = readParGen(files.parGen, parGen);
    if (!message.isNull())
        return message;
    input.in = readInteger(parGen.text(ParGenField::PROFINET_NB_IN), 0);
    input.out = readInteger(parGen.text(ParGenField::PROFINET_NB_OUT), 0);
    return Gsd::refusal(input);
}

MessageText readMib(const DescriptionFiles &files, MibInput &input)
{
    input = MibInput();
    MemberRows rows;
    // Not strict and with no required attributes, so missing lists or attributes do not stop the
    // MIB.
    const MessageText message = readMember(kSnmpMember, files.snmpTrap, false, {}, rows);
    if (!message.isNull())
        return message;
    for (int g = 0; g < rows.groups.size(); ++g) {
        QList<MibEntry> &list = g == 0 ? input.read : input.write;
        for (int r = 0; r < rows.groups[g].size(); ++r) {
            const RuleRow &row = rows.groups[g][r];
            // Only rows whose Enable is Y, in any case, are exported; a Type of INT, in any case,
            // marks an integer entry, and anything else gives false.
            if (!equalsFoldingAsciiLetters(row.value(QStringLiteral("Enable")), u"Y"))
                continue;
            list << MibEntry{row.value(QStringLiteral("Description")),
                             equalsFoldingAsciiLetters(row.value(QStringLiteral("Type")), u"INT"),
                             placeOf(rows, files.snmpTrap, g, r)};
        }
    }
    return Mib::refusal(input);
}

} // namespace DescriptionSources
