#pragma once

#include "appidentity.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

// What the version check asks the maker's web server and how it reads the answer. No network here:
// the query itself is VersionQuery.
namespace VersionCheck {

// A version text to a number: the part after the first blank (all of it without one), trimmed; its
// characters 1, 3, 4 and 5 (the second is the point) read as an integer. -1 when invalid.
int Conv_Version(const QString &Ver_str);

// True when the server's reply names a version newer than ownVersion. An empty reply (no answer) and
// "VER. 0.000" (the server knows no version) are never newer.
bool Check_Version(const QString &reply, const QString &ownVersion = AppIdentity::SW_Version);

// host[:port] of the maker's web server; the environment variable CFG4416_UPDATE_HOST replaces it
// (tests point the query at a local server this way).
QString webHost();

// Path and query of the version request.
QString queryPath();
// The request as sent: HTTP/1.0, no cookies, the Accept header and user agent of the original client.
QByteArray buildRequest(const QString &hostHeader);

// The download page of this device on the maker's web server.
QUrl downloadPageUrl();
// Link-label markup: an anchor on the download page with text as its caption.
QString downloadLink(const QString &text);

// The body of a complete HTTP response; a null string when the response is not a success (no status
// line, a status other than 2xx, a body shorter than announced, broken chunked encoding).
QString replyBody(const QByteArray &response);

// True when the bytes received so far already decide the reply: its announced length is reached, its
// chunked body has ended, or its status is not a success. Otherwise the server ends the body by closing.
bool isResponseComplete(const QByteArray &response);

} // namespace VersionCheck
