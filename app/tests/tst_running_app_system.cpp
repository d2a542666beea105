// The running program with the delivered system-actions library (from
// build/Frameworks), on a private X server (with-x.sh): a type-text action
// stored on function key 0 runs when the key is pressed on the virtual
// controller, and its paste reaches the focused X client as Control+V, then
// keypad Enter.

#include "RunningAppHarness.h"

#include "ZdSimInput.h"

#include <QtCore/QJsonObject>
#include <QtTest/QTest>

namespace {

const QString kSerial = QStringLiteral("SIMSYS0000001");
// The firmware this application was built for (ZD77): no upgrade is due.
const QString kZd77Targets =
    QStringLiteral("main=24.1.11.13 mcu=24.3.8.10 xmos=22.5.12.16 project=1.5.10.54 touch=165 vendor=0x57");
// Key presses of the X client other than the modifiers.
const QString kPaste = QStringLiteral("press 0x76 0x4");
const QString kEnter = QStringLiteral("press 0xff8d 0x0");

} // namespace

class TestRunningAppSystem : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void typeTextOnAFunctionKeyReachesTheFocusedWindow();

private:
    QString log() const { return m_run.log(); }
    QStringList command(const QString& line) { return m_run.command(line); }
    // The client's key presses so far, modifiers left out.
    QStringList presses();

    RunningAppHarness m_run;
    QProcess m_app;
    QProcess m_client;
    QStringList m_presses;
};

void TestRunningAppSystem::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs the X server of with-x.sh");
    const RunningAppHarness::SetUp ready = m_run.setUp();
    if (ready == RunningAppHarness::SetUp::NoDbus)
        QSKIP("dbus-daemon is not installed");
    QCOMPARE(ready, RunningAppHarness::SetUp::Ready);
}

void TestRunningAppSystem::cleanup()
{
    for (QProcess* p : {&m_app, &m_client}) {
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(5000);
        }
    }
}

QStringList TestRunningAppSystem::presses()
{
    m_client.waitForReadyRead(50);
    while (m_client.canReadLine()) {
        const QString line = QString::fromLatin1(m_client.readLine()).trimmed();
        if (line.startsWith(QLatin1String("press ")) && !line.startsWith(QLatin1String("press 0xffe")))
            m_presses.append(line);
    }
    return m_presses;
}

void TestRunningAppSystem::typeTextOnAFunctionKeyReachesTheFocusedWindow()
{
    const QJsonObject payload{{"version", 1},
                              {"titlelist", QJsonArray{"Say hi"}},
                              {"SendText", "hi"},
                              {"PressEnterStatus", "true"}};
    QVERIFY(m_run.storeActions({{QStringLiteral("run-text"), QStringLiteral("com.orvane.system.text"), payload, 0}}));

    m_client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_client.start(QStringLiteral(ORV_TEST_XCLIENT), {QStringLiteral("--keys")});
    QVERIFY(m_client.waitForStarted(5000));
    QVERIFY(m_client.waitForReadyRead(10000));
    QCOMPARE(m_client.readLine().trimmed(), QByteArray("ready"));

    QVERIFY(m_run.start(m_app) && m_run.acceptChannel());
    QCOMPARE(command(QStringLiteral("plug zd77 ") + kSerial + QLatin1Char(' ') + kZd77Targets),
             QStringList{QStringLiteral("ok")});
    // The library's action comes up on the key with its stored payload.
    QVERIFY2(m_run.waitForLog(QStringLiteral("[PluginInputText][Payload]"), 30000), qPrintable(m_run.logTail()));

    const auto input = [this](const ZdSim::InputReport& report) {
        return command(QStringLiteral("input ") + kSerial + QLatin1Char(' ')
                       + QString::fromLatin1(report.bytes().toHex()));
    };
    // A loaded machine may miss a press while the panel is still busy:
    // pressed again then.
    bool pasted = false;
    for (int attempt = 0; attempt < 3 && !pasted; ++attempt) {
        QCOMPARE(input(ZdSim::InputReport().keys(0x08)), QStringList{QStringLiteral("ok")});
        QCOMPARE(input(ZdSim::InputReport()), QStringList{QStringLiteral("ok")});
        pasted = QTest::qWaitFor([&] { return presses().contains(kPaste); }, 8000);
    }
    QVERIFY2(pasted, qPrintable(m_run.logTail()));
    QVERIFY(QTest::qWaitFor([&] { return presses().contains(kEnter); }, 5000));
    const QStringList got = presses();
    QVERIFY2(got.indexOf(kPaste) < got.indexOf(kEnter), qPrintable(got.join(QLatin1Char('\n'))));

    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
    m_client.closeWriteChannel();
    QVERIFY(m_client.waitForFinished(5000));
}

QTEST_MAIN(TestRunningAppSystem)
#include "tst_running_app_system.moc"
