// The touch panel from the wire to the bus (cells, touch point, taps and
// swipes on a 5 x 4 grid), the panel's settings on the wire (back light
// through the task thread, power saving, frames, the opening picture), the
// limits of the screen sub-interface, and the panel background: its JSON
// text and its drawing in every mode.

#include "DeviceTestSupport.h"
#include "CoarseTimer.h"
#include "device/BackgroundSetting.h"
#include "device/DeviceMetaTypes.h"
#include "device/KxHotKeyWidgetInterface.h"
#include "device/KxScreen.h"
#include "device/Screen.h"

#include "OrvClock.h"
#include "ZdSimPanel.h"
#include "ZdSimSettings.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QPainter>
#include <QtTest/QtTest>

using namespace DeviceTest;
using ZdSim::Bus;

namespace {

// Tells the simulated controllers apart on the shared bus. Checks that read the bus log filter on
// kSerial, so traffic of another controller does not count.
const QString kSerial = QStringLiteral("SCREEN0000001");
const QString kSerial44 = QStringLiteral("SCREEN44");

// One step of a scripted finger movement. x and y are coordinates only for At; the other kinds
// reuse x or ignore both, so read `kind` first.
struct Touch
{
    enum Kind { At, Lift, Swipe, Wait } kind = At;
    int x = 0;
    int y = 0;  // Swipe: x is the wire code; Wait: x is the unscaled wait in ms
};
using Touches = QList<Touch>;

// These four helpers let a data row read as a script. Fields left out keep their defaults, so
// lift() carries x = 0, y = 0, which the player ignores.
Touch at(int x, int y) { return {Touch::At, x, y}; }
Touch lift() { return {Touch::Lift}; }
Touch swipe(int wireCode) { return {Touch::Swipe, wireCode}; }
Touch wait(int ms) { return {Touch::Wait, ms}; }

using BusEvents = QList<QPair<int, QVariantList>>;

// Carries a `powerSaving` key that BackgroundSetting does not write back: the "settings default"
// row expects the text to be accepted and the key to be gone afterwards.
const QString kDefaultSettingText =
    QStringLiteral(R"({"backgroundMode":1,"color":"#111111","displayMode":0,"imagePath":"","powerSaving":0})");

// A picture of `size` in `fill` with rectangles painted over it.
QImage picture(QSize size, QColor fill, const QList<QPair<QRect, QColor>>& marks = {})
{
    // RGB32 has no alpha channel, so what is painted here is opaque and a later mark replaces an
    // earlier one where they overlap.
    QImage image(size, QImage::Format_RGB32);
    image.fill(fill);
    QPainter p(&image);
    for (const auto& m : marks)
        p.fillRect(m.first, m.second);
    return image;
}

// Compares channel by channel with a tolerance of 7, since scaling may shift a colour slightly: a
// green of 248 still matches 255, 247 does not. Alpha is not looked at.
bool near(QColor a, QColor b)
{
    return qAbs(a.red() - b.red()) < 8 && qAbs(a.green() - b.green()) < 8 && qAbs(a.blue() - b.blue()) < 8;
}

} // namespace

// Lets a QList<Touch> be a test data column. Qt wants this macro at global scope, so it stands
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Touch)

class TestDeviceScreen : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots in the order of declaration. initTestCase() and
    // cleanupTestCase() run once, cleanup() after every test function and every data row, and an
    // `_data` slot fills the rows of the function it is named after.
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void touches_data();
    void touches();
    void unknownGestureStillTaps();
    void zd44PanelToo();
    void backLightReadAtConstruction();
    void brightnessCoalesced();
    void powerSaving();
    void framesAndOpeningPicture();
    void screenCountLimit();

    void settingText_data();
    void settingText();
    void settingTravelsInVariant();
    void background_data();
    void background();
    void backgroundErrors();

    // Unplugs the ZD44: keep it last.
    void frameToUnpluggedControllerLogged();

private:
    // Null if the fixture gives no device, so tests wrap the call in QVERIFY and stop there.
    KxDeviceInterface* attach(KxDeviceType type);
    // Needs a successful attach() first, because it goes through m_fx.device without a check.
    KxScreen* screen() const;
    // Returns the full path, or an empty string if the file could not be written.
    QString writePicture(const QString& name, const QImage& image, const char* format = "PNG");

    // Shared by all tests: the simulated controllers with their cores, the hub that records events
    // and the device attached last. Controller state outlives a single test, so tests compare with
    // a value they set or read themselves.
    InputFixture m_fx;
    // Holds the pictures of the background tests; the directory is removed along with the test
    // object.
    QTemporaryDir m_dir;
};

void TestDeviceScreen::initTestCase()
{
    // The 849 ms of a swipe take 170 ms.
    OrvClock::setScale(0.2);
    // Opens both controllers once for the whole run. A failure here makes Qt Test skip all test
    // functions.
    QVERIFY(m_fx.open(kSerial, kSerial44));
    QVERIFY(m_dir.isValid());
}

void TestDeviceScreen::cleanup()
{
    // Qt Test calls this after a failed check too, so a test that returns early needs no release
    // of its own.
    m_fx.release();
}

void TestDeviceScreen::cleanupTestCase()
{
    m_fx.close();
}

