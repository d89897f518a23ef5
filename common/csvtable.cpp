/*
 * Reads and writes comma-separated tables. read decodes the bytes, takes the separator from the
 * first line and hands the text to parse, which runs a Parser. The Parser is a cursor over the
 * text that takes record after record, each field quoted or unquoted, counting lines and checking
 * the Limits as it goes. On any fault, parse leaves the records empty and fills Error with the
 * line and kind. Writing goes the other way through joined, which quotes only the fields that need
 * it and doubles their quotes.
 */
#include "csvtable.h"

#include "ansicodec.h"

#include <QStringDecoder>

namespace Csv {

namespace {

// A byte-order mark decides the encoding. Without one, the bytes are tried as strict UTF-8, and
// any invalid sequence makes the whole text fall back to Windows-1252.
QString decode(QByteArrayView bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return decodeTextFile(bytes);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError())
        return fromAnsi(bytes);
    return text;
}

// The separator of the file: the first comma or semicolon outside quotes before the first line break.
QChar detectSeparator(QStringView text)
{
    // A doubled quote toggles twice and so leaves the state as it was. A first line holding
    // neither separator gives ','.
    bool quoted = false;
    for (QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && (c == u',' || c == u';'))
            return c;
        else if (!quoted && (c == u'\n' || c == u'\r'))
            break;
    }
    return u',';
}

class Parser
{
public:
    Parser(QStringView text, const Dialect &dialect, const Limits &limits)
        : m_text(text), m_separator(dialect.separator), m_dialect(dialect), m_limits(limits)
    {
    }

    bool parse(QList<Record> &records, Error &error)
    {
        // A final line break starts no further record, because the cursor is then at the end.
        while (m_at < m_text.size()) {
            Record record;
            record.line = m_line;
            if (!parseRecord(record.fields, error))
                return false;
            // An empty line parses as one empty field and is dropped unless the dialect keeps
            // empty lines. A line holding only "" is dropped as well, since its single field is
            // empty too.
            if (!m_dialect.keepEmptyLines && record.fields.size() == 1 && record.fields.first().isEmpty())
                continue;
            // Checked only after empty lines are skipped, so they never count toward maxRecords.
            // The record that would exceed the limit fails with the line it starts on.
            if (records.size() >= m_limits.maxRecords)
                return fail(error, record.line, Error::TooManyRecords, m_limits.maxRecords);
            records.append(std::move(record));
        }
        return true;
    }

private:
    bool fail(Error &error, int line, Error::Kind kind, qint64 bound = 0)
    {
        error.line = line;
        error.kind = kind;
        error.bound = bound;
        return false;
    }

    // Takes a line break at m_at (CRLF, LF or CR) and counts it; false when there is none.
    bool takeLineBreak()
    {
        if (m_at >= m_text.size())
            return false;
        // CR followed by LF counts as one break, and a lone CR counts as one as well.
        if (m_text[m_at] == u'\r') {
            ++m_at;
            if (m_at < m_text.size() && m_text[m_at] == u'\n')
                ++m_at;
        } else if (m_text[m_at] == u'\n') {
            ++m_at;
        } else {
            return false;
        }
        ++m_line;
        return true;
    }

    bool parseRecord(QStringList &fields, Error &error)
    {
        for (;;) {
            // Checked before each field is read, so a record of exactly maxFields fields passes
            // and one with a further field fails.
            if (fields.size() >= m_limits.maxFields)
                return fail(error, m_line, Error::TooManyFields, m_limits.maxFields);
            QString field;
            const bool ok = m_at < m_text.size() && m_text[m_at] == u'"' ? parseQuoted(field, error)
                                                                         : parseUnquoted(field, error);
            if (!ok)
                return false;
            fields.append(std::move(field));
            // A separator at the very end of the text still yields a trailing empty field; for
            // example, "a," gives "a" and "".
            if (m_at >= m_text.size() || takeLineBreak())
                return true;
            // Both field kinds stop only at a separator, a line break or the end.
            ++m_at;
        }
    }

    bool parseUnquoted(QString &field, Error &error)
    {
        const qsizetype begin = m_at;
        for (; m_at < m_text.size(); ++m_at) {
            const QChar c = m_text[m_at];
            if (c == m_separator || c == u'\n' || c == u'\r')
                break;
            // In strict mode a quote anywhere inside a field that does not start with one makes
            // the text malformed.
            if (c == u'"' && !m_dialect.lenientQuotes)
                return fail(error, m_line, Error::QuoteInField);
        }
        // The length is checked only once the field's end is found.
        if (m_at - begin > m_limits.maxFieldChars)
            return fail(error, m_line, Error::FieldTooLong, m_limits.maxFieldChars);
        field = m_text.mid(begin, m_at - begin).toString();
        return true;
    }

    // A field that only looked quoted, taken as it stands.
    bool asUnquoted(qsizetype begin, int line, QString &field, Error &error)
    {
        // Rewinds the cursor and the line count to the opening quote, dropping what the quoted
        // parse collected, so the quotes become part of the text.
        m_at = begin;
        m_line = line;
        field.clear();
        return parseUnquoted(field, error);
    }

