// The package system facade with the fixture package program, the real
// package server on loopback and a temporary packages folder: the launch
// information, the registration wait and who may register, installation and
// removal, and that a relaunch or a removal ends only the package's own
// program.

#include "ForwardingPackageSystem.h"
#include "PackageFixture.h"
#include "PackageLogCapture.h"
#include "WebEngineTestMain.h"
#include "plugins/widgetpackage/WidgetPageProfiles.h"
#include "PackageServerFakes.h"

#include "base/OrvCredentialStore.h"
#include "plugins/api/LaunchToken.h"
#include "plugins/packagesystem/KxPackageSystem.h"
#include "plugins/packagesystem/KxPackageSystemImpl.h"
#include "plugins/packagesystem/KxWebSocketAgent.h"
#include "plugins/packagesystem/PackageSecretDataManager.h"

#include "OrvStoreWriter.h"
#include "StoreWrites.h"

#include "OrvClock.h"
#include "OrvPaths.h"
#include "TestHome.h"
#include "remote/RemoteRunSecret.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWebSockets/QWebSocket>

using namespace PackageFixture;

namespace {

// The uuid that is granted the command server's port, as the rows of launchInformation_data show;
// kUuid stands for an ordinary package, which is not.
const QString kClock = QStringLiteral("com.orvane.clock");
const QString kUuid = QStringLiteral("com.orvane.fixture");

// One in-memory store behind the keychain stores of every service.
class SharedMemoryStore : public OrvCredentialStore
{
public:
    // The prefix keeps equal keys of different services apart: service "a" and key "k" become
    // "a|k". The backing store is only referenced and must outlive this object; entries stay in it
    // when the object goes, which lets a test count them.
    SharedMemoryStore(OrvMemoryCredentialStore& backing, const QString& service)
        : m_backing(backing), m_prefix(service + QLatin1Char('|'))
    {
    }
    Result read(const QString& key, QString& secret, QString* error) override
    {
        return m_backing.read(m_prefix + key, secret, error);
    }
    Result write(const QString& key, const QString& secret, QString* error) override
    {
        return m_backing.write(m_prefix + key, secret, error);
    }
    Result remove(const QString& key, QString* error) override { return m_backing.remove(m_prefix + key, error); }

private:
    OrvMemoryCredentialStore& m_backing;
    QString m_prefix;
};

// The one widget type is named after the package, uuid + ".widget", and the tests build that name
// themselves. `target` is relative to the package folder.
QJsonObject manifest(const QString& uuid, const QString& type, const QString& target)
{
    return QJsonObject{
        {QStringLiteral("Name"), QStringLiteral("Fixture")},
        {QStringLiteral("UUID"), uuid},
        {QStringLiteral("Version"), QStringLiteral("1.0")},
        {QStringLiteral("Runtime"),
         QJsonObject{{QStringLiteral("mac"), QJsonObject{{QStringLiteral("type"), type}, {QStringLiteral("target"), target}}}}},
        {QStringLiteral("Widgets"),
         QJsonArray{QJsonObject{{QStringLiteral("UUID"), uuid + QStringLiteral(".widget")},
                                {QStringLiteral("Name"), QStringLiteral("Widget")},
                                {QStringLiteral("States"), QJsonArray{QJsonObject{{QStringLiteral("Title"), QStringLiteral("One")}}}}}}}};
}

// The file on the disk, once the store writer has written what it was given.
QByteArray readFile(const QString& path)
{
    StoreWrites::done();
    QFile file(path);
    // A file that can't be opened reads as empty, so a missing packages.repo compares equal to
    // another missing one. Callers that check for the absence of a text need a second check that
    // something was read.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A command for the control server that makes the fixture register under any uuid and token, not
// just its own.
QJsonObject registration(const QString& uuid, const QString& token)
{
    return QJsonObject{{QStringLiteral("do"), QStringLiteral("register")},
                       {QStringLiteral("uuid"), uuid},
                       {QStringLiteral("token"), token}};
}

} // namespace

// Each case writes a package into the sources folder, launches or installs it through the facade
// and then judges the outcome from several sides: the returned code, the fixture's record file,
// the process itself and the captured log. The agent, the adapter and the control server live for
// the whole run, while the system is built anew for each case and attached through the adapter.
// Launching blocks until the package has registered or the wait is over, so most results can be
// compared right after the call; QTRY is for what arrives later. Waits follow the clock's scale,
// which cases lower to time out sooner.
class TestPackagesFacade : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void commandLine();
    void launchInformation_data();
    void launchInformation();
    void registersWithinWait();
    void silentPackageTimesOut();
    void targetNotLaunched_data();
    void targetNotLaunched();
    void refusedRegistrations_data();
    void refusedRegistrations();
    void secondRegistrationRefused();
    void registrationFromOutside();
    void outsiderCannotTakeLaunchedPackage();
    void runSecretOnlyForDeliveredPackage_data();
    void runSecretOnlyForDeliveredPackage();
    void installs();
    void failedInstallLeavesNothing();
    void uninstallRemovesEverything();
    void relaunchLeavesOneProcess();
    void terminateAndQueries();
    void pageRegistersWithinWait();
    void leaveAnswers_data();
    void leaveAnswers();
    void failedUninstallKillsNothing();
    void destructionStopsPackages();

private:
    // A package folder with the fixture program (bin/fixture) and a manifest.
    QString sourcePackage(const QString& name, const QString& uuid, QJsonObject config = {},
                          const QString& target = QStringLiteral("bin/fixture"));
    void makeSystem();
    // Reaches behind the facade for state its interface doesn't offer, such as the pending count
    // and the register timeout. The reference dies with the system, so it must not be kept across
    // makeSystem or a reset, nor be asked for while there is no system.
    KxPackageSystem::Impl& impl() { return *m_system->m_impl; }
    QString packagesFolder() const { return OrvPaths::path(OrvPaths::Packages); }

