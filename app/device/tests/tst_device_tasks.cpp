// The device task thread against controllers on the virtual bus: latest-value
// collapsing, the pass order, what each model sends, the noise-gate threshold
// table, the equaliser switch step and stopping; and the mailbox's rules for
// payloads.

#include "DeviceTestSupport.h"
#include "device/DeviceMetaTypes.h"
#include "device/DeviceTaskMailbox.h"
#include "device/DeviceTaskThread.h"

#include "OrvClock.h"

#include <QtTest/QtTest>

#include <cmath>

using namespace DeviceTest;
using KxSdk::LedControl;
using ZdSim::Bus;

namespace {

const QString kSerial = QStringLiteral("TASK000000001");
const QString kSerial44 = QStringLiteral("TASK44");

LedControl led(qint32 group, quint8 red)
{
    LedControl c;
    c.group = group;
    c.red = red;
    c.green = 0x20;
    c.blue = 0x30;
    return c;
}

QVariant eqBand(int band, int type, int frequency, int gain)
{
    KxEffect::Equalizer eq;
    eq.type = type;
    eq.frequency = frequency;
    eq.gain = gain;
    return QVariantList{band, QVariant::fromValue(eq)};
}

// The 16-bit little-endian word at `at` of an audio-core frame's parameters.
int paramWord(const QByteArray& frame, int at)
{
    return int(qint16(quint16(quint8(frame[4 + at]) | quint8(frame[5 + at]) << 8)));
}

} // namespace

class TestDeviceTasks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void burstCollapsesIntoLastValue();
    void ledGroupsInPassOrder();
    void headphoneVolumeAloneOnce();
    void zd44PassStopsAfterBackLight();
    void reverbDiffusionInverted();
    void noiseGateThresholds_data();
    void noiseGateThresholds();
    void thresholdTable_data();
    void thresholdTable();
    void equaliserSwitchStep();
    void deleteInstanceWhileAsleep();
    void taskWithoutCoreIgnored();

    void mailboxDropsPayloads_data();
    void mailboxDropsPayloads();
    void mailboxResendMarks();
    void eqItemChangesOnlyOnDifference();

private:
    DeviceTaskThread* start(KxSdk::KxCore* core, KxDeviceType type = DEVICE_ZD77);
    void stop();
    // Starts a thread on the ZD77 whose first pass is held inside a core call.
    bool startHeld(PassHold& hold);
    // Stores a device sound and waits for it on the wire: every pass before it
    // has then run.
    bool settle(int sound);

    // Opening a controller takes about a second (the device paces its register
    // reads), so the test case shares one ZD77 and one ZD44; each test reads
    // the wire from its own start.
    Device m_device;
    Device m_zd44;
    qsizetype m_frameMark = 0;
    DeviceTaskThread* m_thread = nullptr;

    // The ZD77's audio-core frames of one opcode since this test began.
    QList<QByteArray> frames(quint8 opcode) const { return coreFrames(m_device.controller, opcode, m_frameMark); }
    int eqFrames() const;
};

void TestDeviceTasks::initTestCase()
{
    OrvClock::setScale(0.001);
    DeviceMetaTypes::registerDeviceRecords();
}

void TestDeviceTasks::init()
{
    if (!m_device.core) {
        Bus::instance().reset();
        m_device = openDevice(ZdSim::Model::ZD77, kSerial);
        m_zd44 = openDevice(ZdSim::Model::ZD77L, kSerial44, QStringLiteral("ZD44"));
        // The gate's parameters go out only while it is on.
        if (m_device.core)
            m_device.core->setNoiseGateEnable(true);
    }
    QVERIFY(m_device.core && m_zd44.core);
    Bus::instance().clearLog();
    m_frameMark = m_device.controller->audioCoreFrames().size();
}

void TestDeviceTasks::cleanup()
{
    stop();
}

void TestDeviceTasks::cleanupTestCase()
{
    m_device = Device();
    m_zd44 = Device();
}

DeviceTaskThread* TestDeviceTasks::start(KxSdk::KxCore* core, KxDeviceType type)
{
    m_thread = DeviceTaskThread::getInstance(core, type);
    return m_thread;
}

void TestDeviceTasks::stop()
{
    if (!m_thread)
        return;
    m_thread->deleteInstance();
    delete m_thread;
    m_thread = nullptr;
}

