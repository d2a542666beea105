// The whole application over the virtual controller, as in tst_running_app,
// with a plug-in library installed the way the program installs one: a
// library's service that holds the command server at quit, an outside client
// that forges a library's token, one flash save per quit, and quick replugs.

#include "RunningAppHarness.h"
#include "PanelPictureOnTheWire.h"
#include "RunningAppFixtures.h"

#include "FakeHelixService.h"
#include "FakeOptivoEngine.h"
#include "FakeTwitchChat.h"

#include "JsonLines.h"
#include "KxCommandServerAccess.h"
#include "OrvPaths.h"

#include <QtCore/QCryptographicHash>
#include <QtCore/QFileInfo>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QThread>
#include <QtCore/QMessageAuthenticationCode>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtWebSockets/QWebSocket>

#include <chrono>
#include <functional>
#include <thread>

#include <QtCore/QScopeGuard>

#include <csignal>
#include <unistd.h>

namespace {

const QString kSerial = QStringLiteral("SIMLIFE000001");
// The firmware this application was built for (ZD77): no upgrade is due.
const QString kZd77Targets =
    QStringLiteral("main=24.1.11.13 mcu=24.3.8.10 xmos=22.5.12.16 project=1.5.10.54 touch=165 vendor=0x57");
const QString kLibrary = QStringLiteral("BridgeTwitch");
const QString kTwitchSubject = QStringLiteral("remote.subject.twitch.token.events");
const QString kTwitchPush = QStringLiteral("remote.command.update.twitch.token");
// The feature report that saves the controller's settings to its flash.
const QRegularExpression kFlashSave(QStringLiteral("^set-feature \\S+ \\d+ 01100f0102"));
constexpr int kReplugs = 40;

int entriesOf(const QString& folder)
{
    return int(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size());
}

// What each of the process's descriptors points at ("pipe:[123]",
// "socket:[456]", a path).
QStringList descriptorTargetsOf(const QString& proc)
{
    QStringList targets;
    const QDir fds(proc + QStringLiteral("/fd"));
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
        char target[512];
        const ssize_t length = ::readlink(QFile::encodeName(fds.filePath(fd)).constData(), target, sizeof target);
        targets.append(length > 0 ? QString::fromUtf8(target, length) : QStringLiteral("?"));
    }
    return targets;
}

// The same counted by kind ("pipe", "anon_inode:[eventfd]", "socket", a path).
QMap<QString, int> descriptorKindsOf(const QString& proc)
{
    QMap<QString, int> kinds;
    for (QString kind : descriptorTargetsOf(proc)) {
        kind.remove(QRegularExpression(QStringLiteral(":\\[\\d+\\]$")));
        ++kinds[kind];
    }
    return kinds;
}

// The kinds whose count differs from `before`, for a failure message.
QString descriptorChanges(const QMap<QString, int>& before, const QMap<QString, int>& now)
{
    QStringList changes;
    QStringList keys = before.keys() + now.keys();
    keys.removeDuplicates();
    keys.sort();
    for (const QString& kind : keys) {
        const int delta = now.value(kind) - before.value(kind);
        if (delta != 0)
            changes.append(QStringLiteral("%1 %2%3").arg(kind, delta > 0 ? QStringLiteral("+") : QString()).arg(delta));
    }
    return changes.join(QStringLiteral(", "));
}

// Connections waiting in the accept queue of the process's listening TCP
// sockets: opened by a client (the program's own plug-in delegates, say)
// but not yet taken by the server, so that only their client ends hold a
// descriptor. The program's command server takes its clients only when its
// event loop runs, which it does not while the first seconds of a
// connection block it.
int waitingConnectionsOf(const QString& proc)
{
    QSet<QString> inodes;
    static const QRegularExpression socketTarget(QStringLiteral("^socket:\\[(\\d+)\\]$"));
    for (const QString& target : descriptorTargetsOf(proc)) {
        const QRegularExpressionMatch match = socketTarget.match(target);
        if (match.hasMatch())
            inodes.insert(match.captured(1));
    }
    int waiting = 0;
    for (const char* table : {"/net/tcp", "/net/tcp6"}) {
        QFile file(proc + QLatin1String(table));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        file.readLine(); // the heading
        while (!file.atEnd()) {
            // sl local remote state tx_queue:rx_queue ... inode: a listening
            // socket (state 0A) counts its accept queue as rx_queue.
            const QStringList columns = QString::fromLatin1(file.readLine()).simplified().split(QLatin1Char(' '));
            if (columns.size() < 10 || columns.at(3) != QLatin1String("0A") || !inodes.contains(columns.at(9)))
                continue;
            waiting += columns.at(4).section(QLatin1Char(':'), 1).toInt(nullptr, 16);
        }
    }
    return waiting;
}

