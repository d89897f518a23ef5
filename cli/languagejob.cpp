/*
 * Reads a .lng file no larger than LanguageFileMaxBytes and parses it against the size of the text
 * table. The result is printed either as one compact JSON object, with entries keyed by number and
 * ignored lines with their reasons, or as one tab-separated line per entry followed by one line
 * per ignored line. Ignored lines never change the exit code; only a file that cannot be read
 * fails the job.
 */
#include "clijob.h"

#include "boundedfile.h"
#include "languagefile.h"
#include "quotedtext.h"
#include "texttable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// Shows a translator what a language file sets and which lines it passes over.
int runLanguageJob(const QStringList &args)
{
    QStringList arguments = args;
    const bool json = takeFlag(arguments, QStringLiteral("--json"));
    if (arguments.size() != 1) {
        printError(QStringLiteral("usage: cfg4416 language FILE.lng [--json]"));
        return CliExit::Error;
    }
    const QString path = arguments.first();
    QByteArray bytes;
    QString error;
    if (!readBoundedFile(path, bytes, LanguageFileMaxBytes, &error)) {
        printError(QStringLiteral("%1: %2").arg(path, error));
        return CliExit::Error;
    }
    const LanguageFileContent content = parseLanguageFile(bytes, TextTable::Text_Table_Size);

    if (json) {
        QJsonObject entries;
        for (auto it = content.entries.cbegin(); it != content.entries.cend(); ++it)
            entries.insert(QString::number(it.key()), it.value());
        QJsonArray ignored;
        for (const auto &line : content.ignored)
            ignored.append(QJsonObject{{QStringLiteral("line"), line.line}, {QStringLiteral("reason"), line.reason}});
        const QJsonObject root{{QStringLiteral("entries"), entries}, {QStringLiteral("ignored"), ignored}};
        printOut(QString::fromUtf8(QJsonDocument(root).toJson(QJsonDocument::Compact)));
        return CliExit::Success;
    }

    // Quotes keep leading and trailing blanks visible; escapes keep a control character from acting.
    for (auto it = content.entries.cbegin(); it != content.entries.cend(); ++it)
        printOut(QStringLiteral("%1\t\"%2\"").arg(it.key()).arg(escapeControl(it.value())));
    // Printed after all entries, with the source line number and the parser's reason.
    for (const auto &line : content.ignored)
        printOut(QStringLiteral("line %1 ignored: %2").arg(line.line).arg(line.reason));
    return CliExit::Success;
}
