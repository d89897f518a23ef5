// libFuzzer target: OPC_UA_Client.xml, any bytes, through the editor's reader and checks and the
// image builder's reader and packer.
#include "bankbuilder.h"
#include "clientaccesscheck.h"
#include "fuzzinput.h"
#include "opcuaclientfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    OpcUaServerList servers;
    if (OpcUaClientFile::read(FuzzInput::bytes(data, size), servers))
        (void)Controllo_Dati(servers).render();
    const QString path = FuzzInput::asFile(QStringLiteral("OPC_UA_Client.xml"), data, size);
    BankBuilder builder;
    QString error;
    (void)builder.Build_Bank_Images(QString(), path, &error);
    return 0;
}
