// The host's audio devices with the audio server plug-in attached: the
// bundle of the build tree loaded into this process, ZD77Driver_sim running
// as a program of its own with a ZD77 "A1" plugged through its control
// channel. The six devices among the host's, their reads and writes reaching
// the driver (read back over a user-client connection of the test's own),
// notifications on the host's notification thread, unplug and replug, a
// model device beside them, and detaching.

#include "DriverProgramFixture.h"
#include "DriverRegistryProbe.h"
#include "HostAudio.h"
#include "HostOs.h"
#include "IOKit.h"
#include "OrvClock.h"

#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtTest/QtTest>

using namespace HostAudio;

namespace {

// Handed to OrvClock::setScale() at the start of initTestCase(), ahead of the first host call.
constexpr double kTimeScale = 0.05;
// The build has to define ZD77_PLUGIN_BUNDLE as a string literal, since QStringLiteral takes
// nothing else.
const QString kBundle = QStringLiteral(ZD77_PLUGIN_BUNDLE);

// Collects notices with the name of the thread they came on, so a test can ask for the
// notification thread by name. The lists are filled there while the test polls count(), hence the
// mutex.
struct Recorder
{
    QMutex mutex;
    QList<QPair<ObjectId, Property>> seen;
    QStringList threads;
    static int listener(ObjectId object, quint32 count, const Property* props, void* data)
    {
        auto* self = static_cast<Recorder*>(data);
        QMutexLocker l(&self->mutex);
        for (quint32 i = 0; i < count; ++i)
            self->seen << qMakePair(object, props[i]);
        self->threads << QThread::currentThread()->objectName();
        return 0;
    }
    // Matches object and property together, so one recorder can listen to several objects and
    // still count them apart.
    int count(ObjectId object, Property property)
    {
        QMutexLocker l(&mutex);
        return int(seen.count(qMakePair(object, property)));
    }
    // Notices still on their way would land after the clearing, so unplugAndReplug() and
    // detachRemovesTheSix() wait for them first.
    void clear()
    {
        QMutexLocker l(&mutex);
        seen.clear();
        threads.clear();
    }
};

// One control value of a driver stream (selector 5) over a connection of the test's own.
quint64 driverControl(quint64 stream, quint64 type)
{
    // The result is all ones when the driver is not found, cannot be opened or refuses the call,
    // which keeps a failure apart from a control whose value is 0. The tests read volume as type 0
    // and mute as type 1.
    io_iterator_t existing = 0;
    if (IOServiceGetMatchingServices(kIOMainPortDefault, IOServiceNameMatching("ZD77Driver"), &existing) != 0)
        return ~0ull;
    // Takes the first match, or 0 when there is none. The service holds a reference of its own, so
    // the iterator can be released at once.
    io_service_t service = IOIteratorNext(existing);
    IOObjectRelease(existing);
    io_connect_t c = 0;
    uint64_t value = ~0ull;
    if (service && IOServiceOpen(service, mach_task_self(), 0, &c) == kIOReturnSuccess) {
        const uint64_t in[2] = {stream, type};
        uint32_t count = 1;
        if (IOConnectCallMethod(c, 5, in, 2, nullptr, 0, &value, &count, nullptr, nullptr) != kIOReturnSuccess)
            value = ~0ull;
        // The connection is closed again after the one read, so no connection of the test's own is
        // left open when the device is unplugged or the driver is killed.
        IOServiceClose(c);
    }
    if (service)
        IOObjectRelease(service);
    return value;
}


// A failed read gives a null string, so a device that leaves during a search does not match the
// name looked for.
QString nameOf(ObjectId id)
{
    QByteArray utf8;
    return System::instance().deviceName(id, utf8) == Ok ? QString::fromUtf8(utf8) : QString();
}

} // namespace

// The slots build on each other in the order they are declared: one attaches the plug-in, the next
// starts the driver and plugs the device, and those after it expect the six devices to be there.
// Moving a slot, or running a later one alone, breaks that chain.
class TestHostAudioPlugIn : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void plugInFolder();
    void bundleWithoutFactoryLoadsNothing();
    void withoutDriverProgramNoDevice();
    void driverStartedLaterBringsSix();
    void deviceProperties();
    void volumeAndMuteReachTheDriver();
    void refusedWrites_data();
    void refusedWrites();
    void rateChangeReachesTheDriver();
    void outputUnitsRefuseToStart();
    void modelDeviceBeside();
    void unplugAndReplug();
    void detachRemovesTheSix();

