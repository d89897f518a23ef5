#pragma once

#include <QByteArray>
#include <QString>

// The two images of one build, in memory.
struct BankImages
{
    QByteArray bank1;
    QByteArray bank2;
};

// Builds both bank images of the configuration folder in memory; writes nothing. On failure returns
// false and sets error to a text that names the file and what is wrong.
bool buildBanks(const QString &configFolder, BankImages &images, QString *error);
