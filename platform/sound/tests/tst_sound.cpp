// The sound player against the in-memory host audio (devices added by the
// test, a WAV written by the test, a small MP3), and the program's backing on
// a machine without audio devices.

#include "MacSoundPlayer.h"
#include "SoundOutput.h"
#include "SoundTestWav.h"

#include "HostAudio.h"
#include "OrvClock.h"

#include <QtCore/QFileInfo>
#include <QtCore/QTemporaryDir>
#include <QtMultimedia/QAudioDevice>
#include <QtMultimedia/QMediaDevices>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>

using namespace HostAudio;

namespace {

constexpr int kFrames = 4800; // 0.1 s at 48 kHz
constexpr float kAmplitude = 0.5f;

bool writeWav(const QString& path)
{
    return SoundTest::writeToneWav(path, kFrames, kAmplitude);
}

using SoundTest::peak;

// Adds a device with a single stream, either output or input. It runs at 48000 Hz, the default
// rate of the tone, so captured sizes can be compared with kFrames directly.
ObjectId addDevice(const QString& name, const QString& uid, bool output)
{
    DeviceSetup setup;
    setup.name = name;
    setup.uid = uid;
    StreamSetup stream;
    stream.format = StreamFormat::floatNonInterleaved(48000, 2);
    stream.available = {stream.format};
    if (output)
        setup.outputStreams << stream;
    else
        setup.inputStreams << stream;
    return System::instance().addDevice(setup);
}

} // namespace

// Qt Test runs initTestCase() once, and init() and cleanup() around each test and each data row.
// The WAV file is therefore shared, while the three devices are new each time.
class TestSound : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void deviceListSkipsInputOnlyDevices();
    void outputDeviceBeforeFileRoutesTheSound();
    void stoppedOrReplacedSoundNeverFinishes();
    void volumeScalesTheSamples_data();
    void volumeScalesTheSamples();
    void volumeWithoutSoundIsNotRemembered();
    void pauseAndResume();
    void mp3PlaysToItsEnd();
    void badFilesLeaveThePlayerEmpty_data();
    void badFilesLeaveThePlayerEmpty();
    void programBackingWithoutDevices();

private:
    std::unique_ptr<MacSoundPlayer> makePlayer()
    {
        // On the in-memory host audio time passes only through runCycle(), so a test decides
        // exactly how many frames have been played.
        return std::make_unique<MacSoundPlayer>(makeHostAudioSoundOutput());
    }
    // Runs I/O cycles of the device until the player's sound ended (or a bound).
    static void playOut(ObjectId device, QSignalSpy& finished, int cycles = 40)
    {
        // Counting from the current size lets a test wait for a second or third finished(). The
        // default 40 cycles of 512 frames make 20480, over four times the tone, so a sound that
        // never ends fails a check instead of hanging the test.
        const qsizetype before = finished.size();
        for (int i = 0; i < cycles && finished.size() == before; ++i) {
            System::instance().runCycle(device, 512);
            // Delivers events posted during the cycle, so that a finished() depending on them is
            // seen before the next one.
            QCoreApplication::processEvents();
        }
    }
    // setFile, waiting until the sound is decoded.
    static bool load(MacSoundPlayer& player, const QString& path)
    {
        player.setFile(path);
        // The wait keeps the event loop turning while the file is decoded. Its 10 s are longer
        // than the player's stall limit of 5 s, so a stalled decode ends first and this answers
        // false.
        return QTest::qWaitFor([&] { return player.hasSound(); }, 10000);
    }

    QTemporaryDir m_dir;
    QString m_wav;
    ObjectId m_a = kNoObject;
    ObjectId m_b = kNoObject;
    ObjectId m_mic = kNoObject;
};

void TestSound::initTestCase()
{
    // A failure here ends the whole run, since the other tests need the file.
    QVERIFY(m_dir.isValid());
    m_wav = m_dir.filePath(QStringLiteral("tone.wav"));
    QVERIFY(writeWav(m_wav));
}

