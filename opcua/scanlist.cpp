/*
 * Turns browse records into what the scan grid shows and into variables to add, and limits how
 * many variables a list takes. Names and identifiers pass through shownText. shownText leaves
 * ordinary text as it is; any other text has its control characters made visible and is cut to
 * kShownNameBytes.
 */
#include "scanlist.h"

#include "ansicodec.h"
#include "conversions.h"
#include "nodeidtext.h"
#include "printable.h"

#include <algorithm>
#include <cstring>

namespace {

// A display name longer than this is cut where it is shown.
constexpr size_t kShownNameBytes = 1024;

QString textOf(const char *p)
{
    return p ? fromAnsi(p) : QString();
}

bool needsEscaping(const QString &text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 || (u >= 0x7F && u <= 0x9F))
            return true;
    }
    // A character takes at most three UTF-8 bytes, so a text of up to 1024 / 3 = 341 characters
    // can never exceed the cut length; a 342-character text goes to printable even without a
    // control character.
    return text.size() > qsizetype(kShownNameBytes) / 3;
}

// A server's text as it may be shown or printed: control characters made visible, a very long text cut.
QString shownText(const QString &text)
{
    if (!needsEscaping(text))
        return text;
    return QString::fromStdString(uaprobe::printable(text.toStdString(), kShownNameBytes));
}

// Copies the record's identifier fields into the parts that nodeIdText formats.
NodeIdParts nodeIdParts(const opcua_structure &r)
{
    NodeIdParts parts;
    parts.identifierType = r.identifierType;
    parts.numeric = r.numeric;
    parts.stringname = r.stringname;
    parts.guid.data1 = r.guide1;
    parts.guid.data2 = r.guide2;
    parts.guid.data3 = r.guide3;
    std::memcpy(parts.guid.data4.data(), r.guide4, sizeof r.guide4);
    parts.byteString = r.byteString;
    return parts;
}

} // namespace

void scanTicks(quint8 accessLevel, bool &read, bool &write)
{
    if (accessLevel == 0) {
        read = write = true;
        return;
    }
    // Any nonzero level sets the ticks from its bits alone: level 3 ticks both, level 4 ticks
    // neither.
    read = accessLevel & 0x01;
    write = accessLevel & 0x02;
}

QString scanAccessText(quint8 accessLevel)
{
    switch (accessLevel) {
    case 1:
        return QStringLiteral("Read");
    case 2:
        return QStringLiteral("Write");
    default:
        return QStringLiteral("Read/Write");
    }
}

bool hasDeviceDataType(const opcua_structure &record)
{
    // Codes 0 to 14 are the 15 types the device exchanges.
    return record.dataType >= 0 && record.dataType <= 14;
}

ScanRow scanRow(const opcua_structure &record)
{
    ScanRow row;
    // For any other type both ticks stay false.
    if (hasDeviceDataType(record))
        scanTicks(record.accessLevel, row.read, row.write);
    row.displayName = shownText(textOf(record.displayName));
    row.nodeType = NodeType_To_Str(record.identifierType);
    row.nodeId = shownText(nodeIdText(nodeIdParts(record)));
    row.dataType = DataType_To_Str(record.dataType);
    row.nameSpaceIndex = QString::number(record.nameSpaceIndex);
    row.access = scanAccessText(record.accessLevel);
    return row;
}

TOPC_UA_Variable scannedVariable(const opcua_structure &record)
{
    TOPC_UA_Variable v;
    v.Enable = true;
    // The name is only a label, so it may be the shown form; the identifier must stay as the server has it.
    v.DispalyName = shownText(textOf(record.displayName));
    v.nameSpaceIndex = record.nameSpaceIndex;
    v.identifierType = record.identifierType;
    v.numeric = record.numeric;
    v.stringname = textOf(record.stringname);
    v.guide1 = record.guide1;
    v.guide2 = record.guide2;
    v.guide3 = record.guide3;
    std::memcpy(v.guide4.data(), record.guide4, sizeof record.guide4);
    v.byteString = textOf(record.byteString);
    v.dataType = record.dataType;
    return v;
}

int appendWithinLimit(QList<TOPC_UA_Variable> &list, const QList<TOPC_UA_Variable> &added, int limit)
{
    // room is clamped at zero for a list already past the limit; with limit 10, 8 in the list and
    // 5 added, 2 are appended and 3 returned.
    const qsizetype room = std::max<qsizetype>(0, limit - list.size());
    const qsizetype taken = std::min(room, added.size());
    list.append(added.mid(0, taken));
    return int(added.size() - taken);
}
