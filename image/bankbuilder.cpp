#include "bankbuilder.h"

#include "bank2reader.h"

BankBuilder::BankBuilder() : Bank1_Buffer(BufferSize, 0), Bank2_Buffer(BufferSize, 0) {}

bool BankBuilder::Build_Bank_Images(const QString &File_ParGen, const QString &File_OPC_UA_Client,
                                    QString *error)
{
    Bank1_Length = 0;
    Bank2_Length = 0;
    // A configuration without a client access or parameters file must not inherit the servers or
    // the NTP settings of one built earlier in this run.
    OPC_UA_Main = Bank2::TOPC_UA_Main();

    Init_Bank1(Bank1);
    if (!Read_ParGen_Bank1(File_ParGen, Bank1, OPC_UA_Main, error))
        return false;
    Bank1.set(Bank1Field::Bank2Base, Bank2_Base);
    if (!Bank2::Read_OPC_UA_Client_Main(File_OPC_UA_Client, Bank2_Base, OPC_UA_Main, error))
        return false;

    // Measured before packing, so an oversized configuration is refused with its size.
    const qint64 bank2Size = Bank2::assignAddresses(OPC_UA_Main, Bank2_Base);
    if (bank2Size > Bank2_Limit) {
        if (error)
            *error = QStringLiteral(
                         "%1: the variable bank would take %2 bytes, more than the device's limit of %3 "
                         "bytes (0x1FFFF); remove servers, variables, certificates or keys")
                         .arg(File_OPC_UA_Client)
                         .arg(bank2Size)
                         .arg(Bank2_Limit);
        return false;
    }

    const qint64 bank1Length = Pack_Bank1(Bank1, 0, Bank1_Buffer);
    const qint64 bank2Length = Bank2::Pack_Bank2(OPC_UA_Main, 0, Bank2_Buffer, Bank2_Limit);
    if (bank1Length < 0 || bank2Length < 0) {
        // Unreachable after the size check; kept so a layout change can never write a cut image.
        if (error)
            *error = QStringLiteral("%1: the images do not fit their buffers").arg(File_OPC_UA_Client);
        return false;
    }
    Bank1_Length = bank1Length;
    Bank2_Length = bank2Length;
    return true;
}

QByteArray BankBuilder::bank1Bytes() const
{
    return QByteArray(reinterpret_cast<const char *>(Bank1_Buffer.data()), Bank1_Length);
}

QByteArray BankBuilder::bank2Bytes() const
{
    return QByteArray(reinterpret_cast<const char *>(Bank2_Buffer.data()), Bank2_Length);
}

BankBuilder &bankBuilder()
{
    static BankBuilder builder;
    return builder;
}
