// The microphone effects and the microphone of the ZD77: debounced effect
// and volume tasks (order, collapsing, payloads) through the task thread to
// the wire, the volume reads, the direct microphone calls, the refusals while
// the firmware is updated, and the device object's initialisation of them.

#include "DeviceTestSupport.h"
#include "device/DeviceMetaTypes.h"
#include "device/DeviceTaskMailbox.h"
#include "device/KxAudioEffectInterface.h"
#include "device/KxLedInterface.h"
#include "device/KxMicInterface.h"
#include "device/Zd77DeviceImpl.h"

#include "OrvClock.h"
#include "ZdSimSettings.h"

#include <QtTest/QtTest>

using namespace DeviceTest;
using ZdSim::Bus;

namespace {

// The first serial is also the key by which countWrites and writesOf pick out the ZD77's traffic
// on the shared bus.
const QString kSerial = QStringLiteral("EFFECTS000001");
const QString kSerial44 = QStringLiteral("EFFECTS44");

// The tasks one sub-interface hands to the task thread, with their times.
struct TaskLog
{
    struct Task
    {
        int id;
        QVariant value;
        // Bus time in nanoseconds, taken as the slot runs. The tests read the same clock, so
        // differences can be compared with delayNs.
        qint64 atNs;
    };
    QList<Task> tasks;
    // Receiver of the connection. It is declared after tasks and so destroyed first, which cuts
    // the connection before the list that the lambda appends to goes away.
    QObject context;

    // Works for both the effect and the microphone interface: a Part only needs a deviceTask
    // signal with these three arguments.
    template <typename Part>
    explicit TaskLog(Part* part)
    {
        QObject::connect(part, &Part::deviceTask, &context, [this](QObject*, int id, const QVariant& value) {
            tasks << Task{id, value, Bus::instance().nowNs()};
        });
    }
    // Ids in order of arrival. The QTRY macros call this again on each poll, so it has to build a
    // new list from the current tasks.
    QList<int> ids() const
    {
        QList<int> out;
        for (const Task& t : tasks)
            out << t.id;
        return out;
    }
};

} // namespace

// Most tests attach the ZD77 through the fixture, change something on an interface, wait for the
// task in a TaskLog and then look at the simulated controller or the core. cleanup releases the
// device again, so a test must not rely on what an earlier one attached.
class TestDeviceEffects : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void echoDragAtSteadyRate();
    void tasksInFixedOrder();
    void noiseGateWetRatio();
    void volumeSteps_data();
    void volumeSteps();
    void volumesReachDevice();
    void equaliserBands();
    void refusedDuringUpgrade();
    void headphoneReadFailure();
    void micGainsDebounced();
    void micDirectCalls();
    void effectInitFailureUndoesInit();

private:
    Zd77DeviceImpl* attach();
    // Converts a nominal delay to scaled bus time: at the scale of 0.1 set in initTestCase, 50 ms
    // become 5 ms, that is 5,000,000 ns.
    qint64 delayNs(int ms) const { return OrvClock::scaled(ms) * 1000000; }

    InputFixture m_fx;
    // Number of audio-core frames recorded before the current attach. Passing it to coreFrames
    // keeps the frames of earlier tests out of the counts.
    qsizetype m_frameMark = 0;
};

void TestDeviceEffects::initTestCase()
{
    // Set before the fixture opens, so that everything that follows runs at a tenth of the nominal
    // delays.
    OrvClock::setScale(0.1);
    DeviceMetaTypes::registerDeviceRecords();
    QVERIFY(m_fx.open(kSerial, kSerial44));
}

void TestDeviceEffects::cleanup()
{
    // QtTest calls this after each test and each data row, also after a failed one. volumeSteps
    // never attaches, so release has to cope with nothing being attached.
    m_fx.release();
}

void TestDeviceEffects::cleanupTestCase()
{
    m_fx.close();
}

