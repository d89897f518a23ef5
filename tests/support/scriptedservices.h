#pragma once

#include "messageservice.h"
#include "modalservice.h"

#include <QList>
#include <functional>

class QDialog;

// Records every message box instead of showing it and answers from a script (Ok, or the queued
// answers in order; an unscripted question gets Cancel or No). Installed for its lifetime.
class ScriptedMessages final : public MessageService
{
public:
    ScriptedMessages();
    ~ScriptedMessages() override;

    MessageAnswer show(const MessageRequest &request) override;

    void answerNext(MessageAnswer answer) { m_answers.append(answer); }
    QList<MessageRequest> shown;
    QStringList texts() const;

private:
    QList<MessageAnswer> m_answers;
};

// Opens modal windows without a nested event loop: the window is shown, the next scripted action
// runs on it (fill controls, click OK), and the window's result is returned. With no action queued
// the window is rejected (as Cancel would).
class ScriptedModals final : public ModalService
{
public:
    using Action = std::function<void(QDialog &)>;

    ScriptedModals();
    ~ScriptedModals() override;

    int exec(QDialog &dialog) override;
    void then(Action action) { m_actions.append(std::move(action)); }
    QStringList opened; // objectName of every window opened, in order

private:
    QList<Action> m_actions;
};

// Clicks the push button of the window with that objectName; fails the test when there is none.
void clickButton(QWidget &window, const char *objectName);
