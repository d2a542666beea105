/*
 * Runs AudioMixerCatalina against an in-process host audio system, whose cycles the tests start by
 * hand, and a companion that receives the requests to create and remove virtual devices. A test
 * publishes a controller device, or leaves it out on purpose, and calls create(). It then compares
 * the companion's request log, the rates and samples of the host's devices, the mixer's ring
 * counts and the captured log lines. The host and the companion outlive a single test, so init()
 * resets the companion and cleanup() empties the host. Rate changes finish through host
 * notifications and the Qt event loop, which is why those tests wait for both before they compare.
 */
#include "AudioMixerCatalina.h"
#include "HostAudioFixture.h"
#include "OrvClock.h"
#include "ZdSimTestSupport.h"

#include <QtCore/QScopeGuard>
#include <QtCore/QSemaphore>
#include <QtTest/QtTest>

using namespace KxSdk;
using namespace HostAudio;
using namespace HostAudioFixture;

namespace {

// r starts at 0, a rate no test expects, so a query that fails without writing r shows up as a
// mismatch.
double rateOf(ObjectId device)
{
    double r = 0;
    System::instance().nominalSampleRate(device, r);
    return r;
}

ObjectId idOf(const AudioStream& s) { return s.getId(); }

// Holds the host's notification thread in a listener until released.
struct Gate
{
    // The two semaphores form a handshake: entered tells the test that the host's thread is inside
    // the listener, release lets that thread go on.
    QSemaphore entered;
    QSemaphore release;
    static int listener(ObjectId, quint32, const Property*, void* data)
    {
        auto* self = static_cast<Gate*>(data);
        self->entered.release();
        // Each call uses up one permit. The 5 s limit means that a test which never releases only
        // delays the host's thread and does not block it for good.
        self->release.tryAcquire(1, 5000);
        return 0;
    }
};

} // namespace

class TestAudioMixerCatalina : public QObject
{
    Q_OBJECT
    Companion m_companion;

    // Indexes 0 to 2 are outputs and 3 to 5 inputs. The index is part of the lookup as well as the
    // choice of direction, so index 4 is asked for as an input with number 4, not as the second
    // input counted from 0.
    AudioStream virtualDevice(AudioMixerCatalina& m, int index)
    {
        return m.getVirtualDevice(index < 3 ? AudioDevice::TYPE_OUTPUT : AudioDevice::TYPE_INPUT, kVendor, 0x0310,
                                  QString(), quint16(index));
    }

private slots:
    void initTestCase()
    {
        // QSignalSpy keeps signal arguments as QVariants, so the type has to be known to the
        // meta-type system before a spy records audioFormatChanged.
        qRegisterMetaType<KxSdk::AudioFormat>("KxSdk::AudioFormat");
        if (!m_companion.start())
            QFAIL(qPrintable(m_companion.error()));
    }
    void init()
    {
        OrvClock::setScale(0.05);
        // silentPlugIn() leaves the companion silent and not publishing; without this reset the
        // tests after it would inherit that state.
        m_companion.setMode(Companion::Answer);
        m_companion.setPublishes(true);
        m_companion.clearRequests();
    }
    void cleanup()
    {
        System::instance().removeAllDevices();
        // Waiting after the removal keeps a late notification from reaching the next test's
        // devices.
        QVERIFY(System::instance().waitForNotifications());
        OrvClock::setScale(1.0);
    }
    void cleanupTestCase() { m_companion.stop(); }