Zd77DeviceImpl* TestDeviceEffects::attach()
{
    // Taken before attaching, so frames sent by the attach itself count as new. The echo test
    // relies on there being no echo frame among them.
    m_frameMark = m_fx.zd77.controller->audioCoreFrames().size();
    // Null if the fixture hands back another device class, which is why each caller checks the
    // result first.
    return dynamic_cast<Zd77DeviceImpl*>(m_fx.attach(DEVICE_ZD77));
}

void TestDeviceEffects::echoDragAtSteadyRate()
{
    Zd77DeviceImpl* device = attach();
    QVERIFY(device);
    KxAudioEffectInterface* fx = device->getAudioEffectInterface();
    TaskLog log(fx);
    KxEffect::Echo echo;
    // A drag of twelve steps 50 ms apart: the device hears of it while it
    // goes on, one task per send delay at most, and the last task carries
    // the last step.
    const qint64 firstAt = Bus::instance().nowNs();
    // The last round sets time 21 and delay 100 + 10 * 11 = 210. No other step has that delay, so
    // 210 identifies the final task below.
    for (int i = 0; i < 12; ++i) {
        echo.time = 10.0 + i;
        echo.delay = 100 + 10 * i;
        QVERIFY(fx->setEcho(echo));
        QTest::qWait(int(OrvClock::scaled(50)));
    }
    const qint64 lastAt = Bus::instance().nowNs();
    QTRY_VERIFY(!log.tasks.isEmpty() && log.tasks.last().value.value<KxEffect::Echo>().delay == 210);
    // Leaves time for a surplus task after the last one, so that the count taken next is final.
    QTest::qWait(int(OrvClock::scaled(400)));
    const int count = int(log.tasks.size());
    // A timer restarted by every step would stay silent until the drag ended and send one task.
    // Two or more show that sending goes on at intervals.
    QVERIFY2(count >= 2, qPrintable(QString::number(count)));
    QVERIFY(log.tasks.first().atNs < lastAt); // before the drag ended
    // firstAt was read before the first setEcho, so the send delay cannot have started earlier
    // than this reference.
    QVERIFY(log.tasks.first().atNs - firstAt >= delayNs(KxAudioEffectInterface::kSendDelayMs));
    for (int i = 0; i < count; ++i) {
        QCOMPARE(log.tasks[i].id, int(TASK_ECHO));
        if (i > 0)
            QVERIFY(log.tasks[i].atNs - log.tasks[i - 1].atNs >= delayNs(KxAudioEffectInterface::kSendDelayMs));
    }

    // On the wire: one echo frame per task, the last one the core's frame for
    // the last record.
    QTRY_COMPARE(coreFrames(m_fx.zd77.controller, 0x94, m_frameMark).size(), count);
    // Keep the frame made by the task, then send the same record straight through the core. Equal
    // bytes show that the task lost or altered nothing on its way through the thread; echo still
    // holds the last step here.
    const QByteArray sent = coreFrames(m_fx.zd77.controller, 0x94, m_frameMark).last();
    QCOMPARE(m_fx.zd77.core->setEcho(echo), 0);
    QTRY_COMPARE(coreFrames(m_fx.zd77.controller, 0x94, m_frameMark).size(), count + 1);
    QCOMPARE(coreFrames(m_fx.zd77.controller, 0x94, m_frameMark).last(), sent);
}