private:
    QList<ObjectId> bridged() const;
    ObjectId deviceNamed(const QString& name) const;

    DriverProgramFixture m_driver; // first: it sets the socket path
    // The one device added by the test itself. It stays for the whole run, so the host's list is
    // exactly this id whenever the plug-in contributes nothing.
    ObjectId m_model = 0;
    // Listens to the device list from initTestCase() to cleanupTestCase(), which is why it is a
    // member and not a local.
    Recorder m_devices;
};

// Keeps the host's order, which the tests rely on: positions 0 to 2 are the inputs and 3 to 5 the
// outputs. The list is asked for afresh on each call, so it can be polled while devices come and
// go.
QList<ObjectId> TestHostAudioPlugIn::bridged() const
{
    QList<ObjectId> ids, out;
    System::instance().deviceIds(ids);
    for (ObjectId id : ids)
        if (System::instance().isServerPlugInObject(id))
            out << id;
    return out;
}

// Searches the plug-in's devices alone and gives kNoObject when none has the name. Looking up by
// name matters because ids change when the device is plugged again.
ObjectId TestHostAudioPlugIn::deviceNamed(const QString& name) const
{
    for (ObjectId id : bridged())
        if (nameOf(id) == name)
            return id;
    return kNoObject;
}

void TestHostAudioPlugIn::initTestCase()
{
    OrvClock::setScale(kTimeScale);
    DeviceSetup setup;
    setup.name = QStringLiteral("Desk Monitor");
    setup.uid = QStringLiteral("desk-monitor");
    StreamSetup stream;
    stream.format = StreamFormat::floatNonInterleaved(48000, 2);
    stream.available = {stream.format};
    setup.outputStreams = {stream};
    // Added before the plug-in is attached, so its id is lower than those of the plug-in's
    // devices, which driverStartedLaterBringsSix() checks.
    m_model = System::instance().addDevice(setup);
    // Changes of the device list are announced on object 1, not on the devices themselves.
    QVERIFY(System::instance().addListener(1, Property::Devices, &Recorder::listener, &m_devices) == Ok);
    // Drains what adding the model device may have queued, so it is not counted in a later test.
    QVERIFY(System::instance().waitForNotifications());
}

void TestHostAudioPlugIn::cleanupTestCase()
{
    // The plug-in's devices go before the process ends.
    if (System::instance().serverPlugInAttached() && m_driver.program()) {
        m_driver.kill();
        // The plug-in notices the loss of the driver on its own time, so the list is polled until
        // it is empty before the plug-in is detached.
        QTRY_VERIFY_WITH_TIMEOUT(bridged().isEmpty(), 20000);
    }
    System::instance().detachServerPlugIn();
    // The host holds a pointer to m_devices, which dies with the test object, so it is
    // unregistered here.
    System::instance().removeListener(1, Property::Devices, &Recorder::listener, &m_devices);
}

void TestHostAudioPlugIn::plugInFolder()
{
    // The variable is kept and put back at the end, so the environment this test leaves behind is
    // the one it found.
    const QByteArray saved = qgetenv("ORV_AUDIO_PLUGIN_FOLDER");
    qunsetenv("ORV_AUDIO_PLUGIN_FOLDER");
    QCOMPARE(HostOs::audioPlugInFolder(), QDir::homePath() + QStringLiteral("/.local/lib/orvane-corvalen/HAL"));
    qputenv("ORV_AUDIO_PLUGIN_FOLDER", "/opt/plug-ins");
    QCOMPARE(HostOs::audioPlugInFolder(), QStringLiteral("/opt/plug-ins"));
    // A folder set by call wins over the environment variable, and the variable wins over the
    // default below the home directory. Setting an empty folder drops the first level again, so
    // the variable shows through.
    HostOs::setAudioPlugInFolder(QStringLiteral("/set/by/a/test"));
    QCOMPARE(HostOs::audioPlugInFolder(), QStringLiteral("/set/by/a/test"));
    HostOs::setAudioPlugInFolder(QString());
    QCOMPARE(HostOs::audioPlugInFolder(), QStringLiteral("/opt/plug-ins"));
    // A null result means the variable was not set, which differs from set but empty; the first is
    // restored by unsetting it.
    if (saved.isNull())
        qunsetenv("ORV_AUDIO_PLUGIN_FOLDER");
    else
        qputenv("ORV_AUDIO_PLUGIN_FOLDER", saved);
}

