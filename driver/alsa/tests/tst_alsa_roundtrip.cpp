// aplay and arecord through the zd77 ALSA PCMs, the audio server plug-in
// and ZD77Driver_sim running as a program of its own, against the virtual
// controller's isochronous endpoints: a tone played reaches the System
// capture, a sine fed to Creator Mix is recorded, and System looped back to
// Creator Mix records what was played. The ALSA clients run with a HOME of
// the test's own whose .asoundrc names the build's module and includes its
// zd77.conf. Failures: no driver, an unknown device, a missing bundle, a
// format the bare PCM refuses, and the driver killed while playing. Two
// clients of one device: two recordings of the live stream, two players
// summed at the controller (from two processes or one), one leaving (or
// killed) while the other goes on. A rate change made through the plug-in
// (as the application's mixer sets a stream's format) while aplay and
// arecord stream: each of them fails with the reason, its audio goes no
// further, the changer's own running device follows the new rate, and a
// client that starts afterwards plays at the new rate. A tone played again
// and again reaches the controller whole, also when the host hears of its
// transfers late and beside busy loops, and no player is told of a dry
// spell; a player held back until the driver runs dry is told, with the
// driver's count, and plays on, also through an underrun. A recorder held back for less than the ring
// holds records every frame; one held back longer is told what it lost.

#include "ChildSanitizer.h"
#include "DriverProgramFixture.h"
#include "LoadWait.h"
#include "OtherUser.h"
#include "ZD77PlugInHarness.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <cmath>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr double kRate = 48000;
const QByteArray kSerial = "PLG0000000001";
// The plug-in's objects in this process: the first service's devices.
constexpr AudioObjectID kCreatorMixDevice = 32;
constexpr AudioObjectID kCreatorMixStream = 33;
constexpr AudioObjectID kSystemDevice = 44;
constexpr uint32_t kChangerClient = 1;
constexpr uint32_t kOwnOutputClient = 2;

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

// A tone a window may hold: its frequency and its amplitude (fraction of
// full scale) as the case expects it.
struct Expected
{
    double frequency;
    double amplitude;
};

constexpr size_t kWindow = 2400; // 50 ms: a whole number of cycles of every tone used here

// The amplitude of `frequency` in x[from, from + kWindow).
double amplitudeOf(const std::vector<double>& x, size_t from, double frequency)
{
    double re = 0;
    double im = 0;
    for (size_t i = 0; i < kWindow; ++i) {
        const double phase = 2 * M_PI * frequency * double(i) / kRate;
        re += x[from + i] * std::cos(phase);
        im -= x[from + i] * std::sin(phase);
    }
    return 2 * std::hypot(re, im) / double(kWindow);
}

// What each 50-ms window of x holds: the expected tones present at their
// amplitude (within 15 %), joined by "+" in the order given; "clipped" when
// a tenth of the window or more lies at full scale (through the driver's
// volume: 8388576); "silence"; or "?" for anything else (a tone at another
// level, a sound that is none of them).
QStringList windowLabels(const std::vector<double>& x, const std::vector<Expected>& tones)
{
    QStringList labels;
    for (size_t at = 0; at + kWindow <= x.size(); at += kWindow) {
        double energy = 0;
        size_t atFullScale = 0;
        for (size_t i = at; i < at + kWindow; ++i) {
            energy += x[i] * x[i];
            atFullScale += std::fabs(x[i]) >= 8388576.0 / 8388608.0;
        }
        const double rms = std::sqrt(energy / double(kWindow));
        if (atFullScale * 10 >= kWindow) {
            labels << QStringLiteral("clipped");
            continue;
        }
        QStringList present;
        double explained = 0;
        bool unclear = false;
        for (const Expected& t : tones) {
            const double a = amplitudeOf(x, at, t.frequency);
            if (std::fabs(a - t.amplitude) <= 0.15 * t.amplitude) {
                present << QString::number(t.frequency);
                explained += a * a / 2;
            } else if (a > 0.05 * t.amplitude) {
                unclear = true;
            }
        }
        if (present.isEmpty() && !unclear && rms < 0.003)
            labels << QStringLiteral("silence");
        else if (unclear || present.isEmpty() || energy / double(kWindow) > 1.1 * explained)
            labels << QStringLiteral("?");
        else
            labels << present.join(QLatin1Char('+'));
    }
    return labels;
}

// Empty when the labels are the expected runs in that order, each at least
// `minimum` windows long, with at most two windows of "?" between two of
// them (the window a change falls in); silence before the first run and
// after the last only where allowed. Otherwise the runs as found.
QString unlikeRuns(const QStringList& labels, const QStringList& expected, int minimum, bool silenceAround)
{
    QList<std::pair<QString, int>> runs;
    for (const QString& l : labels) {
        if (!runs.isEmpty() && runs.last().first == l)
            ++runs.last().second;
        else
            runs.append({l, 1});
    }
    QString found;
    for (const auto& [label, count] : runs)
        found += QStringLiteral("%1×%2 ").arg(label).arg(count);
    QList<std::pair<QString, int>> inner = runs;
    // Silence around the sound, and the window it begins or ends in.
    auto unclear = [](const std::pair<QString, int>& run) {
        return run.first == QLatin1String("?") && run.second <= 2;
    };
    if (silenceAround && !inner.isEmpty() && inner.first().first == QLatin1String("silence")) {
        inner.removeFirst();
        if (!inner.isEmpty() && unclear(inner.first()))
            inner.removeFirst();
    }
    if (silenceAround && !inner.isEmpty() && inner.last().first == QLatin1String("silence")) {
        inner.removeLast();
        if (!inner.isEmpty() && unclear(inner.last()))
            inner.removeLast();
    }
    qsizetype next = 0;
    for (qsizetype i = 0; i < inner.size(); ++i) {
        const auto& [label, count] = inner.at(i);
        const bool between = next > 0 && next < expected.size();
        if (between && unclear(inner.at(i)))
            continue;
        if (next >= expected.size() || label != expected.at(next) || count < minimum)
            return found;
        ++next;
    }
    return next == expected.size() ? QString() : found;
}