bool TestDeviceTasks::startHeld(PassHold& hold)
{
    start(m_device.core.get());
    hold.arm();
    m_thread->taskReceived(nullptr, TASK_HEADPHONE_SOURCE, 1);
    return hold.waitEntered();
}

int TestDeviceTasks::eqFrames() const
{
    int n = 0;
    for (quint8 op : {0x87, 0x88, 0x9C, 0xA3})
        n += int(frames(op).size());
    return n;
}

// Whether the device task thread sleeps in its wait for work, from the
// kernel's account of its state (Qt names the thread after its class).
static bool taskThreadAsleep()
{
    const QDir tasks(QStringLiteral("/proc/self/task"));
    int found = 0;
    bool asleep = false;
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(tid + QStringLiteral("/comm")));
        if (!comm.open(QIODevice::ReadOnly) || !comm.readAll().startsWith("DeviceTaskThrea"))
            continue;
        ++found;
        QFile stat(tasks.filePath(tid + QStringLiteral("/stat")));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const qsizetype name = line.lastIndexOf(')');
        asleep = name > 0 && line.size() > name + 2 && line.at(name + 2) == 'S';
    }
    return found == 1 && asleep;
}

bool TestDeviceTasks::settle(int sound)
{
    // The device sound is the last step of a pass and the core's command queue
    // keeps the order: once its frame is on the wire, so is all before it.
    auto sounds = [this, sound] {
        int n = 0;
        for (const QByteArray& f : frames(0x98))
            n += quint8(f[4]) == sound;
        return n;
    };
    const int before = sounds();
    m_thread->taskReceived(nullptr, TASK_SYSTEM_SOUND, sound);
    QElapsedTimer t;
    t.start();
    while (sounds() == before && t.elapsed() < 5000)
        QThread::msleep(2);
    return sounds() > before;
}

void TestDeviceTasks::burstCollapsesIntoLastValue()
{
    PassHold hold(m_device.controller);
    QVERIFY(startHeld(hold));
    KxEffect::Echo last;
    for (int i = 0; i < 10; ++i) {
        KxEffect::Echo echo;
        echo.time = 10.0 + i;
        echo.delay = 100 + 10 * i;
        m_thread->taskReceived(nullptr, TASK_ECHO, QVariant::fromValue(echo));
        last = echo;
    }
    hold.release();
    QVERIFY(settle(4));

    const QList<QByteArray> echoes = frames(0x94);
    QCOMPARE(echoes.size(), 1);
    // The one frame is what the core sends for the last record.
    QCOMPARE(m_device.core->setEcho(last), 0);
    QTRY_COMPARE(frames(0x94).size(), 2);
    QCOMPARE(echoes.first(), frames(0x94).last());
}

void TestDeviceTasks::ledGroupsInPassOrder()
{
    PassHold hold(m_device.controller);
    QVERIFY(startHeld(hold));
    for (qint32 group : {12, 7, 3, 0})
        m_thread->taskReceived(nullptr, TASK_LED_CONTROL, QVariant::fromValue(led(group, quint8(0x40 + group))));
    hold.release();
    QVERIFY(settle(4));

    int knobs = -1, firstKey = -1, keys = 0, firstAround = -1, group3 = 0;
    const QList<QByteArray> w = writesOf(kSerial);
    for (int i = 0; i < w.size(); ++i) {
        if (startsWith(w[i], {0x01, 0x10, 0xC0, 0x0A, 0x01, 0xC0}) && quint8(w[i][7]) == 0x40)
            knobs = i;
        if (startsWith(w[i], {0x01, 0x10, 0xC0, 0x0A, 0x00}) && quint8(w[i][7]) == 0x47) {
            keys++;
            if (firstKey < 0)
                firstKey = i;
        }
        if (startsWith(w[i], {0x01, 0x10, 0xE0, 0x0A}) && firstAround < 0)
            firstAround = i;
        group3 += startsWith(w[i], {0x01, 0x10, 0xC0, 0x0A, 0x01, 0x02});
    }
    QVERIFY(knobs >= 0);
    QCOMPARE(keys, 4); // the four function-key lights
    QVERIFY(knobs < firstKey && firstKey < firstAround);
    QCOMPARE(group3, 0);
}

