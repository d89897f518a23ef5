#pragma once

#include <QString>
#include <QStringList>

// The language files and flag pictures that come with the program, built into it.
namespace ShippedLanguages {

// File names of the shipped files (language files and their pictures).
QStringList fileNames();

// Copies every shipped file that dirLanguage lacks into it; a file already there, the user's own or
// an edited one, is never replaced. Returns the names copied; failures are left out and ignored
// (the program then runs with the built-in English texts).
QStringList installMissing(const QString &dirLanguage);

} // namespace ShippedLanguages
