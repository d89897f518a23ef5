#pragma once

#include "messagetext.h"
#include "pargenvalues.h"

// The checks run before the communication parameters are saved. The same routine serves the
// window's OK and the command line's check.
class ParGenCheck
{
public:
    // Runs the rules in their fixed order and returns the message of the first one broken, or a
    // null message when every rule holds. Changes nothing.
    static MessageText Controllo_Dati(const ParGenValues &values);

    // The 8 bytes of diagnostic data must lie inside the output area.
    static constexpr int DiagnosticBytes = 8;
    static constexpr int MaxAreaBytes = 1438;
};
