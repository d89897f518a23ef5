#pragma once

#include <QString>

// What the editor's checks say about a saved OPC_UA_Client.xml, for the command line's check job.
struct ClientFileCheck
{
    enum class Outcome { Passed, RuleFailed, Unreadable };
    Outcome outcome = Outcome::Passed;
    QString message; // the text the editor would show, or why the file cannot be loaded
};

// A missing file passes (the editor starts with no servers).
ClientFileCheck checkOpcUaClientFile(const QString &path);
