#include "updatedevice.h"

#include "appstate.h"
#include "bankbuilder.h"
#include "bankfiles.h"

bool buildBankFiles(BankBuilder &builder, const AppState &state, QString *error)
{
    // Both images are complete in memory before either file is touched.
    if (!builder.Build_Bank_Images(state.File_ParGen, state.File_OPC_UA_Client, error))
        return false;
    return Save_Bank_Files(state.Active_Conf_Path, builder.bank1Bytes(), builder.bank2Bytes(), error);
}

QString Update_Device(const AppState &state, const std::function<void()> &openUpdateDialog)
{
    QString error;
    if (!buildBankFiles(bankBuilder(), state, &error))
        return error;
    if (openUpdateDialog)
        openUpdateDialog();
    return QString();
}
