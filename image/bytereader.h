#pragma once

#include <QByteArrayView>
#include <QString>

// Reads little-endian values at given offsets of an image; every read checks its bounds first and
// reports false instead of reading past the end.
class ByteReader
{
public:
    explicit ByteReader(QByteArrayView data) : m_data(data) {}

    qsizetype size() const { return m_data.size(); }
    bool contains(qint64 offset, qint64 count) const;

    bool u8(qint64 offset, quint8 &value) const;
    bool u16(qint64 offset, quint16 &value) const;
    bool u32(qint64 offset, quint32 &value) const;
    // count bytes as text, one character per byte.
    bool text(qint64 offset, qint64 count, QString &value) const;
    // The text from offset up to its zero byte; false when no zero byte follows within the data.
    bool zeroTerminated(qint64 offset, QString &value) const;
    QByteArrayView bytes(qint64 offset, qint64 count) const;

    // Unchecked forms for offsets already known to lie inside (a fixed-size record).
    quint16 u16At(qint64 offset) const;
    quint32 u32At(qint64 offset) const;

private:
    QByteArrayView m_data;
};