void TestSound::init()
{
    System::instance().removeAllDevices();
    // The order matters: the Speakers come first and are thus the host's first output device,
    // where sound goes when no UID is set or the UID is unknown. Many tests never choose a device
    // and look for their sound on m_b.
    m_b = addDevice(QStringLiteral("Speakers"), QStringLiteral("uid-b"), true);
    m_mic = addDevice(QStringLiteral("Microphone"), QStringLiteral("uid-mic"), false);
    m_a = addDevice(QStringLiteral("Headset"), QStringLiteral("uid-a"), true);
}

void TestSound::cleanup()
{
    // Injected failures, devices and the clock scale are shared by the whole process. They are
    // reset here because cleanup() also runs after a failed test, which would otherwise disturb
    // the next one.
    System::instance().clearFailures();
    System::instance().removeAllDevices();
    OrvClock::setScale(1.0);
}

void TestSound::deviceListSkipsInputOnlyDevices()
{
    auto player = makePlayer();
    QMap<QString, QString> devices{{QStringLiteral("caller"), QStringLiteral("kept")}};
    player->getDeviceList(devices);
    // The caller's entry has to survive and the microphone has to be missing. QMap sorts its keys,
    // so uid-a precedes uid-b although it was added later.
    QCOMPARE(devices.keys(), QStringList({"caller", "uid-a", "uid-b"}));
    QCOMPARE(devices.value("uid-a"), QStringLiteral("Headset"));
    QCOMPARE(devices.value("caller"), QStringLiteral("kept"));
    // A name that cannot be read: listed empty.
    System::instance().injectFailure(m_b, Property::DeviceName, true, false);
    // Emptied so that the entry checked below can only come from the second call.
    devices.clear();
    player->getDeviceList(devices);
    QVERIFY(devices.contains("uid-b"));
    QCOMPARE(devices.value("uid-b"), QString());
}

void TestSound::outputDeviceBeforeFileRoutesTheSound()
{
    auto player = makePlayer();
    QSignalSpy finished(player.get(), &SoundPlayer::finished);
    player->setOutputDevice(QStringLiteral("uid-b"));
    player->setFile(m_wav);
    player->play(); // applies once decoded
    player->setVolume(100);
    QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying(), 10000);
    // Gives the other device the chance to play as well: sound routed wrongly would be captured
    // there and fail the isEmpty() check below.
    for (int i = 0; i < 5; ++i)
        System::instance().runCycle(m_a, 512);
    playOut(m_b, finished);
    QCOMPARE(finished.size(), 1);
    const QList<float> played = System::instance().capturedOutput(m_b, 0);
    // At least, not exactly: 4800 frames do not divide by 512, so the tenth cycle is only partly
    // tone.
    QVERIFY(played.size() >= kFrames);
    // 0.1 s of 440 Hz holds 44 full periods of about 109 samples each, so some sample lies very
    // close to the true peak; the tolerance covers the rest and the 16-bit rounding.
    QVERIFY(qAbs(peak(played) - kAmplitude) < 0.01f);
    QVERIFY(System::instance().capturedOutput(m_a, 0).isEmpty());
    // Once only; more cycles play nothing.
    System::instance().clearCapturedOutput(m_b);
    playOut(m_b, finished, 5);
    // Leaves time for a second finished() that might arrive late through the event loop.
    QTest::qWait(50);
    QCOMPARE(finished.size(), 1);
    QVERIFY(System::instance().capturedOutput(m_b, 0).isEmpty());
    // play after the end starts from the beginning.
    player->play();
    // True at once, without waiting: the decoded sound is kept after its end and is not decoded
    // again.
    QVERIFY(player->isPlaying());
    playOut(m_b, finished);
    QCOMPARE(finished.size(), 2);
    QVERIFY(System::instance().capturedOutput(m_b, 0).size() >= kFrames);
    // A UID no device has: the first output device of the host.
    player->setOutputDevice(QStringLiteral("uid-a"));
    // A valid UID was set just before, so sound on m_a would reveal that the unknown one was
    // ignored and the earlier choice kept.
    player->setOutputDevice(QStringLiteral("gone"));
    System::instance().clearCapturedOutput(m_b);
    player->play();
    playOut(m_b, finished);
    QCOMPARE(finished.size(), 3);
    QVERIFY(System::instance().capturedOutput(m_b, 0).size() >= kFrames);
    QVERIFY(System::instance().capturedOutput(m_a, 0).isEmpty());
}

