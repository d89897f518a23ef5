#pragma once

#include "ping.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// What the update job uses of the world; tests replace parts of it.
struct UpdateJobServices
{
    // Builds and saves the configuration's bank files (false with the reason).
    std::function<bool(const QString &configFolder, QString *error)> buildBanks;
    std::function<std::unique_ptr<EchoTransport>()> echoTransport;
    std::function<PingClock()> clock;
    // Where the updater is installed when the home folder has none.
    QString installedFolder;

    static UpdateJobServices standard();
};

int runUpdateJobWith(const QStringList &arguments, const UpdateJobServices &services);