void TestDeviceTasks::headphoneVolumeAloneOnce()
{
    start(m_device.core.get());
    m_thread->taskReceived(nullptr, TASK_HEADPHONE_VOLUME, 7);
    QTRY_COMPARE(countWrites(kSerial, {0x01, 0x10, 0x3C, 0x01, 7}), 1);
    QVERIFY(settle(9)); // a later pass: nothing of the first is sent again
    QCOMPARE(countWrites(kSerial, {0x01, 0x10, 0x3C, 0x01, 7}), 1);
    QCOMPARE(countWrites(kSerial, {0x01, 0x10, 0x3D}), 0); // no line-out volume
}

void TestDeviceTasks::zd44PassStopsAfterBackLight()
{
    const QString serial = kSerial44;
    const Device& zd44 = m_zd44;
    const qsizetype coreFramesBefore = zd44.controller->audioCoreFrames().size();
    TestSupport::LogCapture logs;
    start(zd44.core.get(), DEVICE_ZD44);
    m_thread->taskReceived(nullptr, TASK_LED_CONTROL, QVariant::fromValue(led(0, 0x11)));
    for (int id = TASK_HEADPHONE_SOURCE; id <= TASK_SYSTEM_SOUND; ++id) {
        if (id == TASK_MIC_GAINS)
            m_thread->taskReceived(nullptr, id, QVariantList{3, 40});
        else if (id == TASK_DRC)
            m_thread->taskReceived(nullptr, id, QVariantList{QVariant(), QVariant(), 2});
        else if (id == TASK_EQ_BAND)
            m_thread->taskReceived(nullptr, id, eqBand(2, 6, 1000, 3));
        else
            m_thread->taskReceived(nullptr, id, id % 2 == 0);
    }
    m_thread->taskReceived(nullptr, TASK_LED_CONTROL, QVariant::fromValue(led(12, 0x12)));
    m_thread->taskReceived(nullptr, TASK_BACK_LIGHT, 40);
    QTRY_COMPARE(countWrites(serial, {0x01, 0x0A, 40}), 1);
    QTRY_VERIFY(countWrites(serial, {0x01, 0x10, 0xE0, 0x0A}) > 0);
    QTest::qWait(50);

    for (const QByteArray& w : writesOf(serial)) {
        const bool led = startsWith(w, {0x01, 0x10, 0xC0, 0x0A}) || startsWith(w, {0x01, 0x10, 0xE0, 0x0A});
        QVERIFY2(led || startsWith(w, {0x01, 0x0A}), w.left(8).toHex(' ').constData());
    }
    QCOMPARE(zd44.controller->audioCoreFrames().size(), coreFramesBefore);
    // No call the ZD44 lacks was made (the core would have answered -11).
    for (const QString& line : TestSupport::LogCapture::captured())
        QVERIFY2(!line.contains(QLatin1String("DeviceTaskThread_")), qPrintable(line));
}

void TestDeviceTasks::reverbDiffusionInverted()
{
    start(m_device.core.get());
    KxEffect::Reverb reverb;
    reverb.diffusion = 0.3;
    m_thread->taskReceived(nullptr, TASK_REVERB, QVariant::fromValue(reverb));
    QVERIFY(settle(4));
    const QList<QByteArray> sent = frames(0x94);
    QCOMPARE(sent.size(), 1);
    reverb.diffusion = 0.7;
    QCOMPARE(m_device.core->setReverb(reverb), 0);
    QTRY_COMPARE(frames(0x94).size(), 2);
    QCOMPARE(sent.first(), frames(0x94).last());
}

void TestDeviceTasks::noiseGateThresholds_data()
{
    // Each row costs two paced frames on the wire; the table itself is
    // covered by thresholdTable.
    QTest::addColumn<double>("threshold");
    QTest::addColumn<double>("sent");
    QTest::newRow("-40 dB, key -34") << -40.0 << -31.0;
    QTest::newRow("-0.5 dB truncates to key 5") << -0.5 << 0.0;
    QTest::newRow("-30 dB, key -24 in line") << -30.0 << -26.0;
    QTest::newRow("-57 dB, key -51") << -57.0 << -36.833;
    QTest::newRow("-96 dB, key -90 outside") << -96.0 << -90.0;
}

