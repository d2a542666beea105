// The knobs: presses and turns from the wire to the bus on both models, the
// ZD77 mixer on the wire (mix and channel to the device's mixers, monitor,
// deferred percent volumes, deck nodes, mutes, sources), the ZD44 knob
// settings (range, mode, buffered values) and the refusals.

#include "DeviceTestSupport.h"
#include "CoarseTimer.h"
#include "device/KxKnobInterface.h"
#include "device/Zd44KnobSettingValueManager.h"

#include "OrvClock.h"

#include <QtTest/QtTest>

#include <algorithm>
#include <functional>

using namespace DeviceTest;
using ZdSim::Bus;

namespace {

const QString kSerial = QStringLiteral("KNOBS00000001");
const QString kSerial44 = QStringLiteral("KNOBS44");

// The volume register of one channel of one of the device's mixers.
int volumeRegister(int mixer, int channel)
{
    return 0x27 + 7 * mixer + channel;
}

AudioMixer::PluginAudioMixerSub entry(int deck, int category, int volume, bool muted = false, bool monitor = false)
{
    AudioMixer::PluginAudioMixerSub s;
    s.deck = deck;
    s.category = category;
    s.volume = volume;
    s.muted = muted;
    s.monitor = monitor;
    return s;
}

// Single-channel volume writes of one controller, as (register, volume), oldest first.
QList<QPair<int, int>> volumeWrites(const QString& serial)
{
    QList<QPair<int, int>> out;
    for (const QByteArray& w : writesOf(serial))
        if (startsWith(w, {0x01, 0x10}) && quint8(w[2]) >= 0x27 && quint8(w[2]) <= 0x3A && quint8(w[3]) == 1)
            out << qMakePair(int(quint8(w[2])), int(quint8(w[4])));
    return out;
}

using Writes = QList<QPair<int, int>>;

} // namespace

class TestDeviceKnobs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void zd77Turns();
    void pressesRaiseClickOnce();
    void zd44Turns();
    void knobCountLimit();

    void mixerTable_data();
    void mixerTable();
    void deferredVolumeKeepsEveryChannel();
    void percentToVolume_data();
    void percentToVolume();
    void deckNode();
    void monitorFromNode();
    void mixerMute();
    void sources();
    void refusals();

    void zd44BufferedValues();
    void zd44KnobSettings();

private:
    KxKnobInterface* attach(KxDeviceType type);

    InputFixture m_fx;
};

void TestDeviceKnobs::initTestCase()
{
    OrvClock::setScale(0.1);
    QVERIFY(m_fx.open(kSerial, kSerial44));
}

void TestDeviceKnobs::cleanup()
{
    m_fx.release();
}

void TestDeviceKnobs::cleanupTestCase()
{
    m_fx.close();
}

KxKnobInterface* TestDeviceKnobs::attach(KxDeviceType type)
{
    KxDeviceInterface* device = m_fx.attach(type);
    return device ? device->getKnobInterface() : nullptr;
}

// ---------------------------------------------------------------- reports

void TestDeviceKnobs::zd77Turns()
{
    KxKnobInterface* knobs = attach(DEVICE_ZD77);
    QVERIFY(knobs);
    QCOMPARE(knobs->count(), 6);
    m_fx.zd77.controller->injectInput(ZdSim::InputReport().knobValue(2, 21).bytes());
    m_fx.zd77.controller->injectInput(ZdSim::InputReport().knobValue(2, 20).bytes());
    m_fx.zd77.controller->injectInput(ZdSim::InputReport().knobValue(3, 0).knobValue(4, 7).bytes());
    QVERIFY(m_fx.hub->settle(m_fx.zd77.controller, ZdSim::InputReport()));
    QCOMPARE(m_fx.hub->ids(), (QList<int>{DEVICE_EVENT_KNOB_TURNED, DEVICE_EVENT_KNOB_TURNED}));
    QCOMPARE(m_fx.hub->events[0].param.toList(), (QVariantList{2, 20}));
    QCOMPARE(m_fx.hub->events[1].param.toList(), (QVariantList{4, 7}));
    QCOMPARE(knobs->findZd77Knob(2)->getValue(), 20);
    QCOMPARE(knobs->findZd77Knob(Zd77KnobButton::TYPE_4)->getValue(), 7);
}

