// The installed packages over the life of the application, with the fixture
// package program and page over the real package server: the start-up launch
// and its bound, crash recovery with the placed widgets shown again, the
// packages that are meant to end, sleep and wake-up of page packages, and the
// leave notice at quit.

#include "ForwardingPackageSystem.h"
#include "PackageFixture.h"
#include "PackageLogCapture.h"
#include "WebEngineTestMain.h"
#include "plugins/widgetpackage/WidgetPageProfiles.h"

#include "base/KxVantorAttr.h"
#include "base/OrvCredentialStore.h"
#include "plugins/KxVantorPluginSystem.h"
#include "plugins/PluginSystemParts.h"
#include "plugins/packagesystem/KxPackageSystem.h"
#include "plugins/packagesystem/KxPackageSystemImpl.h"
#include "plugins/packagesystem/KxWebSocketAgent.h"
#include "plugins/packagesystem/PackageSecretDataManager.h"
#include "profiles/profileservices/IPluginInfoSource.h"
#include "profiles/profileservices/KxProfileController.h"
#include "profiles/profileservices/PluginInfo.h"
#include "profiles/profileservices/PluginInfoQueryService.h"

#include "settings/OrvPlistFormat.h"
#include "tasks/PluginTaskCommand.h"

#include "OrvClock.h"
#include "OrvPaths.h"
#include "StoredSettings.h"
#include "StoreWrites.h"
#include "TestHome.h"

#include <QtCore/QSettings>

#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QPixmap>
#include <QtTest/QTest>
#include <QtWidgets/QLabel>

using namespace PackageFixture;

namespace {

// The first two are installed as programs, the third as a page.
const QString kFirst = QStringLiteral("com.orvane.first");
const QString kSecond = QStringLiteral("com.orvane.second");
const QString kPage = QStringLiteral("com.orvane.page");

// The manifest written by install() and the categories used by the cases both come from here, so
// they match.
QString widgetOf(const QString& uuid)
{
    return uuid + QStringLiteral(".widget");
}

// Placed actions as the profile keeps them: by id and by category.
class PlacedActions : public IPluginInfoSource
{
public:
    // Returns a copy that the caller owns, so changing it leaves the placed action alone. An
    // unknown id gives null.
    std::unique_ptr<PluginInfo> queryExistedPluginInfo(const QString& id) override
    {
        for (const auto& info : infos) {
            if (info->id == id)
                return std::make_unique<PluginInfo>(*info);
        }
        return nullptr;
    }
    // The pointers still belong to infos and are valid only until it is cleared, which init() does
    // before the next case. The order is the order of placing.
    QList<PluginInfo*> queryPluginListByCategory(const QString& category) const override
    {
        QList<PluginInfo*> list;
        for (const auto& info : infos) {
            if (info->category == category)
                list.append(info.get());
        }
        return list;
    }
    // Elements are held by pointer, so their addresses stay the same when the vector grows and
    // lists handed out earlier remain usable.
    void place(const QString& id, const QString& category, int layout)
    {
        auto info = std::make_unique<PluginInfo>();
        info->id = id;
        info->category = category;
        info->layout = layout;
        infos.push_back(std::move(info));
    }

    std::vector<std::unique_ptr<PluginInfo>> infos;
};

// The frames the package's newest program received, as objects.
QList<QJsonObject> framesOfLastLaunch(const QString& recordPath)
{
    QList<QJsonObject> frames;
    for (const QJsonObject& line : recorded(recordPath)) {
        // The record goes on over restarts, and a line with "args" marks a new start. From args,
        // A, B, args, C only C is left.
        if (line.contains(QStringLiteral("args")))
            frames.clear();
        else if (line.contains(QStringLiteral("frame")))
            frames.append(QJsonDocument::fromJson(line.value(QStringLiteral("frame")).toString().toUtf8()).object());
    }
    return frames;
}

// Counts the process ids in the record: a package started once and restarted once gives 2.
int launchCount(const QString& recordPath)
{
    return int(recordedPids(recordPath).size());
}

} // namespace

// One package server runs for all cases, while the package system is made anew for those that call
// makeSystem(). A typical case installs packages, makes the system, launches, and then steers the
// fixture programs through the control server. Results are read from three places: the system's
// internals, the record files the programs write, and the captured log. Programs run as separate
// processes, so what they do is waited for with the QTRY macros, while what a call finishes before
// returning is checked at once.
class TestPackagesLifecycle : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void startupWithNothingInstalled();
    void startupWaitsForEveryPackage();
    void startupIsBounded();
    void crashRecoveryRestoresWidgets();
    void maxRetryOnlyClearsEffects();
    void crashesAgainDuringRecovery();
    void crashDuringInstallation();
    void endsThatAreRecovered_data();
    void endsThatAreRecovered();
    void packagesMeantToEnd_data();
    void packagesMeantToEnd();
    void sleepAndWakeStopOnlyPages();
    void sleepAndWakeWithProgramsOnly();
    void pageThatDoesNotComeBack();
    void shutdownTellsEveryPackage();
    void throughThePluginSystem();

