// The quit and the controller's leave in the first seconds after a ZD77
// connected, through the running program at real time over the virtual
// controller. The connection's set-up then still has seconds of paced
// settings queued (lights 250 ms apart, audio-core frames 200 ms each), and
// the volume check's reads wait behind them on a thread of their own.
//
// - A quit 0.3, 1, 3 and 6 s after the connection, and of a settled
//   program, ends the process within 2.5 s of the signal (the set-up still
//   running stops at its next step), and once the closing commands have
//   begun (the opening screen first) no setting of the program reaches the
//   wire.
// - A second start made while the program quits (same home) is not lost: it
//   waits for the quitting instance and runs once it has ended. Several
//   starts during one quit (with links or bare, one made as the new
//   instance comes up, the new instance quitting in turn): each one either
//   hands its link to the instance that runs or becomes that instance, one
//   instance at a time.
// - An unplug just after the volume check's first read is handled at once,
//   and so is an unplug at any moment of the connection's first seconds
//   (its set-up's synchronous writes and reads among them); another
//   controller's plug and unplug meanwhile leave the connection alone.
// - A quit while the user's presses are still queued (a mute pressed again
//   and again) sends the closing commands after them; so does a quit
//   signal that comes just after the program took a press, while what the
//   press asked for is still on its way (a volume held to gather a
//   slider's steps, the mute's re-sync on a worker).
// - A quit while the first open attempt runs ends cleanly: nothing the
//   attempt holds is torn down under it.
// - Once the quit is asked, the command server acts on no request: each
//   client gets a refusal or its connection closed, at once, and a
//   connection opened then is closed.

#include "RunningAppHarness.h"
#include "PanelPictureOnTheWire.h"
#include "PanelTouch.h"
#include "RunningAppFixtures.h"

#include "KxCommandServerAccess.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QScopeGuard>
#include <QtCore/QTime>
#include <QtWebSockets/QWebSocket>

#include <algorithm>
#include <csignal>
#include <memory>
#include <vector>

namespace {

const QString kSerial = QStringLiteral("SIMSOON000077");
const QString kOtherSerial = QStringLiteral("SIMSOON000078");
// The firmware this application was built for (ZD77): no upgrade is due.
const QString kZd77Targets =
    QStringLiteral("main=24.1.11.13 mcu=24.3.8.10 xmos=22.5.12.16 project=1.5.10.54 touch=165 vendor=0x57");
// The connection is made: the program has its device interface.
const QString kConnected = QStringLiteral("Create Device Interface");
// The quit's span from the signal to the main function's last line (the
// closing lights alone take 1.75 s, paced 250 ms apart), and to the
// process's end, as the user sees it (the teardown after that line takes
// 0.3-0.5 s, most of it the main window's pages taken out of the window),
// each stretched by the machine's measured load.
constexpr qint64 kQuitMs = 2500;
constexpr qint64 kQuitEndMs = 3000;
// The leave's, from the unplug to the controller's close, both on the bus's clock.
constexpr qint64 kLeaveMs = 300;
// A request to the command server answered or its connection closed.
constexpr qint64 kAnsweredMs = 300;

// The closing commands, in the order the quit sends them: the opening
// screen (the first), power saving, the flash save and the lights.
const QString kOpeningScreen = QStringLiteral("010401");
const QStringList kClosingPrefixes = {kOpeningScreen, QStringLiteral("0109"), QStringLiteral("01100f0102"),
                                      QStringLiteral("0110c0"), QStringLiteral("0110e0"), QStringLiteral("01101e")};
// The volume check's first read: the headphone step (register 0x3c).
const QString kHeadphoneRead = QStringLiteral("81103c01");
const QString kLineOutRead = QStringLiteral("81103d01");
const QString kVolumeReads = QStringLiteral("[MainController] volume check: the output volumes are being read");
const QString kLeaveHandled = QStringLiteral("[MainController] the controller's leave is handled");
// The mixer mute action on a cell of the first page (every channel), and
// its write of the three mute records.
const QString kMute = QStringLiteral("com.orvane.orvaneMixer.muteAudioChannel");
const QString kMuteWrite = QStringLiteral("01101103");
// The gap between the mute presses before a quit: each is paced 500 ms
// after the command before it, so they queue up. The program's line once it
// has taken a press of the cell.
constexpr int kMuteGapMs = 100;
const QString kMutePressTaken = QStringLiteral("Check Master Mix mic volume if do unmute");
// The microphone echo's key: the program's line once it has taken a press
// (the effect is stored in the microphone's profile), and the audio core's
// echo-and-reverb frame with both stages on (byte 18: the default profile's
// reverb, 0x01, and the echo, 0x02).
const QString kEchoPressTaken = QStringLiteral("[KxProfileController][executeTask] profile.controller.task.update.dsp");
const QString kEchoOnWrite = QStringLiteral("fe001a94.{28}03");
// What a quit must never print (a lock destroyed while a thread holds it,
// a thread object gone while its thread runs).
const QStringList kTornDown = {QStringLiteral("QMutex: destroying locked mutex"),
                               QStringLiteral("QThread: Destroyed while thread is still running")};
// The device core's line once its hot-plug notices' threads have ended (before
// main returns), and the start of every line those threads log.
const QString kDeviceManagerEnded = QStringLiteral("[SDK] device manager ended");
const QString kDeviceNotice = QStringLiteral("[SDK] Device");

// The bytes of a transfer line of the exit report ("<kind> <serial> <result> <hex>").
QString bytesOf(const QString& line)
{
    return line.section(QLatin1Char(' '), 3, 3);
}

qint64 stretched(qint64 idleMs)
{
    return qint64(double(idleMs) * LoadWait::slowdown());
}

// A timed transfer line ("<kind> <result> <ns> <hex bytes>"): its bus time.
qint64 timeOf(const QString& line)
{
    return line.section(QLatin1Char(' '), 2, 2).toLongLong();
}

// The set-feature lines of the exit report for kSerial, in order.
QStringList reportedWrites(const QString& reportFile)
{
    return RunningAppFixtures::fileLines(reportFile)
        .filter(QRegularExpression(QStringLiteral("^set-feature ") + kSerial + QLatin1Char(' ')));
}

// Where the quit's opening screen (the first closing command) is among the
// writes, or -1.
qsizetype openingScreenAt(const QStringList& writes)
{
    for (qsizetype i = 0; i < writes.size(); ++i)
        if (bytesOf(writes.at(i)).startsWith(kOpeningScreen))
            return i;
    return -1;
}

// The writes from `from` on that are not closing commands (their first bytes).
QStringList notClosingFrom(const QStringList& writes, qsizetype from)
{
    QStringList others;
    for (qsizetype i = from; i < writes.size(); ++i) {
        const QString bytes = bytesOf(writes.at(i));
        if (!std::any_of(kClosingPrefixes.cbegin(), kClosingPrefixes.cend(),
                         [&](const QString& p) { return bytes.startsWith(p); }))
            others << bytes.left(24);
    }
    return others;
}

} // namespace

