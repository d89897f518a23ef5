#pragma once

#include <QString>
#include <functional>

class QWidget;

// Asks where to save a file: returns the path chosen, or an empty text when cancelled. The seam
// lets tests answer in place of the user.
using SaveFileQuestion = std::function<QString(QWidget *parent, const QString &folder, const QString &filter,
                                               const QString &proposedName)>;

// The question in use; the default opens the platform's save dialog.
const SaveFileQuestion &saveFileQuestion();
// Replaces it (tests); an empty function restores the default.
void setSaveFileQuestion(SaveFileQuestion question);
