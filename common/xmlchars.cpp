/*
 * Finds and strips the characters XML 1.0 cannot carry. It walks a QString one well-formed
 * character at a time. Both public functions step through xmlCharLength, so a surrogate pair is
 * one step of two units and a lone surrogate is one bad unit. withoutNonXmlChars asks
 * firstNonXmlChar first and returns the text unchanged when nothing needs removing.
 */
#include "xmlchars.h"

namespace {

// Length of the well-formed character at i (1 or 2 UTF-16 units), or 0 when XML cannot hold it.
qsizetype xmlCharLength(const QString &text, qsizetype i)
{
    const char16_t c = text[i].unicode();
    if (QChar::isHighSurrogate(c))
        return i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()) ? 2 : 0;
    if (QChar::isLowSurrogate(c))
        return 0;
    if (c < 0x20)
        return c == u'\t' || c == u'\n' || c == u'\r' ? 1 : 0;
    return c == 0xFFFE || c == 0xFFFF ? 0 : 1;
}

} // namespace

qsizetype firstNonXmlChar(const QString &text)
{
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = xmlCharLength(text, i);
        if (length == 0)
            return i;
        i += length;
    }
    return -1;
}

QString withoutNonXmlChars(const QString &text)
{
    if (firstNonXmlChar(text) < 0)
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = xmlCharLength(text, i);
        if (length == 0) {
            // Only the bad unit is dropped, so a stray high surrogate before an ordinary character
            // leaves that character in place.
            ++i;
            continue;
        }
        out += text.mid(i, length);
        i += length;
    }
    return out;
}
