#include "netflasherfile.h"

#include "updatefiles.h"
#include "xmlfile.h"

#include <QDir>

namespace {

// How an operation element gets its text.
enum class Source
{
    Fixed,        // the text of the image's column
    FileName,     // the image's path
    ReadBack,     // "1" when reading back, else "0"
    GoToAppAfter, // "1" only on the file's last operation, so the device starts once everything is loaded
};

struct OperationElement
{
    const char *name;
    Source source;
    const char *firmware;
    const char *bank1;
    const char *bank2;
};

// The twenty elements of an operation, in file order, with their text per image.
const OperationElement kOperationElements[] = {
    {"Ope_Protection_Enabled", Source::Fixed, "", "", ""},
    {"Ope_GoToBoot_Before", Source::Fixed, "0", "0", "0"},
    {"Ope_GoToApp_Before", Source::Fixed, "0", "0", "0"},
    {"Ope_IP_Address", Source::Fixed, "", "", ""},
    {"Ope_Port", Source::Fixed, "2008", "2008", "2008"},
    {"Ope_Port_Sec", Source::Fixed, "2007", "2007", "2007"},
    {"Ope_Erase_Memory", Source::Fixed, "0", "0", "0"},
    {"Ope_FileName", Source::FileName, "", "", ""},
    {"Ope_Start_Address", Source::Fixed, "0x8000", "0x07000", "0x80000"},
    {"Ope_Memory_Type", Source::Fixed, "0", "0", "0"},
    {"Ope_Bank_Type", Source::Fixed, "1", "2", "2"},
    {"Ope_Read_Back", Source::ReadBack, "", "", ""},
    {"Ope_Write_CSS", Source::Fixed, "1", "0", "0"},
    {"Ope_Address_CSS", Source::Fixed, "0x07A00", "0x07A00", "0x07A00"},
    {"Ope_Command_CSS", Source::Fixed, "0x02", "0x02", "0x02"},
    {"Ope_Write_Internal_Data", Source::Fixed, "0", "0", "0"},
    {"Ope_WID_Address", Source::Fixed, "0x07810", "0x07810", "0x07810"},
    {"Ope_WID_Command", Source::Fixed, "0x02", "0x02", "0x02"},
    {"Ope_WID_Data", Source::Fixed, "0x00, 0x00, 0x00, 0x01", "0x00, 0x00, 0x00, 0x01",
     "0x00, 0x00, 0x00, 0x01"},
    {"Ope_GoToApp_After", Source::GoToAppAfter, "", "", ""},
};

// The root's fixed children before Operations; IP_Address_Dev takes the device address.
struct HeaderElement
{
    const char *name;
    const char *text; // nullptr: the device address
};

const HeaderElement kHeaderElements[] = {
    {"Version", "1000"},
    {"Title", "Dorvik - CFG4416 Ethernet Update"},
    {"IP_Address_Dev", nullptr},
    {"Application_Port", "10000"},
    {"Boot_Port", "2008"},
    {"Boot_Port_Sec", "2007"},
    {"Address_Protection", "0x07800"},
};

const char *columnText(const OperationElement &element, UpdateImage image)
{
    switch (image) {
    case UpdateImage::Firmware:
        return element.firmware;
    case UpdateImage::Bank1:
        return element.bank1;
    case UpdateImage::Bank2:
        return element.bank2;
    }
    return "";
}

QString imagePath(const NetFlasherRequest &request, UpdateImage image)
{
    switch (image) {
    case UpdateImage::Firmware:
        return request.firmwareImage;
    case UpdateImage::Bank1:
        return request.bank1File;
    case UpdateImage::Bank2:
        return request.bank2File;
    }
    return QString();
}

// An element with a text child only when the text is not empty, so empty values read <name/>.
void appendElement(QDomDocument &document, QDomElement &parent, const QString &name, const QString &text)
{
    QDomElement element = document.createElement(name);
    if (!text.isEmpty())
        element.appendChild(document.createTextNode(text));
    parent.appendChild(element);
}

QString nativeJoin(const QString &folder, const QString &name)
{
    return QDir::toNativeSeparators(folder + QLatin1Char('/') + name);
}

} // namespace

