// Timing program: a function-key press on a ZD77 → the command of the key's
// action written to the controller, through the whole program, measured from
// outside as a user's machine sees it. The program over the virtual controller
// runs offscreen at real time (time scale 1) with the ZD77 editor shown; the
// first function key holds "panel off", whose action writes the panel's
// back-light register (01 0a ff). Each round offers the press on the
// simulator's control channel, which answers with the bus time at which the
// report was offered, and reads the bus time of the first back-light write
// after it from the transfer log. The panel keeps streaming frames meanwhile.
// Run by hand: app_bench_keytowire [presses, default 100]; with
// ORV_BENCH_IDLE_S=30 it first measures the idle program's CPU and wake-ups
// (by thread), with ORV_BENCH_FACE=animated with an animated face on the panel.

#include "RunningAppHarness.h"

#include "BenchLoad.h"
#include "ZdSimInput.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QMap>
#include <QtCore/QElapsedTimer>
#include <QtCore/QRegularExpression>

#include <csignal>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace {

const QString kSerial = QStringLiteral("SIMRUN0000077");
const QString kZd77Targets =
    QStringLiteral("main=24.1.11.13 mcu=24.3.8.10 xmos=22.5.12.16 project=1.5.10.54 touch=165 vendor=0x57");

double percentile(QList<double> values, double p)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype at = qBound<qsizetype>(0, qsizetype(p * double(values.size() - 1) + 0.5), values.size() - 1);
    return values.at(at);
}

// Bus time (ns) of the first transfer of `kind` whose bytes start with
// `prefix`, at or after `fromNs`; -1 when none.
qint64 firstAfter(const QStringList& timedLog, const QString& kind, const QString& prefix, qint64 fromNs)
{
    for (const QString& line : timedLog) {
        const QStringList words = line.split(QLatin1Char(' '));
        if (words.size() < 4 || words.at(0) != kind || !words.at(3).startsWith(prefix))
            continue;
        const qint64 at = words.at(2).toLongLong();
        if (at >= fromNs)
            return at;
    }
    return -1;
}

// CPU time (ticks) and voluntary context switches (each a sleep and its
// wake-up) of one thread, or of a whole process with all its threads, from
// /proc.
struct ProcessUse
{
    qint64 cpuTicks = 0;
    qint64 switches = 0;
};

qint64 cpuTicksOf(const QString& statFile)
{
    QFile stat(statFile);
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    return fields.size() > 12 ? fields.at(11).toLongLong() + fields.at(12).toLongLong() : 0; // utime, stime
}

qint64 switchesOf(const QString& statusFile)
{
    QFile status(statusFile);
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("voluntary_ctxt_switches:"))
            return line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
    return 0;
}

// Each thread by its id: its name and use.
struct ThreadUse
{
    QString name;
    ProcessUse use;
};

QMap<QString, ThreadUse> threadUse(qint64 pid)
{
    QMap<QString, ThreadUse> threads;
    const QString tasks = QStringLiteral("/proc/%1/task").arg(pid);
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString folder = tasks + QLatin1Char('/') + task;
        QFile comm(folder + QStringLiteral("/comm"));
        ThreadUse& t = threads[task];
        if (comm.open(QIODevice::ReadOnly))
            t.name = QString::fromUtf8(comm.readAll()).trimmed();
        t.use.cpuTicks = cpuTicksOf(folder + QStringLiteral("/stat"));
        t.use.switches = switchesOf(folder + QStringLiteral("/status"));
    }
    return threads;
}

ProcessUse processUse(qint64 pid)
{
    ProcessUse use;
    use.cpuTicks = cpuTicksOf(QStringLiteral("/proc/%1/stat").arg(pid));
    for (const ThreadUse& t : threadUse(pid))
        use.switches += t.use.switches;
    return use;
}