    QTemporaryDir m_sources;
    KxWebSocketAgent m_agent;
    ForwardingPackageSystem m_adapter;
    ControlServer m_control;
    OrvMemoryCredentialStore m_keychain;
    // Declared last and so destroyed first: its credential stores refer to m_keychain, and the
    // adapter points at it.
    std::unique_ptr<KxPackageSystem> m_system;
};

void TestPackagesFacade::initTestCase()
{
    // Comes before the agent starts and before any case asks for the packages folder, so that
    // paths derived from the home lie in the temporary one.
    useTemporaryHome();
    QVERIFY(m_sources.isValid());
    PackageLogCapture::start();
    m_agent.init();
    // The port goes onto the command line of each fixture, and without a real one no case could
    // register.
    QVERIFY(m_agent.port() > 0);
    m_agent.setupPackageSystem(&m_adapter);
}

void TestPackagesFacade::cleanupTestCase()
{
    m_agent.setupPackageSystem(nullptr);
    PackageLogCapture::stop();
    OrvClock::setScale(1.0);
}

// Cases share uuids, folder names and the keychain, so whatever one leaves behind could satisfy
// the checks of the next. The scale, the packages folder, the keychain entries, the control
// server's sockets and the log are all put back here.
void TestPackagesFacade::init()
{
    OrvClock::setScale(1.0);
    // No write of the case before lands in this one's folder.
    QVERIFY(StoreWrites::removeFolder(packagesFolder()));
    m_keychain.entries.clear();
    // Forgets the socket of an earlier fixture with the same uuid. Otherwise `said` would hold
    // before the new program has connected, and `queue` would write to the old one.
    m_control.clear();
    makeSystem();
    // Last, so that lines logged while the folder was removed or the system was built can't
    // satisfy a check for a log line.
    PackageLogCapture::lines().clear();
}

// Detached first, then destroyed, so that connections lost on the way down don't reach a system
// that is half gone; destructionStopsPackages covers the other order.
void TestPackagesFacade::cleanup()
{
    m_adapter.target = nullptr;
    m_system.reset();
}

void TestPackagesFacade::makeSystem()
{
    m_adapter.target = nullptr;
    // An assignment alone would build the new system while the old one still exists; resetting
    // first lets the old one stop its packages before its successor starts.
    m_system.reset();
    // The factories are given a pointer to the member, so all systems made in a case work on the
    // same entries, whichever store object they go through.
    OrvMemoryCredentialStore* keychain = &m_keychain;
    m_system = std::make_unique<KxPackageSystem>(nullptr, [keychain]() {
        return std::make_unique<PackageSecretDataManager>([keychain](const QString& service) {
            return std::make_unique<SharedMemoryStore>(*keychain, service);
        });
    });
    m_adapter.target = m_system.get();
    m_system->setGatewayPort(m_agent.port());
}

QString TestPackagesFacade::sourcePackage(const QString& name, const QString& uuid, QJsonObject config,
                                          const QString& target)
{
    const QString folder = m_sources.filePath(name);
    // Names are used again, by the rows of one case and by different cases. The record lies beside
    // the folder, not in it, and has to go separately: with an old one left, recordedArguments
    // would return the command line of an earlier launch.
    QDir(folder).removeRecursively();
    QFile::remove(recordOf(folder));
    config.insert(QStringLiteral("control"), m_control.name());
    // fixture.json gets the full path of the record beside this folder. An installed copy
    // therefore still writes to the source folder's record, which is where the cases look for it.
    if (makeProgram(folder, config).isEmpty())
        return QString();
    // `target` goes into the manifest only, while the program is always at bin/fixture. A
    // different target thus gives a package whose manifest points at a missing or foreign program.
    if (!writeJson(folder + QStringLiteral("/PackageConfig.json"), manifest(uuid, QStringLiteral("bin"), target)))
        return QString();
    return folder;
}

