// The device interface: the one instance per model, model names, init and
// uninit on a core of the virtual bus, the bus events it raises and their
// payloads (the level meters from the wire), the serial number and the
// firmware version texts.

#include "DeviceTestSupport.h"
#include "device/DeviceMetaTypes.h"
#include "device/DeviceTaskMailbox.h"
#include "device/KxBasicPart.h"
#include "device/MixerEventSlot.h"
#include "device/Zd77DeviceImpl.h"
#include "records/AppEventIds.h"
#include "records/OrvSlotList.h"

#include "OrvClock.h"
#include "ZdSimFirmware.h"
#include "ZdSimInput.h"

#include <QtCore/QJsonObject>
#include <QtCore/QPointer>
#include <QtTest/QtTest>

using namespace DeviceTest;
using ZdSim::Bus;

namespace {

// Names the simulated controller on the bus: openDevice(), reopen() and countWrites() take it. It
// is not the text getSN() returns, which serialNumber() sets separately on the firmware side.
const QString kSerial = QStringLiteral("IFACE00000001");
const QString kSerial44 = QStringLiteral("IFACE44");

// Fills the entries from index 0 and leaves the rest as the record's own initialisation has them;
// levelMeterMeans() expects such an entry to be 0. The index is not checked, so the list must not
// be longer than the level array.
KxSdk::MixerLevel levels(std::initializer_list<int> values)
{
    KxSdk::MixerLevel l;
    int i = 0;
    for (int v : values)
        l.level[i++] = quint16(v);
    return l;
}

} // namespace

// The two controllers last for the whole run, while the device object is made by the test that
// needs it and deleted in cleanup(). Qt Test runs the slots in the order declared, and a reopened
// controller stays as that test left it for the tests after it.
class TestDeviceInterface : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void oneInstancePerModel();
    void deviceType_data();
    void deviceType();
    void setTypeKeepsModels();
    void initAndUninit();
    void initWithoutCore();
    void events_data();
    void events();
    void levelMetersFromTheWire();
    void levelMeterMeans();
    void serialNumber();
    void partsAndCallsRefuseDuringUpgrade();
    void versionTexts();

private:
    KxDeviceInterface* make(KxDeviceType type);

    // Opening a controller takes about a second (the device paces its register
    // reads), so the test case shares one ZD77 and one ZD44.
    Device m_zd77;
    Device m_zd44;
};

void TestDeviceInterface::initTestCase()
{
    // The clock scale and the bus reset come before the first openDevice(), so both controllers
    // are opened on the scaled clock and on an empty bus.
    OrvClock::setScale(0.001);
    Bus::instance().reset();
    m_zd77 = openDevice(ZdSim::Model::ZD77, kSerial);
    m_zd44 = openDevice(ZdSim::Model::ZD77L, kSerial44, QStringLiteral("ZD44"));
    // A failure here makes Qt Test skip the test functions, so they can use both cores without a
    // null check.
    QVERIFY(m_zd77.core && m_zd44.core);
}

void TestDeviceInterface::init()
{
    // Tests compare exact write counts, so writes logged by an earlier test must not be left over.
    Bus::instance().clearLog();
    // The upgrade state is static and outlives the device object. Left on, it would make getSN(),
    // saveToFlash() and the version readers refuse in the next test.
    KxDeviceInterface::stopFwUpgrade();
}

// Runs after a failed test too. One delete serves both models: if a ZD44 object is current, asking
// for the ZD77 destroys it first, and the new object is then deleted.
void TestDeviceInterface::cleanup()
{
    // The device object goes before the core objects it was initialised on.
    delete KxDeviceInterface::getInstance(DEVICE_ZD77);
    KxDeviceInterface::stopFwUpgrade();
}

// The last cleanup() has already deleted the device object, so nothing refers to the cores when
// they are dropped here.
void TestDeviceInterface::cleanupTestCase()
{
    m_zd77 = Device();
    m_zd44 = Device();
}

// The pointer is valid only until another model is asked for, because that call destroys the
// current object. A test may also delete it, after which the next call makes a new one.
KxDeviceInterface* TestDeviceInterface::make(KxDeviceType type)
{
    return KxDeviceInterface::getInstance(type);
}

