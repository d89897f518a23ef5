#pragma once

#include <QList>
#include <QScrollArea>

class CategoryPanel;

// A vertical stack of collapsible panels in a scroll area. The visible panels stand one under the
// other in the order they were added; a vertical scroll bar appears when they do not fit.
// The mouse wheel anywhere over the group scrolls it by the system's number of wheel lines.
class CategoryPanelGroup : public QScrollArea
{
    Q_OBJECT

public:
    // One wheel line, in pixels.
    static constexpr int LineStep = 8;

    explicit CategoryPanelGroup(const char *objectName, QWidget *parent = nullptr);

    // Creates a panel at the end of the stack.
    CategoryPanel *addPanel(const char *objectName);
    const QList<CategoryPanel *> &panels() const { return m_panels; }

    // Places the visible panels one under the other from the top; each panel's top is the previous
    // panel's top plus its height.
    void restack();
    // The height of the stacked visible panels.
    int stackedHeight() const;

    // Scrolls by whole lines, up or down.
    void scrollLines(int lines, bool up);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void turnWheel(QWheelEvent *event);

    QWidget *m_stack = nullptr;
    QList<CategoryPanel *> m_panels;
    int m_wheelRemainder = 0;
};
