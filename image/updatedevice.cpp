/*
 * Builds both bank files for a configuration and only then calls the dialog opener, so an error
 * message comes back in place of the dialog.
 */
#include "updatedevice.h"

#include "bankbuilder.h"
#include "bankfiles.h"
#include "configurationfiles.h"

bool buildBankFiles(BankBuilder &builder, const ConfigurationFiles &configuration, QString *error)
{
    // Both images are complete in memory before either file is touched.
    if (!builder.Build_Bank_Images(configuration.File_ParGen, configuration.File_OPC_UA_Client, error))
        return false;
    return Save_Bank_Files(configuration.folder, builder.bank1Bytes(), builder.bank2Bytes(), error);
}

QString Update_Device(const ConfigurationFiles &configuration, const std::function<void()> &openUpdateDialog)
{
    QString error;
    // bankBuilder() supplies the run's shared builder; its images are rebuilt on every call, so
    // files from an earlier step are never reused.
    if (!buildBankFiles(bankBuilder(), configuration, &error))
        return error;
    if (openUpdateDialog)
        openUpdateDialog();
    return QString();
}
