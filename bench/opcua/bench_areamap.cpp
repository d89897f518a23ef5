// The data area map and the CSV lists of a large configuration (64 servers x 2048 variables, every
// list full), measured against loading the same configuration from OPC_UA_Client.xml. Prints the
// times and the ratios of one run.
#include "areamap.h"
#include "opcuaclientfile.h"
#include "variablecsv.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

constexpr int kServers = 64;
constexpr int kPerList = 1024; // a read and a write list each: 2048 variables per server
constexpr int kRepeats = 5;

// Auto Pos layouts for the first servers, so both areas fill up; the rest overlap them, as a
// configuration copied from server to server would. Every kind of use and finding occurs.
OpcUaServerList generate()
{
    static const char *types[] = {"Boolean", "Int16",  "UInt32", "Float",
                                  "Double",  "String", "Guid",   "Boolean"};
    OpcUaServerList servers;
    servers.reserve(kServers);
    for (int s = 0; s < kServers; ++s) {
        TOPC_UA_Server &server = servers.emplace_back();
        server.Enable = true;
        server.ServerAddress = QStringLiteral("opc.tcp://192.168.10.%1:4840").arg(s + 1);
        for (int list = 0; list < 2; ++list) {
            QList<TOPC_UA_Variable> &vars = list == 0 ? server.Var_List_R : server.Var_List_W;
            vars.reserve(kPerList);
            int position = 0;
            for (int i = 0; i < kPerList; ++i) {
                TOPC_UA_Variable &v = vars.emplace_back();
                v.Enable = i % 9 != 0;
                v.DispalyName = QStringLiteral("Plant.Line%1.Signal%2").arg(s).arg(i);
                v.setNodeType(QStringLiteral("String"));
                v.setNodeID(QStringLiteral("ns=2;s=Line%1.Signal%2").arg(s).arg(i));
                v.setVarType(QString::fromLatin1(types[i % 8]));
                v.VarArray = i % 16 == 3 ? QStringLiteral("Array") : QStringLiteral("Variable");
                v.Start = QStringLiteral("0");
                v.Len = QStringLiteral("4");
                v.OnChange = v.OnCMD = v.OnTimer = QStringLiteral("N");
                v.Time = QStringLiteral("100");
                v.Position = QString::number(position % 1500);
                v.StartBit = QString::number(i % 8);
                position += i % 8 == 0 ? 0 : 2;
            }
        }
    }
    return servers;
}

// Milliseconds of the work: the median wall time and the median processor time of several runs (on
// a busy machine the wall time also counts the waits for a processor).
struct Times
{
    double wall = 0;
    double cpu = 0;
};

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

Times median(const std::function<void()> &work)
{
    std::vector<double> wall;
    std::vector<double> cpu;
    for (int i = 0; i < kRepeats; ++i) {
        QElapsedTimer timer;
        const double cpu0 = cpuMs();
        timer.start();
        work();
        wall.push_back(double(timer.nsecsElapsed()) / 1e6);
        cpu.push_back(cpuMs() - cpu0);
    }
    std::sort(wall.begin(), wall.end());
    std::sort(cpu.begin(), cpu.end());
    return {wall[wall.size() / 2], cpu[cpu.size() / 2]};
}

void print(const char *what, const Times &t, const Times &load, const char *note = "")
{
    std::printf("%-38s wall %8.1f ms  cpu %8.1f ms  ratio to load (cpu) %.3f%s\n", what, t.wall, t.cpu,
                t.cpu / load.cpu, note);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const OpcUaServerList servers = generate();
    QByteArray xml;
    OpcUaClientFile::write(servers, xml);

    OpcUaServerList loaded;
    QString reason;
    if (!OpcUaClientFile::read(xml, loaded, &reason)) {
        std::fprintf(stderr, "the generated configuration does not load: %s\n", qPrintable(reason));
        return 2;
    }
    const Times load = median([&] { OpcUaClientFile::read(xml, loaded); });

    AreaMap::Result map;
    const Times mapTime = median([&] {
        AreaMap::Result computed = AreaMap::compute(loaded, AreaMap::Sizes());
        std::swap(map, computed);
    });

    QByteArray csv;
    const Times exportTime = median([&] { csv = VariableCsv::write(loaded); });
    QList<VariableCsv::Row> rows;
    const Times importTime = median([&] {
        OpcUaServerList target = loaded;
        for (TOPC_UA_Server &s : target)
            s.Var_List_R.clear(), s.Var_List_W.clear();
        VariableCsv::read(csv, rows);
        VariableCsv::apply(target, rows, VariableCsv::Mode::Append);
    });

    std::printf(
        "configuration: %d servers x %d variables (%lld read and %lld write uses enabled), %.1f MB of XML\n",
        kServers, 2 * kPerList, qlonglong(map.read.uses.size()), qlonglong(map.write.uses.size()),
        double(xml.size()) / 1e6);
    print("load OPC_UA_Client.xml into records:", load, load);
    print("area map:", mapTime, load, "  (target < 50 ms)");
    std::printf("  findings: read %lld, write %lld; free ranges: read %lld, write %lld\n",
                qlonglong(map.read.findings.size()), qlonglong(map.write.findings.size()),
                qlonglong(map.read.gaps.size()), qlonglong(map.write.gaps.size()));
    print("CSV export:", exportTime, load);
    std::printf("  %.1f MB\n", double(csv.size()) / 1e6);
    print("CSV import (read + append):", importTime, load);
    std::printf("  %lld rows\n", qlonglong(rows.size()));
    std::printf("medians of %d runs each\n", kRepeats);
    return mapTime.cpu < 50.0 ? 0 : 1;
}
