// The quit of the whole application as the user sees it, measured from
// outside: the program runs on the X display of with-x.sh (its own windows,
// looked at with xwininfo) over the virtual controller and is ended with
// SIGTERM, the way a desktop session ends it. Its windows are gone at once;
// the process ends once the controller's closing commands are out (the
// lights' closing writes are paced by the device), and at once without a
// controller. Without a display (the _nodisplay run) only the process end is
// measured. The bounds leave room for a busy two-core machine; the figures
// are printed.

#include "RunningAppHarness.h"
#include "PanelPictureOnTheWire.h"
#include "RunningAppFixtures.h"

#include <QtCore/QDateTime>
#include <QtCore/QRegularExpression>
#include <QtCore/QTime>

#include <csignal>

namespace {

const QString kSerial = QStringLiteral("SIMQUIT000077");
// The firmware this application was built for (ZD77): no upgrade is due.
const QString kZd77Targets =
    QStringLiteral("main=24.1.11.13 mcu=24.3.8.10 xmos=22.5.12.16 project=1.5.10.54 touch=165 vendor=0x57");

// Bounds on a busy machine; the goals are 100 ms for the windows, 300 ms for
// the end without a controller and 2.5 s with one.
constexpr qint64 kWindowsGoneMs = 600;
constexpr qint64 kEndWithoutControllerMs = 1000;
constexpr qint64 kEndWithControllerMs = 3500;

QString xwininfo(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xwininfo"), arguments);
    if (!tool.waitForFinished(LoadWait::scaled(5000))) {
        tool.kill();
        tool.waitForFinished(LoadWait::scaled(1000));
        return QString();
    }
    return QString::fromLocal8Bit(tool.readAllStandardOutput());
}

// The ids of the top-level windows titled `title` (the program's own, not
// the window manager's frames).
QStringList windowsTitled(const QString& title)
{
    QStringList ids;
    const QString tree = xwininfo({QStringLiteral("-root"), QStringLiteral("-tree")});
    static const QRegularExpression line(QStringLiteral("^\\s*(0x[0-9a-f]+) \"([^\"]*)\""),
                                         QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(tree); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(2) == title)
            ids << m.captured(1);
    }
    return ids;
}

bool isMapped(const QString& id)
{
    return xwininfo({QStringLiteral("-id"), id}).contains(QLatin1String("IsViewable"));
}

} // namespace

class TestRunningAppQuit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void quitWithoutController();
    void quitWithZd77();

private:
    bool startProgram();
    QString reportFile() const { return m_run.root() + QStringLiteral("/exit-report"); }
    // SIGTERM; the milliseconds until the program's windows were all unmapped
    // (-1 without a display) and until it ended (-1 when it did not end).
    void quit(qint64* windowsGoneMs, qint64* endedMs, qint64* closedMs = nullptr);

    RunningAppHarness m_run;
    QProcess m_app;
    bool m_display = false;
    QStringList m_windows;
};

