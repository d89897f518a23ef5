#pragma once

#include <QString>

class QWidget;

enum class MessageIcon { Error, Warning, Information, Question };
enum class MessageButtons { Ok, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Yes, No, Cancel };

struct MessageRequest
{
    MessageIcon icon = MessageIcon::Error;
    MessageButtons buttons = MessageButtons::Ok;
    QString text;
};

// Every message box and question of the program goes through here, so tests can answer them and
// read what was shown.
class MessageService
{
public:
    virtual ~MessageService() = default;
    virtual MessageAnswer show(const MessageRequest &request) = 0;
};

// The service in use; the default shows real message boxes.
MessageService &messageService();
// Replaces the service (tests); nullptr restores the default.
void setMessageService(MessageService *service);

void showError(const QString &text);
void showInformation(const QString &text);
MessageAnswer askYesNo(const QString &text);
MessageAnswer askYesNoCancel(const QString &text);
