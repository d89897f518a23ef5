#pragma once

#include <QWidget>

class QLabel;

// A collapsible panel of a panel group: a header with its caption, an image showing whether the
// panel is expanded, and a chevron that turns red under the mouse; a click on the header collapses
// or expands the panel. Rows are placed on body() at fixed positions.
class CategoryPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int HeaderHeight = 24;

    explicit CategoryPanel(const char *objectName, QWidget *parent = nullptr);

    QWidget *body() const { return m_body; }
    QWidget *header() const { return m_header; }

    QString caption() const { return m_caption; }
    void setCaption(const QString &caption);

    bool isCollapsed() const { return m_collapsed; }
    void setCollapsed(bool collapsed);

    // The height when expanded, header included; collapsed, the panel is only its header.
    int expandedHeight() const { return m_expandedHeight; }
    void setExpandedHeight(int height);
    int currentHeight() const { return m_collapsed ? HeaderHeight : m_expandedHeight; }

signals:
    // The panel's height changed: the group stacks its panels again.
    void heightChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutChildren();

    QWidget *m_header = nullptr;
    QWidget *m_body = nullptr;
    QString m_caption;
    bool m_collapsed = false;
    int m_expandedHeight = HeaderHeight;
};
