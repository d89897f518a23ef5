/*
 * Draws the read and write areas of an AreaMap::Result as grids of byte cells, 32 to a row, and
 * answers pointer queries on them. setMap copies the result and points each of the two panels at
 * its area. It then builds one Cell per shown byte, counting whole-byte and per-bit uses, stacks
 * the panels one below the other and sizes the widget to fit. Painting, hit testing, tooltips and
 * clicks all read those cells and panel tops, so they rely on setMap having run; the constructor
 * runs it with an empty result. All texts come from the text table through MessageText and textAt.
 */
#include "areamapview.h"

#include "messagetext.h"
#include "quotedtext.h"
#include "texttable.h"
#include "textutil.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

namespace {

// Text-table entries for titles, use names, ranges and tooltip lines. ClientVerify's line() uses
// the two use-name entries as well, so a verify finding names its row the same way the map does.
enum : int
{
    kReadTitle = 1338,
    kWriteTitle = 1339,
    kReadUse = 1340,
    kWriteUse = 1341,
    kDiagnosis = 1342,
    kBytes = 1343,
    kBit = 1344,
    kOverlapsWith = 1345,
    kPastTheEnd = 1346,
    kNoPosition = 1347,
    kFree = 1348,
};

// Pixel geometry: with 32 bytes to a row, byte 70 lies in row 2, column 6.
constexpr int kBytesPerRow = 32;
constexpr int kCellWidth = 26;
constexpr int kCellHeight = 18;
constexpr int kLeft = 56;  // the row's first byte number
constexpr int kTitle = 24; // the area's title line
constexpr int kGap = 14;   // between the two areas
// Past its end an area is drawn only so far: a position far off is a finding, not a picture.
constexpr qint64 kMostPastTheEnd = 512;
// A tooltip names at most this many uses of a byte.
constexpr int kMostInTooltip = 8;

// Red is kept for shared bytes, and colourOf keeps the hues of uses away from it.
const QColor kShared(224, 48, 48);
const QColor kFreeColour(252, 252, 252);
const QColor kFreeBits(225, 225, 225);
const QColor kGrid(200, 200, 200);
const QColor kDiagnosisColour(150, 150, 172);

// A single Boolean is named by its bit within the byte and the byte that holds it, so bit 11 at
// position 4 gives bit 3 of byte 5. Anything else is named by its first and last byte.
QString rangeText(const AreaMap::Use &use)
{
    if (use.bit >= 0)
        return MessageText::formatted(kBit, {use.bit % 8, use.position + use.bit / 8}).render();
    return MessageText::formatted(kBytes, {use.position, use.lastByte()}).render();
}

// Skips unplaced and zero-length uses, the same way buildCells does, so the tooltip lists only
// what the cells were built from.
bool covers(const AreaMap::Use &use, qint64 byte)
{
    return use.placed && use.length > 0 && byte >= use.position && byte <= use.lastByte();
}

} // namespace

// A byte is free only when no whole-byte use takes it and none of its eight bits is taken.
bool AreaMapView::Cell::isFree() const
{
    if (wholeCount > 0)
        return false;
    for (quint8 c : bitCount) {
        if (c > 0)
            return false;
    }
    return true;
}

// A byte is shared when one bit is taken twice, when two uses take the whole byte, or when a
// whole-byte use meets any bit use. Two Booleans on different bits of one byte are not shared.
bool AreaMapView::Cell::isShared() const
{
    int bits = 0;
    for (quint8 c : bitCount) {
        if (c > 1)
            return true;
        bits += c;
    }
    return wholeCount > 1 || (wholeCount > 0 && bits > 0);
}

// Starting from an empty result gives both panels a valid area pointer and at least one row of
// cells before any paint or hit test.
AreaMapView::AreaMapView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("P_Area_Map"));
    // Tooltips arrive as ToolTip events and clicks as presses, so mouse move events are not
    // needed.
    setMouseTracking(false);
    setMap(AreaMap::Result());
}

