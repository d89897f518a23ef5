/*
 * Tests how TFTesseraeFirmWare schedules update checks and shows their result. Each test gets a
 * fresh temporary home folder from init and writes Tessera.xml there with the internet and update
 * options. It then creates the main window and calls FormCreate. With both options on,
 * Timer_Update starts at one minute. Each tick sends one VersionQuery and stops the timer; the
 * answer then sets whether LL_Update is shown and restarts the timer for two hours.
 * updateTimerState applies option changes made through appState.
 */
#include "appstate.h"
#include "fakeupdateserver.h"
#include "settingsfile.h"
#include "texttable.h"
#include "tftesseraefirmware.h"
#include "urlcatcher.h"
#include "versioncheck.h"
#include "versionquery.h"

#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

// The main window's periodic version check: Timer_Update, its tick and LL_Update.
class tst_VersionCheckTimer : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void timerAtStart_data();
    void timerAtStart();
    void tick_data();
    void tick();
    void timerFiresTheCheck();
    void linkOpensDownloadPage();
    void optionsOffDuringCheck();
    void confirmingAgainKeepsSchedule();

private:
    // A main window started in a fresh home folder whose settings have the two options as given.
    void startMainWindow(bool internet, bool update);
    // Runs one tick and waits for its answer.
    void tickAndWait();

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<TFTesseraeFirmWare> m_main;
};

void tst_VersionCheckTimer::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    appState().setHomeFolder(m_home->path());
}

void tst_VersionCheckTimer::cleanup()
{
    // The window is destroyed before its home folder is removed.
    m_main.reset();
    m_home.reset();
}

void tst_VersionCheckTimer::startMainWindow(bool internet, bool update)
{
    Settings settings;
    settings.enableInternet = internet;
    settings.enableUpdate = update;
    // The settings must be written before FormCreate, which picks these options up, as the
    // timerAtStart rows show.
    QVERIFY(settings.save(QDir(m_home->path()).filePath(QStringLiteral("Tessera.xml"))));
    m_main = std::make_unique<TFTesseraeFirmWare>();
    m_main->FormCreate();
}

void tst_VersionCheckTimer::tickAndWait()
{
    // The spy is made before the tick, so a fast answer cannot be missed.
    QSignalSpy answered(m_main->versionQuery(), &VersionQuery::finished);
    m_main->Timer_UpdateTimer();
    // The timer rests while the question is out.
    QVERIFY(!m_main->Timer_Update()->isActive());
    QVERIFY(m_main->versionQuery()->isRunning());
    // 5 s covers the 500 ms time-out that tick sets, as well as any scripted answer.
    QVERIFY(answered.wait(5000));
}

void tst_VersionCheckTimer::timerAtStart_data()
{
    QTest::addColumn<bool>("internet");
    QTest::addColumn<bool>("update");
    QTest::newRow("both-on") << true << true;
    QTest::newRow("update-off") << true << false;
    QTest::newRow("internet-off") << false << true;
}

void tst_VersionCheckTimer::timerAtStart()
{
    QFETCH(bool, internet);
    QFETCH(bool, update);
    startMainWindow(internet, update);
    // The timer runs only when both options are on.
    QCOMPARE(m_main->Timer_Update()->isActive(), internet && update);
    // The one-minute interval is set even when the timer is not started.
    QCOMPARE(m_main->Timer_Update()->interval(), 60000);
    QVERIFY(!m_main->LL_Update()->isVisibleTo(m_main.get()));
}

void tst_VersionCheckTimer::tick_data()
{
    QTest::addColumn<QByteArray>("response"); // empty: the server never answers
    QTest::addColumn<bool>("shown");

    QTest::newRow("newer") << QByteArray("HTTP/1.0 200 OK\r\n\r\nVER. 1.006") << true;
    QTest::newRow("same") << QByteArray("HTTP/1.0 200 OK\r\n\r\nVER. 1.005") << false;
    QTest::newRow("unknown") << QByteArray("HTTP/1.0 200 OK\r\n\r\nver. 0.000") << false;
    QTest::newRow("version-alone-newer") << QByteArray("HTTP/1.0 200 OK\r\n\r\n1.006") << true;
    QTest::newRow("three-character-version") << QByteArray("HTTP/1.0 200 OK\r\n\r\nVER. 1.1") << false;
    QTest::newRow("error-page") << QByteArray("HTTP/1.0 404 Not Found\r\n\r\n<html>no</html>") << false;
    QTest::newRow("no-answer") << QByteArray() << false;
}

