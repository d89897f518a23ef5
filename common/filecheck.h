#pragma once

#include <QString>

// What checking one file of a configuration found, as the check job reports it.
struct FileCheck
{
    enum class Outcome { Passed, RuleFailed, Unreadable };
    Outcome outcome = Outcome::Passed;
    QString message; // the text the window would show, or why the file cannot be loaded
};