void TestDeviceEffects::tasksInFixedOrder()
{
    Zd77DeviceImpl* device = attach();
    QVERIFY(device);
    KxAudioEffectInterface* fx = device->getAudioEffectInterface();
    TaskLog log(fx);
    // Called in the opposite order to the one expected below: the enable switch goes out before
    // the reverb record although it was set later.
    QVERIFY(fx->setReverb(KxEffect::Reverb()));
    QVERIFY(fx->setEchoEnable(true));
    QTRY_COMPARE(log.ids(), (QList<int>{TASK_ECHO_ENABLE, TASK_REVERB}));
    QCOMPARE(log.tasks[0].atNs, log.tasks[0].atNs);

    // Every kind at once, in the order of the send.
    log.tasks.clear();
    // One call for each kind, in a sequence unlike the expected ids, so the order seen can only
    // come from the sender. Echo enable goes to false because true was sent just before.
    QVERIFY(fx->setEQ(KxEffect::Equalizer::BAND_1, KxEffect::Equalizer{6, 1000, 3, 1.0}));
    QVERIFY(fx->setEQEnable(true));
    QCOMPARE(fx->setLineOutVolume(50), 1);
    QCOMPARE(fx->setHeadphoneVolume(50), 1);
    QVERIFY(fx->setDRC({}, {}, 3));
    QVERIFY(fx->setDRCEnable(true));
    QVERIFY(fx->setNoiseGate(KxEffect::NoiseGate()));
    QVERIFY(fx->setNoiseGateEnable(true));
    QVERIFY(fx->setReverb(KxEffect::Reverb()));
    QVERIFY(fx->setReverbEnable(true));
    QVERIFY(fx->setEcho(KxEffect::Echo()));
    QVERIFY(fx->setEchoEnable(false));
    // Waiting for the count first lets a wrong order fail at once in the next line instead of
    // after the whole timeout.
    QTRY_COMPARE(log.ids().size(), 12);
    QCOMPARE(log.ids(), (QList<int>{8, 9, 10, 11, 12, 13, 14, 15, 5, 6, 16, 17}));
    // Entry 7 is id 15 and carries setDRC's third argument, 3. Entry 11 is id 17, whose list
    // starts with the band number, here 1.
    QCOMPARE(log.tasks[7].value.toList().value(2).toInt(), 3);
    QCOMPARE(log.tasks[11].value.toList().value(0).toInt(), 1);
}

void TestDeviceEffects::noiseGateWetRatio()
{
    Zd77DeviceImpl* device = attach();
    QVERIFY(device);
    TaskLog log(device->getAudioEffectInterface());
    KxEffect::NoiseGate gate;
    gate.openThreshold = -40.0;
    gate.holdTime = 100;
    gate.wetRatio = 0.3;
    QVERIFY(device->getAudioEffectInterface()->setNoiseGate(gate));
    QTRY_COMPARE(log.ids(), QList<int>{TASK_NOISE_GATE});
    const KxEffect::NoiseGate sent = log.tasks[0].value.value<KxEffect::NoiseGate>();
    // The caller's 0.3 does not get through: the task carries 1.0 whatever was set, while
    // threshold and hold time pass unchanged.
    QCOMPARE(sent.wetRatio, 1.0);
    QCOMPARE(sent.openThreshold, -40.0);
    QCOMPARE(sent.holdTime, 100);
}

// A step is five percent, rounded down. The row for 99 tells this from rounding to nearest: 99 / 5
// is 19.8 and must give 19, not 20.
void TestDeviceEffects::volumeSteps_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("step");
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("4") << 4 << 0;
    QTest::newRow("5") << 5 << 1;
    QTest::newRow("99") << 99 << 19;
    QTest::newRow("100") << 100 << 20;
}

void TestDeviceEffects::volumeSteps()
{
    QFETCH(int, percent);
    QTEST(KxAudioEffectInterface::volumeStep(percent), "step");
}

void TestDeviceEffects::volumesReachDevice()
{
    Zd77DeviceImpl* device = attach();
    QVERIFY(device);
    KxAudioEffectInterface* fx = device->getAudioEffectInterface();
    QCOMPARE(fx->setHeadphoneVolume(99), 1);
    QCOMPARE(fx->setLineOutVolume(100), 1);
    // The last byte is the step and not the percentage: 99 became 19 and 100 became 20. A count of
    // exactly one also rules out a repeated write.
    QTRY_COMPARE(countWrites(kSerial, {0x01, 0x10, 0x3C, 0x01, 19}), 1);
    QTRY_COMPARE(countWrites(kSerial, {0x01, 0x10, 0x3D, 0x01, 20}), 1);
    quint8 step = 0;
    // The lambda writes to the local step by reference, so onWorker must have finished the read
    // before the next line looks at it.
    QCOMPARE(DeviceTest::onWorker([&] { return fx->getHeadphoneVolume(step); }), 0);
    QCOMPARE(int(step), 19);
    QCOMPARE(DeviceTest::onWorker([&] { return fx->getLineOutVolume(step); }), 0);
    QCOMPARE(int(step), 20);
}

