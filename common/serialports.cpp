/*
 * Lists serial device nodes under /dev by trying to open each one, then sorts them; on systems
 * other than Unix the list stays empty.
 */
#include "serialports.h"

#include <QCollator>
#include <QDir>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif

QStringList List_COM_Ports()
{
    QStringList ports;
#ifdef Q_OS_UNIX
    const QDir dev(QStringLiteral("/dev"));
    const QStringList candidates =
        dev.entryList({QStringLiteral("ttyS*"), QStringLiteral("ttyUSB*"), QStringLiteral("ttyACM*")},
                      QDir::System | QDir::Files);
    for (const QString &name : candidates) {
        const QByteArray path = dev.filePath(name).toLocal8Bit();
        // Non-blocking, so a port whose modem lines are down does not stall the list.
        const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_EXCL);
        if (fd >= 0) {
            ::close(fd);
            ports << dev.filePath(name);
        } else if (errno == EACCES || errno == EBUSY) {
            ports << dev.filePath(name);
        }
    }
#endif
    // Numeric mode puts ttyS2 before ttyS10.
    QCollator numeric;
    numeric.setNumericMode(true);
    std::sort(ports.begin(), ports.end(), numeric);
    return ports;
}
