#pragma once

class QDialog;

// Every modal window is opened through here, so a test can fill a window's controls and press its
// buttons without a nested event loop.
class ModalService
{
public:
    virtual ~ModalService() = default;
    // Shows the dialog modally and returns its result (QDialog::Accepted or Rejected).
    virtual int exec(QDialog &dialog) = 0;
};

ModalService &modalService();
// Replaces the service (tests); nullptr restores the default.
void setModalService(ModalService *service);

// Shorthand: modalService().exec(dialog) == QDialog::Accepted.
bool execModal(QDialog &dialog);
