#pragma once

#include <QDateTime>
#include <functional>

// The one clock the description files take their dates and times from. Tests fix it; a build that
// sets SOURCE_DATE_EPOCH (seconds since 1970, UTC) gets that moment, so rebuilt files do not differ.
using DescriptionClock = std::function<QDateTime()>;

// The clock in use: SOURCE_DATE_EPOCH when it is set to a number, else the local time now.
QDateTime descriptionNow();
// Replaces the clock (tests); an empty function restores the default.
void setDescriptionClock(DescriptionClock clock);
