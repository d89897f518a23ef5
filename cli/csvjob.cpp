/*
 * Implements the csv job, which exports an OPC UA client file's read and write variable lists to a
 * CSV file or imports such a file back into them. Both actions first resolve the configuration and
 * load its client file through loadClientFile. Import then reads and parses the CSV within
 * Csv::Limits and applies its rows by appending or replacing. It runs the editor's data check and
 * saves only when that check passes, then reports any servers the import added.
 */
#include "clijob.h"

#include "clientaccesscheck.h"
#include "filesave.h"
#include "messagetext.h"
#include "opcuaclientfile.h"
#include "texttable.h"
#include "variablecsv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString kUsage =
    QStringLiteral("usage: cfg4416 csv export CONFIG FILE | csv import CONFIG FILE [--replace]");

struct Totals
{
    qsizetype read = 0;
    qsizetype write = 0;
};

// Sums the sizes of every server's read and write lists. In this file only exportCsv calls it, for
// its summary line.
Totals countVariables(const OpcUaServerList &servers)
{
    Totals totals;
    for (const TOPC_UA_Server &s : servers) {
        totals.read += s.Var_List_R.size();
        totals.write += s.Var_List_W.size();
    }
    return totals;
}

// The job's CONFIG and FILE, and the configuration's client file loaded; false (message printed) when
// the arguments are not those two or the file cannot be loaded.
bool loadClientFile(const QStringList &args, QString &path, OpcUaServerList &servers)
{
    if (args.size() != 2) {
        printError(kUsage);
        return false;
    }
    const QString folder = resolveConfigFolder(args[0]);
    if (folder.isEmpty())
        return false;
    path = QDir(folder).filePath(QString::fromLatin1(OpcUaClientFile::FileName));
    QString reason;
    if (OpcUaClientFile::load(path, servers, &reason) == OpcUaClientFile::Status::Failed) {
        printError(QStringLiteral("%1: %2").arg(path, reason));
        return false;
    }
    return true;
}

int exportCsv(const QStringList &args)
{
    QString clientPath;
    OpcUaServerList servers;
    if (!loadClientFile(args, clientPath, servers))
        return CliExit::Error;
    QString error;
    if (!saveBytesAtomically(VariableCsv::write(servers), args[1], &error)) {
        printError(error);
        return CliExit::Error;
    }
    const Totals totals = countVariables(servers);
    printOut(QStringLiteral("%1: %2 read and %3 write variables of %4 servers")
                 .arg(args[1])
                 .arg(totals.read)
                 .arg(totals.write)
                 .arg(servers.size()));
    return CliExit::Success;
}

int importCsv(const QStringList &arguments)
{
    QStringList args = arguments;
    const bool replace = takeFlag(args, QStringLiteral("--replace"));
    QString clientPath;
    OpcUaServerList servers;
    if (!loadClientFile(args, clientPath, servers))
        return CliExit::Error;

    const QString csvPath = args[1];
    const Csv::Limits limits;
    QFile file(csvPath);
    // The isFile test runs first, so a folder or a non-file path is refused before any open. The
    // message says "is a folder" for a folder and uses QFile's error string otherwise.
    if (!QFileInfo(csvPath).isFile() || !file.open(QIODevice::ReadOnly)) {
        printError(QStringLiteral("%1: %2").arg(
            csvPath, QFileInfo(csvPath).isDir() ? QStringLiteral("is a folder") : file.errorString()));
        return CliExit::Error;
    }
    // One byte more than a file may hold is enough to refuse a larger one.
    const QByteArray bytes = file.read(limits.maxBytes + 1);
    // The English text table is loaded before any MessageText below is rendered.
    Text_Table().Load_English_Texts();
    QList<VariableCsv::Row> rows;
    VariableCsv::Error csvError;
    if (!VariableCsv::read(bytes, rows, &csvError, limits)) {
        printError(QStringLiteral("%1: %2").arg(csvPath, csvError.message.render()));
        return CliExit::Error;
    }

    // Servers at indices from before onward are ones that apply added for the rows. They are
    // reported after saving and numbered from 1. For example, before = 2 and a final size of 3
    // prints "server 3".
    const qsizetype before = servers.size();
    MessageText refused;
    if (!VariableCsv::apply(servers, rows, replace ? VariableCsv::Mode::Replace : VariableCsv::Mode::Append,
                            -1, &refused)) {
        printError(QStringLiteral("%1: %2").arg(csvPath, refused.render()));
        return CliExit::Error;
    }

    // The same check as the editor's OK: nothing is written unless it passes.
    QString error;
    // A failing check returns CheckFailed rather than Error, and the function returns before save,
    // so the client file is left as it was.
    const MessageText failure = Controllo_Dati(servers);
    if (!failure.isNull()) {
        printError(QStringLiteral("%1: %2").arg(csvPath, failure.render()));
        return CliExit::CheckFailed;
    }
    if (!OpcUaClientFile::save(clientPath, servers, &error)) {
        printError(error);
        return CliExit::Error;
    }
    for (qsizetype s = before; s < servers.size(); ++s)
        printOut(
            QStringLiteral("%1: server %2 added for its variables; it is disabled until it has an address")
                .arg(clientPath)
                .arg(s + 1));
    Totals imported;
    // Counts the parsed rows by their target list, not the variables now held by the servers. With
    // Replace, this gives how many variables replaced the lists.
    for (const VariableCsv::Row &row : rows)
        ++(row.list == VariableGrid::Read ? imported.read : imported.write);
    printOut(QStringLiteral("%1: %2 read and %3 write variables %4")
                 .arg(clientPath)
                 .arg(imported.read)
                 .arg(imported.write)
                 .arg(replace ? QStringLiteral("replace the lists of their servers")
                              : QStringLiteral("appended")));
    return CliExit::Success;
}

} // namespace

// Variable lists to and from CSV files.
int runCsvJob(const QStringList &args)
{
    const QString action = args.value(0);
    if (action == u"export")
        return exportCsv(args.mid(1));
    if (action == u"import")
        return importCsv(args.mid(1));
    printError(kUsage);
    return CliExit::Error;
}
