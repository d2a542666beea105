// The whole application over the virtual controller, started offscreen as a
// user would (see RunningAppHarness): with and without a controller, a second
// instance, and the end on SIGTERM.

#include "RunningAppHarness.h"

#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

namespace {

const QString kLink = QStringLiteral("corvalen://package/install/abc");
const QString kSerial = QStringLiteral("SIMRUN0000001");
// The firmware this application was built for (ZD77).
const QString kZd77Targets =
    QStringLiteral("main=24.1.11.13 mcu=24.3.8.10 xmos=22.5.12.16 project=1.5.10.54 touch=165 vendor=0x57");

} // namespace

class TestRunningApp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void comesUpWithoutController();
    void pluggedControllerIsConnected();
    void secondInstanceHandsOverItsLink();
    void sigtermEndsAndNextStartIsFirst();

private:
    QString log() const { return m_run.log(); }
    bool waitForLog(const QString& text, int timeoutMs) { return m_run.waitForLog(text, timeoutMs); }
    QStringList command(const QString& line) { return m_run.command(line); }

    RunningAppHarness m_run;
    QProcess m_app;
};

void TestRunningApp::initTestCase()
{
    const RunningAppHarness::SetUp ready = m_run.setUp();
    if (ready == RunningAppHarness::SetUp::NoDbus)
        QSKIP("dbus-daemon is not installed");
    QCOMPARE(ready, RunningAppHarness::SetUp::Ready);
}

void TestRunningApp::cleanupTestCase()
{
    if (m_app.state() != QProcess::NotRunning) {
        m_app.kill();
        m_app.waitForFinished(5000);
    }
}

void TestRunningApp::comesUpWithoutController()
{
    QVERIFY(m_run.start(m_app));
    QVERIFY(m_run.acceptChannel());

    QVERIFY2(waitForLog(QStringLiteral("[ORVLOGGER][OPEN_LOGGER]"), 10000), qPrintable(log()));
    QVERIFY2(waitForLog(QStringLiteral("[WidgetTrayIcon][init]"), 10000), qPrintable(log()));
    QVERIFY2(waitForLog(QStringLiteral("[UiController][showWidgetById] 207"), 10000), qPrintable(log()));
    // 12 000 ms of loading, scaled, then the no-device state.
    QVERIFY2(waitForLog(QStringLiteral("[UiController][showWidgetById] 214"), 10000), qPrintable(log()));
    QVERIFY(log().indexOf(QStringLiteral("showWidgetById] 207"))
            < log().indexOf(QStringLiteral("showWidgetById] 214")));
    QCOMPARE(m_app.state(), QProcess::Running);

    QCOMPARE(command(QStringLiteral("bogus")).value(0).left(5), QStringLiteral("error"));
    QCOMPARE(command(QStringLiteral("plug zd99 X")).value(0).left(5), QStringLiteral("error"));
    QCOMPARE(command(QStringLiteral("plug zd77 X main=1.2.3")).value(0).left(5), QStringLiteral("error"));
}

void TestRunningApp::pluggedControllerIsConnected()
{
    QVERIFY(m_run.channel());
    QCOMPARE(command(QStringLiteral("plug zd77 ") + kSerial + QLatin1Char(' ') + kZd77Targets),
             QStringList{QStringLiteral("ok")});
    QVERIFY2(waitForLog(QStringLiteral("Device arrived: ZD77"), 10000), qPrintable(log()));

    QVERIFY2(waitForLog(QStringLiteral("[MainController][initDeviceInterface][Turn on Panel]"), 5000),
             qPrintable(log()));
    // Init reads, then the connection's back-light and power-saving commands,
    // which the device paces: asked again until they have gone out.
    QStringList transfers;
    const auto sent = [&](const QString& pattern) { return !transfers.filter(QRegularExpression(pattern)).isEmpty(); };
    QTRY_VERIFY2_WITH_TIMEOUT(
        (transfers = command(QStringLiteral("log ") + kSerial),
         sent(QStringLiteral("^set-feature \\d+ 010a")) && sent(QStringLiteral("^set-feature \\d+ 01(09|a0)"))),
        qPrintable(transfers.join(QLatin1Char('\n'))), 10000);
    QCOMPARE(transfers.last(), QStringLiteral("end"));
    QVERIFY(transfers.first().startsWith(QLatin1String("open ")));
    QVERIFY(sent(QStringLiteral("^get-feature ")));
}

void TestRunningApp::secondInstanceHandsOverItsLink()
{
    QCOMPARE(m_app.state(), QProcess::Running);
    QProcess second;
    QVERIFY(m_run.start(second, {QStringLiteral("--url_protocol=") + kLink}, false));
    QVERIFY(second.waitForFinished(20000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY2(waitForLog(QStringLiteral("Another application instance want to open something"), 10000),
             qPrintable(log()));
    QCOMPARE(m_app.state(), QProcess::Running);
}

void TestRunningApp::sigtermEndsAndNextStartIsFirst()
{
    QCOMPARE(m_app.state(), QProcess::Running);
    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
    const QString ended = log();
    QVERIFY(ended.contains(QStringLiteral("quit requested by signal")));
    QVERIFY(ended.contains(QStringLiteral("Corvalen int main() last line")));
    // The simulator reports every transfer of the run as the program ends.
    const QStringList report = m_run.exitReport();
    QVERIFY(report.contains(QStringLiteral("end")));
    QVERIFY(report.contains(QStringLiteral("exit")));
    const QStringList transfers =
        report.filter(QRegularExpression(QStringLiteral("^\\S+ ") + kSerial + QLatin1Char(' ')));
    if (!transfers.filter(QRegularExpression(QStringLiteral("^open "))).isEmpty()) {
        // An opened controller was closed, after its closing commands.
        QVERIFY2(transfers.last().startsWith(QLatin1String("close ")), qPrintable(transfers.join(QLatin1Char('\n'))));
    }

    // A start right afterwards takes the lock again and comes up as the first.
    m_run.dropChannel();
    const QString loading = QStringLiteral("[UiController][showWidgetById] 207");
    const int shownBefore = log().count(loading);
    QProcess again;
    QVERIFY(m_run.start(again));
    QVERIFY(m_run.acceptChannel());
    QTRY_VERIFY_WITH_TIMEOUT(log().count(loading) > shownBefore, 10000);
    QCOMPARE(again.state(), QProcess::Running);
    QCOMPARE(command(QStringLiteral("plug zd44 SIMRUN0000002")), QStringList{QStringLiteral("ok")});
    QCOMPARE(command(QStringLiteral("plug zd44 SIMRUN0000002")).value(0).left(5), QStringLiteral("error"));
    QCOMPARE(command(QStringLiteral("unplug SIMRUN0000002")), QStringList{QStringLiteral("ok")});
    QCOMPARE(command(QStringLiteral("unplug SIMRUN0000002")).value(0).left(5), QStringLiteral("error"));
    QVERIFY(m_run.stop(again, &exitCode));
    QCOMPARE(exitCode, 0);
}

QTEST_MAIN(TestRunningApp)
#include "tst_running_app.moc"
