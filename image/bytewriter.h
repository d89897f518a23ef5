#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <span>

// Writes little-endian values into a fixed buffer from a start position on. Nothing is ever written at
// or beyond the limit (the smaller of the buffer's size and the limit given): a write that would cross
// it writes nothing and marks the writer as overflowed.
class ByteWriter
{
public:
    ByteWriter(std::span<quint8> buffer, qsizetype position, qsizetype limit);

    void u8(quint8 value);
    void u16(quint16 value);
    void u32(quint32 value);
    void bytes(QByteArrayView data);
    void zeros(qsizetype count);
    // One byte per character: the low 8 bits of its code.
    void text(QStringView text);

    qsizetype position() const { return m_position; }
    bool overflowed() const { return m_overflowed; }

private:
    bool reserve(qsizetype count);

    std::span<quint8> m_buffer;
    qsizetype m_position;
    qsizetype m_limit;
    bool m_overflowed = false;
};

// The bytes of a text as the device images carry it: the low 8 bits of each character's code.
QByteArray lowBytes(QStringView text);

// A zero-terminated text keeps the low 8 bits of each character: a character whose code is a multiple
// of 256 (U+0100, U+4E00, ...) would become a zero byte and end the text early. Empty when text has
// none; else why name (a value of a file) is refused, naming the first such character and quoting
// the value unless it is a secret.
QString zeroByteProblem(const QString &name, QStringView text, bool secret = false);
