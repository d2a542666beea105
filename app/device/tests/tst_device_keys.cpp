// The ZD77's function keys from the wire to the bus (press, release, click,
// held a second): every report a burst brings is taken, keys pressed together
// each give their events; the key's visual record and the dominant colour of
// a key face.

#include "DeviceTestSupport.h"
#include "CoarseTimer.h"
#include "device/DominantColor.h"
#include "device/KxButtonInterface.h"
#include "device/Zd77DeviceImpl.h"

#include "OrvClock.h"

#include <QtGui/QImage>
#include <QtTest/QtTest>

using namespace DeviceTest;
using ZdSim::Bus;

namespace {

const QString kSerial = QStringLiteral("KEYS000000001");

// Key event: bus id and key index.
using KeyEvent = QPair<int, int>;
using Reports = QList<int>; // key bit sets, one report each

QColor hsv(int hue, int saturation = 255, int value = 255)
{
    return QColor::fromHsv(hue, saturation, value);
}

// An image of `width` x 1 pixels with the given colours, left to right.
QImage row(const QList<QColor>& colours)
{
    QImage image(int(colours.size()), 1, QImage::Format_ARGB32);
    for (int x = 0; x < colours.size(); ++x)
        image.setPixelColor(x, 0, colours[x]);
    return image;
}

} // namespace

class TestDeviceKeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void keyReports_data();
    void keyReports();
    void heldKeyRaisesOverShortPress();
    void keysStopAfterUninit();
    void secondInitKeepsOneSetOfParts();
    void buttonCountLimit();
    void brightness_data();
    void brightness();
    void pluginIconKeepsItsColour();
    void dominantColour_data();
    void dominantColour();

private:
    void inject(const Reports& reports);

    InputFixture m_fx;
    Zd77DeviceImpl* m_zd77 = nullptr;
};

void TestDeviceKeys::initTestCase()
{
    // A second of hold takes 100 ms: room for a tap, short enough for a hold.
    OrvClock::setScale(0.1);
    QVERIFY(m_fx.open(kSerial, QString()));
}

void TestDeviceKeys::init()
{
    m_zd77 = static_cast<Zd77DeviceImpl*>(m_fx.attach(DEVICE_ZD77));
    QVERIFY(m_zd77);
}

void TestDeviceKeys::cleanup()
{
    m_fx.release();
    m_zd77 = nullptr;
}

void TestDeviceKeys::cleanupTestCase()
{
    m_fx.close();
}

void TestDeviceKeys::inject(const Reports& reports)
{
    for (int keys : reports)
        m_fx.zd77.controller->injectInput(ZdSim::InputReport().keys(wireKeys(quint8(keys))).bytes());
}

