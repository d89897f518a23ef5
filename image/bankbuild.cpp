#include "bankbuild.h"

#include "appstate.h"
#include "bankbuilder.h"
#include "updatedevice.h"

bool buildAndSaveBanks(const QString &configFolder, QString *error)
{
    AppState configuration;
    configuration.Active_Conf_Path = configFolder;
    configuration.Set_Files();
    BankBuilder builder;
    return buildBankFiles(builder, configuration, error);
}
