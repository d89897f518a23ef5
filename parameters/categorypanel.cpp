/*
 * Implements a collapsible panel made of a painted header strip above a body widget. PanelHeader
 * reads the panel's caption and state when it paints and calls setCollapsed on a click.
 * CategoryPanel then shows or hides the body, places both children with layoutChildren and emits
 * heightChanged. It never resizes itself; its height is left to whoever handles that signal.
 */
#include "categorypanel.h"

#include "windowlook.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

const QColor kHeaderGradient(0xE7, 0xD8, 0xD8);
const QColor kChevronHot(220, 0, 0);

// The header strip: paints the panel's caption and state, and toggles the panel on a click.
class PanelHeader final : public QWidget
{
public:
    explicit PanelHeader(CategoryPanel *panel) : QWidget(panel), m_panel(panel)
    {
        setObjectName(QStringLiteral("Header"));
        // WA_Hover makes Qt send HoverEnter and HoverLeave, which event() turns into repaints so
        // the chevron's hot colour follows underMouse().
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        QFont font(QStringLiteral("Verdana"));
        font.setPixelSize(15);
        font.setBold(true);
        setFont(font);
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave)
            update();
        return QWidget::event(event);
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The panel toggles only when the release lands inside the header, so pressing and
        // dragging off cancels the click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_panel->setCollapsed(!m_panel->isCollapsed());
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The fill runs from the window background at the top to kHeaderGradient at the bottom,
        // with a darker line beneath.
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, WindowLook::Background);
        gradient.setColorAt(1, kHeaderGradient);
        painter.fillRect(rect(), gradient);
        painter.setPen(kHeaderGradient.darker(115));
        painter.drawLine(0, height() - 1, width(), height() - 1);

        const bool collapsed = m_panel->isCollapsed();
        // State image: a triangle pointing right when collapsed, down when expanded.
        QPainterPath triangle;
        // The triangle is centred 12 pixels from the left, and the caption starts at 24 to clear
        // it.
        const QPointF c(12, height() / 2.0);
        if (collapsed) {
            triangle.moveTo(c + QPointF(-3, -5));
            triangle.lineTo(c + QPointF(4, 0));
            triangle.lineTo(c + QPointF(-3, 5));
        } else {
            triangle.moveTo(c + QPointF(-5, -3));
            triangle.lineTo(c + QPointF(5, -3));
            triangle.lineTo(c + QPointF(0, 4));
        }
        triangle.closeSubpath();
        painter.fillPath(triangle, WindowLook::LabelGrey);

        painter.setPen(WindowLook::LabelGrey);
        // The caption ends 30 pixels before the right edge, leaving room for the chevron at width
        // - 18.
        painter.drawText(QRect(24, 0, width() - 54, height()), Qt::AlignVCenter | Qt::AlignLeft,
                         m_panel->caption());

        // Chevron: a double arrow pointing the way a click moves the panel.
        painter.setPen(QPen(underMouse() ? kChevronHot : WindowLook::LabelGrey, 2));
        const qreal x = width() - 18;
        const qreal mid = height() / 2.0;
        const qreal dir = collapsed ? 1 : -1; // down to expand, up to collapse
        for (qreal offset : {-3.0, 3.0}) {
            // In a 24-pixel header, mid is 12. Collapsed, the arrows start at 7.5 and 13.5 with
            // tips 4 lower; expanded, they start at 16.5 and 10.5 with tips 4 higher.
            const qreal y = mid + offset * dir - 1.5 * dir;
            painter.drawPolyline(QPolygonF{QPointF(x - 5, y), QPointF(x, y + 4 * dir), QPointF(x + 5, y)});
        }
    }

private:
    CategoryPanel *m_panel;
};

} // namespace

CategoryPanel::CategoryPanel(const char *objectName, QWidget *parent) : QWidget(parent)
{
    setObjectName(QString::fromLatin1(objectName));
    m_header = new PanelHeader(this);
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("Body"));
}

void CategoryPanel::setCaption(const QString &caption)
{
    m_caption = caption;
    m_header->update();
}

void CategoryPanel::setCollapsed(bool collapsed)
{
    // An unchanged state returns early, so heightChanged is never emitted without a change.
    if (collapsed == m_collapsed)
        return;
    m_collapsed = collapsed;
    // The body is hidden, not resized, and the panel keeps its own height.
    m_body->setVisible(!collapsed);
    m_header->update();
    emit heightChanged();
}

void CategoryPanel::setExpandedHeight(int height)
{
    // Heights below HeaderHeight are raised to it: 10 becomes 24, which gives a body of height 0.
    height = std::max(height, int(HeaderHeight));
    if (height == m_expandedHeight)
        return;
    m_expandedHeight = height;
    layoutChildren();
    emit heightChanged();
}

void CategoryPanel::resizeEvent(QResizeEvent *event)
{
    // The children follow the new width; their heights come from HeaderHeight and
    // m_expandedHeight, not from the panel's height.
    layoutChildren();
    QWidget::resizeEvent(event);
}

void CategoryPanel::layoutChildren()
{
    m_header->setGeometry(0, 0, width(), HeaderHeight);
    // The body is sized from the expanded height even while collapsed, so expanding shows it at
    // full size with no further layout.
    m_body->setGeometry(0, HeaderHeight, width(), std::max(0, m_expandedHeight - HeaderHeight));
}
