/*
 * Picks the folder the parameter file is read from and decides whether a window may be opened,
 * both purely from the texts main passes in.
 */
#include "flasherhome.h"

QString parameterFolder(const QString &commandLineHome, const QString &environmentHome,
                        const QString &ownFolder)
{
    // The first non-empty choice wins: command line, then environment, then the program's own
    // folder.
    if (!commandLineHome.isEmpty())
        return commandLineHome;
    if (!environmentHome.isEmpty())
        return environmentHome;
    return ownFolder;
}

bool windowAvailable(bool reportRequested, const QString &qpaPlatform, const QString &display,
                     const QString &waylandDisplay)
{
    if (reportRequested)
        return false;
    // Only the plugin name before any ':' counts, so "offscreen:fontengine=freetype" still gives
    // no window; any other named platform is taken to show one.
    const QString platform = qpaPlatform.section(QLatin1Char(':'), 0, 0);
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return false;
    if (!platform.isEmpty())
        return true;
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    return !display.isEmpty() || !waylandDisplay.isEmpty();
#else
    Q_UNUSED(display);
    Q_UNUSED(waylandDisplay);
    return true;
#endif
}
