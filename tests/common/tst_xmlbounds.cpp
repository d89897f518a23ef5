/*
 * Checks the bounds that xmlBoundsProblem enforces before parsing, and how loadXmlFile reports
 * them. The scan rows build documents with three helpers and compare the returned problem with an
 * expected fragment; an empty problem means the bytes were accepted. The encoding rows reuse
 * scan() on the same columns. The file rows write the bytes to a temporary folder and check that
 * loading fails, that the message starts with the path and stays on one line, and that the
 * document stays empty. A sparse file must be refused by size alone.
 */
#include "xmlbounds.h"
#include "xmlfile.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

class tst_XmlBounds : public QObject
{
    Q_OBJECT

private slots:
    void scan_data();
    void scan();
    void otherEncodings_data();
    void otherEncodings();
    void loadNamesFileAndLimit_data();
    void loadNamesFileAndLimit();
    void hugeFileIsNotReadWhole();
    void withinBoundsLoadsAsBefore();
};

namespace {

// Builds depth opening a tags, then inner, then the same number of closing tags. For example,
// nested(2, "x") is <a><a>x</a></a>.
QByteArray nested(int depth, const QByteArray &inner = {})
{
    return QByteArray("<a>").repeated(depth) + inner + QByteArray("</a>").repeated(depth);
}

// Builds one empty element with count attributes named n0, n1 and so on, each set to 1.
QByteArray withAttributes(int count)
{
    QByteArray xml = "<a";
    for (int i = 0; i < count; ++i)
        xml += " n" + QByteArray::number(i) + "=\"1\"";
    return xml + "/>";
}

// Builds a root r holding count empty v elements, so the document has count + 1 elements.
QByteArray siblings(int count)
{
    return "<r>" + QByteArray("<v/>").repeated(count) + "</r>";
}

} // namespace