void TestDeviceKnobs::pressesRaiseClickOnce()
{
    QVERIFY(attach(DEVICE_ZD77));
    m_fx.zd77.controller->injectInput(ZdSim::InputReport().knobPush(0b000101).bytes());
    m_fx.zd77.controller->injectInput(ZdSim::InputReport().knobPush(0b000001).bytes());
    m_fx.zd77.controller->injectInput(ZdSim::InputReport().bytes());
    QVERIFY(m_fx.hub->settle(m_fx.zd77.controller, ZdSim::InputReport()));
    QCOMPARE(m_fx.hub->ids(), (QList<int>{DEVICE_EVENT_KNOB_CLICKED, DEVICE_EVENT_KNOB_CLICKED}));
    QCOMPARE(m_fx.hub->events[0].param.toInt(), 0);
    QCOMPARE(m_fx.hub->events[1].param.toInt(), 2);

    // Pushed twice in a burst: two clicks.
    m_fx.hub->events.clear();
    for (const quint8 push : {0x02, 0x00, 0x02, 0x00})
        m_fx.zd77.controller->injectInput(ZdSim::InputReport().knobPush(push).bytes());
    QVERIFY(m_fx.hub->settle(m_fx.zd77.controller, ZdSim::InputReport()));
    QCOMPARE(m_fx.hub->ids(), (QList<int>{DEVICE_EVENT_KNOB_CLICKED, DEVICE_EVENT_KNOB_CLICKED}));
    QCOMPARE(m_fx.hub->events[1].param.toInt(), 1);
}

void TestDeviceKnobs::zd44Turns()
{
    KxKnobInterface* knobs = attach(DEVICE_ZD44);
    QVERIFY(knobs);
    // Knob D: it stays in relative mode for the rest of the test case.
    const auto D = Zd44KnobButton::KNOB_3;
    QCOMPARE(knobs->setZd44KnobStepAndBound(D, 5, 10, 100), 0);
    QCOMPARE(knobs->setZd44KnobMode(D, Zd44KnobButton::KNOB_MODE_ABSOLUTE), 0);
    // Absolute: the device counts from 0, the knob from its minimum.
    m_fx.zd44.controller->injectInput(ZdSim::InputReport().knobCount(3, 5).bytes());
    QVERIFY(m_fx.hub->settle(m_fx.zd44.controller, ZdSim::InputReport()));
    QCOMPARE(m_fx.hub->events.size(), 1);
    QCOMPARE(m_fx.hub->events[0].param.toList(), (QVariantList{3, 15}));
    QCOMPARE(knobs->findZd44Knob(D)->value(), 15);

    // A position beyond the maximum is dropped.
    m_fx.zd44.controller->injectInput(ZdSim::InputReport().knobCount(3, 95).bytes());
    QVERIFY(m_fx.hub->settle(m_fx.zd44.controller, ZdSim::InputReport()));
    QCOMPARE(m_fx.hub->events.size(), 1);
    QCOMPARE(knobs->findZd44Knob(D)->value(), 15);

    // Relative: a step, nothing stored.
    QCOMPARE(knobs->setZd44KnobMode(D, Zd44KnobButton::KNOB_MODE_RELATIVE), 0);
    m_fx.zd44.controller->injectInput(ZdSim::InputReport().knobCount(3, 0x7FFE).bytes());
    QVERIFY(m_fx.hub->settle(m_fx.zd44.controller, ZdSim::InputReport()));
    QCOMPARE(m_fx.hub->events.size(), 2);
    QCOMPARE(m_fx.hub->events[1].param.toList(), (QVariantList{3, -1}));
    QCOMPARE(knobs->findZd44Knob(D)->value(), 15);
    QCOMPARE(knobs->findZd44Knob(D)->mode(), int(Zd44KnobButton::KNOB_MODE_RELATIVE));

    // A burst of ticks, all queued before the first is handled: one step each.
    for (const quint16 count : {0x7FFD, 0x7FFC, 0x7FFB, 0x7FFC})
        m_fx.zd44.controller->injectInput(ZdSim::InputReport().knobCount(3, count).bytes());
    QVERIFY(m_fx.hub->settle(m_fx.zd44.controller, ZdSim::InputReport()));
    QCOMPARE(m_fx.hub->events.size(), 6);
    for (int i = 2; i < 6; ++i)
        QCOMPARE(m_fx.hub->events[i].param.toList(), (QVariantList{3, i < 5 ? -1 : 1}));
}

