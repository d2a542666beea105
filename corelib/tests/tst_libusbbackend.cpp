// The libusb back end of the device manager and HID over libusb, against the
// virtual bus: enumeration, hot-plug, opening, report transfers and teardown.

#include "KxCore.h"
#include "KxDeviceManagerLibusb.h"
#include "KxLogSafe.h"
#include "OrvClock.h"
#include "ZdSimTestSupport.h"
#include "Thread.h"
#include "UsbHidDriverLibusb.h"
#include "ZdSimFirmware.h"

#include <libusb.h>

#include <QtCore/QElapsedTimer>
#include <QtTest/QtTest>
#include <QtWidgets/QApplication>

using namespace TestSupport;
using KxSdk::KxDeviceManagerLibusb;
using ZdSim::Bus;
using ZdSim::Model;

// Lets QTest store a list of these setups in a data column and fetch it again.
Q_DECLARE_METATYPE(ZdSim::UsbInterfaceSetup)

namespace {

// Signals of the back end, recorded from whatever thread emits them.
class Recorder
{
public:
    explicit Recorder(KxDeviceManagerLibusb* m)
    {
        // A direct connection runs the lambda in the emitting thread, so the recorded time is that
        // of the signal and not of the test's event loop. It is also why the lists need a mutex.
        // The overload has to be picked by hand because deviceArrived has more than one signature.
        QObject::connect(m, qOverload<QString, QString>(&KxDeviceManagerLibusb::deviceArrived), m,
                         [this](const QString& name, const QString& id) { add(QStringLiteral("+%1|%2").arg(name, id)); },
                         Qt::DirectConnection);
        QObject::connect(m, &KxDeviceManagerLibusb::deviceLeft, m,
                         [this](const QString& id) { add(QStringLiteral("-%1").arg(id)); }, Qt::DirectConnection);
    }
    QStringList events() const
    {
        QMutexLocker l(&m_mutex);
        return m_events;
    }
    QList<qint64> times() const
    {
        QMutexLocker l(&m_mutex);
        return m_times;
    }

private:
    void add(const QString& e)
    {
        QMutexLocker l(&m_mutex);
        m_events << e;
        m_times << m_clock.elapsed();
    }
    mutable QMutex m_mutex;
    QStringList m_events;
    QList<qint64> m_times;

public:
    // Tests that look at times start this before they plug anything in; until then the elapsed
    // time has no meaning.
    QElapsedTimer m_clock;
};

// A handle of the controller's HID function, opened through plain libusb.
libusb_device_handle* openHid(libusb_context* ctx, const QString& serial, quint16 pid)
{
    libusb_device** list = nullptr;
    const ssize_t n = libusb_get_device_list(ctx, &list);
    libusb_device_handle* out = nullptr;
    for (ssize_t i = 0; i < n && !out; ++i) {
        libusb_device_descriptor d{};
        libusb_get_device_descriptor(list[i], &d);
        if (d.idProduct != pid)
            continue;
        libusb_device_handle* h = nullptr;
        if (libusb_open(list[i], &h) != 0)
            continue;
        unsigned char buf[64] = {};
        const int r = libusb_get_string_descriptor_ascii(h, d.iSerialNumber, buf, sizeof buf);
        if (r > 0 && QString::fromLatin1(reinterpret_cast<char*>(buf), r) == serial)
            out = h;
        else
            libusb_close(h);
    }
    // Drops the list's references to the devices. The handle found above stays valid because
    // libusb holds a reference of its own for an open handle.
    libusb_free_device_list(list, 1);
    return out;
}

// Thread callback for one round of event handling. Asynchronous transfers complete inside this
// call, so their callbacks run on the thread that makes it.
void runEvents(void* ctx)
{
    libusb_handle_events(static_cast<libusb_context*>(ctx));
}

} // namespace

