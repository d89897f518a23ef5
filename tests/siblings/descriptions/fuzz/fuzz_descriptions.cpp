// libFuzzer target: whatever the configuration's files hold, each description writer ends in lines or
// in a message, never in a crash or a hang. The input is the configuration folder: ParGen.xml and the
// four rule files, separated by a line holding only "----".
#include "descriptionexport.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {

void put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QDir folder(dir.path());
    const DescriptionFiles files{QStringLiteral("fuzz"),
                                 folder.filePath(QStringLiteral("ParGen.xml")),
                                 folder.filePath(QStringLiteral("BACnet_Slave_SetAccess.xml")),
                                 folder.filePath(QStringLiteral("PDO_CANopen.xml")),
                                 folder.filePath(QStringLiteral("SDO_Server_CANopen.xml")),
                                 folder.filePath(QStringLiteral("SNMP_Trap.xml"))};
    const QList<QByteArray> parts =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)).split('\n');
    QList<QByteArray> contents(1);
    for (const QByteArray &line : parts) {
        if (line == "----")
            contents.append(QByteArray());
        else
            contents.last() += line + '\n';
    }
    const QString paths[] = {files.parGen, files.bacnetSetAccess, files.pdo, files.sdoServer, files.snmpTrap};
    for (int i = 0; i < 5; ++i) {
        if (i < contents.size())
            put(paths[i], contents[i]);
        else
            QFile::remove(paths[i]);
    }
    const ProductConstants product = ProductConstants::shipped();
    const QDateTime now(QDate(2025, 1, 2), QTime(12, 0));
    for (const DescriptionKindSpec &spec : descriptionKinds()) {
        const DescriptionBuild build = buildDescription(spec.kind, files, product, now);
        if (build.error.isNull() == build.lines.isEmpty())
            __builtin_trap(); // lines exactly when nothing stopped the export
        (void)descriptionFileName(spec.kind, QString::fromUtf8(contents.first().left(32)));
    }
    return 0;
}
