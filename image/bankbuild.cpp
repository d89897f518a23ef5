#include "bankbuild.h"

#include "bankbuilder.h"
#include "configurationfiles.h"
#include "updatedevice.h"

bool buildAndSaveBanks(const QString &configFolder, QString *error)
{
    BankBuilder builder;
    return buildBankFiles(builder, ConfigurationFiles::in(configFolder), error);
}