void TestSound::stoppedOrReplacedSoundNeverFinishes()
{
    auto player = makePlayer();
    QSignalSpy finished(player.get(), &SoundPlayer::finished);
    QVERIFY(load(*player, m_wav));
    player->stop(); // not playing: nothing
    player->play();
    // 512 of 4800 frames, so that stop() comes in the middle of the sound.
    System::instance().runCycle(m_b, 512);
    player->stop();
    QVERIFY(!player->isPlaying());
    playOut(m_b, finished, 20);
    // A new file while playing, then the player goes.
    player->play();
    // 4096 of 4800 frames leave 704 to play. The 20 cycles after setFile() would be more than
    // enough to finish them if the old sound were still running.
    System::instance().runCycle(m_b, 4096);
    player->setFile(m_wav);
    playOut(m_b, finished, 20);
    QVERIFY(load(*player, m_wav));
    player->play();
    System::instance().runCycle(m_b, 4096);
    // Destroys the player in mid-sound; the cycle that follows must not reach it any more. The spy
    // outlives its sender and keeps its count, so the last check covers destruction too.
    player.reset();
    System::instance().runCycle(m_b, 4096);
    QTest::qWait(50);
    QCOMPARE(finished.size(), 0);
}

void TestSound::volumeScalesTheSamples_data()
{
    QTest::addColumn<int>("volume");
    QTest::addColumn<float>("gain");
    QTest::newRow("full") << 100 << 1.0f;
    QTest::newRow("half") << 50 << 0.5f;
    QTest::newRow("silence") << 0 << 0.0f;
    QTest::newRow("above 100 plays as 100") << 250 << 1.0f;
    QTest::newRow("below 0 plays as 0") << -20 << 0.0f;
}

void TestSound::volumeScalesTheSamples()
{
    QFETCH(int, volume);
    QFETCH(float, gain);
    auto player = makePlayer();
    QSignalSpy finished(player.get(), &SoundPlayer::finished);
    QVERIFY(load(*player, m_wav));
    player->setVolume(volume);
    player->play();
    playOut(m_b, finished);
    // Holds for the silent rows as well: a gain of 0 zeroes the samples, but the cursor still
    // moves to the end.
    QCOMPARE(finished.size(), 1);
    // Half volume gives 0.5 * 0.5 = 0.25. On failure the measured peak is printed.
    QVERIFY2(qAbs(peak(System::instance().capturedOutput(m_b, 0)) - kAmplitude * gain) < 0.01f,
             qPrintable(QString::number(peak(System::instance().capturedOutput(m_b, 0)))));
}

void TestSound::volumeWithoutSoundIsNotRemembered()
{
    auto player = makePlayer();
    QSignalSpy finished(player.get(), &SoundPlayer::finished);
    player->setVolume(10); // no sound: nothing
    QVERIFY(load(*player, m_wav));
    player->setVolume(20);
    QVERIFY(load(*player, m_wav)); // a new sound, at full volume
    player->play();
    playOut(m_b, finished);
    // A volume carried over would show clearly: 10 gives a peak of 0.05 and 20 gives 0.1, against
    // the expected 0.5.
    QVERIFY(qAbs(peak(System::instance().capturedOutput(m_b, 0)) - kAmplitude) < 0.01f);
}

void TestSound::pauseAndResume()
{
    auto player = makePlayer();
    QSignalSpy finished(player.get(), &SoundPlayer::finished);
    QVERIFY(load(*player, m_wav));
    player->play();
    System::instance().runCycle(m_b, 1000);
    player->pause();
    System::instance().runCycle(m_b, 1000);
    // The second cycle ran while paused and must add nothing, not even silence.
    QCOMPARE(System::instance().capturedOutput(m_b, 0).size(), 1000);
    player->resume();
    playOut(m_b, finished);
    QCOMPARE(finished.size(), 1);
    // Every frame once, then the padding of the last cycle.
    const QList<float> played = System::instance().capturedOutput(m_b, 0);
    QVERIFY(played.size() >= kFrames);
    // A stretch of tone repeated after resume() would reach beyond kFrames and be found here.
    // Padding is exact silence, so no tolerance is needed.
    QVERIFY(peak(played.mid(kFrames)) == 0.0f);
}