void TestHostAudioPlugIn::bundleWithoutFactoryLoadsNothing()
{
    QTemporaryDir dir;
    const QString bundle = dir.filePath(QStringLiteral("Broken.driver"));
    // The bundle gets a property list but no executable. The dictionaries for types and factories
    // are there but empty, and the attach is refused for that.
    QVERIFY(QDir().mkpath(bundle + QStringLiteral("/Contents")));
    QFile plist(bundle + QStringLiteral("/Contents/Info.plist"));
    QVERIFY(plist.open(QIODevice::WriteOnly));
    plist.write("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                "<key>CFBundleIdentifier</key><string>com.example.Broken</string>"
                "<key>CFBundleExecutable</key><string>Broken</string>"
                "<key>CFPlugInTypes</key><dict/><key>CFPlugInFactories</key><dict/></dict></plist>");
    plist.close();
    QString error;
    QCOMPARE(System::instance().attachServerPlugIn(bundle, &error), int(Unsupported));
    QVERIFY2(error.contains(QStringLiteral("no factory")), qPrintable(error));
    // A refused attach must leave nothing attached; otherwise the next test could not attach the
    // real bundle.
    QVERIFY(!System::instance().serverPlugInAttached());
    QCOMPARE(System::instance().attachServerPlugIn(dir.filePath(QStringLiteral("Missing.driver")), &error),
             int(Unsupported));
    // A bundle folder that does not exist fails earlier, at its property list, and the message
    // says so.
    QVERIFY2(error.contains(QStringLiteral("Info.plist")), qPrintable(error));
    QList<ObjectId> ids;
    QCOMPARE(System::instance().deviceIds(ids), int(Ok));
    QCOMPARE(ids, QList<ObjectId>{m_model});
}

void TestHostAudioPlugIn::withoutDriverProgramNoDevice()
{
    QString error;
    // Attaching succeeds although no driver program runs yet. The plug-in simply has no devices to
    // show until one appears.
    QCOMPARE(System::instance().attachServerPlugIn(kBundle, &error), int(Ok));
    QVERIFY(System::instance().serverPlugInAttached());
    // One plug-in at a time: a second attach is refused, and the first stays in place for the
    // tests that follow.
    QCOMPARE(System::instance().attachServerPlugIn(kBundle, &error), int(Unsupported));
    QList<ObjectId> ids;
    QCOMPARE(System::instance().deviceIds(ids), int(Ok));
    QCOMPARE(ids, QList<ObjectId>{m_model});
    QVERIFY(bridged().isEmpty());
}

void TestHostAudioPlugIn::driverStartedLaterBringsSix()
{
    m_devices.clear();
    QVERIFY(m_driver.start());
    // Starting the program brings no device by itself; the device is plugged through the control
    // channel.
    QCOMPARE(m_driver.command("plug zd77 A1"), QByteArray("ok"));
    QTRY_COMPARE_WITH_TIMEOUT(bridged().size(), 6, 20000);
    QVERIFY(System::instance().waitForNotifications());
    // The six may be announced in one notice or in several, so the test asks for at least one.
    QVERIFY(m_devices.count(1, Property::Devices) >= 1);
    QVERIFY(m_devices.threads.contains(QStringLiteral("HostAudioNotifications")));
    QStringList names;
    for (ObjectId id : bridged())
        names << nameOf(id);
    // The order is part of the check. refusedWrites() uses the same order to turn a device name
    // into the driver's stream number.
    QCOMPARE(names, (QStringList{"Creator Mix (ZD77)", "Audience Mix (ZD77)", "Chat Mic (ZD77)", "System (ZD77)",
                                 "Game (ZD77)", "Chat (ZD77)"}));
    // Host ids of their own, after the model's.
    QVERIFY(bridged().first() > m_model);
}

