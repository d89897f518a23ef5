#include "bankbuild.h"

// Stands in until the bank builder joins this build: refuses, so no update runs on stale images.
bool buildAndSaveBanks(const QString &configFolder, QString *error)
{
    if (error)
        *error =
            QStringLiteral("%1: building the bank images is not available in this build").arg(configFolder);
    return false;
}