// The threads that woke during the measure, the busiest first: wake-ups a
// second and CPU, by thread name.
void printThreads(const QMap<QString, ThreadUse>& before, const QMap<QString, ThreadUse>& after, double seconds)
{
    struct Row
    {
        QString name;
        double wakes;
        double cpu;
    };
    QList<Row> rows;
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        const ThreadUse start = before.value(it.key());
        const double wakes = double(it->use.switches - start.use.switches) / seconds;
        const double cpu =
            100.0 * double(it->use.cpuTicks - start.use.cpuTicks) / double(::sysconf(_SC_CLK_TCK)) / seconds;
        if (wakes >= 0.05 || cpu > 0)
            rows << Row{it->name + QLatin1Char(' ') + it.key(), wakes, cpu};
    }
    std::sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.wakes > b.wakes; });
    for (const Row& row : std::as_const(rows))
        std::printf("    %-28s %7.1f wake-ups/s %6.2f %%\n", qPrintable(row.name), row.wakes, row.cpu);
}

int fail(const char* what, RunningAppHarness& run)
{
    std::fprintf(stderr, "bench_keytowire: %s\n%s\n", what, qPrintable(run.logTail()));
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int presses = argc > 1 ? qMax(1, QByteArray(argv[1]).toInt()) : 100;

    RunningAppHarness run;
    if (run.setUp() != RunningAppHarness::SetUp::Ready)
        return fail("the session cannot be set up", run);
    QList<RunningAppHarness::KeyAction> actions = {{QStringLiteral("bench-panel-off"),
                                                    QStringLiteral("com.orvane.system.panel.off"),
                                                    QJsonObject{{"version", 1}, {"titlelist", QJsonArray{"Dark"}}}, 0}};
    // With ORV_BENCH_FACE=animated the mixer's Mute action sits on the first
    // touch cell of the shown page: its face (not muted) is an animated GIF.
    if (qEnvironmentVariable("ORV_BENCH_FACE") == QLatin1String("animated")) {
        RunningAppHarness::KeyAction mute{QStringLiteral("bench-mute"),
                                          QStringLiteral("com.orvane.orvaneMixer.muteAudioChannel"),
                                          QJsonObject{{"version", 2},
                                                      {"titlelist", QJsonArray{"Unmute", "Mute"}},
                                                      {"iconlist", QJsonArray{":/images/mainpage_btn_kx_mute_on.png",
                                                                              ":/images/mainpage_btn_kx_mute_off.gif"}}},
                                          0};
        mute.slot = QStringLiteral("widget");
        mute.page = 2;
        actions << mute;
    }
    if (!run.storeActions(actions))
        return fail("the hot-key store cannot be written", run);
    run.setEnvironment(QStringLiteral("ZDSIM_TIME_SCALE"), QStringLiteral("1"));
    QProcess program;
    if (!run.start(program) || !run.acceptChannel())
        return fail("the program does not start", run);
    if (run.command(QStringLiteral("plug zd77 ") + kSerial + QLatin1Char(' ') + kZd77Targets)
        != QStringList{QStringLiteral("ok")})
        return fail("the controller cannot be plugged", run);
    if (!run.waitForLog(QStringLiteral("[MainController][initDeviceInterface][Turn on Panel]"), 60000)
        || !run.waitForLog(QStringLiteral("[WidgetMixer][setupWidgetProfileContent] profile run-keys"), 30000))
        return fail("the controller does not come up", run);
    // The rounds start once the connection's own commands are out.
    if (!run.waitForQuietController(kSerial))
        return fail("the controller's commands do not settle", run);

    // With ORV_BENCH_IDLE_S=<s>: the idle program's use first, the ZD77 plugged
    // and its editor shown, nothing touched (the control channel is quiet).
    if (const int idleSeconds = qEnvironmentVariableIntValue("ORV_BENCH_IDLE_S"); idleSeconds > 0) {
        BenchLoad::print("(idle, before)");
        const ProcessUse start = processUse(program.processId());
        const QMap<QString, ThreadUse> threadsBefore = threadUse(program.processId());
        QElapsedTimer idleClock;
        idleClock.start();
        QTest::qWait(idleSeconds * 1000);
        const ProcessUse end = processUse(program.processId());
        const QMap<QString, ThreadUse> threadsAfter = threadUse(program.processId());
        const double seconds = double(idleClock.elapsed()) / 1000.0;
        const double cpu = 100.0 * double(end.cpuTicks - start.cpuTicks) / double(::sysconf(_SC_CLK_TCK)) / seconds;
        // The wake-ups of the threads that run at the end, each from its own
        // count at the start (a thread that ended meanwhile, such as an idle
        // pool thread, would take its earlier wake-ups off a plain total).
        qint64 switches = 0;
        for (auto it = threadsAfter.cbegin(); it != threadsAfter.cend(); ++it)
            switches += it->use.switches - threadsBefore.value(it.key()).use.switches;
        std::printf("idle, ZD77 plugged, editor shown%s, %.0f s: %.2f %% of one core, %.0f wake-ups/s (all threads)\n",
                    actions.size() > 1 ? ", an animated face" : "", seconds, cpu, double(switches) / seconds);
        printThreads(threadsBefore, threadsAfter, seconds);
        BenchLoad::print("(idle, after)");
    }

    const QString press = QString::fromLatin1(ZdSim::InputReport().keys(0x08).bytes().toHex());
    const QString release = QString::fromLatin1(ZdSim::InputReport().bytes().toHex());
    const QString backLight = QStringLiteral("010aff");

    BenchLoad::print("(before)");
    QList<double> toWire;
    QList<double> toRead;
    int missed = 0;
    for (int i = 0; i < presses; ++i) {
        run.command(QStringLiteral("log-clear"));
        const QStringList offered = run.command(QStringLiteral("input-timed ") + kSerial + QLatin1Char(' ') + press);
        const QStringList words = offered.value(0).split(QLatin1Char(' '));
        if (words.size() != 2 || words.at(0) != QLatin1String("ok"))
            return fail("the press is refused", run);
        const qint64 pressedNs = words.at(1).toLongLong();
        run.command(QStringLiteral("input ") + kSerial + QLatin1Char(' ') + release);
        qint64 wroteNs = -1;
        qint64 readNs = -1;
        QStringList timed;
        QTest::qWaitFor(
            [&] {
                timed = run.command(QStringLiteral("log-timed ") + kSerial);
                wroteNs = firstAfter(timed, QStringLiteral("set-feature"), backLight, pressedNs);
                readNs = firstAfter(timed, QStringLiteral("read"), QString(), pressedNs);
                return wroteNs >= 0;
            },
            5000);
        if (wroteNs < 0) {
            ++missed;
        } else {
            toWire << double(wroteNs - pressedNs) / 1e6;
            if (toWire.last() > 15) {
                std::printf("  press %d: %.2f ms\n", i, toWire.last());
                if (qEnvironmentVariableIsSet("ORV_BENCH_VERBOSE"))
                    for (const QString& line : std::as_const(timed))
                        if (!line.startsWith(QLatin1String("write")))
                            std::printf("    %s (%+.1f ms)\n", qPrintable(line.left(60)),
                                        (line.section(QLatin1Char(' '), 2, 2).toLongLong() - pressedNs) / 1e6);
            }
            if (readNs >= 0)
                toRead << double(readNs - pressedNs) / 1e6;
        }
        // Past the key's 16 ms contact-bounce guard and the action's end.
        QTest::qWait(150);
    }
    BenchLoad::print("(after)");

    std::printf("key press -> its command on the wire, %lld of %d presses (%d missed):\n"
                "  median %.2f ms, p90 %.2f ms, p99 %.2f ms, max %.2f ms\n",
                static_cast<long long>(toWire.size()), presses, missed, percentile(toWire, 0.5),
                percentile(toWire, 0.9), percentile(toWire, 0.99), percentile(toWire, 1.0));
    std::printf("  of which press -> report read by the program: median %.2f ms, p99 %.2f ms\n",
                percentile(toRead, 0.5), percentile(toRead, 0.99));

    // The quit: SIGTERM → the program's end; the controller's closing
    // commands from the program's log, each with its distance to the one
    // before.
    QTest::qWait(1000);
    QElapsedTimer quitClock;
    quitClock.start();
    int exitCode = -1;
    const bool ended = run.stop(program, &exitCode);
    std::printf("quit after SIGTERM: %lld ms (%s, exit code %d)\n", static_cast<long long>(quitClock.elapsed()),
                ended ? "ended" : "killed after 20 s", exitCode);
    const QString text = run.log();
    const QStringList closing =
        text.mid(text.lastIndexOf(QStringLiteral("quit requested by signal"))).split(QLatin1Char('\n'));
    for (const QString& line : closing)
        if (line.contains(QLatin1String("[SDK][1]")))
            std::printf("    %s\n", qPrintable(line.mid(line.indexOf(QLatin1String("[SDK][1]")))));
    return missed == 0 ? 0 : 2;
}
