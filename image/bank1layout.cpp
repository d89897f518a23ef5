/*
 * Reads and writes fields of the fixed bank using the offsets, sizes and kinds in the header's
 * table, and checks that table at compile time. read builds a value of up to four bytes with the
 * lowest byte first. write spreads a value over those bytes, or repeats one byte across a
 * repeated-byte field. writeText copies characters and pads with zero bytes. bank1Checksum adds up
 * every byte before the checksum field.
 */
#include "bank1layout.h"

#include <algorithm>
#include <numeric>

namespace {

using Bank1Layout::Fields;
using K = Bank1Kind;

// The rows follow the enumeration and the offsets, lie inside the record without overlapping, and the
// checksum takes its last four bytes: what the dump's check of stray bytes and the checksum rely on.
constexpr bool wellFormed()
{
    // end is where the previous row stopped, so a row whose offset is below it is either out of
    // order or overlaps that row.
    int end = 0;
    for (int i = 0; i < Bank1Layout::FieldCount; ++i) {
        const Bank1FieldLayout &f = Fields[size_t(i)];
        if (int(f.field) != i || f.offset < end || f.size <= 0 || f.offset + f.size > Bank1Layout::Size)
            return false;
        // read and write handle at most four bytes, so only text and repeated-byte fields may have
        // sizes other than 2 or 4.
        if (f.kind != K::Text && f.kind != K::RepeatedByte && f.size != 2 && f.size != 4)
            return false;
        end = f.offset + f.size;
    }
    const Bank1FieldLayout &last = Fields.back();
    return last.kind == K::Checksum && last.size == 4 && last.offset + last.size == Bank1Layout::Size;
}
static_assert(wellFormed(), "the fixed bank's fields must be in order, apart, and end with the checksum");

} // namespace

namespace Bank1Layout {

const Bank1FieldLayout &field(Bank1Field field)
{
    return Fields[size_t(field)];
}

quint32 read(std::span<const quint8, Size> record, const Bank1FieldLayout &field)
{
    if (field.kind == Bank1Kind::RepeatedByte || field.kind == Bank1Kind::Text)
        return record[size_t(field.offset)];
    quint32 value = 0;
    // Bytes are taken from the highest down, so the byte at the offset ends up lowest: bytes 0x34
    // 0x12 read as 0x1234.
    for (int i = std::min(field.size, 4) - 1; i >= 0; --i)
        value = (value << 8) | record[size_t(field.offset + i)];
    return value;
}

void write(std::span<quint8, Size> record, const Bank1FieldLayout &field, quint32 value)
{
    if (field.kind == Bank1Kind::RepeatedByte) {
        std::fill_n(record.begin() + field.offset, field.size, quint8(value));
        return;
    }
    for (int i = 0; i < std::min(field.size, 4); ++i)
        record[size_t(field.offset + i)] = quint8(value >> (8 * i));
}

void writeText(std::span<quint8, Size> record, const Bank1FieldLayout &field, QStringView text, int maxChars)
{
    // maxChars is clamped to the field size. With maxChars 15, a 16-byte field and a 20-character
    // text, 15 bytes are copied and one zero follows.
    const int count = std::min<int>(std::min(maxChars, field.size), int(text.size()));
    for (int i = 0; i < field.size; ++i)
        record[size_t(field.offset + i)] = i < count ? quint8(text[i].unicode()) : quint8(0);
}

} // namespace Bank1Layout

quint32 bank1Checksum(std::span<const quint8> record)
{
    const int end = Bank1Layout::field(Bank1Field::Checksum).offset;
    // The sum is kept in 32 bits and wraps; the table puts the checksum in the last four bytes, so
    // every other byte of the record counts.
    return std::accumulate(record.begin(), record.begin() + end, quint32(0));
}