// The names of the program's threads, less the workers of GLib's pool and of
// Qt's global pool: both start workers on demand and end them on their own
// after an idle time (Qt's 30 s), so their number says nothing about a leak.
QStringList threadNamesOf(const QString& proc)
{
    QStringList names;
    const QString tasks = proc + QStringLiteral("/task");
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks + QLatin1Char('/') + task + QStringLiteral("/comm"));
        if (!comm.open(QIODevice::ReadOnly))
            continue;
        const QString name = QString::fromUtf8(comm.readAll().trimmed());
        if (!name.startsWith(QLatin1String("pool")) && name != QLatin1String("Thread (pooled)"))
            names.append(name);
    }
    names.sort();
    return names;
}

int threadsOf(const QString& proc)
{
    return int(threadNamesOf(proc).size());
}

} // namespace

class TestRunningAppLifecycle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void libraryServiceAndTokensAndOneFlashSave();
    void quickReplugsKeepTheProgramSound();
    void packageStartsWithTheControllerAndHearsTheQuit();
    void packageProgramEndsWhenTheProgramIsKilled();

private:
    QString log() const { return m_run.log(); }
    QStringList command(const QString& line) { return m_run.command(line); }
    QString callLog() const { return m_run.root() + QStringLiteral("/calls.log"); }
    bool start() { return m_run.start(m_app) && m_run.acceptChannel(); }
    QStringList calls() const;
    // Waits while the program runs.
    bool waitFor(const std::function<bool()>& done, int timeoutMs);
    bool installServiceLibrary();
    // The fixture package program installed as an installation leaves it:
    // in the packages folder and in packages.repo.
    bool installFixturePackage(const QString& uuid, const QString& record);

    RunningAppHarness m_run;
    QProcess m_app;
};

void TestRunningAppLifecycle::initTestCase()
{
    const RunningAppHarness::SetUp ready = m_run.setUp();
    if (ready == RunningAppHarness::SetUp::NoDbus)
        QSKIP("dbus-daemon is not installed");
    QCOMPARE(ready, RunningAppHarness::SetUp::Ready);
    m_run.setEnvironment(QStringLiteral("ORV_FIXTURE_CALL_LOG"), callLog());
}

void TestRunningAppLifecycle::cleanup()
{
    // A case that failed leaves its program behind.
    if (m_app.state() != QProcess::NotRunning) {
        m_app.kill();
        m_app.waitForFinished(LoadWait::scaled(5000));
    }
}

QStringList TestRunningAppLifecycle::calls() const
{
    return RunningAppFixtures::fileLines(callLog());
}

bool TestRunningAppLifecycle::waitFor(const std::function<bool()>& done, int idleMs)
{
    bool held = false;
    LoadWait::until(
        [&] {
            held = done();
            return held || m_app.state() != QProcess::Running;
        },
        idleMs);
    return held;
}

bool TestRunningAppLifecycle::installServiceLibrary()
{
    return RunningAppFixtures::installServiceLibrary(m_run.configFolder(), QStringLiteral(FIXTURE_SERVICE_LIBRARY));
}