// The count in the last line of `text` holding `prefix`, "<prefix>N)"; 0
// without one.
quint64 countAfter(const QByteArray& text, const QByteArray& prefix)
{
    const qsizetype at = text.lastIndexOf(prefix);
    if (at < 0)
        return 0;
    const qsizetype from = at + prefix.size();
    return text.mid(from, text.indexOf(')', from) - from).toULongLong();
}

// Threads that keep cores busy while they live, as other programs of a busy machine do.
class BusyLoops
{
public:
    explicit BusyLoops(int count)
    {
        for (int i = 0; i < count; ++i)
            m_threads.emplace_back([this] {
                while (!m_stop.load(std::memory_order_relaxed)) {
                }
            });
    }
    ~BusyLoops()
    {
        m_stop.store(true);
        for (std::thread& t : m_threads)
            t.join();
    }

private:
    std::atomic<bool> m_stop{false};
    std::vector<std::thread> m_threads;
};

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
    void twoRecordings_data();
    void twoRecordings();
    void twoPlayers_data();
    void twoPlayers();
    void twoPlayersInOneProcess_data();
    void twoPlayersInOneProcess();
    void toneReachedWhole_data();
    void toneReachedWhole();
    void playerHeldBack_data();
    void playerHeldBack();
    void recorderHeldBack_data();
    void recorderHeldBack();
    void rateChangeWhileStreaming_data();
    void rateChangeWhileStreaming();
    void driverKilledWhilePlaying(); // the last: the driver is gone after it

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
    // The first channel of the controller's System capture: all it keeps, or
    // its `newest` frames.
    std::vector<double> systemCapture(quint64 newest = 0);
    // The tone in the System capture, or in its last `tailSeconds` only.
    Tone capturedSystem(double tailSeconds = 0);
    // A figure of the controller's audio statistics (rate, out, in, gaps).
    quint64 audioStat(const QByteArray& name);
    // The controller's OUT frames so far (the System capture's length).
    quint64 outFrames();
    // The first channel of the System capture after the first `since` frames
    // (once streaming has ended).
    std::vector<double> systemSince(quint64 since);
    // Whether the controller's streaming ends (its frame counts stand still)
    // within a bound: no client holds a stream started.
    bool streamingEnds();
    QByteArray feed(const QByteArray& what) { return m_driver.command("audio-feed " + kSerial + " creator " + what); }
    QString file(const QString& name) const { return m_home.filePath(name); }
    // The controller's rate, from its statistics.
    quint32 controllerRate();
    // Sets Creator Mix's stream format at `rate` through the plug-in, as the
    // application's mixer does, and waits until this process's host has
    // performed it and the controller runs at that rate.
    bool changeRate(double rate);
    double nominalRate(AudioObjectID device) const;

    DriverProgramFixture m_driver; // before the host: it sets the socket path
    // The driver program whose controller the capture and statistics read.
    DriverProgramFixture* m_wire = &m_driver;
    ZD77PlugInHarness m_changer;   // this process as the application, which may change the rate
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
            "pcm.zd77_wrongway { type zd77 device \"Chat Mic\" bundle \"" ZD77_PLUGIN_BUNDLE "\" }\n"
            // Four channels, two of them to each of two PCMs of System in one process.
            "pcm.zd77_twice { type multi\n"
            "  slaves.a { pcm \"zd77_system\" channels 2 } slaves.b { pcm \"zd77_system\" channels 2 }\n"
            "  bindings.0 { slave a channel 0 } bindings.1 { slave a channel 1 }\n"
            "  bindings.2 { slave b channel 0 } bindings.3 { slave b channel 1 } }\n";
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

    std::string error;
    QVERIFY2(m_changer.load(ZD77_PLUGIN_BUNDLE, &error), error.c_str());
    QVERIFY(LoadWait::until([&] { return m_changer.ids(1, CAFourCC("dev#")).size() == 6; }, 15000));
    QCOMPARE(m_changer.addClient(kCreatorMixDevice, kChangerClient, getpid(), "com.orvane.Orvane-Corvalen"),
             OSStatus(0));
}

// An ALSA client's sanitizer report fails the case, also one that expects
// the client to fail.
void TestAlsaRoundTrip::cleanup()
{
    // A case that failed half-way leaves no client holding a stream for the next.
    for (const auto& p : m_processes)
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(5000);
        }
    // Nor a start of this process's own, nor the rate a failed case moved.
    m_changer.host().stopIO(kSystemDevice, kOwnOutputClient);
    const quint32 rate = controllerRate();
    if (rate != 0 && rate != quint32(kRate))
        changeRate(kRate);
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
    // One that failed soon may have ended while the test waited on something else.
    r.finished = (process->state() == QProcess::NotRunning && process->error() != QProcess::FailedToStart)
                 || process->waitForFinished(timeoutMs);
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

std::vector<double> TestAlsaRoundTrip::systemCapture(quint64 newest)
{
    const QString path = file(QStringLiteral("system.raw"));
    QByteArray line = "audio-capture " + kSerial + " system " + path.toUtf8();
    if (newest > 0)
        line += ' ' + QByteArray::number(newest);
    if (m_wire->command(line) != "ok")
        return {};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return leftChannel(f.readAll());
}

