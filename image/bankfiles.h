#pragma once

#include <QByteArrayView>
#include <QString>

// Where a configuration's images are written.
struct BankFilePaths
{
    QString bank1;
    QString bank2;
};

BankFilePaths bankFilePaths(const QString &configurationFolder);

// Writes both images into the configuration's bin folder (created when missing), each file whole or
// not at all. The two files are a pair: when the second cannot be written, the first is put back as it
// was (or removed when it did not exist), so the updater never gets images of two different builds.
// On failure returns false with a message naming the file.
bool Save_Bank_Files(const QString &configurationFolder, QByteArrayView bank1, QByteArrayView bank2,
                     QString *error);
