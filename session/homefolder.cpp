/*
 * Picks the home folder from the first source that yields one, and strips the --home option from
 * the argument list.
 */
#include "homefolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString resolveHomeFolder(const QString &commandLineHome, const QString &executableFolder)
{
    if (!commandLineHome.isEmpty())
        return QDir(commandLineHome).absolutePath();
    const QString fromEnvironment = qEnvironmentVariable("CFG4416_HOME");
    if (!fromEnvironment.isEmpty())
        return QDir(fromEnvironment).absolutePath();
    if (QFileInfo(executableFolder).isWritable())
        return QDir(executableFolder).absolutePath();
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString takeHomeOption(QStringList &arguments, bool *ok)
{
    if (ok)
        *ok = true;
    QString home;
    // i moves only past kept arguments; a removal leaves i on the next one. For example, [--home,
    // X, job] leaves [job] and returns X. A trailing --home is dropped and clears ok.
    for (int i = 0; i < arguments.size();) {
        const QString &arg = arguments[i];
        if (arg == u"--home") {
            if (i + 1 >= arguments.size()) {
                if (ok)
                    *ok = false;
                arguments.removeAt(i);
                continue;
            }
            home = arguments[i + 1];
            arguments.remove(i, 2);
        } else if (arg.startsWith(u"--home=")) {
            // mid(7) skips the seven characters of "--home=".
            home = arg.mid(7);
            arguments.removeAt(i);
        } else {
            ++i;
        }
    }
    return home;
}
