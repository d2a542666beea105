/*
 * Publishes made-up audio devices on the host audio layer, lets a mixer match them, and checks
 * what it reads, changes and reports. A test publishes its devices first and then calls create; a
 * rate change runs from setAudioFormat or the host through stream notifications to the remaining
 * devices and ends in one audioFormatChanged signal. Before counting signals, tests drain the
 * notifications with waitForNotifications and then run the event loop. The host system, the host
 * version override and the clock scale are shared by the whole process, so they are put back after
 * each test. Later tests cover the choice of mixer class, the refusals of KxCore and the device
 * observer.
 */
#include "AudioDevice.h"
#include "AudioMixerBigSur.h"
#include "AudioMixerCatalina.h"
#include "DeviceObserver.h"
#include "HostAudioFixture.h"
#include "KxCore.h"
#include "OrvClock.h"

#include <HostOs.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

using namespace KxSdk;
using namespace HostAudio;
using namespace HostAudioFixture;

namespace {

// Records the order in which the devices' formats changed.
struct ChangeLog
{
    // Guards streams while notifications append to it. The test reads streams without the lock,
    // which relies on waitForNotifications having drained the pending calls first.
    QMutex mutex;
    QList<ObjectId> streams;
    // The host takes a plain function and a data pointer, so the object travels as data. It must
    // outlive its registration, and removeListener needs the same function and data pair.
    static int listener(ObjectId id, quint32, const Property*, void* data)
    {
        auto* self = static_cast<ChangeLog*>(data);
        QMutexLocker l(&self->mutex);
        self->streams << id;
        return 0;
    }
};

// The result code is dropped. A query that leaves r alone yields 0, which equals none of the rates
// the tests expect.
double rateOf(ObjectId device)
{
    double r = 0;
    System::instance().nominalSampleRate(device, r);
    return r;
}

// Removes a device when the first notice arrives on the stream it listens to.
struct RemoveOnNotice
{
    ObjectId device;
    std::atomic<bool> done{false};
    static int listener(ObjectId, quint32, const Property*, void* data)
    {
        auto* self = static_cast<RemoveOnNotice*>(data);
        // The flag is set before the removal, so a repeated notice, or one raised by the removal
        // itself, does not remove the device twice.
        if (!self->done.exchange(true))
            System::instance().removeDevice(self->device);
        return 0;
    }
};

// Has no lock, unlike ChangeLog: the test reads events between turns of its own event loop, which
// holds only while the callbacks arrive on that thread.
struct ObserverLog
{
    QList<QPair<int, QString>> events;
    static void callback(DEVICE_OBSERVER_TYPE type, QString uniqueId, QString, QString, void* data)
    {
        static_cast<ObserverLog*>(data)->events << qMakePair(int(type), uniqueId);
    }
};

} // namespace

class TestAudioMixer : public QObject
{
    Q_OBJECT
    QTemporaryDir m_plugIns;

private slots:
    void initTestCase()
    {
        // Queued delivery and QSignalSpy look argument types up by name, so the qualified name is
        // registered before a test spies on audioFormatChanged.
        qRegisterMetaType<KxSdk::AudioFormat>("KxSdk::AudioFormat");
        HostOs::setAudioPlugInFolder(m_plugIns.path());
    }
    // Runs after each test function and data row, even when a failed QCOMPARE has returned early
    // from it. Shared host state is therefore put back here and not at the end of a test.
    void cleanup()
    {
        System::instance().removeAllDevices();
        System::instance().clearFailures();
        // Removing devices may itself raise notices. Waiting here keeps them from arriving among
        // the devices of the next test.
        QVERIFY(System::instance().waitForNotifications());
        HostOs::reset();
        OrvClock::setScale(1.0);
    }