void TestDeviceInterface::oneInstancePerModel()
{
    // QPointer turns null when its object is destroyed, which is how the checks below see that the
    // old instance is gone.
    QPointer<KxDeviceInterface> zd77 = make(DEVICE_ZD77);
    QVERIFY(zd77);
    // The level record travels queued and in payloads under its own name.
    QVERIFY(QMetaType::fromName("KxSdk::MixerLevel").isValid());
    QCOMPARE(make(DEVICE_ZD77), zd77.data());
    QVERIFY(qobject_cast<Zd77DeviceImpl*>(zd77.data()));
    QCOMPARE(zd77->getDeviceType(), DEVICE_ZD77);

    QPointer<KxDeviceInterface> zd44 = make(DEVICE_ZD44);
    QVERIFY(!zd77);
    QVERIFY(zd44);
    QCOMPARE(zd44->getDeviceType(), DEVICE_ZD44);
    quint16 vendor = 0, product = 0;
    // Starts non-empty so that the check below proves getUniqueId() cleared it.
    QString id = QStringLiteral("x");
    zd44->getUniqueId(vendor, product, id);
    QCOMPARE(vendor, quint16(ZD77_VENDOR_ID));
    QCOMPARE(product, quint16(0x9201));
    QVERIFY(id.isEmpty());

    TestSupport::LogCapture logs;
    // An unknown type gives null, yet the current ZD44 object is destroyed all the same. The next
    // valid request works again.
    QVERIFY(!make(KxDeviceType(0)));
    QVERIFY(!zd44);
    QVERIFY(TestSupport::LogCapture::captured().contains(QStringLiteral("[KxDeviceInterface::getInstance] Unknown device 0")));
    QVERIFY(make(DEVICE_ZD77));
}

void TestDeviceInterface::deviceType_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::newRow("ZD77") << "ZD77" << 1;
    QTest::newRow("ZD77L") << "Orvane ZD77L" << 2;
    QTest::newRow("ZD44") << "ZD44" << 2;
    // Names are matched with case, and a name that is not recognised falls back to type 1 instead
    // of being rejected. The empty name and "ZD77 G2" end the same way.
    QTest::newRow("lower-case zd44") << "zd44" << 1;
    QTest::newRow("empty") << "" << 1;
    QTest::newRow("ZD77 G2") << "ZD77 G2" << 1;
}

void TestDeviceInterface::deviceType()
{
    QFETCH(QString, name);
    QFETCH(int, type);
    QCOMPARE(int(KxDeviceInterface::deviceType(name)), type);
    // deviceName() is not the inverse of deviceType(): type 1 gives "ZD77", but type 2 gives an
    // empty text.
    QCOMPARE(KxDeviceInterface::deviceName(KxDeviceType(type)), type == 1 ? QStringLiteral("ZD77") : QString());
}

void TestDeviceInterface::setTypeKeepsModels()
{
    KxDeviceInterface* d = make(DEVICE_ZD77);
    d->setType(DEVICE_ZD44);
    QCOMPARE(d->getDeviceType(), DEVICE_ZD44);
    // A value outside the known models is ignored and the type set before it stays. The object
    // itself is the same throughout; only its reported type changes.
    d->setType(KxDeviceType(3));
    QCOMPARE(d->getDeviceType(), DEVICE_ZD44);
    d->setType(DEVICE_ZD77);
    QCOMPARE(d->getDeviceType(), DEVICE_ZD77);
}

void TestDeviceInterface::initAndUninit()
{
    Device& dev = m_zd77;
    KxDeviceInterface* d = make(DEVICE_ZD77);
    d->uninit(); // never initialised: nothing to release
    QVERIFY(d->init(dev.core.get()));
    // The object's own task route reaches the wire through the task thread.
    emit d->deviceTask(d, TASK_HEADPHONE_VOLUME, 6);
    // The write comes from another thread, so the count is polled. The last byte is the volume,
    // and 6, 8 and 9 are used in turn so that a late write cannot be counted for the wrong step.
    QTRY_COMPARE(countWrites(kSerial, {0x01, 0x10, 0x3C, 0x01, 6}), 1);

    d->uninit();
    // A second uninit() must do nothing, as the first has already released the core and the task
    // thread.
    d->uninit();
    emit d->deviceTask(d, TASK_HEADPHONE_VOLUME, 8);
    // A write that must not happen cannot be polled for, so the test gives it a fixed time to
    // appear before counting.
    QTest::qWait(30);
    QCOMPARE(countWrites(kSerial, {0x01, 0x10, 0x3C, 0x01, 8}), 0);
    QString serial = QStringLiteral("untouched");
    QVERIFY(!d->getSN(serial)); // no core after uninit
    QCOMPARE(serial, QStringLiteral("untouched"));

    // Initialised again on the next connection, with a new task thread.
    QVERIFY(d->init(dev.core.get()));
    emit d->deviceTask(d, TASK_HEADPHONE_VOLUME, 9);
    QTRY_COMPARE(countWrites(kSerial, {0x01, 0x10, 0x3C, 0x01, 9}), 1);
}