// With 5 columns and 4 rows on 800 x 480, a cell is 160 wide and 120 high. The cell numbers
// expected in the touch tests rest on this rule.
KxDeviceInterface* TestDeviceScreen::attach(KxDeviceType type)
{
    KxDeviceInterface* device = m_fx.attach(type);
    // The grid the hub sets for a connected panel.
    if (device)
        device->getScreenInterface()->setGridRule(5, 4);
    return device;
}

KxScreen* TestDeviceScreen::screen() const
{
    // Index 0 is the single screen of a panel; screenCountLimit() shows that a second one is
    // refused.
    return m_fx.device->getScreenInterface()->findScreen(0);
}

QString TestDeviceScreen::writePicture(const QString& name, const QImage& image, const char* format)
{
    const QString path = m_dir.filePath(name);
    // The format is passed explicitly, so the suffix of the name does not choose it. The "PNG
    // named .jpg" row depends on that.
    return image.save(path, format) ? path : QString();
}

// ---------------------------------------------------------------- touch

void TestDeviceScreen::touches_data()
{
    QTest::addColumn<Touches>("touches");
    QTest::addColumn<BusEvents>("expected");
    // Parameters of the expected events: screen, column and row for down, up and tap; screen and
    // direction for a gesture; x / 800 and y / 480 for the touch point.
    const int down = DEVICE_EVENT_SCREEN_KEY_DOWN, point = DEVICE_EVENT_SCREEN_KEY_DOWN_COORDINATE,
              up = DEVICE_EVENT_SCREEN_KEY_UP, tap = DEVICE_EVENT_SCREEN_TRIGGERED,
              gesture = DEVICE_EVENT_SCREEN_GESTURE;
    // 100 / 160 and 100 / 120 both round down to 0, hence cell (0, 0); the point is 100 / 800 =
    // 0.125. The quotient for y is worked out in double and then narrowed, to give the same float
    // as the code under test.
    QTest::newRow("tap") << Touches{at(100, 100), lift()}
                         << BusEvents{{down, {0, 0, 0}},
                                      {point, {0.125f, float(100.0 / 480)}},
                                      {up, {0, 0, 0}},
                                      {tap, {0, 0, 0}}};
    // 0.6 / 0.2 is just below 3 in double precision.
    QTest::newRow("x 480 in column 2") << Touches{at(480, 479), lift()}
                                       << BusEvents{{down, {0, 2, 3}},
                                                    {point, {0.6f, float(479.0 / 480)}},
                                                    {up, {0, 2, 3}},
                                                    {tap, {0, 2, 3}}};
    // (700, 400) lies in column 4, row 3. The release is still reported for the cell that was
    // pressed, the new cell gets no event, and no tap follows because the finger ended elsewhere.
    QTest::newRow("moved to another cell") << Touches{at(100, 100), at(700, 400), lift()}
                                           << BusEvents{{down, {0, 0, 0}},
                                                        {point, {0.125f, float(100.0 / 480)}},
                                                        {up, {0, 0, 0}}};
    // (150, 110) is still inside the 160 x 120 cell, so the tap counts. The move itself sends no
    // second touch point.
    QTest::newRow("moved within the cell") << Touches{at(100, 100), at(150, 110), lift()}
                                           << BusEvents{{down, {0, 0, 0}},
                                                        {point, {0.125f, float(100.0 / 480)}},
                                                        {up, {0, 0, 0}},
                                                        {tap, {0, 0, 0}}};
    // Taps queued before the first is handled: each is a tap of its own.
    QTest::newRow("quick taps") << Touches{at(100, 100), lift(), at(260, 100), lift(), at(100, 100), lift()}
                                << BusEvents{{down, {0, 0, 0}}, {point, {0.125f, float(100.0 / 480)}},
                                             {up, {0, 0, 0}},   {tap, {0, 0, 0}},
                                             {down, {0, 1, 0}}, {point, {0.325f, float(100.0 / 480)}},
                                             {up, {0, 1, 0}},   {tap, {0, 1, 0}},
                                             {down, {0, 0, 0}}, {point, {0.125f, float(100.0 / 480)}},
                                             {up, {0, 0, 0}},   {tap, {0, 0, 0}}};
    // x 900 lies beyond the 800 columns. The touch is dropped as a whole: the lift sends no key up
    // either.
    QTest::newRow("outside the panel") << Touches{at(900, 100), lift()} << BusEvents{};
    // Wire code 20 is the core's 4, a swipe to the left.
    QTest::newRow("swipe released in time") << Touches{at(100, 100), swipe(20), wait(500), lift()}
                                            << BusEvents{{down, {0, 0, 0}},
                                                         {point, {0.125f, float(100.0 / 480)}},
                                                         {up, {0, 0, 0}},
                                                         {gesture, {0, int(Screen::EVENT_GESTURE_LEFT)}}};
    // At the clock scale of 0.2 the wait is 260 ms, past the 170 ms a swipe may take; the 500 of
    // the row before become 100 ms and stay within it. A late swipe gives neither a gesture nor a
    // tap.
    QTest::newRow("swipe released late") << Touches{at(100, 100), swipe(20), wait(1300), lift()}
                                         << BusEvents{{down, {0, 0, 0}},
                                                      {point, {0.125f, float(100.0 / 480)}},
                                                      {up, {0, 0, 0}}};
    // The last swipe of a touch wins: 28 is right.
    QTest::newRow("last swipe wins") << Touches{at(400, 240), swipe(24), swipe(28), lift()}
                                     << BusEvents{{down, {0, 2, 2}},
                                                  {point, {0.5f, 0.5f}},
                                                  {up, {0, 2, 2}},
                                                  {gesture, {0, int(Screen::EVENT_GESTURE_RIGHT)}}};
}

