/*
 * Table-driven checks of quoted() and oneLine(). Each _data slot fills rows, and the matching slot
 * fetches one row at a time and compares the function's result with the expected text. The rows
 * fix how control characters, separators and lone surrogates are escaped, which characters pass
 * through unchanged, and how overlong text is cut.
 */
#include "quotedtext.h"

#include <QTest>

class tst_QuotedText : public QObject
{
    Q_OBJECT

private slots:
    void quotedValue_data();
    void quotedValue();
    void oneLineMessage_data();
    void oneLineMessage();
};

void tst_QuotedText::quotedValue_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("maxChars");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << "devicename1" << 64 << "\"devicename1\"";
    QTest::newRow("empty") << "" << 64 << "\"\"";
    QTest::newRow("line-breaks") << "a\nb\r\nc" << 64 << "\"a\\nb\\r\\nc\"";
    QTest::newRow("tab-escape-delete")
        << QStringLiteral("a\tb\x1b[2Jc\x7f") << 64 << "\"a\\tb\\x1b[2Jc\\x7f\"";
    QTest::newRow("c1-and-separators")
        << QString(QChar(0x85)) + QChar(0x2028) + QChar(0x202E) << 64 << "\"\\x85\\u{2028}\\u{202e}\"";
    QTest::newRow("lone-surrogate") << QString(QChar(0xD800)) + u'x' << 64 << "\"\\u{d800}x\"";
    QTest::newRow("pair-kept") << QString::fromUtf8("\xf0\x9f\x98\x80") << 64
                               << QString::fromUtf8("\"\xf0\x9f\x98\x80\"");
    QTest::newRow("latin-and-cjk-kept")
        << QString::fromUtf8("Café 一") << 64 << QString::fromUtf8("\"Café 一\"");
    QTest::newRow("at-limit") << "abcd" << 4 << "\"abcd\"";
    // With a limit of 4, a 1048576-character value keeps its first four characters and an ellipsis
    // inside the quotes, followed by the full input length in parentheses.
    QTest::newRow("shortened") << QString(1048576, u'A') << 4
                               << QString::fromUtf8("\"AAAA…\" (1048576 characters)");
    // Escaped, this value is five characters long, which passes the limit of 4. The cut falls
    // before the escape rather than inside it, leaving abc, and the count still gives the four
    // input characters.
    QTest::newRow("escape-not-split") << "abc\n" << 4 << QString::fromUtf8("\"abc…\" (4 characters)");
}

void tst_QuotedText::quotedValue()
{
    QFETCH(QString, value);
    QFETCH(int, maxChars);
    QFETCH(QString, expected);
    QCOMPARE(quoted(value, maxChars), expected);
}

void tst_QuotedText::oneLineMessage_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("expected");
    QTest::newRow("short") << "file: line 1\ncolumn 2"
                           << "file: line 1\\ncolumn 2";
    // A 5000-character message comes back as its first 600 characters and an ellipsis.
    QTest::newRow("long") << QString(5000, u'x') << QString(600, u'x') + QString::fromUtf8("…");
}

void tst_QuotedText::oneLineMessage()
{
    QFETCH(QString, message);
    QFETCH(QString, expected);
    QCOMPARE(oneLine(message), expected);
}

QTEST_APPLESS_MAIN(tst_QuotedText)
#include "tst_quotedtext.moc"
