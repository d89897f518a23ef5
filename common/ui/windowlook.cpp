/*
 * Builds the program's common window elements: the background palette and Verdana font, grey
 * labels, flat buttons styled from Background, OK/Cancel bars, standard-icon buttons and the
 * two-label title panel. Callers apply the look to a window first and then create its parts with
 * the make functions.
 */
#include "windowlook.h"

#include "appidentity.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace WindowLook {

void applyWindowLook(QWidget *window)
{
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Background);
    palette.setColor(QPalette::Button, Background);
    window->setPalette(palette);
    // Without auto-fill the Window colour of the palette is not painted behind the widget.
    window->setAutoFillBackground(true);
    QFont font(QStringLiteral("Verdana"));
    font.setPointSize(8);
    // Set on the window, so child widgets that don't set their own font inherit it.
    window->setFont(font);
}

QLabel *makeLabel(QWidget *parent, const char *objectName, QPoint topLeft, bool bold)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(objectName));
    label->move(topLeft);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, LabelGrey);
    label->setPalette(palette);
    if (bold) {
        // Taken from the label itself so only the weight changes from the inherited font.
        QFont font = label->font();
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

QPushButton *makeFlatButton(QWidget *parent, const char *objectName, const QRect &geometry)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setGeometry(geometry);
    button->setFlat(true);
    // The hover border and pressed background use the same values as PressedOrange. The normal
    // background is filled in from Background.
    button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding-left: 8px; border: 1px solid "
                                         "rgb(200,200,190); background: rgb(%1,%2,%3); }"
                                         "QPushButton:hover { border-color: rgb(255,128,0); }"
                                         "QPushButton:pressed { background: rgb(255,128,0); }")
                              .arg(Background.red())
                              .arg(Background.green())
                              .arg(Background.blue()));
    return button;
}

QPushButton *makeBarButton(QWidget *parent, const char *objectName, int width)
{
    QPushButton *button = makeFlatButton(parent, objectName, {0, 0, width, 30});
    // The fixed size stops a layout from stretching the button. The geometry only matters before
    // it is laid out.
    button->setFixedSize(width, 30);
    // With auto-default off, Enter never goes to a bar button just because it has the focus.
    button->setAutoDefault(false);
    return button;
}

OkCancelBar addOkCancelBar(QDialog *dialog, QBoxLayout *layout)
{
    // Both buttons get the default 110-pixel width. Their captions are left empty for the caller
    // to set.
    OkCancelBar bar{makeBarButton(dialog, "Btn_OK"), makeBarButton(dialog, "Btn_Cancel")};
    auto *row = new QHBoxLayout;
    row->addWidget(bar.ok);
    row->addWidget(bar.cancel);
    // The stretch after the buttons keeps them on the left.
    row->addStretch();
    layout->addLayout(row);
    QObject::connect(bar.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    return bar;
}

QToolButton *makePictureButton(QWidget *parent, const char *objectName, const QRect &geometry, int standardPixmap)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setGeometry(geometry);
    button->setAutoRaise(true);
    // The int is cast straight to QStyle::StandardPixmap, so it must be one of that enum's values.
    button->setIcon(QApplication::style()->standardIcon(QStyle::StandardPixmap(standardPixmap)));
    // Leaves a 7-pixel margin on each side. For example, a 40×40 button gets a 26×26 icon.
    button->setIconSize(geometry.size() - QSize(14, 14));
    return button;
}

TitlePanel makeTitlePanel(QWidget *parent)
{
    TitlePanel panel;
    panel.L_SW_Code = makeLabel(parent, "L_SW_Code", {16, 8});
    QFont big = panel.L_SW_Code->font();
    big.setPointSize(24);
    panel.L_SW_Code->setFont(big);
    panel.L_SW_Code->setText(AppIdentity::SW_Code);
    // Sized after the big font and text are set, so the label fits its content.
    panel.L_SW_Code->adjustSize();
    // Placed below the 24 pt code label. Its text stays empty until setCaptions fills it.
    panel.L_SW_Desc = makeLabel(parent, "L_SW_Desc", {16, 42}, true);
    return panel;
}

} // namespace WindowLook