void tst_VersionCheckTimer::tick()
{
    QFETCH(QByteArray, response);
    QFETCH(bool, shown);
    FakeUpdateServer server;
    startMainWindow(true, true);
    // A short time-out keeps the no-answer row fast.
    m_main->versionQuery()->setTimeoutMs(500);
    QLabel *link = m_main->LL_Update();

    // First a newer version, so a later answer must also be able to hide the link again.
    server.answerBody("VER. 1.007");
    tickAndWait();
    QVERIFY(link->isVisibleTo(m_main.get()));

    if (response.isEmpty())
        server.answerNothing();
    else
        server.answerRaw(response);
    tickAndWait();
    // Both ticks reached the server.
    QCOMPARE(server.requests.size(), 2);
    QCOMPARE(link->isVisibleTo(m_main.get()), shown);
    // The link text comes from text entry 19 and the current host, whether or not the link is
    // shown.
    QCOMPARE(link->text(), VersionCheck::downloadLink(textAt(19)));
    QVERIFY(link->text().contains(
        QStringLiteral("http://%1/Home/download/download.asp#DVX4416").arg(server.hostAndPort())));
    // Every answer, or none, starts the two-hour period.
    QVERIFY(m_main->Timer_Update()->isActive());
    // Two hours is 2 * 60 * 60 * 1000 = 7200000 ms.
    QCOMPARE(m_main->Timer_Update()->interval(), 2 * 60 * 60 * 1000);
}

void tst_VersionCheckTimer::timerFiresTheCheck()
{
    FakeUpdateServer server;
    server.answerBody("VER. 1.006");
    startMainWindow(true, true);
    // Restarting the timer at 10 ms lets its own timeout, rather than a direct call, run the
    // check.
    m_main->Timer_Update()->start(10);
    QTRY_VERIFY_WITH_TIMEOUT(m_main->LL_Update()->isVisibleTo(m_main.get()), 5000);
    QCOMPARE(server.requests.size(), 1);
    // After the timed tick, the interval is the two-hour period.
    QCOMPARE(m_main->Timer_Update()->interval(), 2 * 60 * 60 * 1000);
}

void tst_VersionCheckTimer::linkOpensDownloadPage()
{
    UrlCatcher urls;
    // Sends http links to the catcher's open slot, so no browser starts. The handler is removed
    // before any check can return early.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &urls, "open");
    startMainWindow(false, false);
    // Emitting linkActivated acts like a click on the label, even though the label is hidden.
    emit m_main->LL_Update()->linkActivated(VersionCheck::downloadPageUrl().toString());
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QCOMPARE(urls.opened, QList<QUrl>{VersionCheck::downloadPageUrl()});
}

void tst_VersionCheckTimer::optionsOffDuringCheck()
{
    FakeUpdateServer server;
    server.answerBody("VER. 1.006");
    server.setDelayMs(300);
    startMainWindow(true, true);
    QSignalSpy answered(m_main->versionQuery(), &VersionQuery::finished);
    m_main->Timer_UpdateTimer();
    // Internet is switched off while the query is out and then applied, which must abort the
    // query.
    appState().En_Internet = false;
    m_main->updateTimerState();
    QVERIFY(!m_main->versionQuery()->isRunning());
    // The connection is torn down, so the answer that would have come is dropped: no link, and the
    // timer stays off.
    QTRY_VERIFY(m_main->versionQuery()->findChildren<QTcpSocket *>().isEmpty());
    // No finished signal may come at all, not even an empty one.
    QCOMPARE(answered.count(), 0);
    QVERIFY(!m_main->LL_Update()->isVisibleTo(m_main.get()));
    QVERIFY(!m_main->Timer_Update()->isActive());
}

void tst_VersionCheckTimer::confirmingAgainKeepsSchedule()
{
    FakeUpdateServer server;
    server.answerBody("VER. 1.005");
    startMainWindow(true, true);
    tickAndWait();
    m_main->updateTimerState(); // the options confirmed again without a change
    QVERIFY(m_main->Timer_Update()->isActive());
    // A confirmation with no change keeps the two-hour period rather than going back to one
    // minute.
    QCOMPARE(m_main->Timer_Update()->interval(), 2 * 60 * 60 * 1000);
    // Switched off and on again: the first check waits a minute once more.
    appState().En_Update = false;
    m_main->updateTimerState();
    QVERIFY(!m_main->Timer_Update()->isActive());
    appState().En_Update = true;
    m_main->updateTimerState();
    QVERIFY(m_main->Timer_Update()->isActive());
    QCOMPARE(m_main->Timer_Update()->interval(), 60000);
}

QTEST_MAIN(tst_VersionCheckTimer)
#include "tst_versioncheck_timer.moc"
