// Opening (file read, grids filled, window painted) and saving (check and write) of the largest
// sibling editors filled completely, measured against one plain pass of QXmlStreamReader over the
// same file. Prints the times and the ratios of one run; exits 1 when a ratio is above 3.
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
#include <functional>

namespace {

// Each figure is the best of several runs: on a machine shared with other work, the shortest run is
// the one least disturbed.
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

double best(const std::function<void()> &work)
{
    double shortest = 0;
    for (int i = 0; i < kRepeats; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        shortest = i == 0 ? ms : std::min(shortest, ms);
    }
    return shortest;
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
    const double pass = best([&] {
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
    const double opening = best([&] {
        editor.show();
        editor.grab();
        editor.hide();
    });

    const QString last = editor.model(int(member.groups.size()) - 1)->text(member.groups.last().rows - 1, 1);

    CountingMessages messages;
    setMessageService(&messages);
    editor.show();
    const double save = best([&] {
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
    std::printf("  plain QXmlStreamReader pass: %8.1f ms (%lld tokens)\n", pass, tokens);
    std::printf("  open + show, painted:        %8.1f ms  ratio %.2f  (target <= 3)\n", opening,
                opening / pass);
    std::printf("  save (check + write):        %8.1f ms  ratio %.2f  (target <= 3)\n", save, save / pass);
    std::printf(
        "  last row shows \"%s\"; saved without a message: %s; saved file equals the opened one: %s\n",
        qPrintable(last), accepted ? "yes" : "NO", same ? "yes" : "NO");
    return opening / pass <= 3.0 && save / pass <= 3.0 && accepted && same;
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
    std::printf("best of %d runs each\n", kRepeats);
    return ok ? 0 : 1;
}