    void createsRoutesAndRemoves()
    {
        const ObjectId controller = publishController();
        // The whole part of a sample names the channel and the fraction the frame: channel 2,
        // frame 500 gives 3.0005. A sample found at an output can so be traced back to its source.
        System::instance().setInputFeed(controller, [](quint32 ch, quint64 frame) { return float(ch + 1) + float(frame) / 1e6f; });
        TestSupport::LogCapture logs;
        AudioMixerCatalina mixer(nullptr, m_companion.port());
        QCOMPARE(mixer.create(kVendor, 0x0310, QString(), false), 0);
        QCOMPARE(m_companion.countOp(1), 6);
        const QByteArray first = m_companion.requests().at(0);
        // Both strings end at a NUL inside the request, and a QByteArray made from a bare pointer
        // stops there. The name starts at byte 4 and the identifier at byte 260: the vendor as
        // four hex digits, then 0310, an empty field and 0.
        QCOMPARE(QByteArray(first.constData() + 4), QByteArray("Creator Mix (ZD77 Audio)"));
        QCOMPARE(QByteArray(first.constData() + 260), QStringLiteral("%1:0310::0").arg(kVendor, 4, 16, QLatin1Char('0')).toUtf8());
        QVERIFY(logs.captured().contains(QStringLiteral("Virtual device is ready")));
        QVERIFY(mixer.virtualDeviceReady());
        QCOMPARE(mixer.inputRingCount(), 6);
        QCOMPARE(mixer.outputRingCount(), 6);

        AudioFormat f;
        QCOMPARE(mixer.getAudioFormat(f), 0);
        QCOMPARE(f.sampleRate, 48000u);
        QCOMPARE(f.channelsPerFrame, quint8(2)); // six controller channels / 3
        QList<AudioFormat> formats;
        QCOMPARE(mixer.getAudioFormats(formats), 0);
        QCOMPARE(formats.size(), 3);

        // Controller input channels two by two to "Creator Mix", "Audience Mix", "Chat Mic";
        // what is played to "System", "Game", "Chat" to the controller's output channels.
        for (int i = 3; i < 6; ++i)
            System::instance().setInputFeed(idOf(virtualDevice(mixer, i)),
                                            [i](quint32 ch, quint64) { return float(10 * i + ch); });
        // The controller comes first in each cycle, so its input block is stored before the
        // virtual outputs ask for data. A runCycle() without a frame count moves 512 frames, hence
        // the 8 * 512 samples expected below.
        QList<ObjectId> run{controller};
        for (int i = 0; i < 6; ++i)
            run << idOf(virtualDevice(mixer, i));
        for (int cycle = 0; cycle < 8; ++cycle)
            for (ObjectId id : run)
                System::instance().runCycle(id);
        for (int v = 0; v < 3; ++v) {
            const ObjectId out = idOf(virtualDevice(mixer, v));
            for (quint32 ch = 0; ch < 2; ++ch) {
                const QList<float> played = System::instance().capturedOutput(out, ch);
                QCOMPARE(played.size(), 8 * 512);
                QCOMPARE(played.first(), 0.0f); // silence while the ring fills
                // Output 1, channel 0 must carry controller channel 2, whose samples start at 3.0,
                // and 2 * 1 + 0 + 1 = 3. floor() strips the frame part, which stays below 0.005 in
                // 4096 frames.
                QCOMPARE(std::floor(played.last()), float(2 * v + ch + 1));
            }
        }
        for (quint32 ch = 0; ch < 6; ++ch) {
            const QList<float> played = System::instance().capturedOutput(controller, ch);
            // Controller channel 3 belongs to virtual input 3 + 3 / 2 = 4, channel 3 % 2 = 1,
            // whose feed is 41. These feeds are constant, so the values can be compared exactly.
            QCOMPARE(played.last(), float(10 * (3 + int(ch) / 2) + int(ch) % 2));
        }

        // Cleared so that the six removal requests counted below come from destory() alone.
        m_companion.clearRequests();
        mixer.destory();
        QCOMPARE(m_companion.countOp(2), 6);
        QCOMPARE(mixer.inputRingCount(), 0);
        QVERIFY(!mixer.virtualDeviceReady());
    }

    void existingDevicesAreNotCreatedAgain()
    {
        publishController();
        // This mixer stays alive while the second one calls create(), so its six devices are still
        // published and the second has to find them without a single creation request.
        AudioMixerCatalina earlier(nullptr, m_companion.port());
        QCOMPARE(earlier.create(kVendor, 0x0310, QString(), false), 0);
        m_companion.clearRequests();
        AudioMixerCatalina mixer(nullptr, m_companion.port());
        QCOMPARE(mixer.create(kVendor, 0x0310, QString(), false), 0);
        QCOMPARE(m_companion.countOp(1), 0);
        mixer.destory();
        earlier.destory();
    }