class TestRunningAppQuitSoon : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void quitSoonAfterConnecting_data();
    void quitSoonAfterConnecting();
    void secondStartWhileQuitting_data();
    void secondStartWhileQuitting();
    void startsDuringOneQuit_data();
    void startsDuringOneQuit();
    void unplugDuringTheVolumeReads_data();
    void unplugDuringTheVolumeReads();
    void unplugSoonAfterConnecting_data();
    void unplugSoonAfterConnecting();
    void anotherControllerComesAndGoes();
    void quitWithTheUsersMutesQueued_data();
    void quitWithTheUsersMutesQueued();
    void quitJustAfterAPressWasTaken_data();
    void quitJustAfterAPressWasTaken();
    void quitDuringTheFirstOpenAttempt_data();
    void quitDuringTheFirstOpenAttempt();
    void commandServerAfterTheQuitLine();

private:
    QString reportFile() const { return m_run.root() + QStringLiteral("/exit-report"); }
    // The controller's writes in the exit report and where the quit's
    // opening screen is among them; what went wrong where the quit did not end
    // with its closing commands alone, else empty.
    QString quitEndsWithItsClosing(QStringList* writes, qsizetype* closing) const
    {
        if (!LoadWait::until([&] { return QFile::exists(reportFile()); }, 5000))
            return QStringLiteral("no exit report");
        *writes = reportedWrites(reportFile());
        *closing = openingScreenAt(*writes);
        if (*closing < 0)
            return QStringLiteral("the quit's opening screen never reached the controller");
        const QStringList others = notClosingFrom(*writes, *closing);
        if (!others.isEmpty())
            return QStringLiteral("%1 of the program's writes after the closing commands:\n").arg(others.size())
                   + others.join(QLatin1Char('\n'));
        return {};
    }
    QString callLog() const { return m_run.root() + QStringLiteral("/calls.log"); }
    // A fresh log and report; the program started (its output to
    // outputFile when given), the ZD77 plugged and connected.
    bool startAndConnect(const QString& outputFile = QString());
    // SIGTERM; waits for the end. The quit's span from the signal to main's
    // last line in the log (-1 when the program did not end or did not
    // log); endedMs, when given, the time from the signal to the process's
    // end (the teardown after main's last line grows with the load).
    qint64 quitAndWait(qint64* endedMs = nullptr);
    bool installServiceLibrary() const;
    QStringList calls() const;
    // A fresh log and report; the program started and up, the ZD77 plugged,
    // and its first open attempt started.
    bool startUntilTheOpen();
    // Unplugs kSerial (or `serial`) and waits for the program to handle it:
    // the time from the unplug to the controller's close, on the bus's
    // clock, in ms (-1 when it was not handled).
    qint64 unplugAndWaitForTheClose(const QString& serial = kSerial);

    RunningAppHarness m_run;
    QProcess m_app;
    QProcess m_second;
    // The starts of startsDuringOneQuit.
    std::vector<std::unique_ptr<QProcess>> m_starts;
};

void TestRunningAppQuitSoon::initTestCase()
{
    if (!m_run.setUpForTest())
        return;
    // Real time: the device's pacing and the program's waits as on a user's machine.
    m_run.setEnvironment(QStringLiteral("ZDSIM_TIME_SCALE"), QStringLiteral("1"));
    m_run.setEnvironment(QStringLiteral("ZDSIM_CONTROL_REPORT"), reportFile());
    m_run.setEnvironment(QStringLiteral("ORV_FIXTURE_CALL_LOG"), callLog());
}

void TestRunningAppQuitSoon::cleanup()
{
    RunningAppHarness::killIfRunning(m_app);
    RunningAppHarness::killIfRunning(m_second);
    for (const std::unique_ptr<QProcess>& start : m_starts)
        RunningAppHarness::killIfRunning(*start);
    m_starts.clear();
    m_run.setErrorFile(QString());
    QFile::remove(QDir(m_run.configFolder() + QStringLiteral("/dlls")).filePath(QStringLiteral("libfx_service.so")));
}

bool TestRunningAppQuitSoon::startAndConnect(const QString& outputFile)
{
    if (!RunningAppFixtures::startAfresh(m_run, m_app, reportFile(), outputFile))
        return false;
    if (m_run.command(QStringLiteral("plug zd77 ") + kSerial + QLatin1Char(' ') + kZd77Targets)
        != QStringList{QStringLiteral("ok")})
        return false;
    return m_run.waitForLog(kConnected, 60000);
}

bool TestRunningAppQuitSoon::startUntilTheOpen()
{
    if (!RunningAppFixtures::startAfresh(m_run, m_app, reportFile()))
        return false;
    // Up, and waiting for a controller.
    if (!m_run.waitForLog(QStringLiteral("MainController::getWidgetById"), 60000))
        return false;
    if (m_run.command(QStringLiteral("plug zd77 ") + kSerial + QLatin1Char(' ') + kZd77Targets)
        != QStringList{QStringLiteral("ok")})
        return false;
    // The attempt at the listed controller (a listing logs an empty id).
    static const QRegularExpression opening(QStringLiteral("MainController::openDeviceByThread \"[^\"]"));
    return LoadWait::until([&] { return m_run.log().contains(opening); }, 60000);
}