private:
    // Puts a package into the packages folder and packages.repo, as an
    // installation leaves it; "web" makes a page package.
    void install(const QString& uuid, const QJsonObject& config = {}, const QString& type = QStringLiteral("bin"));
    void makeSystem();
    // Valid only between makeSystem() and cleanup(), since it goes through m_system.
    KxPackageSystem::Impl& impl() { return *m_system->m_impl; }
    QString folderOf(const QString& uuid) const { return OrvPaths::path(OrvPaths::Packages) + QLatin1Char('/') + uuid; }
    // Depends only on the package's folder, so a restarted program adds to the same record and
    // launches can be counted.
    QString record(const QString& uuid) const { return recordOf(folderOf(uuid)); }
    // Starts the installed packages and waits for them.
    void launchAll();

    KxWebSocketAgent m_agent;
    // The server keeps this one pointer for the whole run, and only its target changes from case
    // to case.
    ForwardingPackageSystem m_adapter;
    ControlServer m_control;
    PlacedActions m_placed;
    // Collects the entries of the current case, because packages.repo is written whole on every
    // installation and must list the earlier packages too.
    QJsonArray m_repo;
    // Declared last so that it is destroyed first: its query service holds a plain pointer to
    // m_placed.
    std::unique_ptr<KxPackageSystem> m_system;
};

void TestPackagesLifecycle::initTestCase()
{
    // Comes first so that the server and the paths used later already see the temporary home.
    useTemporaryHome();
    PackageLogCapture::start();
    m_agent.init();
    QVERIFY(m_agent.port() > 0);
    m_agent.setupPackageSystem(&m_adapter);
}

void TestPackagesLifecycle::cleanupTestCase()
{
    // The adapter is taken away from the server while both still exist.
    m_agent.setupPackageSystem(nullptr);
    PackageLogCapture::stop();
}

void TestPackagesLifecycle::init()
{
    OrvClock::setScale(1.0);
    // No write of the case before lands in this one's folder.
    QVERIFY(StoreWrites::removeFolder(OrvPaths::path(OrvPaths::Packages)));
    QDir().mkpath(OrvPaths::path(OrvPaths::Packages));
    m_control.clear();
    m_placed.infos.clear();
    // The packages folder was just removed, so entries kept from an earlier case would name
    // folders that are gone.
    m_repo = QJsonArray();
    // The captured lines are shared by all cases. Without this, a check that something was not
    // logged could fail on an earlier case's line.
    PackageLogCapture::lines().clear();
}

void TestPackagesLifecycle::cleanup()
{
    // Detached before the system goes, so that a message arriving while the programs are being
    // ended is not passed to an object in destruction.
    m_adapter.target = nullptr;
    m_system.reset();
    // A failed check leaves a case early, so the scale is put back here and not at the end of the
    // cases that change it.
    OrvClock::setScale(1.0);
}

// The configuration goes to the fixture program only. For "web" it is not used, because makePage()
// gets just the folder.
void TestPackagesLifecycle::install(const QString& uuid, const QJsonObject& config, const QString& type)
{
    const QString folder = folderOf(uuid);
    QJsonObject fixture = config;
    // The control name lets the program fetch the commands queued for it, and the record path
    // tells it where to note its starts and frames.
    fixture.insert(QStringLiteral("control"), m_control.name());
    fixture.insert(QStringLiteral("record"), record(uuid));
    QFile::remove(record(uuid));
    // Relative to the package folder, and it must name what makeProgram() or makePage() puts
    // there, since the manifest gives it as the runtime target.
    QString target = QStringLiteral("bin/fixture");
    if (type == QLatin1String("web")) {
        target = QStringLiteral("index.html");
        QVERIFY(!makePage(folder).isEmpty());
    } else {
        QVERIFY(!makeProgram(folder, fixture).isEmpty());
    }
    // The widget has two states, so state 1 is a valid choice beside the initial 0. The crash
    // recovery case needs that to tell a restored state from a fresh one.
    const QJsonObject manifest{
        {QStringLiteral("Name"), uuid},
        {QStringLiteral("UUID"), uuid},
        {QStringLiteral("Version"), QStringLiteral("1.0")},
        {QStringLiteral("Runtime"),
         QJsonObject{{QStringLiteral("mac"), QJsonObject{{QStringLiteral("type"), type}, {QStringLiteral("target"), target}}}}},
        {QStringLiteral("Widgets"),
         QJsonArray{QJsonObject{{QStringLiteral("UUID"), widgetOf(uuid)},
                                {QStringLiteral("Name"), QStringLiteral("Widget")},
                                {QStringLiteral("States"), QJsonArray{QJsonObject{{QStringLiteral("Title"), QStringLiteral("One")}},
                                                                      QJsonObject{{QStringLiteral("Title"), QStringLiteral("Two")}}}}}}}};
    QVERIFY(writeJson(folder + QStringLiteral("/PackageConfig.json"), manifest));
    m_repo.append(QJsonObject{{QStringLiteral("uuid"), uuid}, {QStringLiteral("rootPath"), folder}});
    QVERIFY(writeJson(OrvPaths::path(OrvPaths::Packages) + QStringLiteral("/packages.repo"),
                      QJsonObject{{QStringLiteral("packages"), m_repo}}));
}

