// The running program's usage analytics against a collection service on
// 127.0.0.1 (the fake cloud, to which every service host of the home points):
// without consent nothing reaches it; with consent stored, start-up and a
// plugged ZD77 deliver "ArgeeBeta" and "ProductInfo", without the serial
// number.

#include "RunningAppHarness.h"

#include "settings/OrvPlistFormat.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QSettings>
#include <QtTest/QTest>

namespace {

// Serves both as the serial of the plugged ZD77 and as the text that no delivered body may
// contain, so the two cannot drift apart.
const QString kSerial = QStringLiteral("SIMGA00000077");
const QString kZd77Targets =
    QStringLiteral("main=24.1.11.13 mcu=24.3.8.10 xmos=22.5.12.16 project=1.5.10.54 touch=165 vendor=0x57");
const QString kCollect = QStringLiteral("/mp/collect");

// Reads only the first entry of "events"; a body that is not JSON, or has no events, yields an
// empty string, because each Qt JSON accessor falls back to an empty value.
QString eventName(const LoopbackHttpServer::Request& r)
{
    return QJsonDocument::fromJson(r.body)
        .object()
        .value(QStringLiteral("events"))
        .toArray()
        .first()
        .toObject()
        .value(QStringLiteral("name"))
        .toString();
}

} // namespace

class TestRunningAppAnalytics : public QObject
{
    Q_OBJECT

private slots:
    // A QSKIP here skips the whole class, and the home set up here is shared by both tests.
    void initTestCase();
    void cleanup();

    // Has to stay ahead of the consent test: Qt Test runs slots in declaration order, and nothing
    // in this class clears the requests held by m_run between tests.
    void nothingLeavesWithoutConsent();
    void consentDeliversStartUpAndProductEvents();

private:
    bool storeConsent(bool allowed);
    // Starts the program and plugs the ZD77; true once it is connected.
    bool startWithController();
    QStringList sentNames() const;

    RunningAppHarness m_run;
    QProcess m_app;
};

void TestRunningAppAnalytics::initTestCase()
{
    const RunningAppHarness::SetUp ready = m_run.setUp();
    if (ready == RunningAppHarness::SetUp::NoDbus)
        QSKIP("dbus-daemon is not installed");
    QCOMPARE(ready, RunningAppHarness::SetUp::Ready);
}

void TestRunningAppAnalytics::cleanup()
{
    // A failed QVERIFY returns early from a test and leaves the program running, so it is ended
    // here; kill is the fallback when stop fails, and the exit code is not checked.
    if (m_app.state() != QProcess::NotRunning) {
        int code = 0;
        if (!m_run.stop(m_app, &code)) {
            m_app.kill();
            m_app.waitForFinished(LoadWait::scaled(5000));
        }
    }
    m_run.dropChannel();
}

bool TestRunningAppAnalytics::storeConsent(bool allowed)
{
    QSettings s(m_run.commonSettingFile(), OrvPlistFormat::format());
    s.beginGroup(QStringLiteral("USERGA"));  // the consent's group and key in the common settings
    s.setValue(QStringLiteral("userGa"), allowed);
    s.endGroup();
    // Writes the file out now, so that status() covers the write and the program, a separate
    // process, finds the value when it starts.
    s.sync();
    return s.status() == QSettings::NoError;
}

bool TestRunningAppAnalytics::startWithController()
{
    if (!m_run.start(m_app) || !m_run.acceptChannel())
        return false;
    if (!m_run.waitForLog(QStringLiteral("[WidgetTrayIcon][init]"), 20000))
        return false;
    // Plugging waits for the tray's init line above; any reply other than the single line "ok"
    // counts as failure.
    if (m_run.command(QStringLiteral("plug zd77 ") + kSerial + QLatin1Char(' ') + kZd77Targets)
        != QStringList{QStringLiteral("ok")})
        return false;
    return m_run.waitForLog(QStringLiteral("[MainController][initDeviceInterface][Turn on Panel]"), 20000);
}

QStringList TestRunningAppAnalytics::sentNames() const
{
    QStringList names;
    for (const LoopbackHttpServer::Request& r : m_run.cloud().requests(kCollect))
        names << eventName(r);
    return names;
}

void TestRunningAppAnalytics::nothingLeavesWithoutConsent()
{
    QVERIFY(storeConsent(false));
    QVERIFY2(startWithController(), qPrintable(m_run.log()));
    // Well past several scaled send periods after the connection's events.
    LoadWait::elapse(3000);
    QCOMPARE(m_run.cloud().requests(kCollect).size(), 0);
}

void TestRunningAppAnalytics::consentDeliversStartUpAndProductEvents()
{
    QVERIFY(storeConsent(true));
    QVERIFY2(startWithController(), qPrintable(m_run.log()));
    // The two events may come in either order and in separate requests, so each poll reads all the
    // names again.
    QVERIFY2(LoadWait::until(
                 [&] {
                     return sentNames().contains(QStringLiteral("ArgeeBeta"))
                            && sentNames().contains(QStringLiteral("ProductInfo"));
                 },
                 30000),
             qPrintable(sentNames().join(QLatin1Char(' '))));
    // Checks every collected request, not just the two awaited ones.
    for (const LoopbackHttpServer::Request& r : m_run.cloud().requests(kCollect)) {
        QVERIFY2(!r.body.contains(kSerial.toUtf8()), r.body.constData());
        QCOMPARE(r.headers.value("content-type"), QByteArray("application/json"));
    }
}

QTEST_MAIN(TestRunningAppAnalytics)
#include "tst_running_app_analytics.moc"
