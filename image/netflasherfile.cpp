/*
 * Writes the parameter file that tells the flashing tool which images to send to a device.
 * makeNetFlasherRequest fixes the image paths from the master folder and the configuration's bin
 * folder. imagesForOption turns the update option into an ordered list of images.
 * buildNetFlasherDocument writes the schema's header and protection elements, then one operation
 * element per image. netFlasherFileBytes serializes the document and refuses an unknown option,
 * and Compile_XML_Parameter_New_Boot saves the bytes atomically into the given folder.
 */
#include "netflasherfile.h"

#include "filesave.h"
#include "updatefiles.h"
#include "xmlfile.h"

#include <QDir>

namespace {

namespace Schema = NetFlasherSchema;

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
    // Reached only for a value outside the enumeration; the empty path then becomes an empty
    // element.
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
    // The parts are joined with '/' and then converted, so on Windows the paths come out with
    // backslashes.
    return QDir::toNativeSeparators(folder + QLatin1Char('/') + name);
}

} // namespace

QList<UpdateImage> imagesForOption(int option)
{
    switch (option) {
    case UpdateOption::FirmwareAndConfiguration:
        // Firmware comes before the banks; the order of this list is the order of the operations
        // in the file.
        return {UpdateImage::Firmware, UpdateImage::Bank1, UpdateImage::Bank2};
    case UpdateOption::Firmware:
        return {UpdateImage::Firmware};
    case UpdateOption::Configuration:
        return {UpdateImage::Bank1, UpdateImage::Bank2};
    // Any other option gives no images, which buildNetFlasherDocument turns into an empty
    // document.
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

QDomDocument buildNetFlasherDocument(const NetFlasherRequest &request)
{
    const QList<UpdateImage> images = imagesForOption(request.updateOption);
    QDomDocument document;
    if (images.isEmpty())
        return document;

    QDomElement root = document.createElement(QString::fromLatin1(Schema::Root));
    document.appendChild(root);
    for (const Schema::HeaderElement &element : Schema::headerElements()) {
        // A header element with no fixed text carries the device address.
        const QString text = element.text ? QString::fromLatin1(element.text) : request.deviceAddress;
        appendElement(document, root, QString::fromLatin1(element.name), text);
    }
    QDomElement protections = document.createElement(QString::fromLatin1(Schema::Protections));
    appendElement(document, protections, QString::fromLatin1(Schema::Protection),
                  QString::fromLatin1(Schema::ProtectionValue));
    root.appendChild(protections);

    QDomElement operations = document.createElement(QString::fromLatin1(Schema::Operations));
    root.appendChild(operations);
    for (qsizetype i = 0; i < images.size(); ++i) {
        const UpdateImage image = images[i];
        // Only the final operation gets GoToAppAfter set to true, so with three images only the
        // third one has it.
        const bool last = i == images.size() - 1;
        QDomElement operation = document.createElement(QString::fromLatin1(Schema::Operation));
        for (const Schema::OperationElement &element : Schema::operationElements()) {
            QString text;
            switch (element.source) {
            case Schema::Source::Fixed:
                // A Fixed element's text depends on the image, so each operation can carry its own
                // fixed value.
                text = QString::fromLatin1(element.text(image));
                break;
            case Schema::Source::FileName:
                text = imagePath(request, image);
                break;
            case Schema::Source::ReadBack:
                text = flagText(request.readBack);
                break;
            case Schema::Source::GoToAppAfter:
                text = flagText(last);
                break;
            }
            appendElement(document, operation, QString::fromLatin1(element.name), text);
        }
        operations.appendChild(operation);
    }
    return document;
}

bool netFlasherFileBytes(const NetFlasherRequest &request, QByteArray &bytes, QString *error)
{
    const QDomDocument document = buildNetFlasherDocument(request);
    // An empty image list leaves the document without a root element, and this check catches that.
    if (document.isNull() || document.documentElement().isNull()) {
        if (error)
            *error = QStringLiteral("%1: unknown update option %2")
                         .arg(UpdateFiles::ParameterFileName)
                         .arg(request.updateOption);
        return false;
    }
    // An indent of -1 writes the document with no added whitespace between elements.
    bytes = document.toByteArray(-1);
    return true;
}

bool Compile_XML_Parameter_New_Boot(const NetFlasherRequest &request, const QString &folder, QString *error)
{
    QByteArray bytes;
    // Nothing is saved when the update option is unknown.
    return netFlasherFileBytes(request, bytes, error) &&
           saveBytesAtomically(bytes, nativeJoin(folder, UpdateFiles::ParameterFileName), error);
}
