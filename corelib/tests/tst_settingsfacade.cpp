// The facade's model gates and knob argument mapping over initialised core
// objects of each model, and the one lock that guards the settings caches.

#include "SettingsTestSupport.h"

#include <QtTest/QtTest>
#include <atomic>
#include <memory>
#include <thread>

using namespace SettingsTest;
using M = KxSdk::KxCore;
using ZdSim::Bus;

using CoreOp = std::function<int(KxSdk::KxCore&)>;
Q_DECLARE_METATYPE(CoreOp)

namespace {
// Counts the logged SetFeature transfers of one device. The three cores share a single bus log, so
// a plain total would also count what the other two sent.
int writesTo(const QString& serial)
{
    int n = 0;
    for (const ZdSim::TransferRecord& r : Bus::instance().log(ZdSim::TransferRecord::SetFeature))
        n += r.serial == serial ? 1 : 0;
    return n;
}
} // namespace

// The cores are made once and serve the rows of modelGates and then knobArgumentMapping, so what
// one row changes stays in effect for the next. cachesShareOneLock builds a private object of its
// own for each row.
class TestSettingsFacade : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void modelGates_data();
    void modelGates();
    void knobArgumentMapping();
    void cachesShareOneLock_data();
    void cachesShareOneLock();

private:
    // The index ties things together: core i has the serial "F" plus i and the result expected[i]
    // in modelGates, so a new order here also means a new order of models and result columns.
    std::unique_ptr<KxSdk::KxCore> m_core[3]; // ZD77, ZD77L, ZD77G2
};

void TestSettingsFacade::initTestCase()
{
    Bus::instance().reset();
    const ZdSim::Model models[3] = {ZdSim::Model::ZD77, ZdSim::Model::ZD77L, ZdSim::Model::ZD77G2};
    for (int i = 0; i < 3; ++i) {
        const QString serial = QStringLiteral("F%1").arg(i);
        Bus::instance().plug(models[i], serial);
        m_core[i] = std::make_unique<KxSdk::KxCore>();
        QCOMPARE(m_core[i]->init(TestSupport::deviceIdOf(models[i], serial), TestSupport::openHandle(serial), false), 0);
    }
}

void TestSettingsFacade::cleanupTestCase()
{
    for (auto& c : m_core)
        c.reset();
}

