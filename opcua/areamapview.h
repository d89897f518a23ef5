#pragma once

#include "areamap.h"

#include <QWidget>

#include <array>
#include <vector>

// The two PROFINET data areas drawn as rows of bytes: each variable's bytes in a colour of its own
// (a single Boolean in its bit's eighth of the byte), bytes used twice in red, bytes past the end of
// the area hatched. A tooltip names what a byte holds; a click on a variable reports it.
class AreaMapView : public QWidget
{
    Q_OBJECT

public:
    explicit AreaMapView(QWidget *parent = nullptr);

    void setMap(const AreaMap::Result &map);
    const AreaMap::Result &map() const { return m_map; }

    // What the byte under a point holds.
    struct Hit
    {
        bool valid = false;
        AreaMap::Area area = AreaMap::Area::Read;
        qint64 byte = 0;
        int bit = -1; // the eighth of the byte under the point
        int use = -1; // the use drawn there, -1 for a free byte
    };
    Hit hitAt(const QPoint &point) const;
    // The tooltip of the point: the uses of its byte, their ranges, overlaps, past the end, or the free
    // range.
    QString toolTipAt(const QPoint &point) const;
    // The centre of a byte's cell, for tests and for scrolling to it.
    QPoint cellCentre(AreaMap::Area area, qint64 byte) const;

    // The texts of a use and of a finding as the editor shows them (text table).
    static QString useText(const AreaMap::Use &use, AreaMap::Area area);
    static QString findingText(const AreaMap::AreaResult &area, const AreaMap::Finding &finding);

signals:
    void useClicked(AreaMap::Area area, int server, int row);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    // One byte as drawn: who uses it whole, who uses which of its bits, how many of each.
    struct Cell
    {
        int wholeUse = -1;
        int wholeCount = 0;
        std::array<int, 8> bitUse;
        std::array<quint8, 8> bitCount{};
        Cell() { bitUse.fill(-1); }
        bool isFree() const;
        bool isShared() const;
    };
    struct Panel
    {
        const AreaMap::AreaResult *area = nullptr;
        qint64 shownBytes = 0; // the area and, past its end, what variables reach
        int top = 0;           // of the title line
        std::vector<Cell> cells;
    };

    void layoutPanels();
    void buildCells(Panel &panel);
    QRect cellRect(const Panel &panel, qint64 byte) const;
    const Panel &panelOf(AreaMap::Area area) const
    {
        return area == AreaMap::Area::Read ? m_panels[0] : m_panels[1];
    }
    QColor colourOf(int use, AreaMap::Area area) const;

    AreaMap::Result m_map;
    std::array<Panel, 2> m_panels;
};
