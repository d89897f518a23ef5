#include "rulefile.h"

#include "filesave.h"
#include "xmlchars.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

RuleRow::RuleRow(const SiblingGroup &group) : m_group(&group)
{
    m_values.resize(group.columns.size());
    m_present.fill(false, group.columns.size());
}

bool RuleRow::has(QStringView attribute) const
{
    if (!m_group)
        return false;
    const int c = m_group->columnOf(attribute);
    return c >= 0 && m_present[c];
}

QString RuleRow::value(QStringView attribute, const QString &def) const
{
    if (!m_group)
        return def;
    const int c = m_group->columnOf(attribute);
    return (c >= 0 && m_present[c]) ? m_values[c] : def;
}

QStringList RuleRow::cells() const
{
    QStringList cells;
    if (!m_group)
        return cells;
    cells.reserve(m_values.size());
    for (int c = 0; c < m_values.size(); ++c)
        cells << (m_present[c] ? m_values[c] : m_group->columns[c].missing);
    return cells;
}

void RuleRow::set(int column, const QString &text)
{
    if (column < 0 || column >= m_values.size())
        return;
    m_values[column] = text;
    m_present[column] = true;
}

namespace RuleFile {

namespace {

QString where(const QXmlStreamReader &xml)
{
    return QStringLiteral("line %1, column %2").arg(xml.lineNumber()).arg(xml.columnNumber());
}

} // namespace

ReadResult parse(const SiblingMember &member, const QByteArray &bytes)
{
    ReadResult result;
    result.status = Status::Loaded;
    result.groups.resize(member.groups.size());
    const bool grouped = !member.groups.isEmpty() && !member.groups.first().element.isEmpty();
    QList<bool> seen(member.groups.size(), false);

    auto fail = [&result](const QString &message) {
        result.status = Status::Unreadable;
        result.error = message;
        result.groups.clear();
        return result;
    };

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
                current = grouped ? -1 : 0;
                if (!grouped)
                    seen.fill(true);
            } else if (grouped && depth == 2) {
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
                if (rows.size() >= MaxRules) {
                    const QString parent = grouped ? group.element : member.root;
                    return fail(QStringLiteral("%1: %2 holds more than %3 rules")
                                    .arg(where(xml), parent)
                                    .arg(MaxRules));
                }
                RuleRow row(group);
                for (const QXmlStreamAttribute &a : xml.attributes()) {
                    const int c = group.columnOf(a.qualifiedName());
                    if (c >= 0)
                        row.set(c, a.value().toString());
                }
                rows.append(std::move(row));
            }
            break;
        }
        case QXmlStreamReader::EndElement:
            if (grouped && depth == 2)
                current = -1;
            --depth;
            break;
        default:
            break;
        }
    }
    if (xml.hasError())
        return fail(QStringLiteral("%1: %2").arg(where(xml), xml.errorString()));
    result.found = seen;
    return result;
}

ReadResult read(const SiblingMember &member, const QString &path)
{
    ReadResult result;
    const QFileInfo info(path);
    if (!info.exists()) {
        result.groups.resize(member.groups.size());
        result.found.fill(false, member.groups.size());
        return result;
    }
    result.status = Status::Unreadable;
    if (info.size() > MaxBytes) {
        result.error = QStringLiteral("the file is larger than %1 MiB").arg(MaxBytes >> 20);
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        return result;
    }
    const QByteArray bytes = file.read(MaxBytes + 1);
    if (bytes.size() > MaxBytes) {
        result.error = QStringLiteral("the file is larger than %1 MiB").arg(MaxBytes >> 20);
        return result;
    }
    return parse(member, bytes);
}

QByteArray toXml(const SiblingMember &member, const QList<CellRows> &rows)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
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
    xml.writeComment(QStringLiteral("SW_VERSION = ") + member.version);
    xml.writeEndDocument(); // ends the text with a line break, as every file of the program
    return bytes;
}

bool write(const SiblingMember &member, const QList<CellRows> &rows, const QString &path, QString *error)
{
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
