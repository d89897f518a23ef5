#include "goldenlines.h"

#include "processrun.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

QString fixturePath(const QString &name)
{
    return QDir(qEnvironmentVariable("CFG4416_TEST_DATA")).filePath(name);
}

QString differenceFromGolden(const QStringList &lines, const QString &goldenName)
{
    const QString path = fixturePath(goldenName);
    const QByteArray got = (lines.join(u'\n') + u'\n').toUtf8();
    if (qEnvironmentVariableIsSet("CFG4416_WRITE_GOLDEN")) {
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(got) != got.size())
            return QStringLiteral("cannot write %1").arg(path);
        return QStringLiteral("%1 written").arg(path);
    }
    QFile golden(path);
    if (!golden.open(QIODevice::ReadOnly))
        return QStringLiteral("%1: %2").arg(path, golden.errorString());
    const QStringList want = QString::fromUtf8(golden.readAll()).split(u'\n');
    const QStringList have = QString::fromUtf8(got).split(u'\n');
    for (qsizetype i = 0; i < qMax(want.size(), have.size()); ++i) {
        const QString w = want.value(i, QStringLiteral("<end of file>"));
        const QString h = have.value(i, QStringLiteral("<end of file>"));
        if (w != h)
            return QStringLiteral("%1 line %2:\n got  %3\n want %4").arg(goldenName).arg(i + 1).arg(h, w);
    }
    return QString();
}

QString pythonCheck(const QString &script, const QString &file)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty())
        return QStringLiteral("python3 not found");
    const ProcessResult result = runProcess(python, {fixturePath(script), file});
    if (result.exitCode != 0)
        return QStringLiteral("%1 (exit %2): %3")
            .arg(script)
            .arg(result.exitCode)
            .arg(result.err + result.out);
    return QString();
}

ProductConstants testProduct()
{
    ProductConstants p;
    p.edeOrderCode = QStringLiteral("BAC100");
    p.edsProductNumber = QStringLiteral("0x00001234");
    p.edsOrderCode = QStringLiteral("CO200");
    p.gsdModelCode = QStringLiteral("PB300");
    p.gsdIdentNumber = QStringLiteral("0x0ABC");
    p.gsdOrderNumber = QStringLiteral("PB300-01");
    p.vendorPostalAddress = QStringLiteral("Via Roma 1, 00100 Roma, Italy");
    p.vendorTelephone = QStringLiteral("+39 06 000000");
    p.vendorFax = QStringLiteral("+39 06 000001");
    p.vendorEmail = QStringLiteral("info@example.com");
    p.vendorWebAddress = QStringLiteral("www.example.com");
    p.snmpEnterpriseNumber = QStringLiteral("99999");
    return p;
}
