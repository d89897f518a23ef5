// Loading, showing and saving a large OPC_UA_Client.xml, measured against one plain pass of
// QXmlStreamReader over the same file. Prints the times and the ratios of one run.
#include "gridmodel.h"
#include "opcuaclientfile.h"
#include "texttable.h"
#include "tfopc_ua_client_access.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int kServers = 64;
// This count is per list: each server has this many read and as many write variables, 131,072 in
// all.
constexpr int kVariables = 1024;
// An odd count, so index 2 of the five sorted times is the true middle run.
constexpr int kRepeats = 5;

OpcUaServerList generate()
{
    // The type comes from i % 8, while the node type cycles with i % 4, so the four node-ID kinds
    // appear equally often.
    static const char *types[] = {"Boolean", "Int16", "UInt32", "Float", "Double", "String", "Guid", "ByteString"};
    OpcUaServerList servers;
    servers.reserve(kServers);
    for (int s = 0; s < kServers; ++s) {
        TOPC_UA_Server &server = servers.emplace_back();
        server.Enable = true;
        server.ServerAddress = QStringLiteral("opc.tcp://192.168.10.%1:4840").arg(s + 1);
        server.Authorization = QStringLiteral("Username and Password");
        server.UserName = QStringLiteral("operator");
        server.Password = QStringLiteral("secret");
        server.SecurityType = QStringLiteral("Sign");
        server.SecurityPolicy = QStringLiteral("Basic 256 SHA 256");
        server.Mnemonic = QStringLiteral("Line %1").arg(s + 1);
        for (int list = 0; list < 2; ++list) {
            QList<TOPC_UA_Variable> &vars = list == 0 ? server.Var_List_R : server.Var_List_W;
            vars.reserve(kVariables);
            for (int i = 0; i < kVariables; ++i) {
                TOPC_UA_Variable &v = vars.emplace_back();
                // The variables at i = 0, 7, 14 and so on are disabled, so the file holds disabled
                // entries as well.
                v.Enable = i % 7 != 0;
                v.DispalyName = QStringLiteral("Plant.Line%1.Signal%2").arg(s).arg(i);
                switch (i % 4) {
                case 0:
                    v.setNodeType(QStringLiteral("Numeric"));
                    v.setNodeID(QString::number(100000 + i));
                    break;
                case 1:
                    v.setNodeType(QStringLiteral("String"));
                    v.setNodeID(QStringLiteral("ns=2;s=Line%1.Signal%2").arg(s).arg(i));
                    break;
                case 2:
                    v.setNodeType(QStringLiteral("Guid"));
                    // The index, as eight hex digits, forms the first group: i = 2 gives
                    // "00000002-9ABC-DEF0-1122-334455667788".
                    v.setNodeID(QStringLiteral("%1-9ABC-DEF0-1122-334455667788").arg(i, 8, 16, QLatin1Char('0')));
                    break;
                default:
                    v.setNodeType(QStringLiteral("ByteString"));
                    v.setNodeID(QStringLiteral("AQIDBA=="));
                }
                v.setVarType(QString::fromLatin1(types[i % 8]));
                // Namespace indexes 2, 3 and 4 take turns with i % 3.
                v.nameSpaceIndex = quint16(2 + i % 3);
                v.VarArray = QStringLiteral("Variable");
                v.Start = v.Len = QStringLiteral("0");
                v.OnChange = v.OnCMD = v.OnTimer = QStringLiteral("N");
                v.Time = QStringLiteral("100");
                // Positions wrap after 1500; with 1024 variables per list, they stay distinct
                // within one list.
                v.Position = QString::number(i % 1500);
                v.Mnemonic = QStringLiteral("m%1").arg(i);
            }
        }
    }
    return servers;
}

// The median of several runs, in milliseconds.
double median(const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < kRepeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    // With kRepeats at 5, this is index 2 of the sorted times.
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    // Set before the QApplication is created, so the widgets can be built and painted without a
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Fills the text table with the English texts before any window is created.
    Text_Table().Load_English_Texts();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("OPC_UA_Client.xml"));
    const QString copy = dir.filePath(QStringLiteral("OPC_UA_Client_saved.xml"));
    QString error;
    if (!OpcUaClientFile::save(path, generate(), &error)) {
        std::fprintf(stderr, "cannot write the test file: %s\n", qPrintable(error));
        return 2;
    }
    std::printf("file: %d servers x (%d read + %d write) variables, %.1f MB\n", kServers, kVariables, kVariables,
                QFileInfo(path).size() / 1e6);

    qint64 tokens = 0;
    // The baseline that every ratio below is divided by. tokens is reset inside the lambda, so it
    // holds the count of one pass.
    const double pass = median([&] {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        QXmlStreamReader reader(&file);
        tokens = 0;
        while (!reader.atEnd()) {
            reader.readNext();
            ++tokens;
        }
    });

    OpcUaServerList servers;
    const double load = median([&] { OpcUaClientFile::load(path, servers); });
    // The return value of load is not checked; the server count is the test that the file loaded.
    if (servers.size() != kServers) {
        std::fprintf(stderr, "the generated file did not load\n");
        return 2;
    }

    TFOPC_UA_Client_Access editor;
    const double show = median([&] {
        editor.OPC_UA_Server_List = servers;
        editor.Show_OPC_UA_Server_List();
        editor.selectServer(0);
        editor.Show_OPC_UA_Var_List();
    });
    // What the grids hold after the show: the first server's last variables.
    const QString lastRead = editor.variableModel(VariableGrid::Read)->text(kVariables - 1, ReadColumn::DisplayName);
    const QString lastWrite = editor.variableModel(VariableGrid::Write)->text(kVariables - 1, WriteColumn::NodeID);

    const double save = median([&] { OpcUaClientFile::save(copy, servers); });

    // The whole opening as the user gets it: the file read, both grids filled, the window painted.
    editor.setFilePath(path);
    const double opening = median([&] {
        editor.show();
        // grab() renders the window into a pixmap, so layout and painting are part of the measured
        // time.
        editor.grab();
        editor.hide();
    });

    // Byte equality of the two files: saving the loaded records must reproduce the generated file
    // exactly.
    const bool same = [&] {
        QFile a(path), b(copy);
        return a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly) && a.readAll() == b.readAll();
    }();
    std::printf("plain QXmlStreamReader pass: %8.1f ms (%lld tokens)\n", pass, tokens);
    std::printf("load into records:           %8.1f ms  ratio %.2f\n", load, load / pass);
    std::printf("show first server in grids:  %8.1f ms  ratio %.2f\n", show, show / pass);
    std::printf("load + show:                 %8.1f ms  ratio %.2f  (target <= 3)\n", load + show,
                (load + show) / pass);
    std::printf("save:                        %8.1f ms  ratio %.2f  (target <= 3)\n", save, save / pass);
    std::printf("whole opening, painted:      %8.1f ms  ratio %.2f\n", opening, opening / pass);
    std::printf("grids show: read row %d \"%s\", write row %d node \"%s\"\n", kVariables, qPrintable(lastRead),
                kVariables, qPrintable(lastWrite));
    std::printf("saved file equals the loaded one: %s\n", same ? "yes" : "NO");
    std::printf("medians of %d runs each\n", kRepeats);
    // Exit code 1 when load plus show, or save, takes more than three plain passes, or when the
    // copy differs; 2 is kept for setup failures.
    const bool ok = (load + show) / pass <= 3.0 && save / pass <= 3.0 && same;
    return ok ? 0 : 1;
}
