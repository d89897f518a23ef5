#include "ipaddress.h"

#include "integerreader.h"
#include "textutil.h"

bool Split_IP_Address(const QString &text, std::array<QString, 4> &parts)
{
    QString rest = trimControl(text);
    for (int i = 0; i < 3; ++i) {
        const qsizetype dot = rest.indexOf(u'.');
        if (dot < 0)
            return false;
        parts[i] = trimControl(QStringView(rest).left(dot));
        rest = rest.mid(dot + 1);
    }
    parts[3] = trimControl(rest);
    for (const QString &part : parts) {
        const int value = readInteger(part, 1000);
        if (value < 0 || value > 255)
            return false;
    }
    return true;
}