// The cases fall into two groups. The first builds a KxDeviceManagerLibusb, changes the virtual
// bus and follows the device cache and the arrival and removal signals. The second hands a plain
// libusb handle to UsbHidDriverLibusb and checks its transfers. Hot-plug capability and clock
// scale are global to the process, so they are set and restored in the fixture functions.
class TestLibusbBackend : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void enumeration();
    void openById();
    void openByVendorProductSerial();
    void hotplugArrivalAndRemoval();
    void arrivalsWaitForQuietBus();
    void removalOfUnannouncedDevice();
    void hotplugUnavailable_data();
    void hotplugUnavailable();
    void teardownBounded();

    void hidInterfaceQuery_data();
    void hidInterfaceQuery();
    void hidReportTransfers();
    void hidInitFailsAfterRetries();
    void hidAsyncWriteAndUnplug();
};

void TestLibusbBackend::initTestCase()
{
    // Waits in the back end shrink to a tenth: the quiet time from 2 s to 200 ms and the settling
    // wait from 1 s to 100 ms. Limits given in plain milliseconds below already count on this
    // scale.
    OrvClock::setScale(0.1);
}

void TestLibusbBackend::init()
{
    Bus::instance().reset();
    // Some cases switch hot-plug off, so it is turned back on before each test.
    ZdSim::setLibusbHotplug(true, 0);
}

void TestLibusbBackend::cleanupTestCase()
{
    Bus::instance().reset();
    ZdSim::setLibusbHotplug(true, 0);
    OrvClock::setScale(1.0);
    // Counts over the whole run: a manager left undeleted or a context without its libusb_exit in
    // a test above shows up here.
    QCOMPARE(ZdSim::libusbOpenContexts(), 0);
    QCOMPARE(ZdSim::libusbHotplugRegistrations(), 0);
}

void TestLibusbBackend::enumeration()
{
    Bus::instance().plug(Model::ZD77, QStringLiteral("ab12cd"), QStringLiteral("ZD77 Pro"));
    Bus::instance().plug(Model::ZD77L, QStringLiteral("xy9"), QStringLiteral("ZD44"));
    KxDeviceManagerLibusb manager;
    QMap<QString, QString> list;
    QCOMPARE(manager.getDeviceList(list), 0);
    // Upper-case ids of the controllers' own functions; the audio function is not listed.
    QMap<QString, QString> expected;
    expected[deviceIdOf(Model::ZD77, QStringLiteral("ab12cd"))] = QStringLiteral("ZD77 Pro");
    expected[deviceIdOf(Model::ZD77L, QStringLiteral("xy9"))] = QStringLiteral("ZD44");
    QCOMPARE(list, expected);
    // AB12CD would sort before XY9, so the last key being this one shows that the part ahead of
    // the serial decides the order.
    QVERIFY(list.lastKey().endsWith(QStringLiteral(":AB12CD")));

    // A key is the name, a '#' and the id in upper case. Reading it back takes the first and the
    // second field; further fields are ignored, and a key without '#' has an empty id.
    QCOMPARE(manager.getDeviceKey(QStringLiteral("N"), QStringLiteral("ab:cd:ef")), QStringLiteral("N#AB:CD:EF"));
    QCOMPARE(manager.getDeviceNameByKey(QStringLiteral("a#b#c")), QStringLiteral("a"));
    QCOMPARE(manager.getDeviceIdByKey(QStringLiteral("a#b#c")), QStringLiteral("b"));
    QCOMPARE(manager.getDeviceIdByKey(QStringLiteral("nohash")), QString());

    // A refresh sees a controller that came later.
    Bus::instance().plug(Model::ZD77G2, QStringLiteral("g2"), QStringLiteral("G2"));
    QMap<QString, libusb_device*> cache;
    // This overload looks at the bus again, while the one that fills a map of strings answers from
    // the cache. The new controller is found at once, without the quiet time that a hot-plug
    // notice has to wait for.
    QCOMPARE(manager.getDeviceList(cache), 0);
    QCOMPARE(cache.size(), 3);
    QVERIFY(cache.contains(QStringLiteral("G2#") + deviceIdOf(Model::ZD77G2, QStringLiteral("g2"))));
}

