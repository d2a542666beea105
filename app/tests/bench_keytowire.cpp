// Timing program: a function-key press on a ZD77 → the command of the key's
// action written to the controller, through the whole program, measured from
// outside as a user's machine sees it. The program over the virtual controller
// runs offscreen at real time (time scale 1) with the ZD77 editor shown; the
// first function key holds "panel off", whose action writes the panel's
// back-light register (01 0a ff). Each round offers the press on the
// simulator's control channel, which answers with the bus time at which the
// report was offered, and reads the bus time of the first back-light write
// after it from the transfer log. Run by hand: app_bench_keytowire [presses,
// default 100]. The idle program is measured by app_bench_idle.

#include "RunningAppHarness.h"
#include "PanelPictureOnTheWire.h"

#include "BenchLoad.h"
#include "ZdSimInput.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QJsonArray>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>

#include <csignal>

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
    const QList<RunningAppHarness::KeyAction> actions = {
        {QStringLiteral("bench-panel-off"), QStringLiteral("com.orvane.system.panel.off"),
         QJsonObject{{"version", 1}, {"titlelist", QJsonArray{"Dark"}}}, 0}};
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
    // The rounds start once the connection's own commands are out: its
    // set-up ends with the panel's first picture.
    if (!PanelPicture::waitForFirstPicture(run, kSerial))
        return fail("the controller's set-up does not end", run);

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
        (void)QTest::qWaitFor(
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
        // Past the action's end, so that each press is measured alone.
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
    // ORV_BENCH_LOG=<file>: the program's whole log, for reading what a slow press waited behind.
    if (const QString logFile = qEnvironmentVariable("ORV_BENCH_LOG"); !logFile.isEmpty()) {
        QFile out(logFile);
        if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
            out.write(text.toUtf8());
    }
    const QStringList closing =
        text.mid(text.lastIndexOf(QStringLiteral("quit requested by signal"))).split(QLatin1Char('\n'));
    for (const QString& line : closing)
        if (line.contains(QLatin1String("[SDK][1]")))
            std::printf("    %s\n", qPrintable(line.mid(line.indexOf(QLatin1String("[SDK][1]")))));
    return missed == 0 ? 0 : 2;
}
