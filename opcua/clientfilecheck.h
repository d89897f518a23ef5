#pragma once

#include "filecheck.h"

#include <QString>

// What the editor's checks say about a saved OPC_UA_Client.xml, for the command line's check job.
using ClientFileCheck = FileCheck;

// A missing file passes (the editor starts with no servers).
ClientFileCheck checkOpcUaClientFile(const QString &path);