Tone TestAlsaRoundTrip::capturedSystem(double tailSeconds)
{
    const size_t tail = size_t(tailSeconds * kRate);
    // Only the newest frames are fetched: the whole capture grows with the run.
    std::vector<double> x = systemCapture(tail);
    if (tail > 0 && x.size() > tail)
        x.erase(x.begin(), x.end() - std::ptrdiff_t(tail));
    return analyse(x);
}

quint64 TestAlsaRoundTrip::audioStat(const QByteArray& name)
{
    // "ok rate=48000 out=<frames> in=<frames> gaps=<n>"
    const QByteArray stats = m_wire->command("audio-stats " + kSerial) + ' ';
    const QByteArray key = ' ' + name + '=';
    const qsizetype at = stats.indexOf(key);
    if (at < 0)
        return 0;
    const qsizetype from = at + key.size();
    return stats.mid(from, stats.indexOf(' ', from) - from).toULongLong();
}

quint64 TestAlsaRoundTrip::outFrames()
{
    return audioStat("out");
}

std::vector<double> TestAlsaRoundTrip::systemSince(quint64 since)
{
    const quint64 total = outFrames();
    return total > since ? systemCapture(total - since) : std::vector<double>{};
}

quint32 TestAlsaRoundTrip::controllerRate()
{
    return quint32(audioStat("rate"));
}

double TestAlsaRoundTrip::nominalRate(AudioObjectID device) const
{
    Float64 rate = 0;
    return m_changer.getValue(device, CAFourCC("nsrt"), &rate) == 0 ? rate : 0;
}

bool TestAlsaRoundTrip::changeRate(double rate)
{
    AudioStreamBasicDescription format{};
    format.mSampleRate = rate;
    format.mFormatID = CAFourCC("lpcm");
    format.mFormatFlags = 4;
    format.mBytesPerPacket = 8;
    format.mFramesPerPacket = 1;
    format.mBytesPerFrame = 8;
    format.mChannelsPerFrame = 2;
    format.mBitsPerChannel = 24;
    const auto performed = [&] {
        const auto requests = m_changer.host().configurationRequests();
        return size_t(std::count_if(requests.begin(), requests.end(), [](const auto& r) { return r.performed; }));
    };
    const size_t before = performed();
    if (m_changer.set(kCreatorMixStream, ZD77PlugInHarness::address(CAFourCC("pft ")), &format, sizeof format,
                      getpid())
        != 0)
        return false;
    return m_changer.waitForPerformedRequests(before + 1, 15000)
           && LoadWait::until([&] { return controllerRate() == quint32(rate); }, 15000);
}

