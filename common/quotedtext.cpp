/*
 * Escapes outside text for messages. All three public functions go through escapeInto, which walks
 * code points, writes the ones needsEscape picks through appendEscaped, and stops before the
 * output passes a limit.
 */
#include "quotedtext.h"

namespace {

bool needsEscape(char32_t c)
{
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 ||
           (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) || (c >= 0xD800 && c <= 0xDFFF);
}

void appendEscaped(QString &out, char32_t c)
{
    switch (c) {
    case '\n':
        out += u"\\n";
        return;
    case '\r':
        out += u"\\r";
        return;
    case '\t':
        out += u"\\t";
        return;
    default:
        break;
    }
    if (c <= 0xFF)
        out += QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
    else
        out += QStringLiteral("\\u{%1}").arg(uint(c), 4, 16, QLatin1Char('0'));
}

// Escapes text into out until out would pass limit characters; returns how many code units of text
// were taken.
qsizetype escapeInto(QString &out, QStringView text, qsizetype limit)
{
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        qsizetype units = 1;
        char32_t code = c.unicode();
        // A high surrogate joins only a following low one; a lone surrogate keeps its own code,
        // which needsEscape escapes.
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, text[i + 1]);
            units = 2;
        }
        const qsizetype before = out.size();
        if (needsEscape(code))
            appendEscaped(out, code);
        else
            out += text.mid(i, units);
        if (out.size() > limit) {
            // Dropping the whole last piece means a cut never splits an escape or a surrogate
            // pair.
            out.truncate(before);
            return i;
        }
        i += units;
    }
    return i;
}

} // namespace

QString escapeControl(QStringView text)
{
    QString out;
    out.reserve(text.size());
    escapeInto(out, text, std::numeric_limits<qsizetype>::max());
    return out;
}

QString quoted(QStringView text, qsizetype maxChars)
{
    QString out = QStringLiteral("\"");
    // The limit counts output characters, escapes included; one more than maxChars leaves room for
    // the opening quote already in out.
    const qsizetype taken = escapeInto(out, text, maxChars + 1);
    if (taken == text.size())
        return out + u'"';
    return out + QStringLiteral("…\" (%1 characters)").arg(text.size());
}

QString oneLine(QStringView text, qsizetype maxChars)
{
    QString out;
    const qsizetype taken = escapeInto(out, text, maxChars);
    if (taken < text.size())
        out += u'…';
    return out;
}
