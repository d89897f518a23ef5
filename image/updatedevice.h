#pragma once

#include <QString>
#include <functional>

struct AppState;
class BankBuilder;

// Compiles the active configuration of state into both images and writes them into its bin folder.
// On failure returns false with a message naming the file; no bank file has changed then.
bool buildBankFiles(BankBuilder &builder, const AppState &state, QString *error);

// Step 5 of the main window: builds and writes both images of the active configuration with the
// run's builder and, only when both are written, opens the update dialog. Returns the error the user
// is to see (empty on success); the dialog does not open then, so the updater never loads stale images.
QString Update_Device(const AppState &state, const std::function<void()> &openUpdateDialog);