void TestDeviceKnobs::knobCountLimit()
{
    TestSupport::LogCapture logs;
    KxKnobInterface knobs(m_fx.zd77.core.get(), DEVICE_ZD77, nullptr);
    QVERIFY(!knobs.init(7));
    QCOMPARE(knobs.count(), 0);
    QVERIFY(TestSupport::LogCapture::captured().contains(
        QStringLiteral("[bool KxKnobInterface::init(int)] knob count is over limit.")));
    QVERIFY(knobs.metaObject()->indexOfSignal("knobTurned(int,knobValueType)") >= 0);
    KxKnobInterface other(m_fx.zd77.core.get(), KxDeviceType(5), nullptr);
    QVERIFY(other.init(6));
    QCOMPARE(other.count(), 0);  // no model of that number
    other.onKnobValueChanged(0, 3);
    QVERIFY(TestSupport::LogCapture::captured().contains(QStringLiteral("UnknownType value changed, deviceType: 5")));
    QVERIFY(!other.findZd44Knob(Zd44KnobButton::KNOB_NUM(4)));
}

// ---------------------------------------------------------------- ZD77 mixer

void TestDeviceKnobs::mixerTable_data()
{
    QTest::addColumn<int>("mode");      // -1: none set
    QTest::addColumn<bool>("monitor");
    QTest::addColumn<int>("mix");
    QTest::addColumn<int>("channel");
    QTest::addColumn<Writes>("expected");  // (register, volume), in order
    QTest::newRow("dual, monitor on, mix 0 channel 0")
        << 1 << true << 0 << 0 << Writes{{volumeRegister(0, 0), 12}, {volumeRegister(2, 0), 12}};
    QTest::newRow("dual, monitor off, mix 0 channel 0") << 1 << false << 0 << 0 << Writes{{volumeRegister(2, 0), 12}};
    QTest::newRow("dual, mix 1 channel 0") << 1 << true << 1 << 0 << Writes{{volumeRegister(1, 0), 12}};
    QTest::newRow("dual, mix 1 channel 4") << 1 << true << 1 << 4 << Writes{{volumeRegister(1, 4), 12}};
    QTest::newRow("single, channel 0") << 0 << false << 1 << 0 << Writes{{volumeRegister(2, 0), 12}};
    QTest::newRow("single, channel 3") << 0 << false << 0 << 3 << Writes{{volumeRegister(1, 3), 12}};
    QTest::newRow("no mode yet") << -1 << false << 1 << 0 << Writes{{volumeRegister(1, 0), 12}};
    QTest::newRow("mix 2 refused") << 1 << false << 2 << 0 << Writes{};
}

void TestDeviceKnobs::mixerTable()
{
    QFETCH(int, mode);
    QFETCH(bool, monitor);
    QFETCH(int, mix);
    QFETCH(int, channel);
    QFETCH(Writes, expected);
    KxKnobInterface* knobs = attach(DEVICE_ZD77);
    QVERIFY(knobs);
    if (mode >= 0)
        QCOMPARE(knobs->setMixerMode(mode, 0), 0);
    if (monitor)
        QCOMPARE(knobs->enableMonitor(true, 0, false), 0);
    QCOMPARE(knobs->isMonitor(), monitor);
    Bus::instance().clearLog();
    QCOMPARE(knobs->setMixerVolume(mix, channel, quint8(12), true), expected.isEmpty() ? -1 : 0);
    QTRY_COMPARE(volumeWrites(kSerial).size(), expected.size());
    QTest::qWait(expected.isEmpty() ? 150 : 0);
    QCOMPARE(volumeWrites(kSerial), expected);
}