// Called after the installations in these cases. The secrets get a credential store in memory, so
// a run leaves nothing in the user's own store.
void TestPackagesLifecycle::makeSystem()
{
    m_system = std::make_unique<KxPackageSystem>(nullptr, []() {
        return std::make_unique<PackageSecretDataManager>(
            [](const QString&) { return std::make_unique<OrvMemoryCredentialStore>(); });
    });
    // Must be set before a launch: the programs register through the server, and the server
    // reaches the system only through the adapter.
    m_adapter.target = m_system.get();
    // Recovery learns from here which actions are placed and with which layout.
    m_system->setWidgetInfoQueryService(std::make_shared<PluginInfoQueryService>(&m_placed));
}

// The count is checked right after the call, so the call back has to come before
// launchExistedPackages() returns, and exactly once. The lambda holds a reference to a local,
// which a later call would outlive.
void TestPackagesLifecycle::launchAll()
{
    int called = 0;
    m_system->launchExistedPackages(m_agent.port(), [&called]() { ++called; });
    QCOMPARE(called, 1);
}

void TestPackagesLifecycle::startupWithNothingInstalled()
{
    makeSystem();
    int called = 0;
    m_system->launchExistedPackages(m_agent.port(), [&called]() { ++called; });
    // The call back must come even with nothing to wait for, otherwise a start-up that depends on
    // it would hang.
    QCOMPARE(called, 1);
    QCOMPARE(impl().gatewayPort, m_agent.port());
    QVERIFY(impl().launches.empty());
    // The function name begins both lines about the wait, so this shows that no wait was even
    // begun.
    QVERIFY(!PackageLogCapture::logged(QStringLiteral("info ") + QLatin1String("virtual void KxPackageSystem::launchExistedPackages")));
}

void TestPackagesLifecycle::startupWaitsForEveryPackage()
{
    install(kFirst);
    install(kSecond);
    makeSystem();
    // A stale widget list shows that the list is read again before the call back.
    impl().supportedWidgets.clear();
    // Filled inside the call back, so it shows the state at that moment. Checks after the return
    // would also pass if registration came slightly later than the call back.
    QList<bool> seen;
    m_system->launchExistedPackages(m_agent.port(), [this, &seen]() {
        seen << impl().hasRegistered(kFirst) << impl().hasRegistered(kSecond)
             << m_system->findSupportedWidget(widgetOf(kFirst)) << m_system->findSupportedWidget(widgetOf(kSecond));
    });
    QCOMPARE(seen, (QList<bool>{true, true, true, true}));
    QVERIFY(PackageLogCapture::logged(QStringLiteral("info virtual void KxPackageSystem::launchExistedPackages(int, std::function<void ()>) "
                                                     "Wait all package instances launch.")));
    QVERIFY(PackageLogCapture::logged(QStringLiteral("info virtual void KxPackageSystem::launchExistedPackages(int, std::function<void ()>) "
                                                     "All package instances did launch.")));
    // Each got the package server's port.
    const QStringList arguments = recordedArguments(record(kSecond));
    // The port is the argument that follows its flag.
    QCOMPARE(arguments.value(arguments.indexOf(QStringLiteral("-port")) + 1), QString::number(m_agent.port()));
}

// One package starts but doesn't register. The start-up must give up on it after a while, still
// call back once, and leave the other package working.
void TestPackagesLifecycle::startupIsBounded()
{
    OrvClock::setScale(0.1);
    install(kFirst, {{QStringLiteral("onStart"), QStringLiteral("silent")}});
    install(kSecond);
    makeSystem();
    QElapsedTimer timer;
    timer.start();
    launchAll();
    // The timer counts real time, not scaled time, so this is a loose ceiling that leaves room for
    // slow process starts.
    QVERIFY(timer.elapsed() < 3000);
    QVERIFY(PackageLogCapture::logged(QStringLiteral("warning [launchExistedPackages] package did not register in time \"com.orvane.first\"")));
    QVERIFY(!PackageLogCapture::logged(QStringLiteral("warning [launchExistedPackages] package did not register in time \"com.orvane.second\"")));

    // The other package is served normally.
    QCOMPARE(m_system->widgetWillAppear(QStringLiteral("S1"), QJsonObject{{QStringLiteral("category"), widgetOf(kSecond)},
                                                                         {QStringLiteral("w"), 1},
                                                                         {QStringLiteral("h"), 1}}),
             0);
    // The returned 0 covers only the call. The entry in the record shows that the event went
    // through the server to the program.
    QTRY_COMPARE(recordedEvents(record(kSecond)).value(0), QStringLiteral("widgetWillAppear"));
    // A late registration of the silent one still counts.
    m_control.queue(kFirst, QJsonObject{{QStringLiteral("do"), QStringLiteral("register")}});
    // This works only if the silent program was left running when its wait ended.
    QTRY_VERIFY(impl().hasRegistered(kFirst));
}

