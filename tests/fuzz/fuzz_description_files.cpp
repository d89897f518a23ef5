// libFuzzer target: whatever a configuration's files hold, each description writer ends in lines or in a
// message, never in a crash or a hang. The input is the folder: ParGen.xml and the four rule files the
// writers read, in that order, separated by lines holding only "----"; a file left out is missing.
#include "descriptionexport.h"
#include "fuzzinput.h"

#include <QFileInfo>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QList<QByteArray> contents(1);
    for (const QByteArray &line : FuzzInput::bytes(data, size).split('\n')) {
        if (line == "----")
            contents.append(QByteArray());
        else
            contents.last() += line + '\n';
    }
    const char *const names[] = {"ParGen.xml", "BACnet_Slave_SetAccess.xml", "PDO_CANopen.xml",
                                 "SDO_Server_CANopen.xml", "SNMP_Trap.xml"};
    QStringList paths;
    for (int i = 0; i < 5; ++i) {
        const QByteArray content = contents.value(i);
        paths << FuzzInput::asFile(QString::fromLatin1(names[i]),
                                   reinterpret_cast<const uint8_t *>(content.data()), size_t(content.size()));
        if (i >= contents.size())
            QFile::remove(paths.last());
    }
    const DescriptionFiles files{QStringLiteral("fuzz"), paths[0], paths[1], paths[2], paths[3], paths[4]};
    const ProductConstants product = ProductConstants::shipped();
    const QDateTime now(QDate(2025, 1, 2), QTime(12, 0));
    for (const DescriptionKindSpec &spec : descriptionKinds()) {
        const DescriptionBuild build = buildDescription(spec.kind, files, product, now);
        // Lines exactly when nothing stopped the export.
        if (build.error.isNull() == build.lines.isEmpty())
            std::abort();
        (void)descriptionFileName(spec.kind, QString::fromUtf8(contents.first().left(32)));
    }
    return 0;
}
