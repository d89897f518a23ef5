/*
 * Shows the PROFINET data areas of a configuration. It reads the area sizes from ParGen.xml and
 * the OPC UA server list from the client file, then computes the read and write areas with
 * AreaMap::compute. Each area's uses are printed in byte order, with its free gaps, followed by
 * every finding, either as text or as one indented JSON document. The helpers only format the
 * computed Result. Findings decide the exit code: with none the job succeeds, and with any it
 * prints a count by kind to the error stream and returns CheckFailed.
 */
#include "clijob.h"

#include "areamap.h"
#include "opcuaclientfile.h"
#include "pargenfile.h"
#include "pargenschema.h"
#include "quotedtext.h"
#include "textutil.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using namespace AreaMap;

// Read variables fill the PLC's input data, sized by PROFINET_NB_OUT; write variables its output data.
const char *sizeElement(Area area)
{
    return parGenField(area == Area::Read ? ParGenField::PROFINET_NB_OUT : ParGenField::PROFINET_NB_IN)
        .element;
}
const char *areaName(Area area)
{
    return area == Area::Read ? "read" : "write";
}

QString byteRange(qint64 first, qint64 last)
{
    // A single byte prints as its number, a range as first-last: (4, 4) gives "4", (4, 7) gives
    // "4-7".
    return first == last ? QString::number(first) : QStringLiteral("%1-%2").arg(first).arg(last);
}

// The uses of an area in byte order, those without a place last.
QList<int> inByteOrder(const AreaResult &a)
{
    // Indices are sorted rather than the uses themselves, so each index still points into a.uses
    // for the lookups the callers make.
    QList<int> order(a.uses.size());
    std::iota(order.begin(), order.end(), 0);
    // stable_sort keeps the computed order among uses with the same first bit and among all uses
    // without a place.
    std::stable_sort(order.begin(), order.end(), [&a](int x, int y) {
        const Use &ux = a.uses[x];
        const Use &uy = a.uses[y];
        // When exactly one of the two is placed, the placed one sorts first.
        if (ux.placed != uy.placed)
            return ux.placed;
        return ux.firstBit() < uy.firstBit();
    });
    return order;
}

void printArea(const AreaResult &a)
{
    printOut(QStringLiteral("%1 area, %2 bytes (%3)")
                 .arg(QLatin1String(areaName(a.area)))
                 .arg(a.size)
                 .arg(QLatin1String(sizeElement(a.area))));
    printOut(QStringLiteral("  %1 %2 %3 %4 %5")
                 .arg(QStringLiteral("bytes"), -12)
                 .arg(QStringLiteral("bit"), -3)
                 .arg(QStringLiteral("server"), -6)
                 .arg(QStringLiteral("row"), -4)
                 .arg(QStringLiteral("display name")));
    for (int i : inByteOrder(a)) {
        const Use &u = a.uses[i];
        // "?" marks a use without a place, "-" a placed use of zero length; any other use shows
        // its byte range.
        const QString bytes = !u.placed      ? QStringLiteral("?")
                              : u.length > 0 ? byteRange(u.position, u.lastByte())
                                             : QStringLiteral("-");
        printOut(
            QStringLiteral("  %1 %2 %3 %4 %5")
                .arg(bytes, -12)
                .arg(u.bit >= 0 ? QString::number(u.bit) : QString(), -3)
                .arg(u.isDiagnosis() ? QStringLiteral("-") : QString::number(u.server + 1), -6)
                .arg(u.isDiagnosis() ? QStringLiteral("-") : QString::number(u.row), -4)
                .arg(u.isDiagnosis() ? QStringLiteral("PROFINET diagnosis") : escapeControl(u.displayName)));
    }
    QStringList free;
    for (const Gap &g : a.gaps)
        free << byteRange(g.first, g.last);
    // "none" is printed when the area has no gaps.
    printOut(QStringLiteral("  free: %1")
                 .arg(free.isEmpty() ? QStringLiteral("none") : free.join(QStringLiteral(", "))));
}

QJsonValue orNull(bool present, qint64 value)
{
    // An absent value becomes JSON null, so the key is present in every use object.
    return present ? QJsonValue(value) : QJsonValue();
}

QJsonObject useJson(const Use &u, Area area)
{
    QJsonObject o;
    // The diagnosis use carries only this flag in place of server, list, row and name; the
    // position fields follow for both kinds.
    if (u.isDiagnosis()) {
        o[QStringLiteral("diagnosis")] = true;
    } else {
        o[QStringLiteral("server")] = u.server + 1;
        o[QStringLiteral("list")] = QLatin1String(areaName(area));
        o[QStringLiteral("row")] = u.row;
        o[QStringLiteral("displayName")] = u.displayName;
    }
    o[QStringLiteral("position")] = u.positionText;
    // Byte fields are set only for a placed use with a nonzero length, matching the text output's
    // "?" and "-".
    o[QStringLiteral("firstByte")] = orNull(u.placed && u.length > 0, u.position);
    o[QStringLiteral("lastByte")] = orNull(u.placed && u.length > 0, u.lastByte());
    o[QStringLiteral("length")] = u.length;
    o[QStringLiteral("bit")] = orNull(u.bit >= 0, u.bit);
    return o;
}

