#include "profinetxml.h"

#include "appstate.h"
#include "gsdmldocument.h"
#include "messageservice.h"
#include "modalservice.h"
#include "savefilequestion.h"
#include "texttable.h"
#include "tfprofinetfilename.h"

#include <QDir>
#include <QFileInfo>

namespace {
constexpr int kFileExists = 1811;
}

bool PROFINET_XML(TFProfinetFileName &fileNameDialog)
{
    if (!execModal(fileNameDialog))
        return false;
    const QString name = fileNameDialog.Name_File_XML;
    const AppState &state = appState();

    // The only pattern offered is the composed name itself.
    const QString filter = QStringLiteral("PROFINET XML (%1)").arg(name);
    const QString chosen =
        saveFileQuestion()(fileNameDialog.parentWidget(), state.Active_Conf_Path, filter, name);
    if (chosen.isEmpty())
        return false;
    // A different name typed in the save dialog is ignored: only its folder counts.
    const QString target = QDir::toNativeSeparators(QDir(QFileInfo(chosen).absolutePath()).filePath(name));

    if (QFileInfo::exists(target) && askYesNo(textAt(kFileExists)) != MessageAnswer::Yes)
        return false;

    GsdmlValues values;
    QString error;
    if (!readGsdmlValues(state.File_ParGen, values, &error) || !Gsdml::writeFile(target, values, &error)) {
        showError(error);
        return false;
    }
    return true;
}
