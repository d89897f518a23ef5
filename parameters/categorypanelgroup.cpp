#include "categorypanelgroup.h"

#include "categorypanel.h"

#include <QApplication>
#include <QEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace {
// Angle delta of one wheel notch.
constexpr int kNotch = 120;
} // namespace

CategoryPanelGroup::CategoryPanelGroup(const char *objectName, QWidget *parent) : QScrollArea(parent)
{
    setObjectName(QString::fromLatin1(objectName));
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setSingleStep(LineStep);
    verticalScrollBar()->setTracking(true); // the panels follow the thumb while it is dragged
    m_stack = new QWidget;
    m_stack->setObjectName(QStringLiteral("Stack"));
    m_stack->installEventFilter(this);
    setWidget(m_stack);
    setWidgetResizable(true);
}

CategoryPanel *CategoryPanelGroup::addPanel(const char *objectName)
{
    auto *panel = new CategoryPanel(objectName, m_stack);
    m_panels << panel;
    connect(panel, &CategoryPanel::heightChanged, this, &CategoryPanelGroup::restack);
    restack();
    return panel;
}

int CategoryPanelGroup::stackedHeight() const
{
    int height = 0;
    for (const CategoryPanel *panel : m_panels) {
        if (!panel->isHidden())
            height += panel->currentHeight();
    }
    return height;
}

void CategoryPanelGroup::restack()
{
    int top = 0;
    for (CategoryPanel *panel : m_panels) {
        if (panel->isHidden())
            continue;
        panel->setGeometry(0, top, m_stack->width(), panel->currentHeight());
        top += panel->currentHeight();
    }
    // The scroll area keeps the stack at least this high and shows the scroll bar when it must.
    m_stack->setMinimumHeight(top);
}

void CategoryPanelGroup::scrollLines(int lines, bool up)
{
    for (int i = 0; i < lines; ++i)
        verticalScrollBar()->triggerAction(up ? QAbstractSlider::SliderSingleStepSub
                                              : QAbstractSlider::SliderSingleStepAdd);
}

void CategoryPanelGroup::showEvent(QShowEvent *event)
{
    // The wheel is caught before any field under the pointer sees it, as long as the group is shown.
    qApp->installEventFilter(this);
    QScrollArea::showEvent(event);
}

void CategoryPanelGroup::hideEvent(QHideEvent *event)
{
    qApp->removeEventFilter(this);
    QScrollArea::hideEvent(event);
}

void CategoryPanelGroup::turnWheel(QWheelEvent *event)
{
    event->accept();
    const int delta = event->angleDelta().y();
    if (delta == 0)
        return;
    // High-resolution wheels send fractions of a notch; whole notches scroll.
    if ((m_wheelRemainder > 0) != (delta > 0))
        m_wheelRemainder = 0;
    m_wheelRemainder += delta;
    const int lines = QApplication::wheelScrollLines();
    while (std::abs(m_wheelRemainder) >= kNotch) {
        const bool up = m_wheelRemainder > 0;
        m_wheelRemainder -= up ? kNotch : -kNotch;
        if (lines >= 1)
            scrollLines(lines, up);
    }
}

bool CategoryPanelGroup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_stack && event->type() == QEvent::Resize)
        restack();
    // Every wheel turn over the group's client area scrolls the group, whichever field is under the
    // pointer; elsewhere (title, buttons, the scroll bar itself) the wheel goes its usual way.
    if (event->type() == QEvent::Wheel && watched->isWidgetType()) {
        auto *target = static_cast<QWidget *>(watched);
        if (target == viewport() || viewport()->isAncestorOf(target)) {
            turnWheel(static_cast<QWheelEvent *>(event));
            return true;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}