void TestSound::mp3PlaysToItsEnd()
{
    const QString mp3 = QStringLiteral(ORV_SOUND_TEST_DATA "/tone.mp3");
    QVERIFY(QFileInfo::exists(mp3));
    auto player = makePlayer();
    QSignalSpy finished(player.get(), &SoundPlayer::finished);
    player->setOutputDevice(QStringLiteral("uid-a"));
    player->setFile(mp3);
    player->play();
    QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying(), 10000);
    playOut(m_a, finished);
    QCOMPARE(finished.size(), 1);
    const QList<float> played = System::instance().capturedOutput(m_a, 0);
    QVERIFY(played.size() >= 4800); // 0.2 s at 24 kHz
    // A loose bound: it shows that real sound came out, without expecting exact samples from a
    // lossy format.
    QVERIFY(peak(played) > 0.2f);
}

void TestSound::badFilesLeaveThePlayerEmpty_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("missing") << "missing.wav" << QByteArray();
    QTest::newRow("text") << "notes.wav" << QByteArray("not a sound at all\n");
    QTest::newRow("empty") << "empty.mp3" << QByteArray("");
    // Starts like an MPEG frame: the decoder never answers; the stall bound ends it.
    QTest::newRow("broken frames") << "broken.mp3" << QByteArray("\xff\xfb\x90\x00", 4) + QByteArray(3000, '\x55');
    // The explicit length keeps the zero bytes; as a plain C string the content would end after 5
    // bytes. The file stops right after the "fmt " tag, before any format or samples.
    QTest::newRow("RIFF without data") << "short.wav" << QByteArray("RIFF\x24\0\0\0WAVEfmt ", 16);
}

void TestSound::badFilesLeaveThePlayerEmpty()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    const QString path = m_dir.filePath(name);
    // The missing row must not create its file, while the empty row does create one, of 0 bytes.
    if (name != QLatin1String("missing.wav")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    auto player = makePlayer();
    QSignalSpy finished(player.get(), &SoundPlayer::finished);
    // Starting from a loaded sound makes the later hasSound() check meaningful: the bad file has
    // to empty the player, not just fail to fill it.
    QVERIFY(load(*player, m_wav));
    // A stall is seen sooner from here on; the good file above was decoded
    // with the real limit, which a busy machine may need.
    OrvClock::setScale(0.2);
    player->setFile(path);
    // Both calls are made while the file may still be decoding; with no sound to apply to, they
    // must be dropped when it fails.
    player->play();
    player->setVolume(50);
    QTRY_VERIFY_WITH_TIMEOUT(!player->isLoading(), 10000);
    QVERIFY(!player->hasSound());
    // The same calls on a player known to be Empty. The cycles that follow would capture any sound
    // they started.
    player->play();
    player->pause();
    player->resume();
    player->stop();
    playOut(m_b, finished, 10);
    QCOMPARE(finished.size(), 0);
    QVERIFY(System::instance().capturedOutput(m_b, 0).isEmpty());
}

void TestSound::programBackingWithoutDevices()
{
    // The case under test is a machine without outputs; with one present, play() would really play
    // and no warning would come.
    if (!QMediaDevices::audioOutputs().isEmpty())
        QSKIP("this machine has an audio output");
    // Built without an argument, so it uses the program's Qt Multimedia output instead of the host
    // audio.
    MacSoundPlayer player;
    QMap<QString, QString> devices{{QStringLiteral("caller"), QStringLiteral("kept")}};
    player.getDeviceList(devices);
    QCOMPARE(devices.keys(), QStringList{"caller"});
    QSignalSpy finished(&player, &SoundPlayer::finished);
    QVERIFY(load(player, m_wav));
    // Has to precede play(). It also makes the warning mandatory: Qt Test fails the test if the
    // message never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no audio output device"));
    player.play();
    // The output refused to start, so the player must not claim to play, and no finished() may
    // follow for a sound nobody heard.
    QVERIFY(!player.isPlaying());
    QTest::qWait(100);
    QCOMPARE(finished.size(), 0);
}

// Runs on a QCoreApplication: the tests need an event loop but no display.
QTEST_GUILESS_MAIN(TestSound)
#include "tst_sound.moc"