void TestLibusbBackend::openById()
{
    LogCapture logs;
    Bus::instance().plug(Model::ZD77, QStringLiteral("S1"), QStringLiteral("ZD77"));
    KxDeviceManagerLibusb manager;
    const QString id = deviceIdOf(Model::ZD77, QStringLiteral("S1"));

    libusb_device_handle* h = manager.openDevice(QString(id));
    QVERIFY(h);
    libusb_close(h);
    QVERIFY(!manager.openDevice(QStringLiteral("no:such:id")));

    KxSdk::KxCore core;
    QString bad = QStringLiteral("nonsense");
    // A malformed id and a well-formed one that is not on the bus both give -2; the malformed one
    // is also logged as invalid.
    QCOMPARE(manager.openDevice(bad, &core, false), -2);
    QCOMPARE(LogCapture::matching(QStringLiteral("[SDK] invalid device id")).size(), 1);
    QString unknown = deviceIdOf(Model::ZD77, QStringLiteral("OTHER"));
    QCOMPARE(manager.openDevice(unknown, &core, false), -2);
    // A listed controller opens, but the core object only drives hidapi handles.
    QString known = id;
    // A code of its own, -10, separates a device that was found from the -2 of an unknown one.
    QCOMPARE(manager.openDevice(known, &core, false), -10);
    manager.closeDevice(&core);

    // Gone from the bus while still cached: the open fails once, logged with libusb's error.
    ZdSim::setLibusbHotplug(false); // keep the cache as it was
    // Built while the controller is still plugged in, so its cache holds the device. With hot-plug
    // off, no notice removes the entry when the controller goes.
    KxDeviceManagerLibusb stale;
    Bus::instance().unplug(QStringLiteral("S1"));
    LogCapture::clear();
    QVERIFY(!stale.openDevice(QString(id)));
    // Comparing the complete list also proves that the open is not repeated: a second attempt
    // would add a second line.
    QCOMPARE(LogCapture::matching(QStringLiteral("[SDK] failed to open ")),
             QStringList{QStringLiteral("[SDK] failed to open %1 %2")
                             .arg(KxSdk::LogSafe::deviceId(id))
                             .arg(int(LIBUSB_ERROR_NO_DEVICE))});
    QString again = id;
    QCOMPARE(stale.openDevice(again, &core, false), -2);
}

void TestLibusbBackend::openByVendorProductSerial()
{
    Bus::instance().plug(Model::ZD77, QStringLiteral("first"), QStringLiteral("ZD77"));
    Bus::instance().plug(Model::ZD77, QStringLiteral("second"), QStringLiteral("ZD77"));
    KxDeviceManagerLibusb manager;
    const quint16 vid = ZdSim::vendorId();

    auto serialOf = [](libusb_device_handle* h) {
        unsigned char buf[64] = {};
        libusb_device_descriptor d{};
        libusb_get_device_descriptor(libusb_get_device(h), &d);
        const int r = libusb_get_string_descriptor_ascii(h, d.iSerialNumber, buf, sizeof buf);
        // A failed descriptor read returns a negative code; as length 0 it gives an empty string,
        // which then fails the comparison.
        return QString::fromLatin1(reinterpret_cast<char*>(buf), qMax(r, 0));
    };
    // Both controllers share vendor and product id, so the search has to go past the first one to
    // find this serial.
    libusb_device_handle* h = manager.openDevice(vid, 0x1310, QStringLiteral("second"));
    QVERIFY(h);
    QCOMPARE(serialOf(h), QStringLiteral("second"));
    libusb_close(h);
    // An empty serial takes the first matching device.
    h = manager.openDevice(vid, 0x1310, QString());
    QVERIFY(h);
    QCOMPARE(serialOf(h), QStringLiteral("first"));
    libusb_close(h);
    // Each of these calls differs in one respect from one that works: the serial, the product id,
    // the vendor id, or a null first argument.
    QVERIFY(!manager.openDevice(vid, 0x1310, QStringLiteral("third")));
    QVERIFY(!manager.openDevice(vid, 0x1130, QString()));
    QVERIFY(!manager.openDevice(quint16(vid + 1), 0x1310, QString()));
    QVERIFY(!manager.openDevice(nullptr, vid, 0x1310, QString()));
}