void tst_XmlBounds::scan_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("problem"); // empty: accepted

    // Rows are sized from the default-constructed limits, but the expected texts spell out the
    // numbers. The defaults in XmlLimits and these messages must change together.
    const XmlLimits limits;
    QTest::newRow("our-own-depth") << nested(6, "text") << "";
    QTest::newRow("at-depth-limit") << nested(limits.maxDepth) << "";
    QTest::newRow("one-past-depth") << nested(limits.maxDepth + 1)
                                    << "refused: elements nested deeper than 32 levels";
    // The empty element b sits one level past the limit, so an element with no closing tag still
    // counts toward depth.
    QTest::newRow("empty-element-past-depth") << nested(limits.maxDepth, "<b/>") << "nested deeper than 32";
    QTest::newRow("40000-levels") << nested(40000) << "nested deeper than 32 levels (line 1)";
    // Input that is both truncated and deep must get the depth refusal, not a well-formedness
    // error.
    QTest::newRow("deep-and-not-well-formed") << QByteArray("<a>").repeated(100000) + "<"
                                              << "nested deeper";
    // Each chain of 20 reaches depth 21 with the root, never 33, because each closing tag lowers
    // the count before the next chain starts.
    QTest::newRow("closing-tags-lower-depth") << "<r>" + nested(20).repeated(50) + "</r>"
                                              << "";
    QTest::newRow("at-attribute-limit") << withAttributes(limits.maxAttributes) << "";
    QTest::newRow("one-past-attributes")
        << withAttributes(limits.maxAttributes + 1) << "refused: more than 64 attributes on one element";
    QTest::newRow("50000-attributes") << withAttributes(50000) << "more than 64 attributes";
    // Forty elements with 40 attributes each make 1600 attributes, yet none is refused, because
    // the per-element count starts again at each element.
    QTest::newRow("attributes-spread-over-elements") << "<r>" + withAttributes(40).repeated(40) + "</r>"
                                                     << "";
    // maxElements v elements plus the root r is one element over the limit.
    QTest::newRow("too-many-elements")
        << siblings(int(limits.maxElements)) << "refused: more than 20000 elements";
    // 2001 elements of 50 attributes make 100050, just past the total. Each element stays under
    // its own limit of 64.
    QTest::newRow("too-many-attributes-in-all") << "<r>" + withAttributes(50).repeated(2001) + "</r>"
                                                << "refused: more than 100000 attributes";
    // One byte over maxBytes, made of blanks, so only the size can cause the refusal.
    QTest::newRow("too-large") << QByteArray(limits.maxBytes + 1, ' ')
                               << "refused: larger than 1048576 bytes";

    // Markup inside comments, sections, instructions and values is text, not structure.
    QTest::newRow("tags-in-comment") << "<r><!--" + QByteArray("<a>").repeated(100) + "--></r>"
                                     << "";
    QTest::newRow("tags-in-cdata") << "<r><![CDATA[" + QByteArray("<a>").repeated(100) + "]]></r>"
                                   << "";
    QTest::newRow("tags-in-instruction") << "<?pi " + QByteArray("<a>").repeated(100) + "?><r/>"
                                         << "";
    QTest::newRow("tags-in-value") << "<r v=\"" + QByteArray("&lt;a>").repeated(100) + "\"/>"
                                   << "";
    QTest::newRow("quote-inside-other-quote") << QByteArray("<r v='\"' w=\"'\"/>") << "";
    QTest::newRow("line-of-the-refusal") << "<r>\n\n" + nested(40) + "</r>"
                                         << "(line 3)";

    // No document type and no entity but the five predefined ones: nothing is ever resolved.
    QTest::newRow("doctype") << QByteArray("<!DOCTYPE r [<!ENTITY e \"x\">]><r>&e;</r>")
                             << "refused: a document type declaration is not accepted (line 1)";
    QTest::newRow("external-doctype")
        << QByteArray("<!DOCTYPE r SYSTEM \"file:///etc/passwd\"><r/>") << "document type declaration";
    QTest::newRow("billion-laughs")
        << QByteArray(
               "<?xml version=\"1.0\"?>\n<!DOCTYPE lolz [<!ENTITY lol \"lol\">"
               "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">]>\n<lolz>&lol2;</lolz>")
        << "document type declaration is not accepted (line 2)";
    // A reference that is not one of the five predefined entities is refused even without a
    // document type, in text and in attribute values alike.
    QTest::newRow("entity-in-text") << QByteArray("<r><Station>&ext;</Station></r>")
                                    << "refused: the entity reference \"&ext;\" is not accepted";
    QTest::newRow("entity-in-value") << QByteArray("<r a=\"x&ext;\"/>") << "\"&ext;\" is not accepted";
    QTest::newRow("predefined-and-character-references")
        << QByteArray(
               "<r a=\"&lt;&gt;&amp;&apos;&quot;&#65;&#x42;\">&lt;&gt;&amp;&apos;&quot;&#65;&#x42;</r>")
        << "";
    // A bare ampersand followed by a space is not read as a reference, so it is accepted.
    QTest::newRow("ampersand-without-reference") << QByteArray("<r>a & b</r>") << "";
    // The control character in the reported reference must come back escaped as \x01.
    QTest::newRow("entity-name-with-control-character") << QByteArray("<r>&e\x01x;</r>") << "\"&e\\x01x;\"";
}

void tst_XmlBounds::scan()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, problem);
    // With an empty problem column, anything found fails the row. Otherwise the found text only
    // needs to contain the expected fragment.
    const QString found = xmlBoundsProblem(xml);
    if (problem.isEmpty())
        QVERIFY2(found.isEmpty(), qPrintable(found));
    else
        QVERIFY2(found.contains(problem), qPrintable(found));
}