// The diagnosis data has a fixed text. A variable is named by its server number counted from 1,
// its row, and its display name with control characters escaped.
QString AreaMapView::useText(const AreaMap::Use &use, AreaMap::Area area)
{
    if (use.isDiagnosis())
        return textAt(kDiagnosis);
    return MessageText::formatted(area == AreaMap::Area::Read ? kReadUse : kWriteUse,
                                  {use.server + 1, use.row})
        .value(escapeControl(use.displayName))
        .render();
}

// An Overlap names the clashing bit or byte range and both uses, the later one first. PastTheEnd
// names the range that reaches past the area. NotPlaced quotes the position as typed. f.use and
// f.other must be valid indices into area.uses.
QString AreaMapView::findingText(const AreaMap::AreaResult &area, const AreaMap::Finding &f)
{
    const AreaMap::Use &use = area.uses[f.use];
    switch (f.kind) {
    case AreaMap::Finding::Kind::Overlap: {
        const QString where = f.bit >= 0 ? MessageText::formatted(kBit, {f.bit, f.firstByte}).render()
                                         : MessageText::formatted(kBytes, {f.firstByte, f.lastByte}).render();
        return where + QStringLiteral(": ") + useText(use, area.area) + QStringLiteral(" - ") +
               textAt(kOverlapsWith) + useText(area.uses[f.other], area.area);
    }
    case AreaMap::Finding::Kind::PastTheEnd:
        return MessageText::formatted(kBytes, {f.firstByte, f.lastByte}).render() + QStringLiteral(": ") +
               useText(use, area.area) + QStringLiteral(" - ") + textAt(kPastTheEnd);
    case AreaMap::Finding::Kind::NotPlaced:
        return useText(use, area.area) + QStringLiteral(" - ") + textAt(kNoPosition) +
               quoted(use.positionText);
    }
    return QString();
}

// The panels hold pointers into m_map, so they are set again after every copy. Pointing them at
// the argument instead would leave them dangling once the caller's result is gone.
void AreaMapView::setMap(const AreaMap::Result &map)
{
    m_map = map;
    m_panels[0].area = &m_map.read;
    m_panels[1].area = &m_map.write;
    for (Panel &panel : m_panels)
        buildCells(panel);
    layoutPanels();
    update();
}

// The shown bytes are the area size, extended to the furthest byte a placed use reaches but at
// most 512 bytes past the end, then rounded up to whole rows, with at least one row. Example: size
// 40 and a use ending at byte 70 give end 71, which rounds up to 96 shown bytes.
void AreaMapView::buildCells(Panel &panel)
{
    const AreaMap::AreaResult &a = *panel.area;
    qint64 end = a.size;
    for (const AreaMap::Use &u : a.uses) {
        if (u.placed && u.length > 0)
            end = std::max(end, std::min(u.lastByte() + 1, qint64(a.size) + kMostPastTheEnd));
    }
    panel.shownBytes = std::max<qint64>(kBytesPerRow, (end + kBytesPerRow - 1) / kBytesPerRow * kBytesPerRow);
    panel.cells.assign(size_t(panel.shownBytes), Cell());
    // Each cell keeps the first use index that takes it, which is the one drawn, and a count of
    // all uses, which isShared reads.
    for (int i = 0; i < a.uses.size(); ++i) {
        const AreaMap::Use &u = a.uses[i];
        if (!u.placed || u.length <= 0)
            continue;
        // Negative positions are clamped to 0, and the last byte to the shown range, so a use
        // reaching past the 512-byte limit is cut off.
        const qint64 first = std::max<qint64>(0, u.position);
        const qint64 last = std::min(u.lastByte(), panel.shownBytes - 1);
        // A single Boolean marks one bit of one byte: bit 11 at position 4 marks bit 3 of byte 5.
        if (u.bit >= 0) {
            const qint64 byte = u.position + u.bit / 8;
            if (byte >= 0 && byte < panel.shownBytes) {
                Cell &cell = panel.cells[size_t(byte)];
                const int bit = u.bit % 8;
                if (cell.bitUse[size_t(bit)] < 0)
                    cell.bitUse[size_t(bit)] = i;
                // The count stops at 255 so that it fits in a quint8.
                cell.bitCount[size_t(bit)] = quint8(std::min(255, cell.bitCount[size_t(bit)] + 1));
            }
            continue;
        }
        for (qint64 byte = first; byte <= last; ++byte) {
            Cell &cell = panel.cells[size_t(byte)];
            if (cell.wholeUse < 0)
                cell.wholeUse = i;
            ++cell.wholeCount;
        }
    }
}