void TestDeviceKeys::keyReports_data()
{
    QTest::addColumn<Reports>("reports");
    QTest::addColumn<QList<KeyEvent>>("expected");
    const int press = DEVICE_EVENT_BTN_KEY_PRESS, release = DEVICE_EVENT_BTN_KEY_RELEASE,
              click = DEVICE_EVENT_BTN_CLICKED;
    QTest::newRow("tap of key 0") << Reports{0x01, 0x00} << QList<KeyEvent>{{press, 0}, {release, 0}, {click, 0}};
    QTest::newRow("tap of key 3") << Reports{0x08, 0x00} << QList<KeyEvent>{{press, 3}, {release, 3}, {click, 3}};
    // The reports of a burst reach the keys before any is handled (they are
    // all queued at once): a press right after a release is a press.
    QTest::newRow("press, release, press, release of one key")
        << Reports{0x01, 0x00, 0x01, 0x00}
        << QList<KeyEvent>{{press, 0}, {release, 0}, {click, 0}, {press, 0}, {release, 0}, {click, 0}};
    // Keys of one report are taken in index order.
    QTest::newRow("two keys in one report")
        << Reports{0x03, 0x00}
        << QList<KeyEvent>{{press, 0}, {press, 1}, {release, 0}, {click, 0}, {release, 1}, {click, 1}};
    QTest::newRow("two keys pressed together, released one by one")
        << Reports{0x03, 0x02, 0x00}
        << QList<KeyEvent>{{press, 0}, {press, 1}, {release, 0}, {click, 0}, {release, 1}, {click, 1}};
    QTest::newRow("key pressed while another is held")
        << Reports{0x01, 0x03, 0x01, 0x00}
        << QList<KeyEvent>{{press, 0}, {press, 1}, {release, 1}, {click, 1}, {release, 0}, {click, 0}};
    QTest::newRow("lower key pressed while a higher one is held")
        << Reports{0x04, 0x06, 0x02, 0x00}
        << QList<KeyEvent>{{press, 2}, {press, 1}, {release, 2}, {click, 2}, {release, 1}, {click, 1}};
    // One report releases a key and presses another.
    QTest::newRow("one key handed to the next")
        << Reports{0x01, 0x02, 0x00}
        << QList<KeyEvent>{{press, 0}, {release, 0}, {click, 0}, {press, 1}, {release, 1}, {click, 1}};
    QTest::newRow("all four keys at once")
        << Reports{0x0F, 0x00}
        << QList<KeyEvent>{{press, 0},   {press, 1},   {press, 2},   {press, 3},   {release, 0}, {click, 0},
                           {release, 1}, {click, 1},   {release, 2}, {click, 2},   {release, 3}, {click, 3}};
}

void TestDeviceKeys::keyReports()
{
    QFETCH(Reports, reports);
    QFETCH(QList<KeyEvent>, expected);
    inject(reports);
    QVERIFY(m_fx.hub->settle(m_fx.zd77.controller, ZdSim::InputReport()));
    QList<KeyEvent> got;
    for (const EventHub::Event& e : m_fx.hub->events)
        got << KeyEvent{e.id, e.param.toInt()};
    QCOMPARE(got, expected);
}

void TestDeviceKeys::heldKeyRaisesOverShortPress()
{
    inject({0x01});
    QTRY_COMPARE(m_fx.hub->count(DEVICE_EVENT_BTN_OVER_SHORT_PRESS), 1);
    QCOMPARE(m_fx.hub->ids(), (QList<int>{DEVICE_EVENT_BTN_KEY_PRESS, DEVICE_EVENT_BTN_OVER_SHORT_PRESS}));
    QCOMPARE(m_fx.hub->events[1].param.toInt(), 0);
    // A second (scaled) after the press, as early as a coarse timer may come;
    // the two whole-millisecond stamps may lose one more.
    const qint64 held = m_fx.hub->events[1].atMs - m_fx.hub->events[0].atMs;
    QVERIFY2(held >= CoarseTimer::earliestMs(OrvClock::scaled(1000)) - 1, qPrintable(QString::number(held)));

    QTest::qWait(int(OrvClock::scaled(500)));
    inject({0x00});
    QVERIFY(m_fx.hub->settle(m_fx.zd77.controller, ZdSim::InputReport()));
    // The release of a long press raises no click; the timer fired once.
    QCOMPARE(m_fx.hub->ids(),
             (QList<int>{DEVICE_EVENT_BTN_KEY_PRESS, DEVICE_EVENT_BTN_OVER_SHORT_PRESS, DEVICE_EVENT_BTN_KEY_RELEASE}));
}

void TestDeviceKeys::keysStopAfterUninit()
{
    KxButtonInterface* keys = m_zd77->getButtonInterface();
    QVERIFY(keys);
    QCOMPARE(keys->count(), 4);
    QVERIFY(keys->findButton(3));
    QVERIFY(!keys->findButton(4));
    m_zd77->uninit();
    QVERIFY(!m_zd77->getButtonInterface());
    QVERIFY(!m_zd77->getScreenInterface());
    QVERIFY(!m_zd77->getKnobInterface());
    inject({0x01, 0x00});
    QTest::qWait(50);
    QCOMPARE(m_fx.zd77.controller->pendingInputCount(), 0);
    QVERIFY(m_fx.hub->events.isEmpty());
}

