// libFuzzer target: whatever a CSV file holds must end in rows or in a fault with its line, never in
// a crash or a hang. What is read must survive the trip back: its variables written as CSV and read
// again give the same client file.
#include "fuzzinput.h"
#include "opcuaclientfile.h"
#include "texttable.h"
#include "variablecsv.h"

#include <cstdlib>

namespace {

bool clientFile(const QList<VariableCsv::Row> &rows, QByteArray &xml)
{
    OpcUaServerList servers;
    return VariableCsv::apply(servers, rows, VariableCsv::Mode::Append) &&
           OpcUaClientFile::write(servers, xml);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool texts = (Text_Table().Load_English_Texts(), true);
    (void)texts;
    QList<VariableCsv::Row> rows;
    VariableCsv::Error error;
    if (!VariableCsv::read(FuzzInput::bytes(data, size), rows, &error)) {
        // A refusal says what and where, on one line.
        const QString message = error.message.render();
        if (message.isEmpty() || message.contains(u'\n') || message.size() > 400)
            std::abort();
        return 0;
    }
    QByteArray xml;
    if (!clientFile(rows, xml))
        return 0;
    OpcUaServerList servers;
    if (!OpcUaClientFile::read(xml, servers))
        std::abort();
    QList<VariableCsv::Row> again;
    QByteArray xmlAgain;
    if (!VariableCsv::read(VariableCsv::write(servers), again) || !clientFile(again, xmlAgain) ||
        xmlAgain != xml)
        std::abort();
    return 0;
}
