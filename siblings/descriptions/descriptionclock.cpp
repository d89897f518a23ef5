/*
 * Holds the replaceable clock for description files in a function-local static, created on first
 * use.
 */
#include "descriptionclock.h"

namespace {

QDateTime defaultNow()
{
    bool ok = false;
    // Read at each call; a negative or non-numeric value falls back to local time.
    const qint64 epoch = qEnvironmentVariable("SOURCE_DATE_EPOCH").trimmed().toLongLong(&ok);
    if (ok && epoch >= 0)
        return QDateTime::fromSecsSinceEpoch(epoch, Qt::UTC);
    return QDateTime::currentDateTime();
}

DescriptionClock &current()
{
    static DescriptionClock clock = defaultNow;
    return clock;
}

} // namespace

QDateTime descriptionNow()
{
    return current()();
}

void setDescriptionClock(DescriptionClock clock)
{
    current() = clock ? std::move(clock) : DescriptionClock(defaultNow);
}
