/*
 * Holds the helpers the jobs share: writing one line to standard output or standard error,
 * removing flags and options from an argument list in place, and turning a configuration argument
 * into an absolute folder path.
 */
#include "clijob.h"

#include "quotedtext.h"

#include <cstdio>

void printOut(const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

void printError(const QString &line)
{
    // Flushing standard output first keeps lines already printed ahead of the error when both
    // streams go to the same terminal or file.
    std::fflush(stdout);
    // Whatever a message quotes from outside, it stays one line that a terminal does not act on.
    constexpr qsizetype kLongestMessage = 1000;
    const QByteArray bytes = oneLine(line, kLongestMessage).toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

bool takeFlag(QStringList &arguments, const QString &flag)
{
    return arguments.removeAll(flag) > 0;
}

QString takeOption(QStringList &arguments, const QString &name, bool *ok)
{
    if (ok)
        *ok = true;
    QString value;
    const QString withEquals = name + u'=';
    // Every argument is scanned, so each occurrence of the option is removed and the last value
    // wins. For example, "--out a --out=b" returns b. A trailing name with no value is dropped and
    // sets ok to false, but a value found earlier is still returned.
    for (int i = 0; i < arguments.size();) {
        if (arguments[i] == name) {
            if (i + 1 >= arguments.size()) {
                if (ok)
                    *ok = false;
                arguments.removeAt(i);
                continue;
            }
            value = arguments[i + 1];
            arguments.remove(i, 2);
        } else if (arguments[i].startsWith(withEquals)) {
            value = arguments[i].mid(withEquals.size());
            arguments.removeAt(i);
        } else {
            ++i;
        }
    }
    return value;
}

#include "appstate.h"

#include <QDir>
#include <QFileInfo>

QString resolveConfigFolder(const QString &argument)
{
    if (argument.isEmpty()) {
        printError(QStringLiteral("cfg4416: no configuration named"));
        return QString();
    }
    if (QFileInfo(argument).isDir())
        return QDir(argument).absolutePath();
    const QString underProjects = QDir(appState().Dir_Projects).filePath(argument);
    if (QFileInfo(underProjects).isDir())
        return QDir(underProjects).absolutePath();
    printError(QStringLiteral("%1: no such configuration folder (nor under %2)").arg(argument, appState().Dir_Projects));
    return QString();
}