void TestHostAudioPlugIn::deviceProperties()
{
    System& host = System::instance();
    const QList<ObjectId> six = bridged();
    QCOMPARE(six.size(), 6);
    for (int i = 0; i < 6; ++i) {
        const ObjectId id = six.at(i);
        // The first three devices have one input stream and no output stream, the last three the
        // reverse.
        const bool input = i < 3;
        QList<ObjectId> in, out;
        QCOMPARE(host.streamIds(id, Direction::Input, in), int(Ok));
        QCOMPARE(host.streamIds(id, Direction::Output, out), int(Ok));
        QCOMPARE(in.size(), input ? 1 : 0);
        QCOMPARE(out.size(), input ? 0 : 1);
        const ObjectId stream = input ? in.first() : out.first();
        QCOMPARE(host.deviceOfStream(stream), id);
        QVERIFY(host.isServerPlugInObject(stream));
        QString uid, model, maker;
        QCOMPARE(host.stringProperty(id, StringProperty::DeviceUid, uid), int(Ok));
        QCOMPARE(host.stringProperty(id, StringProperty::ModelUid, model), int(Ok));
        QCOMPARE(host.stringProperty(id, StringProperty::Manufacturer, maker), int(Ok));
        // The uid ends in the name given to the plug command, here A1. The part between prefix and
        // ending is not checked.
        QVERIFY2(uid.startsWith(QStringLiteral("OrvaneUSBAudioEngine:")) && uid.endsWith(QStringLiteral(":A1")),
                 qPrintable(uid));
        QVERIFY2(model.endsWith(QStringLiteral(":0310")), qPrintable(model));
        QVERIFY(!maker.isEmpty());
        QVERIFY(host.isVirtual(id));
        quint32 alive = 0;
        QCOMPARE(host.isAlive(id, alive), int(Ok));
        QCOMPARE(alive, 1u);
        double rate = 0;
        QCOMPARE(host.nominalSampleRate(id, rate), int(Ok));
        QCOMPARE(rate, 48000.0);
        StreamFormat format;
        QCOMPARE(host.physicalFormat(stream, format), int(Ok));
        QCOMPARE(format, StreamFormat::pcm24In32(48000, 2));
        QList<StreamFormat> available;
        QCOMPARE(host.availablePhysicalFormats(stream, available), int(Ok));
        // Lists compare element by element, so 48000 has to come before 96000.
        QCOMPARE(available, (QList<StreamFormat>{StreamFormat::pcm24In32(48000, 2), StreamFormat::pcm24In32(96000, 2)}));
    }
    // The host's own buffer frame size, within its range.
    const ObjectId system = six.at(3);
    double lo = 0, hi = 0;
    QCOMPARE(host.bufferFrameSizeRange(system, lo, hi), int(Ok));
    QVERIFY(lo >= 1 && lo < hi);
    // The upper limit itself is accepted and one frame more is refused. The refused write must
    // leave the limit in force, which the second read confirms.
    QCOMPARE(host.setBufferFrameSize(system, quint32(hi)), int(Ok));
    quint32 frames = 0;
    QCOMPARE(host.bufferFrameSize(system, frames), int(Ok));
    QCOMPARE(frames, quint32(hi));
    QCOMPARE(host.setBufferFrameSize(system, quint32(hi) + 1), int(Unsupported));
    QCOMPARE(host.bufferFrameSize(system, frames), int(Ok));
    QCOMPARE(frames, quint32(hi));
}

