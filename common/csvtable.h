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
    int line = 0; // 0 when the file as a whole is refused
    QString message;
};

// Reads a file: a UTF-8 or UTF-16 byte-order mark selects that encoding; without one the bytes are
// UTF-8 when they are valid UTF-8, else Windows-1252 (what older spreadsheets save). The separator is
// the first comma or semicolon outside quotes on the first line. Quoted fields keep their line breaks
// exactly. False with the first fault, its line counted from 1.
bool read(QByteArrayView bytes, Table &table, Error *error = nullptr, const Limits &limits = Limits());

// One record as a line of comma-separated fields, ended by CRLF.
void appendRecord(QByteArray &out, const QStringList &fields);

// The whole file: a UTF-8 byte-order mark (so that spreadsheets take it as UTF-8), then the records.
QByteArray write(const QList<QStringList> &records);

} // namespace Csv
