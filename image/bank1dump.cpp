/*
 * Dumps a bank 1 image field by field and collects what does not match its layout. dumpBank1 first
 * writes the bank number, the size and the load address. When the size differs from the layout's,
 * it stops with that single problem. Otherwise it walks Bank1Layout::Fields in order, lets
 * dumpBank1Field write each field according to its kind, and marks the bytes each field covers.
 * Every byte that no field covers must be zero. The problems are written to the same DumpWriter at
 * the end and also returned.
 */
#include "bank1dump.h"

#include "bank1layout.h"
#include "bytereader.h"
#include "dumpwriter.h"

namespace {

QString octetsText(const ByteReader &r, int offset)
{
    QStringList parts;
    for (int i = 0; i < 4; ++i) {
        quint8 b = 0;
        r.u8(offset + i, b);
        parts << QString::number(b);
    }
    return parts.join(u'.');
}

void dumpBank1Field(const ByteReader &r, const Bank1FieldLayout &f, DumpWriter &out, QStringList &problems)
{
    const QString name = QString::fromLatin1(f.name);
    // Only 2- and 4-byte fields are read as a number; any other size gives 0.
    const quint32 value = f.size == 2 ? r.u16At(f.offset) : f.size == 4 ? r.u32At(f.offset) : 0;
    switch (f.kind) {
    case Bank1Kind::Number:
        out.number(name, value);
        break;
    case Bank1Kind::Address:
        out.number(name, value, hexAddress(value));
        break;
    case Bank1Kind::Octets:
        out.plain(name, octetsText(r, f.offset));
        break;
    case Bank1Kind::Text: {
        QString text;
        const QByteArrayView field = r.bytes(f.offset, f.size);
        const qsizetype end = field.indexOf('\0');
        // The text ends at the first zero byte, or fills the field when there is none: "AB\0\0"
        // gives "AB" with no problem, and "AB\0C" gives "AB" and a problem.
        text = QString::fromLatin1(field.first(end < 0 ? field.size() : end));
        out.text(name, text);
        if (end < 0)
            problems << QStringLiteral("%1 has no zero byte at its end").arg(name);
        else if (field.sliced(end).count('\0') != field.size() - end)
            problems << QStringLiteral("%1 has bytes other than zero after its text").arg(name);
        break;
    }
    case Bank1Kind::RepeatedByte: {
        const QByteArrayView field = r.bytes(f.offset, f.size);
        QStringList parts;
        for (const char b : field)
            parts << QString::number(quint8(b));
        out.plain(name, parts.join(u' '));
        // Every byte of the field must equal the layout's value.
        if (field.count(char(f.value)) != f.size)
            problems << QStringLiteral("%1 does not hold eight bytes of value 8").arg(name);
        break;
    }
    case Bank1Kind::DhcpFlags: {
        QStringList on;
        if (value & 1)
            on << QStringLiteral("cable");
        if (value & 2)
            on << QStringLiteral("Wi-Fi");
        out.number(name, value,
                   codeText(value, on.isEmpty() ? QStringLiteral("none") : on.join(QStringLiteral(", "))));
        // Only bits 0 and 1 carry a meaning: value 3 reads "cable, Wi-Fi", and value 4 reads
        // "none" and is reported.
        if (value & ~3u)
            problems << QStringLiteral("%1 has bits other than 0 and 1 set").arg(name);
        break;
    }
    case Bank1Kind::PlusOne:
        // Stored one above the address, with 0 meaning off, so a stored 5 shows as address 4.
        out.number(name, value,
                   value == 0 ? QStringLiteral("0 (off)")
                              : QStringLiteral("%1 (address %2)").arg(value).arg(value - 1));
        break;
    case Bank1Kind::Checksum: {
        // bank1Checksum is given all Size bytes of the image, the checksum field among them.
        const quint32 computed =
            bank1Checksum(std::span(reinterpret_cast<const quint8 *>(r.bytes(0, Bank1Layout::Size).data()),
                                    size_t(Bank1Layout::Size)));
        out.number(name, value);
        out.number(QStringLiteral("checksum_computed"), computed);
        if (computed != value)
            problems << QStringLiteral("checksum %1 differs from the byte sum %2").arg(value).arg(computed);
        break;
    }
    }
    // Constants, and what the build stores, always hold the layout's value.
    const bool fixed = (f.source == Bank1Source::Constant || f.source == Bank1Source::Build) &&
                       f.kind != Bank1Kind::RepeatedByte;
    if (fixed && value != f.value)
        problems << QStringLiteral("%1 holds %2 instead of %3").arg(name).arg(value).arg(f.value);
}

} // namespace

QStringList dumpBank1(QByteArrayView data, DumpWriter &out)
{
    QStringList problems;
    const ByteReader r(data);
    out.number(QStringLiteral("bank"), 1);
    out.number(QStringLiteral("size"), r.size());
    out.number(QStringLiteral("load_address"), Bank1_Load_Address, hexAddress(Bank1_Load_Address));
    // Fields are read at fixed offsets only when the size is exact, so a short or long image
    // reports only its size.
    if (r.size() != Bank1Layout::Size) {
        problems
            << QStringLiteral("the image has %1 bytes instead of %2").arg(r.size()).arg(Bank1Layout::Size);
        writeProblems(out, problems);
        return problems;
    }
    // Marks each byte that some field covers; bytes covered by two fields are simply marked twice.
    std::array<bool, Bank1Layout::Size> covered{};
    for (const Bank1FieldLayout &field : Bank1Layout::Fields) {
        dumpBank1Field(r, field, out, problems);
        std::fill_n(covered.begin() + field.offset, field.size, true);
    }
    QStringList stray;
    for (int i = 0; i < Bank1Layout::Size; ++i) {
        quint8 b = 0;
        r.u8(i, b);
        if (!covered[i] && b != 0)
            stray << QStringLiteral("0x%1").arg(QString::number(i, 16).toUpper().rightJustified(3, u'0'));
    }
    if (!stray.isEmpty()) {
        // At most eight offsets are listed; with 11 stray bytes the text ends with " and 3 more".
        const qsizetype shown = std::min<qsizetype>(stray.size(), 8);
        problems << QStringLiteral("bytes outside the fields are not zero at %1%2")
                        .arg(stray.first(shown).join(QStringLiteral(", ")),
                             stray.size() > shown ? QStringLiteral(" and %1 more").arg(stray.size() - shown)
                                                  : QString());
    }
    writeProblems(out, problems);
    return problems;
}