// Plays a row's script as raw input reports into the simulated controller, then compares
// everything the hub received, so the whole path from wire to bus is covered.
void TestDeviceScreen::touches()
{
    QFETCH(Touches, touches);
    QFETCH(BusEvents, expected);
    QVERIFY(attach(DEVICE_ZD77));
    // The finger position carries over to a swipe report.
    int x = 0, y = 0;
    // Reports are injected without waiting for the earlier ones to be handled; only a Wait step
    // lets the event loop run in between.
    for (const Touch& t : touches) {
        switch (t.kind) {
        case Touch::At:
            x = t.x;
            y = t.y;
            m_fx.zd77.controller->injectInput(ZdSim::InputReport().touch(quint16(x), quint16(y)).bytes());
            break;
        // A swipe report still says that the finger is down, at the last point set by At. Here t.x
        // is the gesture code and must not overwrite the position.
        case Touch::Swipe:
            m_fx.zd77.controller->injectInput(
                ZdSim::InputReport().touch(quint16(x), quint16(y)).gesture(quint8(t.x)).bytes());
            break;
        // A report without a touch means that the finger is up.
        case Touch::Lift:
            m_fx.zd77.controller->injectInput(ZdSim::InputReport().bytes());
            break;
        case Touch::Wait:
            // Scaled like the product's own clock: wait(500) lasts 100 ms. An unscaled wait would
            // overrun the swipe limit.
            QTest::qWait(int(OrvClock::scaled(t.x)));
            break;
        }
    }
    // The report passed is the one the script ends on; each row ends with lift(), hence an empty
    // report. Comparing before this could miss events still on their way.
    QVERIFY(m_fx.hub->settle(m_fx.zd77.controller, ZdSim::InputReport()));
    BusEvents got;
    for (const EventHub::Event& e : m_fx.hub->events)
        got << qMakePair(e.id, e.param.toList());
    // Checks ids, parameters and order in one go, and that nothing extra was sent. QVariant
    // compares numbers across types, so a double 0.125 would pass as well; the loop below pins the
    // type.
    QCOMPARE(got, expected);
    // The touch point travels as floats.
    for (const EventHub::Event& e : m_fx.hub->events)
        if (e.id == DEVICE_EVENT_SCREEN_KEY_DOWN_COORDINATE)
            QCOMPARE(e.param.toList().at(0).metaType(), QMetaType::fromType<float>());
}

// A known gesture replaces the tap of its touch. An unknown one must only be logged and leave the
// touch as it was, so that the lift still ends in a tap.
void TestDeviceScreen::unknownGestureStillTaps()
{
    QVERIFY(attach(DEVICE_ZD77));
    m_fx.zd77.controller->injectInput(ZdSim::InputReport().touch(100, 100).bytes());
    // The press has to be handled before the gesture is emitted, or there would be no touch for it
    // to belong to.
    QVERIFY(m_fx.hub->settle(m_fx.zd77.controller, ZdSim::InputReport().touch(100, 100)));
    TestSupport::LogCapture logs;
    // Emitted on the core directly, past the wire. The log is read in the next statement without
    // running the event loop, so the slot must be called synchronously.
    emit m_fx.zd77.core->gestureEvent(3);
    QVERIFY(TestSupport::LogCapture::captured().contains(
        QStringLiteral("[void Screen::onGestureEvent(quint8)] Recieved unknown screen event(3).")));
    m_fx.zd77.controller->injectInput(ZdSim::InputReport().bytes());
    QVERIFY(m_fx.hub->settle(m_fx.zd77.controller, ZdSim::InputReport()));
    QCOMPARE(m_fx.hub->ids(), (QList<int>{DEVICE_EVENT_SCREEN_KEY_DOWN, DEVICE_EVENT_SCREEN_KEY_DOWN_COORDINATE,
                                       DEVICE_EVENT_SCREEN_KEY_UP, DEVICE_EVENT_SCREEN_TRIGGERED}));
}

void TestDeviceScreen::zd44PanelToo()
{
    QVERIFY(attach(DEVICE_ZD44));
    // The last pixel of the panel: 799 / 160 and 479 / 120 round down to 4 and 3, the last cell of
    // the grid.
    m_fx.zd44.controller->injectInput(ZdSim::InputReport().touch(799, 479).bytes());
    m_fx.zd44.controller->injectInput(ZdSim::InputReport().bytes());
    QVERIFY(m_fx.hub->settle(m_fx.zd44.controller, ZdSim::InputReport()));
    QCOMPARE(m_fx.hub->count(DEVICE_EVENT_SCREEN_TRIGGERED), 1);
    QCOMPARE(m_fx.hub->events.last().param.toList(), (QVariantList{0, 4, 3}));
}

// ---------------------------------------------------------------- panel settings