qint64 TestRunningAppQuitSoon::quitAndWait(qint64* endedMs)
{
    int exitCode = -1;
    QElapsedTimer clock;
    clock.start();
    const QTime signalled = QTime::currentTime();
    const bool ended = m_run.stop(m_app, &exitCode);
    if (endedMs)
        *endedMs = clock.elapsed();
    if (!ended || exitCode != 0)
        return -1;
    const QTime last = RunningAppFixtures::loggedAt(m_run.log(), QStringLiteral("Corvalen int main() last line"));
    return last.isValid() ? signalled.msecsTo(last) : -1;
}

bool TestRunningAppQuitSoon::installServiceLibrary() const
{
    return RunningAppFixtures::installServiceLibrary(m_run.configFolder(), QStringLiteral(FIXTURE_SERVICE_LIBRARY));
}

QStringList TestRunningAppQuitSoon::calls() const
{
    return RunningAppFixtures::fileLines(callLog());
}

qint64 TestRunningAppQuitSoon::unplugAndWaitForTheClose(const QString& serial)
{
    const qsizetype handledBefore = m_run.log().count(kLeaveHandled);
    m_run.command(QStringLiteral("log-clear"));
    const QString unplugged = m_run.command(QStringLiteral("unplug-timed ") + serial).value(0);
    if (!unplugged.startsWith(QLatin1String("ok ")))
        return -1;
    const qint64 unpluggedNs = unplugged.section(QLatin1Char(' '), 1, 1).toLongLong();
    if (!m_run.waitForLogCount(kLeaveHandled, handledBefore, 20000))
        return -1;
    // An open attempt let go by the leave closes its core once it has ended.
    QStringList closes;
    static const QRegularExpression close(QStringLiteral("^close "));
    LoadWait::until(
        [&] { return !(closes = m_run.command(QStringLiteral("log-timed ") + serial).filter(close)).isEmpty(); },
        20000);
    return closes.isEmpty() ? -1 : (timeOf(closes.first()) - unpluggedNs) / 1000000;
}

void TestRunningAppQuitSoon::quitSoonAfterConnecting_data()
{
    QTest::addColumn<int>("afterMs");
    QTest::newRow("0.3 s") << 300;
    QTest::newRow("1 s") << 1000;
    QTest::newRow("3 s") << 3000;
    QTest::newRow("6 s") << 6000;
    // Its volume check has had its first pass.
    QTest::newRow("settled") << -1;
}

// The quit ends within its bound whatever the set-up still had queued, and
// the closing commands are the last the controller hears.
void TestRunningAppQuitSoon::quitSoonAfterConnecting()
{
    QFETCH(int, afterMs);
    QVERIFY2(startAndConnect(), qPrintable(m_run.logTail()));
    // The moment of the quit is what this row is about, not a wait for
    // something to happen.
    if (afterMs >= 0)
        QTest::qWait(afterMs);
    else
        QVERIFY2(m_run.waitForLog(QStringLiteral("Headphone Volume Finish"), 60000), qPrintable(m_run.logTail()));
    const qint64 bound = stretched(kQuitMs);
    const qint64 endBound = stretched(kQuitEndMs);
    qint64 ended = -1;
    const qint64 closed = quitAndWait(&ended);
    qInfo("quit %d ms after the connection: main's last line %lld ms, the process's end %lld ms after the signal "
          "(bound %lld)",
          afterMs, closed, ended, bound);
    QVERIFY2(closed >= 0, qPrintable(m_run.logTail()));
    QVERIFY2(closed <= bound, qPrintable(QStringLiteral("closed after %1 ms\n").arg(closed) + m_run.logTail(6000)));
    QVERIFY2(ended <= endBound, qPrintable(QStringLiteral("ended after %1 ms\n").arg(ended) + m_run.logTail(6000)));

    QStringList writes;
    qsizetype closing = -1;
    const QString notClosed = quitEndsWithItsClosing(&writes, &closing);
    QVERIFY2(notClosed.isEmpty(), qPrintable(notClosed));
    QVERIFY2(writes.filter(QRegularExpression(QStringLiteral(" 01100f0102"))).size() == 1,
             "not one flash save");
}

void TestRunningAppQuitSoon::secondStartWhileQuitting_data()
{
    QTest::addColumn<int>("quitAfterMs");
    // 1 s after the connection, and a settled program (its volume check over).
    QTest::newRow("connecting") << 1000;
    QTest::newRow("settled") << -1;
}

// SIGTERM, and 0.5 s later the user starts the program again: the new start
// is not lost, whatever the quitting instance is doing then.
void TestRunningAppQuitSoon::secondStartWhileQuitting()
{
    QFETCH(int, quitAfterMs);
    QVERIFY2(startAndConnect(), qPrintable(m_run.logTail()));
    if (quitAfterMs >= 0)
        QTest::qWait(quitAfterMs);
    else
        QVERIFY2(m_run.waitForLog(QStringLiteral("Headphone Volume Finish"), 60000), qPrintable(m_run.logTail()));
    ::kill(pid_t(m_app.processId()), SIGTERM);
    QVERIFY2(m_run.waitForLog(QStringLiteral("quit requested by signal"), 10000), qPrintable(m_run.logTail()));
    QTest::qWait(500);
    // The same home, without the controller's channel.
    QVERIFY(m_run.start(m_second, {}, false));
    QVERIFY2(LoadWait::until([&] { return m_app.state() == QProcess::NotRunning; }, 20000),
             qPrintable(m_run.logTail()));
    QCOMPARE(m_app.exitCode(), 0);
    // The second start goes on once the first has ended, and says why.
    QVERIFY2(m_run.waitForLog(QStringLiteral("this start goes on"), 20000), qPrintable(m_run.logTail()));
    const QString log = m_run.log();
    QVERIFY2(log.contains(QStringLiteral("[MainController] the running instance is quitting: this start waits"))
                 || log.contains(QStringLiteral("[MainController] the running instance answered that it is quitting")),
             qPrintable(m_run.logTail()));
    // Its main window is made: the start goes on to run.
    QVERIFY2(LoadWait::until(
                 [&] {
                     const QString now = m_run.log();
                     const qsizetype goesOn = now.lastIndexOf(QStringLiteral("this start goes on"));
                     return now.indexOf(QStringLiteral("MainController::getWidgetById"), goesOn) > goesOn;
                 },
                 60000),
             qPrintable(m_run.logTail()));
    QCOMPARE(m_second.state(), QProcess::Running);
    int exitCode = -1;
    QVERIFY(m_run.stop(m_second, &exitCode));
    QCOMPARE(exitCode, 0);
}

