/*
 * Keeps a server's connection texts as 8-bit bytes and exposes them through an
 * opcua_server_to_discover record whose pointers refer to those bytes. It then builds the probe
 * client's settings from the same data. Until setFrom runs, the record carries empty texts and
 * zeroed modes.
 */
#include "scanconnection.h"

#include "ansicodec.h"
#include "conversions.h"
#include "textutil.h"
#include "topc_ua_server.h"

ScanConnection::ScanConnection()
{
    // Empty texts are passed as empty texts, never as null pointers.
    m_record.server_address = m_address.constData();
    m_record.username = m_userName.constData();
    m_record.password = m_password.constData();
    m_record.cert = m_certificate.constData();
    m_record.priv_key = m_privateKey.constData();
}

void ScanConnection::setFrom(const TOPC_UA_Server &server)
{
    m_address = toAnsi(server.ServerAddress);
    m_userName = toAnsi(server.UserName);
    m_password = toAnsi(server.Password);
    m_certificate = toAnsi(server.Certificate);
    m_privateKey = toAnsi(server.PrivateKey);
    // Each text was just replaced, so every pointer is set again; the old pointers refer to
    // released buffers.
    m_record.server_address = m_address.constData();
    m_record.user_pass_auth_flag = Str_To_Auth(server.Authorization);
    m_record.username = m_userName.constData();
    m_record.password = m_password.constData();
    m_record.cert = m_certificate.constData();
    m_record.priv_key = m_privateKey.constData();
    m_record.security_type = Str_To_SecType(server.SecurityType);
    m_record.security_policy = Str_To_SecPolicy(server.SecurityPolicy);
}

uaprobe::ScanSettings ScanConnection::scanSettings(const QString &homeFolder) const
{
    uaprobe::ScanSettings settings;
    uaprobe::ConnectSettings &c = settings.connection;
    // Blanks around a typed address are not part of it.
    c.serverAddress = trimControl(fromAnsi(m_address)).toStdString();
    // The record's authorization code is passed to the client unchanged.
    c.authorization = static_cast<uaprobe::Authorization>(m_record.user_pass_auth_flag);
    c.userName = fromAnsi(m_userName).toStdString();
    c.password = fromAnsi(m_password).toStdString();
    c.certificatePem = m_certificate.toStdString();
    c.privateKeyPem = m_privateKey.toStdString();
    // The record's security type is one below the client's mode value: type 0 becomes mode 1.
    c.securityMode = static_cast<uaprobe::MessageSecurityMode>(m_record.security_type + 1);
    c.securityPolicy = static_cast<uaprobe::SecurityPolicyId>(m_record.security_policy);
    c.homeFolder = homeFolder.toStdString();
    return settings;
}
