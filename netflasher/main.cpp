/*
 * Parses the command line, creates a widget or console application object, checks the parameter
 * file and prints the report to standard output. When a window is possible it then shows the same
 * report in a modal dialog; the exit code carries the verdict either way.
 */
#include "flashercheck.h"
#include "flasherhome.h"
#include "netflasherwindow.h"

#include "updatefiles.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <cstdio>
#include <memory>

namespace {

// Writes UTF-8 with a newline and flushes at once, so stdout and stderr lines keep their order on
// a shared terminal.
void print(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

// 0 when the report passed, 1 when it lists problems, 2 for an argument not understood.
constexpr int ExitPassed = 0;
constexpr int ExitRefused = 1;
constexpr int ExitUsage = 2;

} // namespace

// The updater: started without arguments, it reads NetFlasher.xml and checks it and its images.
int main(int argc, char *argv[])
{
    QString home;
    bool report = false;
    // A later --home overrides an earlier one; "--home" as the last argument has no value and,
    // like any other argument, falls into the usage branch.
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument == QLatin1String("--report")) {
            report = true;
        } else if (argument == QLatin1String("--home") && i + 1 < argc) {
            home = QString::fromLocal8Bit(argv[++i]);
        } else if (argument.startsWith(QLatin1String("--home="))) {
            home = argument.mid(7);
        } else {
            print(stderr,
                  QStringLiteral("usage: NetFlasher [--home DIR] [--report]\n"
                                 "Reads NetFlasher.xml from DIR, else from $CFG4416_HOME, else from its own "
                                 "folder; --report prints the report instead of showing a window."));
            return ExitUsage;
        }
    }

    const bool window =
        windowAvailable(report, qEnvironmentVariable("QT_QPA_PLATFORM"), qEnvironmentVariable("DISPLAY"),
                        qEnvironmentVariable("WAYLAND_DISPLAY"));
    // QApplication is created only when a window will be shown, so the check also runs where no
    // display exists.
    std::unique_ptr<QCoreApplication> app;
    if (window)
        app = std::make_unique<QApplication>(argc, argv);
    else
        app = std::make_unique<QCoreApplication>(argc, argv);

    const QString folder = parameterFolder(home, qEnvironmentVariable(UpdateFiles::HomeEnvironmentVariable),
                                           QCoreApplication::applicationDirPath());
    const QString path = QDir::toNativeSeparators(QDir(folder).filePath(UpdateFiles::ParameterFileName));
    const FlasherReport result = checkParameterFile(path);
    print(stdout, result.text());
    // Not passed means problems is non-empty, so first() exists here.
    if (!result.passed())
        print(stderr, QStringLiteral("NetFlasher: %1").arg(result.problems.first()));

    if (window) {
        NetFlasherWindow dialog(result);
        dialog.exec();
    }
    return result.passed() ? ExitPassed : ExitRefused;
}
