// Timing program: the idle program as a user's machine runs it, measured from
// outside. The program over the virtual controller runs at real time (time
// scale 1) with a ZD77 plugged and its editor shown, on the X display of
// DISPLAY (xcb) or, without one, offscreen (ORV_BENCH_QPA names the platform
// otherwise); nothing is touched. Each window of ORV_BENCH_IDLE_S seconds
// (default 30) gives the CPU of the process (% of one core), its wake-ups a
// second (voluntary context switches; the involuntary ones apart), each
// thread's share, and the panel frames the controller received in the
// window: how many, how many distinct, and each one equal to the frame before
// it with its distance. ORV_BENCH_FACE=animated puts the mixer's Mute action
// (an animated GIF face) on the first touch cell. ORV_BENCH_HOME=fresh starts
// the program on a fresh home instead: nothing stored (no hot-key store, no
// member logged in, the first-run state), as a new user first starts it;
// ORV_BENCH_MODEL=zd44 plugs a ZD44 instead (its default profile holds no
// action: a still panel).
//
// ORV_BENCH_REPLUGS="10 40" then unplugs and plugs the controller again
// until each count of cycles is reached; after each count, once the program
// has settled, it prints the resident memory and the heap as the program's
// allocator sees it (malloc_info, read through gdb: the bytes in use, the
// free bytes it keeps, the bytes it holds from the system), and at the end
// the same after malloc_trim(0); ORV_BENCH_HEAPTRACK=<folder> records the
// program's allocations with heaptrack from its start (heaptrack.zst in that
// folder once it has ended; the heap figures then count heaptrack's own
// memory). The simulator inside the program forgets
// its transfer log after each cycle (ORV_BENCH_KEEP_LOG=1: it keeps it, as a
// test that never clears it does).
//
// Run by hand: app_bench_idle [windows, default 3]; scripts/idle-x11.sh runs
// it on a private Xvfb with openbox. ORV_BENCH_PROGRAM names another build of
// the program over the virtual controller to measure.

#include "RunningAppHarness.h"

#include "BenchLoad.h"
#include "PanelPictureOnTheWire.h"
#include "ProcessUse.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kSerial = QStringLiteral("SIMIDLE000077");
const QString kZd77Targets =
    QStringLiteral("main=24.1.11.13 mcu=24.3.8.10 xmos=22.5.12.16 project=1.5.10.54 touch=165 vendor=0x57");
const QString kZd44Targets = QStringLiteral("main=22.1.21.17 mcu=22.2.15.17 project=0.0.1.7 touch=165 vendor=0x57");
const QString kConnected = QStringLiteral("[MainController][initDeviceInterface][Turn on Panel]");

int fail(const char* what, RunningAppHarness& run)
{
    std::fprintf(stderr, "bench_idle: %s\n%s\n", what, qPrintable(run.logTail()));
    return 1;
}

// The frames of the window: count, distinct, and those equal to the one
// before them.
void printFrames(const QList<PanelPicture::WireFrame>& frames)
{
    QSet<QByteArray> distinct;
    QStringList repeats;
    for (qsizetype i = 0; i < frames.size(); ++i) {
        distinct.insert(frames.at(i).data);
        if (i > 0 && frames.at(i).data == frames.at(i - 1).data)
            repeats << QString::number(double(frames.at(i).firstNs - frames.at(i - 1).firstNs) / 1e6, 'f', 0);
    }
    std::printf("  panel frames: %lld sent, %lld distinct, %lld equal to the one before%s%s\n",
                static_cast<long long>(frames.size()), static_cast<long long>(distinct.size()),
                static_cast<long long>(repeats.size()), repeats.isEmpty() ? "" : " (ms after it: ",
                repeats.isEmpty() ? "" : qPrintable(repeats.join(QLatin1Char(' ')) + QLatin1Char(')')));
}

// The allocator's figures (bytes) from malloc_info's totals.
struct Heap
{
    qint64 system = 0; // held from the system (arenas)
    qint64 free = 0;   // free chunks kept in the arenas (fast and rest)
    qint64 mmapped = 0;
    bool read = false;
};

