#pragma once

#include <QString>

// Qt's own texts (message-box buttons, standard dialogs) in the program's language.
namespace QtTranslation {

// The two-letter code of Qt's translation files for one of the program's language names ("Italiano"
// gives "it"); empty for English and for languages Qt's translations are not looked up for.
QString codeOf(const QString &languageName);

// Replaces the Qt translation in use by qtbase_<code>.qm from folder; with none for the language
// (or the file missing) Qt's texts stay English. Returns whether a translation was installed.
bool install(const QString &languageName, const QString &folder);

} // namespace QtTranslation