void TestPackagesFacade::commandLine()
{
    // The launch is meant to run into the registration timeout, and the lower scale shortens that
    // wait.
    OrvClock::setScale(0.4);
    // A silent fixture doesn't register on its own, but it still records its arguments, which is
    // all this case needs; hence the 404 expected below.
    const QString folder = sourcePackage(QStringLiteral("clock"), kClock, {{QStringLiteral("onStart"), QStringLiteral("silent")}});
    QVERIFY(!folder.isEmpty());
    // Language and platform are given in mixed case on purpose: "EN" and "Mac" must reach the
    // package as "en" and "mac".
    m_system->setAppInfo(KxAppInfo{QStringLiteral("EN"), QStringLiteral("Mac"), QStringLiteral("14.2"),
                                   QStringLiteral("1.1.2.73"), 40000});
    // A port other than the agent's, so that the check shows the value set last being passed on.
    m_system->setGatewayPort(52000);
    // Enters the package in the repository without launching it, so that the launch can be tried
    // by itself.
    QVERIFY(impl().repository.parsePackageConfigInfo(folder, kClock, QStringLiteral("en")));
    QCOMPARE(m_system->launchPackage(kClock), 404);

    const QStringList arguments = recordedArguments(recordOf(folder));
    // Seven fixed words, compared as a block, and then the information as one JSON argument at
    // index 7.
    QCOMPARE(arguments.size(), 8);
    QCOMPARE(arguments.mid(0, 7), (QStringList{QStringLiteral("-port"), QStringLiteral("52000"), QStringLiteral("-packageUUID"),
                                               kClock, QStringLiteral("-registerEvent"), QStringLiteral("RegisterPackageV2"),
                                               QStringLiteral("-info")}));
    const QString info = arguments.at(7);
    // The JSON is passed indented, with a line break and four spaces before each top-level key;
    // compact output would fail here.
    QVERIFY(info.contains(QLatin1String("\n    \"")));
    const QJsonObject object = QJsonDocument::fromJson(info.toUtf8()).object();
    QCOMPARE(object.value(QStringLiteral("language")).toString(), QStringLiteral("en"));
    QCOMPARE(object.value(QStringLiteral("platform")).toString(), QStringLiteral("mac"));
    QCOMPARE(object.value(QStringLiteral("platformVersion")).toString(), QStringLiteral("14.2"));
    QCOMPARE(object.value(QStringLiteral("version")).toString(), QStringLiteral("1.1.2.73"));
    QCOMPARE(object.value(QStringLiteral("rcc_port")).toInt(), 40000);
    // A program is known by its process: neither a token nor the command
    // server's secret is on its command line.
    QVERIFY(!object.contains(QStringLiteral("token")));
    QVERIFY(!object.contains(QStringLiteral("rcc_secret")));
    const QString secret = QString::fromLatin1(RemoteRunSecret::value());
    QVERIFY(!info.contains(secret));
    // The secret must not leak through the log either, and debug lines are captured too.
    for (const QString& line : PackageLogCapture::lines())
        QVERIFY2(!line.contains(secret), qPrintable(line));
}

// The port depends on the exact, lower-case uuid and a port other than 0; the secret needs the
// delivered mark as well. So the clock from a local file gets 40000 but no secret, and the
// upper-case uuid gets neither although it is marked delivered.
void TestPackagesFacade::launchInformation_data()
{
    QTest::addColumn<QString>("uuid");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("delivered");
    QTest::addColumn<bool>("granted"); // the port
    QTest::addColumn<bool>("secret");
    QTest::newRow("clock from the store") << kClock << 40000 << true << true << true;
    QTest::newRow("clock from a local file") << kClock << 40000 << false << true << false;
    QTest::newRow("clock, upper case") << kClock.toUpper() << 40000 << true << false << false;
    QTest::newRow("other package") << kUuid << 40000 << true << false << false;
    QTest::newRow("clock, no port") << kClock << 0 << true << false << false;
}

void TestPackagesFacade::launchInformation()
{
    QFETCH(QString, uuid);
    QFETCH(int, port);
    QFETCH(bool, delivered);
    QFETCH(bool, granted);
    QFETCH(bool, secret);
    const QString folder = sourcePackage(QStringLiteral("info"), uuid);
    QVERIFY(impl().repository.parsePackageConfigInfo(folder, uuid, QStringLiteral("en")));
    // The mark is set by hand, as no installation takes place here.
    impl().repository.setPackageDelivered(uuid, delivered);
    impl().appInfo = KxAppInfo{QStringLiteral("DE"), QStringLiteral("MAC"), QStringLiteral("14"), QStringLiteral("2.0"), port};
    const QString token = LaunchToken::make();
    const QString runSecret = QString::fromLatin1(RemoteRunSecret::value());
    // A page's (its entry call): the token, and the secret where it is due.
    const QJsonObject info = QJsonDocument::fromJson(impl().launchInformation(uuid, token).toUtf8()).object();
    QCOMPARE(info.value(QStringLiteral("language")).toString(), QStringLiteral("de"));
    QCOMPARE(info.value(QStringLiteral("platform")).toString(), QStringLiteral("mac"));
    QCOMPARE(info.value(QStringLiteral("token")).toString(), token);
    QCOMPARE(info.contains(QStringLiteral("rcc_port")), granted);
    if (granted)
        QCOMPARE(info.value(QStringLiteral("rcc_port")).toInt(), port);
    // A missing key reads as an empty string, so one comparison covers both the rows with the
    // secret and those without.
    QCOMPARE(info.value(QStringLiteral("rcc_secret")).toString(), secret ? runSecret : QString());
    // A program's: neither token nor secret; the secret, where due, in its environment.
    const QString programInfo = impl().launchInformation(uuid, token, false);
    QVERIFY(!programInfo.contains(token) && !programInfo.contains(runSecret));
    QCOMPARE(impl().programEnvironment(uuid).value(QString::fromLatin1(KxPackageSystem::kRunSecretVariable)),
             secret ? runSecret : QString());
}