void TestDeviceKeys::secondInitKeepsOneSetOfParts()
{
    // An init without uninit in between replaces the parts: one set of
    // events per key, not one per init.
    QVERIFY(m_zd77->init(m_fx.zd77.core.get()));
    inject({0x02, 0x00});
    QVERIFY(m_fx.hub->settle(m_fx.zd77.controller, ZdSim::InputReport()));
    QCOMPARE(m_fx.hub->ids(),
             (QList<int>{DEVICE_EVENT_BTN_KEY_PRESS, DEVICE_EVENT_BTN_KEY_RELEASE, DEVICE_EVENT_BTN_CLICKED}));
}

void TestDeviceKeys::buttonCountLimit()
{
    TestSupport::LogCapture logs;
    KxButtonInterface keys(m_fx.zd77.core.get(), nullptr);
    QVERIFY(!keys.init(9));
    QCOMPARE(keys.count(), 0);
    QVERIFY(TestSupport::LogCapture::captured().contains(
        QStringLiteral("[bool KxButtonInterface::init(int)] button count is over limit.")));
    QVERIFY(keys.init(0));
    QCOMPARE(keys.count(), 0);
    QVERIFY(keys.init(8));
    QCOMPARE(keys.count(), 8);
    // String-based connections name the inherited enumeration.
    QVERIFY(keys.metaObject()->indexOfSignal("buttonEvent(int,KxButton::Event)") >= 0);
    // Buttons 4 to 7 have no key bit: always released.
    QSignalSpy spy(&keys, &KxButtonInterface::buttonEvent);
    keys.onButtonStatusChanged(0xF0);
    QCOMPARE(spy.size(), 0);
    keys.uninit();
    keys.uninit();
    QCOMPARE(keys.count(), 0);
}

void TestDeviceKeys::brightness_data()
{
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("half of red") << QColor(255, 0, 0) << 50 << 50 << hsv(0, 255, 127);
    QTest::newRow("above 100") << hsv(120, 200, 40) << 150 << 100 << QColor(); // unchanged: already 100
    QTest::newRow("below 0") << hsv(240, 255, 255) << -5 << 0 << hsv(240, 255, 0);
    QTest::newRow("invalid colour turns grey") << QColor() << 80 << 80 << hsv(0, 0, 204);
}

void TestDeviceKeys::brightness()
{
    QFETCH(QColor, colour);
    QFETCH(int, set);
    QFETCH(int, stored);
    QFETCH(QColor, expected);
    KxButton key(0, nullptr);
    if (colour.isValid())
        key.setPluginColor(colour);
    key.getPluginColor(); // clears the refresh flag
    key.setBrightness(set);
    QCOMPARE(key.getBrightness(), stored);
    if (stored == 100) {
        // The brightness it had: nothing changes.
        QVERIFY(!key.isNeedRefresh());
        QCOMPARE(key.getPluginColor(), colour);
        return;
    }
    QVERIFY(key.isNeedRefresh());
    const QColor c = key.getPluginColor();
    QVERIFY(!key.isNeedRefresh());
    QCOMPARE(c.hsvHue(), expected.hsvHue());
    QCOMPARE(c.hsvSaturation(), expected.hsvSaturation());
    QCOMPARE(c.value(), expected.value());
    QCOMPARE(c.alpha(), 255);

    // Setting the stored brightness again leaves colour and flag alone.
    key.setBrightness(stored);
    QVERIFY(!key.isNeedRefresh());
    QCOMPARE(key.getPluginColor(), c);
}

