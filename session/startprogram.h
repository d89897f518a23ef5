#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// How an external program's run ended.
struct ProgramRun
{
    bool started = false;
    bool finished = false; // false: still running when the time limit passed
    int exitCode = -1;
    QString error; // why it could not be started
};

// Starts program with arguments and waits for it to end, at most the time limit. Windows keep
// painting meanwhile but take no input. hidden: the program gets no window of its own (no effect
// on platforms where the program decides that itself).
ProgramRun Start_Program(const QString &NomeSW, const QStringList &Parameter, bool tipo,
                         const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

// The wait limit, 150 s; tests shorten it.
int startProgramTimeLimitMs();
void setStartProgramTimeLimitMs(int ms);
