/*
 * Loads the file and runs Controllo_Dati on its servers. A failed load gives Unreadable with the
 * loader's reason, a failed rule gives RuleFailed with its rendered message, and anything else
 * keeps the default outcome.
 */
#include "clientfilecheck.h"

#include "clientaccesscheck.h"
#include "opcuaclientfile.h"

ClientFileCheck checkOpcUaClientFile(const QString &path)
{
    ClientFileCheck result;
    OpcUaServerList servers;
    QString reason;
    if (OpcUaClientFile::load(path, servers, &reason) == OpcUaClientFile::Status::Failed) {
        result.outcome = ClientFileCheck::Outcome::Unreadable;
        result.message = reason;
        return result;
    }
    const MessageText failure = Controllo_Dati(servers);
    if (!failure.isNull()) {
        result.outcome = ClientFileCheck::Outcome::RuleFailed;
        result.message = failure.render();
    }
    return result;
}
