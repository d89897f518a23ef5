/*
 * Reads decimal numbers typed with either separator through the user's locale, and reports which
 * separator that locale uses.
 */
#include "decimalnumbers.h"

#include <QLocale>

bool Has_No_Dot(const QString &text) { return !text.contains(u'.'); }

QChar Get_Decimal_Separator()
{
    const QString point = QLocale().decimalPoint();
    if (point == u"," || point == u".")
        return point.at(0);
    return u',';
}

bool Str_To_Float_Sep(const QString &text, QChar separator, double &value)
{
    QString normalized = text;
    if (separator == u'.')
        normalized.replace(u',', u'.');
    else
        normalized.replace(u'.', u',');
    bool ok = false;
    const double parsed = QLocale().toDouble(normalized.trimmed(), &ok);
    value = ok ? parsed : 1.0;
    return ok;
}
