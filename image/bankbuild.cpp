/*
 * Builds both images of a configuration folder with a fresh BankBuilder and copies their bytes
 * out; images changes only when the build succeeds.
 */
#include "bankbuild.h"

#include "bankbuilder.h"
#include "configurationfiles.h"

bool buildBanks(const QString &configFolder, BankImages &images, QString *error)
{
    const ConfigurationFiles configuration = ConfigurationFiles::in(configFolder);
    BankBuilder builder;
    if (!builder.Build_Bank_Images(configuration.File_ParGen, configuration.File_OPC_UA_Client, error))
        return false;
    images = {builder.bank1Bytes(), builder.bank2Bytes()};
    return true;
}