void TestPackagesFacade::registersWithinWait()
{
    const QString folder = sourcePackage(QStringLiteral("good"), kUuid);
    QStringList output;
    // Each call becomes one string of uuid, level and trimmed text, for example the uuid followed
    // by " 1 fixture output", which is what the last check looks for.
    m_system->monitorProcessLog([&output](const QString& uuid, const QString& text, int level) {
        output.append(QStringLiteral("%1 %2 %3").arg(uuid).arg(level).arg(text.trimmed()));
    });
    // Returns only after the registration has been answered, so the pending count, the record and
    // the widget type can be checked without waiting.
    QCOMPARE(m_system->launchPackageFromDir(folder, kUuid), 200);
    QCOMPARE(m_system->pendingCount(), 0);
    QVERIFY(m_system->findPackageById(kUuid));
    QVERIFY(m_system->findSupportedWidget(kUuid + QStringLiteral(".widget")));
    // The text contains the signature of the method that logs it, so renaming that method or
    // changing its parameters breaks this check.
    QVERIFY(PackageLogCapture::logged(QStringLiteral("debug int KxPackageSystem::Impl::launchPackage(const QString &) "
                                                     "Success to register package.")));
    QVERIFY(impl().runtimeContainer.isRunning(kUuid));
    // The program's output comes through a pipe of its own and may arrive after the registration,
    // hence the polling.
    QTRY_VERIFY(output.contains(kUuid + QStringLiteral(" 1 fixture output")));
}

void TestPackagesFacade::silentPackageTimesOut()
{
    // Shortens the wait, which is 5000 ms before scaling; the elapsed time is compared with the
    // same scaled value.
    OrvClock::setScale(0.1);
    const QString folder = sourcePackage(QStringLiteral("silent"), kUuid, {{QStringLiteral("onStart"), QStringLiteral("silent")}});
    QVERIFY(impl().repository.parsePackageConfigInfo(folder, kUuid, QStringLiteral("en")));
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(m_system->launchPackage(kUuid), 404);
    QVERIFY(timer.elapsed() >= OrvClock::scaled(5000));
    QCOMPARE(m_system->pendingCount(), 0);
    QVERIFY(PackageLogCapture::logged(QStringLiteral("warning [launchPackage] Wait package register timeout")));
    // One line with a pid means one start: the timeout did not lead to a second one. The program
    // must be dead by the time the launch returns, so this is checked without polling.
    const QList<qint64> pids = recordedPids(recordOf(folder));
    QCOMPARE(pids.size(), 1);
    QVERIFY(!processAlive(pids.first()));
    QVERIFY(!impl().runtimeContainer.isRunning(kUuid));
    QTRY_VERIFY(recordedClose(recordOf(folder)) || !processAlive(pids.first()));
}

void TestPackagesFacade::targetNotLaunched_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("missing") << "bin/none";
    // Resolves to a program that does exist, so this row fails because of where the target lies
    // and not because the file is missing.
    QTest::newRow("outside the package") << "../outsider/bin/fixture";
}

void TestPackagesFacade::targetNotLaunched()
{
    QFETCH(QString, target);
    // A program that exists, beside the package.
    QVERIFY(!makeProgram(m_sources.filePath(QStringLiteral("outsider")), {}).isEmpty());
    const QString folder = sourcePackage(QStringLiteral("target"), kUuid, {}, target);
    QVERIFY(impl().repository.parsePackageConfigInfo(folder, kUuid, QStringLiteral("en")));
    // An arbitrary value that a launch would disturb if it began to wait: finding 7 again shows
    // that it gave up before touching the count.
    impl().pending = 7;
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(m_system->launchPackage(kUuid), 404);
    // The scale is 1 here, so a launch that had entered the registration wait would take far
    // longer than this.
    QVERIFY(timer.elapsed() < 1000);
    QCOMPARE(m_system->pendingCount(), 7);
    QVERIFY(PackageLogCapture::logged(QStringLiteral("critical [launchPackage] unable to locate")));
    // The program outside the package has recorded no pid, so it was never started, not merely
    // stopped again.
    QVERIFY(recordedPids(recordOf(m_sources.filePath(QStringLiteral("outsider")))).isEmpty());
    QVERIFY(!impl().runtimeContainer.isRunning(kUuid));
}

void TestPackagesFacade::refusedRegistrations_data()
{
    QTest::addColumn<QString>("uuid");
    QTest::addColumn<QString>("token");
    // The fixture is launched as kUuid but asks to register as another package.
    QTest::newRow("package not launched") << "com.orvane.other" << "own";
    QTest::newRow("empty uuid") << "" << "own";
}

