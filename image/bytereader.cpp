/*
 * Bounds-checked little-endian reads over a borrowed view. Each checked read calls contains before
 * touching the data and leaves value unchanged when it fails; the At forms index the data
 * directly.
 */
#include "bytereader.h"

bool ByteReader::contains(qint64 offset, qint64 count) const
{
    // Written as count <= size - offset rather than offset + count <= size, so a huge count cannot
    // overflow; offset may equal size when count is 0.
    return offset >= 0 && count >= 0 && offset <= m_data.size() && count <= m_data.size() - offset;
}

bool ByteReader::u8(qint64 offset, quint8 &value) const
{
    if (!contains(offset, 1))
        return false;
    value = quint8(m_data[offset]);
    return true;
}

bool ByteReader::u16(qint64 offset, quint16 &value) const
{
    if (!contains(offset, 2))
        return false;
    value = u16At(offset);
    return true;
}

bool ByteReader::u32(qint64 offset, quint32 &value) const
{
    if (!contains(offset, 4))
        return false;
    value = u32At(offset);
    return true;
}

bool ByteReader::text(qint64 offset, qint64 count, QString &value) const
{
    if (!contains(offset, count))
        return false;
    value = QString::fromLatin1(m_data.sliced(offset, count));
    return true;
}

bool ByteReader::zeroTerminated(qint64 offset, QString &value) const
{
    if (!contains(offset, 1))
        return false;
    // indexOf searches from offset itself, so a zero byte at offset gives an empty text and true.
    const qsizetype end = m_data.indexOf('\0', offset);
    if (end < 0)
        return false;
    value = QString::fromLatin1(m_data.sliced(offset, end - offset));
    return true;
}

QByteArrayView ByteReader::bytes(qint64 offset, qint64 count) const
{
    return contains(offset, count) ? m_data.sliced(offset, count) : QByteArrayView();
}

quint16 ByteReader::u16At(qint64 offset) const
{
    return quint16(quint8(m_data[offset]) | quint8(m_data[offset + 1]) << 8);
}

quint32 ByteReader::u32At(qint64 offset) const
{
    quint32 value = 0;
    // Assembles from the highest byte down: bytes 01 02 03 04 give 0x04030201.
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | quint8(m_data[offset + i]);
    return value;
}
