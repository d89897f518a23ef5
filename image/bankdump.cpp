/*
 * Identifies which of the two device images a byte block is and renders its dump through one
 * writer interface. detectBankKind probes fixed fields, and renderBankDump passes the data to the
 * bank 1 or bank 2 decoder with either a text or a JSON writer. It returns that writer's output
 * and hands back the problems the decoder found.
 */
#include "bankdump.h"

#include "bank1layout.h"
#include "bank2layout.h"
#include "bytereader.h"
#include "dumpwriter.h"

#include <QJsonDocument>

BankKind detectBankKind(QByteArrayView data)
{
    const ByteReader r(data);
    quint32 first = 0;
    quint32 second = 0;
    const Bank1FieldLayout &first1 = Bank1Layout::field(Bank1Field::Constant1);
    const Bank1FieldLayout &second1 = Bank1Layout::field(Bank1Field::Constant2);
    // Bank 1 is chosen only when both constants can be read inside the data and both match their
    // layout values; a block too short for either read falls through to the bank 2 test.
    if (r.u32(first1.offset, first) && r.u32(second1.offset, second) && first == first1.value &&
        second == second1.value)
        return BankKind::Bank1;
    quint32 servers = 0;
    // Any address inside the largest bank counts, so that a damaged header is still decoded and reported.
    if (r.size() > Bank2::HeaderSize &&
        r.u32(Bank2::field(&Bank2::TOPC_UA_Main::opcua_server_add).offset, servers) &&
        (servers == 0 || (servers >= Bank2_Base && servers - Bank2_Base <= quint32(Bank2_Limit))))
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