void TestDeviceScreen::backLightReadAtConstruction()
{
    // Must come before attach(): the screen takes the level when it is constructed, and the 42
    // expected below shows that it was read from the controller.
    QCOMPARE(m_fx.zd77.core->setBackLight(42), 0);
    QVERIFY(attach(DEVICE_ZD77));
    QCOMPARE(screen()->getBrightness(), quint8(42));
    // Start at 0, so a call that leaves them untouched fails the comparisons.
    quint8 minimum = 0, maximum = 0;
    screen()->getBrightnessRange(minimum, maximum);
    QCOMPARE(minimum, quint8(1));
    QCOMPARE(maximum, quint8(100));
    int columns = 0, rows = 0;
    screen()->getGridRule(columns, rows);
    QCOMPARE(columns, 5);
    QCOMPARE(rows, 4);

    // A failed read (as the controller was opened: another controller that
    // did not answer then) leaves level and range at 0.
    Device mute = openDevice(ZdSim::Model::ZD77L, QStringLiteral("SCREEN45"));
    QVERIFY(mute.core);
    mute.controller->injectFault(ZdSim::Fault::FeatureNoAnswer, -1);
    // Opening succeeds although no feature read is answered; the failure shows only in the values
    // the screen reports later.
    QCOMPARE(reopen(mute, ZdSim::Model::ZD77L, QStringLiteral("SCREEN45")), 0);
    // Cleared before the KxScreen is built. The controller could answer again by then, so the
    // zeros below prove that the screen uses what was read at opening.
    mute.controller->clearFaults();
    KxScreen failed(mute.core.get(), 0, nullptr);
    QCOMPARE(failed.getBrightness(), quint8(0));
    // `maximum` still holds 100 from the first screen, so the 0 expected next must have been
    // written by this call.
    failed.getBrightnessRange(minimum, maximum);
    QCOMPARE(maximum, quint8(0));
}

// Each change restarts a wait of 100 ms, and only the level that is current when it runs out goes
// to the device.
void TestDeviceScreen::brightnessCoalesced()
{
    QVERIFY(attach(DEVICE_ZD77));
    qint64 lastCallNs = 0;
    // The changes come 20 ms apart, well inside the wait, so 30 and 40 must never reach the wire.
    for (int level : {30, 40, 55}) {
        QTest::qWait(20);
        // Read before the call: its wait starts inside it.
        lastCallNs = Bus::instance().nowNs();
        screen()->setBrightness(quint8(level));
    }
    QTRY_COMPARE(countWrites(kSerial, {0x01, 0x0A}), 1);
    // Longer than the 100 ms wait, so a second write that was still pending would be in the log by
    // now.
    QTest::qWait(150);
    const QList<ZdSim::TransferRecord> writes = Bus::instance().log(ZdSim::TransferRecord::SetFeature);
    QList<ZdSim::TransferRecord> backLight;
    // The log covers the whole bus, so records are picked by serial and by the first two bytes of
    // the report; the level is the byte after them.
    for (const ZdSim::TransferRecord& r : writes)
        if (r.serial == kSerial && startsWith(r.data, {0x01, 0x0A}))
            backLight << r;
    QCOMPARE(backLight.size(), 1);
    QCOMPARE(quint8(backLight[0].data[2]), quint8(55));
    // 100 ms after the third change, as early as a coarse timer may come.
    const qint64 delayNs = backLight[0].timeNs - lastCallNs;
    // Measured from the last call. A wait that ran on from the first change would end about 40 ms
    // earlier, at some 60 ms, and fail here.
    QVERIFY2(delayNs >= CoarseTimer::earliestNs(100), qPrintable(QString::number(double(delayNs) / 1e6)));

    // During an upgrade the task is not sent.
    KxDeviceInterface::startFwUpgrade();
    screen()->setBrightness(60);
    // The upgrade must still be on when the 100 ms run out, so it is stopped only after this wait.
    // The count below then shows that the change is not sent afterwards either.
    QTest::qWait(150);
    KxDeviceInterface::stopFwUpgrade();
    QCOMPARE(countWrites(kSerial, {0x01, 0x0A}), 1);
}