void TestRunningAppLifecycle::libraryServiceAndTokensAndOneFlashSave()
{
    QVERIFY(installServiceLibrary());
    // The webcam engine's address in the home's "CloudHosts".
    FakeOptivoEngine engine;
    QVERIFY(engine.listen());
    QVERIFY(engine.writeEngineUrl(m_run.commonSettingFile()));
    // The six Twitch rows.
    FakeTwitchChat chat;
    FakeHelixService helix;
    QVERIFY(chat.listen() && helix.listen());
    helix.setClientId(QStringLiteral("home-client-id"));
    QVERIFY(chat.writeHosts(m_run.commonSettingFile()) && helix.writeHosts(m_run.commonSettingFile()));
    QVERIFY(FakeHelixService::writeHostRows(m_run.commonSettingFile(),
                                            {{QStringLiteral("twitchChatPageHosts"), QStringLiteral("127.0.0.1")},
                                             {QStringLiteral("twitchClipHosts"), QStringLiteral("127.0.0.1 localhost")}}));
    QVERIFY(start());
    QCOMPARE(command(QStringLiteral("plug zd77 ") + kSerial + QLatin1Char(' ') + kZd77Targets),
             QStringList{QStringLiteral("ok")});
    // The connection loads the library and starts its service, whose client
    // (bound to the library by its token) subscribes to the Twitch tokens.
    QVERIFY2(waitFor([this] { return !calls().filter(QStringLiteral("fx_service frame ")).isEmpty(); }, 20000),
             qPrintable(calls().join(QLatin1Char('\n')) + log()));
    const QStringList inits = calls().filter(QRegularExpression(QStringLiteral("^fx_service init ")));
    QCOMPARE(inits.size(), 1);
    // The library's own hosts took the address from the program's settings.
    QVERIFY2(calls().contains(QStringLiteral("fx_service postInit ") + engine.url()),
             qPrintable(calls().join(QLatin1Char('\n'))));
    QVERIFY2(calls().contains(QStringLiteral("fx_service twitchHosts ")
                              + QStringList{helix.helixUrl(), chat.chatUrl(), chat.serverName(), "127.0.0.1",
                                            "127.0.0.1 localhost", "home-client-id"}
                                    .join(QLatin1Char('|'))),
             qPrintable(calls().join(QLatin1Char('\n'))));
    const QJsonObject setup =
        QJsonDocument::fromJson(inits.first().mid(QStringLiteral("fx_service init ").size()).toUtf8()).object();
    const QByteArray secret = setup.value(QStringLiteral("secret")).toString().toLatin1();
    const int port = setup.value(QStringLiteral("port")).toInt();
    QVERIFY(!secret.isEmpty());
    QVERIFY(port > 0);

    // An outside client holding the run secret computes the library's token
    // the way a library could with what it is given.
    const QByteArray forged =
        QMessageAuthenticationCode::hash(kLibrary.toUtf8(), secret, QCryptographicHash::Sha256).toHex();
    QVERIFY(forged != setup.value(QStringLiteral("libraryToken")).toString().toLatin1());
    QWebSocket outside;
    QStringList outsideFrames;
    connect(&outside, &QWebSocket::textMessageReceived, this, [&](const QString& f) { outsideFrames << f; });
    outside.open(KxCommandServerAccess::makeRequest(port, secret, kLibrary, forged));
    QVERIFY(LoadWait::until([&] { return !outsideFrames.isEmpty(); }, 10000));
    outside.sendTextMessage(
        QStringLiteral(R"({"task":"remote.command.subscribe.subject","subject":"%1"})").arg(kTwitchSubject));
    outside.sendTextMessage(QStringLiteral(R"({"task":"remote.command.query.twitch.token"})"));
    // The owning library gets the answer; the forger does not.
    QVERIFY2(waitFor([this] { return !calls().filter(kTwitchPush).isEmpty(); }, 20000),
             qPrintable(calls().join(QLatin1Char('\n'))));
    // A ping that the outside client sends afterwards is handled once it has
    // come back: everything sent before it has been pushed.
    outside.sendTextMessage(QStringLiteral(R"({"task":"fx_service.ping"})"));
    QVERIFY(waitFor([this] { return calls().contains(QStringLiteral("fx_service ping")); }, 10000));
    LoadWait::elapse(200);
    QVERIFY2(outsideFrames.filter(kTwitchPush).isEmpty(), qPrintable(outsideFrames.join(QLatin1Char('\n'))));
    outside.close();

    // Quit: the library's service unregisters its handler from a server that
    // is still there, and the program ends with 0.
    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
    const QStringList ended = calls();
    const qsizetype unregistered = ended.indexOf(QStringLiteral("fx_service unregistered"));
    QVERIFY2(unregistered >= 0, qPrintable(ended.join(QLatin1Char('\n'))));
    QVERIFY(unregistered < ended.indexOf(QStringLiteral("fx_service unloaded")));

    // One quit saves the controller's settings once.
    const QStringList report = m_run.exitReport();
    QVERIFY2(report.contains(QStringLiteral("end")), qPrintable(report.join(QLatin1Char('\n'))));
    const QStringList saves = report.filter(kFlashSave);
    QCOMPARE(saves.size(), 1);
    QVERIFY(log().count(QStringLiteral("EVENT_QUIT_AP")) >= 1);
}

