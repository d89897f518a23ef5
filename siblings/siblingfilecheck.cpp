/*
 * Checks the sibling files found in a folder without changing them, once per file name. For each
 * name it collects the members that keep that file and reads the file as the last of them. It
 * falls back to the first keeper when no rule carries an attribute that only the last one has. The
 * chosen member's own check gives the result, or the read error does when the file cannot be read.
 */
#include "siblingfilecheck.h"

#include "rulefile.h"
#include "siblingcheck.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Whether any rule, read by `member`, carries an attribute that `other` has not in the same group.
bool carriesOwnAttributes(const SiblingMember &member, const RuleGroups &groups, const SiblingMember &other)
{
    for (int g = 0; g < groups.size() && g < member.groups.size(); ++g) {
        QStringList own;
        for (const SiblingColumn &column : member.groups[g].columns) {
            if (g >= other.groups.size() || other.groups[g].columnOf(column.attribute) < 0)
                own << column.attribute;
        }
        for (const RuleRow &row : groups[g]) {
            for (const QString &attribute : own) {
                if (row.has(attribute))
                    return true;
            }
        }
    }
    return false;
}

} // namespace

QList<SiblingFileCheck> checkSiblingFiles(const QString &folder)
{
    QList<SiblingFileCheck> checks;
    QStringList done;
    const QList<SiblingMember> &members = siblingMembers();
    for (const SiblingMember &member : members) {
        // A file kept by several members is checked once, under the first of them.
        if (done.contains(member.fileName))
            continue;
        const QString path = QDir(folder).filePath(member.fileName);
        if (!QFileInfo::exists(path))
            continue;
        done << member.fileName;
        // The members that keep this file; the last one has the most attributes.
        QList<const SiblingMember *> keepers;
        for (const SiblingMember &m : members) {
            if (m.fileName == member.fileName)
                keepers << &m;
        }
        // The last keeper in member order; for NMEA_0183_Set_Access.xml that is
        // TFNMEA_0183_Set_Access2.
        const SiblingMember *checker = keepers.last();
        RuleFile::ReadResult read = RuleFile::read(*checker, path);
        // Read again as the first keeper only when the file loaded and no rule carries an
        // attribute the first keeper lacks.
        if (read.status == RuleFile::Status::Loaded && keepers.size() > 1 &&
            !carriesOwnAttributes(*checker, read.groups, *keepers.first())) {
            checker = keepers.first();
            read = RuleFile::read(*checker, path);
        }
        // result keeps FileCheck's default when every rule passes.
        SiblingFileCheck check{member.fileName, {}};
        if (read.status == RuleFile::Status::Unreadable) {
            check.result = {FileCheck::Outcome::Unreadable, read.error};
        } else {
            const MessageText failure = Controllo_dati(*checker, cellsOf(read.groups));
            if (!failure.isNull())
                check.result = {FileCheck::Outcome::RuleFailed, failure.render()};
        }
        checks << check;
    }
    return checks;
}