void TestRunningAppQuitSoon::startsDuringOneQuit_data()
{
    // The steps after the quit of a settled program: "<ms> link" or
    // "<ms> bare", a start (with a hot-key profile link of its own, or none)
    // that many ms after the last quit signal (at once when that is past);
    // "went on", until a start has gone on as the first instance; "runs",
    // until the instance that went on last has made its main window;
    // "quit", SIGTERM to it.
    QTest::addColumn<QStringList>("plan");
    QTest::newRow("two links") << QStringList{"300 link", "600 link"};
    // Three starts find the new instance's mailbox before it polls it, and
    // hand their messages over one at a time.
    QTest::newRow("three links and a bare start") << QStringList{"100 link", "300 bare", "500 link", "700 link"};
    QTest::newRow("a start as the new instance comes up") << QStringList{"300 link", "went on", "0 link"};
    // A message may still wait in the new instance's mailbox when it quits.
    QTest::newRow("the new instance quits in turn") << QStringList{"300 link", "600 link", "runs", "quit", "300 link"};
}

// SIGTERM to a settled program and starts of the program during the quit
// (the same home): each start hands its link to the instance that runs (its
// link reaches that instance's store) or becomes that instance; one instance
// runs at a time, and the last one is up at the end.
void TestRunningAppQuitSoon::startsDuringOneQuit()
{
    QFETCH(QStringList, plan);
    // Each program's own output (its log lines) in a file of its own.
    struct Program
    {
        QProcess* process = nullptr;
        QString output;
        QString link; // empty: a start without a link, or the first program
        bool quit = false;
        QString text() const
        {
            QFile file(output);
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        }
    };
    const QString goesOn = QStringLiteral("this start goes on");
    const QString handedOver = QStringLiteral("[MainController] handed over to the");
    const QString lastLine = QStringLiteral("Corvalen int main() last line");
    const QString window = QStringLiteral("MainController::getWidgetById");
    const QString opened = QStringLiteral("[Open Widget Store and select item]");
    QList<Program> programs{{&m_app, m_run.root() + QStringLiteral("/first.err"), QString(), false}};
    QVERIFY2(startAndConnect(programs.first().output), qPrintable(m_run.logTail()));
    QVERIFY2(m_run.waitForLog(QStringLiteral("Headphone Volume Finish"), 60000), qPrintable(m_run.logTail()));

    // Each program: its link, what it said of the hand-over, how it ended.
    static const QRegularExpression colours(QStringLiteral("\x1b\\[[0-9;]*m"));
    auto outcomes = [&] {
        QString out;
        for (const Program& p : programs) {
            out += QStringLiteral("%1 (%2, %3):\n")
                       .arg(QFileInfo(p.output).fileName(), p.link.isEmpty() ? QStringLiteral("no link") : p.link,
                            p.process->state() == QProcess::NotRunning
                                ? QStringLiteral("ended %1").arg(p.process->exitCode())
                                : QStringLiteral("runs"));
            for (const QString& line : p.text().split(QLatin1Char('\n')))
                if (line.contains(QLatin1String("[MainController] the ")) || line.contains(QLatin1String("this start"))
                    || line.contains(handedOver) || line.contains(opened) || line.contains(lastLine)
                    || line.contains(QLatin1String("quit requested")))
                    out += QStringLiteral("  ") + QString(line).remove(colours).trimmed() + QLatin1Char('\n');
        }
        return out;
    };
    // The start that went on as the first instance last (the first program
    // while none has).
    auto newestInstance = [&]() -> Program& {
        qsizetype newest = 0;
        QTime newestAt;
        for (qsizetype i = 1; i < programs.size(); ++i) {
            const QTime at = RunningAppFixtures::loggedAt(programs.at(i).text(), goesOn);
            if (at.isValid() && (!newestAt.isValid() || at > newestAt)) {
                newest = i;
                newestAt = at;
            }
        }
        return programs[newest];
    };
    auto wentOn = [&] {
        return std::count_if(programs.cbegin() + 1, programs.cend(),
                             [&](const Program& p) { return p.text().contains(goesOn); });
    };
    QElapsedTimer sinceSignal;
    auto quit = [&](Program& p) {
        ::kill(pid_t(p.process->processId()), SIGTERM);
        sinceSignal.start();
        p.quit = true;
        return LoadWait::until([&] { return p.text().contains(QLatin1String("quit requested by signal")); }, 10000);
    };
    QVERIFY2(quit(programs.first()), qPrintable(m_run.logTail()));

    int links = 0;
    for (const QString& step : plan) {
        if (step == QLatin1String("went on")) {
            const qsizetype before = wentOn();
            QVERIFY2(LoadWait::until([&] { return wentOn() > before; }, 60000), qPrintable(outcomes()));
        } else if (step == QLatin1String("runs")) {
            QVERIFY2(LoadWait::until(
                         [&] {
                             const QString text = newestInstance().text();
                             return programs.size() > 1 && text.indexOf(window, text.indexOf(goesOn)) > 0;
                         },
                         60000),
                     qPrintable(outcomes()));
        } else if (step == QLatin1String("quit")) {
            QVERIFY2(quit(newestInstance()), qPrintable(outcomes()));
        } else {
            const qint64 at = step.section(QLatin1Char(' '), 0, 0).toLongLong();
            if (sinceSignal.elapsed() < at)
                QTest::qWait(int(at - sinceSignal.elapsed()));
            Program p;
            m_starts.push_back(std::make_unique<QProcess>());
            p.process = m_starts.back().get();
            p.output = m_run.root() + QStringLiteral("/start-%1.err").arg(programs.size());
            QStringList arguments;
            if (step.endsWith(QLatin1String("link"))) {
                p.link = QStringLiteral("corvalen://profile/hotkey/install/quit-%1").arg(++links);
                arguments << QStringLiteral("--url_protocol=") + p.link;
            }
            QVERIFY(m_run.start(*p.process, arguments, false, p.output));
            programs.append(p);
        }
    }

    // Every program ends but the instance that runs now, whose main window
    // is up.
    auto running = [&] {
        return std::count_if(programs.cbegin(), programs.cend(),
                             [](const Program& p) { return p.process->state() != QProcess::NotRunning; });
    };
    QVERIFY2(LoadWait::until(
                 [&] {
                     const QString text = newestInstance().text();
                     return running() == 1 && !newestInstance().quit && text.indexOf(window, text.indexOf(goesOn)) > 0;
                 },
                 60000),
             qPrintable(outcomes()));
    Program& last = newestInstance();
    QVERIFY2(last.process->state() == QProcess::Running, qPrintable(outcomes()));

    // Each start went on or handed over, and said which; its link reached
    // the instance it handed over to, once.
    auto openedCount = [&](const QString& link) {
        qsizetype n = 0;
        for (const Program& p : programs)
            for (const QString& line : p.text().split(QLatin1Char('\n')))
                n += line.contains(opened) && line.contains(link) ? 1 : 0;
        return n;
    };
    for (qsizetype i = 1; i < programs.size(); ++i) {
        const Program& p = programs.at(i);
        const QString text = p.text();
        QVERIFY2(text.contains(goesOn) != text.contains(handedOver), qPrintable(outcomes()));
        QVERIFY2(!text.contains(QLatin1String("this start ends")), qPrintable(outcomes()));
        if (p.process != last.process)
            QVERIFY2(p.process->exitStatus() == QProcess::NormalExit && p.process->exitCode() == 0,
                     qPrintable(outcomes()));
        if (text.contains(handedOver) && !p.link.isEmpty())
            QVERIFY2(LoadWait::until([&] { return openedCount(p.link) == 1; }, 10000), qPrintable(outcomes()));
    }
    QCOMPARE(m_app.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_app.exitCode(), 0);

    // One instance at a time: each went on after the one before had ended.
    QList<const Program*> instances{&programs.first()};
    for (qsizetype i = 1; i < programs.size(); ++i)
        if (programs.at(i).text().contains(goesOn))
            instances.append(&programs.at(i));
    std::sort(instances.begin() + 1, instances.end(), [&](const Program* a, const Program* b) {
        return RunningAppFixtures::loggedAt(a->text(), goesOn) < RunningAppFixtures::loggedAt(b->text(), goesOn);
    });
    for (qsizetype i = 1; i < instances.size(); ++i) {
        const QTime ended = RunningAppFixtures::loggedAt(instances.at(i - 1)->text(), lastLine);
        const QTime began = RunningAppFixtures::loggedAt(instances.at(i)->text(), goesOn);
        QVERIFY2(ended.isValid() && began.isValid() && ended <= began, qPrintable(outcomes()));
    }
    QCOMPARE(instances.last()->process, last.process);
    qInfo().noquote() << outcomes();

    int exitCode = -1;
    QVERIFY(m_run.stop(*last.process, &exitCode));
    QCOMPARE(exitCode, 0);
}