    void rateChangesFollowTheChosenRate()
    {
        const ObjectId controller = publishController();
        AudioMixerCatalina mixer(nullptr, m_companion.port());
        QCOMPARE(mixer.create(kVendor, 0x0310, QString(), false), 0);
        QSignalSpy changed(&mixer, &AudioMixer::audioFormatChanged);
        QList<ObjectId> all{controller};
        for (int i = 0; i < 6; ++i)
            all << idOf(virtualDevice(mixer, i));

        // Choosing 96 kHz: every device follows, the streams run again, one signal.
        QCOMPARE(mixer.setAudioFormat(AudioFormat{96000, 24, 2}), 0);
        QVERIFY(System::instance().waitForNotifications());
        // The signal may arrive after setAudioFormat() has returned; QTRY_COMPARE runs the event
        // loop until it does.
        QTRY_COMPARE(changed.size(), 1);
        QCOMPARE(changed.at(0).at(0).value<AudioFormat>().sampleRate, 96000u);
        for (ObjectId id : all)
            QCOMPARE(rateOf(id), 96000.0);
        QVERIFY(!mixer.changePending());
        QCOMPARE(mixer.inputRingCount(), 6);
        // The chosen rate again: nothing happens.
        QCOMPARE(mixer.setAudioFormat(AudioFormat{96000, 24, 2}), 0);
        QVERIFY(System::instance().waitForNotifications());
        // Delivers a signal that might still be queued, so that an unwanted second report would be
        // counted.
        QCoreApplication::processEvents();
        QCOMPARE(changed.size(), 1);

        // One virtual device changed from outside: carried to all, then back to the chosen rate.
        QCOMPARE(System::instance().setNominalSampleRate(all[5], 44100), 0);
        // The signal count belongs to the condition: with no change pending yet, the other two
        // parts could hold before the outside change has been noticed.
        QTRY_VERIFY(System::instance().waitForNotifications() && !mixer.changePending() && changed.size() >= 2);
        for (ObjectId id : all)
            QCOMPARE(rateOf(id), 96000.0);
        QCOMPARE(changed.last().at(0).value<AudioFormat>().sampleRate, 96000u);
        QCOMPARE(mixer.outputRingCount(), 6);
        mixer.destory();
    }

    // A rate the controller offers and the companion's devices do not (32 kHz),
    // and one nobody offers: refused, every device back at the rate it had,
    // the chosen rate and every report say so, one set of rings. A later
    // change from outside still moves every device together.
    void refusedRateKeepsOneRate_data()
    {
        QTest::addColumn<quint32>("rate");
        QTest::newRow("controller only") << 32000u;
        QTest::newRow("nobody") << 22050u;
    }
    void refusedRateKeepsOneRate()
    {
        QFETCH(quint32, rate);
        // 32000 is listed for the controller only, so one row fails at the virtual devices after
        // the controller could have accepted it, while 22050 is on no list.
        const ObjectId controller = publishController(QString(), 48000, {32000, 44100, 48000, 96000});
        AudioMixerCatalina mixer(nullptr, m_companion.port());
        QCOMPARE(mixer.create(kVendor, 0x0310, QString(), false), 0);
        QSignalSpy changed(&mixer, &AudioMixer::audioFormatChanged);
        QList<ObjectId> all{controller};
        for (int i = 0; i < 6; ++i)
            all << idOf(virtualDevice(mixer, i));
        auto settled = [&] {
            return System::instance().waitForNotifications() && !mixer.changePending();
        };

        // With no other change in progress the refusal comes back directly as -15, but devices may
        // still be moving back, hence the wait for settled().
        QCOMPARE(mixer.setAudioFormat(AudioFormat{rate, 24, 2}), -15);
        QTRY_VERIFY(settled());
        QCoreApplication::processEvents();
        for (ObjectId id : all)
            QCOMPARE(rateOf(id), 48000.0);
        AudioFormat f;
        QCOMPARE(mixer.getAudioFormat(f), 0);
        QCOMPARE(f.sampleRate, 48000u);
        // The number of reports is left open, even none will do; what counts is that no report
        // names the refused rate.
        for (const QList<QVariant>& report : std::as_const(changed))
            QCOMPARE(report.at(0).value<AudioFormat>().sampleRate, 48000u);
        QCOMPARE(mixer.inputRingCount(), 6);
        QCOMPARE(mixer.outputRingCount(), 6);

        // "Game" set to 96 kHz from outside: carried to all, then back to 48 kHz.
        const qsizetype before = changed.size();
        QCOMPARE(System::instance().setNominalSampleRate(all[5], 96000), 0);
        QTRY_VERIFY(settled() && changed.size() > before);
        for (ObjectId id : all)
            QCOMPARE(rateOf(id), 48000.0);
        QCOMPARE(changed.last().at(0).value<AudioFormat>().sampleRate, 48000u);
        QCOMPARE(mixer.inputRingCount(), 6);
        QCOMPARE(mixer.outputRingCount(), 6);
        mixer.destory();
    }

