#pragma once

#include "netflasherschema.h"

#include <QDomDocument>
#include <QList>
#include <QString>
#include <QStringList>

// The update options by their item index in the option list.
namespace UpdateOption {
constexpr int FirmwareAndConfiguration = 0;
constexpr int Firmware = 1;
constexpr int Configuration = 2;
constexpr int Count = 3;
} // namespace UpdateOption

// The images an option loads, in load order; empty for an index that is no option.
QList<UpdateImage> imagesForOption(int option);

// What the updater is asked to do.
struct NetFlasherRequest
{
    QString deviceAddress; // dotted text, as typed
    int updateOption = UpdateOption::FirmwareAndConfiguration;
    bool readBack = true;
    QString firmwareImage; // full paths, as written into the file
    QString bank1File;
    QString bank2File;
};

// The request for a device address and options, with the image paths of the MASTER folder and the
// configuration folder (in the platform's separators).
NetFlasherRequest makeNetFlasherRequest(const QString &deviceAddress, int updateOption, bool readBack,
                                        const QString &dirMaster, const QString &configurationFolder);

// The parameter file's document; an empty document when the option is unknown.
QDomDocument buildNetFlasherDocument(const NetFlasherRequest &request);

// The parameter file's bytes as written; false with the reason when the option is unknown.
bool netFlasherFileBytes(const NetFlasherRequest &request, QByteArray &bytes, QString *error);

// Writes <folder>/NetFlasher.xml, replacing it whole or leaving the old one; false with the reason.
bool Compile_XML_Parameter_New_Boot(const NetFlasherRequest &request, const QString &folder, QString *error);
