#include "descriptionmessages.h"

namespace {
constexpr qsizetype kShownCharacters = 80;
}

QString quotedValue(const QString &text)
{
    QString out = QStringLiteral("\"");
    const QStringView shown = QStringView(text).left(kShownCharacters);
    for (QChar c : shown) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || (c.unicode() >= 0x80 && c.unicode() < 0xA0))
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            out += c;
    }
    if (text.size() > kShownCharacters)
        out += QStringLiteral("...");
    return out + u'"';
}

MessageText &appendPlace(MessageText &message, const RowPlace &place)
{
    return message.text(DescriptionText::InRow)
        .value(place.row)
        .text(DescriptionText::Of)
        .value(place.list)
        .text(DescriptionText::InTheFile)
        .value(place.file);
}