void TestPackagesLifecycle::crashRecoveryRestoresWidgets()
{
    install(kFirst);
    makeSystem();
    launchAll();
    // The appearance data has no layout. The layouts expected after the crash can therefore come
    // only from the placed actions set below.
    for (const QString& id : {QStringLiteral("C1"), QStringLiteral("C2")}) {
        QCOMPARE(m_system->widgetWillAppear(id, QJsonObject{{QStringLiteral("category"), widgetOf(kFirst)},
                                                            {QStringLiteral("w"), 1},
                                                            {QStringLiteral("h"), 1}}),
                 0);
    }
    // Only C1 is changed, so the restored widgets must differ: C1 comes back with state 1 and
    // layout 4, C2 with state 0 and layout 5.
    impl().repository.updateWidgetCurrentState(QStringLiteral("C1"), 1);
    impl().repository.updateWidgetPayload(QStringLiteral("C1"), QJsonObject{{QStringLiteral("v"), 1}});
    m_placed.place(QStringLiteral("C1"), widgetOf(kFirst), 4);
    m_placed.place(QStringLiteral("C2"), widgetOf(kFirst), 5);
    // Two widgets with two events each. Waiting for all four keeps late traffic of the first
    // launch out of the log and record checked after the crash.
    QTRY_COMPARE(recordedEvents(record(kFirst)).size(), 4);
    PackageLogCapture::lines().clear();

    m_control.queue(kFirst, QJsonObject{{QStringLiteral("do"), QStringLiteral("crash")}});
    // Two reports of the one end, each recovered.
    QTRY_COMPARE(PackageLogCapture::lines().filter(QStringLiteral("debug KxPackageSystem::doWhenCrashed")).size(), 2);
    // Not an exact count, since both reports may start the program. For the same reason the frames
    // are taken from the newest launch only.
    QTRY_VERIFY(launchCount(record(kFirst)) >= 2);
    // Turns each frame into "event context state layout", with -1 for a number the payload lacks.
    // A settings frame for C1 becomes "didReceiveWidgetSettings C1 -1 -1", while its appearance
    // becomes "widgetWillAppear C1 1 4".
    auto restored = [this]() {
        const QList<QJsonObject> frames = framesOfLastLaunch(record(kFirst));
        QStringList seen;
        for (const QJsonObject& frame : frames) {
            const QJsonObject payload = frame.value(QStringLiteral("payload")).toObject();
            seen.append(QStringLiteral("%1 %2 %3 %4")
                            .arg(frame.value(QStringLiteral("event")).toString(), frame.value(QStringLiteral("context")).toString())
                            .arg(payload.value(QStringLiteral("state")).toInt(-1))
                            .arg(payload.value(QStringLiteral("layout")).toInt(-1)));
        }
        return seen;
    };
    QTRY_VERIFY(restored().size() >= 4);
    const QStringList frames = restored();
    // Only the first four are compared, so further frames after them do no harm. The order counts:
    // a widget appears before its settings arrive, and C1 comes before C2.
    QCOMPARE(frames.mid(0, 4), (QStringList{QStringLiteral("widgetWillAppear C1 1 4"), QStringLiteral("didReceiveWidgetSettings C1 -1 -1"),
                                            QStringLiteral("widgetWillAppear C2 0 5"), QStringLiteral("didReceiveWidgetSettings C2 -1 -1")}));
    QVERIFY(impl().hasRegistered(kFirst));
    // Giving up on a package is logged as critical, so this shows that neither recovery ended that
    // way.
    QVERIFY(!PackageLogCapture::logged(QStringLiteral("critical")));
    // The settings the package receives are the stored ones.
    QCOMPARE(framesOfLastLaunch(record(kFirst)).at(1).value(QStringLiteral("payload")).toObject(),
             (QJsonObject{{QStringLiteral("v"), 1}}));
}

