// The running program on the audio driver's six devices: ZD77Driver_sim runs
// as a program of its own with a ZD77 "A1" on its bus (its own control
// channel), then the program starts with the plug-in folder of the build
// tree. The program loads the server plug-in and publishes its six devices
// among its host audio devices; a ZD77 on the program's own channel gets a
// mixer over all six; with a ZD44 instead, a system output knob action for
// "System (ZD77)" on knob 0 of the home's knob profile turns the driver's
// System volume, read over a user-client connection of the test's own.

#include "RunningAppHarness.h"

#include "DriverProgramFixture.h"
#include "IOKit.h"
#include "ZdSimInput.h"
#include "settings/OrvPlistFormat.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QSettings>
#include <QtTest/QTest>

namespace {

const QString kZd77Serial = QStringLiteral("SIMHA00000077");
const QString kZd77Targets =
    QStringLiteral("main=24.1.11.13 mcu=24.3.8.10 xmos=22.5.12.16 project=1.5.10.54 touch=165 vendor=0x57");
const QString kZd44Serial = QStringLiteral("SIMHA0000044");
const QString kZd44Targets = QStringLiteral("main=22.1.21.17 mcu=22.2.15.17 project=0.0.1.7 touch=165 vendor=0x57");
const QStringList kNames{"Creator Mix (ZD77)", "Audience Mix (ZD77)", "Chat Mic (ZD77)",
                         "System (ZD77)",      "Game (ZD77)",         "Chat (ZD77)"};
constexpr quint64 kSystemStream = 3;

// Selector 5 (read) or 6 (write) of a control of a driver stream over a
// connection of the test's own; ~0 when it fails.
quint64 driverControl(quint64 stream, quint64 type, const quint64* write = nullptr)
{
    io_iterator_t existing = 0;
    if (IOServiceGetMatchingServices(kIOMainPortDefault, IOServiceNameMatching("ZD77Driver"), &existing) != 0)
        return ~0ull;
    io_service_t service = IOIteratorNext(existing);
    IOObjectRelease(existing);
    io_connect_t c = 0;
    uint64_t value = ~0ull;
    if (service && IOServiceOpen(service, mach_task_self(), 0, &c) == kIOReturnSuccess) {
        if (write) {
            const uint64_t in[3] = {stream, type, *write};
            if (IOConnectCallMethod(c, 6, in, 3, nullptr, 0, nullptr, nullptr, nullptr, nullptr) == kIOReturnSuccess)
                value = *write;
        } else {
            const uint64_t in[2] = {stream, type};
            uint32_t count = 1;
            if (IOConnectCallMethod(c, 5, in, 2, nullptr, 0, &value, &count, nullptr, nullptr) != kIOReturnSuccess)
                value = ~0ull;
        }
        IOServiceClose(c);
    }
    if (service)
        IOObjectRelease(service);
    return value;
}

} // namespace

class TestRunningAppHostAudio : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void programPublishesTheSix();
    void zd77MixerTakesTheSix();
    void knobTurnsTheDriversSystemVolume();
    void endsWithTheDriverRunning();

private:
    bool storeKnobProfile() const;
    QStringList input(const QString& serial, const ZdSim::InputReport& report)
    {
        return m_run.command(QStringLiteral("input ") + serial + QLatin1Char(' ')
                             + QString::fromLatin1(report.bytes().toHex()));
    }

    DriverProgramFixture m_driver; // first: it sets the socket path
    RunningAppHarness m_run;
    QProcess m_app;
};

void TestRunningAppHostAudio::initTestCase()
{
    const RunningAppHarness::SetUp ready = m_run.setUp();
    if (ready == RunningAppHarness::SetUp::NoDbus)
        QSKIP("dbus-daemon is not installed");
    QCOMPARE(ready, RunningAppHarness::SetUp::Ready);
    QVERIFY(m_driver.start());
    QCOMPARE(m_driver.command("plug zd77 A1"), QByteArray("ok"));
    m_run.setEnvironment(QStringLiteral("ORV_DRIVERKIT_SOCKET"), m_driver.socketPath());
    m_run.setEnvironment(QStringLiteral("ORV_AUDIO_PLUGIN_FOLDER"), QStringLiteral(ZD77_PLUGIN_FOLDER));
    QVERIFY(storeKnobProfile());
}

void TestRunningAppHostAudio::cleanupTestCase()
{
    if (m_app.state() != QProcess::NotRunning) {
        int code = 0;
        if (!m_run.stop(m_app, &code)) {
            m_app.kill();
            m_app.waitForFinished(LoadWait::scaled(5000));
        }
    }
    m_driver.kill();
}

