#pragma once

#include "bankbuild.h"
#include "ping.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// What the update job uses of the world; tests replace parts of it.
struct UpdateJobServices
{
    // Builds the configuration's two images in memory (false with the reason).
    std::function<bool(const QString &configFolder, BankImages &images, QString *error)> buildBanks;
    std::function<std::unique_ptr<EchoTransport>()> echoTransport;
    std::function<PingClock()> clock;
    // Where the updater is installed when the home folder has none.
    QString installedFolder;

    static UpdateJobServices standard();
};

int runUpdateJobWith(const QStringList &arguments, const UpdateJobServices &services);