// Each row gives one call and its result on the three models in m_core order. The rows expect -11
// where the model is refused and -9 where the argument is, which tells the two checks apart.
void TestSettingsFacade::modelGates_data()
{
    QTest::addColumn<CoreOp>("op");
    QTest::addColumn<int>("zd77");
    QTest::addColumn<int>("zd77l");
    QTest::addColumn<int>("g2");

    // Out-of-range arguments keep the admitted models from sending anything.
    QTest::newRow("attenuation gain") << CoreOp([](M& c) { return c.setAttenuationPGAGain(9); }) << -9 << -11 << -11;
    QTest::newRow("attenuation read") << CoreOp([](M& c) { int g, a, b; return c.getAttenuationPGAGain(g, a, b); }) << 0 << -11 << -11;
    QTest::newRow("microphone table read") << CoreOp([](M& c) { M::MIC_TABLE t; return c.getMicTable(t); }) << 0 << -11 << -11;
    QTest::newRow("audio-processor check") << CoreOp([](M& c) { return c.setCheckXmosEnable(false); }) << 0 << -11 << -11;
    QTest::newRow("main processor isp") << CoreOp([](M& c) { return c.setMCoreIspEnable(false); }) << 0 << -11 << -11;
    QTest::newRow("knob lock") << CoreOp([](M& c) { return c.enableKnob(true); }) << 0 << -11 << -11;
    QTest::newRow("line-out source read") << CoreOp([](M& c) { M::MIXER m; return c.getLineOutSource(m); }) << 0 << -11 << -11;
    QTest::newRow("mixer volume") << CoreOp([](M& c) { return c.setMixerVolume(M::MIXER(3), M::MIXER_CHANNEL_0, 1, true); }) << -9 << -11 << -11;
    QTest::newRow("mixer mute") << CoreOp([](M& c) { return c.setMixerMute(M::MIXER(3), M::MIXER_CHANNEL_0, true, true); }) << -9 << -11 << -11;
    QTest::newRow("mute update") << CoreOp([](M& c) { return c.updateMixerMute(M::MIXER(3)); }) << -9 << -11 << -11;
    QTest::newRow("volume maximum") << CoreOp([](M& c) { KxSdk::MixerVolume v; return c.getMixerVolumeMax(v); }) << 0 << -11 << -11;
    QTest::newRow("level minimum") << CoreOp([](M& c) { KxSdk::MixerLevel l; return c.getMixerLevelMin(l); }) << 0 << -11 << -11;
    QTest::newRow("level reporting") << CoreOp([](M& c) { return c.setMixerLevelEnable(false); }) << 0 << -11 << 0;
    QTest::newRow("microphone sync") << CoreOp([](M& c) { return c.setKnobControl(M::MIXER_MIC_1, M::MIXER_MIC_SYNC(2)); }) << -9 << -11 << -11;
    QTest::newRow("microphone mode read") << CoreOp([](M& c) { M::MIC_MODE m; return c.getKnobControl(M::MIXER_MIC_2, m); }) << 0 << -11 << -11;
    QTest::newRow("echo switch read") << CoreOp([](M& c) { bool b; return c.getEchoEnable(b); }) << 0 << -11 << -11;
    QTest::newRow("equaliser band 8") << CoreOp([](M& c) { return c.setEQ(KxEffect::Equalizer::BAND(8), KxEffect::Equalizer{}, true); }) << -9 << -11 << -11;
    QTest::newRow("compressor read") << CoreOp([](M& c) { KxEffect::DynamicRangeCompression a, b; int g; return c.getDRC(a, b, g); }) << 0 << -11 << -11;
    QTest::newRow("audio format") << CoreOp([](M& c) { KxSdk::AudioFormat f; return c.getAudioFormat(f); }) << -14 << -11 << -11;
    // The gates turn round here: the ZD77L is the admitted model, and KNOB(6) makes it answer -9
    // while the other two stop at -11.
    QTest::newRow("knob range") << CoreOp([](M& c) { return c.setKnob(M::KNOB(6), 1, 1, 10); }) << -11 << -9 << -11;
    QTest::newRow("knob mode read") << CoreOp([](M& c) { M::KNOB_MODE m; return c.getKnobMode(M::KNOB_0, m); }) << -11 << 0 << -11;
    QTest::newRow("knob sync") << CoreOp([](M& c) { return c.setKnobSync(M::KNOB_0, M::KNOB(7)); }) << -11 << -9 << -11;
    QTest::newRow("led group 13") << CoreOp([](M& c) { KxSdk::LedControl l; l.group = 13; return c.setLedControl(l); }) << -9 << -9 << -9;
    QTest::newRow("knob led level 11") << CoreOp([](M& c) { return c.setG2KnobLedLevel(M::KNOB_1, 11); }) << -9 << -9 << -9;
    QTest::newRow("back light 0") << CoreOp([](M& c) { return c.setBackLight(0); }) << -9 << -9 << -9;
    QTest::newRow("microphone 5 power") << CoreOp([](M& c) { return c.setMicPower(M::MIC(5), M::MIC_POWER_1); }) << -9 << -11 << -9;
    // The G2 accepts this call, so its report may still be queued when the next row starts; the
    // first barrier there waits for it.
    QTest::newRow("g2 mixer volume") << CoreOp([](M& c) { return c.setG2MixerVolume(M::G2_MIXER_0, M::G2_MIXER_CHANNEL_0, 5); }) << -11 << -11 << 0;
    QTest::newRow("g2 routing read") << CoreOp([](M& c) { bool b; return c.getG2MixerRouting(M::G2_MIXER_0, M::G2_MIXER_CHANNEL_0, b); }) << 0 << 0 << 0;
}

// A refused call is checked in the log as well as by its result: barrier, count, call, barrier,
// count again. The second barrier's own read logs one SetFeature, so with before = 4 a silent
// refusal ends at 5, and a call that sent one report would end at 6.
void TestSettingsFacade::modelGates()
{
    QFETCH(CoreOp, op);
    QFETCH(int, zd77);
    QFETCH(int, zd77l);
    QFETCH(int, g2);
    const int expected[3] = {zd77, zd77l, g2};
    // A synchronous read runs after every command queued before it: a barrier
    // between the writes of earlier operations and those of the one checked.
    auto barrier = [this](int i) {
        bool on = false;
        quint8 timeout = 0;
        return m_core[i]->getPowerSaving(on, timeout);
    };
    for (int i = 0; i < 3; ++i) {
        const QString serial = QStringLiteral("F%1").arg(i);
        // Without this wait a report queued by the previous row could reach the log after the
        // count was taken and be blamed on this operation.
        QCOMPARE(barrier(i), 0);
        const int before = writesTo(serial);
        QCOMPARE(op(*m_core[i]), expected[i]);
        // Results such as 0 or -14 skip the count, as an accepted operation may send reports of
        // its own.
        if (expected[i] == -11 || expected[i] == -9) {
            QCOMPARE(barrier(i), 0);
            QVERIFY2(writesTo(serial) == before + 1, "a refused operation sent a report");
        }
    }
}

