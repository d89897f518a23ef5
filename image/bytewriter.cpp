/*
 * Bounded little-endian writing, plus two helpers for texts stored one byte per character. Every
 * ByteWriter write goes through reserve, which keeps failing once it has failed. A caller can
 * therefore emit a whole record and test overflowed once at the end, and position stays at the end
 * of the last write that fit.
 */
#include "bytewriter.h"

#include "quotedtext.h"
#include "textutil.h"

#include <algorithm>

ByteWriter::ByteWriter(std::span<quint8> buffer, qsizetype position, qsizetype limit)
    : m_buffer(buffer), m_position(position), m_limit(std::min<qsizetype>(qsizetype(buffer.size()), limit))
{
    // A start outside 0..limit marks the writer overflowed at once, so every later write is
    // refused.
    if (m_position < 0 || m_position > m_limit)
        m_overflowed = true;
}

bool ByteWriter::reserve(qsizetype count)
{
    // Compared as count > limit - position so that no sum can overflow; a negative count also sets
    // the flag.
    if (m_overflowed || count < 0 || count > m_limit - m_position) {
        m_overflowed = true;
        return false;
    }
    return true;
}

void ByteWriter::u8(quint8 value)
{
    if (reserve(1))
        m_buffer[size_t(m_position++)] = value;
}

void ByteWriter::u16(quint16 value)
{
    if (!reserve(2))
        return;
    m_buffer[size_t(m_position++)] = quint8(value);
    m_buffer[size_t(m_position++)] = quint8(value >> 8);
}

void ByteWriter::u32(quint32 value)
{
    if (!reserve(4))
        return;
    for (int shift = 0; shift < 32; shift += 8)
        m_buffer[size_t(m_position++)] = quint8(value >> shift);
}

void ByteWriter::bytes(QByteArrayView data)
{
    if (!reserve(data.size()))
        return;
    std::copy(data.begin(), data.end(), m_buffer.begin() + m_position);
    m_position += data.size();
}

void ByteWriter::zeros(qsizetype count)
{
    if (!reserve(count))
        return;
    std::fill_n(m_buffer.begin() + m_position, count, quint8(0));
    m_position += count;
}

void ByteWriter::text(QStringView text)
{
    if (!reserve(text.size()))
        return;
    // Keeps only the low byte: U+00E9 writes 0xE9, and U+0141 writes 0x41.
    for (const QChar c : text)
        m_buffer[size_t(m_position++)] = quint8(c.unicode());
}

QString zeroByteProblem(const QString &name, QStringView text, bool secret)
{
    // The first character isStoredAsZero accepts decides the message; i is its zero-based index,
    // reported one-based.
    const qsizetype i = std::find_if(text.begin(), text.end(), isStoredAsZero) - text.begin();
    if (i == text.size())
        return QString();
    const QString why = QStringLiteral("which the device would store as a zero byte, the end of the text "
                                       "(it keeps the low 8 bits of each character)");
    if (secret)
        return QStringLiteral("%1 holds a character, %2").arg(name, why);
    return QStringLiteral("%1 %2 holds U+%3 (character %4), %5")
        .arg(name, quoted(text), QString::number(text[i].unicode(), 16).toUpper().rightJustified(4, u'0'))
        .arg(i + 1)
        .arg(why);
}

QByteArray lowBytes(QStringView text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        bytes[i] = char(quint8(text[i].unicode()));
    return bytes;
}
