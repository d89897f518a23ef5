// libFuzzer target: whatever a CSV file holds must end in rows or in a fault with its line, never in
// a crash or a hang. What is read must survive the trip back: its variables written as CSV and read
// again give the same client file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "opcuaclientfile.h"
#include "variablecsv.h"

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
    QList<VariableCsv::Row> rows;
    Csv::Error error;
    if (!VariableCsv::read(QByteArrayView(data, qsizetype(size)), rows, &error)) {
        if (error.message.isEmpty())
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