void TestHostAudioPlugIn::volumeAndMuteReachTheDriver()
{
    System& host = System::instance();
    const ObjectId system = deviceNamed(QStringLiteral("System (ZD77)"));
    QVERIFY(system);
    Recorder controls;
    QCOMPARE(host.addListener(system, Property::Volume, &Recorder::listener, &controls), int(Ok));
    QCOMPARE(host.addListener(system, Property::Mute, &Recorder::listener, &controls), int(Ok));
    QCOMPARE(host.setVolume(system, Direction::Output, 0.25f), int(Ok));
    float volume = 0;
    QCOMPARE(host.volume(system, Direction::Output, volume), int(Ok));
    QCOMPARE(volume, 0.25f);
    // Read straight after the write without waiting, so setVolume() must have reached the driver
    // by the time it returns. A volume of 0.25 arrives as 48 and 1.0 as 96, so the scale is not
    // linear, which would give 24.
    QCOMPARE(driverControl(3, 0), quint64(48));
    QCOMPARE(host.setMute(system, Direction::Output, true), int(Ok));
    bool muted = false;
    QCOMPARE(host.mute(system, Direction::Output, muted), int(Ok));
    QVERIFY(muted);
    QCOMPARE(driverControl(3, 1), quint64(1));
    // Notices come later than the write itself, so they are polled for. Writing a control notifies
    // once per change.
    QTRY_VERIFY_WITH_TIMEOUT(controls.count(system, Property::Volume) == 1 && controls.count(system, Property::Mute) == 1,
                             10000);
    QVERIFY(host.waitForNotifications());
    // One entry per call: exactly two, both on the notification thread. An extra notice would
    // lengthen the list and fail the comparison.
    QCOMPARE(controls.threads, (QStringList{"HostAudioNotifications", "HostAudioNotifications"}));
    QCOMPARE(host.setMute(system, Direction::Output, false), int(Ok));
    QCOMPARE(driverControl(3, 1), quint64(0));
    // An input device's controls are its input's.
    const ObjectId chatMic = deviceNamed(QStringLiteral("Chat Mic (ZD77)"));
    QCOMPARE(host.setVolume(chatMic, Direction::Input, 1.0f), int(Ok));
    QCOMPARE(driverControl(2, 0), quint64(96));
    // Unmuting has queued another notice for controls. It is drained while the recorder still
    // exists, and then the listeners are removed.
    QVERIFY(host.waitForNotifications());
    host.removeListener(system, Property::Volume, &Recorder::listener, &controls);
    host.removeListener(system, Property::Mute, &Recorder::listener, &controls);
}

void TestHostAudioPlugIn::refusedWrites_data()
{
    // The write column holds a text that refusedWrites() maps to a call. A text it does not know
    // leaves the result at Ok, and the row fails, since the rows expect an error.
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("write");
    QTest::addColumn<int>("status");
    QTest::newRow("volume of the other direction") << "System (ZD77)" << "volume input" << int(BadProperty);
    QTest::newRow("volume above 1") << "System (ZD77)" << "volume 1.5" << int(Unsupported);
    QTest::newRow("mute of the other direction") << "Creator Mix (ZD77)" << "mute output" << int(BadProperty);
    // The devices offer 48000 and 96000, so 44100 is not among their rates.
    QTest::newRow("rate the plug-in refuses") << "Game (ZD77)" << "rate 44100" << int(Unsupported);
    QTest::newRow("16-bit format") << "Game (ZD77)" << "format 16" << int(Unsupported);
}

void TestHostAudioPlugIn::refusedWrites()
{
    QFETCH(QString, device);
    QFETCH(QString, write);
    QFETCH(int, status);
    System& host = System::instance();
    const ObjectId id = deviceNamed(device);
    QVERIFY(id);
    // The position in this list is the driver's stream number: "System (ZD77)" gives 3, so its
    // volume is driverControl(3, 0). A number below 3 also means that the stream is an input.
    const quint64 index = quint64(QStringList{"Creator Mix (ZD77)", "Audience Mix (ZD77)", "Chat Mic (ZD77)",
                                              "System (ZD77)", "Game (ZD77)", "Chat (ZD77)"}
                                      .indexOf(device));
    const quint64 volumeBefore = driverControl(index, 0);
    const quint64 muteBefore = driverControl(index, 1);
    QList<ObjectId> streams;
    host.streamIds(id, index < 3 ? Direction::Input : Direction::Output, streams);
    QCOMPARE(streams.size(), 1);
    int r = Ok;
    if (write == QLatin1String("volume input"))
        r = host.setVolume(id, Direction::Input, 0.5f);
    else if (write == QLatin1String("volume 1.5"))
        r = host.setVolume(id, Direction::Output, 1.5f);
    else if (write == QLatin1String("mute output"))
        r = host.setMute(id, Direction::Output, true);
    else if (write == QLatin1String("rate 44100"))
        r = host.setNominalSampleRate(id, 44100);
    else if (write == QLatin1String("format 16")) {
        // Starts from the current format and alters the bit depth alone, so nothing else can be
        // the reason for the refusal.
        StreamFormat f = StreamFormat::pcm24In32(48000, 2);
        f.bitsPerChannel = 16;
        r = host.setPhysicalFormat(streams.first(), f);
    }
    QCOMPARE(r, status);
    // Both controls and the rate are compared whatever the row wrote, so a refused write that
    // touches a neighbouring value is caught too.
    QCOMPARE(driverControl(index, 0), volumeBefore);
    QCOMPARE(driverControl(index, 1), muteBefore);
    double rate = 0;
    QCOMPARE(host.nominalSampleRate(id, rate), int(Ok));
    QCOMPARE(rate, 48000.0);
}