QJsonObject areaJson(const AreaResult &a)
{
    QJsonArray uses;
    for (int i : inByteOrder(a))
        uses.append(useJson(a.uses[i], a.area));
    QJsonArray free;
    for (const Gap &g : a.gaps)
        free.append(
            QJsonObject{{QStringLiteral("firstByte"), g.first}, {QStringLiteral("lastByte"), g.last}});
    return {{QStringLiteral("size"), a.size},
            {QStringLiteral("sizeFrom"), QLatin1String(sizeElement(a.area))},
            {QStringLiteral("uses"), uses},
            {QStringLiteral("free"), free}};
}

QJsonObject findingJson(const AreaResult &a, const Finding &f)
{
    // Indexed by int(f.kind), so the order must follow Finding::Kind; the counts in runMapJob use
    // the same order for their message.
    static const char *const kinds[] = {"overlap", "pastTheEnd", "notPlaced"};
    QJsonArray uses;
    // The other use of the finding, when there is one, is listed before the use itself.
    if (f.other >= 0)
        uses.append(useJson(a.uses[f.other], a.area));
    uses.append(useJson(a.uses[f.use], a.area));
    // A NotPlaced finding has no bytes to report, so its byte fields are null.
    const bool placed = f.kind != Finding::Kind::NotPlaced;
    return {{QStringLiteral("kind"), QLatin1String(kinds[int(f.kind)])},
            {QStringLiteral("area"), QLatin1String(areaName(a.area))},
            {QStringLiteral("firstByte"), orNull(placed, f.firstByte)},
            {QStringLiteral("lastByte"), orNull(placed, f.lastByte)},
            {QStringLiteral("bit"), orNull(f.bit >= 0, f.bit)},
            {QStringLiteral("uses"), uses},
            {QStringLiteral("message"), describe(a, f)}};
}

} // namespace

// The PROFINET data areas of a configuration: who uses which bytes, overlaps, overflows, free bytes.
int runMapJob(const QStringList &arguments)
{
    QStringList args = arguments;
    const bool json = takeFlag(args, QStringLiteral("--json"));
    if (args.size() != 1) {
        printError(QStringLiteral("usage: cfg4416 map CONFIG [--json]"));
        return CliExit::Error;
    }
    const QString folder = resolveConfigFolder(args.first());
    if (folder.isEmpty())
        return CliExit::Error;

    Sizes sizes;
    QString error;
    if (!readSizes(QDir(folder).filePath(QStringLiteral("ParGen.xml")), sizes, &error)) {
        printError(error);
        return CliExit::Error;
    }
    const QString clientPath = QDir(folder).filePath(QString::fromLatin1(OpcUaClientFile::FileName));
    OpcUaServerList servers;
    // Only Failed stops the job; any other status goes on with whatever list load left in servers.
    if (OpcUaClientFile::load(clientPath, servers, &error) == OpcUaClientFile::Status::Failed) {
        printError(QStringLiteral("%1: %2").arg(clientPath, error));
        return CliExit::Error;
    }

    const Result map = compute(servers, sizes);
    if (json) {
        QJsonArray findings;
        // Findings of the read area come before those of the write area, in both output forms.
        for (const AreaResult *a : {&map.read, &map.write}) {
            for (const Finding &f : a->findings)
                findings.append(findingJson(*a, f));
        }
        const QJsonObject root{{QStringLiteral("read"), areaJson(map.read)},
                               {QStringLiteral("write"), areaJson(map.write)},
                               {QStringLiteral("findings"), findings}};
        // trimmed drops the trailing newline of the indented output before printOut adds its own
        // line end.
        printOut(QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Indented)).trimmed());
    } else {
        printArea(map.read);
        printArea(map.write);
        for (const AreaResult *a : {&map.read, &map.write}) {
            for (const Finding &f : a->findings)
                printOut(describe(*a, f));
        }
    }
    // Findings make the job fail in both output forms, after the map has been printed.
    if (!map.hasFindings())
        return CliExit::Success;
    // One counter per Finding::Kind, in the order of kinds[] in findingJson: overlaps, past the
    // end, not placed.
    int counts[3] = {};
    for (const AreaResult *a : {&map.read, &map.write}) {
        for (const Finding &f : a->findings)
            ++counts[int(f.kind)];
    }
    printError(QStringLiteral("%1: %2 overlaps, %3 past the end, %4 without a place")
                   .arg(clientPath)
                   .arg(counts[0])
                   .arg(counts[1])
                   .arg(counts[2]));
    return CliExit::CheckFailed;
}
