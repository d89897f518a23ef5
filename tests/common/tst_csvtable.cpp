/*
 * Tests Csv::read and Csv::write on byte inputs. Each read row gives raw bytes, the expected
 * fields, the 1-based line on which each record starts, and the separator the reader detects. Each
 * refusal row gives the line and the Csv::Error kind. roundTrip feeds the output of write back to
 * read, and limits sets each Csv::Limits bound low enough to trip it alone.
 */
#include "csvtable.h"

#include <QTest>

// Comma-separated files: quoting both ways, the separators and encodings spreadsheets write, and the
// faults a broken file is refused for, with their lines.
class tst_CsvTable : public QObject
{
    Q_OBJECT

private slots:
    void reads_data();
    void reads();
    void refuses_data();
    void refuses();
    void roundTrip();
    void writesForSpreadsheets();
    void limits();
};

using Records = QList<QStringList>;

namespace {

// Drops line numbers so a table compares to a plain list of field lists.
Records fieldsOf(const Csv::Table &table)
{
    Records records;
    for (const Csv::Record &r : table.records)
        records.append(r.fields);
    return records;
}

} // namespace

void tst_CsvTable::reads_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Records>("records");
    QTest::addColumn<QList<int>>("lines");
    QTest::addColumn<QString>("separator");

    // Lines count from 1, and both CRLF and LF end a record.
    QTest::newRow("plain-crlf") << QByteArray("a,b\r\n1,2\r\n") << Records{{"a", "b"}, {"1", "2"}}
                                << QList<int>{1, 2} << ",";
    // A missing final line break still closes the last record.
    QTest::newRow("lf-no-final-break")
        << QByteArray("a,b\n1,2") << Records{{"a", "b"}, {"1", "2"}} << QList<int>{1, 2} << ",";
    // Trailing separators make empty fields, so "a,," has three.
    QTest::newRow("empty-fields") << QByteArray("a,,\n,,") << Records{{"a", "", ""}, {"", "", ""}}
                                  << QList<int>{1, 2} << ",";
    // Inside quotes a doubled quote stands for one.
    QTest::newRow("quoted-separator-quote") << QByteArray("\"x,y\",\"say \"\"hi\"\"\"\n")
                                            << Records{{"x,y", "say \"hi\""}} << QList<int>{1} << ",";
    // A quoted line break stays as it was written, and the next record's line counts it.
    QTest::newRow("quoted-line-breaks")
        << QByteArray("\"a\r\nb\",\"c\nd\"\r\nnext,1\r\n") << Records{{"a\r\nb", "c\nd"}, {"next", "1"}}
        << QList<int>{1, 4} << ",";
    QTest::newRow("blank-lines-skipped")
        << QByteArray("a\r\n\r\nb\n\n") << Records{{"a"}, {"b"}} << QList<int>{1, 3} << ",";
    // Once ";" is detected, a comma is plain text and "2,5" stays one field.
    QTest::newRow("semicolons") << QByteArray("a;b\n\"1;5\";2,5\n") << Records{{"a", "b"}, {"1;5", "2,5"}}
                                << QList<int>{1, 2} << ";";
    // The first separator outside quotes on the first line decides.
    QTest::newRow("separator-after-quoted-comma")
        << QByteArray("\"a,b\";c\n") << Records{{"a,b", "c"}} << QList<int>{1} << ";";
    // Blanks around fields are kept, not trimmed.
    QTest::newRow("blanks-kept") << QByteArray(" a , b \n") << Records{{" a ", " b "}} << QList<int>{1}
                                 << ",";
    // The BOM is dropped and the rest is read as UTF-8.
    QTest::newRow("utf8-bom") << QByteArray("\xEF\xBB\xBFn\xC3\xA8,\xE2\x82\xAC\n") << Records{{"nè", "€"}}
                              << QList<int>{1} << ",";
    // Valid UTF-8 without a BOM is still read as UTF-8.
    QTest::newRow("utf8-no-bom") << QByteArray("Temperatura \xC2\xB0"
                                               "C\n")
                                 << Records{{"Temperatura °C"}} << QList<int>{1} << ",";
    // Bytes that are not valid UTF-8 are read as Windows-1252, as the expected text shows.
    QTest::newRow("windows-1252") << QByteArray("Pr\xE8ssione,\x80\n") << Records{{"Prèssione", "€"}}
                                  << QList<int>{1} << ",";
    // The length 10 is given because the bytes contain zeros, which would otherwise end the
    // literal at the first one.
    QTest::newRow("utf16le-bom") << QByteArray("\xFF\xFE"
                                               "a\0,\0\xE8\0\n\0",
                                               10)
                                 << Records{{"a", "è"}} << QList<int>{1} << ",";
    // Empty input succeeds with no records and a comma separator.
    QTest::newRow("empty-file") << QByteArray() << Records{} << QList<int>{} << ",";
}