void TestSettingsFacade::knobArgumentMapping()
{
    M& zd77l = *m_core[1];
    Bus::instance().clearLog();
    QCOMPARE(zd77l.setKnob(M::KNOB_2, 50, 5, 100), 0);
    // The last bytes of the reports are 0x64 = 100, 0x05 = 5 and 0x32 = 50: the maximum goes out
    // first, then the step, then the value, the reverse of the argument order. The reports may
    // leave after setKnob has returned, hence the polling compare.
    QTRY_COMPARE(sentReports(), (QStringList{"0110600264", "0110520205", "0110440232"}));
    unsigned short value = 0, step = 0, max = 0;
    QCOMPARE(zd77l.getKnob(M::KNOB_2, value, step, max), 0);
    QCOMPARE(int(value), 50);
    QCOMPARE(int(step), 5);
    QCOMPARE(int(max), 100);

    M& g2 = *m_core[2];
    Bus::instance().clearLog();
    // Setting the level only stores it: nothing is written, yet the getter returns 7. The level
    // travels with the later setLedControl of group 3, whose second write holds it in byte 6.
    QCOMPARE(g2.setG2KnobLedLevel(M::KNOB_2, 7), 0);
    QVERIFY(TestSupport::featureWrites().isEmpty());
    unsigned short level = 0;
    QCOMPARE(g2.getG2KnobLedLevel(M::KNOB_2, level), 0);
    QCOMPARE(int(level), 7);
    KxSdk::LedControl ring;
    ring.group = 3;
    QCOMPARE(g2.setLedControl(ring), 0);
    QTRY_COMPARE_WITH_TIMEOUT(TestSupport::featureWrites().size(), 2, 2000);
    QCOMPARE(int(quint8(TestSupport::featureWrites()[1][6])), 7);
}

void TestSettingsFacade::cachesShareOneLock_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<Op>("op");
    QTest::addColumn<QString>("owner");
    const int zd77 = M::MODEL_ZD77, zd77l = M::MODEL_ZD77L, g2 = M::MODEL_ZD77G2;
    QTest::newRow("mixer volume cache") << zd77 << Op([](KxCorePrivate& d) { return d.mixer().setMixerVolume(M::MIXER_0, M::MIXER_CHANNEL_1, 3, false); }) << "mixer";
    QTest::newRow("mixer mute cache") << zd77 << Op([](KxCorePrivate& d) { return d.mixer().setMixerMute(M::MIXER_0, M::MIXER_CHANNEL_1, true, false); }) << "mixer";
    QTest::newRow("line-out volume") << zd77 << Op([](KxCorePrivate& d) { return d.mixer().setLineOutVolume(3); }) << "mixer";
    QTest::newRow("knob assignment") << zd77 << Op([](KxCorePrivate& d) { return d.mixer().setKnobControl(M::MIXER_1, true); }) << "mixer";
    // Called on the private object and not on the mixer, but expected to wait for the mixer's lock
    // all the same.
    QTest::newRow("microphone power") << zd77 << Op([](KxCorePrivate& d) { return d.setMicPower(M::MIC_0, M::MIC_POWER_1); }) << "mixer";
    QTest::newRow("echo") << zd77 << Op([](KxCorePrivate& d) { return d.effects().setEcho(KxEffect::Echo{}); }) << "effects";
    QTest::newRow("equaliser") << zd77 << Op([](KxCorePrivate& d) { return d.effects().setEQ(KxEffect::Equalizer::BAND_0, KxEffect::Equalizer{}, false); }) << "effects";
    QTest::newRow("knob range") << zd77l << Op([](KxCorePrivate& d) { unsigned short a, b, c, e; return d.knobs().getKnob(M::KNOB_0, a, b, c, e); }) << "knobs";
    QTest::newRow("led ring") << zd77l << Op([](KxCorePrivate& d) { KxSdk::LedControl l; l.group = 1; return d.knobs().setLedControl(l); }) << "knobs";
    QTest::newRow("g2 mixer volume") << g2 << Op([](KxCorePrivate& d) { return d.g2().setG2MixerVolume(M::G2_MIXER_0, M::G2_MIXER_CHANNEL_0, 1); }) << "g2";
    QTest::newRow("g2 knob control") << g2 << Op([](KxCorePrivate& d) { return d.g2().updateG2KnobControl(); }) << "g2";
}

void TestSettingsFacade::cachesShareOneLock()
{
    // While another thread (the event reader) holds the lock of the component
    // that owns a cache, a caller's access to that cache waits for it.
    QFETCH(int, model);
    QFETCH(Op, op);
    QFETCH(QString, owner);
    KxCorePrivate d;
    Seam::setModel(d, KxCore::DEVICE_MODEL(model));
    // The last branch takes whatever name is left, so a row for a further component needs a branch
    // of its own, or the test would hold the G2 lock for it.
    QMutex& lock = owner == QLatin1String("mixer")     ? Seam::mutexOf(d.mixer())
                   : owner == QLatin1String("effects") ? Seam::mutexOf(d.effects())
                   : owner == QLatin1String("knobs")   ? Seam::mutexOf(d.knobs())
                                                       : Seam::mutexOf(d.g2());
    std::atomic<bool> done{false};
    lock.lock();
    // The op needs a thread of its own: this thread holds the lock, and a plain QMutex is not
    // recursive, so calling the op here would block for good. Its return code is dropped, since
    // only the waiting counts.
    std::thread caller([&] {
        op(d);
        done = true;
    });
    QThread::msleep(60);
    // Read before the unlock, because from then on the op may finish at any moment.
    const bool finishedWhileLocked = done.load();
    lock.unlock();
    // The join comes before the checks: a failing QVERIFY returns at once, and destroying a
    // std::thread that is still joinable ends the program.
    caller.join();
    QVERIFY(!finishedWhileLocked);
    QVERIFY(done.load());
}

QTEST_GUILESS_MAIN(TestSettingsFacade)
#include "tst_settingsfacade.moc"
