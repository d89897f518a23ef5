#pragma once

#include "scantypes.h"
#include "uaprobe.h"

#include <QByteArray>
#include <QString>

class TOPC_UA_Server;

// The connection record of a scan: the server's texts in the 8-bit code page and its three modes as
// codes. The record points into texts this object keeps, so it stays valid as long as the object.
class ScanConnection
{
public:
    ScanConnection();
    ScanConnection(const ScanConnection &) = delete;
    ScanConnection &operator=(const ScanConnection &) = delete;

    // Takes the server's fields; a mode text outside its list gives that list's last code.
    void setFrom(const TOPC_UA_Server &server);
    const opcua_server_to_discover &record() const { return m_record; }
    // An empty address means "no scan": the dialog then shows what the last scan found.
    bool hasAddress() const { return !m_address.isEmpty(); }

    // The client's settings: the 8-bit texts back in UTF-8, the PEM texts as they are, and the
    // folder that keeps the client certificate.
    uaprobe::ScanSettings scanSettings(const QString &homeFolder) const;

private:
    QByteArray m_address;
    QByteArray m_userName;
    QByteArray m_password;
    QByteArray m_certificate;
    QByteArray m_privateKey;
    opcua_server_to_discover m_record{};
};