void tst_CsvTable::reads()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Records, records);
    QFETCH(QList<int>, lines);
    QFETCH(QString, separator);
    Csv::Table table;
    Csv::Error error;
    // On failure the message shows the line where reading stopped.
    QVERIFY2(Csv::read(bytes, table, &error), qPrintable(QString::number(error.line)));
    QCOMPARE(fieldsOf(table), records);
    QList<int> got;
    for (const Csv::Record &r : table.records)
        got << r.line;
    QCOMPARE(got, lines);
    QCOMPARE(QString(table.separator), separator);
}

void tst_CsvTable::refuses_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("kind");

    // A quote inside an unquoted field is refused on its line.
    QTest::newRow("quote-in-unquoted") << QByteArray("a,b\n1,x\"y\n") << 2 << int(Csv::Error::QuoteInField);
    // A single blank before the quote makes the field unquoted, so the quote is refused.
    QTest::newRow("blank-before-quote")
        << QByteArray("a,b\n1, \"y\"\n") << 2 << int(Csv::Error::QuoteInField);
    // After a closing quote only a separator or a line end may follow.
    QTest::newRow("text-after-closing-quote")
        << QByteArray("a\n\"x\"y\n") << 2 << int(Csv::Error::TextAfterQuote);
    // Reported where the field opens, not at the end of the file.
    QTest::newRow("unclosed-quote") << QByteArray("a,b\n1,\"open\n2,3\n4,5\n") << 2
                                    << int(Csv::Error::UnclosedQuote);
    QTest::newRow("after-quoted-break")
        << QByteArray("\"a\nb\",c\nd,e\"f\n") << 3 << int(Csv::Error::QuoteInField);
}

void tst_CsvTable::refuses()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    QFETCH(int, kind);
    Csv::Table table;
    Csv::Error error;
    QVERIFY(!Csv::read(bytes, table, &error));
    QCOMPARE(error.line, line);
    QCOMPARE(int(error.kind), kind);
    // On refusal the table keeps no records, even from lines that parsed.
    QVERIFY(table.records.isEmpty());
}

void tst_CsvTable::roundTrip()
{
    // The fields need every kind of quoting: both separators, quotes, both line breaks, blanks,
    // empty text, non-ASCII and a tab.
    const Records records{{"plain", "with,comma", "with;semicolon", "with \"quotes\""},
                          {"line\nbreak", "crlf\r\nbreak", " padded ", ""},
                          {"àèìòù €", "\"", ",", "\t"}};
    const QByteArray bytes = Csv::write(records);
    Csv::Table table;
    Csv::Error error;
    QVERIFY2(Csv::read(bytes, table, &error), qPrintable(QString::number(error.line)));
    QCOMPARE(fieldsOf(table), records);
}

void tst_CsvTable::writesForSpreadsheets()
{
    // BOM, comma, CRLF; quotes only where a field needs them.
    QCOMPARE(Csv::write({{"a", "b c", "d,e"}, {"x\"y", "1;2", ""}}),
             QByteArray("\xEF\xBB\xBF"
                        "a,b c,\"d,e\"\r\n\"x\"\"y\",\"1;2\",\r\n"));
}

void tst_CsvTable::limits()
{
    Csv::Limits limits;
    limits.maxBytes = 16;
    limits.maxFields = 3;
    limits.maxFieldChars = 4;
    limits.maxRecords = 2;
    Csv::Table table;
    Csv::Error error;
    // 17 bytes exceed maxBytes 16 before any parsing, so the line is 0 and the bound is reported.
    QVERIFY(!Csv::read(QByteArray(17, 'a'), table, &error, limits));
    QCOMPARE(error.line, 0);
    QCOMPARE(error.kind, Csv::Error::TooLarge);
    QCOMPARE(error.bound, 16);
    // Four fields exceed maxFields 3.
    QVERIFY(!Csv::read("a,b,c,d", table, &error, limits));
    QCOMPARE(error.kind, Csv::Error::TooManyFields);
    QVERIFY(!Csv::read("a\nabcde", table, &error, limits));
    QCOMPARE(error.line, 2);
    QCOMPARE(error.kind, Csv::Error::FieldTooLong);
    // The quotes do not count, but the content "abcde" is still 5 characters.
    QVERIFY(!Csv::read("\"abcde\"", table, &error, limits));
    QCOMPARE(error.kind, Csv::Error::FieldTooLong);
    // The third record exceeds maxRecords 2 and is reported on its line, 3.
    QVERIFY(!Csv::read("a\nb\nc", table, &error, limits));
    QCOMPARE(error.line, 3);
    QCOMPARE(error.kind, Csv::Error::TooManyRecords);
    // Every bound met exactly (4 characters, 3 fields, 2 records, 10 bytes) passes, so the limits
    // are inclusive.
    QVERIFY(Csv::read("abcd,b,c\nd", table, &error, limits));
}

QTEST_APPLESS_MAIN(tst_CsvTable)
#include "tst_csvtable.moc"
