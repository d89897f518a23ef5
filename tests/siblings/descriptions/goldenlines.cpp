/*
 * Helpers shared by the description tests: they find fixtures under the folder named by
 * CFG4416_TEST_DATA, copy a fixture configuration into a scratch folder, write and read whole
 * files, compare produced lines with a golden file, and run a Python check through runProcess.
 * differenceFromGolden builds the same LF-ended UTF-8 bytes it would write, so a file written with
 * CFG4416_WRITE_GOLDEN set compares equal on the next run without it.
 */
#include "goldenlines.h"

#include "processrun.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

QString fixturePath(const QString &name)
{
    // With the variable unset, the directory path is empty and the name comes back unchanged, so
    // it is then resolved against the working directory.
    return QDir(qEnvironmentVariable("CFG4416_TEST_DATA")).filePath(name);
}

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // A short write counts as a failure, just like a file that cannot be opened, so a caller's
    // QVERIFY also catches a partly written file.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool copyFixtureConfiguration(const QString &name, const QString &folder)
{
    const QDir source(fixturePath(name));
    if (!QDir().mkpath(folder))
        return false;
    // Only plain files are copied and subfolders are skipped. QFile::copy does not replace an
    // existing target, so the destination is expected to start without these files.
    for (const QString &file : source.entryList(QDir::Files)) {
        if (!QFile::copy(source.filePath(file), QDir(folder).filePath(file)))
            return false;
    }
    return true;
}

QString differenceFromGolden(const QStringList &lines, const QString &goldenName)
{
    const QString path = fixturePath(goldenName);
    // The joined text always ends in LF, so both split lists below end in an empty entry and a
    // golden file without its final newline differs at its last line.
    const QByteArray got = (lines.join(u'\n') + u'\n').toUtf8();
    if (qEnvironmentVariableIsSet("CFG4416_WRITE_GOLDEN"))
        return writeBytes(path, got) ? QStringLiteral("%1 written").arg(path)
                                     : QStringLiteral("cannot write %1").arg(path);
    if (!QFile::exists(path))
        return QStringLiteral("%1: no such golden file").arg(path);
    const QStringList want = QString::fromUtf8(readBytes(path)).split(u'\n');
    const QStringList have = QString::fromUtf8(got).split(u'\n');
    // The loop runs to the longer list and fills the shorter with a marker, so a length mismatch
    // is reported at the first index where the two part.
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
    // Standard error and standard output are both included, so a check that prints its complaint
    // to either one still shows it.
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