void TestPackagesFacade::refusedRegistrations()
{
    QFETCH(QString, uuid);
    QFETCH(QString, token);
    OrvClock::setScale(0.4);
    const QString folder = sourcePackage(QStringLiteral("refused"), kUuid, {{QStringLiteral("onStart"), QStringLiteral("silent")}});
    QVERIFY(impl().repository.parsePackageConfigInfo(folder, kUuid, QStringLiteral("en")));
    // "own": the fixture's own token (a missing "token" makes it send its own).
    QJsonObject command = registration(uuid, token);
    // "own" is only a marker in the table. Dropping the key lets the fixture fill in its own
    // token, so the refusal is due to the uuid.
    if (token == QLatin1String("own"))
        command.remove(QStringLiteral("token"));
    // Queued before the launch and sent when the fixture says hello, which falls within the wait
    // of the blocking call below.
    m_control.queue(kUuid, command);
    // A refused attempt must not end the wait as a success: the launch still runs into its
    // timeout.
    QCOMPARE(m_system->launchPackage(kUuid), 404);
    QVERIFY(m_control.said(kUuid));
    QVERIFY(PackageLogCapture::logged(QStringLiteral("warning [dispatchEvent] registration refused")));
    QVERIFY(!PackageLogCapture::logged(QStringLiteral("debug void KxPackageSystem::packageRegistered")));
    // The server closes the refused connection, and the fixture notes that in its record a little
    // later.
    QTRY_VERIFY(recordedClose(recordOf(folder)));
}

void TestPackagesFacade::secondRegistrationRefused()
{
    const QString folder = sourcePackage(QStringLiteral("twice"), kUuid);
    QCOMPARE(m_system->launchPackageFromDir(folder, kUuid), 200);
    // The same launch registers again, with its own token.
    m_control.queue(kUuid, QJsonObject{{QStringLiteral("do"), QStringLiteral("register")}});
    // Even the rightful program loses its connection when it registers twice, and the count of
    // pending launches must not move because of it.
    QTRY_VERIFY(recordedClose(recordOf(folder)));
    QVERIFY(PackageLogCapture::logged(QStringLiteral("warning [dispatchEvent] registration refused")));
    QCOMPARE(m_system->pendingCount(), 0);
}

// Another local process that connects before the launched program and
// registers under its uuid, with whatever token it learnt (the launched
// program's own command line holds none): refused; the program itself, with
// no token at all, as a package written to the protocol registers, is not.
void TestPackagesFacade::outsiderCannotTakeLaunchedPackage()
{
    OrvClock::setScale(0.4);
    const QString folder = sourcePackage(QStringLiteral("taken"), kUuid, {{QStringLiteral("onStart"), QStringLiteral("silent")}});
    QVERIFY(impl().repository.parsePackageConfigInfo(folder, kUuid, QStringLiteral("en")));
    // Started without the registration wait, so that the outsider comes first.
    QVERIFY(impl().startRuntime(kUuid, QStringLiteral("bin")));
    // The hello shows that the program is up, so its process id and command line can be read,
    // while it has not registered yet.
    QTRY_VERIFY(m_control.said(kUuid));
    const qint64 pid = impl().runtimeContainer.processId(kUuid);
    QVERIFY(pid > 0);
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    QVERIFY(cmdline.open(QIODevice::ReadOnly));
    const QByteArray arguments = cmdline.readAll();
    QVERIFY(!arguments.contains("token") && !arguments.contains(RemoteRunSecret::value()));

    // Once without a token and once with a well-formed one that belongs to no launch.
    for (const QString& token : {QString(), LaunchToken::make()}) {
        // A new socket for each attempt, since a refusal closes it. The spy is set up before
        // opening, so that no disconnect is missed.
        QWebSocket outsider;
        QSignalSpy closed(&outsider, &QWebSocket::disconnected);
        outsider.open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(m_agent.port())));
        QTRY_COMPARE(outsider.state(), QAbstractSocket::ConnectedState);
        outsider.sendTextMessage(QStringLiteral(R"({"event": "RegisterPackageV2", "uuid": "%1", "token": "%2"})")
                                     .arg(kUuid, token));
        QTRY_COMPARE(closed.size(), 1);
    }
    QVERIFY(PackageLogCapture::logged(QStringLiteral("warning [dispatchEvent] registration refused")));
    // The refused attempts must not have used up the launch: the program's own registration, sent
    // next with an empty token, still has to succeed.
    QVERIFY(!impl().hasRegistered(kUuid));
    m_control.queue(kUuid, QJsonObject{{QStringLiteral("do"), QStringLiteral("register")}, {QStringLiteral("token"), QString()}});
    QTRY_VERIFY(impl().hasRegistered(kUuid));
}

// The command server's secret reaches the delivered package granted the
// port in its environment, never on its command line; the same uuid from a
// local file gets none.
void TestPackagesFacade::runSecretOnlyForDeliveredPackage_data()
{
    QTest::addColumn<bool>("delivered");
    QTest::newRow("from the store") << true;
    QTest::newRow("from a local file") << false;
}

