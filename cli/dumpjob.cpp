#include "clijob.h"

#include "bankdump.h"

#include <QFile>

// Decodes a bank1.bin or bank2.bin for reading: every field by name, every address followed and
// checked. Exit code 1 when the image is readable but something in it is wrong.
int runDumpJob(const QStringList &args)
{
    QStringList arguments = args;
    const bool json = takeFlag(arguments, QStringLiteral("--json"));
    if (arguments.size() != 1) {
        printError(QStringLiteral("usage: cfg4416 dump FILE [--json]"));
        return CliExit::Error;
    }
    QFile file(arguments.first());
    if (!file.open(QIODevice::ReadOnly)) {
        printError(QStringLiteral("%1: %2").arg(file.fileName(), file.errorString()));
        return CliExit::Error;
    }
    const QByteArray data = file.readAll();
    QStringList problems;
    const QString dump = renderBankDump(data, json, &problems);
    if (dump.isNull()) {
        printError(QStringLiteral("%1: neither a bank 1 nor a bank 2 image (%2 bytes)")
                       .arg(file.fileName())
                       .arg(data.size()));
        return CliExit::Error;
    }
    printOut(dump.chopped(dump.endsWith(u'\n') ? 1 : 0));
    if (!problems.isEmpty()) {
        printError(QStringLiteral("%1: %2 problem(s), the first: %3")
                       .arg(file.fileName())
                       .arg(problems.size())
                       .arg(problems.first()));
        return CliExit::CheckFailed;
    }
    return CliExit::Success;
}