void TestDeviceScreen::powerSaving()
{
    QVERIFY(attach(DEVICE_ZD77));
    KxScreen* s = screen();
    // The wire value is the given one divided by 60: 300 arrives as 5, while getPowerSaving() goes
    // on returning 300.
    s->setPowerSaving(300);
    // Queued: on the controller once sent.
    QTRY_VERIFY(ZdSim::deviceSettings(*m_fx.zd77.controller).powerSavingEnabled);
    ZdSim::DeviceSettings wire = ZdSim::deviceSettings(*m_fx.zd77.controller);
    QCOMPARE(wire.powerSavingTimeout, quint8(5));
    QCOMPARE(s->getPowerSaving(), 300);

    // Refused by the device: the write is queued, so the caller is not told
    // (the engine logs the refusal); the controller keeps the earlier value.
    m_fx.zd77.controller->injectFault(ZdSim::Fault::FeatureWriteError, 1);
    s->setPowerSaving(900);
    // Wait until the refused write has really been tried. Without this the check for 5 would pass
    // merely because the 15 for 900 was still queued.
    QTRY_VERIFY(!m_fx.zd77.core->hasPendingOutput());
    m_fx.zd77.controller->clearFaults();
    QCOMPARE(ZdSim::deviceSettings(*m_fx.zd77.controller).powerSavingTimeout, quint8(5));

    // Zero switches the function off and also resets the timeout on the controller, so both are
    // checked.
    s->setPowerSaving(0);
    QTRY_VERIFY(!ZdSim::deviceSettings(*m_fx.zd77.controller).powerSavingEnabled);
    wire = ZdSim::deviceSettings(*m_fx.zd77.controller);
    QCOMPARE(wire.powerSavingTimeout, quint8(0));
    QCOMPARE(s->getPowerSaving(), 0);

    // Works while the timeout is 0: starting and stopping at once uses a flag of its own, separate
    // from powerSavingEnabled.
    s->startPowerSaving();
    QTRY_VERIFY(ZdSim::deviceSettings(*m_fx.zd77.controller).powerSavingActive);
    s->stopPowerSaving();
    QTRY_VERIFY(!ZdSim::deviceSettings(*m_fx.zd77.controller).powerSavingActive);

    // During an upgrade nothing is sent; the panel switch still is.
    KxDeviceInterface::startFwUpgrade();
    // Drops the writes made so far, so that the emptiness check below counts only calls made
    // during the upgrade.
    Bus::instance().clearLog();
    s->setPowerSaving(7200);
    s->startPowerSaving();
    // The refused 7200 is not remembered either: the getter keeps the last value that was accepted
    // for sending.
    QCOMPARE(s->getPowerSaving(), 0);
    QVERIFY(writesOf(kSerial).isEmpty());
    // Waiting for panelOn to change, first to false and then to true, shows that both calls reach
    // the controller in spite of the upgrade.
    s->turnOffPanel();
    QTRY_VERIFY(!ZdSim::deviceSettings(*m_fx.zd77.controller).panelOn);
    s->turnOnPanel();
    QTRY_VERIFY(ZdSim::deviceSettings(*m_fx.zd77.controller).panelOn);
}

void TestDeviceScreen::framesAndOpeningPicture()
{
    // Created before the device is attached, so it is listening before the first frame is pushed.
    ZdSim::PanelReceiver panel(m_fx.zd77.controller);
    QVERIFY(attach(DEVICE_ZD77));
    KxScreen* s = screen();
    QByteArray frame(3000, '\0');
    // The bytes repeat only every 256 positions (i = 37 gives 259, stored as 3), so a lost,
    // doubled or swapped piece of the frame would change the comparison.
    for (int i = 0; i < frame.size(); ++i)
        frame[i] = char(i * 7);
    s->pushFrameBuffer(frame);
    QTRY_VERIFY(!panel.frames().isEmpty());
    // The core may show a frame more than once; each copy arrives whole.
    QTest::qWait(200);
    for (const ZdSim::ReceivedFrame& f : panel.frames())
        QCOMPARE(f.data, frame);
    QVERIFY(panel.errors().isEmpty());

    // Frames pushed from here on are not shown. Late copies of the first
    // one may still come, so these have content of their own.
    QByteArray other = frame;
    // One changed byte is enough to tell the frames apart; the size stays the same, so a
    // difference in size cannot be why the frame is not shown.
    other[0] = char(~quint8(frame[0]));
    // The controller is shared by all tests, so the count is compared with its value at this point
    // and not with zero.
    const int opening = ZdSim::deviceSettings(*m_fx.zd77.controller).openingScreens;
    KxDeviceInterface::startFwUpgrade();
    s->pushFrameBuffer(other);
    // Refused and reported as false during the upgrade. The count rising by exactly one further
    // down shows that this call left nothing behind to be sent later.
    QVERIFY(!s->showDeviceOpening());
    KxDeviceInterface::stopFwUpgrade();
    QVERIFY(s->showDeviceOpening());
    QTRY_COMPARE(ZdSim::deviceSettings(*m_fx.zd77.controller).openingScreens, opening + 1);

    // From here on the screen drops pushed frames, with no upgrade running.
    s->setStopPushFrame();
    s->pushFrameBuffer(other);
    QTest::qWait(200);
    // Covers both attempts, the one during the upgrade and the one after the stop: if either had
    // gone out, a frame with the inverted first byte would be among these.
    for (const ZdSim::ReceivedFrame& f : panel.frames())
        QCOMPARE(f.data, frame);
}

void TestDeviceScreen::screenCountLimit()
{
    TestSupport::LogCapture logs;
    // Built directly on the core, without attach(), so that init() can be called with different
    // counts on one object.
    KxHotKeyWidgetInterface widgets(m_fx.zd77.core.get(), nullptr);
    // One screen is the limit. A larger count is refused as a whole: no screen is created, not
    // even the first.
    QVERIFY(!widgets.init(2));
    QCOMPARE(widgets.count(), 0);
    QVERIFY(!widgets.findScreen(0));
    QVERIFY(TestSupport::LogCapture::captured().contains(
        QStringLiteral("[bool KxHotKeyWidgetInterface::init(int)] hot key widget is over limit.")));
    // Zero is a valid count and differs from a refusal: the call succeeds and there are simply no
    // screens.
    QVERIFY(widgets.init(0));
    QCOMPARE(widgets.count(), 0);
    // An earlier refused or empty init() does not prevent a later one. An index past the last
    // screen then gives null.
    QVERIFY(widgets.init(1));
    QVERIFY(widgets.findScreen(0));
    QVERIFY(!widgets.findScreen(1));
}

// ---------------------------------------------------------------- background

