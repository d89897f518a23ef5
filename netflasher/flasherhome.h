#pragma once

#include <QString>

// The folder whose NetFlasher.xml the updater reads: "--home DIR" when given, else the configurator's
// home folder in CFG4416_HOME, else the updater's own folder.
QString parameterFolder(const QString &commandLineHome, const QString &environmentHome,
                        const QString &ownFolder);

// Whether a window can be shown: not with --report, not on the offscreen or minimal platforms, and
// on X11/Wayland systems only with a display to show it on.
bool windowAvailable(bool reportRequested, const QString &qpaPlatform, const QString &display,
                     const QString &waylandDisplay);