void TestDeviceInterface::initWithoutCore()
{
    TestSupport::LogCapture logs;
    // The expected log line carries the signature of the ZD44 override, so it also shows which
    // class refused the null core.
    QVERIFY(!make(DEVICE_ZD44)->init(nullptr));
    QVERIFY(TestSupport::LogCapture::captured().contains(
        QStringLiteral("[virtual bool Zd44DeviceImpl::init(KxSdk::KxCore *)] memory allocate failed.")));
}

// "call" picks the handler in events(). "event" is passed on only for button, swipe and knob; the
// other rows leave it 0. An expected value of -1 means that nothing may be dispatched, and the
// payload is then not looked at.
void TestDeviceInterface::events_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("event");
    QTest::addColumn<int>("expected");
    QTest::addColumn<QVariant>("payload");
    using CB = ClickableButton;
    QTest::newRow("key press") << "button" << int(CB::KEY_PRESS) << 254 << QVariant(2);
    QTest::newRow("key release") << "button" << int(CB::KEY_RELEASE) << 255 << QVariant(2);
    QTest::newRow("click") << "button" << int(CB::SHORT_PRESS) << 256 << QVariant(2);
    QTest::newRow("held a second") << "button" << int(CB::OVER_SHORT_PRESS) << 257 << QVariant(2);
    QTest::newRow("long press") << "button" << int(CB::LONG_PRESS) << -1 << QVariant();
    QTest::newRow("cell down") << "down" << 0 << 258 << QVariant(QVariantList{0, 3, 1});
    // Both values are exact in binary, so comparing them needs no tolerance.
    QTest::newRow("touch point") << "point" << 0 << 259 << QVariant(QVariantList{0.125f, 0.5f});
    QTest::newRow("cell up") << "up" << 0 << 260 << QVariant(QVariantList{0, 3, 1});
    QTest::newRow("cell tapped") << "tap" << 0 << 261 << QVariant(QVariantList{0, 3, 1});
    QTest::newRow("swipe") << "swipe" << int(Screen::EVENT_GESTURE_LEFT) << 262 << QVariant(QVariantList{0, 2});
    QTest::newRow("knob press") << "knob" << int(CB::KEY_PRESS) << 263 << QVariant(2);
    // Unlike a button, a knob reports only the press: its release and click raise no event.
    QTest::newRow("knob release") << "knob" << int(CB::KEY_RELEASE) << -1 << QVariant();
    QTest::newRow("knob click") << "knob" << int(CB::SHORT_PRESS) << -1 << QVariant();
    QTest::newRow("knob turned") << "turn" << 0 << 264 << QVariant(QVariantList{2, -1});
}

