// The LEDs: the setting record (its command table and JSON text), and both
// models' LED interfaces on the wire: knob and surrounding groups coalesced per
// sync tick through the task thread, single function keys paced through their
// queue, the ZD44's knob-by-knob commands, the closing pattern and the
// refusal while the firmware is updated.

#include "DeviceTestSupport.h"
#include "CoarseTimer.h"
#include "device/KxButton.h"
#include "device/KxButtonInterface.h"
#include "device/KxLedInterface.h"
#include "device/Zd77DeviceImpl.h"

#include "OrvClock.h"

#include <QtTest/QtTest>

using namespace DeviceTest;
using ZdSim::Bus;

namespace {

// The two serials keep the controllers' traffic apart: initTestCase opens the fixture with both,
// and each wire check reads the writes of just one of them.
const QString kSerial = QStringLiteral("LEDS000000001");
const QString kSerial44 = QStringLiteral("LEDS44");

// Wire forms of the ZD77's LED writes: the knob rings (all), one function key
// (by its register), the surrounding LEDs. Red is byte 7 of a ring or key write.
bool isRingsWrite(const QByteArray& w) { return startsWith(w, {0x01, 0x10, 0xC0, 0x0A, 0x01, 0xC0}); }
// Byte 4 tells a key write (0x00) from a rings write (0x01). The register in byte 5 is left out of
// the prefix, so this matches any key; tests that care which key it was read byte 5 themselves.
bool isKeyWrite(const QByteArray& w) { return startsWith(w, {0x01, 0x10, 0xC0, 0x0A, 0x00}); }
bool isAroundWrite(const QByteArray& w) { return startsWith(w, {0x01, 0x10, 0xE0, 0x0A}); }
// Indexed by node index. The last two are not in rising order (index 2 is 0x3F, index 3 is 0x3E),
// so a register cannot be worked out as 0x3C plus the index.
const int kKeyRegister[4] = {0x3C, 0x3D, 0x3F, 0x3E};

// Filters a fresh copy of the controller's writes on each call and keeps their order, so
// QTRY_COMPARE can poll it until a write arrives.
QList<QByteArray> writesWhere(const QString& serial, bool (*pick)(const QByteArray&))
{
    QList<QByteArray> out;
    for (const QByteArray& w : writesOf(serial))
        if (pick(w))
            out << w;
    return out;
}

// Builds a setting in one expression. The node index has no parameter because it shares the speed
// field: a later setNodeIndex replaces the speed given here.
KxLedsGroupSetting setting(LedSetting::LED_SECTION section, LedSetting::LED_MODE mode, const QColor& color,
                           int speed = 0, bool peak = false)
{
    KxLedsGroupSetting s(section);
    s.setMode(mode);
    s.setColor(color);
    s.setSpeed(speed);
    s.setPeakEnable(peak);
    return s;
}

} // namespace

// QtTest runs the private slots in the order declared here, and takes ledControlTable_data as the
// row source of ledControlTable instead of running it as a test.
class TestDeviceLeds : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void ledControlTable_data();
    void ledControlTable();
    void textForms();

    void knobGroupCoalescedPerTick();
    void singleKeyQueue();
    void imageColourKeysResentOnEveryTick();
    void forcedKeyGroupThroughTaskThread();
    void zd77ClosingPattern();
    void syncWaitsForUpgradeEnd();
    void syncTimerRunsOnlyWhileASettingWaits();
    void zd44Knobs();

private:
    Zd77LedInterface* attach77();
    // Shared by all tests: opened once in initTestCase, released after each test, closed at the
    // end.
    InputFixture m_fx;
};

void TestDeviceLeds::initTestCase()
{
    // Intervals run at a tenth of their length, so the tests pass the interval constants through
    // OrvClock::scaled before waiting on them. The fixed milliseconds added to many waits are not
    // scaled; they leave room for threads and timers.
    OrvClock::setScale(0.1);
    QVERIFY(m_fx.open(kSerial, kSerial44));
}

// QtTest calls this after every test function and every data row, so it also runs after tests that
// never attached a device, such as ledControlTable.
void TestDeviceLeds::cleanup()
{
    m_fx.release();
}

void TestDeviceLeds::cleanupTestCase()
{
    m_fx.close();
}

