// aplay and arecord through the zd77 ALSA PCMs, the audio server plug-in
// and ZD77Driver_sim running as a program of its own, against the virtual
// controller's isochronous endpoints: a tone played reaches the System
// capture, a sine fed to Creator Mix is recorded, and System looped back to
// Creator Mix records what was played. The ALSA clients run with a HOME of
// the test's own whose .asoundrc names the build's module and includes its
// zd77.conf. Failures: no driver, an unknown device, a missing bundle, a
// format the bare PCM refuses, and the driver killed while playing.

#include "ChildSanitizer.h"
#include "DriverProgramFixture.h"
#include "OtherUser.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cmath>
#include <vector>

#include <sys/stat.h>

namespace {

constexpr double kRate = 48000;
const QByteArray kSerial = "PLG0000000001";

// The first channel of raw interleaved 32-bit little-endian words, the
// signed 24-bit sample in the low three bytes, as fractions of full scale.
std::vector<double> leftChannel(const QByteArray& raw)
{
    std::vector<double> out;
    const auto* p = reinterpret_cast<const unsigned char*>(raw.constData());
    for (qsizetype i = 0; i + 8 <= raw.size(); i += 8) {
        int32_t v = int32_t(uint32_t(p[i]) | uint32_t(p[i + 1]) << 8 | uint32_t(p[i + 2]) << 16);
        if (v & 0x800000)
            v -= 0x1000000;
        out.push_back(v / 8388608.0);
    }
    return out;
}

// One sine of `seconds` at `frequency` and `amplitude`, both channels, in that format.
QByteArray sine(double frequency, double amplitude, double seconds)
{
    const int frames = int(seconds * kRate);
    QByteArray raw(frames * 8, '\0');
    auto* p = reinterpret_cast<unsigned char*>(raw.data());
    for (int i = 0; i < frames; ++i) {
        const int32_t v = int32_t(std::lround(amplitude * 8388607.0 * std::sin(2 * M_PI * frequency * i / kRate)));
        for (int c = 0; c < 2; ++c) {
            const uint32_t w = uint32_t(v) & 0xFFFFFFu;
            unsigned char* at = p + i * 8 + c * 4;
            at[0] = w & 0xFF;
            at[1] = (w >> 8) & 0xFF;
            at[2] = (w >> 16) & 0xFF;
            at[3] = 0;
        }
    }
    return raw;
}

struct Tone
{
    double seconds = 0;   // from the first to the last sample above the silence threshold
    double frequency = 0; // median over 100-ms windows
    double levelDb = -200; // median peak level (from the RMS) over those windows, dBFS
};

// The tone after the leading silence. Medians over windows keep a glitch of
// a busy machine (an underrun's silence) from moving the figures.
Tone analyse(const std::vector<double>& x)
{
    Tone t;
    constexpr double kSilence = 0.01;
    size_t first = 0;
    while (first < x.size() && std::fabs(x[first]) < kSilence)
        ++first;
    size_t last = x.size();
    while (last > first && std::fabs(x[last - 1]) < kSilence)
        --last;
    if (last <= first)
        return t;
    t.seconds = double(last - first) / kRate;
    const size_t window = size_t(kRate / 10);
    std::vector<double> frequencies;
    std::vector<double> levels;
    for (size_t at = first + window / 2; at + window + window / 2 <= last; at += window) {
        double sum = 0;
        double firstCrossing = -1;
        double lastCrossing = -1;
        int crossings = 0;
        for (size_t i = at; i < at + window; ++i) {
            sum += x[i] * x[i];
            if (x[i - 1] < 0 && x[i] >= 0) {
                const double when = double(i - 1) + x[i - 1] / (x[i - 1] - x[i]);
                if (firstCrossing < 0)
                    firstCrossing = when;
                lastCrossing = when;
                ++crossings;
            }
        }
        if (crossings >= 2)
            frequencies.push_back((crossings - 1) * kRate / (lastCrossing - firstCrossing));
        levels.push_back(20 * std::log10(std::sqrt(2 * sum / double(window)) + 1e-12));
    }
    auto median = [](std::vector<double> v) {
        if (v.empty())
            return 0.0;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    t.frequency = median(frequencies);
    t.levelDb = levels.empty() ? -200 : median(levels);
    return t;
}

} // namespace

class TestAlsaRoundTrip : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();
    void playToSystem();
    void recordCreatorMix();
    void newRecordingAfterLoudOne();
    void loopedBack();
    void openFailures_data();
    void openFailures();
    void formats();
    void underrun();
    void withoutTheDriver_data();
    void withoutTheDriver();
    void driverKilledWhilePlaying();

private:
    struct Run
    {
        int exitCode = -1;
        bool finished = false;
        QByteArray errors;
    };
    QStringList environment(const QString& socket = {}) const;
    QProcess* start(const QString& program, const QStringList& args, const QString& socket = {});
    // Also notes a sanitizer's report in the program's output.
    Run finish(QProcess* process, int timeoutMs);
    Run run(const QString& program, const QStringList& args, int timeoutMs, const QString& socket = {});
    // The tone in the System capture, or in its last `tailSeconds` only.
    Tone capturedSystem(double tailSeconds = 0);
    QString file(const QString& name) const { return m_home.filePath(name); }