    // ---------------------------------------------------------------- device wrapper
    void deviceListsByDirection()
    {
        const ObjectId in = publishDevice("in:a:b:c", "m:1:2", true, false);
        const ObjectId both = publishDevice("both:a:b:c", "m:1:2", true, true);
        const ObjectId out = publishDevice("out:a:b:c", "m:1:2", false, true);
        // Returns an empty list as soon as one device carries another type than the one asked for,
        // so a wrong type fails the same comparison as a wrong id.
        auto ids = [](AudioDevice::DEVICE_TYPE t) {
            QList<ObjectId> r;
            for (const AudioDevice& d : AudioDeviceList::getDeviceList(t)) {
                r << d.getId();
                if (d.getType() != t)
                    return QList<ObjectId>();
            }
            return r;
        };
        QCOMPARE(ids(AudioDevice::TYPE_INPUT), (QList<ObjectId>{in, both}));
        QCOMPARE(ids(AudioDevice::TYPE_OUTPUT), (QList<ObjectId>{both, out}));
        // TYPE_NONE lists the same devices as TYPE_OUTPUT, but the entries carry TYPE_NONE, as the
        // check in the lambda requires.
        QCOMPARE(ids(AudioDevice::TYPE_NONE), (QList<ObjectId>{both, out}));
        // The last two flags choose reads and writes; here only reading is refused. The caller
        // gets an empty list and cannot tell this from a host without devices.
        System::instance().injectFailure(1, Property::Devices, true, false);
        QVERIFY(AudioDeviceList::getDeviceList(AudioDevice::TYPE_INPUT).isEmpty());
    }

    void deviceHandleEdges()
    {
        // The accented letter shows that the name survives the conversion to QString.
        const ObjectId id = publishDevice("u:a:b:c", "m:1:2", true, true, QStringLiteral("Mic \u00e9"));
        AudioDevice dev(AudioDevice::TYPE_INPUT, id);
        QCOMPARE(dev.getDeviceName(), QStringLiteral("Mic \u00e9"));
        QCOMPARE(dev.getDeviceUID(), QStringLiteral("u:a:b:c"));
        QCOMPARE(dev.getDeviceSampleRate(), 48000.0);
        // A null pointer for the lower bound must be accepted. The impossible start value of hi
        // makes 4096 proof that the call wrote it.
        int lo = -5, hi = -5;
        QCOMPARE(dev.getDeviceFrameSizeRange(nullptr, &hi), 0);
        QCOMPARE(hi, 4096);
        QCOMPARE(lo, -5);
        QCOMPARE(dev.openDevice(), 0);
        QVERIFY(dev.getUnit());
        // A copy keeps the device but not the opened unit, so the unit stays with dev alone and a
        // copy has to be opened for itself.
        const AudioDevice copy(dev);
        QVERIFY(!copy.getUnit());
        AudioDevice copy2 = copy;
        QCOMPARE(copy2.start(), 0); // no unit: starts nothing
        QCOMPARE(copy2.getFrameSize(), 0u);
        QCOMPARE(dev.closeDevice(), 0);
        // The first close gave the unit up, so a second one has nothing to close and answers -1.
        QCOMPARE(dev.closeDevice(), -1);

        // The handle keeps the id of a device that is gone. Each query then has its own failure
        // value: -1.0 for the rate, 0 for frame size and stream, an empty string for the UID.
        System::instance().removeDevice(id);
        QCOMPARE(dev.getDeviceSampleRate(), -1.0);
        QCOMPARE(dev.getDeviceFrameSize(), 0u);
        QCOMPARE(dev.getDeviceUID(), QString());
        QCOMPARE(dev.getStreamId(), 0u);
        AudioDevice ghost(AudioDevice::TYPE_OUTPUT, 424242);
        QCOMPARE(ghost.openDevice(), -1);
        QVERIFY(!ghost.getUnit());
    }

