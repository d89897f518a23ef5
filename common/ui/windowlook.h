#pragma once

#include <QColor>
#include <QRect>

class QBoxLayout;
class QDialog;
class QLabel;
class QPushButton;
class QToolButton;
class QWidget;

// The common look of the program's windows: background, fonts, title panel and flat buttons.
namespace WindowLook {

inline const QColor Background(248, 247, 237);
inline const QColor LabelGrey(128, 128, 128);
inline const QColor PressedOrange(255, 128, 0);

// Background colour and the default label font (Verdana 8 pt).
void applyWindowLook(QWidget *window);

QLabel *makeLabel(QWidget *parent, const char *objectName, QPoint topLeft, bool bold = false);
// A flat push button with a left-aligned caption that turns orange while pressed.
QPushButton *makeFlatButton(QWidget *parent, const char *objectName, const QRect &geometry);
// A flat button of a window's bottom bar, laid out by the bar: a fixed size, never the default button.
QPushButton *makeBarButton(QWidget *parent, const char *objectName, int width = 110);
// The OK and Cancel buttons of a small dialog's bottom bar, added left-aligned to layout; Cancel
// rejects the dialog, OK is left to the caller.
struct OkCancelBar
{
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
};
OkCancelBar addOkCancelBar(QDialog *dialog, QBoxLayout *layout);
// A flat picture button (the picture is a standard icon of the platform style).
QToolButton *makePictureButton(QWidget *parent, const char *objectName, const QRect &geometry, int standardPixmap);

// The title panel of every window: the code label (showing SW_Code, never translated) and the
// description label below it.
struct TitlePanel
{
    QLabel *L_SW_Code = nullptr;
    QLabel *L_SW_Desc = nullptr;
};
TitlePanel makeTitlePanel(QWidget *parent);

} // namespace WindowLook