    DriverProgramFixture m_driver;
    QTemporaryDir m_home;
    std::vector<std::unique_ptr<QProcess>> m_processes;
    OrvTest::ChildSanitizer m_children;
};

void TestAlsaRoundTrip::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("aplay")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("arecord")).isEmpty())
        QSKIP("aplay and arecord (alsa-utils) are not installed");
    QVERIFY(m_home.isValid());
    QFile rc(file(QStringLiteral(".asoundrc")));
    QVERIFY(rc.open(QIODevice::WriteOnly));
    QByteArray text = "pcm_type.zd77 { lib \"" ZD77_ALSA_MODULE "\" }\n<" ZD77_ALSA_CONF ">\n";
    for (const char* pcm : {"system", "game", "chat", "creator_mix", "audience_mix", "chat_mic"})
        text += QByteArray("pcm.zd77_") + pcm + ".bundle \"" ZD77_PLUGIN_BUNDLE "\"\n";
    text += "pcm.zd77_unknown { type zd77 device \"Speakers\" }\n"
            "pcm.zd77_nobundle { type zd77 device \"System\" bundle \"/nonexistent/ZD77PlugIn.driver\" }\n"
            "pcm.zd77_wrongway { type zd77 device \"Chat Mic\" bundle \"" ZD77_PLUGIN_BUNDLE "\" }\n";
    QVERIFY(rc.write(text) == text.size());
    rc.close();
    QFile tone(file(QStringLiteral("tone.raw")));
    QVERIFY(tone.open(QIODevice::WriteOnly));
    // 2 s of 997 Hz at -6 dBFS.
    QVERIFY(tone.write(sine(997, 0.5, 2.0)) > 0);
    tone.close();

    m_driver.setTimeScale(QStringLiteral("0.1"));
    QVERIFY(m_driver.start());
    QCOMPARE(m_driver.command("plug zd77 " + kSerial), QByteArray("ok"));
}

// An ALSA client's sanitizer report fails the case, also one that expects
// the client to fail.
void TestAlsaRoundTrip::cleanup()
{
    ORV_VERIFY_NO_CHILD_REPORT(m_children);
}

QStringList TestAlsaRoundTrip::environment(const QString& socket) const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), m_home.path());
    env.insert(QStringLiteral("ORV_DRIVERKIT_SOCKET"), socket.isEmpty() ? m_driver.socketPath() : socket);
    // aplay and arecord are not built with the sanitizers; our module is.
    OrvTest::ChildSanitizer::prepare(&env, OrvTest::ChildSanitizer::Program::NotOurs);
    return env.toStringList();
}

QProcess* TestAlsaRoundTrip::start(const QString& program, const QStringList& args, const QString& socket)
{
    m_processes.push_back(std::make_unique<QProcess>());
    QProcess* p = m_processes.back().get();
    p->setEnvironment(environment(socket));
    p->setProgram(program);
    p->setArguments(args);
    p->start();
    return p;
}

TestAlsaRoundTrip::Run TestAlsaRoundTrip::finish(QProcess* process, int timeoutMs)
{
    Run r;
    r.finished = process->waitForFinished(timeoutMs);
    if (!r.finished) {
        process->kill();
        process->waitForFinished(5000);
    }
    r.exitCode = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
    r.errors = process->readAllStandardError();
    m_children.check(process->arguments().join(QLatin1Char(' ')), *process, r.errors);
    return r;
}

