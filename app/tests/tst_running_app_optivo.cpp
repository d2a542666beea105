// The running program with the delivered camera plug-in library (from
// build/Frameworks) and the fake webcam engine, whose address is in the
// private home's common settings: plugging a ZD77 loads the library and
// starts its camera service; quitting ends cleanly.

#include "RunningAppHarness.h"

#include "FakeOptivoEngine.h"

#include <QtTest/QTest>

namespace {

const QString kSerial = QStringLiteral("SIMCAM0000001");
// The firmware this application was built for (ZD77): no upgrade is due.
const QString kZd77Targets =
    QStringLiteral("main=24.1.11.13 mcu=24.3.8.10 xmos=22.5.12.16 project=1.5.10.54 touch=165 vendor=0x57");

} // namespace

class TestRunningAppOptivo : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void controllerStartsTheCameraService();

private:
    QStringList command(const QString& line) { return m_run.command(line); }

    RunningAppHarness m_run;
    QProcess m_app;
};

void TestRunningAppOptivo::initTestCase()
{
    const RunningAppHarness::SetUp ready = m_run.setUp();
    if (ready == RunningAppHarness::SetUp::NoDbus)
        QSKIP("dbus-daemon is not installed");
    QCOMPARE(ready, RunningAppHarness::SetUp::Ready);
}

void TestRunningAppOptivo::cleanup()
{
    if (m_app.state() != QProcess::NotRunning) {
        m_app.kill();
        m_app.waitForFinished(5000);
    }
}

void TestRunningAppOptivo::controllerStartsTheCameraService()
{
    FakeOptivoEngine engine;
    QVERIFY(engine.listen());
    QVERIFY(engine.writeEngineUrl(m_run.commonSettingFile()));
    QVERIFY(m_run.start(m_app) && m_run.acceptChannel());
    QCOMPARE(command(QStringLiteral("plug zd77 ") + kSerial + QLatin1Char(' ') + kZd77Targets),
             QStringList{QStringLiteral("ok")});
    QVERIFY2(m_run.waitForLog(QStringLiteral("OptivoDll::startService"), 30000), qPrintable(m_run.logTail()));
    QVERIFY2(m_run.waitForLog(QStringLiteral("OptivoService::init"), 5000), qPrintable(m_run.logTail()));
    QVERIFY(!m_run.log().contains(QStringLiteral("OptivoService::init NO RCC connection!!")));

    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
}

QTEST_MAIN(TestRunningAppOptivo)
#include "tst_running_app_optivo.moc"