void TestHostAudioPlugIn::rateChangeReachesTheDriver()
{
    System& host = System::instance();
    const ObjectId system = deviceNamed(QStringLiteral("System (ZD77)"));
    QList<ObjectId> streams;
    QCOMPARE(host.streamIds(system, Direction::Output, streams), int(Ok));
    // One recorder serves two objects: the device for its rate and the stream for its format. A
    // single rate change is expected to notify both.
    Recorder rate;
    QCOMPARE(host.addListener(system, Property::NominalSampleRate, &Recorder::listener, &rate), int(Ok));
    QCOMPARE(host.addListener(streams.first(), Property::PhysicalFormat, &Recorder::listener, &rate), int(Ok));
    // The current rate changes nothing and notifies nobody.
    QCOMPARE(host.setNominalSampleRate(system, 48000), int(Ok));
    QCOMPARE(host.setNominalSampleRate(system, 96000), int(Ok));
    // Ok from the setter does not mean that the driver has already switched, so the driver's
    // published rate is polled first and the host's notices after it.
    QTRY_COMPARE_WITH_TIMEOUT(publishedDriverRate(), qint64(96000), 15000);
    QTRY_COMPARE_WITH_TIMEOUT(rate.count(system, Property::NominalSampleRate), 1, 15000);
    QTRY_COMPARE_WITH_TIMEOUT(rate.count(streams.first(), Property::PhysicalFormat), 1, 15000);
    QVERIFY(host.waitForNotifications());
    // Polling stops at the first match. Counting again after the wait makes sure that no second
    // notice followed, and so that the earlier write of 48000 stayed silent.
    QCOMPARE(rate.count(system, Property::NominalSampleRate), 1);
    QCOMPARE(rate.threads, (QStringList{"HostAudioNotifications", "HostAudioNotifications"}));
    double now = 0;
    QCOMPARE(host.nominalSampleRate(system, now), int(Ok));
    QCOMPARE(now, 96000.0);
    StreamFormat format;
    QCOMPARE(host.physicalFormat(streams.first(), format), int(Ok));
    QCOMPARE(format.sampleRate, 96000.0);
    // Unregistered before the rate goes back, so the change below no longer reaches the local
    // recorder.
    host.removeListener(system, Property::NominalSampleRate, &Recorder::listener, &rate);
    host.removeListener(streams.first(), Property::PhysicalFormat, &Recorder::listener, &rate);
    // Back to 48000 through the stream's format.
    QCOMPARE(host.setPhysicalFormat(streams.first(), StreamFormat::pcm24In32(48000, 2)), int(Ok));
    // The way back is asynchronous as well. Waiting for both the driver and the host to show 48000
    // leaves the device as the test found it.
    QTRY_COMPARE_WITH_TIMEOUT(publishedDriverRate(), qint64(48000), 15000);
    QTRY_VERIFY_WITH_TIMEOUT(host.nominalSampleRate(system, now) == Ok && now == 48000.0, 15000);
}

void TestHostAudioPlugIn::outputUnitsRefuseToStart()
{
    const ObjectId system = deviceNamed(QStringLiteral("System (ZD77)"));
    OutputUnit unit;
    QCOMPARE(unit.setCurrentDevice(system), int(Ok));
    QCOMPARE(unit.initialize(), int(Ok));
    // A unit accepts a plug-in device and initializes on it, but starting is refused. The same
    // steps on the model device succeed, which ties the refusal to the kind of device.
    QCOMPARE(unit.start(), int(IllegalOperation));
    QVERIFY(!unit.running());
    OutputUnit model;
    QCOMPARE(model.setCurrentDevice(m_model), int(Ok));
    QCOMPARE(model.initialize(), int(Ok));
    QCOMPARE(model.start(), int(Ok));
    QCOMPARE(model.stop(), int(Ok));
}

