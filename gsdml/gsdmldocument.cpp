/*
 * Builds the GSDML device description from a template kept in the program's resources.
 * documentLines fills each ${NAME} placeholder with the two namespaces, the vendor identifier, the
 * escaped station name and the two byte counts, then splits the result into lines. fileBytes joins
 * those lines as UTF-8 behind a byte order mark with CR LF ends, and writeFile hands the bytes to
 * saveBytesAtomically. Only the station name is escaped; the other values are fixed texts or
 * numbers.
 */
#include "gsdmldocument.h"

#include "filesave.h"

#include <QFile>
#include <QHash>
#include <QStringList>

namespace Gsdml {

namespace {

// The document, one line per line, with ${NAME} where a value goes.
QString templateText()
{
    // Read once on first use and kept for the run; a missing resource stops the program, since
    // there is nothing to fill without it.
    static const QString text = [] {
        QFile file(QStringLiteral(":/gsdml/gsdmltemplate.txt"));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("the GSDML template is missing from the program's resources");
        return QString::fromUtf8(file.readAll());
    }();
    return text;
}

// Replaces each ${NAME} in one pass, so a value that looks like a placeholder stays as it is.
QString fillPlaceholders(const QString &text, const QHash<QString, QString> &values)
{
    QString out;
    out.reserve(text.size() + 256);
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = text.indexOf(QLatin1String("${"), from);
        const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char('}'), open + 2);
        // Text after the last complete placeholder is copied unchanged, including a ${ with no
        // closing brace; for example "a${X}b" with X = "c" gives "acb".
        if (close < 0) {
            out += QStringView(text).mid(from);
            return out;
        }
        out += QStringView(text).mid(from, open - from);
        const QString name = text.mid(open + 2, close - open - 2);
        // Every name in the template must be among the fields; where assertions are off, an
        // unknown name is replaced by an empty text.
        Q_ASSERT(values.contains(name));
        out += values.value(name);
        // The search resumes after the brace, never inside the inserted value.
        from = close + 1;
    }
}

} // namespace

QString escapeAttribute(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\t':
            out += QLatin1String("&#9;");
            break;
        case '\n':
            out += QLatin1String("&#10;");
            break;
        case '\r':
            out += QLatin1String("&#13;");
            break;
        default:
            // A single quote passes as it is, because the value sits in double quotes.
            out += c;
        }
    }
    return out;
}

QStringList documentLines(const GsdmlValues &values)
{
    const QHash<QString, QString> fields = {
        {QStringLiteral("GSDML_NAMESPACE"), DeviceProfileNamespace},
        {QStringLiteral("XSI_NAMESPACE"), SchemaInstanceNamespace},
        {QStringLiteral("VENDOR_ID"), VendorId},
        {QStringLiteral("STATION_NAME"), escapeAttribute(values.stationName)},
        {QStringLiteral("INPUT_BYTES"), QString::number(values.inputBytes)},
        {QStringLiteral("OUTPUT_BYTES"), QString::number(values.outputBytes)},
    };
    QStringList lines = fillPlaceholders(templateText(), fields).split(QLatin1Char('\n'));
    // A template ending in a line break would give an empty last line; dropping it keeps fileBytes
    // from writing an extra CR LF.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QByteArray fileBytes(const GsdmlValues &values)
{
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString &line : documentLines(values))
        bytes += line.toUtf8() + "\r\n";
    return bytes;
}

bool writeFile(const QString &path, const GsdmlValues &values, QString *error)
{
    return saveBytesAtomically(fileBytes(values), path, error);
}

} // namespace Gsdml
