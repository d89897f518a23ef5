/*
 * Provides fakes for the boot update tests. FakeTime's clock reads a counter that only
 * FakeEcho::waitForReply moves forward, so ping timeouts pass without real waiting. FakeEcho
 * records each echo it sends. writeFakeUpdater stands in for the updater: the script it writes
 * records its arguments in a file beside itself.
 */
#include "tst_bootfakes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

PingClock FakeTime::clock()
{
    // The first function returns the shared now and the second only counts calls in eventRuns;
    // both capture this, so the FakeTime must outlive the clock.
    return {[this] { return now; }, [this] { ++eventRuns; }};
}

bool FakeEcho::open(QString *error)
{
    ++opened;
    if (openFails && error)
        *error = QStringLiteral("no socket for you");
    return !openFails;
}

bool FakeEcho::sendEcho(quint32 address, const QByteArray &data, QString *)
{
    sentTo << address;
    sentData << data;
    m_sentAt = m_time.now;
    m_answered = false;
    return true;
}

int FakeEcho::waitForReply(int waitMs, QString *error)
{
    const int request = int(sentTo.size());
    if (request == failWaitOnRequest) {
        if (error)
            *error = QStringLiteral("socket went away");
        return -1;
    }
    constexpr int replyDelayMs = 3;
    // A reply comes 3 ms after the send, at most once per send: sent at 100, a 2 ms wait returns 0
    // with now 102, and the next 2 ms wait answers and sets now to 103.
    if (!m_answered && m_answers(request) && m_time.now + waitMs >= m_sentAt + replyDelayMs) {
        m_time.now = qMax(m_time.now, m_sentAt + replyDelayMs);
        m_answered = true;
        return 64;
    }
    m_time.now += waitMs;
    return 0;
}

void writeFakeUpdater(const QString &path, int exitCode)
{
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    const QString record = QDir(QFileInfo(path).absolutePath()).filePath(QStringLiteral("updater-run.txt"));
    script.write(QStringLiteral("#!/bin/sh\n"
                                "printf 'args=%s\\n' \"$#\" > '%1'\n"
                                "printf 'home=%s\\n' \"$CFG4416_HOME\" >> '%1'\n"
                                "exit %2\n")
                     .arg(record)
                     .arg(exitCode)
                     .toUtf8());
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

QStringList fakeUpdaterRecord(const QString &folder)
{
    QFile record(QDir(folder).filePath(QStringLiteral("updater-run.txt")));
    if (!record.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(record.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}
