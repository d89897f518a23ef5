#pragma once

#include <QString>

// The program's fixed identity: shown by every window, written into the device image, compared by the
// version check. One place for each, so nothing else spells them.
namespace AppIdentity {

inline const QString SW_Code = QStringLiteral("CFG4416");
inline const QString SW_Desc = QStringLiteral("OCP UA Client / PROFINET - Converter");
inline const QString SW_Version = QStringLiteral("1.005");
inline const QString Title_Text = QStringLiteral("Dorvik - Configurator CFG4416 - OCP UA Client / PROFINET ");

// The maker's web host (tests may point the version query elsewhere), the address the main window
// shows, and its home page.
inline const QString MakerWebHost = QStringLiteral("www.dorvik.com");
inline const QString MakerWebAddress = MakerWebHost;
inline const QString MakerHomePage = QStringLiteral("http://") + MakerWebHost + QStringLiteral("/HOME/default.asp?frompg=") + SW_Code;

} // namespace AppIdentity