void TestDeviceTasks::noiseGateThresholds()
{
    QFETCH(double, threshold);
    QFETCH(double, sent);
    start(m_device.core.get());
    KxEffect::NoiseGate gate;
    gate.openThreshold = threshold;
    gate.closeThreshold = threshold - 10.0;
    m_thread->taskReceived(nullptr, TASK_NOISE_GATE, QVariant::fromValue(gate));

    // Sent twice in a row, both thresholds mapped.
    QTRY_COMPARE(frames(0x9E).size(), 2);
    const QList<QByteArray> gates = frames(0x9E);
    QCOMPARE(gates.at(0), gates.at(1));
    auto word = [](double dB) { return qint16(std::trunc(std::pow(10.0, dB / 20.0) * 32767.0)); };
    QCOMPARE(paramWord(gates.last(), 0), word(sent));
    QCOMPARE(paramWord(gates.last(), 2), word(m_thread->getNoiseGateThresholdValue(int(threshold - 10.0 + 6.0))));
}

void TestDeviceTasks::thresholdTable_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<double>("value");
    const QList<QPair<int, double>> rows = {{7, 7.0},      {6, 0.0},       {4, 0.0},       {3, -1.0},
                                            {-18, -22.0},  {-19, -22.5},   {-23, -25.5},   {-24, -26.0},
                                            {-25, -26.5},  {-26, -27.0},   {-27, -27.5},   {-42, -35.0},
                                            {-43, -35.25}, {-46, -36.0},   {-47, -36.166}, {-52, -37.0},
                                            {-53, -38.0},  {-76, -61.0},   {-77, -77.0},   {-94, -94.0}};
    for (const auto& r : rows)
        QTest::addRow("key %d", r.first) << r.first << r.second;
}

void TestDeviceTasks::thresholdTable()
{
    QFETCH(int, key);
    QFETCH(double, value);
    start(nullptr);
    QCOMPARE(m_thread->getNoiseGateThresholdValue(key), value);
}

void TestDeviceTasks::equaliserSwitchStep()
{
    // The core starts from the equaliser off.
    QCOMPARE(m_device.core->setEQEnable(false), 0);
    QTRY_COMPARE(frames(0x9C).size(), 1);
    m_frameMark = m_device.controller->audioCoreFrames().size();

    start(m_device.core.get());
    // Wanted on while the core is off: the switch goes out with the band.
    m_thread->taskReceived(nullptr, TASK_EQ_BAND, eqBand(0, 6, 1000, 3));
    QVERIFY(settle(4));
    QCOMPARE(frames(0x9C).size(), 1);
    QCOMPARE(frames(0xA3).size(), 1);

    // Wanted on, core on, the same band again: neither the bands nor the switch.
    const int before = eqFrames();
    m_thread->taskReceived(nullptr, TASK_EQ_BAND, eqBand(0, 6, 1000, 3));
    QVERIFY(settle(5));
    QCOMPARE(eqFrames(), before);

    // A changed band goes out without the switch.
    m_thread->taskReceived(nullptr, TASK_EQ_BAND, eqBand(0, 6, 1000, -4));
    QVERIFY(settle(6));
    QCOMPARE(frames(0xA3).size(), 2);
    QCOMPARE(frames(0x9C).size(), 1);

    // Wanted off: the switch goes out with every pass.
    m_thread->taskReceived(nullptr, TASK_EQ_ENABLE, false);
    QTRY_COMPARE(frames(0x9C).size(), 2);
    QVERIFY(settle(8));
    QCOMPARE(frames(0x9C).size(), 3);
}

void TestDeviceTasks::deleteInstanceWhileAsleep()
{
    DeviceTaskThread* first = start(m_device.core.get());
    QCOMPARE(DeviceTaskThread::getInstance(nullptr, DEVICE_ZD44), first);
    m_thread->taskReceived(nullptr, TASK_EQ_ENABLE, false);
    QVERIFY(settle(4));
    QVERIFY(QTest::qWaitFor(taskThreadAsleep, 5000)); // the worker is asleep again
    const int switches = int(frames(0x9C).size());

    m_thread->deleteInstance();
    QVERIFY(first->isFinished());
    // One more pass: with the equaliser off it sends the switch once more.
    QTRY_COMPARE(frames(0x9C).size(), switches + 1);
    QTest::qWait(20);
    QCOMPARE(frames(0x9C).size(), switches + 1);

    // The next instance is a new, running thread on the new core.
    DeviceTaskThread* next = DeviceTaskThread::getInstance(m_zd44.core.get(), DEVICE_ZD44);
    QVERIFY(next != first);
    QVERIFY(next->isRunning());
    delete first;
    m_thread = next;
    m_thread->taskReceived(nullptr, TASK_BACK_LIGHT, 33);
    QTRY_COMPARE(countWrites(kSerial44, {0x01, 0x0A, 33}), 1);
    QCOMPARE(countWrites(kSerial, {0x01, 0x0A, 33}), 0);
}

