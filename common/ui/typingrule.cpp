#include "typingrule.h"

#include "textutil.h"
#include "xmlchars.h"

#include <QLineEdit>

TypingRule *TypingRule::attach(QLineEdit *edit, int maxLength, bool lowerCase, bool deviceText)
{
    return new TypingRule(edit, maxLength, lowerCase, deviceText);
}

TypingRule::TypingRule(QLineEdit *edit, int maxLength, bool lowerCase, bool deviceText)
    : QObject(edit), m_edit(edit), m_maxLength(maxLength), m_lowerCase(lowerCase), m_deviceText(deviceText),
      m_last(edit->text())
{
    // textEdited comes before textChanged, and only for the user's edits.
    connect(edit, &QLineEdit::textEdited, this, &TypingRule::textEdited);
    connect(edit, &QLineEdit::textChanged, this, [this] { m_last = m_edit->text(); });
}

void TypingRule::textEdited(const QString &text)
{
    // The edit replaced the part between the common prefix and the common suffix of the old and the
    // new text: typing, pasting over a selection, dropping.
    const QString &old = m_last;
    qsizetype prefix = 0;
    while (prefix < old.size() && prefix < text.size() && old[prefix] == text[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < old.size() - prefix && suffix < text.size() - prefix &&
           old[old.size() - 1 - suffix] == text[text.size() - 1 - suffix])
        ++suffix;
    const QString typed = text.mid(prefix, text.size() - prefix - suffix);

    QString kept = withoutNonXmlChars(typed);
    if (m_deviceText)
        kept.removeIf(isStoredAsZero);
    if (m_lowerCase) {
        for (QChar &c : kept) {
            if (!c.isSurrogate())
                c = c.toLower();
        }
    }
    if (m_maxLength > 0) {
        qsizetype room = std::max<qsizetype>(0, m_maxLength - (prefix + suffix));
        if (room < kept.size()) {
            if (room > 0 && kept[room - 1].isHighSurrogate())
                --room; // never split a character in two
            kept.truncate(room);
        }
    }
    if (kept == typed)
        return;
    m_edit->setText(text.left(prefix) + kept + text.right(suffix));
    m_edit->setCursorPosition(int(prefix + kept.size()));
}
