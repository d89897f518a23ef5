/*
 * Runs the export of the GSDML file. It shows the name dialog, then a save dialog that picks the
 * folder, then an overwrite question, then reads ParGen.xml and writes the file. A cancelled or
 * refused step returns false without writing; a read or write failure is shown to the user first.
 */
#include "profinetxml.h"

#include "configurationfiles.h"
#include "gsdmldocument.h"
#include "gsdmlsavedialog.h"
#include "messageservice.h"
#include "modalservice.h"
#include "texttable.h"
#include "tfprofinetfilename.h"

#include <QDir>
#include <QFileInfo>

namespace {
constexpr int kFileExists = 1811;
}

bool PROFINET_XML(TFProfinetFileName &fileNameDialog, const ConfigurationFiles &configuration)
{
    if (!execModal(fileNameDialog))
        return false;
    const QString name = fileNameDialog.Name_File_XML;

    // The only pattern offered is the composed name itself.
    const QString filter = QStringLiteral("PROFINET XML (%1)").arg(name);
    const QString chosen =
        saveFileQuestion()(fileNameDialog.parentWidget(), configuration.folder, filter, name);
    if (chosen.isEmpty())
        return false;
    // A different name typed in the save dialog is ignored: only its folder counts.
    const QString target = QDir::toNativeSeparators(QDir(QFileInfo(chosen).absolutePath()).filePath(name));

    // Asked only when the target exists; any answer but Yes cancels without writing.
    if (QFileInfo::exists(target) && askYesNo(textAt(kFileExists)) != MessageAnswer::Yes)
        return false;

    GsdmlValues values;
    QString error;
    // Reading comes first, so a ParGen.xml that cannot be read writes nothing; both failures fill
    // the same error text shown below.
    if (!readGsdmlValues(configuration.File_ParGen, values, &error) ||
        !Gsdml::writeFile(target, values, &error)) {
        showError(error);
        return false;
    }
    return true;
}