void TestPackagesLifecycle::maxRetryOnlyClearsEffects()
{
    install(kFirst);
    makeSystem();
    launchAll();
    m_system->widgetWillAppear(QStringLiteral("C1"), QJsonObject{{QStringLiteral("category"), widgetOf(kFirst)},
                                                                 {QStringLiteral("w"), 1},
                                                                 {QStringLiteral("h"), 1}});
    m_placed.place(QStringLiteral("C1"), widgetOf(kFirst), 0);
    QPixmap red(8, 8);
    red.fill(Qt::red);
    // Puts a visible key press effect on the widget, so there is something for the crash handling
    // to clear.
    impl().displayViewInteractor.keyPressEffect(QStringLiteral("C1"), red);
    QLabel* effect = m_system->requestDisplayView(QStringLiteral("C1"))->findChild<QLabel*>(QStringLiteral("lblEffect"));
    // isHidden() tells the label's own state. isVisible() would be false here in any case while
    // the view around it is not on screen.
    QVERIFY(!effect->isHidden());

    // The signal is sent by hand with 3, which leads to the giving-up branch. The real program
    // keeps running, so a count above 1 below would mean a start that should not happen.
    emit impl().runtimeContainer.crashed(kFirst, 3);
    QTRY_VERIFY(PackageLogCapture::logged(QStringLiteral("critical FIXME: KxPackageSystem::doWhenCrashed: MAX RETRY \"com.orvane.first\"")));
    QVERIFY(effect->isHidden());
    // Gives an unwanted restart time to show up in the record before the count is read.
    QTest::qWait(100);
    QCOMPARE(launchCount(record(kFirst)), 1);
}

void TestPackagesLifecycle::crashesAgainDuringRecovery()
{
    // The registration wait (5 s scaled to 500 ms) must outlast a program
    // that starts and ends at once even on a loaded machine: a program still
    // starting when the wait ends is stopped, not reported as ended.
    OrvClock::setScale(0.1);
    install(kFirst);
    install(kSecond);
    makeSystem();
    launchAll();
    // With the scaled bound the start-up may end before a slow program has registered, so
    // registration is waited for separately.
    QTRY_VERIFY(impl().hasRegistered(kFirst) && impl().hasRegistered(kSecond));
    // From now on every start of the first package's program ends at once.
    QVERIFY(writeJson(folderOf(kFirst) + QStringLiteral("/bin/fixture.json"),
                      QJsonObject{{QStringLiteral("onStart"), QStringLiteral("crash")},
                                  {QStringLiteral("record"), record(kFirst)},
                                  {QStringLiteral("control"), m_control.name()}}));
    PackageLogCapture::lines().clear();
    // The running program was started with the old configuration and ends on this command. The
    // programs started in its place read the new one.
    m_control.queue(kFirst, QJsonObject{{QStringLiteral("do"), QStringLiteral("crash")}});

    // The two reports of the end each give up after their three attempts;
    // the ends of the programs they start start nothing more.
    auto gaveUp = []() {
        return PackageLogCapture::lines().filter(QStringLiteral("critical FIXME: KxPackageSystem::doWhenCrashed: unable to launch")).size();
    };
    // Two series of three attempts at up to 500 ms make about 3 s of waiting alone, before process
    // starts, which is too close to the 5 s a plain QTRY_COMPARE allows.
    QTRY_COMPARE_WITH_TIMEOUT(gaveUp(), 2, 20000);
    const int launches = launchCount(record(kFirst));
    // A restart set off by one of the last ends would raise one of the two counts during this
    // pause.
    QTest::qWait(300);
    QCOMPARE(gaveUp(), 2);
    QCOMPARE(launchCount(record(kFirst)), launches);
    // One start by launchAll() plus three attempts for each of the two reports gives 7. It is an
    // upper limit because a program stopped before it has written its record isn't counted.
    QVERIFY(launches <= 1 + 2 * 3);
    // Still 2 although several more programs have ended by now: an end during a recovery is noted
    // by the warning below and opens no recovery of its own.
    QCOMPARE(PackageLogCapture::lines().filter(QStringLiteral("debug KxPackageSystem::doWhenCrashed")).size(), 2);
    QVERIFY(PackageLogCapture::logged(QStringLiteral("warning [doWhenCrashed] ended again during its recovery")));

    // The other package is served as before.
    QVERIFY(impl().hasRegistered(kSecond));
    QCOMPARE(m_system->widgetWillAppear(QStringLiteral("S1"), QJsonObject{{QStringLiteral("category"), widgetOf(kSecond)},
                                                                         {QStringLiteral("w"), 1},
                                                                         {QStringLiteral("h"), 1}}),
             0);
    QTRY_VERIFY(recordedEvents(record(kSecond)).contains(QStringLiteral("widgetWillAppear")));
}

void TestPackagesLifecycle::crashDuringInstallation()
{
    install(kFirst);
    makeSystem();
    launchAll();
    PackageLogCapture::lines().clear();
    // A set callback is what marks an installation as running, so an empty one is enough to take
    // that path.
    impl().installCallback = [](int) {};
    emit impl().runtimeContainer.crashed(kFirst, 1);
    QTRY_VERIFY(PackageLogCapture::logged(QStringLiteral("warning App Crash when installing package \"com.orvane.first\"")));
    // Cleared before the pause, so the checks below also cover a restart put off until the
    // installation is over.
    impl().installCallback = nullptr;
    QTest::qWait(100);
    QCOMPARE(launchCount(record(kFirst)), 1);
    QVERIFY(!PackageLogCapture::logged(QStringLiteral("debug [launchPackage]")));
}