void TestRunningAppQuitSoon::unplugDuringTheVolumeReads_data()
{
    QTest::addColumn<int>("afterReadMs");
    QTest::newRow("at the first read") << 0;
    QTest::newRow("70 ms after it") << 70;
    QTest::newRow("140 ms after it") << 140;
}

// The volume check's second read waits behind the set-up's settings; the
// controller leaving then is handled at once, as it is when settled.
void TestRunningAppQuitSoon::unplugDuringTheVolumeReads()
{
    QFETCH(int, afterReadMs);
    QVERIFY2(startAndConnect(), qPrintable(m_run.logTail()));
    // The check's pass starts its reads (the core read the same registers
    // when it opened the controller), and its first read reaches the wire.
    QVERIFY2(m_run.waitForLog(kVolumeReads, 60000), qPrintable(m_run.logTail()));
    static const QRegularExpression read(QStringLiteral("^set-feature \\S+ (%1|%2)").arg(kHeadphoneRead, kLineOutRead));
    m_run.command(QStringLiteral("log-take ") + kSerial);
    QVERIFY2(LoadWait::until(
                 [&] { return !m_run.command(QStringLiteral("log-take ") + kSerial).filter(read).isEmpty(); }, 60000),
             qPrintable(m_run.logTail()));
    QTest::qWait(afterReadMs);
    const qint64 took = unplugAndWaitForTheClose();
    const qint64 bound = stretched(kLeaveMs);
    qInfo("unplug %d ms after the first volume read: handled after %lld ms (bound %lld)", afterReadMs, took, bound);
    QVERIFY2(took >= 0, qPrintable(m_run.logTail()));
    QVERIFY2(took <= bound, qPrintable(QStringLiteral("%1 ms\n").arg(took) + m_run.logTail(6000)));
    QVERIFY(quitAndWait() >= 0);
}

void TestRunningAppQuitSoon::unplugSoonAfterConnecting_data()
{
    QTest::addColumn<bool>("fromTheOpen");
    QTest::addColumn<int>("afterMs");
    // While the first open attempt runs (it waits for the host's audio
    // devices, then reads the controller's state).
    for (int ms : {100, 600})
        QTest::newRow(qPrintable(QStringLiteral("%1 ms into the open").arg(ms))) << true << ms;
    // From the connection on: the set-up's pages and profiles, its
    // synchronous writes of the panel's settings, its information reads
    // and firmware check, the settled program.
    for (int ms : {0, 120, 300, 450, 550, 650, 770, 1000, 1500, 2800})
        QTest::newRow(qPrintable(QStringLiteral("%1 ms after the connection").arg(ms))) << false << ms;
}