// Each panel takes a title line, its rows of cells and a gap; for 64 shown bytes that is 24 + 2*18
// + 14 = 74 pixels. The minimum width is 56 + 32*26 + 8 = 896, which fits the byte numbers, the
// cells and a margin.
void AreaMapView::layoutPanels()
{
    int top = 0;
    for (Panel &panel : m_panels) {
        panel.top = top;
        top += kTitle + int(panel.shownBytes / kBytesPerRow) * kCellHeight + kGap;
    }
    setMinimumSize(kLeft + kBytesPerRow * kCellWidth + 8, top);
    resize(std::max(width(), minimumWidth()), top);
}

// Byte 70 gives column 6 and row 2, so x = 56 + 6*26 = 212 and y = top + 24 + 2*18.
QRect AreaMapView::cellRect(const Panel &panel, qint64 byte) const
{
    const int row = int(byte / kBytesPerRow);
    const int column = int(byte % kBytesPerRow);
    return QRect(kLeft + column * kCellWidth, panel.top + kTitle + row * kCellHeight, kCellWidth,
                 kCellHeight);
}

QPoint AreaMapView::cellCentre(AreaMap::Area area, qint64 byte) const
{
    return cellRect(panelOf(area), byte).center();
}

QColor AreaMapView::colourOf(int index, AreaMap::Area area) const
{
    const AreaMap::Use &use = m_map.area(area).uses[index];
    if (use.isDiagnosis())
        return kDiagnosisColour;
    // Uses next to each other in the lists lie far apart on the colour wheel (the golden angle), and
    // every other one is paler, so neighbours in the area rarely look alike.
    // Reds are left out: they mark bytes used twice.
    const int hue = 30 + int(std::fmod(index * 137.508, 300.0));
    return QColor::fromHsv(hue, index % 2 ? 90 : 150, index % 3 ? 240 : 215);
}

// For each panel this draws the title with the area size, then every cell, with the byte number at
// the start of each row. The fill is chosen in this order: free, shared red, the first whole use's
// colour, or per-bit stripes. The hatch for bytes at or past the area size goes over any fill, and
// the grid lines go on last.
void AreaMapView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().window());
    const QFont normal = font();
    QFont small = normal;
    small.setPointSizeF(normal.pointSizeF() * 0.85);
    for (const Panel &panel : m_panels) {
        const AreaMap::AreaResult &a = *panel.area;
        const bool read = a.area == AreaMap::Area::Read;
        QFont bold = normal;
        bold.setBold(true);
        p.setFont(bold);
        p.setPen(palette().windowText().color());
        p.drawText(QRect(4, panel.top, width() - 8, kTitle), Qt::AlignLeft | Qt::AlignVCenter,
                   MessageText::formatted(read ? kReadTitle : kWriteTitle, {a.size}).render());
        p.setFont(small);
        for (qint64 byte = 0; byte < panel.shownBytes; ++byte) {
            const QRect r = cellRect(panel, byte);
            if (byte % kBytesPerRow == 0) {
                p.setPen(palette().windowText().color());
                p.drawText(QRect(0, r.top(), kLeft - 6, kCellHeight), Qt::AlignRight | Qt::AlignVCenter,
                           QString::number(byte));
            }
            const Cell &cell = panel.cells[size_t(byte)];
            if (cell.isFree()) {
                p.fillRect(r, kFreeColour);
            } else if (cell.isShared()) {
                p.fillRect(r, kShared);
            } else if (cell.wholeUse >= 0) {
                p.fillRect(r, colourOf(cell.wholeUse, a.area));
            } else {
                // Bit 0 on the right, as a byte is written; the free bits of the byte in grey.
                p.fillRect(r, kFreeBits);
                for (int bit = 0; bit < 8; ++bit) {
                    if (cell.bitUse[size_t(bit)] < 0)
                        continue;
                    // Bit b takes the eighth of the cell from (7-b)/8 to (8-b)/8 of its width, so
                    // bit 7 is leftmost; in a 26-pixel cell, bit 0 spans offsets 22 to 26.
                    const int x0 = r.left() + (7 - bit) * r.width() / 8;
                    const int x1 = r.left() + (8 - bit) * r.width() / 8;
                    p.fillRect(QRect(x0, r.top(), x1 - x0, r.height()),
                               colourOf(cell.bitUse[size_t(bit)], a.area));
                }
            }
            if (byte >= a.size)
                p.fillRect(r, QBrush(QColor(60, 60, 60), Qt::BDiagPattern));
            p.setPen(kGrid);
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
    }
}

