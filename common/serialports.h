#pragma once

#include <QStringList>

// The serial devices of this machine that exist (free or in use by another program), by name.
QStringList List_COM_Ports();