void TestDeviceKnobs::deferredVolumeKeepsEveryChannel()
{
    KxKnobInterface* knobs = attach(DEVICE_ZD77);
    QVERIFY(knobs);
    // The three calls must land within the delay of each other. A busy
    // machine that holds the test between them makes the interface rightly
    // send in between; that round shows nothing and runs again.
    qint64 lastCallNs = 0;
    for (int round = 0;; ++round) {
        QVERIFY2(round < 5, "the machine held every round longer than the delay");
        Bus::instance().clearLog();
        const qint64 firstCallNs = Bus::instance().nowNs();
        QCOMPARE(knobs->setMixerVolume(0, 3, 80), 0);
        QCOMPARE(knobs->setMixerVolume(0, 3, 40), 0);  // replaces its own pending value
        // Read before the last call: its wait starts inside it.
        lastCallNs = Bus::instance().nowNs();
        QCOMPARE(knobs->setMixerVolume(1, 2, 50), 0);
        if (Bus::instance().nowNs() - firstCallNs < 50'000'000)
            break;
        QTest::qWait(300);
    }
    QTRY_COMPARE(volumeWrites(kSerial).size(), 2);
    QCOMPARE(volumeWrites(kSerial), (Writes{{volumeRegister(0, 3), 8}, {volumeRegister(1, 2), 10}}));
    // Nothing left the interface before 100 ms had passed since the last call.
    const qint64 firstNs = Bus::instance().log(ZdSim::TransferRecord::SetFeature).at(0).timeNs;
    QVERIFY2(firstNs - lastCallNs >= CoarseTimer::earliestNs(100),
             qPrintable(QString::number(double(firstNs - lastCallNs) / 1e6)));
    QTest::qWait(150);
    QCOMPARE(volumeWrites(kSerial).size(), 2);
}

void TestDeviceKnobs::percentToVolume_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("volume");
    QTest::newRow("100") << 100 << 20;
    QTest::newRow("99") << 99 << 19;
    QTest::newRow("50") << 50 << 10;
    QTest::newRow("4") << 4 << 0;
    QTest::newRow("5") << 5 << 1;
    QTest::newRow("0") << 0 << 0;
    // Outside the percent range: the nearest bound, never a wrapped byte.
    QTest::newRow("-5") << -5 << 0;
    QTest::newRow("150") << 150 << 20;
}

void TestDeviceKnobs::percentToVolume()
{
    QFETCH(int, percent);
    QFETCH(int, volume);
    QCOMPARE(int(KxKnobInterface::percentToVolume(percent)), volume);
}

void TestDeviceKnobs::deckNode()
{
    KxKnobInterface* knobs = attach(DEVICE_ZD77);
    QVERIFY(knobs);
    QCOMPARE(knobs->setMixerMode(1, 1), 0);
    QTRY_COMPARE(countWrites(kSerial, {0x01, 0x10, 0x21}), 1);
    AudioMixer::PluginAudioMixerNode node;
    for (int c = 0; c < 6; ++c)
        node.knobs << entry(1, c, 10 * (c + 1), c == 2 || c == 5);
    Bus::instance().clearLog();
    QCOMPARE(knobs->setMixerVolumeAndMute(node), 0);
    // Channel 0 at once, the rest of the deck in one volume update, then
    // every mute flag in one update; no other channel alone.
    QTRY_COMPARE(countWrites(kSerial, {0x01, 0x10, 0x11, 0x03}), 1);
    QCOMPARE(volumeWrites(kSerial), (Writes{{volumeRegister(1, 0), 2}}));
    const QList<QByteArray> writes = writesOf(kSerial);
    QCOMPARE(writes.size(), 3);
    QVERIFY(startsWith(writes[1], {0x01, 0x10, volumeRegister(1, 0), 0x07}));
    for (int c = 1; c < 6; ++c)
        QCOMPARE(int(quint8(writes[1][4 + c])), int(KxKnobInterface::percentToVolume(10 * (c + 1))));
    // Mixer 1: of channels 1 to 5, 2 and 5 muted.
    QCOMPARE(int(quint8(writes[2][5])) & 0b111110, 0b100100);

    // A node without channel entries sends nothing.
    Bus::instance().clearLog();
    QCOMPARE(knobs->setMixerVolumeAndMute(AudioMixer::PluginAudioMixerNode()), -1);
    QCOMPARE(knobs->setMixerMute(AudioMixer::PluginAudioMixerNode()), -1);
    // A deck outside 0 and 1 ends the node at once.
    AudioMixer::PluginAudioMixerNode bad;
    bad.knobs << entry(3, 1, 50);
    QCOMPARE(knobs->setMixerVolumeAndMute(bad), -1);
    QTest::qWait(150);
    QVERIFY(writesOf(kSerial).isEmpty());
}

