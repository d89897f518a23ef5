#pragma once

#include <QString>
#include <QStringList>

// What the updater found in its parameter file and the images it names.
struct FlasherReport
{
    QString parameterFile;
    QString title;        // the file's Title, for the window
    QStringList plan;     // what would be loaded where, in order
    QStringList problems; // every reason the update is refused, in the order found
    bool passed() const { return problems.isEmpty(); }
    // The whole report as the window and standard output show it.
    QString text() const;
};

// Reads NetFlasher.xml at path and checks it and every image it names; transfers nothing.
FlasherReport checkParameterFile(const QString &path);