void TestDeviceScreen::settingText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("written");
    // The same text that settingText() loads before each row. Rows that are refused expect it back
    // in full, since a refused text must not change the record.
    const QString unchanged = QStringLiteral(R"({"backgroundMode":0,"color":"#123456","displayMode":3,"imagePath":"/p.png"})");
    QTest::newRow("settings default") << kDefaultSettingText << true
                                      << R"({"backgroundMode":1,"color":"#111111","displayMode":0,"imagePath":""})";
    // A single missing key refuses the whole text; the mode of 1 that is present must not be taken
    // over.
    QTest::newRow("key missing") << R"({"backgroundMode":1})" << false << unchanged;
    // Valid JSON, but not an object, so it is refused like broken text.
    QTest::newRow("array") << "[1,2]" << false << unchanged;
    QTest::newRow("empty") << "" << false << unchanged;
    QTest::newRow("not JSON") << "{backgroundMode" << false << unchanged;
    // Any name QColor knows is accepted on input; output is always in the form #rrggbb, and its
    // keys are in alphabetical order whatever the order of the input.
    QTest::newRow("colour name") << R"({"backgroundMode":1,"displayMode":2,"imagePath":"x","color":"red"})" << true
                                 << R"({"backgroundMode":1,"color":"#ff0000","displayMode":2,"imagePath":"x"})";
    // QColor reads eight digits as #AARRGGBB, so 80 is the alpha and abcdef the colour that is
    // kept.
    QTest::newRow("alpha dropped") << R"({"backgroundMode":1,"displayMode":0,"imagePath":"","color":"#80ABCDEF"})"
                                   << true << R"({"backgroundMode":1,"color":"#abcdef","displayMode":0,"imagePath":""})";
    // An unknown colour does not refuse the text; it is written back as black.
    QTest::newRow("no colour") << R"({"backgroundMode":1,"displayMode":0,"imagePath":"","color":"sparkly"})" << true
                               << R"({"backgroundMode":1,"color":"#000000","displayMode":0,"imagePath":""})";
    // Keys must be present, but their types are not enforced: the string "1", the fraction 2.5 and
    // the number 7 each fall back to the default of their field, 0 or empty text.
    QTest::newRow("wrong member types") << R"({"backgroundMode":"1","displayMode":2.5,"imagePath":7,"color":"#fff"})"
                                        << true
                                        << R"({"backgroundMode":0,"color":"#ffffff","displayMode":0,"imagePath":""})";
    // Values are not range-checked here; drawing catches them.
    QTest::newRow("mode out of range") << R"({"backgroundMode":7,"displayMode":9,"imagePath":"","color":"#000"})"
                                       << true
                                       << R"({"backgroundMode":7,"color":"#000000","displayMode":9,"imagePath":""})";
}