TestAlsaRoundTrip::Run TestAlsaRoundTrip::run(const QString& program, const QStringList& args, int timeoutMs,
                                              const QString& socket)
{
    return finish(start(program, args, socket), timeoutMs);
}

Tone TestAlsaRoundTrip::capturedSystem(double tailSeconds)
{
    const QString path = file(QStringLiteral("system.raw"));
    if (m_driver.command("audio-capture " + kSerial + " system " + path.toUtf8()) != "ok")
        return {};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    std::vector<double> x = leftChannel(f.readAll());
    const size_t tail = size_t(tailSeconds * kRate);
    if (tail > 0 && x.size() > tail)
        x.erase(x.begin(), x.end() - std::ptrdiff_t(tail));
    return analyse(x);
}

static QStringList rawArgs(const char* device)
{
    return {QStringLiteral("-q"), QStringLiteral("-D"), QString::fromLatin1(device), QStringLiteral("-t"),
            QStringLiteral("raw"), QStringLiteral("-f"), QStringLiteral("S24_LE"), QStringLiteral("-c"),
            QStringLiteral("2"), QStringLiteral("-r"), QStringLiteral("48000")};
}

void TestAlsaRoundTrip::playToSystem()
{
    const Run r = run(QStringLiteral("aplay"), rawArgs("zd77_system") << file(QStringLiteral("tone.raw")), 60000);
    QVERIFY2(r.finished && r.exitCode == 0, r.errors.constData());
    // Drain waits until the tone has reached the controller. Its first tenth
    // of a second may go while the driver starts its endpoints.
    const Tone t = capturedSystem();
    QVERIFY2(t.seconds >= 1.5 && t.seconds <= 2.1, qPrintable(QString::number(t.seconds)));
    QVERIFY2(std::fabs(t.frequency - 997) <= 9.97, qPrintable(QString::number(t.frequency)));
    QVERIFY2(std::fabs(t.levelDb - 20 * std::log10(0.5)) <= 1.0, qPrintable(QString::number(t.levelDb)));
}

void TestAlsaRoundTrip::recordCreatorMix()
{
    QCOMPARE(m_driver.command("audio-feed " + kSerial + " creator sine 440 0.5"), QByteArray("ok"));
    const QString out = file(QStringLiteral("creator.raw"));
    const Run r = run(QStringLiteral("arecord"), rawArgs("zd77_creator_mix") << QStringLiteral("-d")
                                                                             << QStringLiteral("3") << out,
                      60000);
    QVERIFY2(r.finished && r.exitCode == 0, r.errors.constData());
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray raw = f.readAll();
    QCOMPARE(raw.size(), qsizetype(3 * 48000 * 8));
    const Tone t = analyse(leftChannel(raw));
    QVERIFY2(t.seconds >= 2.0, qPrintable(QString::number(t.seconds)));
    QVERIFY2(std::fabs(t.frequency - 440) <= 4.4, qPrintable(QString::number(t.frequency)));
    QVERIFY2(std::fabs(t.levelDb - 20 * std::log10(0.5)) <= 1.0, qPrintable(QString::number(t.levelDb)));
}

// A recording made while the controller is silent holds silence only, also
// right after a loud one: nothing of the block the driver was filling when
// the loud one stopped reaches the new one. Twice, since a stop may fall on
// a block's end.
void TestAlsaRoundTrip::newRecordingAfterLoudOne()
{
    for (int take = 0; take < 2; ++take) {
        std::vector<double> loud;
        std::vector<double> quiet;
        for (auto [feed, x] : {std::pair{"sine 440 0.9", &loud}, std::pair{"silence", &quiet}}) {
            QCOMPARE(m_driver.command("audio-feed " + kSerial + " creator " + feed), QByteArray("ok"));
            const QString out = file(QStringLiteral("take.raw"));
            const Run r = run(QStringLiteral("arecord"),
                              rawArgs("zd77_creator_mix") << QStringLiteral("-d") << QStringLiteral("2") << out, 60000);
            QVERIFY2(r.finished && r.exitCode == 0, r.errors.constData());
            QFile f(out);
            QVERIFY(f.open(QIODevice::ReadOnly));
            *x = leftChannel(f.readAll());
            QCOMPARE(x->size(), size_t(2 * 48000));
        }
        QVERIFY(analyse(loud).seconds >= 1.0);
        const auto loudest = std::max_element(quiet.begin(), quiet.end(), [](double a, double b) {
            return std::fabs(a) < std::fabs(b);
        });
        QVERIFY2(std::fabs(*loudest) < 1e-4,
                 qPrintable(QStringLiteral("take %1: %2 of full scale at %3 s")
                                .arg(take)
                                .arg(*loudest)
                                .arg(double(loudest - quiet.begin()) / kRate)));
    }
}