// Returns null when attaching fails or the device has another kind of LED interface. QVERIFY
// cannot be used in a function that returns a value, so each caller has to check the pointer
// before using it.
Zd77LedInterface* TestDeviceLeds::attach77()
{
    KxDeviceInterface* device = m_fx.attach(DEVICE_ZD77);
    return device ? dynamic_cast<Zd77LedInterface*>(device->getLedInterface()) : nullptr;
}

// ---------------------------------------------------------------- record

void TestDeviceLeds::ledControlTable_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("peak");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("flash");
    QTest::addColumn<bool>("white");
    QTest::addColumn<bool>("withSpeed");

    // Indexed by section number: 1 (function keys) gives group 7, 2 (knobs) group 0, 3
    // (surrounding) group 12. Sections 0 and 4 both give 13.
    const int groups[] = {13, 7, 0, 12, 13};
    // mode -> flash mode (without, with peak), white, speed sent
    struct Mode { int flash; int peakFlash; bool white; bool speed; };
    // Indexed by mode number, so the order matters. The peak flag changes the outcome for mode 8
    // alone: flash mode 3 without it, 7 with it.
    const Mode modes[] = {{0, 0, false, false}, {3, 3, false, false}, {3, 3, false, false}, {2, 2, false, true},
                          {4, 4, true, true},   {1, 1, false, true},  {5, 5, true, true},   {6, 6, true, true},
                          {3, 7, false, false}, {0, 0, false, false}};
    // 5 sections, 10 modes and 2 peak states make 100 rows. Row "s2 m8 peak", for example, expects
    // group 0, flash mode 7, the colour kept and speed 0.
    for (int section = 0; section <= 4; ++section)
        for (int mode = 0; mode <= 9; ++mode)
            for (bool peak : {false, true}) {
                const Mode& m = modes[mode];
                QTest::addRow("s%d m%d%s", section, mode, peak ? " peak" : "")
                    << section << mode << peak << groups[section] << (peak ? m.peakFlash : m.flash) << m.white
                    << m.speed;
            }
}

void TestDeviceLeds::ledControlTable()
{
    QFETCH(int, section);
    QFETCH(int, mode);
    QFETCH(bool, peak);
    // Pure red shows whether the colour was replaced by white: red is 255 either way, while green
    // and blue go from 0 to 255. Speed 6 is not zero, so a speed that is left out shows as 0.
    const LedSetting s = setting(LedSetting::LED_SECTION(section), LedSetting::LED_MODE(mode), QColor(0xff0000), 6, peak);
    const KxSdk::LedControl c = s.getLedControl();
    QTEST(int(c.group), "group");
    QTEST(int(c.flashMode), "flash");
    QFETCH(bool, white);
    QCOMPARE(int(c.red), 255);
    QCOMPARE(int(c.green), white ? 255 : 0);
    QCOMPARE(int(c.blue), white ? 255 : 0);
    QFETCH(bool, withSpeed);
    QCOMPARE(int(c.speed), withSpeed ? 6 : 0);

    // A key index in the speed field never reaches the device in a single-LED mode.
    LedSetting key = setting(LedSetting::SECTION_FN_KEY, LedSetting::MODE_CONSTANT, Qt::red);
    key.setNodeIndex(2);
    QCOMPARE(key.getSpeed(), 2);
    QCOMPARE(int(key.getLedControl().group), 7);
    QCOMPARE(int(key.getLedControl().flashMode), 3);
    QCOMPARE(int(key.getLedControl().speed), 0);
}

