#pragma once

#include "csvtable.h"
#include "messagetext.h"
#include "topc_ua_server.h"
#include "variablerows.h"

// A configuration's variable lists as a CSV file, for spreadsheets and the tag tables of PLC tools:
// one record per variable with the columns "Server" (its number, from 1) and "List" ("Read" or
// "Write"), then the variable attributes of OPC_UA_Client.xml by their names, in the file's order,
// holding what the file would hold. Servers themselves are not carried.
namespace VariableCsv {

QStringList header();

// The variables of every server (onlyServer -1) or of one (its index, from 0): per server its read
// list, then its write list, in list order. UTF-8 with a byte-order mark, comma separated.
QByteArray write(const OpcUaServerList &servers, int onlyServer = -1);

// One variable read from a file.
struct Row
{
    int line = 0;   // where its record starts in the file
    int server = 0; // its number, from 1
    VariableGrid list = VariableGrid::Read;
    TOPC_UA_Variable variable;
};

// Reads a file written by write() or by a spreadsheet from one (comma or semicolon separated, columns
// in any order). Absent optional columns take the file's defaults; a column the lists do not have, a
// missing required one, a record with another number of fields, a server number or list that is not
// one, a flag other than 1/0 (or Y/N), or a namespace index that is not a number is a fault of the
// file: false with its line.
struct Error
{
    int line = 0;        // 0 when the file as a whole is refused
    MessageText message; // what is wrong, with the line
};
bool read(QByteArrayView bytes, QList<Row> &rows, Error *error = nullptr,
          const Csv::Limits &limits = Csv::Limits());

enum class Mode
{
    Append,
    Replace
};

// How many rows go into each server's lists, in server order.
struct ListCounts
{
    int server = 0; // from 1
    int read = 0;
    int write = 0;
};
QList<ListCounts> countRows(const QList<Row> &rows);

// Puts the rows into the servers, in file order: appended to the lists, or (Replace) both lists of
// every server the rows name emptied first. A row goes into the server of its number; when intoServer
// is a server index and every row names the same server, they all go into that server instead.
// Servers numbered beyond the list are added, disabled and without an address. False, with servers
// unchanged, when a list would hold more than the editor's rows.
bool apply(OpcUaServerList &servers, const QList<Row> &rows, Mode mode, int intoServer = -1,
           MessageText *error = nullptr);

} // namespace VariableCsv