void TestRunningAppLifecycle::quickReplugsKeepTheProgramSound()
{
    QVERIFY(start());
    const QString connected = QStringLiteral("[MainController][initDeviceInterface][Turn on Panel]");
    const int before = log().count(connected);
    QCOMPARE(command(QStringLiteral("plug zd77 ") + kSerial + QLatin1Char(' ') + kZd77Targets),
             QStringList{QStringLiteral("ok")});
    QVERIFY2(waitFor([&] { return log().count(connected) > before; }, 20000), qPrintable(log()));
    QVERIFY2(PanelPicture::waitForFirstPicture(m_run, kSerial), qPrintable(log()));
    const QString proc = QStringLiteral("/proc/%1").arg(m_app.processId());
    const int threads = threadsOf(proc);
    const QStringList threadNames = threadNamesOf(proc);
    // The plug-in libraries open their own connections (to the command server,
    // to their services) in the first seconds of a connection, and the
    // connection keeps the program's event loop busy for seconds (a
    // synchronous read of the controller's volumes waits behind the set-up's
    // device commands): the count at start is taken once every connection
    // to the program's servers has been taken and the count has then held
    // still for two seconds (at most 30 s).
    int descriptors = entriesOf(proc + QStringLiteral("/fd"));
    {
        int still = 0;
        LoadWait::until(
            [&] {
                LoadWait::elapse(250);
                const int now = entriesOf(proc + QStringLiteral("/fd"));
                still = now == descriptors ? still + 1 : 0;
                descriptors = now;
                return still >= 8 && waitingConnectionsOf(proc) == 0;
            },
            30000);
    }
    QCOMPARE(waitingConnectionsOf(proc), 0);
    const QMap<QString, int> descriptorsAtStart = descriptorKindsOf(proc);
    QVERIFY(threads > 0);

    // Unplugged and plugged again at once, and after short pauses of
    // different lengths, so that the removal notices of the controller's two
    // interfaces fall before, during and after the new connection's opening.
    for (int i = 0; i < kReplugs; ++i) {
        QCOMPARE(command(QStringLiteral("unplug ") + kSerial), QStringList{QStringLiteral("ok")});
        if (i % 4 != 0)
            LoadWait::elapse((i * 7) % 40);
        QCOMPARE(command(QStringLiteral("plug zd77 ") + kSerial + QLatin1Char(' ') + kZd77Targets),
                 QStringList{QStringLiteral("ok")});
        if (i % 3 == 2)
            LoadWait::elapse((i * 13) % 60);
        QCOMPARE(m_app.state(), QProcess::Running);
    }
    // The last plug ends connected: a connection after the last removal.
    QVERIFY2(waitFor(
                 [&] {
                     const QString text = log();
                     return text.lastIndexOf(connected) > text.lastIndexOf(QStringLiteral("[SDK] Device left"));
                 },
                 20000),
             qPrintable(log().right(20000)));
    LoadWait::elapse(500);
    QCOMPARE(m_app.state(), QProcess::Running);

    const QString text = log();
    // Every connection was made with its controller's serial and versions,
    // and no firmware burn was asked for: a controller pulled out while its
    // connection was being set up stops that set-up before either.
    QVERIFY2(!text.contains(QStringLiteral("device serial number is empty")), qPrintable(text.right(20000)));
    QVERIFY(!text.contains(QStringLiteral("Firmware Version \"\"")));
    QVERIFY(!text.contains(QStringLiteral("H/W need to upgrade first")));
    // Each connection passed the upgrade decision.
    QCOMPARE(text.count(QStringLiteral("[isHardwareNeedUpgrade][system audio driver]")), text.count(connected));
    // The program's own threads come back to where they were: one listing
    // at a time and one open attempt, however quick the replugs.
    QVERIFY2(waitFor([&] { return threadsOf(proc) <= threads; }, 10000),
             qPrintable(QStringLiteral("threads after the replugs %1, at start %2")
                            .arg(threadNamesOf(proc).join(QLatin1Char(',')), threadNames.join(QLatin1Char(',')))));
    // Descriptors do not grow with the replugs: a leak of one per replug
    // would add forty. Each worker Qt's global pool has started meanwhile
    // holds its event dispatcher's descriptor until it expires (30 s idle),
    // and a kept-alive connection may stay open: at most that many more.
    // Counted, as at start, once the last connection's clients have been
    // taken by the servers.
    const int slack = QThread::idealThreadCount() + 2;
    QVERIFY2(waitFor(
                 [&] {
                     return waitingConnectionsOf(proc) == 0
                            && entriesOf(proc + QStringLiteral("/fd")) <= descriptors + slack;
                 },
                 20000),
             qPrintable(QStringLiteral("descriptors %1 against %2 at start (%3), %4 connections waiting")
                            .arg(entriesOf(proc + QStringLiteral("/fd")))
                            .arg(descriptors)
                            .arg(descriptorChanges(descriptorsAtStart, descriptorKindsOf(proc)))
                            .arg(waitingConnectionsOf(proc))));

    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
}