// The controller leaves at a moment of its connection's first seconds: the
// leave is handled (its core closed) within the bound whatever the open
// attempt or the set-up is doing, as it is once the program is settled, and
// the controller plugged in again connects.
void TestRunningAppQuitSoon::unplugSoonAfterConnecting()
{
    QFETCH(bool, fromTheOpen);
    QFETCH(int, afterMs);
    QVERIFY2(fromTheOpen ? startUntilTheOpen() : startAndConnect(), qPrintable(m_run.logTail()));
    // The moment is what this row is about.
    QTest::qWait(afterMs);
    const qint64 took = unplugAndWaitForTheClose();
    const qint64 bound = stretched(kLeaveMs);
    qInfo("unplug %d ms after the %s: handled after %lld ms (bound %lld)", afterMs,
          fromTheOpen ? "open's start" : "connection", took, bound);
    QVERIFY2(took >= 0, qPrintable(m_run.logTail()));
    QVERIFY2(took <= bound, qPrintable(QStringLiteral("%1 ms\n").arg(took) + m_run.logTail(6000)));
    const qsizetype connected = m_run.log().count(kConnected);
    QCOMPARE(m_run.command(QStringLiteral("plug zd77 ") + kSerial + QLatin1Char(' ') + kZd77Targets),
             QStringList{QStringLiteral("ok")});
    QVERIFY2(m_run.waitForLogCount(kConnected, connected, 60000), qPrintable(m_run.logTail()));
    QVERIFY(quitAndWait() >= 0);
}

// A second controller plugged and unplugged while the first one's
// connection is set up: the first stays connected and set up; its own
// unplug then is handled at once.
void TestRunningAppQuitSoon::anotherControllerComesAndGoes()
{
    QVERIFY2(startAndConnect(), qPrintable(m_run.logTail()));
    QCOMPARE(m_run.command(QStringLiteral("plug zd77 ") + kOtherSerial + QLatin1Char(' ') + kZd77Targets),
             QStringList{QStringLiteral("ok")});
    QVERIFY2(m_run.waitForLog(QStringLiteral("Connecting a device, return!"), 30000), qPrintable(m_run.logTail()));
    const qsizetype left = m_run.log().count(QStringLiteral("[SDK] Device left"));
    QCOMPARE(m_run.command(QStringLiteral("unplug ") + kOtherSerial), QStringList{QStringLiteral("ok")});
    QVERIFY2(m_run.waitForLogCount(QStringLiteral("[SDK] Device left"), left, 30000), qPrintable(m_run.logTail()));
    // The first one's set-up goes on to its end.
    QVERIFY2(m_run.waitForLog(QStringLiteral("Headphone Volume Finish"), 60000), qPrintable(m_run.logTail()));
    const QString log = m_run.log();
    QVERIFY2(!log.contains(QStringLiteral("the set-up stops")), qPrintable(m_run.logTail()));
    QVERIFY2(!log.contains(kLeaveHandled), qPrintable(m_run.logTail()));
    const qint64 took = unplugAndWaitForTheClose();
    qInfo("the connected controller's unplug handled after %lld ms", took);
    QVERIFY2(took >= 0 && took <= stretched(kLeaveMs), qPrintable(QString::number(took) + m_run.logTail()));
    QVERIFY(quitAndWait() >= 0);
}

void TestRunningAppQuitSoon::quitWithTheUsersMutesQueued_data()
{
    QTest::addColumn<int>("presses");
    // The quit comes once every press has been taken: their mutes, 500 ms
    // apart, are queued. Four of them hold the closing commands longer than
    // the program's own commands are ever held behind the user's.
    QTest::newRow("two presses") << 2;
    QTest::newRow("four presses") << 4;
}

// A settled program, the mute cell pressed a few times in a row, the quit as
// soon as the program has taken the last press: every press's writes reach
// the controller before the quit's opening screen, and after that only the
// closing commands.
void TestRunningAppQuitSoon::quitWithTheUsersMutesQueued()
{
    QFETCH(int, presses);
    // The cell is this test's alone: the store goes with it.
    const auto dropStore =
        qScopeGuard([this] { QFile::remove(m_run.configFolder() + QStringLiteral("/KxHotkeyProfiles.plist")); });
    QVERIFY(m_run.storeActions(
        {RunningAppFixtures::firstPageCell(QStringLiteral("qs-mute"), kMute, {{"version", 1}, {"muteAll", true}}, 0)}));
    QVERIFY2(startAndConnect(), qPrintable(m_run.logTail()));
    QVERIFY2(m_run.waitForLog(QStringLiteral("Headphone Volume Finish"), 60000), qPrintable(m_run.logTail()));
    const QPoint cell = PanelPicture::cellBlock(0, 0, 1, 1).center();
    // The transfers are taken (and forgotten) from here to the quit; the
    // exit report holds the rest.
    m_run.command(QStringLiteral("log-take-timed ") + kSerial);
    const qsizetype taken = m_run.log().count(kMutePressTaken);
    for (int i = 0; i < presses; ++i) {
        if (i > 0)
            QTest::qWait(kMuteGapMs);
        QVERIFY(tapPanelTimed(m_run, kSerial, cell.x(), cell.y()) >= 0);
    }
    QVERIFY2(m_run.waitForLogCount(kMutePressTaken, taken + presses - 1, 10000), qPrintable(m_run.logTail()));
    const QStringList timed = m_run.command(QStringLiteral("log-take-timed ") + kSerial);
    QVERIFY(quitAndWait() >= 0);

    QStringList writes;
    qsizetype closing = -1;
    const QString notClosed = quitEndsWithItsClosing(&writes, &closing);
    QVERIFY2(notClosed.isEmpty(), qPrintable(notClosed));
    // One mute write a press, every one before the opening screen.
    const auto isMute = [](const QString& bytes) { return bytes.startsWith(kMuteWrite); };
    const qsizetype mutes = std::count_if(timed.cbegin(), timed.cend(),
                                          [&](const QString& line) {
                                              return line.startsWith(QLatin1String("set-feature "))
                                                     && isMute(line.section(QLatin1Char(' '), 3, 3));
                                          })
                            + std::count_if(writes.cbegin(), writes.cbegin() + closing,
                                            [&](const QString& w) { return isMute(bytesOf(w)); });
    QCOMPARE(mutes, qsizetype(presses));
}

