#include "clijob.h"

#include "languagefile.h"
#include "texttable.h"

#include <QFile>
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
    QFile file(arguments.first());
    if (!file.open(QIODevice::ReadOnly)) {
        printError(QStringLiteral("%1: %2").arg(file.fileName(), file.errorString()));
        return CliExit::Error;
    }
    const LanguageFileContent content = parseLanguageFile(file.readAll(), TextTable::Text_Table_Size);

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

    // Quotes keep leading and trailing blanks visible.
    for (auto it = content.entries.cbegin(); it != content.entries.cend(); ++it)
        printOut(QStringLiteral("%1\t\"%2\"").arg(it.key()).arg(it.value()));
    for (const auto &line : content.ignored)
        printOut(QStringLiteral("line %1 ignored: %2").arg(line.line).arg(line.reason));
    return CliExit::Success;
}
