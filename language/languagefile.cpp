/*
 * Decodes a language file's bytes, splits them on CRLF, LF or CR, and hands each line to
 * parseLine. parseLine returns an entry, a reason the line sets nothing, or neither. Entries go
 * into a map keyed by index. Lines without an entry are listed with their 1-based number, and
 * nonblank lines with no reason get a generic one.
 */
#include "languagefile.h"

#include "ansicodec.h"
#include "integerreader.h"
#include "quotedtext.h"
#include "textutil.h"

#include <QRegularExpression>

namespace {

// The pilcrow marks where a text begins and ends, so blanks inside the marks survive trimming.
constexpr QChar kBlankGuard = QChar(0x00B6);

// Returns the text of one line, or a reason why the line sets nothing.
struct LineResult
{
    int index = -1;
    QString text;
    QString ignoredBecause; // empty for an entry; lines that are not entries at all get no reason
    bool isEntry = false;
};

LineResult parseLine(const QString &raw, int tableSize)
{
    LineResult result;
    const QString line = trimControl(raw);
    // A line starting with lowercase "str" gets its own reason; any other non-STR line returns
    // with none and the caller decides.
    if (!line.startsWith(u"STR")) {
        if (!line.isEmpty() && line.startsWith(u"str", Qt::CaseInsensitive))
            result.ignoredBecause = QStringLiteral("does not begin with \"STR\" in capitals");
        return result; // headers, notes and empty lines are not entries
    }
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0) {
        result.ignoredBecause = QStringLiteral("no \"=\"");
        return result;
    }
    // The character just before "=" is the blank of the canonical form and is not part of the index.
    const qsizetype indexEnd = equals - 1;
    const QString indexText = indexEnd > 3 ? trimControl(QStringView(line).mid(3, indexEnd - 3)) : QString();
    int index = 0;
    if (!tryReadInteger(indexText, index)) {
        result.ignoredBecause = indexText.isEmpty()
                                    ? QStringLiteral("no index before \"=\"")
                                    : QStringLiteral("index %1 is not a number").arg(quoted(indexText));
        return result;
    }
    if (index < 0 || index >= tableSize) {
        result.ignoredBecause = QStringLiteral("index %1 is outside 0 to %2").arg(index).arg(tableSize - 1);
        return result;
    }
    QString text = trimControl(QStringView(line).mid(equals + 1));
    if (text.isEmpty()) {
        result.ignoredBecause = QStringLiteral("empty text");
        return result;
    }
    // Everything from the first "/#/" on is a comment; what remains is trimmed again.
    const qsizetype comment = text.indexOf(u"/#/");
    if (comment >= 0) {
        text = trimControl(QStringView(text).left(comment));
        if (text.isEmpty()) {
            result.ignoredBecause = QStringLiteral("nothing left before the comment \"/#/\"");
            return result;
        }
    }
    // Example: "¶ Hi ¶ note" becomes " Hi ". The leading mark is dropped and everything from the
    // next mark on is cut.
    if (text.startsWith(kBlankGuard))
        text.remove(0, 1);
    const qsizetype guard = text.indexOf(kBlankGuard);
    if (guard >= 0)
        text.truncate(guard);
    result.index = index;
    result.text = text;
    result.isEntry = true;
    return result;
}

} // namespace

LanguageFileContent parseLanguageFile(const QByteArray &bytes, int tableSize)
{
    LanguageFileContent content;
    const QString text = decodeTextFile(bytes);
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    const QStringList lines = text.split(lineBreak);
    for (int i = 0; i < lines.size(); ++i) {
        const LineResult r = parseLine(lines[i], tableSize);
        // QMap::insert replaces an existing key, so a later line for the same index wins. Blank
        // lines yield neither an entry nor a reason.
        if (r.isEntry)
            content.entries.insert(r.index, r.text);
        else if (!r.ignoredBecause.isEmpty())
            content.ignored.append({i + 1, r.ignoredBecause});
        else if (!isBlank(lines[i]))
            content.ignored.append({i + 1, QStringLiteral("not an entry (does not begin with \"STR\")")});
    }
    return content;
}
