/*
 * Exercises the host audio model through System and OutputUnit and checks status codes, stored
 * values, notifications and the samples that pass through. The tests share the one
 * System::instance(), so cleanup() empties it after each run. Writes return their status directly,
 * while property notices arrive on another thread, so a test calls waitForNotifications() before
 * it looks at what a Recorder holds. Audio moves when a test calls runCycle() or starts the clock
 * thread, and capture notices need the main thread's event loop to turn.
 */
#include "HostAudio.h"
#include "HostOs.h"

#include <QtCore/QAtomicInt>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThread>
#include <QtTest/QtTest>

using namespace HostAudio;

namespace {

// A direction with zero channels gets no stream at all, so ("mic", 2, 0) is a pure input device.
// Streams start at 48000 and also offer 96000. The tests lean on this: 44100 is a rate to refuse,
// and a write of 96000 is a real change.
DeviceSetup twoWayDevice(const QString& uid, quint32 inChannels, quint32 outChannels)
{
    DeviceSetup setup;
    setup.name = uid;
    setup.uid = uid;
    setup.modelUid = QStringLiteral("model:%1").arg(uid);
    auto stream = [](quint32 channels) {
        StreamSetup s;
        s.format = StreamFormat::pcm24In32(48000, channels);
        s.available = {StreamFormat::pcm24In32(48000, channels), StreamFormat::pcm24In32(96000, channels)};
        return s;
    };
    if (inChannels)
        setup.inputStreams << stream(inChannels);
    if (outChannels)
        setup.outputStreams << stream(outChannels);
    return setup;
}

// Notes what a property listener is told. A pointer to the recorder is what gets registered, so it
// must be unregistered before it goes out of scope. A call adds one entry to threads but one to
// seen for each property it carries.
struct Recorder
{
    QMutex mutex;
    QList<QPair<ObjectId, Property>> seen;
    QList<Qt::HANDLE> threads;
    // Static because it is registered as a plain function pointer; the recorder comes back through
    // data. It takes the mutex because the call arrives on a thread other than the test's.
    static int listener(ObjectId object, quint32 count, const Property* props, void* data)
    {
        auto* self = static_cast<Recorder*>(data);
        QMutexLocker l(&self->mutex);
        for (quint32 i = 0; i < count; ++i)
            self->seen << qMakePair(object, props[i]);
        self->threads << QThread::currentThreadId();
        return 0;
    }
};

// Receives the input callback of a unit. The callback's own buffer list is unused: the audio has
// to be pulled with render() on the unit, so unit must be set before the callback is installed.
struct InputSink
{
    OutputUnit* unit = nullptr;
    QList<float> got;
    static int callback(void* ctx, quint32* flags, const TimeStamp* ts, quint32 bus, quint32 frames, BufferList*)
    {
        auto* self = static_cast<InputSink*>(ctx);
        // Two buffers of one channel each, 4 bytes per float sample, which matches the client
        // format that unitsMoveAudioOnTheClock() checks. The vectors own the memory and last for
        // this call, so the samples are copied out below.
        std::vector<float> a(frames), b(frames);
        BufferList list;
        list.buffers = {Buffer{1, frames * 4, a.data()}, Buffer{1, frames * 4, b.data()}};
        const int r = self->unit->render(flags, ts, bus, frames, &list);
        // A failed render adds nothing. Otherwise the channels are woven together: channel c of
        // frame f lands at index 2 * f + c, so index 14 is channel 0 of the eighth frame.
        if (r == 0)
            for (quint32 i = 0; i < frames; ++i)
                self->got << a[i] << b[i];
        return r;
    }
};

// Fills each buffer with its own index plus the sample time in thousandths, so a value tells both
// its channel and its frame: frame 2 of buffer 1 becomes 1.002. This holds while the sample time
// stays below 1000.
int rampRender(void*, quint32*, const TimeStamp* ts, quint32, quint32 frames, BufferList* list)
{
    for (size_t b = 0; b < list->buffers.size(); ++b) {
        auto* p = static_cast<float*>(list->buffers[b].data);
        for (quint32 i = 0; i < frames; ++i)
            p[i] = float(b) + float(ts->sampleTime + i) / 1000.0f;
    }
    return 0;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot it is named after.
class TestHostAudio : public QObject
{
    Q_OBJECT
private slots:
    // Runs after each test function and after each data row, so rows that add a device under the
    // same uid start from an empty host.
    void cleanup()
    {
        System::instance().removeAllDevices();
        System::instance().clearFailures();
        // Notices caused by removing the devices are drained here, before the next test registers
        // listeners of its own.
        QVERIFY(System::instance().waitForNotifications());
        // Takes back the system kind and version that hostVersion() overrides.
        HostOs::reset();
    }

    void formatWritesNotifyOnTheHostThread()
    {
        System& sys = System::instance();
        // A device with both directions is needed here: the format is written on the input stream
        // and the effect is looked for on the output stream too.
        const ObjectId dev = sys.addDevice(twoWayDevice(QStringLiteral("a"), 2, 2));
        QList<ObjectId> in, out;
        QCOMPARE(sys.streamIds(dev, Direction::Input, in), 0);
        QCOMPARE(sys.streamIds(dev, Direction::Output, out), 0);
        Recorder rec;
        QCOMPARE(sys.addListener(in[0], Property::PhysicalFormat, &Recorder::listener, &rec), 0);
        QCOMPARE(sys.addListener(out[0], Property::PhysicalFormat, &Recorder::listener, &rec), 0);

        // Not offered: refused, nothing changes.
        QCOMPARE(sys.setPhysicalFormat(in[0], StreamFormat::pcm24In32(44100, 2)), int(Unsupported));
        // Current format: accepted, no notice.
        QCOMPARE(sys.setPhysicalFormat(in[0], StreamFormat::pcm24In32(48000, 2)), 0);
        // An empty list proves something only after pending notices have been delivered; without
        // the wait a late one would slip past the check.
        QVERIFY(sys.waitForNotifications());
        QVERIFY(rec.seen.isEmpty());

        // A new rate reconfigures the device: both streams notify, on another thread.
        QCOMPARE(sys.setPhysicalFormat(in[0], StreamFormat::pcm24In32(96000, 2)), 0);
        QVERIFY(sys.waitForNotifications());
        QCOMPARE(rec.seen.size(), 2);
        QVERIFY(rec.seen.contains(qMakePair(in[0], Property::PhysicalFormat)));
        QVERIFY(rec.seen.contains(qMakePair(out[0], Property::PhysicalFormat)));
        QVERIFY(!rec.threads.contains(QThread::currentThreadId()));
        StreamFormat f;
        QCOMPARE(sys.physicalFormat(out[0], f), 0);
        QCOMPARE(f.sampleRate, 96000.0);
        double rate = 0;
        QCOMPARE(sys.nominalSampleRate(dev, rate), 0);
        QCOMPARE(rate, 96000.0);

        // Removed listeners hear nothing more; failures can be injected.
        QCOMPARE(sys.removeListener(in[0], Property::PhysicalFormat, &Recorder::listener, &rec), 0);
        QCOMPARE(sys.removeListener(out[0], Property::PhysicalFormat, &Recorder::listener, &rec), 0);
        // The two flags choose reads and writes separately. With true, false the read below fails
        // while the write after it still succeeds.
        sys.injectFailure(in[0], Property::PhysicalFormat, true, false);
        QVERIFY(sys.physicalFormat(in[0], f) != 0);
        QCOMPARE(sys.setPhysicalFormat(in[0], StreamFormat::pcm24In32(48000, 2)), 0);
        QVERIFY(sys.waitForNotifications());
        // The rate did change back to 48000, so the count staying at 2 shows that the removed
        // listeners were left out.
        QCOMPARE(rec.seen.size(), 2);
    }

    // Device property writes share one path: the checks in a fixed order, a
    // refused write leaves the value, and only a change notifies.
    void devicePropertyWrites_data()
    {
        // Values travel as double so that one test body serves a bool, a float and a frame count.
        // Mute has no value out of range, which its row marks with -1. The 0.25 for volume is
        // exact as a float, so it reads back unchanged.
        QTest::addColumn<int>("property");
        QTest::addColumn<double>("outOfRange");
        QTest::addColumn<double>("changed");
        QTest::newRow("mute") << int(Property::Mute) << -1.0 << 1.0;
        QTest::newRow("volume") << int(Property::Volume) << 1.5 << 0.25;
        QTest::newRow("buffer frames") << int(Property::BufferFrameSize) << 5.0 << 256.0;
    }

    void devicePropertyWrites()
    {
        QFETCH(int, property);
        QFETCH(double, outOfRange);
        QFETCH(double, changed);
        const Property prop = Property(property);
        System& sys = System::instance();
        const ObjectId dev = sys.addDevice(twoWayDevice(QStringLiteral("out"), 0, 2));
        // The buffer frame size belongs to the device as a whole, so dir is ignored in the default
        // branch.
        auto write = [&](ObjectId id, Direction dir, double v) {
            switch (prop) {
            case Property::Mute: return sys.setMute(id, dir, v != 0);
            case Property::Volume: return sys.setVolume(id, dir, float(v));
            default: return sys.setBufferFrameSize(id, quint32(v));
            }
        };
        // v is assigned whatever the status is, so a caller has to check the returned status
        // before it trusts v.
        auto read = [&](ObjectId id, Direction dir, double& v) {
            int r = 0;
            if (prop == Property::Mute) {
                bool m = false;
                r = sys.mute(id, dir, m);
                v = m ? 1.0 : 0.0;
            } else if (prop == Property::Volume) {
                float f = 0;
                r = sys.volume(id, dir, f);
                v = f;
            } else {
                quint32 frames = 0;
                r = sys.bufferFrameSize(id, frames);
                v = frames;
            }
            return r;
        };
        const bool directional = prop != Property::BufferFrameSize;
        // The starting value is read from the device instead of being assumed. It serves below as
        // the write that changes nothing and as the value that must survive the refusals.
        double before = -1;
        QCOMPARE(read(dev, Direction::Output, before), 0);
        Recorder rec;
        QCOMPARE(sys.addListener(dev, prop, &Recorder::listener, &rec), 0);

        // Counts on dev + 1000 being an id that was not handed out. The listener is already in
        // place, so a notice from any of the refused writes below would be recorded.
        QCOMPARE(write(dev + 1000, Direction::Output, changed), int(BadObject));
        double v = 0;
        QCOMPARE(read(dev + 1000, Direction::Output, v), int(BadObject));
        if (directional) {
            QCOMPARE(write(dev, Direction::Input, changed), int(BadProperty));
            QCOMPARE(read(dev, Direction::Input, v), int(BadProperty));
        }
        sys.injectFailure(dev, prop, true, true);
        QCOMPARE(write(dev, Direction::Output, changed), int(InjectedFailure));
        QCOMPARE(read(dev, Direction::Output, v), int(InjectedFailure));
        sys.clearFailures();
        if (outOfRange >= 0)
            QCOMPARE(write(dev, Direction::Output, outOfRange), int(Unsupported));
        // Writing back the current value succeeds but must be silent. The empty list after the
        // wait covers this write and the refused ones before it.
        QCOMPARE(write(dev, Direction::Output, before), int(Ok));
        QVERIFY(sys.waitForNotifications());
        QVERIFY(rec.seen.isEmpty());
        QCOMPARE(read(dev, Direction::Output, v), 0);
        QCOMPARE(v, before);

        QCOMPARE(write(dev, Direction::Output, changed), int(Ok));
        QVERIFY(sys.waitForNotifications());
        QCOMPARE(rec.seen.size(), 1);
        QVERIFY(rec.seen.first() == qMakePair(dev, prop));
        QCOMPARE(read(dev, Direction::Output, v), 0);
        QCOMPARE(v, changed);
        QCOMPARE(sys.removeListener(dev, prop, &Recorder::listener, &rec), 0);
    }


    // A device told to misbehave on a rate change does so only for that rate
    // (or any rate), and only until failures are cleared.
    void rateChangeBehaviours_data()
    {
        // An only of 0 makes the behaviour apply to any rate. The test writes 96000, so a refusal
        // limited to 44100 lets it through. Ignore answers Ok yet stays at 48000, and Vanish
        // answers Ok and takes the device away, hence no notice for either.
        QTest::addColumn<int>("behaviour");
        QTest::addColumn<double>("only");
        QTest::addColumn<int>("result");
        QTest::addColumn<double>("rateAfter"); // -1: the device is gone
        QTest::addColumn<int>("notices");
        QTest::newRow("apply") << int(RateChange::Apply) << 0.0 << int(Ok) << 96000.0 << 1;
        QTest::newRow("refuse") << int(RateChange::Refuse) << 0.0 << int(Unsupported) << 48000.0 << 0;
        QTest::newRow("refuse another rate") << int(RateChange::Refuse) << 44100.0 << int(Ok) << 96000.0 << 1;
        QTest::newRow("ignore") << int(RateChange::Ignore) << 96000.0 << int(Ok) << 48000.0 << 0;
        QTest::newRow("vanish") << int(RateChange::Vanish) << 0.0 << int(Ok) << -1.0 << 0;
    }
    void rateChangeBehaviours()
    {
        QFETCH(int, behaviour);
        QFETCH(double, only);
        QFETCH(int, result);
        QFETCH(double, rateAfter);
        QFETCH(int, notices);
        System& sys = System::instance();
        const ObjectId dev = sys.addDevice(twoWayDevice(QStringLiteral("r"), 2, 0));
        QList<ObjectId> in;
        QCOMPARE(sys.streamIds(dev, Direction::Input, in), 0);
        Recorder rec;
        QCOMPARE(sys.addListener(in[0], Property::PhysicalFormat, &Recorder::listener, &rec), 0);
        sys.setRateChange(dev, RateChange(behaviour), only);
        // Writing the rate the device has is never affected.
        QCOMPARE(sys.setPhysicalFormat(in[0], StreamFormat::pcm24In32(48000, 2)), int(Ok));
        QCOMPARE(sys.setPhysicalFormat(in[0], StreamFormat::pcm24In32(96000, 2)), result);
        QVERIFY(sys.waitForNotifications());
        double rate = -1;
        // For a vanished device the read fails, and -1 is put back so that the comparison matches
        // the row's marker whatever the failed call left in rate.
        if (sys.nominalSampleRate(dev, rate) != Ok)
            rate = -1;
        QCOMPARE(rate, rateAfter);
        // Counts format notices alone, so another property in the list would not upset the
        // expected number.
        int seen = 0;
        for (const auto& n : rec.seen)
            seen += n.second == Property::PhysicalFormat;
        QCOMPARE(seen, notices);
        // Holds for the refuse and ignore rows, where the device is still there at its old rate.
        // Once the failures are cleared, the same write must go through.
        if (rateAfter == 48000.0) {
            sys.clearFailures();
            QCOMPARE(sys.setPhysicalFormat(in[0], StreamFormat::pcm24In32(96000, 2)), int(Ok));
            QCOMPARE(sys.nominalSampleRate(dev, rate), int(Ok));
            QCOMPARE(rate, 96000.0);
        }
        // The recorder is about to go out of scope. The status is not compared, since in the
        // vanish row the stream went away with its device.
        sys.removeListener(in[0], Property::PhysicalFormat, &Recorder::listener, &rec);
    }
    void unitsMoveAudioOnTheClock()
    {
        System& sys = System::instance();
        const ObjectId mic = sys.addDevice(twoWayDevice(QStringLiteral("mic"), 2, 0));
        const ObjectId spk = sys.addDevice(twoWayDevice(QStringLiteral("spk"), 0, 2));
        // Encodes channel and frame in one value: channel 1, frame 4 gives 10004 / 65536. Dividing
        // by a power of two keeps such values exact in a float, so they can be compared without a
        // tolerance.
        sys.setInputFeed(mic, [](quint32 ch, quint64 frame) { return float(ch * 10000 + frame) / 65536.0f; });

        OutputUnit in;
        // Bus 1 is the input side and bus 0 the output side. Switching input on and output off
        // makes this a capture unit, and it is done before the device is set and the unit
        // initialized.
        QCOMPARE(in.enableIo(Scope::Input, 1, true), 0);
        QCOMPARE(in.enableIo(Scope::Output, 0, false), 0);
        QVERIFY(in.setCurrentDevice(999999) != 0);
        QCOMPARE(in.setCurrentDevice(mic), 0);
        QCOMPARE(in.initialize(), 0);
        InputSink sink;
        sink.unit = &in;
        QCOMPARE(in.setInputCallback(&InputSink::callback, &sink), 0);
        StreamFormat client;
        // The output scope of bus 1 is the side the program reads captured audio from. Two
        // channels with only 4 bytes per frame means one float buffer per channel, as InputSink
        // lays them out.
        QCOMPARE(in.streamFormat(Scope::Output, 1, client), 0);
        QCOMPARE(client.channelsPerFrame, 2u);
        QCOMPARE(client.bytesPerFrame, 4u);

        OutputUnit out;
        QCOMPARE(out.setCurrentDevice(spk), 0);
        QCOMPARE(out.initialize(), 0);
        QCOMPARE(out.setRenderCallback(&rampRender, nullptr), 0);

        sys.runCycle(mic, 4); // not started: nothing
        QVERIFY(sink.got.isEmpty());
        QCOMPARE(in.start(), 0);
        QCOMPARE(out.start(), 0);
        sys.runCycle(mic, 4);
        sys.runCycle(mic, 4);
        sys.runCycle(spk, 3);
        // Two cycles of 4 frames with 2 channels make 16 values. The first heard frame is device
        // frame 4, so index 14, the eighth heard frame, carries device frame 11.
        QCOMPARE(sink.got.size(), 16);
        // The device's clock ran during the first cycle (frames 0-3) though nobody listened.
        QCOMPARE(sink.got.at(0), 4.0f / 65536.0f);
        QCOMPARE(sink.got.at(1), 10004.0f / 65536.0f);
        QCOMPARE(sink.got.at(14), 11.0f / 65536.0f);
        // Channels count from 0, so this is the second buffer that rampRender() filled, over one
        // cycle of 3 frames.
        const QList<float> played = sys.capturedOutput(spk, 1);
        QCOMPARE(played.size(), 3);
        QCOMPARE(played.at(2), 1.0f + 2.0f / 1000.0f);

        // The clock thread drives started units by itself; stop() waits for a cycle.
        sys.startClock(1);
        // Waits for more than 1024 values beyond the 16 driven by hand, which is more than 512
        // frames of two channels.
        QTRY_VERIFY_WITH_TIMEOUT(sink.got.size() > 16 + 2 * 512, 5000);
        QCOMPARE(in.stop(), 0);
        // The clock is still running during the pause, so an unchanged size shows that stop()
        // itself ended the callbacks.
        const int after = sink.got.size();
        QThread::msleep(20);
        QCOMPARE(sink.got.size(), after);
        sys.stopClock();
    }

    void plistValues_data()
    {
        // The rows fix how a value becomes text: spaces in a string are kept, an integer gives its
        // digits, and a boolean gives the name of its element. An array has no such text and
        // counts as not found.
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("value");
        const QString head = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC "
                                            "\"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n");
        QTest::newRow("string") << head + "<plist version=\"1.0\"><dict><key>A</key><string>x</string>"
                                           "<key>CFBundleShortVersionString</key><string>  1.2.3 </string></dict></plist>"
                                << "CFBundleShortVersionString" << true << "  1.2.3 ";
        // The key V occurs twice. The one inside the inner dict must be skipped, so the answer is
        // 7 and not "inner".
        QTest::newRow("nested key ignored") << head + "<plist version=\"1.0\"><dict><key>D</key><dict><key>V</key>"
                                                      "<string>inner</string></dict><key>V</key><integer>7</integer></dict></plist>"
                                            << "V" << true << "7";
        QTest::newRow("boolean") << head + "<plist version=\"1.0\"><dict><key>B</key><true/></dict></plist>"
                                 << "B" << true << "true";
        QTest::newRow("missing key") << head + "<plist version=\"1.0\"><dict><key>A</key><string>x</string></dict></plist>"
                                     << "V" << false << "";
        QTest::newRow("container value") << head + "<plist version=\"1.0\"><dict><key>V</key><array/></dict></plist>"
                                         << "V" << false << "";
        QTest::newRow("not xml") << "garbage <<<" << "V" << false << "";
    }
    void plistValues()
    {
        QFETCH(QString, body);
        QFETCH(QString, key);
        QFETCH(bool, found);
        QFETCH(QString, value);
        QTemporaryDir dir;
        QFile f(dir.filePath("Info.plist"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(body.toUtf8());
        // Closing flushes the text to disk before readPlistValue() opens the file by name.
        f.close();
        QString out;
        QCOMPARE(readPlistValue(f.fileName(), key, out), found);
        if (found)
            QCOMPARE(out, value);
        // A file that does not exist gives the same false as a missing key.
        QVERIFY(!readPlistValue(dir.filePath("absent.plist"), key, out));
    }

    void hostVersion()
    {
        // Without an override the answer is no.
        QVERIFY(!HostOs::isMacOsAtMost(QVersionNumber(10, 15, 7)));
        HostOs::overrideForTesting(HostOs::Kind::MacOs, QVersionNumber(10, 15, 7));
        QVERIFY(HostOs::isMacOsAtMost(QVersionNumber(10, 15, 7)));
        // Versions compare from the first number on, so 11.0 is above 10.15.7 although 0 is below
        // 15.
        HostOs::overrideForTesting(HostOs::Kind::MacOs, QVersionNumber(11, 0));
        QVERIFY(!HostOs::isMacOsAtMost(QVersionNumber(10, 15, 7)));
    }

    void captureNoticesOnTheMainThread()
    {
        System& sys = System::instance();
        QList<QPair<int, QString>> got;
        QList<Qt::HANDLE> threads;
        // The callbacks capture got and threads by reference, so both observers have to be removed
        // before this function returns.
        const int a = sys.addCaptureObserver(CaptureEvent::Connected, [&](CaptureEvent e, const CaptureDeviceInfo& i) {
            got << qMakePair(int(e), i.uniqueId);
            threads << QThread::currentThreadId();
        });
        const int b = sys.addCaptureObserver(CaptureEvent::Disconnected, [&](CaptureEvent e, const CaptureDeviceInfo& i) {
            got << qMakePair(int(e), i.uniqueId);
        });
        const ObjectId dev = sys.addDevice(twoWayDevice(QStringLiteral("cap"), 2, 0));
        sys.addDevice(twoWayDevice(QStringLiteral("out-only"), 0, 2)); // no capture device
        // Delivery needs the event loop, which QTRY_COMPARE keeps turning while it waits. The size
        // must be 1, not 2, because the output-only device gives no notice.
        QTRY_COMPARE(got.size(), 1);
        QCOMPARE(threads.at(0), QThread::currentThreadId());
        sys.removeDevice(dev);
        QTRY_COMPARE(got.size(), 2);
        QCOMPARE(got.at(1), qMakePair(int(CaptureEvent::Disconnected), QStringLiteral("cap")));
        // Removed before delivery: not called.
        sys.addDevice(twoWayDevice(QStringLiteral("late"), 2, 0));
        sys.removeCaptureObserver(a);
        sys.removeCaptureObserver(b);
        // Gives the notice for "late" its chance to be delivered; without this turn of the loop
        // the unchanged count would prove nothing.
        QCoreApplication::processEvents();
        QCOMPARE(got.size(), 2);
    }
};

// Creates a QCoreApplication without a GUI, which supplies the event loop that the capture notices
// need.
QTEST_GUILESS_MAIN(TestHostAudio)
#include "tst_hostaudio.moc"
