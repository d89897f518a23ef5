/*
 * Checks XML input against XmlLimits before Qt's parser reads it. It refuses input that is too
 * large, has too many elements or attributes, nests too deep, has a document type declaration, or
 * uses entity references other than the predefined ones. xmlBoundsProblem checks the byte size,
 * finds the encoding, and scans either the raw bytes (UTF-8) or the decoded UTF-16 text with
 * BoundsScan. It returns the first problem with its line number, or an empty text.
 * readBoundedXmlFile reads the file within the size limit, runs that check, and drops the bytes
 * when it fails.
 */
#include "xmlbounds.h"

#include "quotedtext.h"

#include <QStringDecoder>

namespace {

// The scan works on code units of either the raw bytes (UTF-8 and the like, where every markup
// character is its ASCII byte) or the decoded text (UTF-16 and the other encodings). It only needs
// to find markup, never to judge well-formedness: whatever it passes over, Qt's parser reports.
template <typename Unit> class BoundsScan
{
public:
    BoundsScan(const Unit *text, qsizetype size, const XmlLimits &limits)
        : m_s(text), m_n(size), m_limits(limits)
    {
    }

    QString run()
    {
        // Stops at the first refusal. Each refuse call sets m_problem, and that ends this loop and
        // the inner loops too.
        while (m_i < m_n && m_problem.isEmpty()) {
            const Unit c = m_s[m_i];
            if (c == '<')
                markup();
            else if (c == '&')
                reference();
            else
                advance();
        }
        return m_problem;
    }

private:
    // Past the end it answers false, so lookahead never reads beyond m_n.
    bool at(qsizetype i, char c) const { return i < m_n && m_s[i] == Unit(c); }
    // Only compares, starting at m_i, and leaves the position unchanged.
    bool startsWith(const char *literal) const
    {
        qsizetype i = m_i;
        for (; *literal; ++literal, ++i) {
            if (!at(i, *literal))
                return false;
        }
        return true;
    }
    static bool isSpace(Unit c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

    void advance()
    {
        // Lines are counted only here. The places that step with ++m_i directly stop at whitespace
        // or skip fixed markup, so they never pass a newline.
        if (m_s[m_i] == '\n')
            ++m_line;
        ++m_i;
    }
    void skipSpace()
    {
        while (m_i < m_n && isSpace(m_s[m_i]))
            advance();
    }
    // Moves past the next `end`; to the end of the input when there is none.
    void skipPast(const char *end)
    {
        // An unterminated comment, CDATA or processing instruction runs to the end of the input
        // without a refusal.
        while (m_i < m_n && !startsWith(end))
            advance();
        for (const char *p = end; *p && m_i < m_n; ++p)
            advance();
    }

    void refuse(const QString &what) { m_problem = QStringLiteral("%1 (line %2)").arg(what).arg(m_line); }

    void markup()
    {
        // Comments and CDATA must be tested before the general "<!" case, which refuses.
        if (startsWith("<!--")) {
            m_i += 4;
            skipPast("-->");
        } else if (startsWith("<![CDATA[")) {
            m_i += 9;
            skipPast("]]>");
        } else if (startsWith("<!")) {
            refuse(QStringLiteral("refused: a document type declaration is not accepted"));
        } else if (startsWith("<?")) {
            // Covers the XML declaration and processing instructions alike.
            m_i += 2;
            skipPast("?>");
        } else if (startsWith("</")) {
            m_i += 2;
            // End-tag names are not matched against start tags. The depth only drops, and never
            // below zero.
            if (m_depth > 0)
                --m_depth;
            // Stopping at '<' keeps a broken end tag from swallowing the next tag.
            while (m_i < m_n && m_s[m_i] != '>' && m_s[m_i] != '<')
                advance();
            if (at(m_i, '>'))
                ++m_i;
        } else {
            startTag();
        }
    }

    void startTag()
    {
        ++m_i;
        // Counts every start tag, self-closing ones included, before the depth test.
        if (++m_elements > m_limits.maxElements) {
            refuse(QStringLiteral("refused: more than %1 elements").arg(m_limits.maxElements));
            return;
        }
        // An element without content is as deep as one with it, while it lasts.
        if (m_depth + 1 > m_limits.maxDepth) {
            refuse(QStringLiteral("refused: elements nested deeper than %1 levels").arg(m_limits.maxDepth));
            return;
        }
        while (m_i < m_n && !isSpace(m_s[m_i]) && m_s[m_i] != '>' && m_s[m_i] != '/' && m_s[m_i] != '<')
            ++m_i;
        int attributes = 0;
        while (m_i < m_n && m_problem.isEmpty()) {
            skipSpace();
            // The tag is left unfinished and the outer loop takes the '<' as new markup.
            if (m_i >= m_n || m_s[m_i] == '<')
                return; // not well-formed: the parser says so
            if (m_s[m_i] == '>') {
                ++m_i;
                // Only a tag closed with '>' opens a level. A tag ended with "/>" leaves the depth
                // as it was.
                ++m_depth;
                return;
            }
            if (startsWith("/>")) {
                m_i += 2;
                return;
            }
            // A quoted value with no name before it is skipped, but references in it are still
            // checked.
            if (m_s[m_i] == '"' || m_s[m_i] == '\'') {
                quotedValue();
                continue;
            }
            if (m_s[m_i] == '/' || m_s[m_i] == '=') {
                ++m_i;
                continue;
            }
            // The per-element count starts again for each tag. m_attributes keeps counting across
            // the whole document.
            if (++attributes > m_limits.maxAttributes) {
                refuse(QStringLiteral("refused: more than %1 attributes on one element")
                           .arg(m_limits.maxAttributes));
                return;
            }
            if (++m_attributes > m_limits.maxAttributesInAll) {
                refuse(QStringLiteral("refused: more than %1 attributes").arg(m_limits.maxAttributesInAll));
                return;
            }
            while (m_i < m_n && !isSpace(m_s[m_i]) && m_s[m_i] != '=' && m_s[m_i] != '>' && m_s[m_i] != '/' &&
                   m_s[m_i] != '<' && m_s[m_i] != '"' && m_s[m_i] != '\'')
                ++m_i;
            skipSpace();
            if (at(m_i, '=')) {
                ++m_i;
                skipSpace();
                if (at(m_i, '"') || at(m_i, '\''))
                    quotedValue();
            }
        }
    }

    void quotedValue()
    {
        // Entity references inside attribute values are checked the same way as in text.
        const Unit quote = m_s[m_i++];
        while (m_i < m_n && m_s[m_i] != quote && m_problem.isEmpty()) {
            if (m_s[m_i] == '&')
                reference();
            else
                advance();
        }
        // An unterminated value runs to the end of the input.
        if (m_i < m_n)
            ++m_i;
    }

    // At '&': the five predefined entities and character references pass; every other name is an
    // entity that only a document type could declare, and it is never read.
    void reference()
    {
        ++m_i;
        const qsizetype begin = m_i;
        constexpr qsizetype kLongestName = 64;
        // Reading stops after 65 units, so the look for ';' stays short.
        while (m_i < m_n && m_i - begin <= kLongestName && m_s[m_i] != ';' && !isSpace(m_s[m_i]) &&
               m_s[m_i] != '<' && m_s[m_i] != '&' && m_s[m_i] != '"' && m_s[m_i] != '\'')
            ++m_i;
        if (!at(m_i, ';'))
            return; // not a reference at all: the parser says so
        QString name;
        // Byte units only reach this scan for UTF-8 input, so decoding them as UTF-8 is right.
        if constexpr (sizeof(Unit) == 1)
            name = QString::fromUtf8(m_s + begin, m_i - begin);
        else
            name = QString(reinterpret_cast<const QChar *>(m_s + begin), m_i - begin);
        ++m_i;
        static const char *const kPredefined[] = {"lt", "gt", "amp", "apos", "quot"};
        // Any "&#...;" passes here. Its digits are left to the parser.
        if (name.startsWith(u'#'))
            return;
        for (const char *known : kPredefined) {
            if (name == QLatin1String(known))
                return;
        }
        refuse(QStringLiteral("refused: the entity reference %1 is not accepted (only &lt; &gt; &amp; &apos; "
                              "&quot; and character references are)")
                   .arg(quoted(QStringLiteral("&%1;").arg(name))));
    }

    // The text and the limits are borrowed. The scan lives only inside one xmlBoundsProblem call.
    const Unit *m_s;
    qsizetype m_n;
    const XmlLimits &m_limits;
    qsizetype m_i = 0;
    int m_line = 1;
    int m_depth = 0;
    qint64 m_elements = 0;
    qint64 m_attributes = 0;
    QString m_problem;
};

// The encoding the parser will read the bytes in, when it is not UTF-8: from a byte-order mark or
// the byte pattern of "<", else from the declaration's encoding name. Empty for UTF-8.
QByteArray declaredEncoding(QByteArrayView bytes)
{
    // The expected first character '<' lets Qt recognise UTF-16 and UTF-32 from their byte
    // patterns even without a byte-order mark.
    if (const auto detected = QStringConverter::encodingForData(bytes, u'<')) {
        if (*detected == QStringConverter::Utf8)
            return {};
        return QStringConverter::nameForEncoding(*detected);
    }
    // With neither a mark nor a declaration the bytes are read as UTF-8.
    if (!bytes.startsWith("<?xml"))
        return {};
    const qsizetype close = bytes.indexOf("?>");
    // With no "?>", the search for the encoding name looks at most at the first 200 bytes.
    const QByteArrayView declaration =
        bytes.first(close < 0 ? std::min<qsizetype>(bytes.size(), 200) : close);
    const qsizetype key = declaration.indexOf("encoding");
    if (key < 0)
        return {};
    // Eight is the length of "encoding". Spaces, tabs and '=' after it are skipped up to the
    // opening quote.
    qsizetype i = key + 8;
    while (i < declaration.size() &&
           (declaration[i] == ' ' || declaration[i] == '=' || declaration[i] == '\t'))
        ++i;
    if (i >= declaration.size() || (declaration[i] != '"' && declaration[i] != '\''))
        return {};
    const char quote = declaration[i++];
    const qsizetype end = declaration.indexOf(quote, i);
    if (end < 0)
        return {};
    const QByteArray name = declaration.sliced(i, end - i).toByteArray();
    // UTF-8 names give an empty result, so the raw bytes are scanned without decoding.
    if (name.compare("UTF-8", Qt::CaseInsensitive) == 0 || name.compare("UTF8", Qt::CaseInsensitive) == 0)
        return {};
    return name;
}

} // namespace

QString xmlBoundsProblem(QByteArrayView bytes, const XmlLimits &limits)
{
    // Checked first, so input that is too large is never decoded or scanned.
    if (bytes.size() > limits.maxBytes)
        return QStringLiteral("refused: larger than %1 bytes").arg(limits.maxBytes);
    const QByteArray encoding = declaredEncoding(bytes);
    if (encoding.isEmpty())
        return BoundsScan<char>(bytes.data(), bytes.size(), limits).run();
    QStringDecoder decoder(encoding.constData());
    // An encoding name Qt cannot decode is reported as a problem, not scanned.
    if (!decoder.isValid())
        return QStringLiteral("the encoding %1 is not supported").arg(quoted(QString::fromLatin1(encoding)));
    const QString text = decoder.decode(bytes);
    // QChar and char16_t are both 16-bit code units, so the decoded text is scanned in place.
    return BoundsScan<char16_t>(reinterpret_cast<const char16_t *>(text.constData()), text.size(), limits)
        .run();
}

bool readBoundedXmlFile(const QString &path, QByteArray &bytes, const XmlLimits &limits, QString *error)
{
    // The read itself is bounded by limits.maxBytes, the same limit that xmlBoundsProblem checks.
    if (!readBoundedFile(path, bytes, limits.maxBytes, error))
        return false;
    const QString problem = xmlBoundsProblem(bytes, limits);
    if (problem.isEmpty())
        return true;
    // Cleared so a caller never keeps the bytes of refused input.
    bytes.clear();
    // The error pointer may be null, and then the reason is just dropped.
    if (error)
        *error = problem;
    return false;
}
