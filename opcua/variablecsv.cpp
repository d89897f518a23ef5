/*
 * Converts servers' variable lists to and from CSV records, and merges the records it reads into a
 * server list. write() puts out the header from header() and then one record per variable. read()
 * parses the table with Csv::read, maps header names to field indexes in readHeader, and turns
 * each later record into a Row with readRow, stopping at the first fault. countRows groups the
 * rows by server number, and apply() uses those counts to grow, clear and fill a copy of the
 * servers before it replaces them. Every fault goes through fail(), which builds its MessageText
 * from the text-table entries below.
 */
#include "variablecsv.h"

#include "conversions.h"
#include "integerreader.h"
#include "opcuaclientfile.h"
#include "quotedtext.h"
#include "textutil.h"

#include <QHash>

#include <map>
#include <optional>

namespace VariableCsv {

namespace {

const QString kServerColumn = QStringLiteral("Server");
const QString kListColumn = QStringLiteral("List");
const QString kRead = QStringLiteral("Read");
const QString kWrite = QStringLiteral("Write");
const QString kOn = QStringLiteral("1");
const QString kOff = QStringLiteral("0");

QString shown(QStringView text)
{
    return quoted(text);
}

// Text-table entries of the file's faults.
enum : int
{
    kAtLine = 1373,
    kInFile = 1374,
    kTooLarge = 1375, // then the other faults of the file's form, in Csv::Error::Kind order
    kNoHeader = 1382,
    kUnknownColumn = 1383,
    kDuplicateColumn = 1384,
    kMissingColumn = 1385,
    kFieldCount = 1386,
    kBadServer = 1387,
    kBadList = 1388,
    kBadFlag = 1389,
    kBadNameSpaceIndex = 1390,
    kListTooLong = 1391,
};

// A line of 1 or more gives the located prefix; 0 or less, as for a refusal of the whole file,
// gives the file-level one.
MessageText where(int line)
{
    return line > 0 ? MessageText::formatted(kAtLine, {line}) : MessageText::of(kInFile);
}

// Flags as spreadsheets may hand them back, as the file writes them.
std::optional<QString> flagValue(QStringView text)
{
    // readYesNo decides which spellings count. Any text it accepts is rewritten to "1" or "0", so
    // a read-back row holds what the writer produces; nullopt tells the caller to reject the
    // field.
    if (const std::optional<bool> on = readYesNo(text))
        return *on ? kOn : kOff;
    return std::nullopt;
}

// Records the fault: where, the entry that says what, and the value at fault (quoted) if any.
bool fail(Error *error, int line, MessageText what, const QString &value = QString())
{
    // With no error object the fault is dropped, but false is still returned, so callers can write
    // return fail(...).
    if (error) {
        error->line = line;
        error->message = where(line);
        error->message.append(what);
        // Only a null value, the default argument, leaves the quoted part out.
        if (!value.isNull())
            error->message.value(shown(value));
    }
    return false;
}

// Which field of a record holds each column.
struct Columns
{
    int server = -1;
    int list = -1;
    QList<int> attribute; // per variable attribute, -1 when the file lacks it
};

bool readHeader(const Csv::Record &record, const QList<OpcUaClientFile::Attribute> &attributes,
                Columns &columns, Error *error)
{
    QHash<QString, int> attributeSlot;
    for (int a = 0; a < attributes.size(); ++a)
        attributeSlot.insert(attributes[a].name, a);
    // Every attribute starts absent; a matching header field below replaces its -1 with the field
    // index.
    columns.attribute.fill(-1, attributes.size());
    for (int field = 0; field < record.fields.size(); ++field) {
        // Control characters around a name are trimmed; otherwise names must match exactly, case
        // included.
        const QString name = trimControl(record.fields[field]);
        int *slot = nullptr;
        if (name == kServerColumn)
            slot = &columns.server;
        else if (name == kListColumn)
            slot = &columns.list;
        else if (attributeSlot.contains(name))
            slot = &columns.attribute[attributeSlot.value(name)];
        else
            return fail(error, record.line, MessageText::of(kUnknownColumn), name);
        // A slot that is already set means the name appears twice, and the second occurrence is
        // the one reported.
        if (*slot >= 0)
            return fail(error, record.line, MessageText::of(kDuplicateColumn), name);
        *slot = field;
    }
    // Server and List are always needed; other attributes only when marked required, so optional
    // ones may stay -1.
    if (columns.server < 0)
        return fail(error, record.line, MessageText::of(kMissingColumn), kServerColumn);
    if (columns.list < 0)
        return fail(error, record.line, MessageText::of(kMissingColumn), kListColumn);
    for (int a = 0; a < attributes.size(); ++a) {
        if (attributes[a].required && columns.attribute[a] < 0)
            return fail(error, record.line, MessageText::of(kMissingColumn), attributes[a].name);
    }
    return true;
}

bool readRow(const Csv::Record &record, const QList<OpcUaClientFile::Attribute> &attributes,
             const Columns &columns, int fieldCount, Row &row, Error *error)
{
    // Each record must have the header's field count, which also keeps every column index below in
    // range. For example, a 20-field record under 21 columns fails and reports both counts.
    if (record.fields.size() != fieldCount)
        return fail(error, record.line,
                    MessageText::formatted(kFieldCount, {record.fields.size(), fieldCount}));
    row.line = record.line;
    const QString server = record.fields[columns.server];
    // The number is read after trimming and must be 1 or more; the fault quotes the field
    // untrimmed.
    if (!tryReadInteger(trimControl(server), row.server) || row.server < 1)
        return fail(error, record.line, MessageText::of(kBadServer), server);
    const QString list = trimControl(record.fields[columns.list]);
    // ASCII letter case is ignored, so "read" and "WRITE" are accepted.
    if (equalsFoldingAsciiLetters(list, kRead))
        row.list = VariableGrid::Read;
    else if (equalsFoldingAsciiLetters(list, kWrite))
        row.list = VariableGrid::Write;
    else
        return fail(error, record.line, MessageText::of(kBadList), list);

    // nullopt stays wherever the file has no column, so variableFromAttributes applies its
    // defaults there.
    QList<std::optional<QString>> values(attributes.size());
    for (int a = 0; a < attributes.size(); ++a) {
        if (columns.attribute[a] < 0)
            continue;
        const QString &text = record.fields[columns.attribute[a]];
        if (attributes[a].flag) {
            values[a] = flagValue(text);
            if (!values[a])
                return fail(error, record.line, MessageText::of(kBadFlag).value(attributes[a].name + u' '),
                            text);
        } else {
            values[a] = text;
        }
    }
    // The header holds every required column, so only the namespace index can fail here.
    int fault = -1;
    // fault receives the index of the failing attribute. If it stays -1, or that attribute had no
    // column, value() yields nullopt, value_or yields a null string, and no value is quoted.
    if (!OpcUaClientFile::variableFromAttributes(values, row.variable, &fault))
        return fail(error, record.line, MessageText::of(kBadNameSpaceIndex),
                    values.value(fault).value_or(QString()));
    return true;
}

QList<TOPC_UA_Variable> &listOf(TOPC_UA_Server &server, VariableGrid list)
{
    return list == VariableGrid::Read ? server.Var_List_R : server.Var_List_W;
}

// What a server added for rows of a number beyond the list starts as: off, until it has an address.
TOPC_UA_Server newServer()
{
    TOPC_UA_Server server;
    server.Enable = false;
    server.Authorization = Auth_To_Str(0);
    server.SecurityType = SecType_To_Str(0);
    server.SecurityPolicy = SecPolicy_To_Str(0);
    return server;
}

} // namespace

QStringList header()
{
    // Server and List come first, then the attributes in variableAttributes() order. read() maps
    // columns by name, so it does not rely on this order.
    QStringList names{kServerColumn, kListColumn};
    for (const OpcUaClientFile::Attribute &attribute : OpcUaClientFile::variableAttributes())
        names.append(attribute.name);
    return names;
}

QByteArray write(const OpcUaServerList &servers, int onlyServer)
{
    QByteArray out = Csv::write({header()});
    for (int s = 0; s < servers.size(); ++s) {
        // A negative onlyServer writes every server. Otherwise only that index is written, still
        // numbered s + 1, so it reads back into the same server number.
        if (onlyServer >= 0 && s != onlyServer)
            continue;
        const QString number = QString::number(s + 1);
        for (VariableGrid list : {VariableGrid::Read, VariableGrid::Write}) {
            const bool write = list == VariableGrid::Write;
            for (const TOPC_UA_Variable &v : write ? servers[s].Var_List_W : servers[s].Var_List_R)
                Csv::appendRecord(out, QStringList{number, write ? kWrite : kRead} +
                                           OpcUaClientFile::variableAttributeValues(v, write));
        }
    }
    return out;
}

bool read(QByteArrayView bytes, QList<Row> &rows, Error *error, const Csv::Limits &limits)
{
    // Cleared at once, so rows is empty after any failure instead of holding an earlier result.
    rows.clear();
    Csv::Table table;
    Csv::Error csvError;
    if (!Csv::read(bytes, table, &csvError, limits)) {
        // Kinds from TooLarge on map to consecutive entries from kTooLarge: a kind one past
        // TooLarge picks kTooLarge + 1, with the CSV bound as its argument.
        MessageText what =
            MessageText::formatted(kTooLarge + (csvError.kind - Csv::Error::TooLarge), {csvError.bound});
        return fail(error, csvError.line, what);
    }
    if (table.records.isEmpty())
        return fail(error, 1, MessageText::of(kNoHeader));
    const QList<OpcUaClientFile::Attribute> attributes = OpcUaClientFile::variableAttributes();
    Columns columns;
    if (!readHeader(table.records.first(), attributes, columns, error))
        return false;
    const int fieldCount = int(table.records.first().fields.size());
    QList<Row> read;
    // Rows are built in a local list, so rows is replaced only after every record has passed.
    read.reserve(table.records.size() - 1);
    for (qsizetype r = 1; r < table.records.size(); ++r) {
        // readRow fills the Row created in place; on a fault the partial list is discarded along
        // with read.
        if (!readRow(table.records[r], attributes, columns, fieldCount, read.emplace_back(), error))
            return false;
    }
    rows = std::move(read);
    return true;
}

QList<ListCounts> countRows(const QList<Row> &rows)
{
    // std::map keeps server numbers ascending, so apply() can take the largest number from the
    // last entry.
    std::map<int, ListCounts> byServer;
    for (const Row &row : rows) {
        ListCounts &counts = byServer[row.server];
        counts.server = row.server;
        ++(row.list == VariableGrid::Read ? counts.read : counts.write);
    }
    QList<ListCounts> counts;
    for (const auto &[server, c] : byServer)
        counts.append(c);
    return counts;
}

bool apply(OpcUaServerList &servers, const QList<Row> &rows, Mode mode, int intoServer, MessageText *error)
{
    const QList<ListCounts> counts = countRows(rows);
    // Retargeting happens only when intoServer is an existing index and every row names one
    // server; otherwise each row goes to index number - 1.
    const bool retarget = intoServer >= 0 && intoServer < servers.size() && counts.size() == 1;
    auto target = [&](int number) { return retarget ? intoServer : number - 1; };

    // Works on a copy, so servers stays untouched if a list grows too long.
    OpcUaServerList result = servers;
    // With 3 servers and rows naming servers 2 and 5, two new servers are appended to reach index
    // 4. A retargeted import already has its target, so nothing is added.
    if (!counts.isEmpty())
        while (result.size() < target(counts.last().server) + 1)
            result.append(newServer());
    // Both lists of each named server are emptied, even a list that no row fills. For example, a
    // file with only read rows still clears the write list.
    if (mode == Mode::Replace) {
        for (const ListCounts &c : counts) {
            result[target(c.server)].Var_List_R.clear();
            result[target(c.server)].Var_List_W.clear();
        }
    }
    for (const Row &row : rows)
        listOf(result[target(row.server)], row.list).append(row.variable);
    for (const ListCounts &c : counts) {
        for (VariableGrid list : {VariableGrid::Read, VariableGrid::Write}) {
            const qsizetype size = listOf(result[target(c.server)], list).size();
            // Only lists that received rows are checked, so an untouched list is never the fault.
            // For example, 1000 existing read variables plus 30 appended make 1030, above
            // kVariableGridRows, and the whole apply fails.
            if ((list == VariableGrid::Read ? c.read : c.write) > 0 && size > kVariableGridRows) {
                if (error)
                    *error =
                        MessageText::formatted(kListTooLong, {target(c.server) + 1, size, kVariableGridRows});
                return false;
            }
        }
    }
    servers = std::move(result);
    return true;
}

} // namespace VariableCsv