void TestLibusbBackend::hotplugArrivalAndRemoval()
{
    LogCapture logs;
    KxDeviceManagerLibusb manager;
    // The constructor registers for hot-plug by itself, so the controller plugged in below needs
    // no further call to be noticed.
    QCOMPARE(ZdSim::libusbHotplugRegistrations(), 1);
    Recorder rec(&manager);
    rec.m_clock.start();
    Bus::instance().plug(Model::ZD77, QStringLiteral("hot1"), QStringLiteral("Hot ZD77"));
    const QString id = deviceIdOf(Model::ZD77, QStringLiteral("hot1"));
    // Quiet time (200 ms) plus the settling wait (100 ms) at this test's clock scale.
    QTRY_COMPARE_WITH_TIMEOUT(rec.events(), QStringList{QStringLiteral("+Hot ZD77|%1").arg(id)}, 3000);
    // The two waits add up to 300 ms; 20 ms are left for timer tolerance. An earlier signal would
    // mean that one of them was skipped.
    QVERIFY(rec.times().first() >= 280);
    QCOMPARE(
        LogCapture::matching(QStringLiteral("[SDK] Device arrived(libusb)")),
        QStringList{QStringLiteral("[SDK] Device arrived(libusb): Hot ZD77 %1").arg(KxSdk::LogSafe::deviceId(id))});
    QMap<QString, QString> list;
    manager.getDeviceList(list);
    // By the time the arrival is announced the cache must hold the device, because a receiver may
    // open it by id right away.
    QCOMPARE(list.value(id), QStringLiteral("Hot ZD77"));
    libusb_device_handle* h = manager.openDevice(QString(id));
    QVERIFY(h);
    libusb_close(h);

    Bus::instance().unplug(QStringLiteral("hot1"));
    QTRY_COMPARE_WITH_TIMEOUT(rec.events().size(), 2, 2000);
    QCOMPARE(rec.events().last(), QStringLiteral("-%1").arg(id));
    QCOMPARE(LogCapture::matching(QStringLiteral("[SDK] Device left(libusb)")),
             QStringList{QStringLiteral("[SDK] Device left(libusb): %1").arg(KxSdk::LogSafe::deviceId(id))});
    // Emptied first, so an entry left from the earlier call cannot pass for one that is still
    // cached.
    list.clear();
    manager.getDeviceList(list);
    QVERIFY(list.isEmpty());
}

void TestLibusbBackend::arrivalsWaitForQuietBus()
{
    KxDeviceManagerLibusb manager;
    Recorder rec(&manager);
    rec.m_clock.start();
    Bus::instance().plug(Model::ZD77, QStringLiteral("a1"), QStringLiteral("A"));
    QTest::qWait(int(OrvClock::scaled(300))); // well inside the quiet time of the first notice
    Bus::instance().plug(Model::ZD77L, QStringLiteral("b2"), QStringLiteral("B"));
    // The reference point is the second notice, since that is the one that restarts the quiet
    // time.
    const qint64 second = rec.m_clock.elapsed();
    QTRY_COMPARE_WITH_TIMEOUT(rec.events().size(), 2, 4000);
    const QList<qint64> t = rec.times();
    // Nothing before the bus has been quiet for 200 ms after the second notice;
    // oldest first, each after its own settling wait.
    QVERIFY2(t[0] >= second + 200 + 80, qPrintable(QString::number(t[0] - second)));
    // The settling waits run one after the other, not side by side: 100 ms lie between the
    // signals, less 10 ms of tolerance.
    QVERIFY(t[1] - t[0] >= 90);
    QCOMPARE(rec.events(), (QStringList{QStringLiteral("+A|%1").arg(deviceIdOf(Model::ZD77, QStringLiteral("a1"))),
                                        QStringLiteral("+B|%1").arg(deviceIdOf(Model::ZD77L, QStringLiteral("b2")))}));
}

void TestLibusbBackend::removalOfUnannouncedDevice()
{
    KxDeviceManagerLibusb manager;
    Recorder rec(&manager);
    rec.m_clock.start();
    Bus::instance().plug(Model::ZD77, QStringLiteral("brief"), QStringLiteral("Brief"));
    QTest::qWait(int(OrvClock::scaled(300)));
    Bus::instance().unplug(QStringLiteral("brief"));
    // Pending at removal: never cached, never announced, no removal signal.
    QTest::qWait(int(OrvClock::scaled(5000)));
    QVERIFY(rec.events().isEmpty());
}