void TestPackagesFacade::runSecretOnlyForDeliveredPackage()
{
    QFETCH(bool, delivered);
    // Set before the installation, because the package is launched during it and the port and
    // secret are handed over at the start. A port of 0 would be granted to nobody.
    m_system->setAppInfo(KxAppInfo{QStringLiteral("en"), QStringLiteral("mac"), QStringLiteral("14"),
                                   QStringLiteral("1.0"), 40000});
    m_system->setGatewayPort(m_agent.port());
    const QString source = sourcePackage(QStringLiteral("clock"), kClock);
    QList<int> results;
    // The callback has run by the time the call returns, which is why the results are compared at
    // once.
    m_system->installPackage(kClock, source, delivered, [&results](int result) { results.append(result); });
    QCOMPARE(results, QList<int>{200});
    QCOMPARE(impl().repository.isPackageDelivered(kClock), delivered);
    // Kept across a restart in packages.repo.
    QCOMPARE(readFile(packagesFolder() + QStringLiteral("/packages.repo")).contains("\"delivered\":true"), delivered);
    const qint64 pid = impl().runtimeContainer.processId(kClock);
    QVERIFY(pid > 0);
    const QByteArray secret = RemoteRunSecret::value();
    const QByteArray cmdline = readFile(QStringLiteral("/proc/%1/cmdline").arg(pid));
    // Shows that the command line was really read; an empty result would pass the next check for
    // the wrong reason.
    QVERIFY(cmdline.contains("-info"));
    QVERIFY(!cmdline.contains(secret));
    // Entries in environ are separated by NUL bytes. Comparing whole entries demands the exact
    // variable name together with the exact value.
    const QList<QByteArray> environment = readFile(QStringLiteral("/proc/%1/environ").arg(pid)).split('\0');
    QCOMPARE(environment.contains(QByteArray(KxPackageSystem::kRunSecretVariable) + '=' + secret), delivered);
}

void TestPackagesFacade::registrationFromOutside()
{
    // An installed package that this system did not launch.
    const QString folder = sourcePackage(QStringLiteral("outside"), kUuid);
    // Known to the repository but never started, so no process exists that the connection could
    // belong to.
    QVERIFY(impl().repository.parsePackageConfigInfo(folder, kUuid, QStringLiteral("en")));
    QWebSocket client;
    QSignalSpy closed(&client, &QWebSocket::disconnected);
    client.open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(m_agent.port())));
    QTRY_COMPARE(client.state(), QAbstractSocket::ConnectedState);
    client.sendTextMessage(QStringLiteral(R"({"event": "RegisterPackageV2", "uuid": "%1", "token": "%2"})")
                               .arg(kUuid, LaunchToken::make()));
    QTRY_COMPARE(closed.size(), 1);
    QCOMPARE(m_system->pendingCount(), 0);
    QVERIFY(PackageLogCapture::logged(QStringLiteral("warning [dispatchEvent] registration refused")));
}

void TestPackagesFacade::installs()
{
    const QString source = sourcePackage(QStringLiteral("install"), kUuid);
    QList<int> results;
    m_system->installPackage(kUuid, source, false, [&results](int result) { results.append(result); });
    QCOMPARE(results, QList<int>{200});
    QVERIFY(StoreWrites::fileExists(packagesFolder() + QStringLiteral("/") + kUuid + QStringLiteral("/PackageConfig.json")));
    QVERIFY(readFile(packagesFolder() + QStringLiteral("/packages.repo")).contains(kUuid.toUtf8()));
    QVERIFY(m_system->findPackageById(kUuid));
    QCOMPARE(m_system->queryPackageVersion(kUuid), QStringLiteral("1.0"));
    // The callback is let go after its one call, so a later installation can't report to an
    // earlier caller.
    QVERIFY(impl().installCallback == nullptr);
}

void TestPackagesFacade::failedInstallLeavesNothing()
{
    // The manifest names a program that isn't in the package, so the files can be installed but
    // every launch fails.
    const QString source = sourcePackage(QStringLiteral("broken"), kUuid, {}, QStringLiteral("bin/none"));
    // Taken before the installation so that the file can be compared byte for byte afterwards; it
    // reads as empty if there is none yet.
    const QByteArray repoBefore = readFile(packagesFolder() + QStringLiteral("/packages.repo"));
    QList<int> results;
    m_system->installPackage(kUuid, source, false, [&results](int result) { results.append(result); });
    QCOMPARE(results, QList<int>{404});
    QVERIFY(StoreWrites::fileAbsent(packagesFolder() + QStringLiteral("/") + kUuid));
    QVERIFY(!m_system->findPackageById(kUuid));
    QCOMPARE(readFile(packagesFolder() + QStringLiteral("/packages.repo")), repoBefore);
    QVERIFY(PackageLogCapture::logged(QStringLiteral("debug [launchPackage] retry launch package 2")));
    QVERIFY(PackageLogCapture::logged(QStringLiteral("critical [KxPackageSystem][installPackage][launchPackageFromDir not success] 404")));
}

