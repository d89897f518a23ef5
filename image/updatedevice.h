#pragma once

#include <QString>
#include <functional>

struct ConfigurationFiles;
class BankBuilder;

// Compiles the configuration into both images and writes them into its bin folder. On failure returns
// false with a message naming the file; no bank file has changed then.
bool buildBankFiles(BankBuilder &builder, const ConfigurationFiles &configuration, QString *error);

// Step 5 of the main window: builds and writes both images of the configuration with the run's
// builder and, only when both are written, opens the update dialog. Returns the error the user is to
// see (empty on success); the dialog does not open then, so the updater never loads stale images.
QString Update_Device(const ConfigurationFiles &configuration, const std::function<void()> &openUpdateDialog);
