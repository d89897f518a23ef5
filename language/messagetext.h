#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// A message as data: text-table entries and values joined without separators of their own, or one
// entry whose "%d" placeholders are filled in order. Check routines return it; windows and the command
// line render it from the table at the moment they show it.
class MessageText
{
public:
    MessageText() = default;
    static MessageText of(int index) { return MessageText().text(index); }
    static MessageText formatted(int index, const QList<qint64> &numbers);

    MessageText &text(int index);
    MessageText &value(const QString &value);
    MessageText &value(qint64 number);
    // Appends the pieces of another message.
    MessageText &append(const MessageText &other);

    bool isNull() const { return m_pieces.isEmpty(); }
    // The first text index, the message's identity in tests.
    int index() const;
    QString render() const;

    friend bool operator==(const MessageText &, const MessageText &) = default;

private:
    struct Piece
    {
        int index = -1; // a text-table entry, or -1 for a literal value
        QString value;
        QList<qint64> numbers; // "%d" arguments of a formatted entry
        bool formatted = false;
        friend bool operator==(const Piece &, const Piece &) = default;
    };
    QList<Piece> m_pieces;
};