    // A refused rate chosen while a change is in progress is taken up when that
    // change ends, refused, and the devices stay at the rate of the change.
    void refusedRateChosenDuringAChange_data()
    {
        QTest::addColumn<quint32>("rate");
        QTest::newRow("refused by the virtual devices") << 32000u;
        QTest::newRow("refused by the controller") << 22050u;
    }
    void refusedRateChosenDuringAChange()
    {
        QFETCH(quint32, rate);
        const ObjectId controller = publishController(QString(), 48000, {32000, 44100, 48000, 96000});
        AudioMixerCatalina mixer(nullptr, m_companion.port());
        QCOMPARE(mixer.create(kVendor, 0x0310, QString(), false), 0);
        // Drains what create() caused, so that the gate is entered by the change below and not by
        // a leftover notification.
        QVERIFY(System::instance().waitForNotifications());
        QSignalSpy changed(&mixer, &AudioMixer::audioFormatChanged);
        QList<ObjectId> all{controller};
        for (int i = 0; i < 6; ++i)
            all << idOf(virtualDevice(mixer, i));
        // Hold the notification thread on the controller's output stream, which
        // reports right after its input stream: the change stays in progress.
        Gate gate;
        const ObjectId controllerOut = AudioDevice(AudioDevice::TYPE_OUTPUT, controller).getStreamId();
        QCOMPARE(System::instance().addListener(controllerOut, Property::PhysicalFormat, &Gate::listener, &gate), 0);
        // Declared after gate, so it runs before gate is destroyed, also when a failed check
        // returns early. It frees a thread still held and then removes the listener that points to
        // gate.
        auto ungate = qScopeGuard([&] {
            gate.release.release(100);
            System::instance().removeListener(controllerOut, Property::PhysicalFormat, &Gate::listener, &gate);
        });

        QCOMPARE(mixer.setAudioFormat(AudioFormat{96000, 24, 2}), 0);
        QVERIFY(gate.entered.tryAcquire(1, 5000));
        QVERIFY(mixer.changePending());
        // This returns 0 where refusedRateKeepsOneRate() gets -15, because the refusal can only
        // come once the held change has ended.
        QCOMPARE(mixer.setAudioFormat(AudioFormat{rate, 24, 2}), 0); // only chosen for now
        // Later changes call the listener again and each call needs a permit; a hundred leave
        // enough for all of them.
        gate.release.release(100);
        QTRY_VERIFY(System::instance().waitForNotifications() && !mixer.changePending() && !changed.isEmpty());
        QCoreApplication::processEvents();
        for (ObjectId id : all)
            QCOMPARE(rateOf(id), 96000.0);
        AudioFormat f;
        QCOMPARE(mixer.getAudioFormat(f), 0);
        QCOMPARE(f.sampleRate, 96000u);
        QCOMPARE(changed.last().at(0).value<AudioFormat>().sampleRate, 96000u);
        QCOMPARE(mixer.inputRingCount(), 6);
        QCOMPARE(mixer.outputRingCount(), 6);
        mixer.destory();
    }

    // create() gives up before it asks for any device, yet still sends the six removal requests.
    void noControllerDevice()
    {
        TestSupport::LogCapture logs;
        AudioMixerCatalina mixer(nullptr, m_companion.port());
        QCOMPARE(mixer.create(kVendor, 0x0310, QString(), false), -2);
        QCOMPARE(m_companion.countOp(1), 0);
        QCOMPARE(m_companion.countOp(2), 6);
        QVERIFY(logs.captured().contains(QStringLiteral("failed to create virtual device")));
    }

    // Here the requests do go out, but no device appears: create() ends with -6 and takes all six
    // requests back with removals.
    void silentPlugIn()
    {
        publishController();
        m_companion.setMode(Companion::Silent);
        m_companion.setPublishes(false);
        TestSupport::LogCapture logs;
        AudioMixerCatalina mixer(nullptr, m_companion.port());
        QCOMPARE(mixer.create(kVendor, 0x0310, QString(), false), -6);
        QCOMPARE(m_companion.countOp(1), 6);
        QCOMPARE(m_companion.countOp(2), 6);
        const QStringList lines = logs.captured();
        // contains() on a QStringList compares whole lines, so the number in brackets is part of
        // what is checked.
        QVERIFY(lines.contains(QStringLiteral("Virtual device is not ready(9)")));
        QVERIFY(lines.contains(QStringLiteral("failed to get virtual device")));
        QVERIFY(lines.contains(QStringLiteral("failed to init all device")));
    }
};

// Gives the tests a QCoreApplication, whose event loop the QTRY macros and the signal checks need,
// without a GUI.
QTEST_GUILESS_MAIN(TestAudioMixerCatalina)
#include "tst_audiomixercatalina.moc"
