#pragma once

#include <QString>

// Builds both bank images of the configuration folder and writes bin/bank1.bin and bin/bank2.bin
// there. On failure returns false, writes neither file, and sets error to a text that names the file
// and what is wrong.
bool buildAndSaveBanks(const QString &configFolder, QString *error);
