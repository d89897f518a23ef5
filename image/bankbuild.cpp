#include "bankbuild.h"

#include "appstate.h"
#include "bankbuilder.h"

bool buildBanks(const QString &configFolder, BankImages &images, QString *error)
{
    AppState configuration;
    configuration.Active_Conf_Path = configFolder;
    configuration.Set_Files();
    BankBuilder builder;
    if (!builder.Build_Bank_Images(configuration.File_ParGen, configuration.File_OPC_UA_Client, error))
        return false;
    images = {builder.bank1Bytes(), builder.bank2Bytes()};
    return true;
}