// Runs malloc_info (and first, with `trim`, malloc_trim(0)) in the program
// through gdb, which stops it for that moment.
Heap heapOf(qint64 pid, bool trim)
{
    Heap heap;
    // ORV_BENCH_GDB=0: resident memory only (the program is not stopped).
    if (qEnvironmentVariable("ORV_BENCH_GDB") == QLatin1String("0"))
        return heap;
    const QString gdb = QStandardPaths::findExecutable(QStringLiteral("gdb"));
    QTemporaryDir folder;
    if (gdb.isEmpty() || !folder.isValid())
        return heap;
    const QString file = folder.filePath(QStringLiteral("malloc_info.xml"));
    QStringList arguments{QStringLiteral("-p"), QString::number(pid), QStringLiteral("-batch"), QStringLiteral("-nx")};
    const QStringList commands{
        trim ? QStringLiteral("call (int)malloc_trim(0)") : QString(),
        QStringLiteral("set $f = (void*)fopen(\"%1\", \"w\")").arg(file),
        QStringLiteral("call (int)malloc_info(0, $f)"),
        QStringLiteral("call (int)fclose($f)"),
    };
    for (const QString& command : commands)
        if (!command.isEmpty())
            arguments << QStringLiteral("-ex") << command;
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(gdb, arguments);
    if (!tool.waitForFinished(120000)) {
        tool.kill();
        tool.waitForFinished(5000);
        return heap;
    }
    QFile xml(file);
    if (!xml.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "bench_idle: gdb gave no malloc_info:\n%s\n", tool.readAll().constData());
        return heap;
    }
    // The totals follow the last arena.
    const QString text = QString::fromUtf8(xml.readAll());
    const QString totals = text.mid(text.lastIndexOf(QStringLiteral("</heap>")));
    const auto sizeOf = [&](const QString& element, const QString& type) {
        const QRegularExpression re(QStringLiteral("<%1 type=\"%2\"[^>]*size=\"(\\d+)\"").arg(element, type));
        return re.match(totals).captured(1).toLongLong();
    };
    heap.free = sizeOf(QStringLiteral("total"), QStringLiteral("fast"))
                + sizeOf(QStringLiteral("total"), QStringLiteral("rest"));
    heap.mmapped = sizeOf(QStringLiteral("total"), QStringLiteral("mmap"));
    heap.system = sizeOf(QStringLiteral("system"), QStringLiteral("current"));
    heap.read = heap.system > 0;
    return heap;
}

void printMemory(const char* when, qint64 pid, const Heap& heap)
{
    const double mb = 1024.0 * 1024.0;
    std::printf("  %s: resident %.1f MB", when, double(ProcessUse::residentKb(pid)) / 1024.0);
    if (heap.read)
        std::printf("; heap in use %.1f MB (arenas %.1f MB less %.1f MB free, plus %.1f MB mapped)",
                    double(heap.system - heap.free + heap.mmapped) / mb, double(heap.system) / mb,
                    double(heap.free) / mb, double(heap.mmapped) / mb);
    std::printf("\n");
    std::fflush(stdout);
}

// The program's allocations recorded by heaptrack's preloaded library from
// its start, as the heaptrack script records them: the library writes into a
// pipe, heaptrack_interpret reads it and zstd compresses what it writes into
// heaptrack.zst, which heaptrack_print reads (with -d, the difference to
// another such file). The program's children are not recorded.
class HeaptrackRecording
{
public:
    ~HeaptrackRecording()
    {
        if (m_keepOpen >= 0)
            ::close(m_keepOpen);
    }
    // Before the program starts.
    bool begin(const QString& folder, RunningAppHarness& run)
    {
        m_file = folder + QStringLiteral("/heaptrack.zst");
        const QByteArray pipe = QFile::encodeName(folder + QStringLiteral("/heaptrack.pipe"));
        QFile::remove(QString::fromLocal8Bit(pipe));
        if (::mkfifo(pipe.constData(), 0600) != 0)
            return false;
        // A writer of our own until the program has opened the pipe: the
        // reader opens it without waiting and sees no end before then.
        m_keepOpen = ::open(pipe.constData(), O_RDWR | O_CLOEXEC);
        if (m_keepOpen < 0)
            return false;
        m_interpret.setStandardInputFile(QString::fromLocal8Bit(pipe));
        m_interpret.setStandardOutputProcess(&m_compress);
        m_compress.setStandardOutputFile(m_file);
        m_compress.start(QStringLiteral("zstd"), {QStringLiteral("-q"), QStringLiteral("-c")});
        m_interpret.start(QStringLiteral("/usr/lib/heaptrack/libexec/heaptrack_interpret"), QStringList());
        if (!m_compress.waitForStarted(10000) || !m_interpret.waitForStarted(10000))
            return false;
        run.setEnvironment(QStringLiteral("LD_PRELOAD"), QStringLiteral("/usr/lib/heaptrack/libheaptrack_preload.so"));
        run.setEnvironment(QStringLiteral("DUMP_HEAPTRACK_OUTPUT"), QString::fromLocal8Bit(pipe));
        return true;
    }
    // The program runs (its library opened the pipe before main).
    void programRuns()
    {
        ::close(m_keepOpen);
        m_keepOpen = -1;
    }
    // After the program has ended.
    bool finish()
    {
        const bool done = m_interpret.waitForFinished(1800000) && m_compress.waitForFinished(600000);
        if (done && m_interpret.exitCode() == 0 && m_compress.exitCode() == 0) {
            std::printf("  heaptrack data: %s\n", qPrintable(m_file));
            return true;
        }
        return false;
    }

private:
    QString m_file;
    int m_keepOpen = -1;
    QProcess m_interpret;
    QProcess m_compress;
};

