/*
 * Keeps the program's texts as a fixed-size string list. English is loaded from a resource through
 * the language-file parser, and a chosen language file then overwrites the indexes it sets.
 * Text_Table returns one function-local table; at and set ignore indexes outside the list.
 */
#include "texttable.h"

#include "boundedfile.h"
#include "languagefile.h"

#include <QDir>
#include <QFile>

namespace {

// The English texts are compiled in as a language file of their own and read by the same reader.
const LanguageFileContent &englishTexts()
{
    // Parsed once, on the first call; a missing resource stops the program through qFatal.
    static const LanguageFileContent content = [] {
        QFile file(QStringLiteral(":/language/english.lng"));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("The built-in English texts are missing from the program");
        return parseLanguageFile(file.readAll(), TextTable::Text_Table_Size);
    }();
    return content;
}

} // namespace

void TextTable::Load_English_Texts()
{
    // Every slot starts as " ", so an index the English file never sets renders as a blank rather
    // than empty.
    m_texts = QStringList(Text_Table_Size, QStringLiteral(" "));
    const LanguageFileContent &english = englishTexts();
    for (auto it = english.entries.cbegin(); it != english.entries.cend(); ++it)
        m_texts[it.key()] = it.value();
}

bool TextTable::Read_Language_File(const QString &path)
{
    QByteArray bytes;
    if (!readBoundedFile(path, bytes, LanguageFileMaxBytes, nullptr))
        return false;
    // A table never filled gets English first, so every index the parser accepts is within the
    // list.
    if (m_texts.size() != Text_Table_Size)
        Load_English_Texts();
    const LanguageFileContent content = parseLanguageFile(bytes, Text_Table_Size);
    for (auto it = content.entries.cbegin(); it != content.entries.cend(); ++it)
        m_texts[it.key()] = it.value();
    return true;
}

void TextTable::Load_Language(const QString &dirLanguage, QString &languageSel)
{
    Load_English_Texts();
    const QString selected = QDir(dirLanguage).filePath(languageSel + QStringLiteral(".lng"));
    if (QFile::exists(selected)) {
        Read_Language_File(selected);
        return;
    }
    // languageSel is written back, so the caller sees "English" when its choice had no file, even
    // if English.lng is absent too.
    languageSel = QStringLiteral("English");
    const QString english = QDir(dirLanguage).filePath(QStringLiteral("English.lng"));
    if (QFile::exists(english))
        Read_Language_File(english);
}

QString TextTable::at(int index) const
{
    if (index < 0 || index >= m_texts.size())
        return QStringLiteral(" ");
    return m_texts[index];
}

void TextTable::set(int index, const QString &text)
{
    if (index >= 0 && index < m_texts.size())
        m_texts[index] = text;
}

TextTable &Text_Table()
{
    static TextTable table;
    return table;
}
