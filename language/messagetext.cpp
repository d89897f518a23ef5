/*
 * Holds a message as an ordered list of pieces: table indexes, literal values, or one formatted
 * index with its numbers. The text is only looked up when render runs, so the current language
 * table is used.
 */
#include "messagetext.h"

#include "texttable.h"

MessageText MessageText::formatted(int index, const QList<qint64> &numbers)
{
    MessageText m;
    m.m_pieces.append(Piece{index, QString(), numbers, true});
    return m;
}

MessageText &MessageText::text(int index)
{
    m_pieces.append(Piece{index, QString(), {}, false});
    return *this;
}

MessageText &MessageText::value(const QString &value)
{
    m_pieces.append(Piece{-1, value, {}, false});
    return *this;
}

MessageText &MessageText::value(qint64 number) { return value(QString::number(number)); }

MessageText &MessageText::append(const MessageText &other)
{
    m_pieces.append(other.m_pieces);
    return *this;
}

// Literal values carry index -1, so this skips them; a message made only of values returns -1.
int MessageText::index() const
{
    for (const Piece &p : m_pieces) {
        if (p.index >= 0)
            return p.index;
    }
    return -1;
}

static QString fillPlaceholders(const QString &pattern, const QList<qint64> &numbers)
{
    // Only "%d" is a placeholder; a translation that drops one leaves the remaining numbers unused.
    QString out;
    int next = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        // Example: "%d of %d" with numbers {3} gives "3 of %d". There is no escape, so "%%d" with
        // {3} gives "%3".
        if (pattern[i] == u'%' && i + 1 < pattern.size() && pattern[i + 1] == u'd' && next < numbers.size()) {
            out += QString::number(numbers[next++]);
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

QString MessageText::render() const
{
    QString out;
    for (const Piece &p : m_pieces) {
        if (p.index < 0)
            out += p.value;
        else if (p.formatted)
            out += fillPlaceholders(textAt(p.index), p.numbers);
        else
            out += textAt(p.index);
    }
    return out;
}