    bool parseQuoted(QString &field, Error &error)
    {
        const qsizetype begin = m_at;
        const int startLine = m_line;
        ++m_at; // the opening quote
        for (;;) {
            // The end of the text inside quotes reports the line where the field opened, not where
            // the text ran out.
            if (m_at >= m_text.size()) {
                if (m_dialect.lenientQuotes)
                    return asUnquoted(begin, startLine, field, error);
                return fail(error, startLine, Error::UnclosedQuote);
            }
            const QChar c = m_text[m_at];
            if (c == u'"') {
                // A doubled quote inside the field stands for one quote character.
                if (m_at + 1 < m_text.size() && m_text[m_at + 1] == u'"') {
                    field.append(u'"');
                    m_at += 2;
                    continue;
                }
                ++m_at;
                break;
            }
            // Line breaks inside the field are counted so that later records keep their true line
            // numbers. A CR directly before LF is not counted, so CRLF counts once.
            if (c == u'\n' || (c == u'\r' && !(m_at + 1 < m_text.size() && m_text[m_at + 1] == u'\n')))
                ++m_line;
            field.append(c);
            ++m_at;
            // Checked after every character, against the unescaped text, so a runaway quoted field
            // stops as soon as it passes the limit.
            if (field.size() > m_limits.maxFieldChars)
                return fail(error, startLine, Error::FieldTooLong, m_limits.maxFieldChars);
        }
        // Only a separator, a line break or the end may follow the closing quote. For example,
        // "ab"c fails in strict mode, and under lenient quotes it becomes the field "ab"c, quotes
        // included.
        if (m_at < m_text.size() && m_text[m_at] != m_separator && m_text[m_at] != u'\n' &&
            m_text[m_at] != u'\r') {
            if (m_dialect.lenientQuotes)
                return asUnquoted(begin, startLine, field, error);
            return fail(error, m_line, Error::TextAfterQuote);
        }
        return true;
    }

    QStringView m_text;
    QChar m_separator;
    // Held by reference, so the Dialect and Limits must outlive the Parser; in parse it lives for
    // one statement.
    const Dialect &m_dialect;
    const Limits &m_limits;
    qsizetype m_at = 0;
    int m_line = 1;
};

bool needsQuotes(QStringView field, QChar separator)
{
    // An empty field is never quoted.
    if (field.isEmpty())
        return false;
    if (separator == u'\t') {
        // As spreadsheets put cells on the clipboard: quoted only when the quotes are needed.
        for (QChar c : field) {
            if (c == u'\t' || c == u'"' || c == u'\n' || c == u'\r')
                return true;
        }
        return false;
    }
    // Blanks at either end are quoted too, so that no reader trims them away; both separators are,
    // so that a reader of either kind splits the record right.
    if (field.front().isSpace() || field.back().isSpace())
        return true;
    for (QChar c : field) {
        if (c == u',' || c == u';' || c == u'"' || c == u'\n' || c == u'\r')
            return true;
    }
    return false;
}

QString joined(const QStringList &fields, QChar separator)
{
    QString out;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            out += separator;
        const QString &field = fields[i];
        if (needsQuotes(field, separator))
            out += u'"' + QString(field).replace(u'"', QStringLiteral("\"\"")) + u'"';
        else
            out += field;
    }
    return out;
}

} // namespace

bool read(QByteArrayView bytes, Table &table, Error *error, const Limits &limits)
{
    table = Table();
    Error local;
    Error &e = error ? *error : local;
    e = Error();
    // The size is checked before decoding; the error's line stays 0, which marks the file as
    // refused as a whole.
    if (bytes.size() > limits.maxBytes) {
        e.kind = Error::TooLarge;
        e.bound = limits.maxBytes;
        return false;
    }
    const QString text = decode(bytes);
    Dialect dialect;
    dialect.separator = detectSeparator(text);
    table.separator = dialect.separator;
    return parse(text, dialect, table.records, error, limits);
}

bool parse(QStringView text, const Dialect &dialect, QList<Record> &records, Error *error,
           const Limits &limits)
{
    records.clear();
    Error local;
    Error &e = error ? *error : local;
    e = Error();
    QList<Record> parsed;
    // Parsed into a local list and moved into records only on success, so a failure leaves records
    // empty rather than partly filled.
    if (!Parser(text, dialect, limits).parse(parsed, e))
        return false;
    records = std::move(parsed);
    return true;
}

QString joinRecord(const QStringList &fields, QChar separator)
{
    return joined(fields, separator);
}

void appendRecord(QByteArray &out, const QStringList &fields)
{
    // Always comma-separated and UTF-8, whatever separator the file was read with.
    out.append(joined(fields, u',').toUtf8()).append("\r\n");
}

QByteArray write(const QList<QStringList> &records)
{
    QByteArray out("\xEF\xBB\xBF");
    for (const QStringList &record : records)
        appendRecord(out, record);
    return out;
}

} // namespace Csv