void TestLibusbBackend::hotplugUnavailable_data()
{
    QTest::addColumn<bool>("capable");
    QTest::addColumn<int>("registerResult");
    QTest::addColumn<QString>("log");
    // Without the capability there is no attempt to register and so nothing to log. A refused
    // registration is logged with libusb's error code.
    QTest::newRow("no capability") << false << 0 << QString();
    QTest::newRow("registration refused") << true << int(LIBUSB_ERROR_NO_MEM)
                                          << QStringLiteral("[SDK] failed to register hotplug %1").arg(LIBUSB_ERROR_NO_MEM);
}

void TestLibusbBackend::hotplugUnavailable()
{
    QFETCH(bool, capable);
    QFETCH(int, registerResult);
    QFETCH(QString, log);
    LogCapture logs;
    Bus::instance().plug(Model::ZD77, QStringLiteral("early"), QStringLiteral("Early"));
    // Has to come before the manager is built, because registration takes place in its
    // constructor.
    ZdSim::setLibusbHotplug(capable, registerResult);
    {
        KxDeviceManagerLibusb manager;
        QCOMPARE(ZdSim::libusbHotplugRegistrations(), 0);
        Recorder rec(&manager);
        Bus::instance().plug(Model::ZD77, QStringLiteral("late"), QStringLiteral("Late"));
        // 400 ms at this scale, longer than a working hot-plug would need to announce the second
        // controller.
        QTest::qWait(int(OrvClock::scaled(4000)));
        // Only the controllers found at construction are known.
        QVERIFY(rec.events().isEmpty());
        QMap<QString, QString> list;
        manager.getDeviceList(list);
        QCOMPARE(list.keys(), QStringList{deviceIdOf(Model::ZD77, QStringLiteral("early"))});
    }
    QCOMPARE(LogCapture::matching(QStringLiteral("[SDK] failed to register hotplug")),
             log.isEmpty() ? QStringList() : QStringList{log});
    // The manager is gone at the end of the block above, and its context must be closed even
    // though registration never succeeded.
    QCOMPARE(ZdSim::libusbOpenContexts(), 0);
}