void TestDeviceTasks::taskWithoutCoreIgnored()
{
    start(nullptr);
    m_thread->taskReceived(nullptr, TASK_HEADPHONE_VOLUME, 3);
    QTest::qWait(30);
    QVERIFY(writesOf(kSerial).isEmpty());
}

void TestDeviceTasks::mailboxDropsPayloads_data()
{
    KxEffect::DynamicRangeCompression drc;
    QTest::addColumn<int>("id");
    QTest::addColumn<QVariant>("payload");
    QTest::addColumn<bool>("kept");
    QTest::newRow("id 0") << 0 << QVariant(1) << false;
    QTest::newRow("id 20") << 20 << QVariant(1) << false;
    QTest::newRow("led group 0") << int(TASK_LED_CONTROL) << QVariant::fromValue(led(0, 1)) << true;
    QTest::newRow("led group 3") << int(TASK_LED_CONTROL) << QVariant::fromValue(led(3, 1)) << false;
    QTest::newRow("led of another type") << int(TASK_LED_CONTROL) << QVariant(0) << false;
    QTest::newRow("compressor of three") << int(TASK_DRC)
                                         << QVariant(QVariantList{QVariant::fromValue(drc), QVariant::fromValue(drc), 1})
                                         << true;
    QTest::newRow("compressor of two") << int(TASK_DRC)
                                       << QVariant(QVariantList{QVariant::fromValue(drc), QVariant::fromValue(drc)})
                                       << false;
    QTest::newRow("band 7") << int(TASK_EQ_BAND) << eqBand(7, 6, 500, 2) << true;
    QTest::newRow("band 8") << int(TASK_EQ_BAND) << eqBand(8, 6, 500, 2) << false;
    QTest::newRow("band -1") << int(TASK_EQ_BAND) << eqBand(-1, 6, 500, 2) << false;
    QTest::newRow("band list of one") << int(TASK_EQ_BAND) << QVariant(QVariantList{2}) << false;
    QTest::newRow("band equal to its item") << int(TASK_EQ_BAND) << eqBand(3, 0, 10, 0) << false;
    QTest::newRow("gains list of one") << int(TASK_MIC_GAINS) << QVariant(QVariantList{5}) << true;
}

void TestDeviceTasks::mailboxDropsPayloads()
{
    QFETCH(int, id);
    QFETCH(QVariant, payload);
    QFETCH(bool, kept);
    DeviceTaskMailbox box;
    QCOMPARE(box.store(id, payload), kept);
    QCOMPARE(box.hasWork(), kept);
    box.take();
    QVERIFY(!box.hasWork());
}

void TestDeviceTasks::mailboxResendMarks()
{
    DeviceTaskMailbox box;
    box.store(TASK_EQ_BAND, eqBand(2, 6, 800, 1));
    box.store(TASK_EQ_BAND, eqBand(5, 4, 200, -2));
    QCOMPARE(box.storedBands(), quint8(0x24));
    DeviceTaskValues first = box.take();
    QVERIFY(first.bands[2].isChanged() && first.bands[5].isChanged() && !first.bands[0].isChanged());

    // A mark alone wakes nobody; the next pass hands the marked bands again.
    box.markBandsForResend(box.storedBands());
    QVERIFY(!box.hasWork());
    box.store(TASK_BACK_LIGHT, 30);
    DeviceTaskValues next = box.take();
    QVERIFY(next.bands[2].isChanged() && next.bands[5].isChanged() && !next.bands[3].isChanged());
    QCOMPARE(next.bands[5].getEq().frequency, 200);
    QVERIFY(!box.take().bands[2].isChanged());
}

void TestDeviceTasks::eqItemChangesOnlyOnDifference()
{
    EqItem item;
    KxEffect::Equalizer eq;
    item.setItem(KxEffect::Equalizer::BAND_0, eq);
    QVERIFY(!item.isChanged());
    eq.q = 0.8;
    item.setEq(eq);
    QVERIFY(item.isChanged());
    item.setChanged(false);
    item.setBand(KxEffect::Equalizer::BAND_4);
    QVERIFY(item.isChanged());
    QCOMPARE(item.getBand(), KxEffect::Equalizer::BAND_4);
    QCOMPARE(item.getEq().q, 0.8);
}

QTEST_GUILESS_MAIN(TestDeviceTasks)
#include "tst_device_tasks.moc"
