#pragma once

#include "pargenvalues.h"

#include <QDomDocument>
#include <QString>

// ParGen.xml as the parameter window reads and writes it: the root with one element per value in the
// order of the schema (pargenschema.h), then the comment "SW_VERSION = 1.005" at document level.
class ParGenFile
{
public:
    enum class LoadResult
    {
        Loaded,
        Missing,    // no file: every value at its default
        Unreadable, // not well-formed, or not readable: the values are left as they were
    };

    // Loads the file into values as the parameter window shows it. On Unreadable, error holds the
    // parser's (or the file system's) message, naming the file.
    static LoadResult load(const QString &path, ParGenValues &values, QString *error = nullptr);

    // The values of a parsed document. The first top-level element is the root whatever its name;
    // each value is the text of the root's first child of that name, its default when there is none.
    // A flag is "1" only for the exact text "1", else "0".
    static ParGenValues fromDocument(const QDomDocument &document);

    // The whole document: every element written, texts exactly as they stand, flags "1" or "0".
    static QDomDocument toDocument(const ParGenValues &values);

    // Writes the file whole or not at all. Refuses (false, error set) a value holding a character that
    // XML cannot carry, since the file could not be read back.
    static bool save(const ParGenValues &values, const QString &path, QString *error = nullptr);
};
