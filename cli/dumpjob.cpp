#include "clijob.h"

#include "bankdump.h"
#include "boundedfile.h"

namespace {
// Far more than either image; anything larger is not read.
constexpr qint64 kLargestDumped = 1 << 20;
} // namespace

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
    const QString path = arguments.first();
    QByteArray data;
    QString error;
    if (!readBoundedFile(path, data, kLargestDumped, &error)) {
        printError(QStringLiteral("%1: %2").arg(path, error));
        return CliExit::Error;
    }
    QStringList problems;
    const QString dump = renderBankDump(data, json, &problems);
    if (dump.isNull()) {
        printError(
            QStringLiteral("%1: neither a bank 1 nor a bank 2 image (%2 bytes)").arg(path).arg(data.size()));
        return CliExit::Error;
    }
    printOut(dump.chopped(dump.endsWith(u'\n') ? 1 : 0));
    if (!problems.isEmpty()) {
        printError(QStringLiteral("%1: %2 problem(s), the first: %3")
                       .arg(path)
                       .arg(problems.size())
                       .arg(problems.first()));
        return CliExit::CheckFailed;
    }
    return CliExit::Success;
}