void TestDeviceKnobs::monitorFromNode()
{
    KxKnobInterface* knobs = attach(DEVICE_ZD77);
    QVERIFY(knobs);
    QCOMPARE(knobs->setMixerMode(0, 0), 0);
    AudioMixer::PluginAudioMixerNode node;
    node.knobs << entry(0, 3, 90) << entry(0, 0, 60, false, true);
    Bus::instance().clearLog();
    QCOMPARE(knobs->enableMonitor(node), 0);
    QVERIFY(knobs->isMonitor());
    // Single mix, monitor on and not muted: microphone 2 coupled to both
    // mixes (sync 1), then the channel's volume to mixer 0 at once.
    QTRY_COMPARE(volumeWrites(kSerial).size(), 1);
    QCOMPARE(countWrites(kSerial, {0x01, 0x10, 0x22, 0x01, 0x12}), 1);
    QCOMPARE(volumeWrites(kSerial), (Writes{{volumeRegister(0, 0), 12}}));

    // Muted: sync 3 and volume 0.
    node.knobs[1].muted = true;
    Bus::instance().clearLog();
    QCOMPARE(knobs->enableMonitor(node, 0), 0);
    QTRY_COMPARE(volumeWrites(kSerial).size(), 1);
    QCOMPARE(countWrites(kSerial, {0x01, 0x10, 0x22, 0x01, 0x32}), 1);
    QCOMPARE(volumeWrites(kSerial), (Writes{{volumeRegister(0, 0), 0}}));

    // Dual mix on deck 1: microphone 1 alone.
    QCOMPARE(knobs->setMixerMode(1, 1), 0);
    Bus::instance().clearLog();
    QCOMPARE(knobs->enableMonitor(false, 1, false), 0);
    QVERIFY(!knobs->isMonitor());
    QTRY_COMPARE(countWrites(kSerial, {0x01, 0x10, 0x22, 0x01, 0x01}), 1);

    AudioMixer::PluginAudioMixerNode noChannel0;
    noChannel0.knobs << entry(0, 1, 50);
    QCOMPARE(knobs->enableMonitor(noChannel0, 0), -1);
}

void TestDeviceKnobs::mixerMute()
{
    KxKnobInterface* knobs = attach(DEVICE_ZD77);
    QVERIFY(knobs);
    // Mixer 1 on the device: channel 3 muted, the others not.
    m_fx.zd77.controller->setRegisters(0x10, 0x12, QByteArray(1, char(1 << 3)));
    bool muted = false;
    QCOMPARE(DeviceTest::onWorker([&] { return knobs->getMixerMute(1, 3, muted); }), 0);
    QVERIFY(muted);
    QCOMPARE(DeviceTest::onWorker([&] { return knobs->getMixerMute(1, 0, muted); }), 0);
    QVERIFY(!muted);
    // A channel outside 0..5 leaves the value alone.
    muted = true;
    QCOMPARE(DeviceTest::onWorker([&] { return knobs->getMixerMute(1, 6, muted); }), 0);
    QVERIFY(muted);
    QCOMPARE(DeviceTest::onWorker([&] { return knobs->getMixerMute(1, -4, muted); }), 0);
    QVERIFY(muted);
    QCOMPARE(knobs->getMixerMute(2, 0, muted), -1);

    Bus::instance().clearLog();
    QCOMPARE(knobs->setMixerMute(0, 4, true), 0);
    QTRY_COMPARE(countWrites(kSerial, {0x01, 0x10, 0x11, 0x01}), 1);
    QCOMPARE(int(quint8(writesOf(kSerial).last()[4])) & (1 << 4), 1 << 4);
}