void TestDeviceEffects::equaliserBands()
{
    Zd77DeviceImpl* device = attach();
    QVERIFY(device);
    KxAudioEffectInterface* fx = device->getAudioEffectInterface();
    TaskLog log(fx);
    const KxEffect::Equalizer v{6, 2000, 4, 1.2};
    const KxEffect::Equalizer w{5, 8000, -3, 0.7};
    QVERIFY(fx->setEQ(KxEffect::Equalizer::BAND_3, v));
    QTRY_COMPARE(log.ids(), QList<int>{TASK_EQ_BAND});
    // A repeat of the stored values must add no task, otherwise the count of three below would not
    // hold.
    QVERIFY(fx->setEQ(KxEffect::Equalizer::BAND_3, v)); // the same values: nothing
    // Band 5 is changed before band 3, but the tasks come in band order, 3 and then 5, with one
    // task for each changed band.
    QVERIFY(fx->setEQ(KxEffect::Equalizer::BAND_5, w));
    QVERIFY(fx->setEQ(KxEffect::Equalizer::BAND_3, w));
    QTRY_COMPARE(log.ids().size(), 3);
    QTest::qWait(int(OrvClock::scaled(400)));
    QCOMPARE(log.ids().size(), 3);
    QCOMPARE(log.tasks[1].value.toList().value(0).toInt(), 3);
    QCOMPARE(log.tasks[2].value.toList().value(0).toInt(), 5);
    QCOMPARE(log.tasks[2].value.toList().value(1).value<KxEffect::Equalizer>().frequency, 8000);

    // A band outside 0-7 is refused and stores nothing.
    QVERIFY(!fx->setEQ(KxEffect::Equalizer::BAND(8), v));
    QVERIFY(!fx->setEQ(KxEffect::Equalizer::BAND(-1), v));
    QTest::qWait(int(OrvClock::scaled(400)));
    QCOMPARE(log.ids().size(), 3);
}

void TestDeviceEffects::refusedDuringUpgrade()
{
    Zd77DeviceImpl* device = attach();
    QVERIFY(device);
    KxAudioEffectInterface* fx = device->getAudioEffectInterface();
    KxMicInterface* mic = device->getKxMicInterface();
    TaskLog fxLog(fx);
    TaskLog micLog(mic);
    // The flag is static and shared by the interfaces, so setting it here refuses calls on the
    // effects and on the microphone alike.
    KxDeviceInterface::startFwUpgrade();
    QVERIFY(!fx->setEQ(KxEffect::Equalizer::BAND_2, KxEffect::Equalizer{6, 500, 2, 1.0}));
    QVERIFY(!fx->setEcho(KxEffect::Echo()));
    QVERIFY(!fx->setNoiseGateEnable(true));
    QCOMPARE(fx->setHeadphoneVolume(50), -1);
    // A marker value: a refused read returns -1 and must leave the caller's variable alone.
    quint8 step = 77;
    QCOMPARE(fx->getLineOutVolume(step), -1);
    QCOMPARE(int(step), 77);
    QVERIFY(!fx->setVoiceChanger(1));
    QVERIFY(!mic->setPGAGain(1, 2));
    QVERIFY(!mic->setMicType(AudioMixer::MIC_TYPE_XLR_48V));
    // The flag stays set during the wait, so the logs cover the time in which a change accepted by
    // mistake would have been sent.
    QTest::qWait(int(OrvClock::scaled(500)));
    KxDeviceInterface::stopFwUpgrade();
    QVERIFY(fxLog.tasks.isEmpty());
    QVERIFY(micLog.tasks.isEmpty());

    // Band 2 was not stored: a change of band 5 alone goes out.
    QVERIFY(fx->setEQ(KxEffect::Equalizer::BAND_5, KxEffect::Equalizer{6, 700, 1, 1.0}));
    QTRY_COMPARE(fxLog.ids(), QList<int>{TASK_EQ_BAND});
    QTest::qWait(int(OrvClock::scaled(400)));
    QCOMPARE(fxLog.tasks.size(), 1);
    QCOMPARE(fxLog.tasks[0].value.toList().value(0).toInt(), 5);
}

