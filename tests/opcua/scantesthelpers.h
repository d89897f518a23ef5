#pragma once

#include "tfopc_ua_scan_server.h"
#include "topc_ua_server.h"

#include <QDialog>
#include <QLabel>
#include <QStringList>
#include <QTest>
#include <QTimer>

// What the scan dialog's tests share: reaching into the open dialog and building servers to scan.
namespace ScanTest {

inline QLabel *waitingLabel(QDialog &d) { return d.findChild<QLabel *>(QStringLiteral("L_Waiting")); }

inline TFOPC_UA_Scan_Server &scanDialog(QDialog &d) { return static_cast<TFOPC_UA_Scan_Server &>(d); }

// The one-shot timer that starts a browse after the dialog has opened.
inline QTimer *scanTimer(QDialog &d)
{
    return d.findChild<QTimer *>(QStringLiteral("Timer_Scan"));
}

// An enabled server without security at that address.
inline TOPC_UA_Server serverAt(const QString &address)
{
    TOPC_UA_Server s;
    s.Enable = true;
    s.ServerAddress = address;
    s.Authorization = QStringLiteral("Anonymous");
    s.SecurityType = QStringLiteral("None");
    s.SecurityPolicy = QStringLiteral("None");
    return s;
}

inline QStringList names(const QList<TOPC_UA_Variable> &list)
{
    QStringList n;
    for (const TOPC_UA_Variable &v : list)
        n << v.DispalyName;
    return n;
}

} // namespace ScanTest

// Waits in the open dialog until the browse is over.
#define WAIT_FOR_SCAN_END(d, timeoutMs)                                                                      \
    QTRY_VERIFY_WITH_TIMEOUT(!(d).isScanning() && !ScanTest::waitingLabel(d)->isVisible(), timeoutMs)
