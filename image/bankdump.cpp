#include "bankdump.h"

#include "bank1image.h"
#include "bytereader.h"
#include "dumpwriter.h"

#include <QJsonDocument>

BankKind detectBankKind(QByteArrayView data)
{
    const ByteReader r(data);
    quint32 first = 0;
    quint32 second = 0;
    if (r.u32(0, first) && r.u32(4, second) && first == 250000 && second == 250000)
        return BankKind::Bank1;
    quint32 servers = 0;
    // Any address inside the largest bank counts, so that a damaged header is still decoded and reported.
    if (r.size() > Bank2::HeaderSize && r.u32(12, servers) &&
        (servers == 0 || (servers >= Bank2_Base && servers - Bank2_Base <= quint32(0x1FFFF))))
        return BankKind::Bank2;
    return BankKind::Unknown;
}

QString renderBankDump(QByteArrayView data, bool json, QStringList *problems)
{
    const BankKind kind = detectBankKind(data);
    if (kind == BankKind::Unknown)
        return QString();
    TextDumpWriter text;
    JsonDumpWriter jsonWriter;
    DumpWriter &out = json ? static_cast<DumpWriter &>(jsonWriter) : text;
    const QStringList found = kind == BankKind::Bank1 ? dumpBank1(data, out) : dumpBank2(data, &out).problems;
    if (problems)
        *problems = found;
    if (json)
        return QString::fromUtf8(QJsonDocument(jsonWriter.result()).toJson(QJsonDocument::Indented));
    return text.lines().join(u'\n') + u'\n';
}