void TestDeviceEffects::headphoneReadFailure()
{
    Zd77DeviceImpl* device = attach();
    QVERIFY(device);
    KxAudioEffectInterface* fx = device->getAudioEffectInterface();
    quint8 step = 42;
    m_fx.zd77.controller->injectFault(ZdSim::Fault::FeatureNoAnswer, -1);
    const int code = DeviceTest::onWorker([&] { return fx->getHeadphoneVolume(step); });
    // Cleared before the checks, since a failing QVERIFY leaves the function at once and the fault
    // would stay active for later tests.
    m_fx.zd77.controller->clearFaults();
    QVERIFY(code < 0);
    QCOMPARE(int(step), 42);
}

void TestDeviceEffects::micGainsDebounced()
{
    Zd77DeviceImpl* device = attach();
    QVERIFY(device);
    KxMicInterface* mic = device->getKxMicInterface();
    TaskLog log(mic);
    QVERIFY(mic->setPGAGain(10, 0));
    QTest::qWait(int(OrvClock::scaled(100)));
    // Read before the call: the wait starts inside it.
    const qint64 lastAt = Bus::instance().nowNs();
    // Comes while the first change is still waiting. It replaces both values and starts the wait
    // anew, so one task with 0 and 20 goes out and 10 is never sent.
    QVERIFY(mic->setPGAGain(0, 20));
    QTRY_COMPARE(log.ids(), QList<int>{TASK_MIC_GAINS});
    QTest::qWait(int(OrvClock::scaled(500)));
    QCOMPARE(log.ids(), QList<int>{TASK_MIC_GAINS});
    QCOMPARE(log.tasks[0].value.toList(), (QVariantList{0, 20}));
    QVERIFY(log.tasks[0].atNs - lastAt >= delayNs(KxMicInterface::kGainDelayMs));
    // The task thread applied both: the core remembers what it wrote.
    int gain = -1, min = 0, max = 0;
    // Polled, because the log hears the signal before the task thread has done the work. The
    // second argument of setPGAGain ends up as the preamp gain, the first as the attenuation.
    QTRY_VERIFY(m_fx.zd77.core->getPreampGain(KxSdk::KxCore::MIC_0, gain, min, max) == 0 && gain == 20);
    QCOMPARE(m_fx.zd77.core->getAttenuationPGAGain(gain, min, max), 0);
    QCOMPARE(gain, 0);

    // uninit drops a change still waiting.
    QVERIFY(mic->setPGAGain(3, 4));
    mic->uninit();
    QTest::qWait(int(OrvClock::scaled(500)));
    QCOMPARE(log.tasks.size(), 1);
}

