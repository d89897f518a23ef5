#pragma once

#include <QObject>
#include <QString>

class QLineEdit;

// What a line edit lets the user type: at most maxLength characters (0: no limit), letters turned to
// lower case when asked, never a character the configuration file could not store and, for a text
// the device takes (deviceText), none that it would store as a zero byte. Only the user's edits are
// governed: a text the program sets (from the file) stays as it is, even a longer one.
class TypingRule : public QObject
{
    Q_OBJECT

public:
    static TypingRule *attach(QLineEdit *edit, int maxLength = 0, bool lowerCase = false,
                              bool deviceText = false);

    int maxLength() const { return m_maxLength; }

private:
    TypingRule(QLineEdit *edit, int maxLength, bool lowerCase, bool deviceText);
    void textEdited(const QString &text);

    QLineEdit *m_edit;
    int m_maxLength;
    bool m_lowerCase;
    bool m_deviceText;
    QString m_last; // the text before the edit under way
};
