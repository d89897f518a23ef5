/*
 * Lays the enabled variables of enabled OPC UA servers onto the read and write areas, adding the
 * PROFINET diagnosis block to the read area when it has an address. It reports overlaps, uses past
 * an area's end and uses with no numeric position, and lists the free bytes left. readSizes takes
 * the area sizes from the ParGen file. compute turns each variable into a Use through useOf, with
 * lengths from variableLength, then runs findProblems per area. The describe functions turn a Use
 * or Finding back into text naming server, list and row.
 */
#include "areamap.h"

#include "integerreader.h"
#include "pargenfile.h"
#include "quotedtext.h"
#include "textutil.h"
#include "typesize.h"
#include "variablelayout.h"

#include <algorithm>
#include <vector>

namespace AreaMap {

namespace {

// Type code 0 counts as a single value in the write area always, and in the read area unless
// VarArray is "Array".
bool isSingleBoolean(Area area, const TOPC_UA_Variable &v)
{
    return v.dataType == 0 && (area == Area::Write || v.VarArray != u"Array");
}

Use useOf(Area area, const TOPC_UA_Variable &v, int server, int row)
{
    Use use;
    use.server = server;
    use.row = row;
    use.displayName = v.DispalyName;
    use.positionText = v.Position;
    // A Position that is no number leaves position 0 and placed false; findProblems then reports a
    // NotPlaced finding and gives the use no span.
    int position = 0;
    use.placed = tryReadInteger(v.Position, position);
    use.position = position;
    use.length = variableLength(area, v);
    // Only a single value of length 1 gets a bit; a StartBit of 260 becomes 4.
    if (isSingleBoolean(area, v) && use.length == 1) {
        // The device keeps the start bit in 8 bits.
        use.bit = quint8(readInteger(v.StartBit, 0));
    }
    return use;
}

// The byte holding a bit, for positions before the area's start as well.
qint64 byteOf(qint64 bit)
{
    // Rounds toward minus infinity: bits -1 and -8 lie in byte -1 and bit -9 in byte -2, where
    // plain division would put -1 in byte 0.
    return bit >= 0 ? bit / 8 : -((7 - bit) / 8);
}

void findProblems(AreaResult &a)
{
    // The uses that take room, by the bits they cover.
    struct Span
    {
        qint64 first;
        qint64 end;
        int use;
    };
    std::vector<Span> spans;
    spans.reserve(size_t(a.uses.size()));
    for (int i = 0; i < a.uses.size(); ++i) {
        const Use &u = a.uses[i];
        if (!u.placed)
            a.findings.append({Finding::Kind::NotPlaced, i});
        else if (u.length > 0)
            spans.push_back({u.firstBit(), u.endBit(), i});
    }
    // Sorted by first bit, then end; being stable, equal spans keep use order, and the earlier one
    // stays the farthest-reaching one.
    std::stable_sort(spans.begin(), spans.end(), [](const Span &x, const Span &y) {
        return x.first != y.first ? x.first < y.first : x.end < y.end;
    });

    // Each use that starts before the farthest end reached so far clashes with the use reaching it,
    // so every use taking a shared bit is named at least once.
    const Span *farthest = nullptr;
    for (const Span &span : spans) {
        // Example: spans covering bits 16-23 and 20-21. The second starts at 20, before 24, so the
        // clash runs to bit 21. That is under 8 bits, so it is recorded as bit 4 of byte 2.
        if (farthest && farthest->end > span.first) {
            const qint64 end = std::min(span.end, farthest->end);
            Finding clash{Finding::Kind::Overlap, span.use, farthest->use, byteOf(span.first),
                          byteOf(end - 1)};
            if (end - span.first < 8)
                clash.bit = int(span.first - byteOf(span.first) * 8);
            a.findings.append(clash);
        }
        // Checked for every span whether or not it also overlaps; the finding carries the use's
        // own position as its first value.
        if (span.first < 0 || span.end > qint64(a.size) * 8)
            a.findings.append(
                {Finding::Kind::PastTheEnd, span.use, -1, a.uses[span.use].position, byteOf(span.end - 1)});
        // Points into spans, which is not resized during the loop, so the pointer stays valid.
        if (!farthest || span.end > farthest->end)
            farthest = &span;
    }

    // Free bytes: what the uses (inside the area) leave between them.
    qint64 next = 0;
    for (const Span &span : spans) {
        const qint64 first = std::max<qint64>(0, byteOf(span.first));
        if (first > next && next < a.size)
            a.gaps.append({next, std::min<qint64>(first, a.size) - 1});
        next = std::max(next, byteOf(span.end - 1) + 1);
    }
    if (next < a.size)
        a.gaps.append({next, a.size - 1});
}

QString listName(Area area)
{
    return area == Area::Read ? QStringLiteral("read") : QStringLiteral("write");
}

QString bytes(qint64 first, qint64 last)
{
    return first == last ? QStringLiteral("byte %1").arg(first)
                         : QStringLiteral("bytes %1-%2").arg(first).arg(last);
}

} // namespace

// Starts from the defaults of Sizes and ParGenValues; only an Unreadable load fails, so every
// other load result still yields sizes.
bool readSizes(const QString &parGenPath, Sizes &sizes, QString *error)
{
    sizes = Sizes();
    ParGenValues values = ParGenValues::defaults();
    if (ParGenFile::load(parGenPath, values, error) == ParGenFile::LoadResult::Unreadable)
        return false;
    // A count that is not a number is taken as the device description takes it.
    sizes.read = readInteger(values.text(ParGenField::PROFINET_NB_OUT), sizes.read);
    // The write area's size comes from PROFINET_NB_IN, as the read area's comes from
    // PROFINET_NB_OUT.
    sizes.write = readInteger(values.text(ParGenField::PROFINET_NB_IN), sizes.write);
    // Without the diagnosis flag the address keeps its Sizes default; text that is no number gives
    // -1, and compute adds no diagnosis use for a negative address.
    if (values.isOn(ParGenField::PROFINET_ENABLE_DIAGNOSTIC))
        sizes.diagnosisAddress = readInteger(values.text(ParGenField::PROFINET_DIAGNOSTIC_ADDRESS), -1);
    return true;
}

qint64 variableLength(Area area, const TOPC_UA_Variable &v)
{
    // By the data type's code: what its text would give, without building the text.
    if (area == Area::Write)
        return layoutLengthOfCode(v.dataType);
    // A read variable's length is the Tot of readRange over its array, start and length texts.
    return readRange(v.VarArray, v.Start, v.Len, typeSizeOfCode(v.dataType), isStringTypeCode(v.dataType))
        .Tot;
}

Result compute(const OpcUaServerList &servers, const Sizes &sizes, const GridRows &gridRows)
{
    Result result;
    result.read.area = Area::Read;
    // Negative sizes become 0, so any placed use with a length is then past the end.
    result.read.size = std::max(0, sizes.read);
    result.write.area = Area::Write;
    result.write.size = std::max(0, sizes.write);
    // The diagnosis use goes first in the read list, with DiagnosisBytes as its length and its
    // other fields left at the Use defaults.
    if (sizes.diagnosisAddress >= 0) {
        Use diagnosis;
        diagnosis.position = sizes.diagnosisAddress;
        diagnosis.length = DiagnosisBytes;
        diagnosis.positionText = QString::number(sizes.diagnosisAddress);
        result.read.uses.append(diagnosis);
    }
    // Counts every variable, enabled or not, so the reservations are upper bounds; the read side
    // adds one for the diagnosis use.
    qsizetype variables[2] = {};
    for (const TOPC_UA_Server &server : servers) {
        variables[0] += server.Var_List_R.size();
        variables[1] += server.Var_List_W.size();
    }
    result.read.uses.reserve(variables[0] + 1);
    result.write.uses.reserve(variables[1]);
    // s counts every server, disabled ones too, so Use.server is the server's index in the list.
    for (int s = 0; s < servers.size(); ++s) {
        const TOPC_UA_Server &server = servers[s];
        // A disabled server does not reach the device, nor do its variables.
        if (!server.Enable)
            continue;
        for (Area area : {Area::Read, Area::Write}) {
            const QList<TOPC_UA_Variable> &list = area == Area::Read ? server.Var_List_R : server.Var_List_W;
            const QList<int> &rows = area == Area::Read ? gridRows.read : gridRows.write;
            AreaResult &target = area == Area::Read ? result.read : result.write;
            for (int i = 0; i < list.size(); ++i) {
                if (!list[i].Enable)
                    continue;
                // Rows come from gridRows only for the server it names, and only while it has
                // entries. Otherwise the row is the variable's one-based index, disabled ones
                // counted: the third variable is row 3 even if the first is disabled.
                const int row = (s == gridRows.server && i < rows.size()) ? rows[i] : i + 1;
                target.uses.append(useOf(area, list[i], s, row));
            }
        }
    }
    findProblems(result.read);
    findProblems(result.write);
    return result;
}

QString describe(const Use &use, Area area)
{
    if (use.isDiagnosis())
        return QStringLiteral("the PROFINET diagnosis data");
    return QStringLiteral("server %1, %2 row %3 %4")
        .arg(use.server + 1)
        .arg(listName(area))
        .arg(use.row)
        .arg(quoted(use.displayName));
}

QString describe(const AreaResult &a, const Finding &f)
{
    const Use &use = a.uses[f.use];
    // A clash shorter than a byte is named by its bit, anything else by bytes; bytes() collapses a
    // one-byte range to "byte N".
    const QString where = f.bit >= 0 ? QStringLiteral("bit %1 of byte %2").arg(f.bit).arg(f.firstByte)
                                     : bytes(f.firstByte, f.lastByte);
    switch (f.kind) {
    case Finding::Kind::Overlap:
        // The use that reached farther comes first in the text, then the one that started inside
        // it.
        return QStringLiteral("overlap in the %1 area at %2: %3 and %4")
            .arg(listName(a.area), where, describe(a.uses[f.other], a.area), describe(use, a.area));
    case Finding::Kind::PastTheEnd:
        return QStringLiteral("past the end of the %1 area (%2 bytes) at %3: %4")
            .arg(listName(a.area))
            .arg(a.size)
            .arg(where, describe(use, a.area));
    case Finding::Kind::NotPlaced:
        return QStringLiteral("no place in the %1 area: %2 has the position %3, not a number")
            .arg(listName(a.area), describe(use, a.area), quoted(use.positionText));
    }
    return QString();
}

} // namespace AreaMap
