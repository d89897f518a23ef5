#pragma once

#include <QString>
#include <QStringList>

// The program-wide list of texts every window takes by index: the built-in English texts, overlaid by
// the entries of the selected language file.
class TextTable
{
public:
    static constexpr int Text_Table_Size = 3800;

    // Clears the table and fills it with the built-in English texts.
    void Load_English_Texts();
    // Overlays the table with a language file's entries; a file that cannot be read changes nothing.
    // Returns false when the file could not be read.
    bool Read_Language_File(const QString &path);
    // English, then Dir_Language/<languageSel>.lng; a missing file turns languageSel into "English"
    // and reads English.lng when there is one.
    void Load_Language(const QString &dirLanguage, QString &languageSel);

    // Entry index; " " for an index outside the table, so a window never shows an empty caption by mistake.
    QString at(int index) const;
    void set(int index, const QString &text);
    int size() const { return int(m_texts.size()); }

private:
    QStringList m_texts;
};

// The table every window reads.
TextTable &Text_Table();

// Shorthand for Text_Table().at(index).
inline QString textAt(int index) { return Text_Table().at(index); }