void TestDeviceKnobs::sources()
{
    KxKnobInterface* knobs = attach(DEVICE_ZD77);
    QVERIFY(knobs);
    QCOMPARE(knobs->getLineOutSource(), -1);
    QCOMPARE(knobs->setLineOutSource(Zd77KnobButton::MIXER(3)), -1);
    QCOMPARE(knobs->setLineOutSource(Zd77KnobButton::MIXER_1), 0);
    QCOMPARE(knobs->getLineOutSource(), 1);
    QTRY_COMPARE(countWrites(kSerial, {0x01, 0x10, 0x14, 0x01, 1}), 1);

    // The headphone source answers false on success.
    QCOMPARE(knobs->setHeadphoneSource(Zd77KnobButton::MIXER_2), false);
    QCOMPARE(knobs->getHeadphoneSource(), 2);
    QTRY_COMPARE(countWrites(kSerial, {0x01, 0x10, 0x15, 0x01, 2}), 1);
    QCOMPARE(knobs->setHeadphoneSource(Zd77KnobButton::MIXER(-1)), true);
    // Queued: a write the device refuses is the engine's to log; the caller
    // keeps what it asked for, the controller what it had.
    m_fx.zd77.controller->injectFault(ZdSim::Fault::FeatureWriteError, 1);
    QCOMPARE(knobs->setHeadphoneSource(Zd77KnobButton::MIXER_0), false);
    QCOMPARE(knobs->getHeadphoneSource(), 0);
    QTRY_VERIFY(!m_fx.zd77.core->hasPendingOutput());
    QCOMPARE(m_fx.zd77.controller->registers(0x10, 0x15, 1), QByteArray(1, '\x02'));

    // Microphone modes: only mixer 2 is the stored source.
    QCOMPARE(knobs->setMicMode(Zd77KnobButton::MIXER_1, AudioMixer::MIC_SOURCE_PURE), 0);
    QCOMPARE(knobs->getMicSource(), -1);
    QCOMPARE(knobs->setMicSource(AudioMixer::MIC_SOURCE_EFFECT), 0);
    QCOMPARE(knobs->getMicSource(), 1);
    QCOMPARE(knobs->setMicSource(AudioMixer::MicSource(2)), -1);
    QCOMPARE(knobs->getMicSource(), 1);
    QCOMPARE(knobs->enableKnob(false), 0);
    QCOMPARE(knobs->enableKnob(true), 0);
}