void TestAlsaRoundTrip::loopedBack()
{
    QCOMPARE(m_driver.command("audio-feed " + kSerial + " creator loop system 2048"), QByteArray("ok"));
    const QString out = file(QStringLiteral("loop.raw"));
    QProcess* recorder = start(QStringLiteral("arecord"),
                               rawArgs("zd77_creator_mix") << QStringLiteral("-d") << QStringLiteral("5") << out);
    QVERIFY(recorder->waitForStarted(10000));
    // The recorder is running once its file has started to grow.
    QVERIFY(QTest::qWaitFor([&] { return QFileInfo(out).size() > 0; }, 20000));
    const Run played = run(QStringLiteral("aplay"), rawArgs("zd77_system") << file(QStringLiteral("tone.raw")), 60000);
    QVERIFY2(played.finished && played.exitCode == 0, played.errors.constData());
    const Run recorded = finish(recorder, 60000);
    QVERIFY2(recorded.finished && recorded.exitCode == 0, recorded.errors.constData());
    QCOMPARE(m_driver.command("audio-feed " + kSerial + " creator silence"), QByteArray("ok"));
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const Tone t = analyse(leftChannel(f.readAll()));
    QVERIFY2(t.seconds >= 1.5, qPrintable(QString::number(t.seconds)));
    QVERIFY2(std::fabs(t.frequency - 997) <= 9.97, qPrintable(QString::number(t.frequency)));
    QVERIFY2(std::fabs(t.levelDb - 20 * std::log10(0.5)) <= 1.0, qPrintable(QString::number(t.levelDb)));
}

void TestAlsaRoundTrip::openFailures_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("pcm");
    QTest::addColumn<QString>("line");
    QTest::newRow("unknown device") << "aplay" << "zd77_unknown" << "unknown device \"Speakers\"";
    QTest::newRow("missing bundle") << "aplay" << "zd77_nobundle"
                                    << "cannot load the plug-in bundle /nonexistent/ZD77PlugIn.driver";
    QTest::newRow("capture device played") << "aplay" << "zd77_wrongway" << "\"Chat Mic\" is for capture only";
    QTest::newRow("playback device recorded") << "arecord" << "zd77_system" << "\"System\" is for playback only";
}

void TestAlsaRoundTrip::openFailures()
{
    QFETCH(QString, program);
    QFETCH(QString, pcm);
    QFETCH(QString, line);
    const Run r = run(program, rawArgs(pcm.toLatin1().constData()) << file(QStringLiteral("tone.raw")), 30000);
    QVERIFY(r.finished);
    QVERIFY(r.exitCode != 0);
    QVERIFY2(r.errors.contains(line.toUtf8()), r.errors.constData());
}

void TestAlsaRoundTrip::formats()
{
    QFile s16(file(QStringLiteral("s16.raw")));
    QVERIFY(s16.open(QIODevice::WriteOnly));
    QVERIFY(s16.write(QByteArray(48000 / 5 * 4, '\0')) > 0); // 0.2 s of silence, 2 channels
    s16.close();
    QStringList args = {QStringLiteral("-q"), QStringLiteral("-t"), QStringLiteral("raw"), QStringLiteral("-f"),
                        QStringLiteral("S16_LE"), QStringLiteral("-c"), QStringLiteral("2"), QStringLiteral("-r"),
                        QStringLiteral("48000"), QStringLiteral("-D")};
    const Run bare = run(QStringLiteral("aplay"), QStringList(args) << QStringLiteral("zd77_system") << s16.fileName(),
                         30000);
    QVERIFY(bare.finished);
    QVERIFY(bare.exitCode != 0);
    QVERIFY2(bare.errors.contains("Sample format non available"), bare.errors.constData());
    const Run converted = run(QStringLiteral("aplay"),
                              QStringList(args) << QStringLiteral("plug:zd77_system") << s16.fileName(), 30000);
    QVERIFY2(converted.finished && converted.exitCode == 0, converted.errors.constData());
}

