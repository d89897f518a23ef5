/*
 * Maps a language name to a Qt translation code and keeps at most one Qt translator installed,
 * replacing the previous one on each call to install.
 */
#include "qttranslation.h"

#include <QCoreApplication>
#include <QTranslator>

namespace QtTranslation {

QString codeOf(const QString &languageName)
{
    // Language files are named after their language in that language.
    static const struct
    {
        const char *name;
        const char *code;
    } kCodes[] = {
        {"italiano", "it"}, {"deutsch", "de"},    {"français", "fr"},  {"francais", "fr"},
        {"español", "es"},  {"espanol", "es"},    {"português", "pt"}, {"portugues", "pt"},
        {"polski", "pl"},   {"nederlands", "nl"}, {"čeština", "cs"},   {"magyar", "hu"},
    };
    // Trimming and lowering make " Italiano " match "italiano" and give "it"; a name not in the
    // table, English included, gives an empty code.
    const QString name = languageName.trimmed().toLower();
    for (const auto &entry : kCodes) {
        if (name == QString::fromUtf8(entry.name))
            return QString::fromLatin1(entry.code);
    }
    return QString();
}

bool install(const QString &languageName, const QString &folder)
{
    static QTranslator *installed = nullptr;
    if (installed) {
        // The old translator is removed first, so a failed load below leaves Qt's texts in English
        // rather than in the previous language.
        QCoreApplication::removeTranslator(installed);
        delete installed;
        installed = nullptr;
    }
    const QString code = codeOf(languageName);
    if (code.isEmpty())
        return false;
    auto *translator = new QTranslator;
    if (!translator->load(QStringLiteral("qtbase_") + code, folder)) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

} // namespace QtTranslation
