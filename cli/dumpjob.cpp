#include "clijob.h"

#include "bankdump.h"
#include "dumpwriter.h"

#include <QFile>
#include <QJsonDocument>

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
    const BankKind kind = detectBankKind(data);
    if (kind == BankKind::Unknown) {
        printError(QStringLiteral("%1: neither a bank 1 nor a bank 2 image (%2 bytes)").arg(file.fileName()).arg(data.size()));
        return CliExit::Error;
    }

    TextDumpWriter text;
    JsonDumpWriter jsonWriter;
    DumpWriter &out = json ? static_cast<DumpWriter &>(jsonWriter) : text;
    const QStringList problems = kind == BankKind::Bank1 ? dumpBank1(data, out) : dumpBank2(data, &out).problems;
    if (json)
        printOut(QString::fromUtf8(QJsonDocument(jsonWriter.result()).toJson(QJsonDocument::Indented)).trimmed());
    else
        printOut(text.lines().join(u'\n'));
    if (!problems.isEmpty()) {
        printError(QStringLiteral("%1: %2 problem(s), first: %3").arg(file.fileName()).arg(problems.size()).arg(problems.first()));
        return CliExit::CheckFailed;
    }
    return CliExit::Success;
}
