// ZD77Helper's pass over the virtual controller, in the test's own process
// (the same objects as ZD77Helper_sim): each matching device is named and
// reset, and the reset shows as the audio function leaving and arriving;
// a device the driver holds is reset all the same; a refused open is
// reported and nothing is reset. ZD77Helper_sim itself with no controller.

#include "UsbReEnumerator.h"

#include "ZdSim.h"
#include "ZdSimFirmware.h"
#include "ZdSimUsbAudio.h"

#include <libusb.h>

#include <QtCore/QProcess>
#include <QtTest/QtTest>

using namespace ZdSim;

namespace {
QList<int> g_events;
int LIBUSB_CALL onHotplug(libusb_context*, libusb_device*, libusb_hotplug_event event, void*)
{
    g_events.append(int(event));
    return 0;
}
} // namespace

class TestUsbHelper : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void twoControllersAreReset();
    void heldByTheDriverIsReset();
    void refusedOpenIsReported();
    void deviceNameStaysInItsLine_data();
    void deviceNameStaysInItsLine();
    void noController();

private:
    QStringList pass();
    void pump();

    libusb_context* m_ctx = nullptr;
    libusb_hotplug_callback_handle m_callback = 0;
};

void TestUsbHelper::init()
{
    Bus::instance().reset();
    g_events.clear();
    QCOMPARE(libusb_init(&m_ctx), 0);
    QCOMPARE(libusb_hotplug_register_callback(m_ctx, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED | LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT,
                                              LIBUSB_HOTPLUG_NO_FLAGS, ZdSim::vendorId(),
                                              UsbReEnumerator::kAudioFunctionProduct, LIBUSB_HOTPLUG_MATCH_ANY,
                                              &onHotplug, nullptr, &m_callback),
             0);
}

void TestUsbHelper::cleanup()
{
    libusb_hotplug_deregister_callback(m_ctx, m_callback);
    libusb_exit(m_ctx);
    m_ctx = nullptr;
    Bus::instance().reset();
}

QStringList TestUsbHelper::pass()
{
    QStringList lines;
    UsbReEnumerator::run(ZdSim::vendorId(), UsbReEnumerator::kAudioFunctionProduct,
                         [&](const QString& l) { lines << l; });
    return lines;
}

void TestUsbHelper::pump()
{
    timeval none{0, 0};
    for (int i = 0; i < 4; ++i)
        libusb_handle_events_timeout(m_ctx, &none);
}

void TestUsbHelper::twoControllersAreReset()
{
    Bus::instance().plug(Model::ZD77, QStringLiteral("HLP000000001"));
    Bus::instance().plug(Model::ZD77, QStringLiteral("HLP000000002"));
    pump();
    g_events.clear();
    const QString product = FirmwareSide::of(QStringLiteral("HLP000000001"))
                                ->usbAudio()
                                .string(UsbAudioFunction::kProductIndex);
    QVERIFY(!product.isEmpty());
    QCOMPARE(pass(), QStringList({QStringLiteral("Device Name: ") + product, QStringLiteral("Device Name: ") + product}));
    for (const char* serial : {"HLP000000001", "HLP000000002"})
        QCOMPARE(FirmwareSide::of(QLatin1String(serial))->usbAudio().resets(), 1);
    QTRY_COMPARE_WITH_TIMEOUT((pump(), g_events),
                              (QList<int>{LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED,
                                          LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED}),
                              10000);
    QCOMPARE(Bus::instance().log(TransferRecord::UsbReset).size(), 2);
}

// The driver has the streaming interfaces claimed: on Linux an open is never
// exclusive, so the helper opens the device and resets it.
void TestUsbHelper::heldByTheDriverIsReset()
{
    Bus::instance().plug(Model::ZD77, QStringLiteral("HLP000000003"));
    libusb_device** list = nullptr;
    const ssize_t n = libusb_get_device_list(m_ctx, &list);
    libusb_device_handle* driver = nullptr;
    for (ssize_t i = 0; i < n && !driver; ++i) {
        libusb_device_descriptor d{};
        libusb_get_device_descriptor(list[i], &d);
        if (d.idProduct == UsbReEnumerator::kAudioFunctionProduct)
            QCOMPARE(libusb_open(list[i], &driver), 0);
    }
    libusb_free_device_list(list, 1);
    QVERIFY(driver);
    QCOMPARE(libusb_claim_interface(driver, 1), 0);
    QCOMPARE(libusb_claim_interface(driver, 2), 0);
    QCOMPARE(pass().size(), 1);
    QCOMPARE(FirmwareSide::of(QStringLiteral("HLP000000003"))->usbAudio().resets(), 1);
    libusb_close(driver);
}

void TestUsbHelper::refusedOpenIsReported()
{
    Bus::instance().plug(Model::ZD77, QStringLiteral("HLP000000004"));
    FirmwareSide::of(QStringLiteral("HLP000000004"))->usbAudio().setOpenResult(LIBUSB_ERROR_ACCESS);
    QCOMPARE(pass(), QStringList({QStringLiteral("Error getting device name"), QStringLiteral("Device Name: "),
                                  QStringLiteral("Could not open device (error: %1)").arg(int(LIBUSB_ERROR_ACCESS))}));
    QCOMPARE(FirmwareSide::of(QStringLiteral("HLP000000004"))->usbAudio().resets(), 0);
    QVERIFY(Bus::instance().log(TransferRecord::UsbReset).isEmpty());
}

void TestUsbHelper::deviceNameStaysInItsLine_data()
{
    QTest::addColumn<QString>("name"); // the device's product string
    QTest::addColumn<QString>("shown");
    QTest::newRow("line feed") << QStringLiteral("ZD77\nDevice Name: forged") << "ZD77\\nDevice Name: forged";
    QTest::newRow("carriage return") << QStringLiteral("ZD77\rforged") << "ZD77\\rforged";
    QTest::newRow("escape") << QStringLiteral("ZD77\x1b[2Kforged") << "ZD77\\x1B[2Kforged";
    QTest::newRow("tab, DEL and a backslash") << QStringLiteral("ZD\t77\x7f\\n") << "ZD\\t77\\x7F\\\\n";
}

// The product string comes from the device: whatever it holds, its line is
// one line, with nothing of it dropped.
void TestUsbHelper::deviceNameStaysInItsLine()
{
    QFETCH(QString, name);
    QFETCH(QString, shown);
    Bus::instance().plug(Model::ZD77, QStringLiteral("HLP000000005"));
    FirmwareSide::of(QStringLiteral("HLP000000005"))->usbAudio().setString(UsbAudioFunction::kProductIndex, name);
    QCOMPARE(pass(), QStringList{QStringLiteral("Device Name: ") + shown});
    QCOMPARE(FirmwareSide::of(QStringLiteral("HLP000000005"))->usbAudio().resets(), 1);
}

void TestUsbHelper::noController()
{
    QVERIFY(pass().isEmpty());
    // The program: no controller on its virtual bus, no output, status 0.
    QProcess helper;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("ZDSIM_CONTROL"));
    helper.setProcessEnvironment(env);
    helper.start(QStringLiteral(ZD77_HELPER_SIM), {});
    QVERIFY(helper.waitForFinished(30000));
    QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
    QCOMPARE(helper.exitCode(), 0);
    QCOMPARE(helper.readAllStandardOutput(), QByteArray());
}

QTEST_GUILESS_MAIN(TestUsbHelper)
#include "tst_usbhelper.moc"
