/*
 * Reads IPv4 addresses two ways. Split_IP_Address trims control characters and takes any form
 * readInteger reads, such as "$FF" or "+1". parseDeviceAddress takes plain decimal digits only and
 * packs them into one value.
 */
#include "ipaddress.h"

#include "integerreader.h"
#include "textutil.h"

#include <QStringList>

bool Split_IP_Address(const QString &text, std::array<QString, 4> &parts)
{
    QString rest = trimControl(text);
    for (int i = 0; i < 3; ++i) {
        const qsizetype dot = rest.indexOf(u'.');
        if (dot < 0)
            return false;
        parts[i] = trimControl(QStringView(rest).left(dot));
        // Only three dots are split; any further dots stay in parts[3], which then fails to read.
        rest = rest.mid(dot + 1);
    }
    parts[3] = trimControl(rest);
    for (const QString &part : parts) {
        // 1000 lies outside 0 to 255, so an unreadable part fails.
        const int value = readInteger(part, 1000);
        if (value < 0 || value > 255)
            return false;
    }
    return true;
}

bool parseDeviceAddress(const QString &text, quint32 &address)
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    quint32 value = 0;
    for (const QString &part : parts) {
        if (part.isEmpty() || part.size() > 3)
            return false;
        int octet = 0;
        for (const QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
            octet = octet * 10 + (c.unicode() - '0');
        }
        if (octet > 255)
            return false;
        value = (value << 8) | quint32(octet);
    }
    address = value;
    return true;
}
