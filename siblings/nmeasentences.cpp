/*
 * One table of sentence names with their data-field counts. nmeaSentenceNames lists the names in
 * table order, and nmeaSentenceFields finds a name by exact, case-sensitive comparison, so "gga"
 * gives 0.
 */
#include "nmeasentences.h"

namespace {

struct Sentence
{
    const char *name;
    int fields;
};

constexpr Sentence kSentences[] = {
    {"DBT", 6}, {"DPT", 3}, {"GGA", 14}, {"GLL", 7}, {"GSA", 17}, {"GSV", 19}, {"HDG", 5}, {"HDT", 2},
    {"MTW", 2}, {"MWV", 5}, {"RMC", 12}, {"ROT", 2}, {"VHW", 8},  {"VTG", 9},  {"XDR", 4}, {"ZDA", 6},
};

} // namespace

QStringList nmeaSentenceNames()
{
    QStringList names;
    for (const Sentence &s : kSentences)
        names << QString::fromLatin1(s.name);
    return names;
}

int nmeaSentenceFields(QStringView sentence)
{
    for (const Sentence &s : kSentences) {
        if (sentence == QLatin1String(s.name))
            return s.fields;
    }
    return 0;
}
