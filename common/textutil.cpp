/*
 * Text helpers that treat every code up to 32 as blank and fold only the letters a to z, so
 * results do not follow the locale.
 */
#include "textutil.h"

QString trimControl(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Codes above 32 stay, so a non-breaking space (U+00A0) is not trimmed.
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.mid(begin, end - begin).toString();
}

static char16_t foldAscii(char16_t c)
{
    return (c >= 'a' && c <= 'z') ? char16_t(c - 'a' + 'A') : c;
}

bool equalsFoldingAsciiLetters(QStringView a, QStringView b)
{
    // Folding maps one unit to one unit, so texts of different lengths never match.
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (foldAscii(a[i].unicode()) != foldAscii(b[i].unicode()))
            return false;
    }
    return true;
}

bool isBlank(QStringView text)
{
    for (QChar c : text) {
        if (c.unicode() > 32)
            return false;
    }
    return true;
}

std::optional<bool> readYesNo(QStringView text)
{
    static const QStringView yes[] = {u"Y", u"1", u"TRUE"};
    // The empty word makes a blank text, which trimming empties, read as no.
    static const QStringView no[] = {u"N", u"0", u"FALSE", u""};
    const QString t = trimControl(text);
    for (QStringView word : yes) {
        if (equalsFoldingAsciiLetters(t, word))
            return true;
    }
    for (QStringView word : no) {
        if (equalsFoldingAsciiLetters(t, word))
            return false;
    }
    return std::nullopt;
}
