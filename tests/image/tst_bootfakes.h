#pragma once

#include "ping.h"

#include <QList>
#include <QString>
#include <functional>

// A clock the fake transport moves: each wait advances it, so a 5 s ping runs in no time.
struct FakeTime
{
    qint64 now = 0;
    int eventRuns = 0;
    PingClock clock();
};

// An echo transport that answers the requests a rule picks (numbered from 1), after a short delay.
class FakeEcho final : public EchoTransport
{
public:
    FakeEcho(FakeTime &time, std::function<bool(int request)> answers)
        : m_time(time), m_answers(std::move(answers))
    {
    }

    bool open(QString *error) override;
    bool sendEcho(quint32 address, const QByteArray &data, QString *error) override;
    int waitForReply(int waitMs, QString *error) override;

    bool openFails = false;
    int failWaitOnRequest = 0; // 0: never
    int opened = 0;
    QList<quint32> sentTo;
    QList<QByteArray> sentData;

private:
    FakeTime &m_time;
    std::function<bool(int)> m_answers;
    qint64 m_sentAt = 0;
    bool m_answered = false;
};

// Writes an executable shell script at path; it records its arguments and CFG4416_HOME in
// <dir>/updater-run.txt and exits with exitCode.
void writeFakeUpdater(const QString &path, int exitCode = 0);
// What the fake updater recorded, or an empty list when it did not run.
QStringList fakeUpdaterRecord(const QString &folder);