bool TestAlsaRoundTrip::streamingEnds()
{
    return LoadWait::until(
        [&] {
            const QByteArray before = m_driver.command("audio-stats " + kSerial);
            QTest::qWait(300); // ten OUT transfers while streaming
            return m_driver.command("audio-stats " + kSerial) == before;
        },
        10000);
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
    QVERIFY(LoadWait::until([&] { return QFileInfo(out).size() > 0; }, 20000));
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
    const quint64 from = outFrames();
    QProcess* player = start(QStringLiteral("aplay"), args << QStringLiteral("-"));
    QVERIFY(player->waitForStarted(10000));
    player->write(sine(997, 0.5, 0.5));
    // The tone has played and silence follows: the buffer ran dry. aplay
    // learns of it at its next write.
    bool played = false;
    QVERIFY(LoadWait::until(
        [&] {
            played = played || analyse(systemSince(from)).seconds > 0.2;
            return played && capturedSystem(0.2).seconds == 0;
        },
        20000));
    player->write(sine(997, 0.5, 0.5));
    QByteArray errors;
    QVERIFY(LoadWait::until(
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

// A rate change (48000 to 96000, and back) while other programs stream:
// the driver stops every stream, and each client of a stopped stream is
// told. aplay and arecord fail with our line and "No such device" (exit
// status 1, not a crash) soon after the change: the controller gets nothing
// more of the player's tone, the recording holds little after the change.
// A device this process runs itself is asked to follow and runs again at
// the new rate; every device here reads it. A player that starts after the
// change gets the device at its new rate and is heard whole.
void TestAlsaRoundTrip::rateChangeWhileStreaming_data()
{
    QTest::addColumn<double>("from");
    QTest::addColumn<double>("to");
    QTest::addColumn<bool>("player");
    QTest::addColumn<bool>("recorder");
    QTest::addColumn<bool>("ownOutput"); // this process, the changer, runs System too
    QTest::addColumn<bool>("waiting");   // the player is open but plays only after the change
    QTest::newRow("playing and recording") << 48000.0 << 96000.0 << true << true << false << false;
    QTest::newRow("recording only") << 48000.0 << 96000.0 << false << true << false << false;
    QTest::newRow("playing only") << 48000.0 << 96000.0 << true << false << false << false;
    QTest::newRow("the changer's process plays too") << 48000.0 << 96000.0 << true << false << true << false;
    QTest::newRow("opened before, playing after") << 48000.0 << 96000.0 << true << false << false << true;
    QTest::newRow("back to 48000") << 96000.0 << 48000.0 << true << true << false << false;
}

void TestAlsaRoundTrip::rateChangeWhileStreaming()
{
    QFETCH(double, from);
    QFETCH(double, to);
    QFETCH(bool, player);
    QFETCH(bool, recorder);
    QFETCH(bool, ownOutput);
    QFETCH(bool, waiting);
    if (controllerRate() != quint32(from))
        QVERIFY(changeRate(from));
    const QString rateArg = QString::number(int(from));
    auto argsAt = [](const char* device, const QString& rate) {
        QStringList args = rawArgs(device);
        args[args.indexOf(QStringLiteral("-r")) + 1] = rate;
        return args;
    };
    QFile longTone(file(QStringLiteral("long.raw")));
    QVERIFY(longTone.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(longTone.write(sine(1000, 0.5, 10.0)) > 0);
    longTone.close();
    QCOMPARE(feed("sine 440 0.5"), QByteArray("ok"));
    // The feed is 440 Hz at the controller's rate: in frames of the recording
    // (taken as 48000 a second by the analysis) it is 440 × 48000 / rate.
    const double fedFrequency = 440 * kRate / from;

    QProcess* aplay = nullptr;
    QProcess* arecord = nullptr;
    const QString recording = file(QStringLiteral("rate.raw"));
    QFile::remove(recording);
    if (ownOutput)
        QCOMPARE(m_changer.host().startIO(kSystemDevice, kOwnOutputClient), OSStatus(0));
    QByteArray aplayErrors;
    if (player && waiting) {
        QStringList args = argsAt("zd77_system", rateArg);
        args.removeFirst(); // not quiet: aplay says when it has opened the PCM
        aplay = start(QStringLiteral("aplay"), args << QStringLiteral("-"));
        QVERIFY(aplay->waitForStarted(10000));
        QVERIFY(LoadWait::until(
            [&] {
                aplayErrors += aplay->readAllStandardError();
                return aplayErrors.contains("Playing raw data");
            },
            20000));
    } else if (player) {
        aplay = start(QStringLiteral("aplay"), argsAt("zd77_system", rateArg) << longTone.fileName());
        QVERIFY(aplay->waitForStarted(10000));
        // Playing once the tone reaches the controller throughout its last 0.3 s.
        QVERIFY(LoadWait::until(
            [&] {
                const QStringList l = windowLabels(systemCapture(6 * kWindow), {{1000, 0.5}});
                return l.size() == 6 && l.count(QStringLiteral("1000")) == 6;
            },
            20000));
    }
    if (recorder) {
        arecord = start(QStringLiteral("arecord"), argsAt("zd77_creator_mix", rateArg)
                                                       << QStringLiteral("-d") << QStringLiteral("10") << recording);
        QVERIFY(arecord->waitForStarted(10000));
        QVERIFY(LoadWait::until(
            [&] {
                QFile f(recording);
                return f.open(QIODevice::ReadOnly) && analyse(leftChannel(f.readAll())).seconds > 0.2;
            },
            20000));
    }

    const qint64 recordedBefore = QFileInfo(recording).size();
    const quint64 playedBefore = outFrames();
    const size_t requestsBefore = m_changer.host().configurationRequests().size();
    QVERIFY(changeRate(to));
    QCOMPARE(feed("sine 660 0.5"), QByteArray("ok"));

    const QByteArray line = "changed its sample rate";
    if (aplay) {
        if (waiting) {
            aplay->write(sine(1000, 0.5, 1.0));
            aplay->closeWriteChannel();
        }
        Run r = finish(aplay, 30000);
        r.errors.prepend(aplayErrors);
        QVERIFY2(r.finished, "aplay hung after the rate change");
        // aplay's own failure status, not a crash or a sanitizer's.
        QVERIFY2(r.exitCode == 1, r.errors.constData());
        QVERIFY2(r.errors.contains(line) && r.errors.contains(strerror(ENODEV)), r.errors.constData());
        // Nothing more of the tone reached the controller than what was on its way.
        const QStringList labels = windowLabels(systemSince(playedBefore), {{1000, 0.5}});
        QVERIFY2(labels.count(QStringLiteral("1000")) <= 4, qPrintable(labels.join(QLatin1Char(' '))));
    }
    if (arecord) {
        const Run r = finish(arecord, 30000);
        QVERIFY2(r.finished, "arecord hung after the rate change");
        QVERIFY2(r.exitCode == 1, r.errors.constData());
        QVERIFY2(r.errors.contains(line) && r.errors.contains(strerror(ENODEV)), r.errors.constData());
        QFile f(recording);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray raw = f.readAll();
        // What came after the change: what was buffered and the moment the
        // news took, never the seconds of a stale ring; none of it new.
        const double after = double(raw.size() - recordedBefore) / 8 / from;
        QVERIFY2(after < 1.0, qPrintable(QStringLiteral("%1 s recorded after the change").arg(after)));
        const QStringList labels = windowLabels(leftChannel(raw), {{fedFrequency, 0.5}, {660 * kRate / from, 0.5}});
        QVERIFY2(!labels.contains(QString::number(660 * kRate / from)), qPrintable(labels.join(QLatin1Char(' '))));
    }

    // This process's devices follow the driver: a request for each that
    // runs or kept the old rate, performed without a driver call of its own.
    for (AudioObjectID device = kCreatorMixDevice; device <= kCreatorMixDevice + 20; device += 4)
        QTRY_COMPARE_WITH_TIMEOUT(nominalRate(device), to, 15000);
    if (ownOutput) {
        QVERIFY(LoadWait::until(
            [&] {
                const auto requests = m_changer.host().configurationRequests();
                return std::any_of(requests.begin() + std::ptrdiff_t(requestsBefore), requests.end(),
                                   [](const auto& r) { return r.device == kSystemDevice && r.performed; });
            },
            15000));
        // Its I/O started again: the controller streams on at the new rate.
        const quint64 at = outFrames();
        QVERIFY(LoadWait::until([&] { return outFrames() > at + quint64(to / 10); }, 15000));
        QCOMPARE(m_changer.host().stopIO(kSystemDevice, kOwnOutputClient), OSStatus(0));
    }
    QVERIFY(streamingEnds());
    QCOMPARE(controllerRate(), quint32(to));

    // A player that starts now gets the new rate (no conversion warning) and is heard whole.
    const quint64 fresh = outFrames();
    QStringList args = argsAt("zd77_system", QString::number(int(to)));
    args.removeFirst(); // not quiet: aplay warns of a rate it did not get
    const Run r = run(QStringLiteral("aplay"), args << file(QStringLiteral("tone.raw")), 60000);
    QVERIFY2(r.finished && r.exitCode == 0, r.errors.constData());
    QVERIFY2(!r.errors.contains("not accurate"), r.errors.constData());
    const Tone t = analyse(systemSince(fresh));
    QVERIFY2(t.seconds >= 1.5 && t.seconds <= 2.1, qPrintable(QString::number(t.seconds)));
    QVERIFY2(std::fabs(t.frequency - 997) <= 9.97, qPrintable(QString::number(t.frequency)));
    QCOMPARE(feed("silence"), QByteArray("ok"));
    if (to != kRate)
        QVERIFY(changeRate(kRate));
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
    QVERIFY(LoadWait::until([&] { return capturedSystem(1.0).seconds >= 0.9; }, 30000));
    m_driver.kill();
    const Run r = finish(player, 30000);
    QVERIFY2(r.finished, "aplay hung after the driver went");
    QVERIFY(r.exitCode != 0);
    // The device left the plug-in's list: the PCM answers -ENODEV.
    QVERIFY2(r.errors.contains(strerror(ENODEV)), r.errors.constData());
}

// Two arecord of Creator Mix, the second started while the first records:
// each holds the controller's live stream from its first frame, both follow
// the controller from 440 Hz to 1000 Hz at -12 dB, and when one of them
// leaves (its end, or SIGKILL) the other records on and follows the change
// to 660 Hz. Nothing is silent, stale or repeated.
void TestAlsaRoundTrip::twoRecordings_data()
{
    QTest::addColumn<int>("leaver"); // 0 the first started, 1 the second
    QTest::addColumn<bool>("killed");
    QTest::newRow("the second ends") << 1 << false;
    QTest::newRow("the second killed") << 1 << true;
    QTest::newRow("the first ends") << 0 << false;
}

void TestAlsaRoundTrip::twoRecordings()
{
    QFETCH(int, leaver);
    QFETCH(bool, killed);
    const QString files[2] = {file(QStringLiteral("first.raw")), file(QStringLiteral("second.raw"))};
    const int seconds[2] = {leaver == 0 ? 2 : 4, leaver == 1 ? (killed ? 20 : 2) : 4};
    QCOMPARE(feed("sine 440 0.5"), QByteArray("ok"));
    QProcess* recorders[2] = {};
    for (int k = 0; k < 2; ++k) {
        QFile::remove(files[k]);
        recorders[k] =
            start(QStringLiteral("arecord"), rawArgs("zd77_creator_mix")
                                                 << QStringLiteral("-d") << QString::number(seconds[k]) << files[k]);
        QVERIFY(recorders[k]->waitForStarted(10000));
        // Recording the tone once its file holds some.
        QVERIFY(LoadWait::until(
            [&] {
                QFile f(files[k]);
                return f.open(QIODevice::ReadOnly) && analyse(leftChannel(f.readAll())).seconds > 0.05;
            },
            20000));
    }
    QTest::qWait(400);
    QCOMPARE(feed("sine 1000 0.25"), QByteArray("ok"));
    QTest::qWait(600);
    if (killed) {
        recorders[leaver]->kill();
        QVERIFY(recorders[leaver]->waitForFinished(10000));
    } else {
        const Run left = finish(recorders[leaver], 30000);
        QVERIFY2(left.finished && left.exitCode == 0, left.errors.constData());
    }
    QCOMPARE(feed("sine 660 0.5"), QByteArray("ok"));
    const Run stayed = finish(recorders[1 - leaver], 30000);
    QVERIFY2(stayed.finished && stayed.exitCode == 0, stayed.errors.constData());
    QCOMPARE(feed("silence"), QByteArray("ok"));

    const std::vector<Expected> tones = {{440, 0.5}, {1000, 0.25}, {660, 0.5}};
    for (int k = 0; k < 2; ++k) {
        QFile f(files[k]);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray raw = f.readAll();
        if (!(killed && k == leaver))
            QCOMPARE(raw.size(), qsizetype(seconds[k] * 48000 * 8));
        const QStringList expected = k == leaver ? QStringList{"440", "1000"} : QStringList{"440", "1000", "660"};
        // Only the first recorder may begin before the driver's first block.
        const QString runs = unlikeRuns(windowLabels(leftChannel(raw), tones), expected, 4, k == 0);
        QVERIFY2(runs.isEmpty(), qPrintable(QStringLiteral("recorder %1: %2").arg(k + 1).arg(runs)));
    }
    // A killed recorder's start went with it.
    QVERIFY(streamingEnds());
}

// Two aplay of System, the second started once the first is heard at the
// controller: the controller gets their sum (clipped at full scale when it
// goes beyond), then the one that remains, each tone whole; a player killed
// mid-tone takes its start with it.
void TestAlsaRoundTrip::twoPlayers_data()
{
    QTest::addColumn<double>("amplitude");     // of both tones
    QTest::addColumn<double>("firstSeconds");  // 1000 Hz
    QTest::addColumn<double>("secondSeconds"); // 300 Hz
    QTest::addColumn<bool>("killed");          // the second, while both play
    QTest::addColumn<QStringList>("pattern");
    QTest::newRow("summed") << 0.25 << 3.0 << 1.0 << false << QStringList{"1000", "1000+300", "1000"};
    QTest::newRow("clipped at full scale") << 0.8 << 3.0 << 1.0 << false << QStringList{"1000", "clipped", "1000"};
    QTest::newRow("the first ends first") << 0.25 << 2.0 << 2.5 << false << QStringList{"1000", "1000+300", "300"};
    QTest::newRow("the second killed") << 0.25 << 3.0 << 20.0 << true << QStringList{"1000", "1000+300", "1000"};
}

void TestAlsaRoundTrip::twoPlayers()
{
    QFETCH(double, amplitude);
    QFETCH(double, firstSeconds);
    QFETCH(double, secondSeconds);
    QFETCH(bool, killed);
    QFETCH(QStringList, pattern);
    const QString tones[2] = {file(QStringLiteral("first.raw")), file(QStringLiteral("second.raw"))};
    const double frequencies[2] = {1000, 300};
    const double seconds[2] = {firstSeconds, secondSeconds};
    for (int k = 0; k < 2; ++k) {
        QFile f(tones[k]);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(f.write(sine(frequencies[k], amplitude, seconds[k])) > 0);
    }
    const quint64 before = outFrames();
    const std::vector<Expected> expected = {{1000, amplitude}, {300, amplitude}};
    // Whether the last 0.3 s at the controller hold that label throughout.
    auto heard = [&](const QString& label) {
        const QStringList l = windowLabels(systemCapture(6 * kWindow), expected);
        return l.size() == 6 && l.count(label) == 6;
    };
    QProcess* first = start(QStringLiteral("aplay"), rawArgs("zd77_system") << tones[0]);
    QVERIFY(first->waitForStarted(10000));
    QVERIFY(LoadWait::until([&] { return heard(QStringLiteral("1000")); }, 20000));
    QProcess* second = start(QStringLiteral("aplay"), rawArgs("zd77_system") << tones[1]);
    QVERIFY(second->waitForStarted(10000));
    if (killed) {
        QVERIFY(LoadWait::until([&] { return heard(QStringLiteral("1000+300")); }, 20000));
        QTest::qWait(300);
        second->kill();
        QVERIFY(second->waitForFinished(10000));
    } else {
        const Run r = finish(second, 60000);
        QVERIFY2(r.finished && r.exitCode == 0, r.errors.constData());
    }
    const Run r = finish(first, 60000);
    QVERIFY2(r.finished && r.exitCode == 0, r.errors.constData());
    QVERIFY(streamingEnds());

    const QStringList labels = windowLabels(systemSince(before), expected);
    const QString runs = unlikeRuns(labels, pattern, 4, true);
    QVERIFY2(runs.isEmpty(), qPrintable(runs));
    // Each tone reached the controller whole, but for the windows a change
    // falls in (the first may also lose its first tenth of a second while the
    // driver starts its endpoints).
    for (int k = 0; k < 2; ++k) {
        if (killed && k == 1)
            continue;
        const QString tone = QString::number(frequencies[k]);
        const qsizetype windows = std::count_if(labels.begin(), labels.end(), [&](const QString& l) {
            return l == QLatin1String("clipped") || l.split(QLatin1Char('+')).contains(tone);
        });
        const double heardSeconds = double(windows) * kWindow / kRate;
        QVERIFY2(heardSeconds >= seconds[k] - 0.35 && heardSeconds <= seconds[k] + 0.05,
                 qPrintable(QStringLiteral("%1 Hz for %2 s: %3").arg(tone).arg(heardSeconds).arg(runs)));
    }
}

// One process that plays two PCMs of System at once (ALSA's multi plug-in
// over two zd77_system): the controller gets their sum, as from two processes.
void TestAlsaRoundTrip::twoPlayersInOneProcess_data()
{
    QTest::addColumn<double>("amplitude");
    QTest::addColumn<QString>("sum");
    QTest::newRow("summed") << 0.25 << "1000+300";
    QTest::newRow("clipped at full scale") << 0.8 << "clipped";
}

void TestAlsaRoundTrip::twoPlayersInOneProcess()
{
    QFETCH(double, amplitude);
    QFETCH(QString, sum);
    // Channels 0 and 1 hold 1000 Hz, channels 2 and 3 300 Hz.
    const QByteArray first = sine(1000, amplitude, 2.0);
    const QByteArray second = sine(300, amplitude, 2.0);
    QByteArray four;
    for (qsizetype at = 0; at < first.size(); at += 8)
        four.append(first.mid(at, 8)).append(second.mid(at, 8));
    QFile tone(file(QStringLiteral("four.raw")));
    QVERIFY(tone.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(tone.write(four) == four.size());
    tone.close();
    QStringList args = rawArgs("zd77_twice");
    args[args.indexOf(QStringLiteral("-c")) + 1] = QStringLiteral("4");
    const quint64 before = outFrames();
    const Run r = run(QStringLiteral("aplay"), args << tone.fileName(), 60000);
    QVERIFY2(r.finished && r.exitCode == 0, r.errors.constData());
    QVERIFY(streamingEnds());
    const QStringList labels = windowLabels(systemSince(before), {{1000, amplitude}, {300, amplitude}});
    const QString runs = unlikeRuns(labels, {sum}, 30, true);
    QVERIFY2(runs.isEmpty(), qPrintable(runs));
}

// A tone played ten times, each play a stream's start of its own, reaches the
// controller whole each time: one run of the tone between silence, nothing
// silent, skipped or repeated inside it. The driver program's start timer
// runs out once the plug-in is farther ahead than the first transfers take
// (200 ms), so that the start places the read position; the host hears of
// every OUT transfer 16 ms after its end (half a transfer: the one queued
// behind it still plays, so the controller never runs dry), as a busy
// machine's completions come; and the plays are made again with every core
// busy (busy loops for the cores the load leaves idle). A play during which
// the controller ran dry all the same (the machine held the driver back
// beyond the queued transfer) is not judged: its loss is the machine's, and
// another play is made in its place.
void TestAlsaRoundTrip::toneReachedWhole_data()
{
    QTest::addColumn<bool>("busy");
    QTest::newRow("completions heard late") << false;
    QTest::newRow("completions heard late, every core busy") << true;
}

void TestAlsaRoundTrip::toneReachedWhole()
{
    QFETCH(bool, busy);
    constexpr double kSeconds = 0.8;
    QFile tone(file(QStringLiteral("short.raw")));
    QVERIFY(tone.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(tone.write(sine(1000, 0.5, kSeconds)) > 0);
    tone.close();
    const QByteArray socket = qgetenv("ORV_DRIVERKIT_SOCKET");
    DriverProgramFixture slower; // sets the socket for this process: given back below
    qputenv("ORV_DRIVERKIT_SOCKET", socket);
    slower.setTimeScale(QStringLiteral("0.2"));
    QVERIFY(slower.start());
    m_wire = &slower;
    const auto back = qScopeGuard([&] { m_wire = &m_driver; });
    QCOMPARE(slower.command("plug zd77 " + kSerial), QByteArray("ok"));
    QCOMPARE(slower.command("audio-late " + kSerial + " out 128"), QByteArray("ok"));

    int loops = 0;
    if (busy) {
        double load = 0;
        QFile average(QStringLiteral("/proc/loadavg"));
        if (average.open(QIODevice::ReadOnly))
            load = average.readAll().split(' ').value(0).toDouble();
        loops = std::max(1, QThread::idealThreadCount() - int(load));
    }
    const BusyLoops busyLoops(loops);
    int judged = 0;
    for (int play = 1; play <= 25 && judged < 10; ++play) {
        const quint64 before = outFrames();
        const quint64 gapsBefore = audioStat("gaps");
        const Run r = run(QStringLiteral("aplay"), rawArgs("zd77_system") << tone.fileName(), 60000,
                          slower.socketPath());
        QVERIFY2(r.finished && r.exitCode == 0, r.errors.constData());
        if (audioStat("gaps") != gapsBefore)
            continue;
        ++judged;
        // Drain waited until the tone reached the controller, silent before:
        // nothing streamed between two plays.
        const QStringList labels =
            QStringList{QStringLiteral("silence")} + windowLabels(systemSince(before), {{1000, 0.5}});
        const QString runs = unlikeRuns(labels, {QStringLiteral("1000")}, 1, true);
        QVERIFY2(runs.isEmpty(), qPrintable(QStringLiteral("play %1: %2").arg(play).arg(runs)));
        // Its first 0.3 s may go while the driver starts its endpoints.
        const double heard = double(labels.count(QStringLiteral("1000"))) * kWindow / kRate;
        QVERIFY2(heard >= kSeconds - 0.4,
                 qPrintable(QStringLiteral("play %1: %2 s of the tone").arg(play).arg(heard)));
        // Nothing ran dry, and the player is told of nothing.
        QVERIFY2(!r.errors.contains("dry spells"), r.errors.constData());
    }
    QVERIFY2(judged >= 5, qPrintable(QStringLiteral("the controller ran dry in all but %1 plays").arg(judged)));
}

// aplay stopped (SIGSTOP) while it plays a tone, until the driver has sent
// the controller a stretch without it, and for as many more of the
// controller's frames as the row gives: the driver counts a dry spell, and
// aplay's own error output says so, with the count, as a line of its
// device's, once the player runs again. Stopped no longer than that, the
// controller misses one stretch inside the tone, which plays on to its end.
// Stopped for longer than its buffer holds (0.1 s here), the buffer may run
// out as its I/O catches up, while aplay waits in poll for room (whether it
// does is the machine's: its I/O thread and aplay race): aplay hears of an
// underrun then, as ALSA's own devices tell it, and plays on, where an I/O
// error ended it.
void TestAlsaRoundTrip::playerHeldBack_data()
{
    QTest::addColumn<int>("more");
    QTest::addColumn<bool>("underrun");
    QTest::newRow("until the driver runs dry") << 0 << false;
    QTest::newRow("longer than its buffer") << 7200 << true;
}

void TestAlsaRoundTrip::playerHeldBack()
{
    QFETCH(int, more);
    QFETCH(bool, underrun);
    QFile tone(file(QStringLiteral("held.raw")));
    QVERIFY(tone.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(tone.write(sine(997, 0.5, 3.0)) > 0);
    tone.close();
    const QByteArray socket = qgetenv("ORV_DRIVERKIT_SOCKET");
    DriverProgramFixture logged; // sets the socket for this process: given back below
    qputenv("ORV_DRIVERKIT_SOCKET", socket);
    logged.keepLog();
    logged.setTimeScale(QStringLiteral("0.2"));
    QVERIFY(logged.start());
    m_wire = &logged;
    const auto back = qScopeGuard([&] { m_wire = &m_driver; });
    QCOMPARE(logged.command("plug zd77 " + kSerial), QByteArray("ok"));

    const quint64 before = outFrames();
    QStringList args = rawArgs("zd77_system");
    if (underrun) {
        args.removeFirst(); // not quiet: aplay names the underrun
        args << QStringLiteral("-B") << QStringLiteral("100000"); // a buffer of 0.1 s
    }
    QProcess* player = start(QStringLiteral("aplay"), args << tone.fileName(), logged.socketPath());
    QVERIFY(player->waitForStarted(10000));
    const qint64 pid = player->processId();
    QVERIFY(LoadWait::until([&] { return analyse(systemSince(before)).seconds >= 0.3; }, 30000));
    QCOMPARE(::kill(pid_t(pid), SIGSTOP), 0);
    auto resume = qScopeGuard([&] { ::kill(pid_t(pid), SIGCONT); });
    const QByteArray counted = "System dry spells (";
    QVERIFY2(LoadWait::until([&] { return logged.log().contains(counted); }, 30000), logged.log().constData());
    const quint64 dry = outFrames();
    QVERIFY(LoadWait::until([&] { return outFrames() >= dry + quint64(more); }, 30000));
    resume.dismiss();
    QCOMPARE(::kill(pid_t(pid), SIGCONT), 0);
    const Run r = finish(player, 60000);
    QVERIFY2(r.finished && r.exitCode == 0, r.errors.constData());

    // The driver's count of this client's spells so far (its last line).
    const QByteArray log = logged.log();
    const quint64 driverCount = countAfter(log, counted);
    const QByteArray told = "zd77: the device \"System\" ran dry: a stretch went to the controller without "
                            "this stream's audio (dry spells: ";
    QVERIFY2(r.errors.contains(told), r.errors.constData());
    const quint64 toldCount = countAfter(r.errors, told);
    // Told of each, up to a spell the driver may count as the stream stops.
    QVERIFY2(toldCount >= 1 && toldCount <= driverCount,
             qPrintable(QStringLiteral("told %1, the driver counted %2").arg(toldCount).arg(driverCount)));
    if (underrun) {
        QVERIFY2(!r.errors.contains(strerror(EIO)), r.errors.constData());
        return;
    }
    // The stretch it missed inside the tone, which then goes on to its end.
    const QStringList labels =
        QStringList{QStringLiteral("silence")} + windowLabels(systemSince(before), {{997, 0.5}});
    // (silent for a window or more when the machine let it go late).
    const QString runs = unlikeRuns(labels, {QStringLiteral("997"), QStringLiteral("997")}, 1, true);
    QVERIFY2(runs.isEmpty()
                 || unlikeRuns(labels, {QStringLiteral("997"), QStringLiteral("silence"), QStringLiteral("997")}, 1,
                               true)
                        .isEmpty(),
             qPrintable(runs));
}

// arecord stopped (SIGSTOP) while it records the controller's sine, over
// one of the driver's ring wraps (where it checks its position against the
// readers'), for as many of the controller's frames as the row gives, then
// let go on. Held back for less than the driver's ring holds beyond its
// lead (14,336 frames at 48 kHz), it catches up and loses nothing: one
// unbroken run of the sine, and it is told of nothing. Held back for
// longer, the driver has written over frames it had not read: it is told,
// with a count, and records on.
void TestAlsaRoundTrip::recorderHeldBack_data()
{
    QTest::addColumn<int>("frames");
    QTest::addColumn<bool>("lost");
    QTest::newRow("for 200 ms") << 9600 << false;
    QTest::newRow("for 600 ms") << 28800 << true;
}

void TestAlsaRoundTrip::recorderHeldBack()
{
    QFETCH(int, frames);
    QFETCH(bool, lost);
    QCOMPARE(feed("sine 440 0.5"), QByteArray("ok"));
    const QString out = file(QStringLiteral("held.raw"));
    QProcess* recorder =
        start(QStringLiteral("arecord"), rawArgs("zd77_creator_mix") << QStringLiteral("-d") << QStringLiteral("4") << out);
    QVERIFY(recorder->waitForStarted(10000));
    const qint64 pid = recorder->processId();
    // Recording: the controller's IN frames move, and a second of them went by.
    quint64 from = 0;
    QVERIFY(LoadWait::until([&] { return (from = audioStat("in")) > 0; }, 30000));
    QVERIFY(LoadWait::until([&] { return audioStat("in") >= from + 48000; }, 30000));
    // The ring's last wrap, as every reader's status record has it: the
    // recorder stops 130 ms before a later one, which a reader 96 ms behind
    // its place is enough to fail.
    AudioServerPlugInDriverRef d = m_changer.driver();
    Float64 sample = 0;
    uint64_t wrapped = 0;
    uint64_t seed = 0;
    QCOMPARE((*d)->GetZeroTimeStamp(d, kCreatorMixDevice, 0, &sample, &wrapped, &seed), OSStatus(0));
    QVERIFY(wrapped != 0);
    const uint64_t period = uint64_t(16384 * 1e9 / kRate);
    uint64_t next = wrapped;
    while (next < AudioServerHost::now() + 200000000ull)
        next += period;
    const uint64_t stopAt = next - 130000000ull;
    timespec at{time_t(stopAt / 1000000000ull), long(stopAt % 1000000000ull)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
    QCOMPARE(::kill(pid_t(pid), SIGSTOP), 0);
    auto resume = qScopeGuard([&] { ::kill(pid_t(pid), SIGCONT); });
    const quint64 stopped = audioStat("in");
    QVERIFY(LoadWait::until([&] { return audioStat("in") >= stopped + quint64(frames); }, 30000));
    resume.dismiss();
    QCOMPARE(::kill(pid_t(pid), SIGCONT), 0);
    const Run r = finish(recorder, 60000);
    QVERIFY2(r.finished && r.exitCode == 0, r.errors.constData());
    QFile f(out);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList labels = windowLabels(leftChannel(f.readAll()), {{440, 0.5}});

    const QByteArray told = "zd77: the device \"Creator Mix\" ran dry: a stretch of the controller's audio was "
                            "lost before this stream read it (dry spells: ";
    if (!lost) {
        QVERIFY2(!r.errors.contains("dry spells"), r.errors.constData());
        const QString runs = unlikeRuns(labels, {QStringLiteral("440")}, 1, true);
        QVERIFY2(runs.isEmpty(), qPrintable(runs));
        return;
    }
    QVERIFY2(r.errors.contains(told), r.errors.constData());
    QVERIFY(countAfter(r.errors, told) >= 1);
    // It recorded on: the sine to the end.
    QVERIFY2(labels.size() > 4 && labels.mid(labels.size() - 4).count(QStringLiteral("440")) == 4,
             qPrintable(labels.join(QLatin1Char(' '))));
}

QTEST_GUILESS_MAIN(TestAlsaRoundTrip)
#include "tst_alsa_roundtrip.moc"