void TestPackagesFacade::uninstallRemovesEverything()
{
    // The fixture ends when told to leave, so the removal need not wait for a timeout.
    const QString source = sourcePackage(QStringLiteral("removed"), kUuid, {{QStringLiteral("exitOnLeave"), true}});
    QList<int> results;
    m_system->installPackage(kUuid, source, false, [&results](int result) { results.append(result); });
    QCOMPARE(results, QList<int>{200});
    const qint64 pid = impl().runtimeContainer.processId(kUuid);
    QVERIFY(processAlive(pid));

    // Two placed widgets with their key faces, and the package's settings.
    const QString widget = kUuid + QStringLiteral(".widget");
    for (const QString& context : {QStringLiteral("c1"), QStringLiteral("c2")}) {
        // Instances and faces are entered directly and not through widgetWillAppear, so the
        // program hears nothing of them and the leave message stays the first event on its record.
        impl().repository.insertWidget(context, widget, QJsonObject());
        impl().displayViewInteractor.viewWillAppear(context, 1, 1);
    }
    impl().repository.updatePackageSettings(kUuid, {{QStringLiteral("secret"), QStringLiteral("s")}});
    // Confirms that the settings did reach the credential store; otherwise finding it empty after
    // the removal would prove nothing.
    QCOMPARE(m_keychain.entries.size(), 1);

    // A program of the same name that the application did not start.
    const QString strangerFolder = m_sources.filePath(QStringLiteral("stranger"));
    // Has the same file name as the package's program, so that ending processes by name instead of
    // by id would hit it and be noticed.
    const QString stranger = makeProgram(strangerFolder, {{QStringLiteral("onStart"), QStringLiteral("silent")}});
    QCOMPARE(QFileInfo(stranger).fileName(), QStringLiteral("fixture"));
    QProcess other;
    other.start(stranger, {QStringLiteral("-port"), QStringLiteral("1")});
    QVERIFY(other.waitForStarted());

    results.clear();
    m_system->uninstallPackage(kUuid, [&results](int result) { results.append(result); });
    // A removal reports 201 where an installation reports 200.
    QCOMPARE(results, QList<int>{201});
    // The package heard it first, and ended.
    const QStringList events = recordedEvents(recordOf(source));
    QVERIFY(!events.isEmpty());
    QCOMPARE(events.first(), QStringLiteral("applicationWillTerminate"));
    QVERIFY(!processAlive(pid));
    // Its instances are gone and their faces suspended.
    QVERIFY(impl().repository.queryExistedWidgetContextListByPackage(kUuid).isEmpty());
    for (const QString& context : {QStringLiteral("c1"), QStringLiteral("c2")}) {
        // The face itself remains known, but there is no picture to capture from it any more.
        QVERIFY(impl().displayViewInteractor.contains(context));
        QVERIFY(impl().displayViewInteractor.captureView(context).isNull());
        QVERIFY(!m_system->isWidgetContained(context));
    }
    // Its folder, record, entry in packages.repo and settings are gone.
    QVERIFY(StoreWrites::fileAbsent(packagesFolder() + QStringLiteral("/") + kUuid));
    QVERIFY(!m_system->findPackageById(kUuid));
    QVERIFY(!readFile(packagesFolder() + QStringLiteral("/packages.repo")).contains(kUuid.toUtf8()));
    QVERIFY(m_keychain.entries.isEmpty());
    QVERIFY(impl().leaving.isEmpty());
    // The other program of that name still runs.
    QCOMPARE(other.state(), QProcess::Running);
    // Ended by hand, so that the QProcess isn't destroyed while its program still runs.
    other.kill();
    other.waitForFinished();
}

void TestPackagesFacade::relaunchLeavesOneProcess()
{
    const QString folder = sourcePackage(QStringLiteral("relaunch"), kUuid);
    QCOMPARE(m_system->launchPackageFromDir(folder, kUuid), 200);
    const qint64 first = impl().runtimeContainer.processId(kUuid);
    // Launching a package that is already running replaces its program: the old process must be
    // gone when the call returns.
    QCOMPARE(m_system->launchPackage(kUuid), 200);
    const qint64 second = impl().runtimeContainer.processId(kUuid);
    QVERIFY(first != second);
    QVERIFY(!processAlive(first));
    QVERIFY(processAlive(second));
    // Both launches append to the same record, because the package was prepared only once.
    QCOMPARE(recordedPids(recordOf(folder)).size(), 2);
}

void TestPackagesFacade::terminateAndQueries()
{
    const QString folder = sourcePackage(QStringLiteral("queries"), kUuid);
    QVERIFY(impl().repository.parsePackageConfigInfo(folder, kUuid, QStringLiteral("en")));
    impl().refreshSupportedWidgets();
    QVERIFY(m_system->findSupportedWidget(kUuid + QStringLiteral(".widget")));
    // Widget uuids are compared with regard to case.
    QVERIFY(!m_system->findSupportedWidget(kUuid.toUpper() + QStringLiteral(".WIDGET")));
    QVERIFY(!m_system->isWidgetContained(QStringLiteral("never placed")));
    QVERIFY(!m_system->removeDisplayView(QStringLiteral("no face")));
    QCOMPARE(m_system->queryWidgetListJson(IPackageSystemUseCases::SingleActionWidgets).size(), 1);
    // Nothing runs, yet the record goes.
    QCOMPARE(m_system->terminatePackage(kUuid), 404);
    QVERIFY(!m_system->findPackageById(kUuid));
}