bool TestRunningAppLifecycle::installFixturePackage(const QString& uuid, const QString& record)
{
    const QString packages = m_run.home() + QStringLiteral("/.local/share/") + QLatin1String(OrvPaths::kApplicationFolderName)
                             + QStringLiteral("/packages");
    const QString folder = packages + QLatin1Char('/') + uuid;
    if (!QDir().mkpath(folder + QStringLiteral("/bin"))
        || !QFile::copy(QStringLiteral(PACKAGE_FIXTURE), folder + QStringLiteral("/bin/fixture")))
        return false;
    auto write = [](const QString& path, const QJsonObject& object) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(QJsonDocument(object).toJson()) > 0;
    };
    const QJsonObject manifest{
        {QStringLiteral("Name"), QStringLiteral("Fixture")},
        {QStringLiteral("UUID"), uuid},
        {QStringLiteral("Version"), QStringLiteral("1.0")},
        {QStringLiteral("Runtime"),
         QJsonObject{{QStringLiteral("mac"), QJsonObject{{QStringLiteral("type"), QStringLiteral("bin")},
                                                         {QStringLiteral("target"), QStringLiteral("bin/fixture")}}}}},
        {QStringLiteral("Widgets"), QJsonArray{QJsonObject{{QStringLiteral("UUID"), uuid + QStringLiteral(".widget")},
                                                           {QStringLiteral("Name"), QStringLiteral("Widget")}}}}};
    return write(folder + QStringLiteral("/bin/fixture.json"), QJsonObject{{QStringLiteral("record"), record}})
           && write(folder + QStringLiteral("/PackageConfig.json"), manifest)
           && write(packages + QStringLiteral("/packages.repo"),
                    QJsonObject{{QStringLiteral("packages"),
                                 QJsonArray{QJsonObject{{QStringLiteral("uuid"), uuid}, {QStringLiteral("rootPath"), folder}}}}});
}