    // ---------------------------------------------------------------- matching
    void matching_data()
    {
        // A device UID must split at the colons into four parts, with the serial last, and a model
        // UID into three, with vendor and product as hexadecimal numbers. An empty serial in the
        // request accepts any serial.
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("model");
        QTest::addColumn<quint16>("vendor");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<bool>("taken");
        QTest::newRow("upper case") << "E:M:Chat:SN" << "Chat:3F1A:0310" << quint16(0x3F1A) << "" << true;
        // Numbers are compared, not text: "3f1a" equals 0x3F1A and "310" equals 0x0310.
        QTest::newRow("lower case, no zeros") << "E:M:Chat:SN" << "Chat:3f1a:310" << quint16(0x3F1A) << "" << true;
        QTest::newRow("other vendor") << "E:M:Chat:SN" << "Chat:3F1B:0310" << quint16(0x3F1A) << "" << false;
        // "ZZ" reads as 0, so it matches a request for vendor 0 and, in the next row, fails one
        // for 0x3F1A.
        QTest::newRow("not hex is vendor 0") << "E:M:Chat:SN" << "Chat:ZZ:0310" << quint16(0) << "" << true;
        QTest::newRow("not hex, vendor set") << "E:M:Chat:SN" << "Chat:ZZ:0310" << quint16(0x3F1A) << "" << false;
        QTest::newRow("serial matches") << "E:M:Chat:A" << "Chat:3F1A:0310" << quint16(0x3F1A) << "A" << true;
        QTest::newRow("serial case differs") << "E:M:Chat:a" << "Chat:3F1A:0310" << quint16(0x3F1A) << "A" << false;
        QTest::newRow("three uid parts") << "E:Chat:SN" << "Chat:3F1A:0310" << quint16(0x3F1A) << "" << false;
        QTest::newRow("two model parts") << "E:M:Chat:SN" << "Chat:3F1A" << quint16(0x3F1A) << "" << false;
        // "E::Chat:" still counts as four parts, "E", "", "Chat" and "". Dropping empty parts
        // while splitting would leave two and lose the device.
        QTest::newRow("empty parts kept") << "E::Chat:" << "Chat:3F1A:0310" << quint16(0x3F1A) << "" << true;
    }
    void matching()
    {
        QFETCH(QString, uid);
        QFETCH(QString, model);
        QFETCH(quint16, vendor);
        QFETCH(QString, serial);
        QFETCH(bool, taken);
        publishDevice(uid, model, false, true);
        AudioMixerBigSur mixer;
        // create answers 0 with or without a match, so only the device count tells the rows apart.
        QCOMPARE(mixer.create(vendor, 0x0310, serial, false), 0);
        QCOMPARE(mixer.devices().size(), taken ? 1 : 0);
        mixer.destory();
    }

    void findsTheSixDevicesOutputsFirst()
    {
        // The returned ids hold the three inputs first and the three outputs after them, at 3 to
        // 5. Other tests index into this order.
        const QList<ObjectId> ids = publishPlugInDevices(QStringLiteral("SN0001"));
        publishDevice("Foreign:Maker:Mic:SN0001", "Mic:1234:0310", true, true);
        publishPlugInDevices(QStringLiteral("SN0002")); // another controller
        AudioMixerBigSur mixer;
        QCOMPARE(mixer.create(kVendor, 0x0310, QStringLiteral("SN0001"), true), 0);
        QList<ObjectId> found;
        for (const AudioDevice& d : mixer.devices())
            found << d.getId();
        // The mixer puts the outputs in front and keeps the published order within each group: 3,
        // 4, 5, then 0, 1, 2.
        QCOMPARE(found, (QList<ObjectId>{ids[3], ids[4], ids[5], ids[0], ids[1], ids[2]}));
        QCOMPARE(mixer.devices().at(0).getType(), AudioDevice::TYPE_OUTPUT);
        QCOMPARE(mixer.devices().at(3).getType(), AudioDevice::TYPE_INPUT);

        AudioFormat f;
        QCOMPARE(mixer.getAudioFormat(f), 0);
        QCOMPARE(f.sampleRate, 48000u);
        QCOMPARE(f.bitsPerChannel, quint8(24));
        QCOMPARE(f.channelsPerFrame, quint8(2));
        QList<AudioFormat> formats;
        QCOMPARE(mixer.getAudioFormats(formats), 0);
        // Two records in all, not two for each of the six devices.
        QCOMPARE(formats.size(), 2);
        QCOMPARE(formats.at(0).sampleRate, 48000u);
        QCOMPARE(formats.at(1).sampleRate, 96000u);
        mixer.destory();
    }

    void formatListDeduplicates_data()
    {
        QTest::addColumn<QList<int>>("bitsAndChannels"); // pairs
        QTest::addColumn<int>("records");
        // Each list is read as bits, channels, bits, channels. 24 bits with 2 and with 8 channels
        // give one record, while 16 and 24 bits with 2 channels give two.
        QTest::newRow("channels not compared") << QList<int>{24, 2, 24, 8} << 1;
        QTest::newRow("bits compared") << QList<int>{16, 2, 24, 2} << 2;
    }
    void formatListDeduplicates()
    {
        QFETCH(QList<int>, bitsAndChannels);
        QFETCH(int, records);
        DeviceSetup setup;
        setup.uid = QStringLiteral("E:M:Chat:SN");
        setup.modelUid = QStringLiteral("Chat:%1:0310").arg(hex4(kVendor));
        StreamSetup s;
        for (int i = 0; i < bitsAndChannels.size(); i += 2) {
            // The bit depth is overwritten after the format is built, so the formats of a row
            // differ only in the values the row names.
            StreamFormat f = StreamFormat::pcm24In32(48000, quint32(bitsAndChannels[i + 1]));
            f.bitsPerChannel = quint32(bitsAndChannels[i]);
            s.available << f;
        }
        s.format = s.available.first();
        setup.outputStreams << s;
        System::instance().addDevice(setup);
        AudioMixerBigSur mixer;
        mixer.create(kVendor, 0x0310, QString(), false);
        QList<AudioFormat> formats;
        QCOMPARE(mixer.getAudioFormats(formats), 0);
        QCOMPARE(formats.size(), records);
        QCOMPARE(mixer.getAudioFormats(formats), 0); // the list is not emptied; nothing new
        QCOMPARE(formats.size(), records);
        mixer.destory();
    }

