/*
 * Keeps the save-file question as a replaceable function that defaults to the platform save
 * dialog.
 */
#include "savefilequestion.h"

#include <QDir>
#include <QFileDialog>

namespace {

QString askWithFileDialog(QWidget *parent, const QString &folder, const QString &filter,
                          const QString &proposedName)
{
    // Overwriting is asked afterwards, about the file actually written.
    return QFileDialog::getSaveFileName(parent, QString(), QDir(folder).filePath(proposedName), filter,
                                        nullptr, QFileDialog::DontConfirmOverwrite);
}

SaveFileQuestion &current()
{
    // Built on the first call. Both the getter and the setter work on this one object.
    static SaveFileQuestion question = askWithFileDialog;
    return question;
}

} // namespace

const SaveFileQuestion &saveFileQuestion()
{
    return current();
}

void setSaveFileQuestion(SaveFileQuestion question)
{
    // An empty function would leave nothing to call, so it puts the dialog question back.
    current() = question ? std::move(question) : SaveFileQuestion(askWithFileDialog);
}