void TestDeviceInterface::events()
{
    QFETCH(QString, call);
    QFETCH(int, event);
    QFETCH(int, expected);
    QFETCH(QVariant, payload);
    // The handlers are called directly on the implementation class, without init(). Dispatch
    // therefore needs no core and happens within the call, so the spy is read without waiting.
    auto* d = static_cast<Zd77DeviceImpl*>(make(DEVICE_ZD77));
    QSignalSpy spy(d, &KxDeviceInterface::eventDidDispatch);
    if (call == QLatin1String("button"))
        d->onButtonEvent(2, ClickableButton::Event(event));
    else if (call == QLatin1String("down"))
        d->onScreenKeyDown(0, 3, 1);
    else if (call == QLatin1String("point"))
        d->onScreenKeyDownCoordinate(0.125f, 0.5f);
    else if (call == QLatin1String("up"))
        d->onScreenKeyUp(0, 3, 1);
    else if (call == QLatin1String("tap"))
        d->onScreenTriggered(0, 3, 1);
    else if (call == QLatin1String("swipe"))
        d->onScreenEvent(0, Screen::EVENT(event));
    else if (call == QLatin1String("knob"))
        d->onKnobEvent(2, ClickableButton::Event(event));
    else if (call == QLatin1String("turn"))
        d->onKnobTurned(2, -1);

    // Must return here: with no event recorded, spy[0] below would be out of range.
    if (expected < 0) {
        QCOMPARE(spy.size(), 0);
        return;
    }
    QCOMPARE(spy.size(), 1);
    QCOMPARE(spy[0][0].value<QObject*>(), d);
    QCOMPARE(spy[0][1].toInt(), expected);
    QCOMPARE(spy[0][2].value<QVariant>(), payload);
    // QVariant treats a float and a double of equal value as equal, so the payload comparison
    // alone would not notice a changed type.
    if (call == QLatin1String("point"))
        QCOMPARE(spy[0][2].toList().at(0).metaType(), QMetaType::fromType<float>());
}

void TestDeviceInterface::levelMetersFromTheWire()
{
    Device& dev = m_zd77;
    // Full volume on every channel of the two mixes, so the levels are not zero.
    for (int m = 0; m < 3; ++m)
        for (int c = 0; c < 6; ++c)
            dev.core->setMixerVolume(KxSdk::KxCore::MIXER(m), KxSdk::KxCore::MIXER_CHANNEL(c), 20, false);
    KxDeviceInterface* d = make(DEVICE_ZD77);
    QVERIFY(d->init(dev.core.get()));
    QSignalSpy core(dev.core.get(), &KxSdk::KxCore::mixerLevel);
    QSignalSpy events(d, &KxDeviceInterface::eventDidDispatch);

    // One input report carries levels for two mixes, and the core raises a separate mixerLevel
    // signal for each.
    dev.controller->injectInput(ZdSim::InputReport().level(1, 9000, 30000).level(4, 20000, 700).bytes());
    QTRY_COMPARE(events.size(), 2); // one per reported mix
    // No waiting is needed: each device event results from a core signal, so both signals are
    // recorded by now. Entry i of one spy belongs to entry i of the other.
    QCOMPARE(core.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const auto left = core[i][1].value<KxSdk::MixerLevel>();
        const auto right = core[i][2].value<KxSdk::MixerLevel>();
        QCOMPARE(events[i][1].toInt(), int(DEVICE_EVENT_MIXER_LEVEL));
        const QVariantList list = events[i][2].toList();
        QCOMPARE(list.size(), 100);
        QCOMPARE(list.at(MixerEventSlot::Deck).toInt(), core[i][0].toInt());
        const auto mean = list.at(MixerEventSlot::Levels).value<KxSdk::MixerLevel>();
        int nonZero = 0;
        for (int c = 0; c < 6; ++c) {
            // The expected mean is worked out from the core's own left and right values, so the
            // test does not depend on how the core scales the raw report. Integer division drops
            // the half.
            QCOMPARE(int(mean.level[c]), (left.level[c] + right.level[c]) / 2);
            nonZero += mean.level[c] != 0;
        }
        // Without this, a run in which all levels were zero would pass the comparison above.
        QVERIFY(nonZero > 0);
        QCOMPARE(list.at(MixerEventSlot::OutputLevel).toInt(), (core[i][3].toInt() + core[i][4].toInt()) / 2);
        int filled = 0;
        for (const QVariant& v : list)
            filled += v.isValid();
        // Only the deck, levels and output level slots hold a value; the other 97 stay invalid.
        QCOMPARE(filled, 3);
    }
}

