/*
 * Stands in for the message and modal services in tests: each object installs itself when built
 * and removes itself when destroyed, records what it is asked, and answers from queued scripts.
 */
#include "scriptedservices.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDialog>
#include <QTest>

ScriptedMessages::ScriptedMessages() { setMessageService(this); }
ScriptedMessages::~ScriptedMessages() { setMessageService(nullptr); }

MessageAnswer ScriptedMessages::show(const MessageRequest &request)
{
    shown.append(request);
    // An Ok-only box never takes a queued answer, so the queue serves questions only.
    if (request.buttons == MessageButtons::Ok)
        return MessageAnswer::Ok;
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    // An unscripted Yes/No question gets No; any other choice gets Cancel.
    return request.buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Cancel;
}

QStringList ScriptedMessages::texts() const
{
    QStringList list;
    for (const MessageRequest &r : shown)
        list << r.text;
    return list;
}

ScriptedModals::ScriptedModals() { setModalService(this); }
ScriptedModals::~ScriptedModals() { setModalService(nullptr); }

int ScriptedModals::exec(QDialog &dialog)
{
    opened << dialog.objectName();
    // Starting at Rejected means a window the action leaves open or closes without accepting
    // returns Rejected.
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    // Lets the shown window handle pending events before the action touches its controls.
    QCoreApplication::processEvents();
    if (!m_actions.isEmpty()) {
        const Action action = m_actions.takeFirst();
        action(dialog);
    }
    // Actions that did not close the window leave it open; the window is closed as Cancel would.
    if (dialog.isVisible())
        dialog.reject();
    return dialog.result();
}

void clickButton(QWidget &window, const char *objectName)
{
    auto *button = window.findChild<QAbstractButton *>(QString::fromLatin1(objectName));
    QVERIFY2(button, objectName);
    button->click();
}
