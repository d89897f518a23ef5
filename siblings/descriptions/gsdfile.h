#pragma once

#include "messagetext.h"
#include "productconstants.h"

#include <QString>
#include <QStringList>

// The two data areas the GSD file describes, from ParGen.xml: PROFINET_NB_IN and PROFINET_NB_OUT.
struct GsdInput
{
    int in = 0;
    int out = 0;
};

namespace Gsd {

// Bytes per module; the last module of an area holds what is left.
constexpr int ModuleBytes = 64;
// Max_Module is one byte in the format; PROFIBUS stations have at most 244 modules.
constexpr int MaxModules = 244;

// Modules of an area of that many bytes (none for 0 or less).
int moduleCount(int bytes);

// Areas that need more modules than the file can declare, as a message; null otherwise.
MessageText refusal(const GsdInput &input);

QStringList lines(const GsdInput &input, const ProductConstants &product);

// The name written: the chosen one, with ".gsd" appended unless it already ends so in any case.
QString fileName(const QString &chosen);

} // namespace Gsd