// A player whose data stops coming plays silence and reports the underrun
// (-EPIPE, which aplay answers with its "underrun!!!" line and a prepare),
// then plays on.
void TestAlsaRoundTrip::underrun()
{
    QStringList args = rawArgs("zd77_system");
    args.removeFirst(); // not quiet: aplay names the underrun
    QProcess* player = start(QStringLiteral("aplay"), args << QStringLiteral("-"));
    QVERIFY(player->waitForStarted(10000));
    player->write(sine(997, 0.5, 0.5));
    // The tone has played and silence follows: the buffer ran dry. aplay
    // learns of it at its next write.
    QVERIFY(QTest::qWaitFor([&] { return capturedSystem(2.0).seconds > 0.2 && capturedSystem(0.2).seconds == 0; },
                            20000));
    player->write(sine(997, 0.5, 0.5));
    QByteArray errors;
    QVERIFY(QTest::qWaitFor(
        [&] {
            errors += player->readAllStandardError();
            return errors.contains("underrun!!!");
        },
        20000));
    player->closeWriteChannel();
    const Run r = finish(player, 30000);
    QVERIFY2(r.finished && r.exitCode == 0, (errors + r.errors).constData());
}

// No device is ever published when no driver program listens on the socket,
// or when a process of another user does: the client says so and sends it
// nothing.
void TestAlsaRoundTrip::withoutTheDriver_data()
{
    QTest::addColumn<bool>("otherUser");
    QTest::addColumn<QString>("line"); // besides the missing device; %1 the socket, %2 this user's uid
    QTest::newRow("no driver program") << false << QString();
    QTest::newRow("another user's socket")
        << true << "IOKit: %1 is served by uid 65534, not by this user (uid %2): refused";
}

void TestAlsaRoundTrip::withoutTheDriver()
{
    QFETCH(bool, otherUser);
    QFETCH(QString, line);
    if (otherUser && !OrvTest::canSwitchUsers())
        QSKIP("a second user needs root");
    QTemporaryDir runtime(OrvTest::shortTempTemplate(QStringLiteral("zd-other")));
    QVERIFY(runtime.isValid());
    const QString folder = runtime.filePath(QStringLiteral("none"));
    const QString socket = folder + QStringLiteral("/driverkit.sock");
    std::unique_ptr<OrvTest::OtherUserListener> listener;
    if (otherUser) {
        QCOMPARE(chmod(QFile::encodeName(runtime.path()).constData(), 01777), 0);
        const QString made = OrvTest::makeFolderAsOtherUser(folder, 0777);
        QVERIFY2(made.isEmpty(), qPrintable(made));
        listener = std::make_unique<OrvTest::OtherUserListener>(folder, QStringLiteral("driverkit.sock"));
        QVERIFY(listener->listening());
    }
    const Run r = run(QStringLiteral("aplay"), rawArgs("zd77_system") << file(QStringLiteral("tone.raw")), 30000,
                      socket);
    QVERIFY(r.finished);
    QVERIFY(r.exitCode != 0);
    QVERIFY2(r.errors.contains("no device \"System\""), r.errors.constData());
    if (listener) {
        QVERIFY2(r.errors.contains(line.arg(socket).arg(geteuid()).toUtf8()), r.errors.constData());
        // It connected and left without a byte.
        QCOMPARE(listener->nextClientBytes(5000), 0);
    }
}

void TestAlsaRoundTrip::driverKilledWhilePlaying()
{
    QFile longTone(file(QStringLiteral("long.raw")));
    QVERIFY(longTone.open(QIODevice::WriteOnly));
    QVERIFY(longTone.write(sine(997, 0.5, 20.0)) > 0);
    longTone.close();
    QProcess* player = start(QStringLiteral("aplay"), rawArgs("zd77_system") << longTone.fileName());
    QVERIFY(player->waitForStarted(10000));
    // Playing once the tone reaches the controller.
    QVERIFY(QTest::qWaitFor([&] { return capturedSystem(1.0).seconds >= 0.9; }, 30000));
    m_driver.kill();
    const Run r = finish(player, 30000);
    QVERIFY2(r.finished, "aplay hung after the driver went");
    QVERIFY(r.exitCode != 0);
    // The device left the plug-in's list: the PCM answers -ENODEV.
    QVERIFY2(r.errors.contains(strerror(ENODEV)), r.errors.constData());
}

QTEST_GUILESS_MAIN(TestAlsaRoundTrip)
#include "tst_alsa_roundtrip.moc"