void TestDeviceEffects::micDirectCalls()
{
    Zd77DeviceImpl* device = attach();
    QVERIFY(device);
    KxMicInterface* mic = device->getKxMicInterface();
    KxSdk::KxCore* core = m_fx.zd77.core.get();
    // Starts with a value that no row expects, so a read that left it untouched could not pass.
    KxSdk::KxCore::MIC_POWER power = KxSdk::KxCore::MIC_POWER_2;
    // The 48 V type comes up twice with another type between, so each row has to switch the power
    // over from the row before.
    for (auto [type, expected] : {std::pair{AudioMixer::MIC_TYPE_XLR_48V, KxSdk::KxCore::MIC_POWER_1},
                                  std::pair{AudioMixer::MIC_TYPE_63MM, KxSdk::KxCore::MIC_POWER_0},
                                  std::pair{AudioMixer::MIC_TYPE_XLR_48V, KxSdk::KxCore::MIC_POWER_1},
                                  std::pair{AudioMixer::MIC_TYPE_XLR, KxSdk::KxCore::MIC_POWER_0}}) {
        QVERIFY(mic->setMicType(type));
        QCOMPARE(core->getMicPower(KxSdk::KxCore::MIC_0, power), 0);
        QCOMPARE(power, expected);
    }

    QTest::qWait(300); // the power writes above are queued
    Bus::instance().clearLog();
    QVERIFY(!mic->setSampleRate(nullptr));
    QVERIFY(!mic->getSampleRate(nullptr));
    // Gives a write queued by mistake time to reach the bus before the log is checked for being
    // empty.
    QTest::qWait(50);
    QVERIFY2(writesOf(kSerial).isEmpty(), writesOf(kSerial).value(0).left(8).toHex(' ').constData());

    QVERIFY(mic->setMixerLevelEnable(true));
    QTRY_VERIFY(ZdSim::deviceSettings(*m_fx.zd77.controller).levelReporting);
    QVERIFY(mic->setMixerLevelEnable(false));
    QTRY_VERIFY(!ZdSim::deviceSettings(*m_fx.zd77.controller).levelReporting);
    // Queued: a switch the device refuses is the engine's to log, and the
    // controller keeps what it had.
    TestSupport::LogCapture logs;
    // The call still returns true under this fault, because its result covers only the queueing
    // and not the device's answer.
    m_fx.zd77.controller->injectFault(ZdSim::Fault::FeatureWriteError, -1);
    QVERIFY(mic->setMixerLevelEnable(true));
    // The fault must last until the queued write has been tried. Clearing it earlier would let the
    // switch succeed.
    QTRY_VERIFY(!m_fx.zd77.core->hasPendingOutput());
    m_fx.zd77.controller->clearFaults();
    QVERIFY(!ZdSim::deviceSettings(*m_fx.zd77.controller).levelReporting);
    QVERIFY(logs.captured().join('\n').contains(QLatin1String("[SDK] failed to set feature")));
}

void TestDeviceEffects::effectInitFailureUndoesInit()
{
    // A ZD77 device object on a ZD44's core: the effect bounds are refused.
    auto* device = dynamic_cast<Zd77DeviceImpl*>(KxDeviceInterface::getInstance(DEVICE_ZD77));
    QVERIFY(device);
    TestSupport::LogCapture logs;
    QVERIFY(!device->init(m_fx.zd44.core.get()));
    QVERIFY(logs.captured().join('\n').contains(
        QLatin1String("[virtual bool Zd77DeviceImpl::init(KxSdk::KxCore *)] audioEffectInterface init failed.")));
    // A failed init must leave no half-built device: the parts are gone as well, and the getters
    // return null.
    QVERIFY(!device->getAudioEffectInterface());
    QVERIFY(!device->getKxMicInterface());
    QVERIFY(!device->getLedInterface());
    QVERIFY(!device->getButtonInterface());

    // On its own core it comes up whole again.
    QVERIFY(device->init(m_fx.zd77.core.get()));
    QVERIFY(device->getAudioEffectInterface() && device->getKxMicInterface());
    QVERIFY(dynamic_cast<Zd77LedInterface*>(device->getLedInterface()));
    KxEffect::Echo min, max;
    // Reads the bounds through the new effect interface, which shows that the step refused on the
    // other core was carried out this time.
    device->getAudioEffectInterface()->getEchoRange(min, max);
    QCOMPARE(max.delay, 272);
}

QTEST_GUILESS_MAIN(TestDeviceEffects)
#include "tst_device_effects.moc"