void TestDeviceInterface::levelMeterMeans()
{
    Device& dev = m_zd77;
    KxDeviceInterface* d = make(DEVICE_ZD77);
    QVERIFY(d->init(dev.core.get()));
    QSignalSpy events(d, &KxDeviceInterface::eventDidDispatch);
    // Raised by hand to have known numbers with odd sums: (10 + 11) / 2 gives 10, (99 + 100) / 2
    // gives 99 and the output (3 + 4) / 2 gives 3, so means round down. Entry 2 was not set on
    // either side and stays 0.
    emit dev.core->mixerLevel(1, levels({10, 99}), levels({11, 100}), 3, 4);
    QTRY_COMPARE(events.size(), 1);
    const QVariantList list = events[0][2].toList();
    QCOMPARE(list.size(), 100);
    QCOMPARE(OrvSlotList::value(list, MixerEventSlot::Deck).toInt(), 1);
    const auto mean = OrvSlotList::value(list, MixerEventSlot::Levels).value<KxSdk::MixerLevel>();
    QCOMPARE(mean.level[0], quint16(10));
    QCOMPARE(mean.level[1], quint16(99));
    QCOMPARE(mean.level[2], quint16(0));
    QCOMPARE(OrvSlotList::value(list, MixerEventSlot::OutputLevel).toInt(), 3);
}

void TestDeviceInterface::serialNumber()
{
    Device& dev = m_zd77;
    // Set before reopen(), otherwise the core would still hold the serial number of the earlier
    // opening.
    ZdSim::FirmwareSide::of(kSerial)->setPrimarySerial(QByteArray("SN77000000042"));
    // The serial number is read as the controller is opened.
    QCOMPARE(reopen(dev, ZdSim::Model::ZD77, kSerial), 0);
    KxDeviceInterface* d = make(DEVICE_ZD77);
    QVERIFY(d->init(dev.core.get()));
    QString serial;
    QVERIFY(d->getSN(serial));
    QCOMPARE(serial, QStringLiteral("SN77000000042"));

    KxDeviceInterface::startFwUpgrade();
    serial = QStringLiteral("kept");
    // A refused call returns false and leaves the caller's text alone, so "kept" must survive.
    QVERIFY(!d->getSN(serial));
    QCOMPARE(serial, QStringLiteral("kept"));
    KxDeviceInterface::stopFwUpgrade();

    // A controller that did not answer as it was opened.
    TestSupport::LogCapture logs;
    dev.controller->injectFault(ZdSim::Fault::FeatureNoAnswer, -1);
    delete KxDeviceInterface::getInstance(DEVICE_ZD77); // before its core object
    // Opening still succeeds with 0 although the reads get no answer; the failure shows only
    // later, in getSN().
    QCOMPARE(reopen(dev, ZdSim::Model::ZD77, kSerial), 0);
    // Cleared before getSN() is called, so its failure must come from what was stored at opening
    // and not from a new read.
    dev.controller->clearFaults();
    d = make(DEVICE_ZD77);
    QVERIFY(d->init(dev.core.get()));
    QVERIFY(!d->getSN(serial));
    QCOMPARE(serial, QStringLiteral("kept"));
    QVERIFY(TestSupport::LogCapture::captured().contains(
        QStringLiteral("[bool KxDeviceInterface::getSN(QString &)] get N9h26 serial number failed.")));
}

void TestDeviceInterface::partsAndCallsRefuseDuringUpgrade()
{
    Device& dev = m_zd77;
    KxDeviceInterface* d = make(DEVICE_ZD77);
    QVERIFY(d->init(dev.core.get()));
    // This and getDriverVersion() succeed first, so the refusals further down can only be due to
    // the upgrade state.
    QVERIFY(d->saveToFlash());
    QString version = QStringLiteral("kept");
    QVERIFY(d->getDriverVersion(version));
    const KxBasicPart part(dev.core.get(), d);
    // A part learns of the upgrade through its device object. With none it answers false, even
    // while an upgrade is running.
    const KxBasicPart orphan(dev.core.get(), nullptr);
    QVERIFY(!part.isUpgradingFw());
    // Left on at the end of the test; cleanup() turns it off.
    KxDeviceInterface::startFwUpgrade();
    QVERIFY(part.isUpgradingFw());
    QVERIFY(!orphan.isUpgradingFw());
    QVERIFY(!d->saveToFlash());
    version = QStringLiteral("kept");
    QVERIFY(!d->getDriverVersion(version));
    QCOMPARE(version, QStringLiteral("kept"));
}