void TestHostAudioPlugIn::modelDeviceBeside()
{
    System& host = System::instance();
    QCOMPARE(bridged().size(), 6);
    QCOMPARE(host.setVolume(m_model, Direction::Output, 0.4f), int(Ok));
    float v = 0;
    QCOMPARE(host.volume(m_model, Direction::Output, v), int(Ok));
    QCOMPARE(v, 0.4f);
    // The failure is tied to the model device. The same read on a plug-in device must still
    // succeed, and clearing the failures restores the model's.
    host.injectFailure(m_model, Property::Volume, true, false);
    QCOMPARE(host.volume(m_model, Direction::Output, v), int(InjectedFailure));
    const ObjectId system = deviceNamed(QStringLiteral("System (ZD77)"));
    QCOMPARE(host.volume(system, Direction::Output, v), int(Ok));
    host.clearFailures();
    QCOMPARE(host.volume(m_model, Direction::Output, v), int(Ok));
    QVERIFY(!host.isServerPlugInObject(m_model));
}

void TestHostAudioPlugIn::unplugAndReplug()
{
    System& host = System::instance();
    // The ids are kept to ask for them after the devices have left and to compare them with the
    // new ones.
    const QList<ObjectId> before = bridged();
    QCOMPARE(before.size(), 6);
    QVERIFY(host.waitForNotifications());
    m_devices.clear();
    QCOMPARE(m_driver.command("unplug A1"), QByteArray("ok"));
    QTRY_VERIFY_WITH_TIMEOUT(bridged().isEmpty(), 20000);
    QVERIFY(host.waitForNotifications());
    // The six leave together in one notice, so the count is exact here, while on arrival more than
    // one is allowed.
    QCOMPARE(m_devices.count(1, Property::Devices), 1);
    // A device that left answers BadObject.
    float v = 0;
    QCOMPARE(host.volume(before.at(3), Direction::Output, v), int(BadObject));
    QCOMPARE(host.setVolume(before.at(3), Direction::Output, 0.5f), int(BadObject));
    QList<ObjectId> ids;
    QCOMPARE(host.deviceIds(ids), int(Ok));
    QCOMPARE(ids, QList<ObjectId>{m_model});

    m_devices.clear();
    QCOMPARE(m_driver.command("plug zd77 A1"), QByteArray("ok"));
    QTRY_COMPARE_WITH_TIMEOUT(bridged().size(), 6, 20000);
    QVERIFY(host.waitForNotifications());
    QVERIFY(m_devices.count(1, Property::Devices) >= 1);
    // The same A1 comes back under new ids, higher than the old ones, so an id held from before
    // cannot reach a returned device.
    QVERIFY(bridged().first() > before.last());
    QVERIFY(deviceNamed(QStringLiteral("Chat (ZD77)")));
}

void TestHostAudioPlugIn::detachRemovesTheSix()
{
    System& host = System::instance();
    const QList<ObjectId> six = bridged();
    QCOMPARE(six.size(), 6);
    QVERIFY(host.waitForNotifications());
    m_devices.clear();
    // Detaching takes effect before the call returns, so the attached state is checked at once;
    // only the notice has to be waited for.
    host.detachServerPlugIn();
    QVERIFY(!host.serverPlugInAttached());
    QVERIFY(host.waitForNotifications());
    // As with unplugging, one notice stands for the removal of all six.
    QCOMPARE(m_devices.count(1, Property::Devices), 1);
    QList<ObjectId> ids;
    QCOMPARE(host.deviceIds(ids), int(Ok));
    QCOMPARE(ids, QList<ObjectId>{m_model});
    QByteArray name;
    QCOMPARE(host.deviceName(six.first(), name), int(BadObject));
    float v = 0;
    QCOMPARE(host.volume(six.at(3), Direction::Output, v), int(BadObject));

    // Attached again, the plug-in's devices are there at once, with new ids.
    QCOMPARE(host.attachServerPlugIn(kBundle), int(Ok));
    // The driver program kept running with its device plugged in, so the devices are counted right
    // after the attach, without polling.
    QCOMPARE(bridged().size(), 6);
    QVERIFY(bridged().first() > six.last());
    QCOMPARE(host.setVolume(deviceNamed(QStringLiteral("Game (ZD77)")), Direction::Output, 0.25f), int(Ok));
    // Game is stream 4. The 48 for a volume of 0.25 shows that writes reach the driver through the
    // new attachment too.
    QCOMPARE(driverControl(4, 0), quint64(48));
}

// The QCoreApplication created here needs no display; its event loop runs while the QTRY checks
// wait.
QTEST_GUILESS_MAIN(TestHostAudioPlugIn)
#include "tst_hostaudio_plugin.moc"
