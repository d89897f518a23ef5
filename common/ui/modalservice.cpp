/*
 * Opens every modal dialog through a replaceable ModalService that defaults to QDialog::exec.
 */
#include "modalservice.h"

#include <QDialog>

namespace {

class EventLoopModalService final : public ModalService
{
public:
    int exec(QDialog &dialog) override { return dialog.exec(); }
};

ModalService *g_service = nullptr;

} // namespace

ModalService &modalService()
{
    // Used while no replacement is set.
    static EventLoopModalService loop;
    return g_service ? *g_service : loop;
}

void setModalService(ModalService *service) { g_service = service; }

bool execModal(QDialog &dialog) { return modalService().exec(dialog) == QDialog::Accepted; }