// Finds the panel whose cell rows contain the point's y; a point on a title line matches none, and
// a point beside the grid in that band gives an invalid hit. The bit is read from x, reversed as
// in painting: offset 3 gives 7 - 24/26 = 7. The use is the whole-byte use, else the Boolean on
// that bit, else any Boolean in the byte, so a click on a free bit still reports the byte's
// variable.
AreaMapView::Hit AreaMapView::hitAt(const QPoint &point) const
{
    Hit hit;
    for (const Panel &panel : m_panels) {
        const int top = panel.top + kTitle;
        const int rows = int(panel.shownBytes / kBytesPerRow);
        if (point.y() < top || point.y() >= top + rows * kCellHeight)
            continue;
        if (point.x() < kLeft || point.x() >= kLeft + kBytesPerRow * kCellWidth)
            return hit;
        const int column = (point.x() - kLeft) / kCellWidth;
        hit.valid = true;
        hit.area = panel.area->area;
        hit.byte = qint64((point.y() - top) / kCellHeight) * kBytesPerRow + column;
        hit.bit = 7 - ((point.x() - kLeft) % kCellWidth) * 8 / kCellWidth;
        const Cell &cell = panel.cells[size_t(hit.byte)];
        hit.use = cell.wholeUse >= 0 ? cell.wholeUse : cell.bitUse[size_t(hit.bit)];
        if (hit.use < 0) {
            for (int use : cell.bitUse) {
                if (use >= 0) {
                    hit.use = use;
                    break;
                }
            }
        }
        return hit;
    }
    return hit;
}

// Lists every placed use that covers the byte, in the area's order, joined by the overlap text, up
// to 8 of them and then a count of the rest. A byte with no use gets the free range of the gap
// that holds it. Bytes at or past the area size also get the past-the-end line.
QString AreaMapView::toolTipAt(const QPoint &point) const
{
    const Hit hit = hitAt(point);
    if (!hit.valid)
        return QString();
    const AreaMap::AreaResult &a = m_map.area(hit.area);
    QStringList lines;
    int named = 0;
    int others = 0;
    for (const AreaMap::Use &use : a.uses) {
        if (!covers(use, hit.byte))
            continue;
        if (named == kMostInTooltip) {
            ++others;
            continue;
        }
        if (named > 0)
            lines << textAt(kOverlapsWith);
        lines << useText(use, a.area) << rangeText(use);
        ++named;
    }
    if (others > 0)
        lines << QStringLiteral("... (+%1)").arg(others);
    if (named == 0) {
        for (const AreaMap::Gap &gap : a.gaps) {
            if (hit.byte >= gap.first && hit.byte <= gap.last)
                lines << MessageText::formatted(kFree, {gap.first, gap.last}).render();
        }
    }
    if (hit.byte >= a.size)
        lines << textAt(kPastTheEnd);
    return lines.join(u'\n');
}

// Only left clicks on a variable emit useClicked, since the diagnosis data has no server or row to
// report. The event is passed on to QWidget either way.
void AreaMapView::mousePressEvent(QMouseEvent *event)
{
    const Hit hit = hitAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && hit.valid && hit.use >= 0) {
        const AreaMap::Use &use = m_map.area(hit.area).uses[hit.use];
        if (!use.isDiagnosis())
            emit useClicked(hit.area, use.server, use.row);
    }
    QWidget::mousePressEvent(event);
}

// The tooltip is built for the event's point each time. An empty text hides any tip already shown,
// and the event counts as handled.
bool AreaMapView::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto *help = static_cast<QHelpEvent *>(event);
        const QString tip = toolTipAt(help->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    return QWidget::event(event);
}