QList<UpdateImage> imagesForOption(int option)
{
    switch (option) {
    case UpdateOption::FirmwareAndConfiguration:
        return {UpdateImage::Firmware, UpdateImage::Bank1, UpdateImage::Bank2};
    case UpdateOption::Firmware:
        return {UpdateImage::Firmware};
    case UpdateOption::Configuration:
        return {UpdateImage::Bank1, UpdateImage::Bank2};
    default:
        return {};
    }
}

NetFlasherRequest makeNetFlasherRequest(const QString &deviceAddress, int updateOption, bool readBack,
                                        const QString &dirMaster, const QString &configurationFolder)
{
    NetFlasherRequest request;
    request.deviceAddress = deviceAddress;
    request.updateOption = updateOption;
    request.readBack = readBack;
    request.firmwareImage = nativeJoin(dirMaster, UpdateFiles::FirmwareImageName);
    const QString bin = configurationFolder + QLatin1Char('/') + UpdateFiles::BinFolderName;
    request.bank1File = nativeJoin(bin, UpdateFiles::Bank1FileName);
    request.bank2File = nativeJoin(bin, UpdateFiles::Bank2FileName);
    return request;
}

const QStringList &netFlasherHeaderElements()
{
    static const QStringList names = [] {
        QStringList list;
        for (const HeaderElement &element : kHeaderElements)
            list << QString::fromLatin1(element.name);
        list << QStringLiteral("Protections") << QStringLiteral("Operations");
        return list;
    }();
    return names;
}

const QStringList &netFlasherOperationElements()
{
    static const QStringList names = [] {
        QStringList list;
        for (const OperationElement &element : kOperationElements)
            list << QString::fromLatin1(element.name);
        return list;
    }();
    return names;
}

QDomDocument buildNetFlasherDocument(const NetFlasherRequest &request)
{
    const QList<UpdateImage> images = imagesForOption(request.updateOption);
    QDomDocument document;
    if (images.isEmpty())
        return document;

    QDomElement root = document.createElement(QStringLiteral("NetFlasher"));
    document.appendChild(root);
    for (const HeaderElement &element : kHeaderElements) {
        const QString text = element.text ? QString::fromLatin1(element.text) : request.deviceAddress;
        appendElement(document, root, QString::fromLatin1(element.name), text);
    }
    QDomElement protections = document.createElement(QStringLiteral("Protections"));
    appendElement(document, protections, QStringLiteral("Protection"), QStringLiteral("0x2A1"));
    root.appendChild(protections);

    QDomElement operations = document.createElement(QStringLiteral("Operations"));
    root.appendChild(operations);
    for (qsizetype i = 0; i < images.size(); ++i) {
        const UpdateImage image = images[i];
        const bool last = i == images.size() - 1;
        QDomElement operation = document.createElement(QStringLiteral("Operation"));
        for (const OperationElement &element : kOperationElements) {
            QString text;
            switch (element.source) {
            case Source::Fixed:
                text = QString::fromLatin1(columnText(element, image));
                break;
            case Source::FileName:
                text = imagePath(request, image);
                break;
            case Source::ReadBack:
                text = flagText(request.readBack);
                break;
            case Source::GoToAppAfter:
                text = flagText(last);
                break;
            }
            appendElement(document, operation, QString::fromLatin1(element.name), text);
        }
        operations.appendChild(operation);
    }
    return document;
}

bool Compile_XML_Parameter_New_Boot(const NetFlasherRequest &request, const QString &folder, QString *error)
{
    const QDomDocument document = buildNetFlasherDocument(request);
    if (document.isNull() || document.documentElement().isNull()) {
        if (error)
            *error = QStringLiteral("%1: unknown update option %2")
                         .arg(UpdateFiles::ParameterFileName)
                         .arg(request.updateOption);
        return false;
    }
    return saveXmlAtomically(document, nativeJoin(folder, UpdateFiles::ParameterFileName), error);
}
