// The running program with the delivered Streamlabs library (from
// build/Frameworks): the fake Streamlabs Desktop on a free loopback port, its
// port in the home's settings and its token in the private keyring. A plugged
// controller starts the library's service, which authenticates with that
// token; stream actions stored on function keys A and D make the fake record
// toggleStreaming when the key is pressed on the virtual controller.

#include "RunningAppHarness.h"

#include "FakeStreamlabsDesktop.h"
#include "PanelTouch.h"
#include "settings/OrvPlistFormat.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonObject>
#include <QtCore/QSettings>
#include <QtCore/QRegularExpression>
#include <QtTest/QTest>

namespace {

const QString kSerial = QStringLiteral("SIMSLOBS000001");
const QString kZd77Targets =
    QStringLiteral("main=24.1.11.13 mcu=24.3.8.10 xmos=22.5.12.16 project=1.5.10.54 touch=165 vendor=0x57");
const QString kToken = QStringLiteral("running-slobs-token-2b9c41");

// The fake in a thread of its own, so that it answers while the test blocks
// on the control channel.
class SlobsFake : public FakeStreamlabsDesktop
{
public:
    bool start()
    {
        setToken(kToken);
        return listen();
    }
};

class SlobsThread : public FakeThread<SlobsFake>
{
public:
    quint16 port() const { return m_port; }
    int count(const QString& method) const
    {
        int n = 0;
        call([&](SlobsFake& f) {
            n = int(f.requestsOf(method).size());
            return true;
        });
        return n;
    }
    QJsonArray firstArgs(const QString& method) const
    {
        QJsonArray args;
        call([&](SlobsFake& f) {
            const auto requests = f.requestsOf(method);
            if (!requests.isEmpty())
                args = requests.first().args;
            return true;
        });
        return args;
    }
    int subscriptions() const
    {
        int n = 0;
        call([&](SlobsFake& f) {
            for (const auto& request : f.requests()) {
                if (!f.resourceIdOf(request.method).isEmpty())
                    ++n;
            }
            return true;
        });
        return n;
    }

protected:
    void started(SlobsFake& fake) override { m_port = fake.port(); }

private:
    quint16 m_port = 0;
};

QJsonObject streamPayload()
{
    return QJsonObject{{"version", 2},
                       {"titlelist", QJsonArray{"Stop Stream", "Stream"}},
                       {"iconlist", QJsonArray{":/Streamlabs/images/slobs_stream_off.png",
                                               ":/Streamlabs/images/slobs_stream_on.gif"}}};
}

} // namespace

class TestRunningAppStreamlabs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void streamKeyTogglesStreamingOverTheFake();

private:
    QStringList command(const QString& line) { return m_run.command(line); }

    RunningAppHarness m_run;
    SlobsThread m_fake;
    QProcess m_app;
};

void TestRunningAppStreamlabs::initTestCase()
{
    const RunningAppHarness::SetUp ready = m_run.setUp();
    if (ready == RunningAppHarness::SetUp::NoDbus)
        QSKIP("dbus-daemon is not installed");
    QCOMPARE(ready, RunningAppHarness::SetUp::Ready);
    QVERIFY(m_fake.begin());
    QVERIFY(m_fake.port() > 0);
}

void TestRunningAppStreamlabs::cleanup()
{
    if (m_app.state() != QProcess::NotRunning) {
        m_app.kill();
        m_app.waitForFinished(LoadWait::scaled(5000));
    }
}