void TestDeviceKnobs::refusals()
{
    KxKnobInterface* knobs = attach(DEVICE_ZD77);
    QVERIFY(knobs);
    AudioMixer::PluginAudioMixerNode node;
    node.knobs << entry(0, 0, 50);
    bool muted = false;
    const auto A = Zd44KnobButton::KNOB_0;
    const QList<QPair<const char*, std::function<int()>>> deviceCalls = {
        {"volume", [&] { return knobs->setMixerVolume(0, 1, quint8(5), true); }},
        {"mute", [&] { return knobs->setMixerMute(0, 1, true); }},
        {"get mute", [&] { return DeviceTest::onWorker([&] { return knobs->getMixerMute(0, 1, muted); }); }},
        {"update mute", [&] { return knobs->updateMixerMute(); }},
        {"node", [&] { return knobs->setMixerVolumeAndMute(node); }},
        {"mode", [&] { return knobs->setMixerMode(1, 0); }},
        {"monitor", [&] { return knobs->enableMonitor(node, 0); }},
        {"line out", [&] { return knobs->setLineOutSource(Zd77KnobButton::MIXER_0); }},
        {"headphone", [&] { return knobs->setHeadphoneSource(Zd77KnobButton::MIXER_0) ? -1 : 0; }},
        {"mic", [&] { return knobs->setMicSource(AudioMixer::MIC_SOURCE_PURE); }},
        {"enable knob", [&] { return knobs->enableKnob(true); }},
        {"ZD44 value", [&] { return knobs->setZd44KnobValue(A, 10); }},
        {"ZD44 mode", [&] { return knobs->setZd44KnobMode(A, Zd44KnobButton::KNOB_MODE_RELATIVE); }},
        {"ZD44 sync", [&] { return knobs->setZd44KnobSync(A, Zd44KnobButton::KNOB_1); }},
    };
    // While a firmware upgrade runs, every call that would reach the device.
    KxDeviceInterface::startFwUpgrade();
    for (const auto& [name, call] : deviceCalls)
        QVERIFY2(call() == -1, name);
    KxDeviceInterface::stopFwUpgrade();

    // ZD44 settings on a ZD77.
    QCOMPARE(knobs->setZd44KnobValue(A, 10), -11);
    QCOMPARE(knobs->setZd44KnobMode(A, Zd44KnobButton::KNOB_MODE_RELATIVE), -11);
    QCOMPARE(knobs->setZd44KnobSync(A, Zd44KnobButton::KNOB_1), -11);
    QCOMPARE(knobs->setZd44KnobStepAndBound(A, 1, 0, 10), -11);
    QCOMPARE(knobs->setZd44KnobValue2Buffer(A, 10), -1);

    // The device's own pacing delays a write by 100 ms or more.
    QTest::qWait(250);
    QVERIFY(writesOf(kSerial).isEmpty());
}

// ---------------------------------------------------------------- ZD44

void TestDeviceKnobs::zd44BufferedValues()
{
    KxKnobInterface* knobs = attach(DEVICE_ZD44);
    QVERIFY(knobs);
    const auto B = Zd44KnobButton::KNOB_1;
    QCOMPARE(knobs->setZd44KnobStepAndBound(B, 2, 0, 100), 0);
    // Each value comes 100 ms after the one before, well inside the 300 ms
    // the manager waits. A busy machine that holds the test past that makes
    // the manager rightly send an earlier value; that round runs again.
    qint64 lastCallNs = 0;
    for (int round = 0;; ++round) {
        QVERIFY2(round < 5, "the machine held every round longer than the wait");
        Bus::instance().clearLog();
        qint64 longestGapNs = 0;
        for (int value : {10, 20, 30}) {
            if (value != 10)
                QTest::qWait(100);
            const qint64 beforeNs = Bus::instance().nowNs();
            if (value != 10)
                longestGapNs = std::max(longestGapNs, beforeNs - lastCallNs);
            QCOMPARE(knobs->setZd44KnobValue2Buffer(B, value), 0);
            // The start of the call: its wait starts inside it.
            lastCallNs = beforeNs;
        }
        if (longestGapNs < 200'000'000)
            break;
        QTest::qWait(500);
    }
    const int valueRegister = 0x40 + 2 * 1;
    QTRY_COMPARE(countWrites(kSerial44, {0x01, 0x10, valueRegister, 0x02}), 1);
    QTRY_COMPARE(countWrites(kSerial44, {0x01, 0x10, valueRegister, 0x02, 30, 0}), 1);
    QTRY_COMPARE(countWrites(kSerial44, {0x01, 0x10, 0x4E + 2, 0x02, 2, 0}), 1);   // step
    QTRY_COMPARE(countWrites(kSerial44, {0x01, 0x10, 0x5C + 2, 0x02, 100, 0}), 1);  // maximum
    qint64 writeNs = 0;
    for (const ZdSim::TransferRecord& r : Bus::instance().log(ZdSim::TransferRecord::SetFeature))
        if (r.serial == kSerial44 && startsWith(r.data, {0x01, 0x10, valueRegister}))
            writeNs = r.timeNs;
    // 300 ms after the last value, as early as a coarse timer may come.
    QVERIFY2(writeNs - lastCallNs >= CoarseTimer::earliestNs(300),
             qPrintable(QString::number(double(writeNs - lastCallNs) / 1e6)));
    QTest::qWait(400);
    QTRY_COMPARE(countWrites(kSerial44, {0x01, 0x10, valueRegister, 0x02}), 1);
}