// A file in another encoding is scanned in what the parser will read, so no encoding hides markup.
void tst_XmlBounds::otherEncodings_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("problem");

    // The same 100-deep document is encoded several ways, and each must be refused for depth. This
    // shows the scan works on decoded text, not raw bytes.
    const QString deep = QString::fromLatin1(nested(100));
    // One encoder writes little-endian UTF-16 with a byte order mark; the next writes big-endian
    // without one.
    QStringEncoder utf16le(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    QStringEncoder utf16be(QStringEncoder::Utf16BE);
    QTest::newRow("utf16le-with-mark") << QByteArray(utf16le.encode(deep)) << "nested deeper";
    QTest::newRow("utf16be-without-mark") << QByteArray(utf16be.encode(deep)) << "nested deeper";
    QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    QTest::newRow("utf16-entity") << QByteArray(utf16.encode(u"<r>&ext;</r>")) << "\"&ext;\"";
    // The byte after <r> only decodes under the declared Latin-1. The 40-deep chain that follows
    // must still be found.
    QTest::newRow("latin1-declared") << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>\xe9</r>" +
                                            nested(40)
                                     << "nested deeper";
    QTest::newRow("latin1-declared-within-bounds")
        << QByteArray("<?xml version=\"1.0\" encoding='ISO-8859-1'?><r>\xe9</r>") << "";
    // An encoding name the decoder does not know is refused, with the name quoted in the message.
    QTest::newRow("unknown-encoding") << QByteArray("<?xml version=\"1.0\" encoding=\"x-none-such\"?><r/>")
                                      << "the encoding \"x-none-such\" is not supported";
}

void tst_XmlBounds::otherEncodings()
{
    // This table has the same columns as scan_data, so the fetches inside scan() read these rows.
    scan();
}

void tst_XmlBounds::loadNamesFileAndLimit_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("problem");
    QTest::newRow("deep") << nested(40000) << "refused: elements nested deeper than 32 levels (line 1)";
    QTest::newRow("attributes") << withAttributes(50000) << "refused: more than 64 attributes on one element";
    // The newline in the declared encoding name must come back escaped as \n, which keeps the
    // error on one line.
    QTest::newRow("encoding-name-escaped") << QByteArray("<?xml version=\"1.0\" encoding=\"a\nb\"?><r/>")
                                           << "the encoding \"a\\nb\" is not supported";
    // A control character in text passes the bounds scan but fails in the parser, whose message
    // carries the line and column.
    QTest::newRow("parser-message") << QByteArray("<r>\x01</r>") << "(line 1, column 4)";
}

void tst_XmlBounds::loadNamesFileAndLimit()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ParGen.xml"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(xml);
    file.close();

    QDomDocument document;
    QString error;
    // loadXmlFile returns false and fills error with the path, a colon, a space and the problem.
    QVERIFY(!loadXmlFile(path, document, &error));
    QVERIFY2(error.startsWith(path + QStringLiteral(": ")), qPrintable(error));
    QVERIFY2(error.contains(problem), qPrintable(error));
    // One line, with nothing a terminal acts on.
    for (const QChar c : error)
        QVERIFY2(c.unicode() >= 0x20, qPrintable(error));
    // A refused file leaves the document with no root element.
    QVERIFY(document.documentElement().isNull());
}

void tst_XmlBounds::hugeFileIsNotReadWhole()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tessera.xml"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Sparse: 4 GB that the disk does not hold and the reader must not take into memory.
    QVERIFY(file.resize(qint64(4) << 30));
    file.close();
    QDomDocument document;
    QString error;
    QVERIFY(!loadXmlFile(path, document, &error));
    QCOMPARE(error, path + QStringLiteral(": refused: larger than 1048576 bytes"));
}

void tst_XmlBounds::withinBoundsLoadsAsBefore()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ParGen.xml"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // This file has a declared Latin-1 encoding, a comment, predefined and character references,
    // and a CDATA section, all within bounds. It must load the same as it would without the scan.
    file.write("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><!-- note --><ParGen a=\"&amp;&#65;\">"
               "<Name>Caf\xe9 &lt;1&gt;</Name><![CDATA[<x>]]></ParGen>");
    file.close();
    QDomDocument document;
    QString error;
    QVERIFY2(loadXmlFile(path, document, &error), qPrintable(error));
    const QDomElement root = firstTopLevelElement(document);
    // &amp; resolves to & and &#65; resolves to A.
    QCOMPARE(root.attribute(QStringLiteral("a")), QStringLiteral("&A"));
    // The byte after Caf decodes as Latin-1, and &lt; and &gt; resolve to the angle brackets.
    QCOMPARE(childText(root, QStringLiteral("Name"), QString()), QStringLiteral("Café <1>"));
}

QTEST_APPLESS_MAIN(tst_XmlBounds)
#include "tst_xmlbounds.moc"
