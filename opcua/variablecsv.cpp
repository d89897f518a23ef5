#include "variablecsv.h"

#include "conversions.h"
#include "integerreader.h"
#include "opcuaclientfile.h"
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

QString shown(QStringView text) { return quotedForMessage(text); }

// Flags as spreadsheets may hand them back: 1/0, Y/N, TRUE/FALSE, or empty for off.
std::optional<QString> flagValue(QStringView text)
{
    const QString t = trimControl(text);
    static const QStringList on{QStringLiteral("1"), QStringLiteral("Y"), QStringLiteral("TRUE")};
    static const QStringList off{QStringLiteral("0"), QStringLiteral("N"), QStringLiteral("FALSE"), QString()};
    for (const QString &word : on) {
        if (equalsFoldingAsciiLetters(t, word))
            return kOn;
    }
    for (const QString &word : off) {
        if (equalsFoldingAsciiLetters(t, word))
            return kOff;
    }
    return std::nullopt;
}

bool fail(Csv::Error *error, int line, const QString &message)
{
    if (error) {
        error->line = line;
        error->message = message;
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

bool readHeader(const Csv::Record &record, const QList<OpcUaClientFile::Attribute> &attributes, Columns &columns,
                Csv::Error *error)
{
    QHash<QString, int> attributeSlot;
    for (int a = 0; a < attributes.size(); ++a)
        attributeSlot.insert(attributes[a].name, a);
    columns.attribute.fill(-1, attributes.size());
    for (int field = 0; field < record.fields.size(); ++field) {
        const QString name = trimControl(record.fields[field]);
        int *slot = nullptr;
        if (name == kServerColumn)
            slot = &columns.server;
        else if (name == kListColumn)
            slot = &columns.list;
        else if (attributeSlot.contains(name))
            slot = &columns.attribute[attributeSlot.value(name)];
        else
            return fail(error, record.line, QStringLiteral("the column %1 is not one of the variable lists").arg(shown(name)));
        if (*slot >= 0)
            return fail(error, record.line, QStringLiteral("the column %1 appears twice").arg(shown(name)));
        *slot = field;
    }
    if (columns.server < 0)
        return fail(error, record.line, QStringLiteral("the column \"%1\" is missing").arg(kServerColumn));
    if (columns.list < 0)
        return fail(error, record.line, QStringLiteral("the column \"%1\" is missing").arg(kListColumn));
    for (int a = 0; a < attributes.size(); ++a) {
        if (attributes[a].required && columns.attribute[a] < 0)
            return fail(error, record.line, QStringLiteral("the column \"%1\" is missing").arg(attributes[a].name));
    }
    return true;
}

bool readRow(const Csv::Record &record, const QList<OpcUaClientFile::Attribute> &attributes, const Columns &columns,
             int fieldCount, Row &row, Csv::Error *error)
{
    if (record.fields.size() != fieldCount)
        return fail(error, record.line,
                    QStringLiteral("%1 fields where the header has %2").arg(record.fields.size()).arg(fieldCount));
    row.line = record.line;
    const QString server = record.fields[columns.server];
    if (!tryReadInteger(trimControl(server), row.server) || row.server < 1)
        return fail(error, record.line, QStringLiteral("the server %1 is not a server number").arg(shown(server)));
    const QString list = trimControl(record.fields[columns.list]);
    if (equalsFoldingAsciiLetters(list, kRead))
        row.list = VariableGrid::Read;
    else if (equalsFoldingAsciiLetters(list, kWrite))
        row.list = VariableGrid::Write;
    else
        return fail(error, record.line,
                    QStringLiteral("the list %1 is neither \"%2\" nor \"%3\"").arg(shown(list), kRead, kWrite));

    QList<std::optional<QString>> values(attributes.size());
    for (int a = 0; a < attributes.size(); ++a) {
        if (columns.attribute[a] < 0)
            continue;
        const QString &text = record.fields[columns.attribute[a]];
        if (attributes[a].flag) {
            values[a] = flagValue(text);
            if (!values[a])
                return fail(error, record.line,
                            QStringLiteral("%1 %2 is neither 1 nor 0").arg(attributes[a].name, shown(text)));
        } else {
            values[a] = text;
        }
    }
    QString reason;
    if (!OpcUaClientFile::variableFromAttributes(values, row.variable, &reason))
        return fail(error, record.line, reason);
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
    QStringList names{kServerColumn, kListColumn};
    for (const OpcUaClientFile::Attribute &attribute : OpcUaClientFile::variableAttributes())
        names.append(attribute.name);
    return names;
}

QByteArray write(const OpcUaServerList &servers, int onlyServer)
{
    QByteArray out = Csv::write({header()});
    for (int s = 0; s < servers.size(); ++s) {
        if (onlyServer >= 0 && s != onlyServer)
            continue;
        const QString number = QString::number(s + 1);
        for (VariableGrid list : {VariableGrid::Read, VariableGrid::Write}) {
            const bool write = list == VariableGrid::Write;
            for (const TOPC_UA_Variable &v : write ? servers[s].Var_List_W : servers[s].Var_List_R)
                Csv::appendRecord(out, QStringList{number, write ? kWrite : kRead}
                                           + OpcUaClientFile::variableAttributeValues(v, write));
        }
    }
    return out;
}

bool read(QByteArrayView bytes, QList<Row> &rows, Csv::Error *error, const Csv::Limits &limits)
{
    rows.clear();
    Csv::Table table;
    if (!Csv::read(bytes, table, error, limits))
        return false;
    if (table.records.isEmpty())
        return fail(error, 1, QStringLiteral("the header is missing"));
    const QList<OpcUaClientFile::Attribute> attributes = OpcUaClientFile::variableAttributes();
    Columns columns;
    if (!readHeader(table.records.first(), attributes, columns, error))
        return false;
    const int fieldCount = int(table.records.first().fields.size());
    QList<Row> read;
    read.reserve(table.records.size() - 1);
    for (qsizetype r = 1; r < table.records.size(); ++r) {
        if (!readRow(table.records[r], attributes, columns, fieldCount, read.emplace_back(), error))
            return false;
    }
    rows = std::move(read);
    return true;
}

QList<ListCounts> countRows(const QList<Row> &rows)
{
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

bool apply(OpcUaServerList &servers, const QList<Row> &rows, Mode mode, int intoServer, QString *error)
{
    const QList<ListCounts> counts = countRows(rows);
    const bool retarget = intoServer >= 0 && intoServer < servers.size() && counts.size() == 1;
    auto target = [&](int number) { return retarget ? intoServer : number - 1; };

    OpcUaServerList result = servers;
    if (!counts.isEmpty())
        while (result.size() < target(counts.last().server) + 1)
            result.append(newServer());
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
            if ((list == VariableGrid::Read ? c.read : c.write) > 0 && size > kVariableGridRows) {
                if (error)
                    *error = QStringLiteral("the %1 list of server %2 would hold %3 variables, more than its %4 rows")
                                 .arg(list == VariableGrid::Read ? QStringLiteral("read") : QStringLiteral("write"))
                                 .arg(target(c.server) + 1)
                                 .arg(size)
                                 .arg(kVariableGridRows);
                return false;
            }
        }
    }
    servers = std::move(result);
    return true;
}

} // namespace VariableCsv