// Ending without an error counts as well: a package program is expected to stay, so code 0 is
// recovered just like code 3.
void TestPackagesLifecycle::endsThatAreRecovered_data()
{
    QTest::addColumn<QJsonObject>("command");
    QTest::newRow("clean exit") << QJsonObject{{QStringLiteral("do"), QStringLiteral("exit")}, {QStringLiteral("code"), 0}};
    QTest::newRow("exit with a code") << QJsonObject{{QStringLiteral("do"), QStringLiteral("exit")}, {QStringLiteral("code"), 3}};
}

void TestPackagesLifecycle::endsThatAreRecovered()
{
    QFETCH(QJsonObject, command);
    install(kFirst);
    makeSystem();
    launchAll();
    m_control.queue(kFirst, command);
    // The first start and one restart make 2.
    QTRY_COMPARE(launchCount(record(kFirst)), 2);
    QTRY_VERIFY(impl().hasRegistered(kFirst));
}

// Two ways of telling a package to leave, which must both keep its end from being taken for a
// crash.
void TestPackagesLifecycle::packagesMeantToEnd_data()
{
    QTest::addColumn<bool>("uninstall");
    QTest::newRow("uninstallation") << true;
    QTest::newRow("shutdown broadcast") << false;
}

void TestPackagesLifecycle::packagesMeantToEnd()
{
    QFETCH(bool, uninstall);
    OrvClock::setScale(0.2);
    // Makes the program end by itself on the leave notice, so that its end is reported while the
    // system is still there to react.
    install(kFirst, {{QStringLiteral("exitOnLeave"), true}});
    makeSystem();
    launchAll();
    // Taken while the program is up, so that the end of this very process can be checked later.
    const qint64 pid = recordedPids(record(kFirst)).value(0);
    if (uninstall) {
        int result = 0;
        m_system->uninstallPackage(kFirst, [&result](int code) { result = code; });
        // The result is read right after the call, so the callback must have run before
        // uninstallPackage() returned. 201 is the code this case expects for a removal that
        // worked.
        QCOMPARE(result, 201);
    } else {
        m_system->shutdownBroadcast();
    }
    QTRY_VERIFY(!processAlive(pid));
    QTRY_VERIFY(PackageLogCapture::logged(QStringLiteral("info [doWhenCrashed] the package was told to leave, not started again")));
    // A restart would come only after the end was reported, so the count is read a little later.
    QTest::qWait(200);
    QCOMPARE(launchCount(record(kFirst)), 1);
}

void TestPackagesLifecycle::sleepAndWakeStopOnlyPages()
{
    install(kFirst);
    install(kPage, {}, QStringLiteral("web"));
    makeSystem();
    launchAll();
    QVERIFY(impl().hasRegistered(kPage));
    const qint64 pid = recordedPids(record(kFirst)).value(0);

    m_system->systemSleep();
    // The second call while asleep must change nothing, which the single suspend line below shows.
    m_system->systemSleep();
    QCOMPARE(PackageLogCapture::lines().filter(QStringLiteral("info >> suspend")).size(), 1);
    QVERIFY(!impl().runtimeContainer.isRunning(kPage));
    // The registration has to go together with the page. If it stayed, the wake-up could take the
    // page as back before it has connected again.
    QVERIFY(!impl().hasRegistered(kPage));
    QVERIFY(impl().runtimeContainer.isRunning(kFirst));
    // The same process id is still alive, so the program was kept running and not stopped and
    // started again.
    QVERIFY(processAlive(pid));

    m_system->systemWakeUp();
    // Checked without waiting: systemWakeUp() returns only after the page has registered again or
    // its time is up.
    QVERIFY(impl().hasRegistered(kPage));
    QVERIFY(impl().runtimeContainer.isRunning(kPage));
    QCOMPARE(PackageLogCapture::lines().filter(QStringLiteral("info >> resume")).size(), 1);
    QVERIFY(PackageLogCapture::logged(QStringLiteral("debug KxPackageSystem::systemWakeUp() EventLoop DONE")));
    QVERIFY(!PackageLogCapture::logged(QStringLiteral("critical")));
    QCOMPARE(launchCount(record(kFirst)), 1);

    // Wake-up without sleep does nothing.
    PackageLogCapture::lines().clear();
    m_system->systemWakeUp();
    QVERIFY(PackageLogCapture::lines().filter(QStringLiteral("systemWakeUp")).isEmpty());
}