void TestPackagesFacade::pageRegistersWithinWait()
{
    const QString folder = m_sources.filePath(QStringLiteral("page"));
    // Built by hand, since sourcePackage would put a program and its manifest into the folder. A
    // page left from an earlier use goes first.
    QDir(folder).removeRecursively();
    QVERIFY(!makePage(folder).isEmpty());
    QVERIFY(writeJson(folder + QStringLiteral("/PackageConfig.json"),
                      manifest(kUuid, QStringLiteral("web"), QStringLiteral("index.html"))));
    // The page starts the web engine first: a generous wait.
    impl().registerTimeout = 30000;
    QCOMPARE(m_system->launchPackageFromDir(folder, kUuid), 200);
    QCOMPARE(m_system->pendingCount(), 0);
    QVERIFY(impl().runtimeContainer.isRunning(kUuid));
    // A page is no program; leaving closes it at once.
    QCOMPARE(m_system->notifyPackageToLeave(kUuid), -1);
    QVERIFY(!impl().runtimeContainer.isRunning(kUuid));
}

void TestPackagesFacade::leaveAnswers_data()
{
    QTest::addColumn<bool>("exitOnLeave");
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("answer");
    // 0 means that the program ended in time, 1 that the wait ran out. Only the second row sits
    // through the whole wait, so only that one shortens it.
    QTest::newRow("ends when told") << true << 1.0 << 0;
    QTest::newRow("stays") << false << 0.1 << 1;
}

void TestPackagesFacade::leaveAnswers()
{
    QFETCH(bool, exitOnLeave);
    QFETCH(double, scale);
    QFETCH(int, answer);
    const QString folder = sourcePackage(QStringLiteral("leave"), kUuid, {{QStringLiteral("exitOnLeave"), exitOnLeave}});
    QCOMPARE(m_system->launchPackageFromDir(folder, kUuid), 200);
    // Set after the launch, so that the registration keeps its full wait and just the wait for the
    // exit is shortened.
    OrvClock::setScale(scale);
    QCOMPARE(m_system->notifyPackageToLeave(kUuid), answer);
    // The whole list is compared: the package is told exactly once and hears nothing else.
    QCOMPARE(recordedEvents(recordOf(folder)), QStringList{QStringLiteral("applicationWillTerminate")});
    QCOMPARE(PackageLogCapture::logged(QStringLiteral("warning [notifyPackageToLeave] Wait package exit timeout")),
             answer == 1);
}

void TestPackagesFacade::failedUninstallKillsNothing()
{
    // Known to the repository, but with no folder among the installed packages.
    const QString folder = sourcePackage(QStringLiteral("unremovable"), kUuid);
    // Launched straight from the source folder, so the packages folder holds nothing to remove and
    // the removal must fail.
    QCOMPARE(m_system->launchPackageFromDir(folder, kUuid), 200);
    OrvClock::setScale(0.1);
    const qint64 pid = impl().runtimeContainer.processId(kUuid);
    const QString stranger = makeProgram(m_sources.filePath(QStringLiteral("stranger2")),
                                         {{QStringLiteral("onStart"), QStringLiteral("silent")}});
    QProcess other;
    other.start(stranger, {QStringLiteral("-port"), QStringLiteral("1")});
    QVERIFY(other.waitForStarted());

    QList<int> results;
    m_system->uninstallPackage(kUuid, [&results](int result) { results.append(result); });
    QCOMPARE(results, QList<int>{404});
    QVERIFY(PackageLogCapture::logged(QStringLiteral("warning uninstall failed!")));
    QVERIFY(PackageLogCapture::logged(QStringLiteral("critical Unable to uninstall")));
    // The name is quoted in the log line, so the check depends on that exact output.
    QVERIFY(PackageLogCapture::logged(QStringLiteral("debug m_impl->runtimeContainer.killProcess \"fixture\" false")));
    // The package's own program was stopped; the other one lives on.
    QVERIFY(!processAlive(pid));
    QCOMPARE(other.state(), QProcess::Running);
    // The record stays after a failure, so the package is still known and can be launched or
    // removed later.
    QVERIFY(m_system->findPackageById(kUuid));
    QVERIFY(impl().leaving.isEmpty());
    other.kill();
    other.waitForFinished();
}

void TestPackagesFacade::destructionStopsPackages()
{
    const QString folder = sourcePackage(QStringLiteral("destroyed"), kUuid);
    QCOMPARE(m_system->launchPackageFromDir(folder, kUuid), 200);
    const qint64 pid = impl().runtimeContainer.processId(kUuid);
    // Still attached to the package server while it goes.
    m_system.reset();
    // No events are processed between the reset and this line, so the adapter never uses the
    // pointer to the destroyed system.
    m_adapter.target = nullptr;
    QVERIFY(!processAlive(pid));
    QTRY_VERIFY(recordedClose(recordOf(folder)) || !processAlive(pid));
    // Lets the event loop run a little longer, so that anything still queued for the lost
    // connection is delivered now, with no system behind the adapter, and a crash would fall into
    // this case.
    QTest::qWait(50);
}

ORV_WEBENGINE_TEST_MAIN(TestPackagesFacade)
#include "tst_packages_facade.moc"
