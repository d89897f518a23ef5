/*
 * Reads and writes the XML rule files of sibling members, holding each read rule element as a
 * RuleRow. read checks that the file exists and reads it within the size limit. parse then bounds
 * the bytes with xmlBoundsProblem and walks them with a stream reader, filling one list of RuleRow
 * per group. Each row starts as a copy of its group's blank row, so absent attributes keep their
 * column's missing value. write refuses any cell XML cannot carry before saving toXml atomically.
 */
#include "rulefile.h"

#include "boundedfile.h"
#include "filesave.h"
#include "xmlchars.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

// Cells start at each column's missing value and m_present at zero, so no attribute counts as
// present; the assert guards the 64 bits of m_present.
RuleRow::RuleRow(const SiblingGroup &group) : m_group(&group)
{
    Q_ASSERT(group.columns.size() <= 64);
    m_cells.reserve(group.columns.size());
    for (const SiblingColumn &column : group.columns)
        m_cells << column.missing;
}

bool RuleRow::has(QStringView attribute) const
{
    if (!m_group)
        return false;
    const int c = m_group->columnOf(attribute);
    // Bit c of m_present is set only by set, so an attribute the element carried with empty text
    // still counts as present.
    return c >= 0 && (m_present >> c & 1);
}

QString RuleRow::value(QStringView attribute, const QString &def) const
{
    if (!m_group)
        return def;
    const int c = m_group->columnOf(attribute);
    return (c >= 0 && (m_present >> c & 1)) ? m_cells[c] : def;
}

void RuleRow::set(int column, const QString &text)
{
    // An out-of-range column is ignored rather than grown into.
    if (column < 0 || column >= m_cells.size())
        return;
    m_cells[column] = text;
    m_present |= quint64(1) << column;
}

