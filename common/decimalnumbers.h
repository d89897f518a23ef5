#pragma once

#include <QChar>
#include <QString>

// Helpers of the sibling converters' editors for decimal numbers typed with either separator.
bool Has_No_Dot(const QString &text);
// The user's decimal separator when it is "," or ".", else ",".
QChar Get_Decimal_Separator();
// Normalizes the separators to the given one, then reads the number; on failure value is 1 and false.
bool Str_To_Float_Sep(const QString &text, QChar separator, double &value);