void TestDeviceInterface::versionTexts()
{
    Device& zd77 = m_zd77;
    Device& zd44 = m_zd44;
    setVersions(zd77.controller, {21, 4, 29, 18}, {1, 2, 3, 4}, {0, 1, 0, 9}, {1, 0, 2, 5}, 26, 87);
    // The third group is set to 7s, which must not turn up for the ZD44: its text has no such
    // field, and getXmosVersion() succeeds with 0.
    setVersions(zd44.controller, {21, 4, 29, 18}, {1, 2, 3, 4}, {7, 7, 7, 7}, {1, 0, 2, 5}, 26, 0xCA);
    // The versions are read as the controllers are opened (the device
    // objects go before their core objects).
    delete KxDeviceInterface::getInstance(DEVICE_ZD77);
    delete KxDeviceInterface::getInstance(DEVICE_ZD44);
    QCOMPARE(reopen(zd77, ZdSim::Model::ZD77, kSerial), 0);
    QCOMPARE(reopen(zd44, ZdSim::Model::ZD77L, kSerial44), 0);

    KxDeviceInterface* d = make(DEVICE_ZD77);
    QVERIFY(d->init(zd77.core.get()));
    QString text;
    QVERIFY(d->getFirmwareVersion(text));
    // The three middle groups are written with two decimal digits per number, so {21, 4, 29, 18}
    // becomes 21042918. The last two fields are hexadecimal: 26 is 1a and 87 is 57.
    QCOMPARE(text, QStringLiteral("1.0.2.5 ( 21042918 / 01020304 / 00010009 / 1a / 57 )"));
    QJsonObject all;
    QVERIFY(d->getAllFirmwareVersion(all));
    // As numbers the groups lose their leading zeros: {0, 1, 0, 9} is 1 * 10000 + 9 = 10009.
    // "touch" is a decimal number here, while "touch_vid" stays hexadecimal text.
    QCOMPARE(all, (QJsonObject{{"firewire", "1.0.2.5"}, {"touch", 26}, {"xmos", 10009}, {"mcu", 1020304},
                              {"n9h26", 21042918}, {"touch_vid", "57"}}));
    int n = 0;
    QVERIFY(d->getMcuVersion(n));
    QCOMPARE(n, 1020304);
    QVERIFY(d->getFirmwareMajorVersion(text));
    QCOMPARE(text, QStringLiteral("1.0.2.5"));

    // During an upgrade the display readers refuse; the part numbers do not.
    KxDeviceInterface::startFwUpgrade();
    text = QStringLiteral("kept");
    QVERIFY(!d->getFirmwareVersion(text));
    QVERIFY(!d->getTouchVersion(n));
    QCOMPARE(text, QStringLiteral("kept"));
    QVERIFY(d->getN9H26Version(n));
    QCOMPARE(n, 21042918);
    QCOMPARE(d->getTouchVendorId(), QStringLiteral("57"));
    KxDeviceInterface::stopFwUpgrade();

    // Destroys the ZD77 object, so d must not be used from here on.
    KxDeviceInterface* e = make(DEVICE_ZD44);
    QVERIFY(e->init(zd44.core.get()));
    QVERIFY(e->getFirmwareVersion(text));
    QCOMPARE(text, QStringLiteral("1.0.2.5 ( 21042918 / 01020304 / 1a / ca )"));
    QVERIFY(e->getXmosVersion(n));
    QCOMPARE(n, 0);

    // A version read that failed (as the controller was opened) leaves the
    // text and gives no vendor.
    TestSupport::LogCapture logs;
    delete e; // before its core object
    zd44.controller->injectFault(ZdSim::Fault::FeatureNoAnswer, -1);
    QCOMPARE(reopen(zd44, ZdSim::Model::ZD77L, kSerial44), 0);
    zd44.controller->clearFaults();
    e = make(DEVICE_ZD44);
    QVERIFY(e->init(zd44.core.get()));
    text = QStringLiteral("kept");
    QVERIFY(!e->getFirmwareVersion(text));
    QCOMPARE(text, QStringLiteral("kept"));
    QVERIFY(e->getTouchVendorId().isEmpty());
    delete e;
    // Matched by part of the line, since the error code after the bracket is not fixed by this
    // test.
    bool logged = false;
    for (const QString& line : TestSupport::LogCapture::captured())
        logged |= line.contains(QLatin1String("virtual bool Zd44DeviceImpl::getFirmwareVersion(QString &) const , "
                                              "SDK error: ["));
    QVERIFY(logged);
}

// Runs on a QCoreApplication: the queued signals and the polling need an event loop, but no
// display.
QTEST_GUILESS_MAIN(TestDeviceInterface)
#include "tst_device_interface.moc"