// The home's knob profile: one, current, with the system output action for
// "System (ZD77)" on knob 0.
bool TestRunningAppHostAudio::storeKnobProfile() const
{
    const QString folder = m_run.configFolder() + QStringLiteral("/knob_profiles/");
    if (!QDir().mkpath(folder))
        return false;
    {
        QSettings s(folder + QStringLiteral("knobprofilelist.plist"), OrvPlistFormat::format());
        s.setValue(QStringLiteral("Common/default_profile_id"), QStringLiteral("run-knobs"));
        s.setValue(QStringLiteral("Common/recent_profile_id"), QStringLiteral("run-knobs"));
        s.setValue(QStringLiteral("Common/profile_version"), 1);
        s.beginGroup(QStringLiteral("Profile ID List"));
        s.beginWriteArray(QStringLiteral("Profile Id"), 1);
        s.setArrayIndex(0);
        s.setValue(QStringLiteral("profile_id"), QStringLiteral("run-knobs"));
        s.setValue(QStringLiteral("title"), QStringLiteral("Knobs"));
        s.endArray();
        s.endGroup();
        s.sync();
        if (s.status() != QSettings::NoError)
            return false;
    }
    {
        // The ZD44 has used this profile before: it is not restored to the defaults.
        QSettings common(m_run.commonSettingFile(), OrvPlistFormat::format());
        common.setValue(QStringLiteral("ZD44/knobProfileIdDefault"), QStringLiteral("run-knobs"));
        common.sync();
        if (common.status() != QSettings::NoError)
            return false;
    }
    QSettings s(folder + QStringLiteral("run-knobs.plist"), OrvPlistFormat::format());
    s.beginWriteArray(QStringLiteral("Content"), 1);
    s.setArrayIndex(0);
    s.setValue(QStringLiteral("id"), QStringLiteral("run-knob-system"));
    s.setValue(QStringLiteral("category"), QStringLiteral("com.orvane.system.output"));
    s.setValue(QStringLiteral("type"), QStringLiteral("knob"));
    s.setValue(QStringLiteral("slot"), QStringLiteral("knob"));
    s.setValue(QStringLiteral("page"), 0);
    s.setValue(QStringLiteral("x"), 0);
    s.setValue(QStringLiteral("y"), 0);
    s.setValue(QStringLiteral("w"), 1);
    s.setValue(QStringLiteral("h"), 1);
    const QJsonObject payload{{"version", 1},
                              {"titlelist", QJsonArray{QStringLiteral("System")}},
                              {"color", QStringLiteral("#0000FF")},
                              {"deviceName", QStringLiteral("System (ZD77)")}};
    s.setValue(QStringLiteral("payload"), QJsonDocument(payload).toJson(QJsonDocument::Compact));
    s.endArray();
    s.sync();
    return s.status() == QSettings::NoError;
}

void TestRunningAppHostAudio::programPublishesTheSix()
{
    QVERIFY(m_run.start(m_app));
    QVERIFY(m_run.acceptChannel());
    for (const QString& name : kNames)
        QVERIFY2(LoadWait::until(
                     [&] {
                         return m_run.log().contains(
                             QRegularExpression(QStringLiteral("\\[HostAudio\\] server plug-in device \\d+ ")
                                                + QRegularExpression::escape(name)));
                     },
                     30000),
                 qPrintable(m_run.logTail()));
    QCOMPARE(m_run.log().count(QStringLiteral("[HostAudio] server plug-in device ")), 6);
}

void TestRunningAppHostAudio::zd77MixerTakesTheSix()
{
    QCOMPARE(m_run.command(QStringLiteral("plug zd77 ") + kZd77Serial + QLatin1Char(' ') + kZd77Targets),
             QStringList{QStringLiteral("ok")});
    QVERIFY2(m_run.waitForLog(QStringLiteral("[SDK] audio mixer devices: 6"), 30000), qPrintable(m_run.logTail()));
    const QString left = QStringLiteral("[SDK] Device left");
    const int before = m_run.log().count(left);
    QCOMPARE(m_run.command(QStringLiteral("unplug ") + kZd77Serial), QStringList{QStringLiteral("ok")});
    QVERIFY(LoadWait::until([&] { return m_run.log().count(left) > before; }, 20000));
}

void TestRunningAppHostAudio::knobTurnsTheDriversSystemVolume()
{
    // The test's first IOKit call may come before its registry connection is up.
    const quint64 full = 96;
    QVERIFY(LoadWait::until([&] { return driverControl(kSystemStream, 0, &full) == full; }, 10000));
    QCOMPARE(driverControl(kSystemStream, 0), full);
    QCOMPARE(m_run.command(QStringLiteral("plug zd44 ") + kZd44Serial + QLatin1Char(' ') + kZd44Targets),
             QStringList{QStringLiteral("ok")});
    QVERIFY2(m_run.waitForLog(QStringLiteral("Device arrived: ZD44"), 20000), qPrintable(m_run.logTail()));
    QVERIFY2(m_run.waitForLog(QStringLiteral("[PluginKnobAudioOutput] Init with Payload"), 20000),
             qPrintable(m_run.logTail()));
    // A turn reaches the action once it follows the knob's events: it asks
    // for them before it gives the knob its range, which the dealer logs.
    QVERIFY2(
        m_run.waitForLog(QStringLiteral("onUpdateKnobPluginIntrinsicData(const QJsonObject &) run-knob-system"), 20000),
        qPrintable(m_run.logTail()));
    QCOMPARE(input(kZd44Serial, ZdSim::InputReport().knobCount(0, 30)), QStringList{QStringLiteral("ok")});
    QVERIFY2(LoadWait::until([] { return driverControl(kSystemStream, 0) < 96; }, 30000), qPrintable(m_run.logTail()));
    QVERIFY(driverControl(kSystemStream, 0) > 0);
    QCOMPARE(driverControl(kSystemStream, 1), quint64(0)); // a turn unmutes
}

void TestRunningAppHostAudio::endsWithTheDriverRunning()
{
    QCOMPARE(m_app.state(), QProcess::Running);
    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
    QVERIFY(m_run.log().contains(QStringLiteral("Corvalen int main() last line")));
    // The driver program goes on serving.
    QCOMPARE(m_driver.program()->state(), QProcess::Running);
    QVERIFY(driverControl(kSystemStream, 0) != ~0ull);
}

QTEST_MAIN(TestRunningAppHostAudio)
#include "tst_running_app_hostaudio.moc"