void TestRunningAppQuitSoon::quitJustAfterAPressWasTaken_data()
{
    // The cell's action and its payload, the program's line once it has
    // taken the press (the action's handler ran), the write the press asks
    // for (a pattern of its first bytes), whether it goes out once or may go
    // again, and how long after that line the quit signal comes.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QJsonObject>("payload");
    QTest::addColumn<QString>("taken");
    QTest::addColumn<QString>("write");
    QTest::addColumn<bool>("once");
    QTest::addColumn<int>("quitAfterMs");
    // The mixer volume of channel 0 (register 0x35), held 100 ms to gather
    // a slider's steps.
    for (int ms : {0, 30, 60})
        QTest::newRow(qPrintable(QStringLiteral("volume, %1 ms").arg(ms)))
            << QStringLiteral("com.orvane.mixer.volume")
            << QJsonObject{{"version", 1}, {"deck", 0}, {"channel", 0}, {"volume", 30}}
            << QStringLiteral("EVENT_CHANGE_KNOB_AUDIO_VOLUME_0") << QStringLiteral("01103501") << true << ms;
    // The mute of every channel: its re-sync on a worker, then a queued
    // call to the main thread.
    for (int ms : {0, 10, 20})
        QTest::newRow(qPrintable(QStringLiteral("mute, %1 ms").arg(ms)))
            << kMute << QJsonObject{{"version", 1}, {"muteAll", true}} << kMutePressTaken << kMuteWrite << true << ms;
    // The microphone echo switched on: the effect's values are held 200 ms
    // (what a slider's drag gathers) before their frames leave, each stage
    // of the chain in turn, the echo-and-reverb frame first.
    for (int ms : {0, 80, 160})
        QTest::newRow(qPrintable(QStringLiteral("echo on, %1 ms").arg(ms)))
            << QStringLiteral("com.orvane.mixer.effect") << QJsonObject{{"version", 1}, {"effectType", 3}}
            << kEchoPressTaken << kEchoOnWrite << false << ms;
}

// A settled program, a cell pressed, and the quit signal a few ms after the
// program took the press: what the press asked for reaches the controller
// before the quit's opening screen, and after that only the closing
// commands.
void TestRunningAppQuitSoon::quitJustAfterAPressWasTaken()
{
    QFETCH(QString, action);
    QFETCH(QJsonObject, payload);
    QFETCH(QString, taken);
    QFETCH(QString, write);
    QFETCH(bool, once);
    QFETCH(int, quitAfterMs);
    // Each row starts from the default profiles (an effect row's switch is stored).
    const auto dropStores = qScopeGuard([this] {
        for (const char* name : {"/KxHotkeyProfiles.plist", "/KxDspProfiles.plist"})
            QFile::remove(m_run.configFolder() + QLatin1String(name));
    });
    QVERIFY(m_run.storeActions({RunningAppFixtures::firstPageCell(QStringLiteral("qs-press"), action, payload, 0)}));
    QVERIFY2(startAndConnect(), qPrintable(m_run.logTail()));
    QVERIFY2(m_run.waitForLog(QStringLiteral("Headphone Volume Finish"), 60000), qPrintable(m_run.logTail()));
    const QPoint cell = PanelPicture::cellBlock(0, 0, 1, 1).center();
    // The transfers so far are taken (and forgotten); the exit report holds
    // the rest.
    m_run.command(QStringLiteral("log-take-timed ") + kSerial);
    const qsizetype before = m_run.log().count(taken);
    QVERIFY(tapPanelTimed(m_run, kSerial, cell.x(), cell.y()) >= 0);
    QVERIFY2(m_run.waitForLogCount(taken, before, 10000), qPrintable(m_run.logTail()));
    // The moment after the press was taken is what the row is about.
    if (quitAfterMs > 0)
        QTest::qWait(quitAfterMs);
    QVERIFY(quitAndWait() >= 0);

    QStringList writes;
    qsizetype closing = -1;
    const QString notClosed = quitEndsWithItsClosing(&writes, &closing);
    QVERIFY2(notClosed.isEmpty(), qPrintable(notClosed));
    // The press's write before the opening screen (once where it is one write).
    const QRegularExpression asked(QLatin1Char('^') + write);
    const qsizetype written = std::count_if(writes.cbegin(), writes.cbegin() + closing,
                                            [&](const QString& w) { return asked.match(bytesOf(w)).hasMatch(); });
    QVERIFY2(once ? written == 1 : written >= 1, qPrintable(QStringLiteral("%1 writes %2 before the opening screen\n").arg(written).arg(write)
                                      + m_run.logTail(6000)));
}

void TestRunningAppQuitSoon::quitDuringTheFirstOpenAttempt_data()
{
    QTest::addColumn<int>("afterMs");
    QTest::addColumn<int>("unplugAtMs");
    // From the open attempt's start: its wait for the host's audio devices,
    // its reads of the controller, its end (the open succeeds as the quit
    // runs); and the controller pulled out during the attempt first.
    for (int ms : {0, 150, 300, 450, 570, 1000, 1200})
        QTest::newRow(qPrintable(QStringLiteral("%1 ms").arg(ms))) << ms << -1;
    QTest::newRow("300 ms, unplugged at 150 ms") << 300 << 150;
}

