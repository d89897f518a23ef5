#pragma once

#include "bank1dump.h"
#include "bank2dump.h"

#include <QByteArrayView>
#include <QString>
#include <QStringList>

enum class BankKind
{
    Unknown,
    Bank1,
    Bank2
};

// Tells the two images apart by their fixed values: bank 1 starts with its two constants 250000, bank 2
// has an address inside itself (or 0, for a configuration without client access file) at offset 12.
BankKind detectBankKind(QByteArrayView data);

// The dump of an image as the dump job prints it: text lines, or indented JSON. problems receives what
// the checks found. An image of unknown kind gives a null text.
QString renderBankDump(QByteArrayView data, bool json, QStringList *problems);
