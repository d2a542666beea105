// The running program with the delivered Twitch plug-in library (from
// build/Frameworks): plugging a ZD77 loads the library and starts its two
// services (the live services with the chat-session server, and the chat
// IRC service); the package list's Twitch entry is supported; quitting ends
// cleanly. The Twitch hosts point at loopback fakes, so nothing reaches a
// production host.

#include "RunningAppHarness.h"

#include "FakeHelixService.h"

#include <QtTest/QTest>

namespace {

const QString kSerial = QStringLiteral("SIMTWITCH00001");
// The firmware this application was built for (ZD77): no upgrade is due.
const QString kZd77Targets =
    QStringLiteral("main=24.1.11.13 mcu=24.3.8.10 xmos=22.5.12.16 project=1.5.10.54 touch=165 vendor=0x57");

} // namespace

class TestRunningAppTwitch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void controllerStartsTheTwitchServices();

private:
    QStringList command(const QString& line) { return m_run.command(line); }

    RunningAppHarness m_run;
    QProcess m_app;
};

void TestRunningAppTwitch::initTestCase()
{
    const RunningAppHarness::SetUp ready = m_run.setUp();
    if (ready == RunningAppHarness::SetUp::NoDbus)
        QSKIP("dbus-daemon is not installed");
    QCOMPARE(ready, RunningAppHarness::SetUp::Ready);
}

void TestRunningAppTwitch::cleanup()
{
    if (m_app.state() != QProcess::NotRunning) {
        m_app.kill();
        m_app.waitForFinished(5000);
    }
}

void TestRunningAppTwitch::controllerStartsTheTwitchServices()
{
    FakeHelixService helix;
    QVERIFY(helix.listen(false));
    QVERIFY(helix.writeHosts(m_run.commonSettingFile()));
    QVERIFY(m_run.start(m_app) && m_run.acceptChannel());
    QCOMPARE(command(QStringLiteral("plug zd77 ") + kSerial + QLatin1Char(' ') + kZd77Targets),
             QStringList{QStringLiteral("ok")});
    QVERIFY2(m_run.waitForLog(QStringLiteral("TwitchDll::startService"), 30000), qPrintable(m_run.logTail()));
    QVERIFY2(m_run.waitForLog(QStringLiteral("[TwitchDll::startService] cbsm port"), 5000), qPrintable(m_run.logTail()));
    const QString log = m_run.log();
    QVERIFY2(!log.contains(QStringLiteral("Unable to support \"com.orvane.twitch\"")), qPrintable(m_run.logTail()));
    QVERIFY(!log.contains(QStringLiteral("TwitchLiveServices::init !! NO RCC !!")));
    QVERIFY(!log.contains(QStringLiteral("TwitchStudioServices::init !! NO RCC !!")));

    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
}

QTEST_MAIN(TestRunningAppTwitch)
#include "tst_running_app_twitch.moc"
