/*
 * Every message box and question goes through one MessageService. The default shows a real
 * QMessageBox, and setMessageService can swap in another one. The four helpers build a
 * MessageRequest with the icon and buttons that fit, pass it to messageService(), and return its
 * answer.
 */
#include "messageservice.h"

#include "appidentity.h"

#include <QApplication>
#include <QMessageBox>

namespace {

class DialogMessageService final : public MessageService
{
public:
    MessageAnswer show(const MessageRequest &request) override
    {
        // The box's caption is always SW_Code. Its parent is the active window, or none when no
        // window is active.
        QMessageBox box(iconOf(request.icon), AppIdentity::SW_Code, request.text, buttonsOf(request.buttons),
                        QApplication::activeWindow());
        switch (box.exec()) {
        case QMessageBox::Yes:
            return MessageAnswer::Yes;
        case QMessageBox::No:
            return MessageAnswer::No;
        case QMessageBox::Cancel:
            return MessageAnswer::Cancel;
        // Any other result, such as the Ok button or a close that reports none of the three,
        // counts as Ok for an Ok-only request and as Cancel for the two question kinds.
        default:
            return request.buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::Cancel;
        }
    }

private:
    static QMessageBox::Icon iconOf(MessageIcon icon)
    {
        switch (icon) {
        case MessageIcon::Error:
            return QMessageBox::Critical;
        case MessageIcon::Warning:
            return QMessageBox::Warning;
        case MessageIcon::Information:
            return QMessageBox::Information;
        case MessageIcon::Question:
            return QMessageBox::Question;
        }
        // Reached only for a value outside the enum's four cases.
        return QMessageBox::NoIcon;
    }

    static QMessageBox::StandardButtons buttonsOf(MessageButtons buttons)
    {
        switch (buttons) {
        case MessageButtons::Ok:
            return QMessageBox::Ok;
        case MessageButtons::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case MessageButtons::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        }
        // Like the NoIcon fallback, reached only for an out-of-range value.
        return QMessageBox::Ok;
    }
};

// Null means the built-in dialog service is in use.
MessageService *g_service = nullptr;

} // namespace

MessageService &messageService()
{
    // Built on the first call and kept for the program's life, so it is there whenever no
    // replacement is set.
    static DialogMessageService dialogs;
    return g_service ? *g_service : dialogs;
}

void setMessageService(MessageService *service) { g_service = service; }

void showError(const QString &text) { messageService().show({MessageIcon::Error, MessageButtons::Ok, text}); }

void showInformation(const QString &text)
{
    messageService().show({MessageIcon::Information, MessageButtons::Ok, text});
}

MessageAnswer askYesNo(const QString &text)
{
    return messageService().show({MessageIcon::Question, MessageButtons::YesNo, text});
}

MessageAnswer askYesNoCancel(const QString &text)
{
    return messageService().show({MessageIcon::Question, MessageButtons::YesNoCancel, text});
}