// Waits until the program has logged `count` connections, then until the
// connection's set-up is over: its first picture on the wire (the transfer
// log is forgotten on the way, or kept with `keepLog`).
bool waitConnected(RunningAppHarness& run, int count, bool keepLog = false)
{
    if (!LoadWait::until([&] { return run.log().count(kConnected) >= count; }, 60000))
        return false;
    if (!keepLog) {
        run.command(QStringLiteral("log-clear"));
        return PanelPicture::waitForFirstPicture(run, kSerial);
    }
    const auto frames = [&] { return PanelPicture::panelFrames(run.command(QStringLiteral("log ") + kSerial)).size(); };
    const qsizetype before = frames();
    return LoadWait::until([&] { return frames() > before; }, 60000);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int windows = argc > 1 ? qMax(0, QByteArray(argv[1]).toInt()) : 3;
    const int seconds =
        qEnvironmentVariableIsSet("ORV_BENCH_IDLE_S") ? qEnvironmentVariableIntValue("ORV_BENCH_IDLE_S") : 30;
    const bool animated = qEnvironmentVariable("ORV_BENCH_FACE") == QLatin1String("animated");
    const bool fresh = qEnvironmentVariable("ORV_BENCH_HOME") == QLatin1String("fresh");
    const bool zd44 = qEnvironmentVariable("ORV_BENCH_MODEL") == QLatin1String("zd44");
    const QString plug = (zd44 ? QStringLiteral("plug zd44 ") : QStringLiteral("plug zd77 ")) + kSerial + QLatin1Char(' ')
                         + (zd44 ? kZd44Targets : kZd77Targets);
    QString platform = qEnvironmentVariable("ORV_BENCH_QPA");
    if (platform.isEmpty())
        platform = qEnvironmentVariableIsEmpty("DISPLAY") ? QStringLiteral("offscreen") : QStringLiteral("xcb");

    RunningAppHarness run;
    if (run.setUp() != RunningAppHarness::SetUp::Ready)
        return fail("the session cannot be set up", run);
    if (!fresh && !run.storeActions(RunningAppHarness::idlePanel(QStringLiteral("bench"), animated)))
        return fail("the hot-key store cannot be written", run);
    if (!fresh
        && (!run.startKeyring()
            || !run.storeMemberLogin(QStringLiteral("bench-access"), QStringLiteral("bench-refresh"))
            || !run.letMemberSeeTheEditor(QStringLiteral("bench"))))
        return fail("the member's login cannot be stored", run);
    const QString heaptrackFolder = qEnvironmentVariable("ORV_BENCH_HEAPTRACK");
    HeaptrackRecording heaptrack;
    if (!heaptrackFolder.isEmpty() && !heaptrack.begin(heaptrackFolder, run))
        return fail("heaptrack cannot record", run);
    if (qEnvironmentVariableIsSet("ORV_BENCH_PROGRAM"))
        run.setProgram(qEnvironmentVariable("ORV_BENCH_PROGRAM"));
    run.setEnvironment(QStringLiteral("ZDSIM_TIME_SCALE"), QStringLiteral("1"));
    run.setEnvironment(QStringLiteral("QT_QPA_PLATFORM"), platform);
    QProcess program;
    if (!run.start(program) || !run.acceptChannel())
        return fail("the program does not start", run);
    if (!heaptrackFolder.isEmpty())
        heaptrack.programRuns();
    const qint64 pid = program.processId();
    if (run.command(plug) != QStringList{QStringLiteral("ok")})
        return fail("the controller cannot be plugged", run);
    const QString profileShown = QStringLiteral("[WidgetMixer][setupWidgetProfileContent] profile")
                                 + (fresh ? QString() : QStringLiteral(" run-keys"));
    if (!waitConnected(run, 1) || (!zd44 && !run.waitForLog(profileShown, 30000)))
        return fail("the controller does not come up", run);

    std::printf("idle on %s, %s plugged, %s%s, %d windows of %d s (program %lld)\n", qPrintable(platform),
                zd44 ? "ZD44" : "ZD77",
                fresh ? "fresh home (nothing stored)" : "editor shown", animated ? ", an animated face" : "", windows,
                seconds, static_cast<long long>(pid));
    std::fflush(stdout);
    for (int i = 0; i < windows; ++i) {
        run.command(QStringLiteral("log-clear"));
        const ProcessUse::Reading before = ProcessUse::read(pid);
        QElapsedTimer clock;
        clock.start();
        const QString loadBefore = QString::fromLatin1(BenchLoad::line());
        QTest::qWait(seconds * 1000);
        const ProcessUse::Reading after = ProcessUse::read(pid);
        const ProcessUse::Window w = ProcessUse::between(before, after, double(clock.elapsed()) / 1000.0);
        const QList<PanelPicture::WireFrame> frames =
            PanelPicture::wireFrames(run.command(QStringLiteral("log-timed ") + kSerial), true);
        std::printf("window %d, %.1f s: %.2f %% of one core, %.1f wake-ups/s (%.1f involuntary)\n  %s\n  %s\n", i + 1,
                    w.seconds, w.cpuPercent, w.voluntary, w.involuntary, qPrintable(loadBefore),
                    BenchLoad::line().constData());
        printFrames(frames);
        ProcessUse::printThreads(before, after, w.seconds);
        std::fflush(stdout);
    }

    QList<int> replugs;
    for (const QString& count : qEnvironmentVariable("ORV_BENCH_REPLUGS").split(QLatin1Char(' '), Qt::SkipEmptyParts))
        replugs << count.toInt();
    if (!replugs.isEmpty()) {
        const bool keepLog = qEnvironmentVariableIntValue("ORV_BENCH_KEEP_LOG") == 1;
        std::printf("replugs (unplug, plug, until connected and quiet)%s:\n",
                    keepLog ? ", the simulator's transfer log kept" : "");
        run.command(QStringLiteral("log-clear"));
        printMemory("before the first", pid, heapOf(pid, false));
        int cycles = 0;
        for (const int target : std::as_const(replugs)) {
            for (; cycles < target; ++cycles) {
                const int connections = int(run.log().count(kConnected));
                if (run.command(QStringLiteral("unplug ") + kSerial) != QStringList{QStringLiteral("ok")}
                    || run.command(plug) != QStringList{QStringLiteral("ok")}
                    || !waitConnected(run, connections + 1, keepLog))
                    return fail("a replug did not connect", run);
                // The simulator, inside the program, keeps every transfer
                // until told to forget them: only the program is measured,
                // unless ORV_BENCH_KEEP_LOG=1 asks for the simulator's log too.
                if (!keepLog)
                    run.command(QStringLiteral("log-clear"));
            }
            // Pool threads that the connection started expire after 30 s idle.
            QTest::qWait(35000);
            const QByteArray when = "after " + QByteArray::number(cycles) + " cycles";
            printMemory(when.constData(), pid, heapOf(pid, false));
        }
        printMemory("then after malloc_trim(0)", pid, heapOf(pid, true));
        BenchLoad::print("(after the replugs)");
        int exitCode = -1;
        if (!run.stop(program, &exitCode) || exitCode != 0)
            return fail("the program did not end cleanly", run);
        if (!heaptrackFolder.isEmpty() && !heaptrack.finish())
            return fail("the heaptrack data was not written", run);
        return 0;
    }

    int exitCode = -1;
    if (!run.stop(program, &exitCode) || exitCode != 0)
        return fail("the program did not end cleanly", run);
    return 0;
}