void TestRunningAppStreamlabs::streamKeyTogglesStreamingOverTheFake()
{
    // A first start without a token or port: the library's service starts
    // with the controller and opens nothing. Then the keyring of the session
    // takes the token.
    QVERIFY(m_run.start(m_app) && m_run.acceptChannel());
    QCOMPARE(command(QStringLiteral("plug zd77 ") + kSerial + QLatin1Char(' ') + kZd77Targets),
             QStringList{QStringLiteral("ok")});
    QVERIFY2(m_run.waitForLog(QStringLiteral("StreamlabsDll::startService"), 30000), qPrintable(m_run.logTail()));
    QCOMPARE(m_fake.count(QStringLiteral("auth")), 0);
    int firstExit = -2;
    QVERIFY(m_run.stop(m_app, &firstExit));
    QCOMPARE(firstExit, 0);
    m_run.dropChannel();
    if (!m_run.startKeyring())
        QSKIP("gnome-keyring-daemon did not start on the private bus");
    if (!m_run.putSecrets({QStringLiteral("STREAMLABS/token"), kToken}))
        QSKIP("the private keyring took no entries");
    {
        QSettings s(m_run.commonSettingFile(), OrvPlistFormat::format());
        s.setValue(QStringLiteral("STREAMLABS/port"), int(m_fake.port()));
        s.sync();
        QCOMPARE(s.status(), QSettings::NoError);
    }
    QVERIFY(m_run.storeActions({{QStringLiteral("run-stream-0"), QStringLiteral("com.orvane.slobs.webapp.stream"),
                                 streamPayload(), 0},
                                {QStringLiteral("run-stream-3"), QStringLiteral("com.orvane.slobs.webapp.stream"),
                                 streamPayload(), 3}}));

    const RunningAppHarness::LogMark from = m_run.logMark();
    QVERIFY(m_run.start(m_app) && m_run.acceptChannel());
    QCOMPARE(command(QStringLiteral("plug zd77 ") + kSerial + QLatin1Char(' ') + kZd77Targets),
             QStringList{QStringLiteral("ok")});

    // The library's service authenticates with the stored token and subscribes.
    QVERIFY2(LoadWait::until([&] { return m_fake.count(QStringLiteral("auth")) > 0; }, 30000),
             qPrintable(m_run.logTail()));
    QCOMPARE(m_fake.firstArgs(QStringLiteral("auth")), QJsonArray({kToken}));
    // The link's guard counts the link's own time, however long the busy
    // start made the handshake wait on the program.
    static const QRegularExpression handshake(
        QStringLiteral("\\[SockJsSocket\\] handshake after (\\d+) ms \\( (\\d+) ms of the link\\)"));
    const QRegularExpressionMatch took = handshake.match(m_run.log());
    QVERIFY2(took.hasMatch(), qPrintable(m_run.logTail()));
    qInfo("handshake after %s ms, %s ms of them the link's", qPrintable(took.captured(1)), qPrintable(took.captured(2)));
    QVERIFY(took.captured(2).toInt() <= took.captured(1).toInt() + 1000);
    QVERIFY(LoadWait::until([&] { return m_fake.subscriptions() >= 14; }, 10000));

    // Key 0 toggles streaming: one press, once its action knows it is
    // authorised.
    QVERIFY2(m_run.waitForPressOutcome(QStringLiteral("[SlobsStreamWidget] run-stream-0"),
                                       QStringLiteral("a press toggles"), from),
             qPrintable(m_run.logTail()));
    QVERIFY(pressFunctionKey(m_run, kSerial, 0));
    QVERIFY2(LoadWait::until([&] { return m_fake.count(QStringLiteral("toggleStreaming")) > 0; }, 30000),
             qPrintable(m_run.logTail()));
    // Key D, the last of the 2 x 2 block, holds the second action.
    QVERIFY2(m_run.waitForPressOutcome(QStringLiteral("[SlobsStreamWidget] run-stream-3"),
                                       QStringLiteral("a press toggles"), from),
             qPrintable(m_run.logTail()));
    const int before = m_fake.count(QStringLiteral("toggleStreaming"));
    QVERIFY(pressFunctionKey(m_run, kSerial, 3));
    QVERIFY2(LoadWait::until([&] { return m_fake.count(QStringLiteral("toggleStreaming")) > before; }, 30000),
             qPrintable(m_run.logTail()));

    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
    // The program's log never holds the token.
    QVERIFY(!m_run.log().contains(kToken));
}

QTEST_MAIN(TestRunningAppStreamlabs)
#include "tst_running_app_streamlabs.moc"
