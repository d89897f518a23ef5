/*
 * Builds the GSDML file name from a fixed part, an optional user part and a dated suffix, and
 * checks that a user part keeps it a single plain file name.
 */
#include "gsdmlfilename.h"

namespace GsdmlFileName {

QString datePart(const QDate &date)
{
    return QStringLiteral("-") + date.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".xml");
}

QString compose(const QString &fixedPart, const QString &userPart, const QString &datePart)
{
    if (userPart.trimmed().isEmpty())
        return fixedPart + datePart;
    // The user parts "_A" and "A" both give fixedPart_A followed by the date part, and "  " is
    // left out.
    if (userPart.startsWith(QLatin1Char('_')))
        return fixedPart + userPart + datePart;
    return fixedPart + QLatin1Char('_') + userPart + datePart;
}

bool isPlainUserPart(const QString &userPart)
{
    for (const QChar c : userPart) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    }
    return true;
}

} // namespace GsdmlFileName