// SIGTERM while the first attempt to open the controller runs: the program
// ends with status 0, nothing that attempt holds is torn down under it, and
// the device core's threads end before main returns.
void TestRunningAppQuitSoon::quitDuringTheFirstOpenAttempt()
{
    QFETCH(int, afterMs);
    QFETCH(int, unplugAtMs);
    const QString errors = m_run.root() + QStringLiteral("/errors.txt");
    QFile::remove(errors);
    m_run.setErrorFile(errors);
    QVERIFY2(startUntilTheOpen(), qPrintable(m_run.logTail()));
    if (unplugAtMs >= 0) {
        QTest::qWait(unplugAtMs);
        QCOMPARE(m_run.command(QStringLiteral("unplug ") + kSerial), QStringList{QStringLiteral("ok")});
    }
    QTest::qWait(afterMs - qMax(0, unplugAtMs));
    qint64 ended = -1;
    const qint64 closed = quitAndWait(&ended);
    qInfo("quit %d ms into the open attempt: main's last line %lld ms, the process's end %lld ms after the signal",
          afterMs, closed, ended);
    QVERIFY2(closed >= 0, qPrintable(m_run.logTail()));
    QVERIFY2(ended <= stretched(kQuitEndMs), qPrintable(QStringLiteral("ended after %1 ms").arg(ended)));
    const QString output = RunningAppFixtures::fileLines(errors).join(QLatin1Char('\n'));
    const QString log = m_run.log();
    for (const QString& fault : kTornDown) {
        if (output.contains(fault) || log.contains(fault))
            qInfo().noquote() << output << "\n" << m_run.logTail(12000);
        QVERIFY2(!output.contains(fault) && !log.contains(fault), qPrintable(fault));
    }
    // The hot-plug notices' threads end before main returns, while the
    // statics are whole: their end is logged, and no notice of theirs
    // (an arrival still being handed on) comes after it.
    QVERIFY2(log.contains(kDeviceManagerEnded), qPrintable(m_run.logTail()));
    for (const QString& text : {log, output}) {
        const qsizetype ended = text.lastIndexOf(kDeviceManagerEnded);
        if (ended >= 0)
            QVERIFY2(!text.mid(ended).contains(kDeviceNotice), qPrintable(text.mid(ended)));
    }
}

// A library's client (holding the run secret) asks the command server
// things of every kind once the quit is asked, and opens a new connection:
// each request is refused or the connection closed, at once, and nothing
// acts (the library's own command, which logs a call, is not run).
void TestRunningAppQuitSoon::commandServerAfterTheQuitLine()
{
    QVERIFY(installServiceLibrary());
    QFile::remove(callLog());
    QVERIFY2(startAndConnect(), qPrintable(m_run.logTail()));
    QVERIFY2(LoadWait::until([&] { return !calls().filter(QStringLiteral("fx_service init ")).isEmpty(); }, 30000),
             qPrintable(calls().join(QLatin1Char('\n')) + m_run.logTail()));
    const QString init = calls().filter(QStringLiteral("fx_service init ")).first();
    const QJsonObject setup = QJsonDocument::fromJson(init.mid(init.indexOf(QLatin1Char('{'))).toUtf8()).object();
    const QByteArray secret = setup.value(QStringLiteral("secret")).toString().toLatin1();
    const int port = setup.value(QStringLiteral("port")).toInt();
    QVERIFY(!secret.isEmpty() && port > 0);

    struct Client
    {
        QWebSocket socket;
        QStringList frames;
        bool closed = false;
    };
    auto open = [&](Client& c) {
        connect(&c.socket, &QWebSocket::textMessageReceived, this, [&c](const QString& f) { c.frames << f; });
        connect(&c.socket, &QWebSocket::disconnected, this, [&c] { c.closed = true; });
        connect(&c.socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
                [&c](QAbstractSocket::SocketError) { c.closed = true; });
        c.socket.open(KxCommandServerAccess::makeRequest(port, secret));
    };
    Client before;
    open(before);
    QVERIFY(LoadWait::until([&] { return !before.frames.isEmpty(); }, 10000));
    // The library's own command acts while the program runs.
    before.socket.sendTextMessage(QStringLiteral(R"({"task":"fx_service.ping"})"));
    QVERIFY(LoadWait::until([&] { return calls().contains(QStringLiteral("fx_service ping")); }, 10000));
    const qsizetype pings = calls().count(QStringLiteral("fx_service ping"));

    ::kill(pid_t(m_app.processId()), SIGTERM);
    QVERIFY2(m_run.waitForLog(QStringLiteral("quit requested by signal"), 10000), qPrintable(m_run.logTail()));
    const QStringList requests = {
        QStringLiteral(R"({"task":"fx_service.ping"})"),                                       // a library's handler
        QStringLiteral(R"({"task":"remote.command.query.mixer.volume","deck":0,"channel":0})"), // the program's
        QStringLiteral(R"({"task":"remote.command.subscribe.subject","subject":"x"})"),         // the server's own
        QStringLiteral(R"({"task":"no.such.task"})"),                                           // none
    };
    for (const QString& request : requests) {
        if (before.closed)
            break;
        const qsizetype had = before.frames.size();
        QElapsedTimer clock;
        clock.start();
        before.socket.sendTextMessage(request);
        const qint64 bound = stretched(kAnsweredMs);
        QVERIFY2(LoadWait::until([&] { return before.closed || before.frames.size() > had; }, 5000),
                 qPrintable(request));
        const qint64 took = clock.elapsed();
        QVERIFY2(took <= bound, qPrintable(QStringLiteral("%1: %2 ms").arg(request).arg(took)));
        if (!before.closed) {
            const QJsonObject reply = QJsonDocument::fromJson(before.frames.last().toUtf8()).object();
            QVERIFY2(reply.contains(QStringLiteral("error")), qPrintable(before.frames.last()));
        }
    }
    // A connection opened now is closed (or refused) at once, with nothing said.
    Client after;
    QElapsedTimer clock;
    clock.start();
    open(after);
    QVERIFY2(LoadWait::until([&] { return after.closed; }, 5000), qPrintable(after.frames.join(QLatin1Char('\n'))));
    QVERIFY2(clock.elapsed() <= stretched(kAnsweredMs), qPrintable(QString::number(clock.elapsed())));
    QVERIFY2(after.frames.isEmpty(), qPrintable(after.frames.join(QLatin1Char('\n'))));

    int exitCode = -1;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
    QCOMPARE(calls().count(QStringLiteral("fx_service ping")), pings);
}

QTEST_GUILESS_MAIN(TestRunningAppQuitSoon)
#include "tst_running_app_quit_soon.moc"
