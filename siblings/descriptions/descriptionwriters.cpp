/*
 * Runs one description export from end to end: the precondition, the file name dialog, the
 * overwrite question, the build and the save, stopping with false at the first refusal or cancel.
 */
#include "descriptionwriters.h"

#include "descriptionclock.h"
#include "messageservice.h"
#include "savefilequestion.h"
#include "textlines.h"
#include "texttable.h"

#include <QFileInfo>

bool runDescriptionWriter(DescriptionKind kind, const ConfigurationFiles &configuration,
                          const QString &configurationName, QWidget *parent)
{
    const DescriptionKindSpec &spec = descriptionKind(kind);
    const DescriptionFiles files = descriptionFilesOf(configuration, configurationName);
    const MessageText refusal = descriptionPrecondition(kind, files);
    if (!refusal.isNull()) {
        showError(refusal.render());
        return false;
    }

    const QString chosen =
        saveFileQuestion()(parent, configuration.folder, QString::fromLatin1(spec.filter), QString());
    if (chosen.isEmpty())
        return false;
    // The name is completed before the existence check, so the question concerns the file actually
    // written.
    const QString path = descriptionFileName(kind, chosen);
    if (spec.overwriteQuestion >= 0 && QFileInfo::exists(path)) {
        const QString question = textAt(spec.overwriteQuestion);
        const MessageAnswer answer = spec.questionHasCancel ? askYesNoCancel(question) : askYesNo(question);
        // No and Cancel both end without writing.
        if (answer != MessageAnswer::Yes)
            return false;
    }

    // Built only after the questions, so the timestamp is the moment of writing.
    const DescriptionBuild build =
        buildDescription(kind, files, ProductConstants::shipped(), descriptionNow());
    if (!build.error.isNull()) {
        showError(build.error.render());
        return false;
    }
    QString error;
    if (!saveLines(build.lines, path, &error)) {
        showError(error);
        return false;
    }
    return true;
}
