// Opening (file read, grids filled, window painted) and saving (check and write) of the largest
// sibling editors filled completely, measured against one plain pass of QXmlStreamReader over the
// same file. Prints the times and the ratios of one run; exits 1 when a ratio is above 3.
// bench_siblings [WINDOW_CLASS...] measures the members named instead.
#include "gridmodel.h"
#include "messageservice.h"
#include "rulefile.h"
#include "siblingeditor.h"
#include "texttable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

namespace {

constexpr int kRepeats = 9;

// Any message would mean the filled rules do not pass their check.
class CountingMessages final : public MessageService
{
public:
    MessageAnswer show(const MessageRequest &request) override
    {
        ++shown;
        std::fprintf(stderr, "message: %s\n", qPrintable(request.text));
        return MessageAnswer::Ok;
    }
    int shown = 0;
};

// The processor time of this thread: on a machine shared with other work it counts only what the
// measured code did, not the time other programs took the processor.
double threadMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The best of several runs, in processor time and in wall-clock time (which includes waiting for the
// disk, and whatever else the machine does meanwhile).
struct Figure
{
    double cpu = 0;
    double wall = 0;
};

Figure best(const std::function<void()> &work)
{
    Figure f;
    for (int i = 0; i < kRepeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        const double start = threadMs();
        work();
        const double cpu = threadMs() - start;
        const double wall = double(timer.nsecsElapsed()) / 1e6;
        f.cpu = i == 0 ? cpu : std::min(f.cpu, cpu);
        f.wall = i == 0 ? wall : std::min(f.wall, wall);
    }
    return f;
}

QString n(int value)
{
    return QString::number(value);
}

// Every row of every grid, with rules that pass the member's check.
QList<CellRows> fill(const SiblingMember &member)
{
    QList<CellRows> groups;
    for (int g = 0; g < member.groups.size(); ++g) {
        CellRows rows;
        for (int i = 0; i < member.groups[g].rows; ++i) {
            const QString position = n(i % 1496);
            const QString mnemonic = QStringLiteral("rule %1 of list %2").arg(i).arg(g);
            if (member.windowClass == u"TFBACnetSlaveSetAccess") {
                rows << QStringList{"Analog Value", "95", position, "0", "4", i % 2 ? "Y" : "N", mnemonic};
            } else if (member.windowClass == u"TFKNXAccess") {
                rows << QStringList{
                    "Y",
                    QStringLiteral("1.1.%1").arg(i % 256),
                    QStringLiteral("%1/%2/%3").arg(i / 2048 % 32).arg(i / 256 % 8).arg(i % 256),
                    "Write",
                    "Low",
                    "DPT 9 (16 bits float)",
                    "0,5",
                    "N",
                    "N",
                    "N",
                    "Y",
                    "N",
                    "1000",
                    n(i % 1499),
                    "No",
                    "1",
                    "0",
                    mnemonic};
            } else if (g == 0) { // MQTT publish
                rows << QStringList{QStringLiteral("plant/line%1/value%2").arg(i / 64).arg(i % 64),
                                    "N",
                                    "1",
                                    "Float",
                                    "4",
                                    position,
                                    "192.168.1.10",
                                    "Y",
                                    "{\"value\": %VALUE%, \"at\": \"%TIME%\"}",
                                    "Y",
                                    "N",
                                    "0",
                                    mnemonic};
            } else { // MQTT subscribe
                rows << QStringList{QStringLiteral("plant/line%1/set%2").arg(i / 64).arg(i % 64),
                                    "N",
                                    "0",
                                    "Unsigned Integer",
                                    "2",
                                    position,
                                    "192.168.1.10",
                                    "1883",
                                    "Cable",
                                    "N",
                                    "",
                                    mnemonic};
            }
        }
        groups << rows;
    }
    return groups;
}

bool run(const char *windowClass, const QTemporaryDir &dir)
{
    const SiblingMember &member = *siblingMember(QString::fromLatin1(windowClass));
    const QString path = dir.filePath(member.fileName);
    QString error;
    if (!RuleFile::write(member, fill(member), path, &error)) {
        std::fprintf(stderr, "cannot write the test file: %s\n", qPrintable(error));
        return false;
    }
    const QByteArray written = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();

    qint64 tokens = 0;
    const Figure pass = best([&] {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        QXmlStreamReader reader(&file);
        tokens = 0;
        while (!reader.atEnd()) {
            reader.readNext();
            ++tokens;
        }
    });

    SiblingEditor editor(member);
    editor.setFilePath(path);
    const Figure opening = best([&] {
        editor.show();
        editor.grab();
        editor.hide();
    });

    const QString last = editor.model(int(member.groups.size()) - 1)->text(member.groups.last().rows - 1, 1);

    CountingMessages messages;
    setMessageService(&messages);
    editor.show();
    const Figure save = best([&] {
        editor.setResult(QDialog::Rejected);
        editor.Btn_OKClick();
    });
    setMessageService(nullptr);
    editor.hide();
    const bool accepted = editor.result() == QDialog::Accepted && messages.shown == 0;
    QFile saved(path);
    saved.open(QIODevice::ReadOnly);
    const bool same = saved.readAll() == written;

    int rows = 0;
    for (const SiblingGroup &g : member.groups)
        rows += g.rows;
    std::printf("%s: %d rules, %.1f MB\n", windowClass, rows, double(QFileInfo(path).size()) / 1e6);
    std::printf("  %-34s %8s %8s %8s %8s\n", "", "cpu ms", "ratio", "wall ms", "ratio");
    auto line = [&pass](const char *what, const Figure &f) {
        std::printf("  %-34s %8.1f %8.2f %8.1f %8.2f\n", what, f.cpu, f.cpu / pass.cpu, f.wall,
                    f.wall / pass.wall);
    };
    std::printf("  %-34s %8.1f %8s %8.1f   (%lld tokens)\n", "plain QXmlStreamReader pass", pass.cpu, "",
                pass.wall, tokens);
    line("open + show, painted", opening);
    line("save (check, XML, write, sync)", save);
    std::printf(
        "  last row shows \"%s\"; saved without a message: %s; saved file equals the opened one: %s\n",
        qPrintable(last), accepted ? "yes" : "NO", same ? "yes" : "NO");
    return opening.cpu / pass.cpu <= 3.0 && save.cpu / pass.cpu <= 3.0 && accepted && same;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Text_Table().Load_English_Texts();
    QTemporaryDir dir;
    bool ok = true;
    // The largest members, or those named on the command line.
    QList<QByteArray> classes{"TFBACnetSlaveSetAccess", "TFKNXAccess", "TFMQTT_Set_Topic"};
    if (argc > 1) {
        classes.clear();
        for (int i = 1; i < argc; ++i)
            classes << QByteArray(argv[i]);
    }
    for (const QByteArray &windowClass : classes)
        ok = run(windowClass.constData(), dir) && ok;
    std::printf("best of %d runs each; the target (ratio <= 3) is checked on processor time\n", kRepeats);
    return ok ? 0 : 1;
}