void TestDeviceKnobs::zd44KnobSettings()
{
    KxKnobInterface* knobs = attach(DEVICE_ZD44);
    QVERIFY(knobs);
    const auto C = Zd44KnobButton::KNOB_2;
    QCOMPARE(knobs->setZd44KnobStepAndBound(Zd44KnobButton::KNOB_NUM(4), 1, 0, 10), -1);
    QCOMPARE(knobs->setZd44KnobStepAndBound(C, 1, 10, 5), -1);  // max below min
    QCOMPARE(knobs->setZd44KnobStepAndBound(C, 3, 20, 80), 0);
    QCOMPARE(knobs->findZd44Knob(C)->step(), 3);

    // The knob's range goes to the device counted from 0.
    QCOMPARE(knobs->setZd44KnobValue(C, 50), 0);
    QTRY_COMPARE(countWrites(kSerial44, {0x01, 0x10, 0x40 + 4, 0x02, 30, 0}), 1);
    QTRY_COMPARE(countWrites(kSerial44, {0x01, 0x10, 0x5C + 4, 0x02, 60, 0}), 1);
    // The stored value follows the device's report, not the write.
    QCOMPARE(knobs->findZd44Knob(C)->value(), 0);

    Bus::instance().clearLog();
    // Outside minimum..maximum: refused, nothing sent (no wrapped position).
    QCOMPARE(knobs->setZd44KnobValue(C, 5), -1);
    QCOMPARE(knobs->setZd44KnobValue(C, 81), -1);
    QCOMPARE(knobs->setZd44KnobValue(Zd44KnobButton::KNOB_NUM(4), 30), -1);
    // The value the knob already holds: nothing sent.
    QVERIFY(knobs->findZd44Knob(C)->setValue(40));
    QCOMPARE(knobs->setZd44KnobValue(C, 40), 0);
    // Relative mode takes no value.
    QCOMPARE(knobs->setZd44KnobMode(C, Zd44KnobButton::KNOB_MODE_RELATIVE), 0);
    Bus::instance().clearLog();
    QCOMPARE(knobs->setZd44KnobValue(C, 50), -11);
    QCOMPARE(knobs->setZd44KnobValue2Buffer(C, 50), -11);
    QCOMPARE(knobs->setZd44KnobValue2Buffer(Zd44KnobButton::KNOB_NUM(4), 50), -1);
    QVERIFY(writesOf(kSerial44).isEmpty());

    // A mode the device refuses is kept on the knob all the same (its writes
    // are queued: the refusal is the engine's to log).
    m_fx.zd44.controller->injectFault(ZdSim::Fault::FeatureWriteError, -1);
    QCOMPARE(knobs->setZd44KnobMode(C, Zd44KnobButton::KNOB_MODE_ABSOLUTE), 0);
    QTRY_VERIFY(!m_fx.zd44.core->hasPendingOutput());
    m_fx.zd44.controller->clearFaults();
    QCOMPARE(knobs->findZd44Knob(C)->mode(), int(Zd44KnobButton::KNOB_MODE_ABSOLUTE));
    QCOMPARE(knobs->setZd44KnobMode(C, Zd44KnobButton::KNOB_MODE_ABSOLUTE), 0);

    // Coupling goes to the core unchecked; the core refuses what it does not know.
    QCOMPARE(knobs->setZd44KnobSync(Zd44KnobButton::KNOB_NUM(9), C), -9);
    // ZD77 operations on the ZD44 come back from the core.
    QCOMPARE(knobs->setLineOutSource(Zd77KnobButton::MIXER_0), -11);
}

QTEST_GUILESS_MAIN(TestDeviceKnobs)
#include "tst_device_knobs.moc"
