#pragma once

#include <QByteArray>
#include <QtGlobal>

// Little-endian reads over a byte array that never pass its end: each read says whether it fitted.
class ByteView
{
public:
    explicit ByteView(const QByteArray &bytes) : m_bytes(bytes) {}

    qsizetype size() const { return m_bytes.size(); }
    bool contains(qint64 offset, qint64 length) const
    {
        return offset >= 0 && length >= 0 && offset <= m_bytes.size() && length <= m_bytes.size() - offset;
    }
    bool u8(qint64 offset, quint8 &value) const
    {
        if (!contains(offset, 1))
            return false;
        value = quint8(m_bytes[offset]);
        return true;
    }
    bool u16(qint64 offset, quint16 &value) const
    {
        if (!contains(offset, 2))
            return false;
        value = quint16(byteAt(offset) | byteAt(offset + 1) << 8);
        return true;
    }
    bool u32(qint64 offset, quint32 &value) const
    {
        if (!contains(offset, 4))
            return false;
        value =
            byteAt(offset) | byteAt(offset + 1) << 8 | byteAt(offset + 2) << 16 | byteAt(offset + 3) << 24;
        return true;
    }
    // The text from offset up to its zero byte (not included); false when no zero byte ends it.
    bool zeroTerminated(qint64 offset, QByteArray &text) const
    {
        if (!contains(offset, 1))
            return false;
        const qsizetype end = m_bytes.indexOf('\0', offset);
        if (end < 0)
            return false;
        text = m_bytes.mid(offset, end - offset);
        return true;
    }
    QByteArray mid(qint64 offset, qint64 length) const
    {
        return contains(offset, length) ? m_bytes.mid(offset, length) : QByteArray();
    }

private:
    quint32 byteAt(qint64 offset) const { return quint8(m_bytes[offset]); }
    const QByteArray &m_bytes;
};