void TestDeviceLeds::textForms()
{
    // The whole text is compared, so the order of the keys and the absence of spaces count as well
    // as the default values.
    const QString around = QStringLiteral(R"({"color":"#0000ff","mode":0,"peakEnable":false,"section":3,"speed":0})");
    QCOMPARE(LedSetting(LedSetting::SECTION_AROUND).toString(), around);

    // Colour, speed and peak flag all differ from the default text above, so a field lost on the
    // way out or back would show in the comparison.
    const LedSetting aura = setting(LedSetting::SECTION_AROUND, LedSetting::MODE_WAVE, QColor(0x12ab34), 6, true);
    LedSetting back;
    QVERIFY(back.fromString(aura.toString()));
    QCOMPARE(back.toString(), aura.toString());

    // A missing key leaves the record as it was; a text that is no object too.
    LedSetting kept = aura;
    // Only peakEnable is missing. The keys that are present hold another colour, section and
    // speed, so a record filled in halfway would fail the text comparison after the three
    // refusals.
    QVERIFY(!kept.fromString(QStringLiteral(R"({"color":"#ff0000","mode":1,"section":1,"speed":0})")));
    QVERIFY(!kept.fromString(QStringLiteral("[1,2]")));
    QVERIFY(!kept.fromString(QStringLiteral("{not json")));
    QCOMPARE(kept.toString(), aura.toString());

    // An extra key is ignored; colour names are taken; no colour writes back black.
    QVERIFY(kept.fromString(QStringLiteral(
        R"({"color":"blue","extra":7,"mode":8,"peakEnable":true,"section":2,"speed":3})")));
    QCOMPARE(kept.getColor(), QColor(0x0000ff));
    QCOMPARE(kept.getMode(), LedSetting::MODE_KNOB_LIGHT);
    QVERIFY(kept.getPeakEnable());
    // All keys are present, so the call succeeds although three values are unusable, and those do
    // not keep their old values: the colour becomes invalid, mode 1.5 becomes 0 (it was 8) and the
    // peak flag "yes" becomes false (it was true).
    QVERIFY(kept.fromString(QStringLiteral(
        R"({"color":"not a colour","mode":1.5,"peakEnable":"yes","section":2,"speed":3})")));
    QVERIFY(!kept.getColor().isValid());
    QCOMPARE(int(kept.getMode()), 0);
    QVERIFY(!kept.getPeakEnable());
    QCOMPARE(kept.toString(),
             QStringLiteral(R"({"color":"#000000","mode":0,"peakEnable":false,"section":2,"speed":3})"));
    // The invalid colour has to reach the device as black too, not just the text. The components
    // cannot be negative, so a sum of 0 means that each is 0.
    const KxSdk::LedControl black = kept.getLedControl();
    QCOMPARE(int(black.red) + black.green + black.blue, 0);
}

// ---------------------------------------------------------------- ZD77

void TestDeviceLeds::knobGroupCoalescedPerTick()
{
    Zd77LedInterface* leds = attach77();
    QVERIFY(leds);
    // Both calls come before the event loop runs again, so they fall into the same tick. One write
    // goes out, with the later colour: byte 7 is 0x22, and 0x11 never reaches the wire.
    leds->setLeds(setting(LedSetting::SECTION_KNOB, LedSetting::MODE_CONSTANT, QColor(0x110000)), false);
    leds->setLeds(setting(LedSetting::SECTION_KNOB, LedSetting::MODE_CONSTANT, QColor(0x220000)), false);
    QTRY_COMPARE(writesWhere(kSerial, isRingsWrite).size(), 1);
    QCOMPARE(quint8(writesWhere(kSerial, isRingsWrite).first()[7]), quint8(0x22));
    QCOMPARE(leds->getLeds(LedSetting::SECTION_KNOB).getColor(), QColor(0x220000));

    // The applied value again: nothing, unless forced.
    leds->setLeds(setting(LedSetting::SECTION_KNOB, LedSetting::MODE_CONSTANT, QColor(0x220000)), false);
    // That nothing is sent can only be shown by waiting: three scaled intervals plus a margin,
    // after which the count must still be 1.
    QTest::qWait(int(OrvClock::scaled(3 * KxLedInterface::kSyncIntervalMs)) + 300);
    QCOMPARE(writesWhere(kSerial, isRingsWrite).size(), 1);
    leds->setLeds(setting(LedSetting::SECTION_KNOB, LedSetting::MODE_CONSTANT, QColor(0x220000)), true);
    QTRY_COMPARE(writesWhere(kSerial, isRingsWrite).size(), 2);
    // An unknown section is ignored and getLeds of it is a default setting.
    leds->setLeds(setting(LedSetting::LED_SECTION(9), LedSetting::MODE_CONSTANT, Qt::red), true);
    QCOMPARE(leds->getLeds(LedSetting::SECTION_NONE), KxLedsGroupSetting(LedSetting::SECTION_NONE));

    // Back to the defaults without a send; the old value then differs again.
    QTest::qWait(int(OrvClock::scaled(2 * KxLedInterface::kSyncIntervalMs)) + 300);
    leds->restoreDefaultSetting();
    QCOMPARE(leds->getLeds(LedSetting::SECTION_KNOB), KxLedsGroupSetting(LedSetting::SECTION_KNOB));
    QTest::qWait(int(OrvClock::scaled(2 * KxLedInterface::kSyncIntervalMs)) + 300);
    QCOMPARE(writesWhere(kSerial, isRingsWrite).size(), 2);
    // The same unforced call was dropped earlier because this colour was already applied. It is
    // sent now, which shows that restoring the defaults also resets the value new settings are
    // compared with.
    leds->setLeds(setting(LedSetting::SECTION_KNOB, LedSetting::MODE_CONSTANT, QColor(0x220000)), false);
    QTRY_COMPARE(writesWhere(kSerial, isRingsWrite).size(), 3);
}

// Checks two rules of the key queue: repeated settings for one key collapse into the last one, and
// each restarts the wait; settings for different keys all go out, in the order of the calls.
void TestDeviceLeds::singleKeyQueue()
{
    Zd77LedInterface* leds = attach77();
    QVERIFY(leds);
    const qint64 gap = OrvClock::scaled(Zd77LedInterface::kKeyIntervalMs);
    auto key = [](int index, int red) {
        KxLedsGroupSetting s = setting(LedSetting::SECTION_FN_KEY, LedSetting::MODE_CONSTANT, QColor(red, 0, 0));
        s.setNodeIndex(index);
        return s;
    };
    // The start of the last call: the key's wait starts inside it.
    qint64 lastAt = 0;
    // The calls are a third of the interval apart, so the fourth comes about one whole interval
    // after the first. If the wait were not restarted by each call, the write would come too soon
    // after the last one and fail the time check below.
    for (int red : {0x11, 0x12, 0x13, 0x14}) {
        lastAt = Bus::instance().nowNs();
        leds->setLeds(key(2, red), false);
        QTest::qWait(int(gap / 3));
    }
    QTRY_COMPARE(writesWhere(kSerial, isKeyWrite).size(), 1);
    // Leaves time for a second write, which would mean that one of the earlier colours was still
    // queued.
    QTest::qWait(int(3 * gap));
    QList<QByteArray> keys = writesWhere(kSerial, isKeyWrite);
    QCOMPARE(keys.size(), 1);
    QCOMPARE(quint8(keys[0][5]), quint8(kKeyRegister[2]));
    QCOMPARE(quint8(keys[0][7]), quint8(0x14));
    for (const ZdSim::TransferRecord& r : Bus::instance().log(ZdSim::TransferRecord::SetFeature))
        if (isKeyWrite(r.data))
            QVERIFY2(r.timeNs - lastAt >= CoarseTimer::earliestNs(gap), // as early as a coarse timer may come
                     qPrintable(QString::number(double(r.timeNs - lastAt) / 1e6)));

    // Different keys keep their order; a node index outside 0..3 sends nothing.
    Bus::instance().clearLog();
    // Key 0 is set twice with key 1 in between, and both settings must go out: 0x23 does not
    // replace the waiting 0x21. Compare the four calls above, which followed each other for the
    // same key and became one write.
    leds->setLeds(key(0, 0x21), false);
    leds->setLeds(key(1, 0x22), false);
    leds->setLeds(key(0, 0x23), false);
    leds->setLeds(key(4, 0x24), false);
    // The setting with index 4 is still remembered as the section's current one, although it
    // causes no write.
    QCOMPARE(leds->getLeds(LedSetting::SECTION_FN_KEY).getNodeIndex(), 4);
    QTRY_COMPARE(writesWhere(kSerial, isKeyWrite).size(), 3);
    QTest::qWait(int(3 * gap));
    keys = writesWhere(kSerial, isKeyWrite);
    QCOMPARE(keys.size(), 3);
    const QList<QPair<int, int>> expected{{kKeyRegister[0], 0x21}, {kKeyRegister[1], 0x22}, {kKeyRegister[0], 0x23}};
    for (int i = 0; i < 3; ++i)
        QCOMPARE(qMakePair(int(quint8(keys[i][5])), int(quint8(keys[i][7]))), expected[i]);
}

// A key in image colour mode is sent again with each tick that another section causes, so the
// count of its writes follows the number of such ticks.
void TestDeviceLeds::imageColourKeysResentOnEveryTick()
{
    Zd77LedInterface* leds = attach77();
    QVERIFY(leds);
    KxLedsGroupSetting perKey = setting(LedSetting::SECTION_FN_KEY, LedSetting::MODE_IMAGE_COLOR, QColor(0x330000));
    perKey.setNodeIndex(1);
    leds->setLeds(perKey, false);
    // Counts the writes to key 1 alone, by its register 0x3D; the loop at the end checks that no
    // other key was written.
    auto keyOne = [] {
        int n = 0;
        for (const QByteArray& w : writesWhere(kSerial, isKeyWrite))
            n += quint8(w[5]) == kKeyRegister[1];
        return n;
    };
    QTRY_COMPARE(keyOne(), 1);
    // The colour changes with the round because an unchanged surrounding setting would be dropped
    // and cause no tick. The key's count goes from 1 to 2 and then to 3.
    for (int round = 1; round <= 2; ++round) {
        leds->setLeds(setting(LedSetting::SECTION_AROUND, LedSetting::MODE_BREATHE, QColor(round, 0, 0), 5), false);
        QTRY_COMPARE(keyOne(), 1 + round);
    }
    // Without anything making it dirty the key is not sent again.
    QTest::qWait(int(OrvClock::scaled(4 * KxLedInterface::kSyncIntervalMs)) + 300);
    QCOMPARE(keyOne(), 3);
    // The group of the keys never went through the task thread in this mode.
    for (const QByteArray& w : writesWhere(kSerial, isKeyWrite))
        QCOMPARE(quint8(w[5]), quint8(kKeyRegister[1]));
}

void TestDeviceLeds::forcedKeyGroupThroughTaskThread()
{
    Zd77LedInterface* leds = attach77();
    QVERIFY(leds);
    // The cast relies on attach77 having attached a ZD77. The refresh flags are cleared first, so
    // that finding them set at the end can only come from what happens in this test.
    KxButtonInterface* buttons = static_cast<Zd77DeviceImpl*>(m_fx.device)->getButtonInterface();
    for (int i = 0; i < 4; ++i)
        dynamic_cast<KxButton*>(buttons->findButton(i))->setRefresh(false);
    // A whole-group setting (no key index) forced: it waits for a tick that
    // something else made dirty and then goes out as group 7.
    KxLedsGroupSetting group = setting(LedSetting::SECTION_FN_KEY, LedSetting::MODE_BREATHE, QColor(0x550000), 4);
    // Force alone does not start a tick for the key group. The knob setting further down does, and
    // the waiting group goes out along with it.
    leds->setLeds(group, true);
    QTest::qWait(int(OrvClock::scaled(2 * KxLedInterface::kSyncIntervalMs)) + 100);
    QVERIFY(writesWhere(kSerial, isKeyWrite).isEmpty());
    leds->setLeds(setting(LedSetting::SECTION_KNOB, LedSetting::MODE_CONSTANT, QColor(0x010000)), false);
    QTRY_COMPARE(writesWhere(kSerial, isKeyWrite).size(), 4);
    // The order of the four keys is left open. Four writes to four different registers mean that
    // each key was written exactly once, and byte 7 shows that each got the red 0x55.
    QSet<int> registers;
    for (const QByteArray& w : writesWhere(kSerial, isKeyWrite)) {
        registers << quint8(w[5]);
        QCOMPARE(quint8(w[7]), quint8(0x55));
    }
    QCOMPARE(registers.size(), 4);
    for (int i = 0; i < 4; ++i)
        QVERIFY(dynamic_cast<KxButton*>(buttons->findButton(i))->isNeedRefresh());
}

void TestDeviceLeds::zd77ClosingPattern()
{
    Zd77LedInterface* leds = attach77();
    QVERIFY(leds);
    // Gives the surrounding LEDs an effect first, so that the closing pattern has something to
    // differ from and the remembered setting can be compared afterwards.
    leds->setLeds(setting(LedSetting::SECTION_AROUND, LedSetting::MODE_WAVE, Qt::red, 6), false);
    QTRY_VERIFY(!writesWhere(kSerial, isAroundWrite).isEmpty());
    // The surrounding LEDs are written twice. Without this wait the second write could land after
    // clearLog and be counted as part of the closing pattern.
    QTest::qWait(300);
    const KxLedsGroupSetting around = leds->getLeds(LedSetting::SECTION_AROUND);
    Bus::instance().clearLog();

    leds->setClosingLeds();
    QTRY_COMPARE(writesWhere(kSerial, isAroundWrite).size(), 2);  // the device takes the surrounding LEDs twice
    // Holds one letter for each run of equal writes, so k k k k r a a becomes k r a. Interleaved
    // kinds would give a longer list, such as k r k a, and fail.
    QList<QByteArray> order;
    for (const QByteArray& w : writesOf(kSerial)) {
        if (isKeyWrite(w) || isRingsWrite(w)) {
            QCOMPARE(quint8(w[12]), quint8(0));  // no effect
            QCOMPARE(quint8(w[9]), quint8(0xFF)); // blue
        } else if (isAroundWrite(w)) {
            QCOMPARE(quint8(w[5]), quint8(0x34)); // no effect
        } else {
            continue;
        }
        const char kind = isKeyWrite(w) ? 'k' : isRingsWrite(w) ? 'r' : 'a';
        if (order.isEmpty() || order.last() != QByteArray(1, kind))
            order << QByteArray(1, kind);
    }
    QCOMPARE(order, (QList<QByteArray>{"k", "r", "a"}));
    QCOMPARE(writesWhere(kSerial, isKeyWrite).size(), 4);
    // The closing pattern is sent past the remembered settings, so getLeds still returns the wave
    // set before it.
    QCOMPARE(leds->getLeds(LedSetting::SECTION_AROUND), around);
}

void TestDeviceLeds::syncWaitsForUpgradeEnd()
{
    Zd77LedInterface* leds = attach77();
    QVERIFY(leds);
    // Static calls, not tied to the attached device: the upgrade state lasts until stopFwUpgrade,
    // and later tests need it ended to see any writes.
    KxDeviceInterface::startFwUpgrade();
    // Takes both ways to the wire: the knob group waits for a sync tick, the single key goes
    // through the key queue. Neither may write during the upgrade.
    leds->setLeds(setting(LedSetting::SECTION_KNOB, LedSetting::MODE_BLINK, QColor(0x440000), 3), false);
    KxLedsGroupSetting key = setting(LedSetting::SECTION_FN_KEY, LedSetting::MODE_CONSTANT, Qt::green);
    key.setNodeIndex(0);
    leds->setLeds(key, false);
    QTest::qWait(int(OrvClock::scaled(3 * KxLedInterface::kSyncIntervalMs)) + 100);
    QVERIFY(writesWhere(kSerial, isRingsWrite).isEmpty());
    QVERIFY(writesWhere(kSerial, isKeyWrite).isEmpty());
    KxDeviceInterface::stopFwUpgrade();
    // The knob setting made during the upgrade was kept and goes out without another setLeds call.
    // What becomes of the key is not checked here.
    QTRY_COMPARE(writesWhere(kSerial, isRingsWrite).size(), 1);
    QCOMPARE(quint8(writesWhere(kSerial, isRingsWrite).first()[7]), quint8(0x44));
}

// The sync timer wakes the program only while a setting waits to be sent
// (through an upgrade too); with nothing waiting it stands still.
void TestDeviceLeds::syncTimerRunsOnlyWhileASettingWaits()
{
    Zd77LedInterface* leds = attach77();
    QVERIFY(leds);
    // The sync timer is found as the only QTimer directly below the interface. Another timer with
    // the same parent would make the size check fail before the wrong one could be watched.
    const QList<QTimer*> timers = leds->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(timers.size(), 1);
    QTimer* sync = timers.first();
    QTRY_VERIFY(!sync->isActive());
    leds->setLeds(setting(LedSetting::SECTION_AROUND, LedSetting::MODE_CONSTANT, QColor(0x550000)), false);
    // Checked before the event loop runs again, so setLeds itself must have started the timer.
    QVERIFY(sync->isActive());
    QTRY_VERIFY(!sync->isActive());
    QCOMPARE(leds->getLeds(LedSetting::SECTION_AROUND).getColor(), QColor(0x550000));

    KxDeviceInterface::startFwUpgrade();
    leds->setLeds(setting(LedSetting::SECTION_KNOB, LedSetting::MODE_CONSTANT, QColor(0x660000)), false);
    QTest::qWait(int(OrvClock::scaled(3 * KxLedInterface::kSyncIntervalMs)) + 100);
    // Nothing can be sent yet, but the timer has to keep running: its ticks are what notice the
    // end of the upgrade.
    QVERIFY(sync->isActive());
    KxDeviceInterface::stopFwUpgrade();
    QTRY_COMPARE(writesWhere(kSerial, isRingsWrite).size(), 1);
    QTRY_VERIFY(!sync->isActive());
}

// ---------------------------------------------------------------- ZD44

void TestDeviceLeds::zd44Knobs()
{
    KxDeviceInterface* device = m_fx.attach(DEVICE_ZD44);
    QVERIFY(device);
    KxLedInterface* leds = device->getLedInterface();
    QVERIFY(dynamic_cast<Zd44LedInterface*>(leds));
    KxSdk::KxCore* core = m_fx.zd44.core.get();

    // What the core itself sends for a command, for comparison.
    auto wireOf = [&](KxSdk::LedControl c) {
        Bus::instance().clearLog();
        core->setLedControl(c);
        QElapsedTimer t;
        t.start();
        while (writesOf(kSerial44).isEmpty() && t.elapsed() < 5000)
            QTest::qWait(5);
        QTest::qWait(300);
        return writesOf(kSerial44);
    };

    // Three different components, so that swapped colour channels would show.
    KxLedsGroupSetting knob = setting(LedSetting::SECTION_KNOB, LedSetting::MODE_CONSTANT, QColor(0x123456));
    knob.setNodeIndex(3);
    leds->setLeds(knob, false);  // at once, without a tick
    QTRY_VERIFY(!writesOf(kSerial44).isEmpty());
    QTest::qWait(300);
    const QList<QByteArray> sent = writesOf(kSerial44);
    KxSdk::LedControl expected = knob.getLedControl();
    // The record alone gives group 0 for the knob section, which means all knobs. A single knob is
    // addressed by its index plus one, here 3 + 1 = 4.
    expected.group = 4;
    QCOMPARE(sent, wireOf(expected));
    QCOMPARE(leds->getLeds(LedSetting::SECTION_KNOB), knob);

    // Other sections change nothing; a node index outside 0..3 is remembered, not sent.
    Bus::instance().clearLog();
    // Even forced, these two sections cause no write on this model, and getLeds of the surrounding
    // section returns the setting for SECTION_NONE.
    leds->setLeds(setting(LedSetting::SECTION_FN_KEY, LedSetting::MODE_CONSTANT, Qt::red), true);
    leds->setLeds(setting(LedSetting::SECTION_AROUND, LedSetting::MODE_CONSTANT, Qt::red), true);
    knob.setNodeIndex(7);
    leds->setLeds(knob, false);
    QTest::qWait(int(OrvClock::scaled(2 * KxLedInterface::kSyncIntervalMs)) + 300);
    QVERIFY(writesOf(kSerial44).isEmpty());
    QCOMPARE(leds->getLeds(LedSetting::SECTION_KNOB).getNodeIndex(), 7);
    QCOMPARE(leds->getLeds(LedSetting::SECTION_AROUND), KxLedsGroupSetting(LedSetting::SECTION_NONE));

    // Closing: all knob LEDs (group 0) without effect.
    Bus::instance().clearLog();
    leds->setClosingLeds();
    QTRY_VERIFY(!writesOf(kSerial44).isEmpty());
    QTest::qWait(300);
    const QList<QByteArray> closing = writesOf(kSerial44);
    // Checked twice: against the command of a default knob setting, and against one spelled out by
    // hand, so a changed default cannot alter the pattern unnoticed.
    QCOMPARE(closing, wireOf(KxLedsGroupSetting(LedSetting::SECTION_KNOB).getLedControl()));
    KxSdk::LedControl off;
    off.group = 0;
    off.blue = 0xFF;
    QCOMPARE(closing, wireOf(off));
}

// The tests need no window system, so a QCoreApplication is enough. The moc file has to be
// included after the class because its Q_OBJECT is in a source file, not a header.
QTEST_GUILESS_MAIN(TestDeviceLeds)
#include "tst_device_leds.moc"