void TestLibusbBackend::teardownBounded()
{
    // Taken as a baseline, so the checks below measure this manager alone.
    const int contexts = ZdSim::libusbOpenContexts();
    auto* manager = new KxDeviceManagerLibusb;
    QCOMPARE(ZdSim::libusbOpenContexts(), contexts + 1);
    Recorder rec(manager);
    rec.m_clock.start();
    Bus::instance().plug(Model::ZD77, QStringLiteral("t1"), QStringLiteral("T"));
    // Destroy it while the arrival is in its settling wait.
    QTRY_VERIFY_WITH_TIMEOUT(rec.m_clock.elapsed() > 230, 1000);
    // Leaves a second notice pending as well, so that the destructor cannot count on an empty
    // queue.
    Bus::instance().plug(Model::ZD77, QStringLiteral("t2"), QStringLiteral("T"));
    QElapsedTimer timer;
    timer.start();
    delete manager;
    // The destructor may wait for the worker, but it must not sit out an unbounded number of
    // pending arrivals.
    QVERIFY2(timer.elapsed() < 1500, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(ZdSim::libusbOpenContexts(), contexts);
    QCOMPARE(ZdSim::libusbHotplugRegistrations(), 0);
    // Notices after the back end is gone reach nothing.
    Bus::instance().unplug(QStringLiteral("t1"));
    Bus::instance().unplug(QStringLiteral("t2"));
}

void TestLibusbBackend::hidInterfaceQuery_data()
{
    using Setup = ZdSim::UsbInterfaceSetup;
    QTest::addColumn<QList<Setup>>("interfaces");
    QTest::addColumn<int>("hidInterface");
    QTest::addColumn<int>("in");
    QTest::addColumn<int>("out");
    QTest::addColumn<int>("inPacket");
    // A setup is interface class, subclass, endpoints and packet size. Class 3 is HID, and bit
    // 0x80 of an endpoint address marks the direction into the host, so 0x81 is an input and 0x02
    // an output.
    QTest::newRow("single hid") << QList<Setup>{{3, 0, {0x81, 0x02}, 64}} << 0 << 0x81 << 0x02 << 64;
    // The last HID interface wins, and endpoints come from every interface.
    QTest::newRow("last wins") << QList<Setup>{{3, 0, {0x81, 0x01}, 64}, {3, 0, {0x82}, 32}, {1, 2, {0x03}, 64}}
                               << 1 << 0x82 << 0x03 << 32;
    QTest::newRow("boot subclass skipped") << QList<Setup>{{3, 0, {0x81, 0x02}, 64}, {3, 1, {}, 64}} << 0 << 0x81
                                           << 0x02 << 64;
    // Without a HID interface the number stays 0 and the query still succeeds. Of the packet size
    // 0x1C0 the low byte 0xC0 is reported.
    QTest::newRow("no hid") << QList<Setup>{{1, 1, {}, 64}, {1, 2, {0x84}, 0x1C0}} << 0 << 0x84 << 0 << 0xC0;
}

void TestLibusbBackend::hidInterfaceQuery()
{
    QFETCH(QList<ZdSim::UsbInterfaceSetup>, interfaces);
    QFETCH(int, hidInterface);
    QFETCH(int, in);
    QFETCH(int, out);
    QFETCH(int, inPacket);
    Bus::instance().plug(Model::ZD77, QStringLiteral("q"), QStringLiteral("Q"));
    // The interfaces are replaced before the device is opened, so the query reads the row's setup.
    ZdSim::FirmwareSide::of(QStringLiteral("q"))->setInterfaces(0x1310, interfaces);
    libusb_context* ctx = nullptr;
    QCOMPARE(libusb_init(&ctx), 0);
    UsbHidDriverLibusb driver;
    unsigned short number = 0;
    QCOMPARE(driver.queryHidInterface(number), -1); // no handle
    // Calls the base class on purpose: it takes over the handle without the configuring and
    // claiming that the HID driver's own init adds, so the query can be tested by itself.
    driver.UsbDriverLibusb::init(openHid(ctx, QStringLiteral("q"), 0x1310));
    QCOMPARE(driver.queryHidInterface(number), 0);
    QCOMPARE(int(number), hidInterface);
    QCOMPARE(int(driver.inEndpoint()), in);
    QCOMPARE(int(driver.outEndpoint()), out);
    QCOMPARE(int(driver.inPacketSize()), inPacket);
    libusb_exit(ctx);
}

void TestLibusbBackend::hidReportTransfers()
{
    LogCapture logs;
    ZdSim::ControllerPtr vc = Bus::instance().plug(Model::ZD77, QStringLiteral("rep"), QStringLiteral("R"));
    auto side = ZdSim::FirmwareSide::of(QStringLiteral("rep"));
    libusb_context* ctx = nullptr;
    QCOMPARE(libusb_init(&ctx), 0);
    {
        // Lives in an inner block so that the driver lets go of its handle before the context is
        // closed at the end.
        UsbHidDriverLibusb driver;
        QCOMPARE(driver.init(openHid(ctx, QStringLiteral("rep"), 0x1310)), 0);
        QCOMPARE(side->claimedInterfaces(), QList<int>{0});
        QCOMPARE(LogCapture::matching(QStringLiteral("[SDK] claim interface")),
                 QStringList{QStringLiteral("[SDK] claim interface 0")});
        QCOMPARE(LogCapture::matching(QStringLiteral("[SDK] init device success.")).size(), 1);

        // Output: the caller's bytes unchanged; one less than the bytes moved.
        QByteArray frame = bytes({0x02, 0x10, 0x20}, 64);
        QCOMPARE(driver.write(reinterpret_cast<unsigned char*>(frame.data()), frame.size()), 63);
        QCOMPARE(vc->outputReports().last(), frame);

        // Input: at most the caller's length; nothing pending and an I/O error read as no data.
        QByteArray report(64, '\0');
        for (int i = 0; i < 64; ++i)
            report[i] = char(i + 1);
        vc->injectInput(report);
        unsigned char small[58] = {};
        // The report has 64 bytes but the caller takes 58. The other six are dropped, so the next
        // read finds nothing instead of the remainder.
        QCOMPARE(driver.read(small, sizeof small), 58);
        QCOMPARE(QByteArray(reinterpret_cast<char*>(small), 58), report.left(58));
        QCOMPARE(driver.read(small, sizeof small), 0);
        vc->injectReadError();
        QCOMPARE(driver.read(small, sizeof small), 0);

        // Feature reports through HID class requests on the interface.
        QByteArray feature = bytes({0x00, 0x01, 0x10, 0x00, 0x04}, 65);
        QCOMPARE(driver.setFeature(reinterpret_cast<unsigned char*>(feature.data()), feature.size()), 65);
        // The first byte is the report number, 0. It counts in the returned 65 but is not part of
        // the 64 bytes the device receives.
        QCOMPARE(featureWrites().last(), feature.mid(1));
        QByteArray answer(65, '\0');
        QVERIFY(driver.getFeature(reinterpret_cast<unsigned char*>(answer.data()), answer.size()) > 0);
        // Output and input reports the device does not serve: libusb's error is passed through.
        unsigned char data[8] = {1, 2, 3};
        QCOMPARE(driver.setOutputReport(data, sizeof data), int(LIBUSB_ERROR_PIPE));
        QCOMPARE(driver.getInputReport(data, sizeof data), int(LIBUSB_ERROR_PIPE));

        // Unplugged: transfers fail, nothing hangs.
        Bus::instance().unplug(QStringLiteral("rep"));
        QCOMPARE(driver.write(reinterpret_cast<unsigned char*>(frame.data()), frame.size()), -1);
        // A lost device reads as -1, unlike the I/O error above, which reads as 0. A polling
        // caller can tell by this when to stop.
        QCOMPARE(driver.read(small, sizeof small), -1);
        QVERIFY(driver.setFeature(reinterpret_cast<unsigned char*>(feature.data()), feature.size()) < 0);
    }
    // Without a handle every call is refused.
    UsbHidDriverLibusb idle;
    unsigned char b[4] = {};
    QCOMPARE(idle.write(b, 4), -1);
    QCOMPARE(idle.writeAsync(b, 4), -1);
    QCOMPARE(idle.read(b, 4), -1);
    QCOMPARE(idle.setFeature(b, 4), -1);
    QCOMPARE(idle.getFeature(b, 4), -1);
    libusb_exit(ctx);
}

void TestLibusbBackend::hidInitFailsAfterRetries()
{
    LogCapture logs;
    Bus::instance().plug(Model::ZD77, QStringLiteral("busy"), QStringLiteral("B"));
    ZdSim::FirmwareSide::of(QStringLiteral("busy"))->setClaimFails(true);
    libusb_context* ctx = nullptr;
    QCOMPARE(libusb_init(&ctx), 0);
    {
        UsbHidDriverLibusb driver;
        QCOMPARE(driver.init(openHid(ctx, QStringLiteral("busy"), 0x1310)), -1);
        QVERIFY(!driver.handle());
        // Ten attempts with a reopening between each two of them, hence nine reopenings. After the
        // last failure the driver keeps no handle.
        QCOMPARE(LogCapture::matching(QStringLiteral("[SDK] failed to claim interface 0")).size(), 10);
        QCOMPARE(LogCapture::matching(QStringLiteral("[SDK] reopen device...")).size(), 9);
        QVERIFY(LogCapture::matching(QStringLiteral("[SDK] init device success.")).isEmpty());
    }
    // The device leaves during the retries: reopening fails, and init still ends.
    ZdSim::FirmwareSide::of(QStringLiteral("busy"))->setClaimFails(false);
    Bus::instance().plug(Model::ZD77, QStringLiteral("gone"), QStringLiteral("G"));
    // The handle is opened while the device is present and outlives the unplugging, so init starts
    // with a handle whose device has gone.
    libusb_device_handle* h = openHid(ctx, QStringLiteral("gone"), 0x1310);
    Bus::instance().unplug(QStringLiteral("gone"));
    // The counts below are exact, so the messages of the first half have to go.
    LogCapture::clear();
    {
        UsbHidDriverLibusb driver;
        QCOMPARE(driver.init(h), -1);
        // Only the first attempt gets as far as the configuration; the other nine already end at
        // reopening.
        QCOMPARE(LogCapture::matching(QStringLiteral("[SDK] failed to set configuration")).size(), 1);
        QCOMPARE(LogCapture::matching(QStringLiteral("[SDK] failed to reopen")).size(), 9);
    }
    libusb_exit(ctx);
}

void TestLibusbBackend::hidAsyncWriteAndUnplug()
{
    ZdSim::ControllerPtr vc = Bus::instance().plug(Model::ZD77, QStringLiteral("as"), QStringLiteral("A"));
    libusb_context* ctx = nullptr;
    QCOMPARE(libusb_init(&ctx), 0);
    // Nothing completes unless somebody handles libusb's events, so a thread does that for as long
    // as the test needs completions.
    Thread events;
    events.setCallback(&runEvents, ctx);
    events.start(QThread::InheritPriority);

    QMutex m;
    QList<int> finished;
    auto done = [&] {
        QMutexLocker l(&m);
        return finished;
    };
    auto* driver = new UsbHidDriverLibusb;
    // The direct connection runs this on the event thread, while the test reads the list from its
    // own; both therefore take the mutex.
    QObject::connect(driver, &UsbDriverLibusb::writeFinished, driver, [&](int n) {
        QMutexLocker l(&m);
        finished << n;
    }, Qt::DirectConnection);
    QCOMPARE(driver->init(openHid(ctx, QStringLiteral("as"), 0x1310)), 0);
    QByteArray frame = bytes({0x02, 0x33}, 64);
    QCOMPARE(driver->writeAsync(reinterpret_cast<unsigned char*>(frame.data()), frame.size()), 0);
    // The signal carries the full 64 bytes moved, whereas the synchronous write returned 63 for a
    // frame of the same size.
    QTRY_COMPARE_WITH_TIMEOUT(done(), QList<int>{64}, 2000);
    QCOMPARE(vc->outputReports().last(), frame);

    // A burst with the controller pulled out in the middle: every transfer ends, none hangs.
    for (int i = 0; i < 20; ++i) {
        if (i == 10)
            Bus::instance().unplug(QStringLiteral("as"));
        driver->writeAsync(reinterpret_cast<unsigned char*>(frame.data()), frame.size());
    }
    // One completion from before the burst and ten for the writes submitted before the unplugging.
    // The ten afterwards are refused at submission and emit nothing.
    QTRY_COMPARE_WITH_TIMEOUT(done().size(), 11, 2000);
    QCOMPARE(driver->writeAsync(reinterpret_cast<unsigned char*>(frame.data()), frame.size()), -1);

    // Destroyed with transfers still in flight: they end without reaching it.
    Bus::instance().plug(Model::ZD77, QStringLiteral("as2"), QStringLiteral("A"));
    events.stop();
    // From here on no other thread handles events, so the next transfer stays in flight until the
    // test itself completes it.
    events.waitForStopped();
    auto* second = new UsbHidDriverLibusb;
    int late = 0;
    QObject::connect(second, &UsbDriverLibusb::writeFinished, second, [&](int) { ++late; }, Qt::DirectConnection);
    QCOMPARE(second->init(openHid(ctx, QStringLiteral("as2"), 0x1310)), 0);
    QCOMPARE(second->writeAsync(reinterpret_cast<unsigned char*>(frame.data()), frame.size()), 0);
    delete second;
    // Delivers the end of the transfer after its driver has been deleted. The callback has to run
    // without touching the driver, and the counter stays at 0.
    libusb_handle_events(ctx);
    QCOMPARE(late, 0);

    delete driver;
    libusb_exit(ctx);
}

QTEST_MAIN(TestLibusbBackend)
#include "tst_libusbbackend.moc"
