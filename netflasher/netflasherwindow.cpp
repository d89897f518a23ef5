/*
 * Builds the modal dialog that shows a FlasherReport: a coloured verdict label on top, the full
 * report text in a read-only fixed-width editor below it, and a Close button.
 */
#include "netflasherwindow.h"

#include "flashercheck.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

NetFlasherWindow::NetFlasherWindow(const FlasherReport &report, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NetFlasherWindow"));
    // The report's title, when the file gave one, follows the program name.
    setWindowTitle(report.title.isEmpty() ? QStringLiteral("NetFlasher")
                                          : QStringLiteral("NetFlasher - %1").arg(report.title));

    auto *verdict = new QLabel(this);
    verdict->setObjectName(QStringLiteral("L_Result"));
    verdict->setWordWrap(true);
    verdict->setMargin(8);
    // Without auto-fill the label would not paint the palette's Window colour: light green when
    // passed, light red otherwise.
    verdict->setAutoFillBackground(true);
    QPalette palette = verdict->palette();
    palette.setColor(QPalette::Window, report.passed() ? QColor(214, 240, 214) : QColor(248, 215, 215));
    verdict->setPalette(palette);
    QFont bold = verdict->font();
    bold.setBold(true);
    verdict->setFont(bold);
    // A refused report has at least one problem, so first() is valid; the label shows only that
    // one.
    verdict->setText(report.passed()
                         ? QStringLiteral("Everything checks. Nothing was sent to the device.")
                         : QStringLiteral("The update would be refused: %1").arg(report.problems.first()));

    auto *text = new QPlainTextEdit(this);
    text->setObjectName(QStringLiteral("E_Report"));
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text->setPlainText(report.text());

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("Btn_Close"));
    // Close emits rejected, which closes the dialog and ends exec in main.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(verdict);
    // Stretch 1 gives the report all extra height when the dialog grows.
    layout->addWidget(text, 1);
    layout->addWidget(buttons);
    resize(900, 440);
}