namespace RuleFile {

namespace {

QString where(const QXmlStreamReader &xml)
{
    return QStringLiteral("line %1, column %2").arg(xml.lineNumber()).arg(xml.columnNumber());
}

} // namespace

XmlLimits limits()
{
    return {16 << 20, 16, 64, 40000, 400000};
}

ReadResult parse(const SiblingMember &member, const QByteArray &bytes)
{
    ReadResult result;
    result.status = Status::Loaded;
    result.groups.resize(member.groups.size());
    // When the first group names an element, rules sit at depth 3 inside group elements. Otherwise
    // every rule is a direct child of the root at depth 2 and goes to group 0.
    const bool grouped = !member.groups.isEmpty() && !member.groups.first().element.isEmpty();
    // seen also makes each group take only its first element: a later element of the same name
    // leaves current at -1, and its rules are skipped.
    QList<bool> seen(member.groups.size(), false);

    // Returns a copy of result with the groups cleared; found is never filled on this path and
    // stays empty.
    auto fail = [&result](const QString &message) {
        result.status = Status::Unreadable;
        result.error = message;
        result.groups.clear();
        return result;
    };
    const QString problem = xmlBoundsProblem(bytes, limits());
    if (!problem.isEmpty())
        return fail(problem);

    // Built once and copied for each rule element, so the missing values are not looked up again
    // per row.
    QList<RuleRow> blank;          // a row of each group with every attribute missing
    QList<QStringList> lastValues; // per group and column, the text read last
    for (const SiblingGroup &group : member.groups) {
        blank.append(RuleRow(group));
        lastValues.append(QStringList(group.columns.size()));
    }

    QXmlStreamReader xml(bytes);
    int depth = 0;
    int current = -1; // the group whose rules are being read
    while (!xml.atEnd()) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            return fail(QStringLiteral("%1: a document type declaration is not accepted").arg(where(xml)));
        case QXmlStreamReader::StartElement: {
            ++depth;
            const bool ruleLevel = grouped ? depth == 3 : depth == 2;
            if (depth == 1) {
                // The root is accepted whatever its name. Without group elements every group
                // counts as found once a root is seen.
                current = grouped ? -1 : 0;
                if (!grouped)
                    seen.fill(true);
            } else if (grouped && depth == 2) {
                // An unknown element at depth 2, or a repeat of a group already seen, leaves
                // current at -1, so all its children are ignored.
                current = -1;
                for (int g = 0; g < member.groups.size(); ++g) {
                    if (!seen[g] && xml.name() == member.groups[g].element) {
                        seen[g] = true;
                        current = g;
                        break;
                    }
                }
            } else if (ruleLevel && current >= 0) {
                const SiblingGroup &group = member.groups[current];
                QList<RuleRow> &rows = result.groups[current];
                RuleRow row = blank[current];
                QStringList &last = lastValues[current];
                int next = 0; // attributes come in column order in the files the editors write
                for (const QXmlStreamAttribute &a : xml.attributes()) {
                    const QStringView name = a.qualifiedName();
                    // Tries the column after the last one matched before searching by name, so
                    // attributes in column order cost one comparison each, while those out of
                    // order are still found. Attributes the group lacks are skipped.
                    int c = next < group.columns.size() && group.columns[next].attribute == name
                                ? next
                                : group.columnOf(name);
                    if (c < 0)
                        continue;
                    // A column often holds the same text row after row: share it instead of copying.
                    if (a.value() != last[c])
                        last[c] = a.value().toString();
                    row.set(c, last[c]);
                    next = c + 1;
                }
                // Every element at rule level becomes a row, even one with no known attribute;
                // deeper elements add nothing.
                rows.append(std::move(row));
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            // Closing a group element ends that group before the depth drops, so rule-level
            // elements outside any group are not collected.
            if (grouped && depth == 2)
                current = -1;
            --depth;
            break;
        default:
            break;
        }
    }
    // Malformed XML or an early end makes the whole file Unreadable, with the reader's position;
    // rows collected so far are dropped.
    if (xml.hasError())
        return fail(QStringLiteral("%1: %2").arg(where(xml), xml.errorString()));
    result.found = seen;
    return result;
}

ReadResult read(const SiblingMember &member, const QString &path)
{
    ReadResult result;
    // A missing file is not an error: status stays Missing, each group gets an empty list and
    // found is all false.
    if (!QFileInfo::exists(path)) {
        result.groups.resize(member.groups.size());
        result.found.fill(false, member.groups.size());
        return result;
    }
    QByteArray bytes;
    if (!readBoundedFile(path, bytes, limits().maxBytes, &result.error)) {
        result.status = Status::Unreadable;
        return result;
    }
    return parse(member, bytes);
}

QByteArray toXml(const SiblingMember &member, const QList<CellRows> &rows)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    // Every row gets every column attribute, empty when the row is short, because cells.value(c)
    // yields an empty string. A missing group in rows gives no rule elements. A group without an
    // element name puts its rules directly under the root.
    xml.writeStartElement(member.root);
    for (int g = 0; g < member.groups.size(); ++g) {
        const SiblingGroup &group = member.groups[g];
        if (!group.element.isEmpty())
            xml.writeStartElement(group.element);
        for (const QStringList &cells : rows.value(g)) {
            xml.writeEmptyElement(group.rowElement);
            for (int c = 0; c < group.columns.size(); ++c)
                xml.writeAttribute(group.columns[c].attribute, cells.value(c));
        }
        if (!group.element.isEmpty())
            xml.writeEndElement();
    }
    xml.writeEndElement();
    // The comment lands after the root element; parse ignores comments, so reading the file back
    // is unaffected.
    xml.writeComment(QStringLiteral("SW_VERSION = ") + member.version);
    xml.writeEndDocument(); // ends the text with a line break, as every file of the program
    return bytes;
}

bool write(const SiblingMember &member, const QList<CellRows> &rows, const QString &path, QString *error)
{
    // Every cell is checked before anything is written, so a bad character leaves the old file
    // untouched. The first one in group, row and column order is reported, its row counted from 1
    // over all rows of the group.
    for (int g = 0; g < member.groups.size(); ++g) {
        const SiblingGroup &group = member.groups[g];
        const CellRows groupRows = rows.value(g);
        for (int r = 0; r < groupRows.size(); ++r) {
            for (int c = 0; c < group.columns.size(); ++c) {
                if (firstNonXmlChar(groupRows[r].value(c)) >= 0) {
                    if (error) {
                        *error = QStringLiteral("%1: %2 row %3, %4: a character that XML cannot store")
                                     .arg(path, group.element.isEmpty() ? member.root : group.element)
                                     .arg(r + 1)
                                     .arg(group.columns[c].attribute);
                    }
                    return false;
                }
            }
        }
    }
    return saveBytesAtomically(toXml(member, rows), path, error);
}

} // namespace RuleFile