void TestRunningAppLifecycle::packageStartsWithTheControllerAndHearsTheQuit()
{
    const QString uuid = QStringLiteral("com.orvane.running.fixture");
    const QString record = m_run.root() + QStringLiteral("/package.record.jsonl");
    QVERIFY(installFixturePackage(uuid, record));
    QVERIFY(start());
    // Nothing starts before a controller is there: not when the program has
    // come up in its no-device state.
    QVERIFY2(m_run.waitForLog(QStringLiteral("[UiController][showWidgetById] 214"), 30000), qPrintable(log()));
    QVERIFY(!QFile::exists(record));
    QCOMPARE(command(QStringLiteral("plug zd77 ") + kSerial + QLatin1Char(' ') + kZd77Targets),
             QStringList{QStringLiteral("ok")});
    auto lines = [&record]() { return TestSupport::jsonLines(record); };
    // Started with the package server's port; it registers.
    QVERIFY2(waitFor([&] { return !lines().isEmpty(); }, 20000), qPrintable(log()));
    const qint64 pid = lines().first().value(QStringLiteral("pid")).toInteger();
    // A failed case leaves no package program behind (the program killed in
    // cleanup() cannot stop it): ended here by its id, when it is still ours.
    auto signalPackage = [pid, uuid](int signal) {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (pid > 0 && cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(uuid.toUtf8()))
            ::kill(pid_t(pid), signal);
    };
    auto reap = qScopeGuard([signalPackage] { signalPackage(SIGKILL); });
    QStringList arguments;
    for (const QJsonValue& value : lines().first().value(QStringLiteral("args")).toArray())
        arguments.append(value.toString());
    QVERIFY(arguments.value(arguments.indexOf(QStringLiteral("-port")) + 1).toInt() > 0);
    // No token or secret (64 hexadecimal characters) on its command line,
    // which every local user can read.
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    QVERIFY(cmdline.open(QIODevice::ReadOnly));
    const QString commandLine = QString::fromUtf8(cmdline.readAll());
    QVERIFY(commandLine.contains(QLatin1String("-info")));
    QVERIFY2(!commandLine.contains(QRegularExpression(QStringLiteral("[0-9a-fA-F]{64}"))), qPrintable(commandLine));
    QVERIFY2(m_run.waitForLog(QStringLiteral("All package instances did launch."), 20000), qPrintable(log()));
    // Time runs fifty times faster in this program, so the start-up may have
    // stopped waiting before the package registered: the registration counts
    // whenever it comes.
    QVERIFY2(m_run.waitForLog(QStringLiteral("Received the request to register Package \"com.orvane.running.fixture\""), 20000),
             qPrintable(log()));

    // Quit while the program is still starting its services: the package
    // hears of it, the program ends with 0, and its program does not outlive
    // it. The notice goes out although the start-up keeps the program's loop
    // busy until it ends. The package is slow to read: stopped across the
    // quit for longer than the program's closing deadline at this test's
    // time scale (60 ms), it still reads the notice before the program ends
    // it, as on a busy machine.
    signalPackage(SIGSTOP);
    std::jthread resume([signalPackage] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        signalPackage(SIGCONT);
    });
    int exitCode = -2;
    QVERIFY(m_run.stop(m_app, &exitCode));
    QCOMPARE(exitCode, 0);
    bool told = false;
    for (const QJsonObject& line : lines())
        told = told || line.value(QStringLiteral("frame")).toString() == QLatin1String(R"({"event":"applicationWillTerminate"})");
    QFile recorded(record);
    QVERIFY2(told, qPrintable(QStringLiteral("the package's record:\n")
                              + QString::fromUtf8(recorded.open(QIODevice::ReadOnly) ? recorded.readAll() : QByteArray())
                              + QStringLiteral("\nthe program's log:\n") + log()));
    auto alive = [pid]() {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (pid <= 0 || !stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray text = stat.readAll();
        const qsizetype close = text.lastIndexOf(')');
        return close < 0 || close + 2 >= text.size() || text.at(close + 2) != 'Z';
    };
    QVERIFY(LoadWait::until([&alive] { return !alive(); }, 5000));
}

// A program killed outright takes its package programs with it.
void TestRunningAppLifecycle::packageProgramEndsWhenTheProgramIsKilled()
{
    const QString uuid = QStringLiteral("com.orvane.running.killed");
    const QString record = m_run.root() + QStringLiteral("/killed.record.jsonl");
    QVERIFY(installFixturePackage(uuid, record));
    QVERIFY(start());
    QCOMPARE(command(QStringLiteral("plug zd77 ") + kSerial + QLatin1Char(' ') + kZd77Targets),
             QStringList{QStringLiteral("ok")});
    QVERIFY2(waitFor([&] { return !TestSupport::jsonLines(record).isEmpty(); }, 20000), qPrintable(log()));
    const qint64 pid = TestSupport::jsonLines(record).first().value(QStringLiteral("pid")).toInteger();
    auto reap = qScopeGuard([pid, uuid] {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (pid > 0 && cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(uuid.toUtf8()))
            ::kill(pid_t(pid), SIGKILL);
    });
    QVERIFY(pid > 0 && ::kill(pid_t(pid), 0) == 0);
    m_app.kill();
    QVERIFY(m_app.waitForFinished(LoadWait::scaled(10000)));
    const auto alive = [pid] {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray text = stat.readAll();
        const qsizetype close = text.lastIndexOf(')');
        return close < 0 || close + 2 >= text.size() || text.at(close + 2) != 'Z';
    };
    QVERIFY(LoadWait::until([&alive] { return !alive(); }, 5000));
}

QTEST_MAIN(TestRunningAppLifecycle)
#include "tst_running_app_lifecycle.moc"
