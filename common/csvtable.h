#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Comma-separated values as spreadsheets exchange them: fields quoted with '"' where they hold a
// separator, a quote (doubled inside) or a line break; records end at CRLF or LF.
namespace Csv {

// What a file may hold at most; anything larger is refused before it is parsed.
struct Limits
{
    qsizetype maxBytes = 32 * 1024 * 1024;
    qsizetype maxRecords = 1'000'000;
    int maxFields = 256;
    qsizetype maxFieldChars = 65536;
};

struct Record
{
    int line = 0; // the line the record starts on, from 1
    QStringList fields;
};

struct Table
{
    QChar separator = u',';
    QList<Record> records; // empty lines left out
};

// Where and why a file is not read.
struct Error
{
    enum Kind
    {
        None,
        TooLarge,       // bound: the most bytes
        TooManyRecords, // bound: the most records
        TooManyFields,  // bound: the most fields of a record
        FieldTooLong,   // bound: the most characters of a field
        QuoteInField,   // a quote inside a field that does not start with one
        TextAfterQuote, // text after the closing quote of a field
        UnclosedQuote,  // a quoted field not closed before the end (line: where it opens)
    };
    int line = 0; // 0 when the file as a whole is refused
    Kind kind = None;
    qint64 bound = 0;
};

// How the fields of a text are separated and quoted.
struct Dialect
{
    QChar separator = u',';
    // Quotes that do not enclose a whole field are taken as text (what spreadsheets put on the
    // clipboard), instead of making the text malformed.
    bool lenientQuotes = false;
    // An empty line is a record of one empty field (a blank cell of a one-column range).
    bool keepEmptyLines = false;
};

// Reads a file: a UTF-8 or UTF-16 byte-order mark selects that encoding; without one the bytes are
// UTF-8 when they are valid UTF-8, else Windows-1252 (what older spreadsheets save). The separator is
// the first comma or semicolon outside quotes on the first line. Quoted fields keep their line breaks
// exactly. False with the first fault, its line counted from 1.
bool read(QByteArrayView bytes, Table &table, Error *error = nullptr, const Limits &limits = Limits());

// Records of a decoded text; the file reader's rules otherwise.
bool parse(QStringView text, const Dialect &dialect, QList<Record> &records, Error *error = nullptr,
           const Limits &limits = Limits());

// Fields joined by the separator, quoted where needed; for tabs only where a tab, quote or line
// break makes it necessary, as spreadsheets do.
QString joinRecord(const QStringList &fields, QChar separator);

// One record as a line of comma-separated fields, ended by CRLF.
void appendRecord(QByteArray &out, const QStringList &fields);

// The whole file: a UTF-8 byte-order mark (so that spreadsheets take it as UTF-8), then the records.
QByteArray write(const QList<QStringList> &records);

} // namespace Csv
