/*
 * Edits the template of an MQTT topic's payload in a text field, with a list of keywords the user
 * can insert at the cursor. The constructor fills the keyword list from kKeywords and lays out the
 * window, and Set_Lang adds the captions and one tool tip per keyword. FormShow loads Template
 * into the editor each time the window opens. Insert and a double-click on a keyword both go
 * through Btn_InsertClick. Btn_OKClick writes the text back to Template, so Cancel leaves Template
 * as it was.
 */
#include "tftopictemplate.h"

#include "texttable.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Ids run upward one by one from here: kFirstKeywordMeaning is kBlock + 12 = 3212, and keyword i's
// meaning is at 3212 + i.
constexpr int kBlock = 3200;
enum : int
{
    kCaption = kBlock,
    kSubtitle,
    kOk,
    kCancel,
    kTemplateLabel,
    kKeywordLabel,
    kInsert,
    kOkHint,
    kCancelHint,
    kTemplateHint,
    kKeywordHint,
    kInsertHint,
    kFirstKeywordMeaning,
};

// The keywords the converter replaces, in the order of their meanings in the text table.
const char *const kKeywords[] = {"%VALUE%", "%TOPIC%", "%MNEMONIC%", "%TIME%"};

} // namespace

TFTopicTemplate::TFTopicTemplate(QWidget *parent) : StepDialog("TFTopicTemplate", parent)
{
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(8, 69, 8, 6);
    auto *body = new QGridLayout;
    m_templateLabel = WindowLook::makeLabel(this, "L_Template", {0, 0});
    m_keywordLabel = WindowLook::makeLabel(this, "L_Keywords", {0, 0});
    m_edit = new QPlainTextEdit(this);
    m_edit->setObjectName(QStringLiteral("E_Template"));
    m_keywords = new QListWidget(this);
    m_keywords->setObjectName(QStringLiteral("LB_Keywords"));
    for (const char *keyword : kKeywords)
        m_keywords->addItem(QString::fromLatin1(keyword));
    // Starts with a current item, so Insert works before the user picks a keyword.
    m_keywords->setCurrentRow(0);
    m_insert = WindowLook::makeBarButton(this, "Btn_Insert");
    body->addWidget(m_templateLabel, 0, 0);
    body->addWidget(m_keywordLabel, 0, 1);
    // The editor spans rows 1 and 2 of column 0, beside both the keyword list and the Insert
    // button.
    body->addWidget(m_edit, 1, 0, 2, 1);
    body->addWidget(m_keywords, 1, 1);
    body->addWidget(m_insert, 2, 1);
    // With stretches 3 and 2, extra width is split three fifths to the editor and two fifths to
    // the list.
    body->setColumnStretch(0, 3);
    body->setColumnStretch(1, 2);
    root->addLayout(body, 1);
    const WindowLook::OkCancelBar bar = WindowLook::addOkCancelBar(this, root);
    m_ok = bar.ok;
    m_cancel = bar.cancel;
    connect(m_insert, &QPushButton::clicked, this, &TFTopicTemplate::Btn_InsertClick);
    connect(m_keywords, &QListWidget::itemDoubleClicked, this, &TFTopicTemplate::Btn_InsertClick);
    connect(m_ok, &QPushButton::clicked, this, &TFTopicTemplate::Btn_OKClick);
    setFixedClientSize(620, 330);
    Set_Lang();
}

void TFTopicTemplate::Set_Lang()
{
    setCaptions(textAt(kCaption), textAt(kSubtitle));
    m_templateLabel->setText(textAt(kTemplateLabel));
    m_keywordLabel->setText(textAt(kKeywordLabel));
    m_insert->setText(textAt(kInsert));
    m_ok->setText(textAt(kOk));
    m_cancel->setText(textAt(kCancel));
    m_insert->setToolTip(textAt(kInsertHint));
    m_ok->setToolTip(textAt(kOkHint));
    m_cancel->setToolTip(textAt(kCancelHint));
    m_edit->setToolTip(textAt(kTemplateHint));
    m_keywords->setToolTip(textAt(kKeywordHint));
    // One meaning per list row, from consecutive ids. This needs the text table to hold as many
    // meanings as kKeywords has entries.
    for (int i = 0; i < m_keywords->count(); ++i)
        m_keywords->item(i)->setToolTip(textAt(kFirstKeywordMeaning + i));
}

void TFTopicTemplate::FormShow()
{
    m_edit->setPlainText(Template);
    // insertPlainText inserts at the cursor, so putting it at the end makes the first Insert
    // append after the loaded text.
    m_edit->moveCursor(QTextCursor::End);
    m_edit->setFocus();
}

void TFTopicTemplate::Btn_InsertClick()
{
    // With no current item, nothing is inserted, but the editor still gets the focus back.
    if (const QListWidgetItem *item = m_keywords->currentItem())
        m_edit->insertPlainText(item->text());
    // Gives the focus back to the editor after the button or list took it, so typing goes on where
    // the keyword went in.
    m_edit->setFocus();
}

void TFTopicTemplate::Btn_OKClick()
{
    Template = m_edit->toPlainText();
    accept();
}