void TestPackagesLifecycle::sleepAndWakeWithProgramsOnly()
{
    install(kFirst);
    makeSystem();
    launchAll();
    m_system->systemSleep();
    QVERIFY(impl().runtimeContainer.isRunning(kFirst));
    QElapsedTimer timer;
    timer.start();
    m_system->systemWakeUp();
    // The scale is 1.0 here, so a wake-up that waited for the program, which was not stopped and
    // won't register again, would last about 10 s.
    QVERIFY(timer.elapsed() < 1000);
    QVERIFY(PackageLogCapture::logged(QStringLiteral("debug KxPackageSystem::systemWakeUp() EventLoop DONE")));
    QVERIFY(!PackageLogCapture::logged(QStringLiteral("critical KxPackageSystem::systemWakeUp() unable to resume all")));
    QVERIFY(PackageLogCapture::lines().filter(QStringLiteral(">> suspend")).isEmpty());
}

void TestPackagesLifecycle::pageThatDoesNotComeBack()
{
    OrvClock::setScale(0.05);
    install(kFirst);
    install(kPage, {}, QStringLiteral("web"));
    // A page whose entry function never connects.
    QFile page(folderOf(kPage) + QStringLiteral("/index.html"));
    // Overwrites the page that install() made. The entry function still exists, so calling it is
    // no error, but nothing connects and the page stays unregistered.
    QVERIFY(page.open(QIODevice::WriteOnly | QIODevice::Truncate));
    page.write("<html><script>function connectCorvalenApp() {}</script></html>");
    page.close();
    makeSystem();
    launchAll();
    // The program may register after the (scaled) start-up bound: it still counts.
    QTRY_VERIFY(impl().hasRegistered(kFirst));
    // The launch still came back, because a page that stays silent is given up on like a silent
    // program.
    QVERIFY(!impl().hasRegistered(kPage));

    m_system->systemSleep();
    PackageLogCapture::lines().clear();
    QElapsedTimer timer;
    timer.start();
    m_system->systemWakeUp();
    // Bounded by the (scaled) 10000 ms; the others are unaffected and the
    // page stays loaded.
    QVERIFY(timer.elapsed() >= OrvClock::scaled(10000) - 50);
    QVERIFY(timer.elapsed() < 5000);
    QVERIFY(PackageLogCapture::logged(QStringLiteral("critical KxPackageSystem::systemWakeUp() unable to resume all")));
    QVERIFY(PackageLogCapture::logged(QStringLiteral("debug KxPackageSystem::systemWakeUp() EventLoop DONE")));
    // Running and registered are separate states: the page is loaded again although it has not
    // connected.
    QVERIFY(impl().runtimeContainer.isRunning(kPage));
    QVERIFY(impl().hasRegistered(kFirst));
    QVERIFY(impl().runtimeContainer.isRunning(kFirst));
}

void TestPackagesLifecycle::shutdownTellsEveryPackage()
{
    install(kFirst);
    install(kSecond);
    makeSystem();
    launchAll();
    m_system->shutdownBroadcast();
    // Compared as text with the whole frame, so an added field or space would fail as well.
    const QString leave = QStringLiteral(R"({"event":"applicationWillTerminate"})");
    for (const QString& uuid : {kFirst, kSecond}) {
        // The notice has to be the last entry, so nothing may be sent to the package after it.
        QTRY_VERIFY(!recorded(record(uuid)).isEmpty() && recorded(record(uuid)).last().value(QStringLiteral("frame")).toString() == leave);
    }
    const QList<qint64> pids = recordedPids(record(kFirst)) + recordedPids(record(kSecond));
    // One id per package means that neither was started again after the notice.
    QCOMPARE(pids.size(), 2);
    m_adapter.target = nullptr;
    // These programs are installed without exitOnLeave, so the case destroys the system itself and
    // then expects both processes to be gone.
    m_system.reset();
    for (qint64 pid : pids)
        QTRY_VERIFY(!processAlive(pid));
}

