#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

// What a language file sets, and every line it passes over with the reason (for translators).
struct LanguageFileContent
{
    struct IgnoredLine
    {
        int line = 0; // counted from 1
        QString reason;
    };

    QMap<int, QString> entries; // a later line for the same index wins
    QList<IgnoredLine> ignored;
};

// The largest language file read: several times the complete table in UTF-16.
constexpr qint64 LanguageFileMaxBytes = 4 << 20;

// Parses a language file's bytes. Entry lines read "STR<index> =<text>"; the text may be cut by the
// comment mark "/#/" and protected from trimming by the sign "¶". Indexes at or above tableSize are ignored.
LanguageFileContent parseLanguageFile(const QByteArray &bytes, int tableSize);
