#pragma once

#include "bank1image.h"
#include "bank2image.h"

#include <QByteArray>
#include <QString>
#include <vector>

// Compiles a configuration into the device's two memory images, in memory only. One instance lives
// for the whole run (bankBuilder()); nothing of an earlier build survives into the next.
class BankBuilder
{
public:
    static constexpr int BufferSize = 131072;
    // The largest variable bank the device takes.
    static constexpr int Bank2_Limit = ::Bank2_Limit;

    BankBuilder();

    // Builds both images from the configuration's parameters file and client access file (either may
    // be missing). On an error returns false with a message naming the file and what is wrong; both
    // lengths are then 0.
    bool Build_Bank_Images(const QString &File_ParGen, const QString &File_OPC_UA_Client, QString *error);

    // The images of the last successful build.
    QByteArray bank1Bytes() const;
    QByteArray bank2Bytes() const;

    TBank1_Image Bank1;
    Bank2::TOPC_UA_Main OPC_UA_Main;
    std::vector<quint8> Bank1_Buffer;
    std::vector<quint8> Bank2_Buffer;
    qint64 Bank1_Length = 0;
    qint64 Bank2_Length = 0;
};

// The builder of this run.
BankBuilder &bankBuilder();