void TestDeviceScreen::settingText()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(QString, written);
    BackgroundSetting setting;
    QCOMPARE(setting.toString(), QStringLiteral(R"({"backgroundMode":0,"color":"#000000","displayMode":0,"imagePath":""})"));
    // Every field but the background mode is moved off its default first, so a refused text that
    // cleared or partly overwrote the record would be noticed.
    QVERIFY(setting.fromString(QStringLiteral(R"({"backgroundMode":0,"color":"#123456","displayMode":3,"imagePath":"/p.png"})")));
    QCOMPARE(setting.fromString(text), accepted);
    QCOMPARE(setting.toString(), written);
    // The text reads back into the same record.
    BackgroundSetting again;
    // Whatever toString() writes must be accepted by fromString(), also for values out of range
    // such as mode 7.
    QVERIFY(again.fromString(setting.toString()));
    QCOMPARE(again.toString(), written);
}

void TestDeviceScreen::settingTravelsInVariant()
{
    // Looking up a type by name finds only registered types, so this has to run before the
    // fromName() calls.
    DeviceMetaTypes::registerDeviceRecords();
    QCOMPARE(QMetaType::fromName("BackgroundSetting"), QMetaType::fromType<BackgroundSetting>());
    BackgroundSetting s;
    s.setBackgroundMode(BackgroundSetting::BG_MODE_COLOR);
    s.setColor(QColor(0x11, 0x22, 0x33));
    const QVariant v = QVariant::fromValue(s);
    // The records are compared by their text, which covers all the stored fields.
    QCOMPARE(v.value<BackgroundSetting>().toString(), s.toString());
    QVERIFY(QMetaType::fromName("ClickableButton::Event").isValid());
    QVERIFY(QMetaType::fromName("Screen::EVENT").isValid());
}

// The pictures are written while the rows are built, which Qt Test does after initTestCase(), when
// m_dir is known to be valid. Large plain areas are used so that scaling blurs only their borders,
// away from the test points.
void TestDeviceScreen::background_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("mode");
    // Points of the 800 x 480 result and the colour each must have.
    QTest::addColumn<QList<QPoint>>("points");
    QTest::addColumn<QList<QColor>>("colours");
    QTest::addColumn<QList<QPoint>>("absent");  // where no red may appear
    const QColor red(Qt::red), green(Qt::green), blue(Qt::blue), black(Qt::black);

    // Scaled to 800 x 600, rows 60-539 kept: the blue bands just inside
    // them show at the top and the bottom, the red outside them nowhere.
    const QImage fill = picture({1600, 1200}, green,
                                {{{0, 0, 1600, 120}, red}, {{0, 120, 1600, 40}, blue},
                                 {{0, 1040, 1600, 40}, blue}, {{0, 1080, 1600, 120}, red}});
    // The larger factor counts, 800 / 1600 = 0.5 against 480 / 1200 = 0.4. The upper blue band,
    // rows 120-159, becomes 60-79 and lands on rows 0-19 of the result; the lower one lands on
    // 460-479.
    QTest::newRow("fill") << writePicture("fill.png", fill) << int(BackgroundSetting::DISPLAY_MODE_FILL)
                          << QList<QPoint>{{400, 3}, {400, 240}, {400, 476}}
                          << QList<QColor>{blue, green, blue} << QList<QPoint>{{0, 0}, {799, 479}};

    // Scaled to 480 x 480 and painted at (160, 0) on black.
    const QImage fit = picture({400, 400}, green);
    // The smaller factor counts, 480 / 400 = 1.2 against 2. The picture covers columns 160-639,
    // and the points lie about five pixels to either side of both edges.
    QTest::newRow("fit") << writePicture("fit.png", fit) << int(BackgroundSetting::DISPLAY_MODE_FIT)
                         << QList<QPoint>{{155, 240}, {165, 240}, {635, 240}, {645, 240}}
                         << QList<QColor>{black, green, green, black} << QList<QPoint>{};

    // The width grows by 8 and the height by 4.8, so the colour border at column 50 moves to 400.
    // The points keep 10 pixels away from it, where the colours may blend.
    const QImage stretch = picture({100, 100}, green, {{{0, 0, 50, 100}, blue}});
    QTest::newRow("stretch") << writePicture("stretch.png", stretch) << int(BackgroundSetting::DISPLAY_MODE_STRETCH)
                             << QList<QPoint>{{390, 0}, {410, 479}} << QList<QColor>{blue, green}
                             << QList<QPoint>{};

    // A red corner marks each copy: at x 0, 300, 600 and y 0, 300.
    const QImage tile = picture({300, 300}, green, {{{0, 0, 10, 10}, red}});
    // (305, 305) is pixel (5, 5) of its copy and so inside the red corner; (750, 450) is pixel
    // (150, 150) and green. The copies at the right and lower edges are cut off, not shrunk.
    QTest::newRow("tile") << writePicture("tile.png", tile) << int(BackgroundSetting::DISPLAY_MODE_TILE)
                          << QList<QPoint>{{0, 0}, {300, 0}, {600, 0}, {0, 300}, {305, 305}, {605, 305},
                                           {299, 299}, {750, 450}}
                          << QList<QColor>{red, red, red, red, red, red, green, green} << QList<QPoint>{};

    // Columns 100-899 painted at (0, 140): the blue columns inside them
    // show at both ends, the red outside them nowhere; black above and below.
    const QImage centre = picture({1000, 200}, green,
                                  {{{0, 0, 100, 200}, red}, {{100, 0, 20, 200}, blue},
                                   {{880, 0, 20, 200}, blue}, {{900, 0, 100, 200}, red}});
    // The offset is (800 - 1000) / 2 = -100 across and (480 - 200) / 2 = 140 down. Result column 5
    // is therefore picture column 105, and 795 is 895, both blue. Rows 139 and 340 are the first
    // black ones beside the picture.
    QTest::newRow("centre, larger") << writePicture("centre.png", centre) << int(BackgroundSetting::DISPLAY_MODE_CENTER)
                                    << QList<QPoint>{{5, 140}, {795, 339}, {400, 240}, {400, 139}, {400, 340}}
                                    << QList<QColor>{blue, blue, green, black, black}
                                    << QList<QPoint>{{0, 200}, {799, 200}};
    // Not enlarged: it covers columns 350-449 and rows 200-279. Nothing is scaled, so the points
    // can sit exactly on the edge pixels and catch a shift by one.
    const QImage small = picture({100, 80}, green);
    QTest::newRow("centre, smaller") << writePicture("small.png", small) << int(BackgroundSetting::DISPLAY_MODE_CENTER)
                                     << QList<QPoint>{{349, 239}, {350, 200}, {449, 279}, {450, 240}}
                                     << QList<QColor>{black, green, green, black} << QList<QPoint>{};
    // The content decides the format, not the name.
    QTest::newRow("PNG named .jpg") << writePicture("named.jpg", fit) << int(BackgroundSetting::DISPLAY_MODE_STRETCH)
                                    << QList<QPoint>{{0, 0}} << QList<QColor>{green} << QList<QPoint>{};
}

void TestDeviceScreen::background()
{
    QFETCH(QString, path);
    QFETCH(int, mode);
    QFETCH(QList<QPoint>, points);
    QFETCH(QList<QColor>, colours);
    QFETCH(QList<QPoint>, absent);
    // Empty if the picture could not be saved; stop here, so that the failure is not blamed on the
    // drawing.
    QVERIFY(!path.isEmpty());
    // The background mode stays at its default of 0, which draws the picture.
    BackgroundSetting setting;
    setting.setImagePath(path);
    setting.setDisplayMode(BackgroundSetting::DISPLAY_MODE(mode));
    const QImage image = Screen::getBackground(setting, QSize(800, 480));
    QCOMPARE(image.size(), QSize(800, 480));
    for (int i = 0; i < points.size(); ++i)
        QVERIFY2(near(image.pixelColor(points[i]), colours[i]),
                 qPrintable(QStringLiteral("(%1, %2): %3").arg(points[i].x()).arg(points[i].y())
                                .arg(image.pixelColor(points[i]).name())));
    // Green, blue and black all have a red part of 0, so a value of 100 or more means that a
    // cropped area shows through.
    for (const QPoint& p : absent)
        QVERIFY(image.pixelColor(p).red() < 100);

    // A screen draws its own setting at its resolution for an empty size.
    Screen screen(0, 800, 480, nullptr);
    screen.setBackgroundSetting(setting);
    // Only the member function replaces an empty size by the screen's own resolution. The static
    // one returns a null image for it, as backgroundErrors() checks.
    QCOMPARE(screen.getBackground(QSize()).size(), QSize(800, 480));
    QCOMPARE(screen.getBackground(QSize(400, 240)).size(), QSize(400, 240));
}

void TestDeviceScreen::backgroundErrors()
{
    BackgroundSetting colour;
    // This text has background mode 1, a plain colour, so no picture file is involved.
    QVERIFY(colour.fromString(kDefaultSettingText));
    const QImage filled = Screen::getBackground(colour, QSize(800, 480));
    QCOMPARE(filled.size(), QSize(800, 480));
    QCOMPARE(filled.format(), QImage::Format_RGB32);
    QCOMPARE(filled.pixel(799, 479), qRgb(0x11, 0x11, 0x11));
    // An invalid colour is drawn as black and is not an error.
    colour.setColor(QColor());
    QCOMPARE(Screen::getBackground(colour, QSize(8, 8)).pixel(0, 0), qRgb(0, 0, 0));
    // One side of zero or less is enough for a null image.
    QVERIFY(Screen::getBackground(colour, QSize(0, 480)).isNull());
    QVERIFY(Screen::getBackground(colour, QSize(800, -1)).isNull());

    TestSupport::LogCapture logs;
    // The same message is expected for a bad background mode and a bad display mode, so the checks
    // below count its occurrences; the counts add up over the test.
    const QString warning = QStringLiteral(
        "[static QImage Screen::getBackground(const BackgroundSetting &, const QSize &)] Unexpect background mode");
    BackgroundSetting bad;
    // Modes 0 and 1 are drawn elsewhere in these tests, so 2 is the first value past them. The
    // cast stands for a number read from JSON, where the range is not checked.
    bad.setBackgroundMode(BackgroundSetting::BG_MODE(2));
    QVERIFY(Screen::getBackground(bad, QSize(800, 480)).isNull());
    QCOMPARE(TestSupport::LogCapture::captured().count(warning), 1);
    // The display mode matters only when a picture is drawn, so the background mode has to be
    // valid before the bad display mode is reached.
    bad.setBackgroundMode(BackgroundSetting::BG_MODE_PICTURE);
    bad.setDisplayMode(BackgroundSetting::DISPLAY_MODE(5));
    QVERIFY(Screen::getBackground(bad, QSize(800, 480)).isNull());
    QCOMPARE(TestSupport::LogCapture::captured().count(warning), 2);

    // A picture that cannot be read gives a null image in every mode, quietly.
    const QString garbage = m_dir.filePath(QStringLiteral("garbage.png"));
    QFile f(garbage);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("\x89PNG not really");
    // Closed before any reading, so the bytes are in the file and not in a buffer.
    f.close();
    for (const QString& path : {garbage, m_dir.filePath(QStringLiteral("missing.png"))}) {
        // 0 to 4 covers the five display modes, since a failed read must end the same way before
        // any of them is applied.
        for (int mode = 0; mode <= 4; ++mode) {
            BackgroundSetting s;
            s.setImagePath(path);
            s.setDisplayMode(BackgroundSetting::DISPLAY_MODE(mode));
            QVERIFY(Screen::getBackground(s, QSize(800, 480)).isNull());
        }
    }
    // Still 2: an unreadable or missing picture is no mode error and adds no warning.
    QCOMPARE(TestSupport::LogCapture::captured().count(warning), 2);
}

// ---------------------------------------------------------------- unplugged

void TestDeviceScreen::frameToUnpluggedControllerLogged()
{
    QVERIFY(attach(DEVICE_ZD44));
    Bus::instance().unplug(kSerial44);
    TestSupport::LogCapture logs;
    // The condition below uses the comma operator to push a new frame at every poll and then look
    // at the log. A single frame pushed right after unplugging could still be accepted, before the
    // core has noticed.
    const QString failed = QStringLiteral("[void KxScreen::pushFrameBuffer(const QByteArray &)] Render failed.");
    // Once the core has seen the controller go, every frame is refused.
    QTRY_VERIFY((screen()->pushFrameBuffer(QByteArray(100, 'f')),
                 TestSupport::LogCapture::captured().contains(failed)));
    // It goes on: the panel's other calls still answer.
    screen()->setBrightness(10);
    // The controller is gone, so true means only that the call was accepted, not that a picture
    // appeared.
    QVERIFY(screen()->showDeviceOpening());
}

// Runs with a QCoreApplication and thus without a display; QImage and a QPainter on it need no
// window system.
QTEST_GUILESS_MAIN(TestDeviceScreen)
#include "tst_device_screen.moc"