void TestRunningAppQuit::initTestCase()
{
    const RunningAppHarness::SetUp ready = m_run.setUp();
    if (ready == RunningAppHarness::SetUp::NoDbus)
        QSKIP("dbus-daemon is not installed");
    QCOMPARE(ready, RunningAppHarness::SetUp::Ready);
    m_display = !qEnvironmentVariableIsEmpty("DISPLAY")
                && !QStandardPaths::findExecutable(QStringLiteral("xwininfo")).isEmpty();
    if (m_display)
        m_run.setEnvironment(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // Real time: the device's pacing and the program's waits as on a user's machine.
    m_run.setEnvironment(QStringLiteral("ZDSIM_TIME_SCALE"), QStringLiteral("1"));
    // The transfers of the whole run, also when the channel is not read fast enough.
    m_run.setEnvironment(QStringLiteral("ZDSIM_CONTROL_REPORT"), reportFile());
}

void TestRunningAppQuit::cleanup()
{
    if (m_app.state() != QProcess::NotRunning) {
        m_app.kill();
        m_app.waitForFinished(LoadWait::scaled(5000));
    }
}

bool TestRunningAppQuit::startProgram()
{
    // Each run's log alone: the quit's lines are read from it.
    if (!RunningAppFixtures::startAfresh(m_run, m_app, reportFile()))
        return false;
    if (m_display) {
        if (!LoadWait::until(
                [&] {
                    m_windows = windowsTitled(QStringLiteral("Corvalen"));
                    return !m_windows.isEmpty() && isMapped(m_windows.first());
                },
                30000))
            return false;
    }
    // The event loop runs (the quit signal is read there).
    LoadWait::elapse(1000);
    return true;
}

void TestRunningAppQuit::quit(qint64* windowsGoneMs, qint64* endedMs, qint64* closedMs)
{
    *windowsGoneMs = -1;
    *endedMs = -1;
    QElapsedTimer clock;
    clock.start();
    ::kill(pid_t(m_app.processId()), SIGTERM);
    const QDeadlineTimer deadline(LoadWait::scaled(20000));
    while (!deadline.hasExpired()) {
        if (m_display && *windowsGoneMs < 0) {
            bool anyMapped = false;
            for (const QString& id : std::as_const(m_windows))
                anyMapped = anyMapped || isMapped(id);
            if (!anyMapped)
                *windowsGoneMs = clock.elapsed();
        }
        if (m_app.waitForFinished(m_display && *windowsGoneMs < 0 ? 0 : 5)) {
            *endedMs = clock.elapsed();
            if (m_display && *windowsGoneMs < 0)
                *windowsGoneMs = *endedMs;
            break;
        }
        m_run.exitReport(0);
    }
    const QTime ended = QTime::currentTime();
    const QString log = m_run.log();
    const QTime asked = RunningAppFixtures::loggedAt(log, QStringLiteral("quit requested by signal"));
    const QTime lastLine = RunningAppFixtures::loggedAt(log, QStringLiteral("Corvalen int main() last line"));
    if (closedMs)
        *closedMs = asked.isValid() && lastLine.isValid() ? asked.msecsTo(lastLine) : -1;
    qInfo("quit: windows gone after %lld ms, process ended after %lld ms; logged: quit seen at %s, main's last line "
          "%d ms after it, the process end %d ms after that",
          *windowsGoneMs, *endedMs, qPrintable(asked.toString(QStringLiteral("hh:mm:ss.zzz"))),
          asked.isValid() && lastLine.isValid() ? asked.msecsTo(lastLine) : -1,
          lastLine.isValid() ? lastLine.msecsTo(ended) : -1);
    if (qEnvironmentVariableIsSet("ORV_QUIT_VERBOSE"))
        qInfo().noquote() << log.mid(log.lastIndexOf(QStringLiteral("quit requested by signal")));
}

// Without a controller nothing waits: the windows go and the process ends
// at once.
void TestRunningAppQuit::quitWithoutController()
{
    QVERIFY2(startProgram(), qPrintable(m_run.logTail()));
    qint64 windowsGone = 0;
    qint64 ended = 0;
    quit(&windowsGone, &ended);
    QVERIFY2(ended >= 0, qPrintable(m_run.logTail()));
    QCOMPARE(m_app.exitCode(), 0);
    if (m_display)
        QVERIFY2(windowsGone <= kWindowsGoneMs, qPrintable(QString::number(windowsGone)));
    QVERIFY2(ended <= kEndWithoutControllerMs, qPrintable(QStringLiteral("%1 ms").arg(ended)));
}

// With a ZD77 the windows go at once, the closing commands reach the
// controller and the process ends when they are out.
void TestRunningAppQuit::quitWithZd77()
{
    QVERIFY2(startProgram(), qPrintable(m_run.logTail()));
    QCOMPARE(m_run.command(QStringLiteral("plug zd77 ") + kSerial + QLatin1Char(' ') + kZd77Targets),
             QStringList{QStringLiteral("ok")});
    QVERIFY2(m_run.waitForLog(QStringLiteral("[WidgetMixer][setupWidgetProfileContent]"), 60000),
             qPrintable(m_run.logTail()));
    // The quit comes once the connection's own start-up is over (the panel's
    // first picture shows; the check of the output volumes, whose reads go
    // behind the settings queued before them, has finished) and the commands
    // it queued are out: the core library says when its queue has emptied
    // after them.
    QVERIFY2(m_run.waitForLog(QStringLiteral("Headphone Volume Finish"), 60000), qPrintable(m_run.logTail()));
    QVERIFY2(PanelPicture::waitForFirstPicture(m_run, kSerial), qPrintable(m_run.logTail()));
    QVERIFY2(m_run.waitForLog(QStringLiteral("[SDK] command queue empty"), 30000), qPrintable(m_run.logTail()));
    m_run.command(QStringLiteral("log-clear"));
    qint64 windowsGone = 0;
    qint64 ended = 0;
    qint64 closed = 0;
    quit(&windowsGone, &ended, &closed);
    QVERIFY2(ended >= 0, qPrintable(m_run.logTail()));
    QCOMPARE(m_app.exitCode(), 0);
    // The closing writes of the lights (paced 250 ms apart by the device)
    // reached the controller before the process ended.
    QFile file(reportFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList mine = QString::fromLatin1(file.readAll())
                                 .split(QLatin1Char('\n'))
                                 .filter(QLatin1Char(' ') + kSerial + QLatin1Char(' '));
    const qsizetype lights = mine.filter(QRegularExpression(QStringLiteral("^set-feature \\S+ \\d+ 0110c0"))).size();
    QVERIFY2(lights >= 4, qPrintable(QStringLiteral("%1 closing light writes").arg(lights)));
    if (m_display)
        QVERIFY2(windowsGone <= kWindowsGoneMs, qPrintable(QString::number(windowsGone)));
    // The device paces the closing writes, so the quit's own span is read from
    // the program's log (the request to main's last line); the teardown after
    // it is the process's and grows with the machine's load.
    QVERIFY2(closed >= 0 && closed <= kEndWithControllerMs, qPrintable(QStringLiteral("%1 ms").arg(closed)));
}

QTEST_GUILESS_MAIN(TestRunningAppQuit)
#include "tst_running_app_quit.moc"