    void noDevices()
    {
        // The driver version is read from this file, below the folder set in initTestCase. The
        // white space around 2.4.1 is there to be trimmed off.
        QFile plist(m_plugIns.filePath("ZD77PlugIn.driver/Contents/Info.plist"));
        QVERIFY(QDir().mkpath(QFileInfo(plist).path()));
        QVERIFY(plist.open(QIODevice::WriteOnly));
        plist.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                    "<key>CFBundleShortVersionString</key><string>\n 2.4.1 \t</string></dict></plist>");
        // Closing flushes the buffered text; until then a reader could find the file empty.
        plist.close();
        AudioMixerBigSur mixer;
        QCOMPARE(mixer.create(kVendor, 0x0310, QString(), false), 0);
        AudioFormat f;
        QList<AudioFormat> formats;
        // Having matched no device is not an error for create, but reading the format, listing
        // formats and setting one all answer -14.
        QCOMPARE(mixer.getAudioFormat(f), -14);
        QCOMPARE(mixer.getAudioFormats(formats), -14);
        QCOMPARE(mixer.setAudioFormat(AudioFormat{96000, 24, 2}), -14);
        QString version;
        QCOMPARE(mixer.getDriverVersion(version), 0);
        QCOMPARE(version, QStringLiteral("2.4.1"));
        // Without the file the version is an empty string. Removing it also leaves the shared
        // folder as the other tests expect it.
        plist.remove();
        QCOMPARE(AudioMixerBigSur::getDriverVersionByCmd(), QString());
    }

    // ---------------------------------------------------------------- rate changes
    void setRateConvergesDeviceByDevice()
    {
        const QList<ObjectId> ids = publishPlugInDevices();
        AudioMixerBigSur mixer;
        QCOMPARE(mixer.create(kVendor, 0x0310, QString(), false), 0);
        ChangeLog log;
        // Listens to the same streams as the mixer, so the log shows the order in which the
        // devices really changed.
        for (const AudioDevice& d : mixer.devices())
            System::instance().addListener(d.getStreamId(), Property::PhysicalFormat, &ChangeLog::listener, &log);
        QSignalSpy changed(&mixer, &AudioMixer::audioFormatChanged);

        // The settle wait stretched to ten seconds: a setter that waited it out
        // instead of being woken shows, however busy the machine.
        OrvClock::setScale(10.0);
        QElapsedTimer t;
        t.start();
        QCOMPARE(mixer.setAudioFormat(AudioFormat{96000, 24, 2}), 0);
        QVERIFY2(t.elapsed() < 5000, "the setter is woken by the notification that completes the chain");
        for (ObjectId id : ids)
            QCOMPARE(rateOf(id), 96000.0);
        QVERIFY(System::instance().waitForNotifications());
        // One device at a time, in the mixer's order (outputs first).
        QList<ObjectId> expected;
        for (const AudioDevice& d : mixer.devices())
            expected << d.getStreamId();
        // An exact match also shows that each stream reported its change once; a second write that
        // raised a notice would lengthen the list.
        QCOMPARE(log.streams, expected);
        // Six device changes give a single signal. It may arrive through the event loop, hence the
        // retry.
        QTRY_COMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).value<AudioFormat>().sampleRate, 96000u);

        // The rate the devices already have: one pass, no wait, no signal.
        t.restart();
        // Zero bits and channels do not make the request fail.
        QCOMPARE(mixer.setAudioFormat(AudioFormat{96000, 0, 0}), 0);
        QVERIFY(t.elapsed() < 5000);
        OrvClock::setScale(1.0);
        // Proving that no signal came takes both steps in this order, since a late notification
        // could still post one for the event loop to deliver.
        QVERIFY(System::instance().waitForNotifications());
        QCoreApplication::processEvents();
        QCOMPARE(changed.size(), 1);
        // The log is a local variable, so its listeners must be gone before the function ends.
        for (const AudioDevice& d : mixer.devices())
            System::instance().removeListener(d.getStreamId(), Property::PhysicalFormat, &ChangeLog::listener, &log);
        mixer.destory();
    }

    void outsideChangeIsCarriedToAll()
    {
        const QList<ObjectId> ids = publishPlugInDevices();
        AudioMixerBigSur mixer;
        mixer.create(kVendor, 0x0310, QString(), false);
        QSignalSpy changed(&mixer, &AudioMixer::audioFormatChanged);
        // The user picks 96 kHz for "Game" in the system's settings.
        QCOMPARE(System::instance().setNominalSampleRate(ids[4], 96000), 0);
        // The rates are compared next without a retry, so this wait has to cover the notices that
        // the carried changes raise in turn.
        QVERIFY(System::instance().waitForNotifications());
        for (ObjectId id : ids)
            QCOMPARE(rateOf(id), 96000.0);
        QTRY_COMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).value<AudioFormat>().sampleRate, 96000u);
        // A late notice of the same change, every device already at the rate,
        // reports nothing new.
        QCOMPARE(mixer.formatChangedById(mixer.devices().first().getStreamId()), 0);
        QCoreApplication::processEvents();
        QCOMPARE(changed.size(), 1);
        // A stream of no matched device changes nothing.
        const ObjectId foreign = publishDevice("F:M:X:Y", "X:1:2", false, true);
        QCOMPARE(mixer.formatChangedById(AudioDevice(AudioDevice::TYPE_OUTPUT, foreign).getStreamId()), 0);
        QCoreApplication::processEvents();
        QCOMPARE(changed.size(), 1);
        mixer.destory();
        // After destory no notification reaches the mixer.
        System::instance().setNominalSampleRate(ids[0], 48000);
        QVERIFY(System::instance().waitForNotifications());
        QCoreApplication::processEvents();
        QCOMPARE(changed.size(), 1);
        // ids[0] was set back to 48000 after destory; ids[1] staying at 96000 shows that nobody
        // passed the change on.
        QCOMPARE(rateOf(ids[1]), 96000.0);
    }

    void formatFailures()
    {
        const QList<ObjectId> ids = publishPlugInDevices();
        AudioMixerBigSur mixer;
        mixer.create(kVendor, 0x0310, QString(), false);
        // The second device in the mixer's order, so the failure strikes in the middle of the
        // chain and not at its first step.
        const ObjectId gameStream = mixer.devices().at(1).getStreamId();
        System::instance().injectFailure(gameStream, Property::PhysicalFormat, false, true);
        QCOMPARE(mixer.setAudioFormat(AudioFormat{96000, 24, 2}), -15); // write refused
        System::instance().injectFailure(gameStream, Property::PhysicalFormat, true, false);
        QCOMPARE(mixer.setAudioFormat(AudioFormat{96000, 24, 2}), -15); // read refused
        System::instance().clearFailures();
        // A rate no device offers is refused by the devices.
        QCOMPARE(mixer.setAudioFormat(AudioFormat{44100, 24, 2}), -15);
        // One unreadable stream, that of the first device, is enough for -14, although the other
        // devices could still answer.
        System::instance().injectFailure(mixer.devices().at(0).getStreamId(), Property::PhysicalFormat, true, false);
        AudioFormat f;
        QCOMPARE(mixer.getAudioFormat(f), -14);
        System::instance().clearFailures();
        QVERIFY(System::instance().waitForNotifications());
        mixer.destory();
        Q_UNUSED(ids);
    }

    // A device that refuses the rate, goes away during the change, or takes the
    // write and never changes: -15 within the bound, and no report, since the
    // devices are not at one rate.
    void unsettledChangeFails_data()
    {
        QTest::addColumn<int>("behaviour");
        QTest::addColumn<bool>("removedByGame"); // gone when "Game" reports its change
        // A lower bound that tells giving up at once from waiting: a refusal may return without a
        // wait, a device that ignores the write has to use up all seven.
        QTest::addColumn<int>("minWaits");       // waits of kSettleWaitMs the call must have made
        QTest::newRow("refuses 96 kHz") << int(RateChange::Refuse) << false << 0;
        QTest::newRow("removed when written") << int(RateChange::Vanish) << false << 1;
        QTest::newRow("removed while another changes") << int(RateChange::Apply) << true << 0;
        QTest::newRow("takes the write, never changes") << int(RateChange::Ignore) << false << 7;
    }
    void unsettledChangeFails()
    {
        QFETCH(int, behaviour);
        QFETCH(bool, removedByGame);
        QFETCH(int, minWaits);
        // Shrinks the settle waits so the slow rows stay short. It must be set before the expected
        // wait is computed from the same scale.
        OrvClock::setScale(0.05);
        const QList<ObjectId> ids = publishPlugInDevices();
        AudioMixerBigSur mixer;
        mixer.create(kVendor, 0x0310, QString(), false);
        QCOMPARE(mixer.devices().size(), 6);
        QSignalSpy changed(&mixer, &AudioMixer::audioFormatChanged);
        // "Audience Mix" is the fifth device in the mixer's order: four change first.
        const ObjectId audience = ids[1];
        System::instance().setRateChange(audience, RateChange(behaviour), 96000);
        // Lives on the stack while the host holds its address. The guard below is declared later
        // and so destroyed first, which takes the listener off even when a QCOMPARE returns early.
        RemoveOnNotice remover{audience};
        const ObjectId gameStream = mixer.devices().at(1).getStreamId();
        if (removedByGame)
            System::instance().addListener(gameStream, Property::PhysicalFormat, &RemoveOnNotice::listener, &remover);
        auto unlisten = qScopeGuard([&] {
            System::instance().removeListener(gameStream, Property::PhysicalFormat, &RemoveOnNotice::listener,
                                              &remover);
        });

        const qint64 wait = OrvClock::scaled(AudioMixerBigSur::kSettleWaitMs);
        QElapsedTimer t;
        t.start();
        QCOMPARE(mixer.setAudioFormat(AudioFormat{96000, 24, 2}), -15);
        const qint64 took = t.elapsed();
        // At this scale a wait of 1000 ms would last 50 ms, so seven waits need 350 ms, and 345
        // still passes. The 5 ms allow for timer rounding; the 3000 ms in the upper bound allow
        // for a busy machine.
        QVERIFY2(took >= minWaits * wait - 5, qPrintable(QString::number(took)));
        QVERIFY2(took < 7 * wait + 3000, qPrintable(QString::number(took)));
        // A failed call does not roll back: the first output keeps the new rate although the
        // result was -15.
        QCOMPARE(rateOf(ids[3]), 96000.0); // the change had begun
        QVERIFY(System::instance().waitForNotifications());
        QCoreApplication::processEvents();
        QCOMPARE(changed.size(), 0);
        // The listener comes off here, before the retry, so the guard has nothing left to do.
        unlisten.dismiss();
        System::instance().removeListener(gameStream, Property::PhysicalFormat, &RemoveOnNotice::listener, &remover);

        // Once the device behaves, the same change settles and is reported.
        System::instance().clearFailures();
        // In the other two rows the device no longer exists, so the six can never all reach 96000.
        // For the rest, clearFailures must also have lifted the behaviour set by setRateChange.
        if (RateChange(behaviour) != RateChange::Vanish && !removedByGame) {
            QCOMPARE(mixer.setAudioFormat(AudioFormat{96000, 24, 2}), 0);
            for (ObjectId id : ids)
                QCOMPARE(rateOf(id), 96000.0);
            QTRY_COMPARE(changed.size(), 1);
        }
        mixer.destory();
    }

    // Deleted without destory: the destructor removed the listeners, so a later
    // notification reaches nothing.
    void deletedWithoutDestoryHearsNothing()
    {
        const QList<ObjectId> ids = publishPlugInDevices();
        auto* mixer = new AudioMixerBigSur;
        QCOMPARE(mixer->create(kVendor, 0x0310, QString(), false), 0);
        // The stream ids are collected now because the device list goes away with the mixer.
        QList<ObjectId> streams;
        for (const AudioDevice& d : mixer->devices())
            streams << d.getStreamId();
        QCOMPARE(streams.size(), 6);
        // Serves only as the key under which the listeners were registered and is not followed
        // after the delete.
        void* const gone = mixer;
        delete mixer;
        QCOMPARE(System::instance().setNominalSampleRate(ids[0], 96000), 0);
        QVERIFY(System::instance().waitForNotifications());
        // BadObject means that no listener with this function and data was registered on the
        // stream any more, so the destructor had already taken it off.
        for (ObjectId stream : streams)
            QCOMPARE(System::instance().removeListener(stream, Property::PhysicalFormat,
                                                       &AudioMixerBigSur::streamFormatListener, gone),
                     int(BadObject));
        QCOMPARE(rateOf(ids[1]), 48000.0); // nothing carried the change on
    }

    // ---------------------------------------------------------------- factory and facade
    void factoryFollowsHostVersion_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("catalina");
        // A kind of -1 skips the override, so this row takes the host the test runs on.
        QTest::newRow("linux") << -1 << "" << false;
        QTest::newRow("10.15.7") << int(HostOs::Kind::MacOs) << "10.15.7" << true;
        QTest::newRow("10.15") << int(HostOs::Kind::MacOs) << "10.15" << true;
        // The boundary lies within 10.15: up to 10.15.7 the Catalina mixer is chosen, from 10.15.8
        // the other one.
        QTest::newRow("10.15.8") << int(HostOs::Kind::MacOs) << "10.15.8" << false;
        QTest::newRow("11.0") << int(HostOs::Kind::MacOs) << "11.0" << false;
    }
    void factoryFollowsHostVersion()
    {
        QFETCH(int, kind);
        QFETCH(QString, version);
        QFETCH(bool, catalina);
        if (kind >= 0)
            HostOs::overrideForTesting(HostOs::Kind(kind), QVersionNumber::fromString(version));
        // The factory returns a bare pointer that the caller must delete.
        std::unique_ptr<AudioMixer> mixer(AudioMixer::createForHost());
        QVERIFY(mixer);
        // Both casts are checked, so the two classes must stay unrelated; deriving one from the
        // other would make both casts succeed.
        QCOMPARE(qobject_cast<AudioMixerCatalina*>(mixer.get()) != nullptr, catalina);
        QCOMPARE(qobject_cast<AudioMixerBigSur*>(mixer.get()) != nullptr, !catalina);
    }

    void facadeGatesAudioFormats()
    {
        KxCore core; // no model yet: not a ZD77
        QList<AudioFormat> formats;
        AudioFormat f;
        // The answer is -11 and not the -14 of a mixer without devices, so the model check comes
        // before the mixer is asked.
        QCOMPARE(core.getAudioFormats(formats), -11);
        QCOMPARE(core.getAudioFormat(f), -11);
        QCOMPARE(core.setAudioFormat(f), -11);
    }

    // ---------------------------------------------------------------- observer
    void observerReportsAudioCaptureDevices()
    {
        // Declared outside the block because the observer holds its address and must be destroyed
        // first.
        ObserverLog log;
        {
            DeviceObserver observer;
            // Announced and delivered before a callback is added; it must not be kept and replayed
            // to the later one.
            System::instance().announceCaptureDevice(CaptureEvent::Connected, {QStringLiteral("early"), {}, {}, true, false, false});
            QCoreApplication::processEvents();
            observer.addObserver(&ObserverLog::callback, &log);
            // Neither this device nor "virt" may reach the log. The microphone is published after
            // both, so its being the first event shows that they were dropped.
            System::instance().announceCaptureDevice(CaptureEvent::Connected, {QStringLiteral("cam"), {}, {}, false, true, false});
            System::instance().announceCaptureDevice(CaptureEvent::Connected, {QStringLiteral("virt"), {}, {}, true, false, true});
            const ObjectId mic = publishDevice("mic:a:b:c", "m:1:2", true, false);
            QTRY_COMPARE(log.events.size(), 1);
            QCOMPARE(log.events.at(0), qMakePair(int(DEVICE_CONNECTED), QStringLiteral("mic:a:b:c")));
            System::instance().removeDevice(mic);
            QTRY_COMPARE(log.events.size(), 2);
            QCOMPARE(log.events.at(1).first, int(DEVICE_DISCONNECTED));
            publishDevice("late:a:b:c", "m:1:2", true, false); // queued, then the observer goes
        }
        // Gives the pending notice a chance to run after the observer is gone; a callback that
        // still fired would make a third event.
        QCoreApplication::processEvents();
        QCOMPARE(log.events.size(), 2);
    }
};

// Supplies a main with an application object, whose event loop the signal and observer tests need.
// The moc output is included below because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestAudioMixer)
#include "tst_audiomixer.moc"
