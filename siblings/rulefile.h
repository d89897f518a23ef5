#pragma once

#include "siblingmembers.h"
#include "xmlbounds.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// One rule element as read: its attributes in the member's column order, a missing attribute told
// apart from an empty one.
class RuleRow
{
public:
    RuleRow() = default;
    explicit RuleRow(const SiblingGroup &group);

    // Whether the element carries the attribute (false for an attribute the group does not have).
    bool has(QStringView attribute) const;
    // The attribute's text as it stands in the file, or def when the element does not carry it.
    QString value(QStringView attribute, const QString &def = QString()) const;
    // The grid cells the row fills: a missing attribute gives its column's value for a missing one.
    const QStringList &cells() const { return m_cells; }

    void set(int column, const QString &text);

private:
    const SiblingGroup *m_group = nullptr;
    QStringList m_cells;
    quint64 m_present = 0; // one bit per column; a group has far fewer than 64
};

// The rows of each of a member's grids, in the member's group order.
using RuleGroups = QList<QList<RuleRow>>;
// Grid rows as cell texts (data columns in the member's column order), per group.
using CellRows = QList<QStringList>;

// The one reader and writer of every member's file.
namespace RuleFile {

// What a rule file may hold before it is read: a full BACnet or MQTT file is half a megabyte with
// some 30000 attributes in 4000 elements. A group may hold more rules than its grid has rows (the
// check says so), within these bounds.
XmlLimits limits();

enum class Status
{
    Loaded,
    Missing,
    Unreadable
};

struct ReadResult
{
    Status status = Status::Missing;
    QString error; // why the file cannot be read (without the file's name)
    RuleGroups groups;
    // Per group, whether the file holds its element (for a member without group elements: its root).
    QList<bool> found;
};

// The document's first element is the root, whatever its name; each group is the root's first child
// element of the group's name (a missing one is empty); every child element of a group (or of the root)
// is one rule, in order. Bytes beyond limits() are refused before they are parsed, as is a document
// type declaration.
ReadResult read(const SiblingMember &member, const QString &path);
ReadResult parse(const SiblingMember &member, const QByteArray &xml);

// The whole file: the root, the comment "SW_VERSION = " + version after it, the groups in order, one
// rule element per row with the attributes in column order and the cells as they stand.
// rows holds one CellRows per group.
QByteArray toXml(const SiblingMember &member, const QList<CellRows> &rows);
// Writes toXml whole or not at all. Refused, with the row and attribute named, when a cell holds a
// character XML cannot carry.
bool write(const SiblingMember &member, const QList<CellRows> &rows, const QString &path,
           QString *error = nullptr);

} // namespace RuleFile