void TestDeviceKeys::pluginIconKeepsItsColour()
{
    KxButton key(1, nullptr);
    const QImage blue = row({Qt::blue, Qt::blue, Qt::red});
    key.setPluginIcon(blue);
    QVERIFY(key.isNeedRefresh());
    QCOMPARE(key.getPluginColor(), QColor(Qt::blue));
    QCOMPARE(key.getPluginIcon(), blue);

    // Another face with the same dominant colour: the first icon stays.
    const QImage alsoBlue = row({Qt::blue, Qt::blue, Qt::green});
    key.setPluginIcon(alsoBlue);
    QVERIFY(!key.isNeedRefresh());
    QCOMPARE(key.getPluginIcon(), blue);

    const QImage green = row({Qt::green, Qt::green, Qt::blue});
    key.setPluginIcon(green);
    QVERIFY(key.isNeedRefresh());
    QCOMPARE(key.getPluginIcon(), green);
    QCOMPARE(key.getPluginColor(), QColor(Qt::green));
}

void TestDeviceKeys::dominantColour_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("null image") << QImage() << QColor();
    QTest::newRow("one colour") << row({Qt::cyan}) << QColor(Qt::cyan);
    // Red and its neighbours 20 and 340 share the red sector (3 pixels)
    // against two yellows; red itself is the most frequent colour there.
    QTest::newRow("fullest sector, then commonest colour")
        << row({hsv(40), hsv(20), Qt::red, hsv(340), hsv(40), Qt::red}) << QColor(Qt::red);
    // Red reaches up to hue 30 and from hue 330; all three reds share red
    // value 255, so the last of them is the answer.
    QTest::newRow("sector border") << row({hsv(25), hsv(35), hsv(35), hsv(25), hsv(335)}) << hsv(335);
    // Colours are counted by their red value: 200 (twice three) beats 150
    // (four), and the pixel that last raised the count is the answer.
    const QColor a(200, 10, 10), b(200, 50, 50), c(150, 0, 0);
    QTest::newRow("one counter per red value") << row({c, c, c, c, a, b, a, b, a, b}) << b;
    QTest::newRow("alpha ignored") << row({QColor(0, 0, 255, 0), QColor(0, 0, 255, 0), Qt::red}) << QColor(Qt::blue);
    // Below ten pixels every pixel counts: red in columns 0, 1, 3, 5 and 7
    // outnumbers blue, which a grid of every second column would not see.
    QImage nine(9, 9, QImage::Format_ARGB32);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            nine.setPixelColor(x, y, (x == 0 || x % 2 == 1) ? QColor(Qt::red) : QColor(Qt::blue));
    QTest::newRow("9 x 9 samples every pixel") << nine << QColor(Qt::red);
    // A 75 x 54 face is sampled at columns 0, 7, ..., 70 and rows 0, 5, ..., 50
    // only: green there, blue everywhere else.
    QImage face(75, 54, QImage::Format_ARGB32);
    face.fill(Qt::blue);
    for (int y = 0; y < 54; y += 5)
        for (int x = 0; x < 75; x += 7)
            face.setPixelColor(x, y, Qt::green);
    QTest::newRow("75 x 54 grid") << face << QColor(Qt::green);
    QTest::newRow("achromatic sector") << row({Qt::white, QColor(128, 128, 128), Qt::white, Qt::red, Qt::blue})
                                       << QColor(Qt::white);
    // On a 20-pixel row only every second pixel is looked at: six reds and
    // four blues there, against ten more blues in between.
    QList<QColor> stripes;
    for (int x = 0; x < 20; ++x)
        stripes << ((x % 2 == 0 && x < 12) ? QColor(Qt::red) : QColor(Qt::blue));
    QTest::newRow("grid of a tenth") << row(stripes) << QColor(Qt::red);
}

void TestDeviceKeys::dominantColour()
{
    QFETCH(QImage, image);
    QFETCH(QColor, expected);
    const QColor got = getDominantColor(image);
    QCOMPARE(got.isValid(), expected.isValid());
    if (expected.isValid())
        QCOMPARE(got.rgba(), expected.rgba());
}

QTEST_GUILESS_MAIN(TestDeviceKeys)
#include "tst_device_keys.moc"