// Runs the chain from the profile store to the package program and back. m_system stays empty
// here, because the plugin system makes its own server and package system from the parts below.
void TestPackagesLifecycle::throughThePluginSystem()
{
    install(kFirst);
    // The current profile holds one action of the package's widget.
    OrvPaths::ensure(OrvPaths::Config);
    QVERIFY(StoreWrites::removeFile(OrvPaths::filePath(OrvPaths::Config, QStringLiteral("KxHotkeyProfiles.plist"))));
    {
        // The braces matter: the settings object writes its values out when it is destroyed, which
        // must happen before the controller reads the file.
        QSettings s(OrvPaths::filePath(OrvPaths::Config, QStringLiteral("KxHotkeyProfiles.plist")), OrvPlistFormat::format());
        s.setValue(QStringLiteral("App Info/RecentUsedHotkeyProfileId"), QStringLiteral("p1"));
        s.setValue(QStringLiteral("App Info/HotkeyProfileVersion"), 103);
        s.beginGroup(QStringLiteral("ProfileGroup"));
        s.beginWriteArray(QStringLiteral("ProfileArray"), 1);
        // The index counts from 0 here, but QSettings stores the entries from 1, which is why the
        // path read at the end has a 1 for both arrays.
        s.setArrayIndex(0);
        s.setValue(QStringLiteral("profile_id"), QStringLiteral("p1"));
        s.setValue(QStringLiteral("title"), QStringLiteral("One"));
        s.setValue(QStringLiteral("type"), QStringLiteral("widgets"));
        s.beginWriteArray(QStringLiteral("plugins"), 1);
        s.setArrayIndex(0);
        // The category and the package id must match the installed manifest, as they tie this
        // action to the package's widget. The payload starts without settings, so the value found
        // later can only have come from the package.
        const QVariantMap entry{{QStringLiteral("id"), QStringLiteral("v2a")},
                                {QStringLiteral("category"), widgetOf(kFirst)},
                                {QStringLiteral("packageId"), kFirst},
                                {QStringLiteral("type"), QStringLiteral("hotkey")},
                                {QStringLiteral("slot"), QStringLiteral("widget")},
                                {QStringLiteral("groupId"), QString()},
                                {QStringLiteral("page"), 2},
                                {QStringLiteral("w"), 1},
                                {QStringLiteral("h"), 1},
                                {QStringLiteral("payload"), QByteArray("{}")}};
        for (auto it = entry.cbegin(); it != entry.cend(); ++it)
            s.setValue(it.key(), it.value());
        s.endArray();
        s.endArray();
        s.endGroup();
    }
    // An empty folder, so no shipped plugins join in.
    QTemporaryDir shipped;
    OrvPaths::setShippedPluginsPath(shipped.path());

    PluginSystemParts parts = PluginSystemParts::standIns();
    parts.makeAgent = [] { return std::make_unique<KxWebSocketAgent>(); };
    parts.makePackageSystem = [] {
        return std::make_unique<KxPackageSystem>(nullptr, []() {
            return std::make_unique<PackageSecretDataManager>(
                [](const QString&) { return std::make_unique<OrvMemoryCredentialStore>(); });
        });
    };
    auto facade = std::make_shared<KxVantorPluginSystem>(std::move(parts));
    KxProfileController controller;
    // The controller gets the plugin system before facade->init() launches the packages.
    QVERIFY(controller.init(facade, DEVICE_ZD77));
    QVERIFY(facade->init());
    // The start-up launched the package and it registered.
    QVERIFY(PackageLogCapture::logged(QStringLiteral("info virtual void KxPackageSystem::launchExistedPackages(int, std::function<void ()>) "
                                                     "All package instances did launch.")));
    // Without this connection the events sent by the plugin system would not reach the controller,
    // and so not the stored profile.
    QObject::connect(facade.get(), &KxInterfacePluginSystem::eventSent, &controller, &KxProfileController::eventReceived);
    facade->deviceDidConnect(DEVICE_ZD77);
    controller.loadActiveHotkeyProfile();
    // Loading the profile is what makes the stored action appear, so the event shows that the
    // entry written above was read and matched to the package.
    QTRY_COMPARE(recordedEvents(record(kFirst)).value(0), QStringLiteral("widgetWillAppear"));

    QJsonObject result;
    controller.executeTask(PluginTaskCommand().keyDownEvent(QStringLiteral("v2a")), result);
    QTRY_VERIFY(recordedEvents(record(kFirst)).contains(QStringLiteral("actionDown")));

    // The package's settings reach the placed action in the profile store.
    m_control.queue(kFirst, QJsonObject{{QStringLiteral("do"), QStringLiteral("send")},
                                        {QStringLiteral("frame"), QJsonObject{{QStringLiteral("event"), QStringLiteral("setWidgetSettings")},
                                                                              {QStringLiteral("context"), QStringLiteral("v2a")},
                                                                              {QStringLiteral("payload"), QJsonObject{{QStringLiteral("v"), 5}}}}}});
    // Reads the file again on each call and parses the payload bytes as JSON. As long as no
    // settings are stored the result is an empty object, so it can be polled until the write
    // arrives.
    auto storedSettings = []() {
        const QByteArray payload = StoredSettings::value(OrvPaths::filePath(OrvPaths::Config, QStringLiteral("KxHotkeyProfiles.plist")),
                                                         QStringLiteral("ProfileGroup/ProfileArray/1/plugins/1/payload"))
                                       .toByteArray();
        return QJsonDocument::fromJson(payload).object().value(QStringLiteral("settings")).toObject();
    };
    QTRY_COMPARE(storedSettings(), (QJsonObject{{QStringLiteral("v"), 5}}));

    // Deleting the action must reach the package too, so that it can drop what it keeps for the
    // widget.
    facade->deletePluginInstance(QStringLiteral("v2a"), result);
    QTRY_VERIFY(recordedEvents(record(kFirst)).contains(QStringLiteral("widgetWillDisappear")));
}

ORV_WEBENGINE_TEST_MAIN(TestPackagesLifecycle)
#include "tst_packages_lifecycle.moc"
