// The application object's side of a device connection with controllers on
// the virtual bus: arrival, the open results, the command server, the
// per-model plug-in system and profile controller, the panel start-up and
// product report, frames while asleep, the loading page and removal.

#include "HubTestSupport.h"

#include "base/KxVantorAttr.h"
#include "device/BackgroundSetting.h"
#include "device/DeviceController.h"
#include "plugins/KxVantorPluginSystem.h"
#include "plugins/api/ISoundController.h"
#include "profiles/profileservices/KxProfileController.h"
#include "records/AppEventIds.h"
#include "remote/RemoteCommandController.h"
#include "settings/CommonSettingController.h"
#include "ui/MainWindow.h"
#include "ui/UiController.h"
#include "ui/testsupport/UiRecordingPages.h"
#include "ui/testsupport/UiRecordingPopups.h"
#include "ui/UiPopupFactory.h"
#include "remote/RemoteRunSecret.h"
#include "plugins/services/ServiceInteractor.h"
#include "hub/HubPluginObservers.h"

#include "KxCommandServerAccess.h"
#include "KxDeviceManager.h"
#include "OrvClock.h"
#include "ZdProtocol.h"
#include "ZdSim.h"
#include "ZdSimTestSupport.h"
#include "constants/KxRemoteCommands.h"

#include <QtCore/QCryptographicHash>
#include <array>
#include <QtCore/QLoggingCategory>
#include <QtCore/QRegularExpression>
#include <QtTest/QSignalSpy>
#include <QtCore/QScopeGuard>
#include <QtTest/QTest>
#include <QtWebSockets/QWebSocket>

using namespace HubTest;

namespace {

// Controller A is opened in the first case and serves until removalClosesAndShowsDisconnected. B
// is the one that is plugged in second or fails to open, C the one removed while its open is held,
// and the 44 serial is the other model near the end.
const QString kSerialA = QStringLiteral("HUBCONN00077");
const QString kSerialB = QStringLiteral("HUBCONN00078");
const QString kSerialC = QStringLiteral("HUBCONN00079");
const QString kSerial44 = QStringLiteral("HUBCONN00044");

// The hub's own log lines (debug included) and the sound control's, as text.
QStringList g_log;
// The handler that was installed before capture(), which passes lines on to it so that the test
// framework still sees them. It is null until initTestCase() installs capture(), hence the check
// before the call.
QtMessageHandler g_previous = nullptr;

// Installed as the process-wide Qt message handler. Lines of the two watched categories are stored
// whatever their level, for logged() to search. Everything except debug output then goes on to the
// earlier handler, so the extra debug lines do not fill the test report.
void capture(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (context.category
        && (QByteArray(context.category) == "orv.hub" || QByteArray(context.category) == "orv.plugins.sound"))
        g_log << text;
    if (g_previous && type != QtDebugMsg)
        g_previous(type, context, text);
}

// Substring search over the lines kept since g_log was last cleared. init() clears it before each
// case, so a match cannot come from an earlier one. A case that needs a later starting point
// clears the list itself first.
bool logged(const QString& part)
{
    for (const QString& line : std::as_const(g_log))
        if (line.contains(part))
            return true;
    return false;
}

// Stands in for the widget store. Nearly all calls do nothing and queries give empty or false
// answers; only suspendCurrentPackageTask() and setLocalManager() leave a trace, which the removal
// and profile cases check.
class RecordingStore : public IWidgetStoreInstaller
{
public:
    QObject* eventSource() override { return nullptr; }
    void setLanguage(int) override {}
    void setBearerAccessToken(const QString&) override {}
    void doFirstQueryList() override {}
    void doInstall(const QString&) override {}
    void doInstallTriggerFromWeb(const QString&) override {}
    void doUpdate(const QString&) override {}
    void doCancel(const QString&, bool) override {}
    void doCancel(const QString&) override {}
    void doUninstall(const QString&, std::function<void(int)>) override {}
    void doHotkeyProfileDownload(const QString&) override {}
    void doAudioProfileDownload(const QString&) override {}
    void doHotkeyProfileFileRemove(const QString&) override {}
    void doAudioProfileFileRemove(const QString&) override {}
    void suspendCurrentPackageTask() override { ++suspended; }
    bool isPackageExisting(const QString&) override { return false; }
    QString getPackageDisplayName(const QString&) override { return {}; }
    void setGaSetting(bool) override {}
    // Null is recorded as well as real pointers, so the list shows that the store is detached from
    // one plug-in system before it is given the next.
    void setLocalManager(KxVantorPluginSystem* manager) override { managers << manager; }
    bool notShowInstallHint() override { return false; }
    void installHintSetting(bool) override {}
    bool notShowRemoveHint() override { return false; }
    void removeHintSetting(bool) override {}
    QTime getLastUninstallTime() override { return QTime(); }
    void recordLastUninstallTime() override {}

    // Grows over the whole run and is not reset between cases, so a test compares it with a value
    // read just beforehand.
    int suspended = 0;
    QList<KxVantorPluginSystem*> managers;
};

// Returns the feature reports sent to one controller since the bus log was last cleared, in log
// order. Panel commands are found here; picture frames are logged as Write transfers and have to
// be counted with countOf().
QList<QByteArray> writesOf(const QString& serial)
{
    QList<QByteArray> out;
    for (const ZdSim::TransferRecord& r : ZdSim::Bus::instance().log())
        if (r.serial == serial && r.kind == ZdSim::TransferRecord::SetFeature)
            out << r.data;
    return out;
}

// Counts transfers of one kind for one serial since the last clearLog(). Each record adds the
// truth value of the comparison, 1 or 0.
int countOf(const QString& serial, ZdSim::TransferRecord::Kind kind)
{
    int n = 0;
    for (const ZdSim::TransferRecord& r : ZdSim::Bus::instance().log())
        n += r.serial == serial && r.kind == kind;
    return n;
}

// The firmware this application was built for: the connection set-up goes on
// past the upgrade decision.
void setTargets(const ZdSim::ControllerPtr& c, bool zd44 = false)
{
    // Works on a copy of the simulated version answer and hands it back at the end, so it has to
    // run before the controller is opened. Four parts of four numbers start at byte 2: part 2,
    // number 3 lands at 2 + 4 * 2 + 3 = 13 and is 16 for the ZD77 table.
    QByteArray v = c->versionAnswer();
    const std::array<std::array<int, 4>, 4> zd77{{{24, 1, 11, 13}, {24, 3, 8, 10}, {22, 5, 12, 16}, {1, 5, 10, 54}}};
    const std::array<std::array<int, 4>, 4> small{{{22, 1, 21, 17}, {22, 2, 15, 17}, {0, 0, 0, 0}, {0, 0, 1, 7}}};
    const auto& parts = zd44 ? small : zd77;
    for (int p = 0; p < 4; ++p)
        for (int i = 0; i < 4; ++i)
            v[2 + 4 * p + i] = char(parts[p][i]);
    // Bytes 19 and 20 differ by model too, while byte 18 keeps what the simulator answered. The
    // highest index written is 20, so the answer must be at least 21 bytes long.
    v[19] = char(zd44 ? 9 : 165);
    v[20] = char(zd44 ? 0xca : 0x57);
    c->setVersionAnswer(v);
}

} // namespace

// The cases share one MainController and run in the order of the slot declarations, each building
// on the state left before. The controller opened in arrivalListsThenOpensById, for example, is
// still the connected one in noFrameWhileAsleep. Moving a slot, or running one alone, takes away
// the state it starts from.
class TestHubConnection : public QObject
{
    Q_OBJECT

public:
    explicit TestHubConnection(MainController& app) : m_app(app) {}

private slots:
    void initTestCase();
    void init();
    void arrivalListsThenOpensById();
    void secondControllerIsNotOpened();
    void commandServerCreatedOnce();
    void profileObjectsKeptForTheSameModel();
    void panelStartUpAndProductReport();
    void panelUsageReport_data();
    void panelUsageReport();
    void noFrameWhileAsleep();
    void removalOfAnotherDeviceChangesNothing();
    void removalClosesAndShowsDisconnected();
    void loadingPageFallsBackToDisconnected();
    void openFailureShowsDisconnected();
    void removalDuringAnOpenDropsItsResult();
    void severalDevicesSuppressTheDisconnectedPage();
    void otherModelReplacesProfileObjects();
    void deviceReportedWithoutDealer();

private:
    QString idOf(ZdSim::Model model, const QString& serial) const { return TestSupport::deviceIdOf(model, serial); }
    // A page that does not exist counts as not shown. isHidden() looks at the page's own state, so
    // the answer does not depend on the main window being visible on the test machine.
    bool pageShown(int id) { return m_app.getWidgetById(id) && !m_app.getWidgetById(id)->isHidden(); }
    void connectById(ZdSim::Model model, const QString& serial);

    // Not owned. The same application object serves all cases, which is why connection state,
    // plug-in system and open pages carry over.
    MainController& m_app;
    RecordingAnalytics m_analytics;
    RecordingStore m_store;
    UiRecordingPopups m_popups;
    // Connection results that reached the hub: (id, data).
    QList<QPair<int, QVariant>> m_results;
    // Raised by the observer set in initTestCase() and never reset, so later cases compare it with
    // a value they saved.
    int m_userEvents = 0;
    // False: a device list reaches the test only (the test opens by id).
    bool m_openListed = true;
    int m_packageChanges = 0;
    // The application's sound control, as it answered at the start.
    ISoundController* m_sound = nullptr;
};

// The neighbours and the window and UI callbacks are handed over before init() and the start-up
// events, because the callbacks put the recording pages and popups in place while the UI is being
// built. The result routes come last, before any controller is on the bus.
void TestHubConnection::initTestCase()
{
    // Many cases wait for a debug line of the hub, and capture() can only receive lines whose
    // category has that level enabled.
    QLoggingCategory::setFilterRules(QStringLiteral("orv.hub.debug=true"));
    g_previous = qInstallMessageHandler(capture);

    HubNeighbours n;
    n.analytics = &m_analytics;
    n.widgetStore = &m_store;
    m_app.setNeighbours(n);
    m_app.setMainWindowSetup([](MainWindow& w) { UiRecording::registerAll(w); });
    m_app.setUiSetup([this](UiController& ui) { m_popups.install(ui.popupFactory()); });
    // The sound control is there from the start, before any plug-in system.
    m_sound = m_app.soundController();
    QVERIFY(m_sound);
    m_app.init();
    m_app.eventReceived(&m_app, EVENT_INIT_COMMON_SETTING, 0);
    m_app.eventReceived(&m_app, EVENT_INIT_MAIN_UI, 0);
    QVERIFY(m_app.uiController());

    HubPluginObservers observers;
    observers.userEvent = [this](const QJsonObject&) { ++m_userEvents; };
    observers.packageChanged = [this](const QVariant&) { ++m_packageChanges; };
    m_app.setPluginObservers(observers);

    // The connection results are recorded on their way to the hub's handler.
    for (int id : {DEVICE_EVENT_DEVICE_CONNECTED, DEVICE_EVENT_DEVICE_LIST_FOUND})
        m_app.setRoute(id, MainController::RouteSender::Received,
                       [this](QObject* sender, int eventId, const QVariant& data) {
                           // The result is stored before the hub sees it, so it is in m_results
                           // even when the hub drops it. Only device lists are held back by
                           // m_openListed; a connected result is always passed on. Failed opens
                           // have no route here and never appear in m_results.
                           m_results << qMakePair(eventId, data);
                           if (eventId != DEVICE_EVENT_DEVICE_LIST_FOUND || m_openListed)
                               m_app.eventReceived_deviceConnectEvent(sender, eventId, data);
                       });
    ZdSim::Bus::instance().reset();
}

// Runs before each case and before each data row. It leaves the bus log, the observer counters,
// the store's records and m_openListed alone, so cases that use those clear them, restore them or
// compare with a saved value.
void TestHubConnection::init()
{
    m_results.clear();
    m_analytics.events.clear();
    g_log.clear();
}

// Opens a controller that is already plugged in, through the hub's own open thread, and returns
// once the hub has set the connection up. The result comes in asynchronously, so the wait keeps
// the event loop running.
void TestHubConnection::connectById(ZdSim::Model model, const QString& serial)
{
    const QString id = idOf(model, serial);
    // Taken before the open starts, so that a connected result left from an earlier open cannot be
    // mistaken for this one.
    const qsizetype before = m_results.size();
    m_app.openDeviceByThread(id);
    // The manager may list the device again after the connection: the
    // connection is looked for among the results of this open, not last.
    const auto connected = [&] {
        for (qsizetype i = before; i < m_results.size(); ++i)
            if (m_results.at(i).first == DEVICE_EVENT_DEVICE_CONNECTED)
                return true;
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(connected(), 20000);
    // The hub's connection set-up has built the device objects.
    QVERIFY(m_app.deviceController()->isDeviceConnected());
    // Gives work that the connection has queued time to run before the caller goes on.
    QTest::qWait(200);
}

// Follows an arrival through both stages: the manager's listing, then the open that the hub makes
// by itself for a single device. It leaves controller A connected for the cases that follow.
void TestHubConnection::arrivalListsThenOpensById()
{
    // The version answer is patched right after plugging in, before the hub has been given the
    // manager and can open anything.
    setTargets(ZdSim::Bus::instance().plug(ZdSim::Model::ZD77, kSerialA, QStringLiteral("ZD77")));
    auto* manager = KxSdk::KxDeviceManager::getInstance();
    QMap<QString, QString> listed;
    // Waits until the manager itself knows the controller; otherwise the hub's first look could
    // come too early and find an empty bus.
    QTRY_VERIFY_WITH_TIMEOUT(manager->getDeviceList(listed) == 0 && listed.size() == 1, 5000);
    // 126: the manager comes from the sender; the first look is a listing.
    m_app.eventReceived(manager, EVENT_INIT_DEVICE_MANAGER, 0);
    const QString id = idOf(ZdSim::Model::ZD77, kSerialA);
    QTRY_VERIFY_WITH_TIMEOUT(!m_results.isEmpty(), 20000);
    // The first result has to be the listing. A connection reported before it would mean that a
    // device was opened without having been listed.
    QCOMPARE(m_results.first().first, int(DEVICE_EVENT_DEVICE_LIST_FOUND));
    QVERIFY2(m_results.first().second.toMap().contains(id),
             qPrintable(QStringList(m_results.first().second.toMap().keys()).join(",") + " / " + id));

    // The only listed device is opened by the hub itself (the manager may
    // list the same arrival again meanwhile; that opens nothing).
    const auto connected = [this] {
        // Gives the data of the first connected result. An empty map means that none has come yet,
        // so the same lambda serves as the wait condition and as the source of the values checked
        // below.
        for (const auto& result : std::as_const(m_results)) {
            if (result.first == DEVICE_EVENT_DEVICE_CONNECTED)
                return result.second.toMap();
        }
        return QVariantMap();
    };
    QTRY_VERIFY_WITH_TIMEOUT(!connected().isEmpty(), 20000);
    QVERIFY(m_app.deviceController()->isDeviceConnected());
    QTest::qWait(200);
    const QVariantMap device = connected();
    // The result names exactly one device, keyed by its id with the model name as value.
    QCOMPARE(device.keys(), QStringList{id});
    QCOMPARE(device.value(id).toString(), QStringLiteral("ZD77"));
    QCOMPARE(m_app.deviceController()->getCurrentDeviceId(), id);
}

// With A connected, a second arrival must be noticed but not opened. The bus log is cleared first,
// so an Open counted for B can only come from this case.
void TestHubConnection::secondControllerIsNotOpened()
{
    ZdSim::Bus::instance().clearLog();
    ZdSim::Bus::instance().plug(ZdSim::Model::ZD77, kSerialB, QStringLiteral("ZD77"));
    // The later cases go on with the first controller alone, also when a
    // check here fails.
    auto unplugB = qScopeGuard([] { ZdSim::Bus::instance().unplug(kSerialB); });
    QTRY_VERIFY_WITH_TIMEOUT(logged(QStringLiteral("Connecting a device, return!")), 20000);
    // The log line is the hub's refusal; the short wait leaves time for an unwanted open to show
    // up in the bus log or in the results.
    QTest::qWait(100);
    // A late listing of the first controller's arrival may still come in;
    // nothing connects and the second controller is never opened.
    for (const auto& result : std::as_const(m_results))
        QVERIFY(result.first != DEVICE_EVENT_DEVICE_CONNECTED);
    QCOMPARE(countOf(kSerialB, ZdSim::TransferRecord::Open), 0);
    // The guard is released because the unplug is now done by hand, at a point where its effect on
    // the hub can be checked.
    unplugB.dismiss();
    ZdSim::Bus::instance().unplug(kSerialB);
    // Its removal names another device: nothing changes.
    QTRY_VERIFY_WITH_TIMEOUT(logged(QStringLiteral("Not current connecting device")), 20000);
    QVERIFY(m_app.deviceController()->hasDeviceInterface());
}

// Starts the command server, talks to it over a real web socket, and checks at the end that a
// second initialisation keeps the same server object.
void TestHubConnection::commandServerCreatedOnce()
{
    m_app.eventReceived(&m_app, EVENT_INIT_COMMAND_SERVER, 0);
    RemoteCommandController* server = m_app.commandServer();
    QVERIFY(server);
    QCOMPARE(server->parent(), &m_app);
    QVERIFY(server->listeningPort() > 0);
    // The port the server really got is published in the shared attributes, so it has to match the
    // listening one.
    QCOMPARE(KxVantorAttr::getInstance()->port(), int(server->listeningPort()));

    // A forwarded command of a client with the per-run secret reaches the
    // hub's command routing, whose handler answers it.
    const QString name = KxRemoteCommands::kQueryHotkeyProfile;
    QVERIFY(m_app.remoteHandlerMap().contains(name));
    QWebSocket client;
    QStringList frames;
    connect(&client, &QWebSocket::textMessageReceived, this, [&frames](const QString& f) { frames << f; });
    client.open(KxCommandServerAccess::makeRequest(server->listeningPort(), RemoteRunSecret::value()));
    // This frame arrives before the client has sent any command. It shows that the connection
    // works and is thrown away, so that the next first frame is the answer to the command.
    QTRY_VERIFY_WITH_TIMEOUT(!frames.isEmpty(), 5000);
    frames.clear();
    client.sendTextMessage(QString::fromUtf8(compact(QJsonObject{{QStringLiteral("task"), name}})));
    QTRY_VERIFY_WITH_TIMEOUT(!frames.isEmpty(), 5000);
    QCOMPARE(QJsonDocument::fromJson(frames.first().toUtf8()).object().value(QStringLiteral("task")).toString(), name);

    // The two sound routines reach the application's sound control: the
    // device list comes back on its subject, and a play request for a file
    // that is not there is refused by the control.
    const QString soundSubject = QStringLiteral("remote.subject.sound.output.list");
    // The device list is published on a subject, so the client subscribes before asking. The frame
    // that answers the subscription is waited for and cleared; otherwise it would be taken for the
    // list.
    frames.clear();
    client.sendTextMessage(QString::fromUtf8(compact(
        QJsonObject{{QStringLiteral("task"), QStringLiteral("remote.command.subscribe.subject")},
                    {QStringLiteral("subject"), soundSubject}})));
    QTRY_VERIFY_WITH_TIMEOUT(!frames.isEmpty(), 5000);
    frames.clear();
    client.sendTextMessage(QStringLiteral(R"({"task":"remote.command.sound.output.list","params":{"id":"X"}})"));
    QTRY_VERIFY_WITH_TIMEOUT(!frames.isEmpty(), 5000);
    const QJsonObject list = QJsonDocument::fromJson(frames.first().toUtf8()).object();
    QCOMPARE(list.value(QStringLiteral("task")).toString(), soundSubject);
    // The id sent with the request comes back in the published message, next to the payload.
    QCOMPARE(list.value(QStringLiteral("params")).toObject().value(QStringLiteral("id")).toString(), QStringLiteral("X"));
    // Compared with what the sound control reports itself, so the check does not depend on the
    // audio devices of the machine.
    QCOMPARE(list.value(QStringLiteral("params")).toObject().value(QStringLiteral("payload")).toObject(),
             m_sound->getDeviceListJson());
    client.sendTextMessage(QStringLiteral(
        R"({"task":"remote.command.sound.control","params":{"id":"X","fileName":"/no/such/sound.wav"}})"));
    // The refusal is looked for in the log, which is why capture() also keeps the sound control's
    // category.
    QTRY_VERIFY_WITH_TIMEOUT(logged(QStringLiteral("[KxSoundController][controlDevice][file does not exist]")), 5000);

    m_app.initRemoteCommandController();
    QCOMPARE(m_app.commandServer(), server);
}

// Calls initKxProfile() twice with the same controller connected. The first call must leave a
// working set of objects, the second must change neither them nor what the store was told.
void TestHubConnection::profileObjectsKeptForTheSameModel()
{
    m_app.initKxProfile();
    KxProfileController* profile = m_app.profileController();
    // Holding a shared pointer keeps the system alive for the whole case. A replacement could
    // therefore not sit at the same address and pass the comparison below by chance.
    const std::shared_ptr<KxVantorPluginSystem> system = m_app.pluginSystem();
    QVERIFY(profile);
    QVERIFY(system);
    QCOMPARE(m_app.serviceInteractor()->pluginSystem, system.get());
    // The list covers the run from its start, so this also shows that the objects have been built
    // only once so far: a null to detach, then the system.
    QCOMPARE(m_store.managers, (QList<KxVantorPluginSystem*>{nullptr, system.get()}));
    // The plug-in system built for the connection is lent the sound control.
    QCOMPARE(m_app.soundController(), m_sound);
    QCOMPARE(system->soundController(), m_sound);

    m_app.initKxProfile();
    QCOMPARE(m_app.profileController(), profile);
    QCOMPARE(m_app.pluginSystem(), system);
    QCOMPARE(m_store.managers.size(), 2);

    // The observers are connected once.
    emit system->userEvent(QJsonObject{{QStringLiteral("task"), QStringLiteral("buildIcon")}});
    // An absolute count, since no user event has been raised before in the run. Connecting the
    // observers again on the second initKxProfile() would give 2.
    QCOMPARE(m_userEvents, 1);

    // The plug-in system's analytics go out with their text parameters; a
    // value that is not text is sent as empty text.
    emit system->ga(QStringLiteral("PluginUsage"),
                    QJsonObject{{QStringLiteral("Name"), QStringLiteral("obs")}, {QStringLiteral("Count"), 3}});
    QCOMPARE(m_analytics.names(), QStringList{QStringLiteral("PluginUsage")});
    QCOMPARE(m_analytics.events[0].second.value(QStringLiteral("Name")), QStringLiteral("obs"));
    QCOMPARE(m_analytics.events[0].second.value(QStringLiteral("Count")), QString());

    // The profile service's archive results go to the hub by their task.
    QList<QPair<int, QObject*>> routed;
    const QList<QPair<QString, int>> results{{QStringLiteral("import.hotkey.profile"), RESULT_IMPORT_HOTKEY_PROFILE},
                                             {QStringLiteral("export.hotkey.profile"), RESULT_EXPORT_HOTKEY_PROFILE},
                                             {QStringLiteral("import.dsp.profile"), RESULT_IMPORT_DSP_PROFILE},
                                             {QStringLiteral("export.dsp.profile"), RESULT_EXPORT_DSP_PROFILE}};
    // These routes take the place of the hub's own handling, so the four results are only recorded
    // and no import or export handling runs.
    for (const auto& r : results)
        m_app.setRoute(r.second, MainController::RouteSender::Received,
                       [&routed](QObject* sender, int id, const QVariant&) { routed << qMakePair(id, sender); });
    for (const auto& r : results)
        emit profile->finished(QJsonObject{{QStringLiteral("task"), r.first}});
    // Neither an unrelated task nor a task that is not text may be routed; the count below would
    // otherwise be larger than four.
    emit profile->finished(QJsonObject{{QStringLiteral("task"), QStringLiteral("query.profiles")}});
    emit profile->finished(QJsonObject{{QStringLiteral("task"), 7}});
    QCOMPARE(routed.size(), results.size());
    for (int i = 0; i < results.size(); ++i) {
        QCOMPARE(routed[i].first, results[i].second);
        // The profile controller has to arrive as the sender, as a handler gets nothing else that
        // tells where the result came from.
        QCOMPARE(routed[i].second, profile);
    }
    // The recording routes hold a reference to the local list, so they have to be gone before this
    // function returns.
    for (const auto& r : results)
        m_app.setRoute(r.second, MainController::RouteSender::None, nullptr);
}

// Runs the panel set-up again with known settings and checks both sides of it: the commands that
// reach the controller and the analytics that are reported.
void TestHubConnection::panelStartUpAndProductReport()
{
    CommonSettingController* store = CommonSettingController::getInstance();
    // The settings are stored before initDeviceInterface(), which sends what it finds there.
    // Brightness 80 becomes the byte 0x50 of the first expected command, and 1200 seconds become
    // 1200 / 60 = 20 minutes.
    store->setScreenBrightness(80);
    store->setPowerSaving(1200);
    ZdSim::Bus::instance().clearLog();
    m_app.initDeviceInterface();

    // The panel commands go out on the device's task thread.
    auto wrote = [](const QByteArray& prefix) {
        for (const QByteArray& d : writesOf(kSerialA))
            if (d.startsWith(prefix))
                return true;
        return false;
    };
    auto powerSaving = [] {
        // The length is tested first because byte 22, which carries the minutes, is read
        // afterwards; shorter reports are passed over.
        for (const QByteArray& d : writesOf(kSerialA))
            if (d.size() > 22 && d.startsWith(QByteArray::fromHex("01a0")) && quint8(d[22]) == 20)
                return true;
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(wrote(QByteArray::fromHex("010a50")), 5000); // brightness 80
    QTRY_VERIFY_WITH_TIMEOUT(wrote(QByteArray::fromHex("010aaa")), 5000); // panel on
    QTRY_VERIFY2_WITH_TIMEOUT(powerSaving(), "20 minutes of power saving on the wire", 5000);

    auto result = [this](const QString& name) {
        // Finds the first event with the name. If there is none, the empty map makes the
        // comparisons below fail with a readable difference.
        for (const auto& e : m_analytics.events)
            if (e.first == name)
                return e.second;
        return QMap<QString, QString>();
    };
    QCOMPARE(result(QStringLiteral("SleepAfter")).value(QStringLiteral("Result")), QStringLiteral("20 Minutes"));
    const QMap<QString, QString> product = result(QStringLiteral("ProductInfo"));
    QCOMPARE(product.value(QStringLiteral("AppVersion")), QStringLiteral("1.1.2.73"));
    QCOMPARE(product.value(QStringLiteral("DeviceName")), QStringLiteral("ZD77"));
    // The serial number the controller reports in its stored block.
    const QString serial = m_app.getDeviceSN();
    QVERIFY(!serial.isEmpty());
    // The report carries the MD5 digest of the serial number in hex, after the model name and in
    // brackets, in place of the number itself.
    const QString digest =
        QString::fromLatin1(QCryptographicHash::hash(serial.toUtf8(), QCryptographicHash::Md5).toHex());
    QCOMPARE(product.value(QStringLiteral("DeviceSN")), QStringLiteral("ZD77 (%1)").arg(digest));
    // Looks through every parameter of every event recorded in this case, not just the product
    // report, so that the plain serial number cannot go out under another name either.
    for (const auto& e : m_analytics.events)
        for (const QString& v : e.second)
            QVERIFY2(!v.contains(serial), qPrintable(e.first));
    QCOMPARE(KxVantorAttr::getInstance()->version, QStringLiteral("1.1.2.73"));
    QVERIFY(!m_app.isCurrentDeviceTypeZD44());
}

void TestHubConnection::panelUsageReport_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("background");
    QTest::addColumn<QString>("sleepAfter");
    QTest::addColumn<QString>("style");
    BackgroundSetting colour;
    colour.setBackgroundMode(BackgroundSetting::BG_MODE_COLOR);
    colour.setColor(QColor(1, 2, 3));
    BackgroundSetting picture;
    picture.setBackgroundMode(BackgroundSetting::BG_MODE_PICTURE);
    // Zero and negative delays both read as "Never". Any other value is divided by 60 and the
    // remainder dropped: 59 gives "0 Minutes" and 3600 gives "60 Minutes".
    QTest::newRow("never") << 0 << colour.toString() << "Never" << "Color";
    QTest::newRow("negative") << -60 << picture.toString() << "Never" << "Picture";
    QTest::newRow("under a minute") << 59 << picture.toString() << "0 Minutes" << "Picture";
    QTest::newRow("one hour") << 3600 << colour.toString() << "60 Minutes" << "Color";
    // Beyond what one byte of minutes holds: the report still says how long.
    QTest::newRow("ten hours") << 36000 << picture.toString() << "600 Minutes" << "Picture";
    // A background text that cannot be parsed is reported as "Picture", and the sleep delay of
    // 1200 seconds is still reported as usual.
    QTest::newRow("unreadable background") << 1200 << "{not json" << "20 Minutes" << "Picture";
}

// The usage report of the panel set-up: the sleep delay, the background style
// and the aura light, in that order, then the product report last.
void TestHubConnection::panelUsageReport()
{
    QFETCH(int, seconds);
    QFETCH(QString, background);
    QFETCH(QString, sleepAfter);
    QFETCH(QString, style);
    CommonSettingController* store = CommonSettingController::getInstance();
    // The settings object is shared by the whole run, so the earlier values are kept here and
    // written back at the end.
    const QString previousBackground = store->getScreenBgSetting();
    const QString previousAura = store->getLedSetting(CommonSettingController::LED_AURA);
    store->setPowerSaving(seconds);
    store->setScreenBgSetting(background);
    // A text that differs from row to row, so a value left over from the row before would not
    // match.
    const QString aura = QStringLiteral("aura-%1").arg(seconds);
    store->setLedSetting(CommonSettingController::LED_AURA, aura);
    m_app.initDeviceInterface();

    // Read without waiting: these reports are made before initDeviceInterface() returns, unlike
    // the panel commands, which go out on another thread.
    const QStringList names = m_analytics.names();
    const qsizetype first = names.indexOf(QStringLiteral("SleepAfter"));
    QVERIFY(first >= 0);
    // Taking four names from the first match checks that they follow one another directly, not
    // just that each is present somewhere.
    QCOMPARE(names.mid(first, 4), (QStringList{"SleepAfter", "BackgroundStyle", "AuraLightsMode", "AuraLightsColor"}));
    QCOMPARE(names.last(), QStringLiteral("ProductInfo"));
    using Params = QMap<QString, QString>;
    QCOMPARE(m_analytics.events[first].second, (Params{{"Result", sleepAfter}}));
    QCOMPARE(m_analytics.events[first + 1].second, (Params{{"Result", style}}));
    // Only the first eight characters of the stored aura text are expected after the prefix:
    // "aura-3600" gives "mode:aura-360", while the shorter "aura-0" stays whole.
    QCOMPARE(m_analytics.events[first + 2].second, (Params{{"Result", "mode:" + aura.left(8)}}));
    QCOMPARE(m_analytics.events[first + 3].second, (Params{{"Result", "color:" + aura.left(8)}}));
    store->setPowerSaving(1200);
    store->setScreenBgSetting(previousBackground);
    store->setLedSetting(CommonSettingController::LED_AURA, previousAura);
}

// Sends the same frame twice, asleep and awake. The second half shows that the frame is one the
// hub does write, so the zero in the first half is due to the sleep state.
void TestHubConnection::noFrameWhileAsleep()
{
    // 800 * 480 / 8 makes 48,000 bytes, all with the same value.
    const QByteArray frame(800 * 480 / 8, '\x11');
    m_app.setAsleep(true);
    ZdSim::Bus::instance().clearLog();
    m_app.updatePushFrame(frame);
    // Writing may happen a little later, so a frame that got through has time to appear before the
    // count is taken.
    QTest::qWait(200);
    QCOMPARE(countOf(kSerialA, ZdSim::TransferRecord::Write), 0);

    m_app.setAsleep(false);
    m_app.updatePushFrame(frame);
    QTRY_VERIFY_WITH_TIMEOUT(countOf(kSerialA, ZdSim::TransferRecord::Write) > 0, 5000);
}

// Calls the removal handler directly with the id of a controller that was unplugged long before.
// The connection to A, its interface and the visible page must all stay as they are.
void TestHubConnection::removalOfAnotherDeviceChangesNothing()
{
    m_app.onDeviceLeft(idOf(ZdSim::Model::ZD77, kSerialB));
    QVERIFY(logged(QStringLiteral("Not current connecting device")));
    QVERIFY(m_app.deviceController()->isDeviceConnected());
    QVERIFY(m_app.deviceController()->hasDeviceInterface());
    QVERIFY(!pageShown(MainWindow::PAGE_VANTOR_INFO));
}

// Tells the hub that the connected controller has left and checks the whole clean-up. Only the
// notice is given: controller A itself stays on the virtual bus, so later listings can still name
// it.
void TestHubConnection::removalClosesAndShowsDisconnected()
{
    // The cast works because initTestCase() registered recording pages in the window; their call
    // lists are what the checks below read.
    auto* info = dynamic_cast<RecordingInfoPage*>(m_app.getWidgetById(MainWindow::PAGE_VANTOR_INFO));
    QVERIFY(info);
    info->calls.clear();
    const int suspended = m_store.suspended;
    // An automatic installation in progress ends with the device.
    m_app.setAutoInstalling(true);
    ZdSim::Bus::instance().clearLog();
    m_app.onDeviceLeft(idOf(ZdSim::Model::ZD77, kSerialA));

    DeviceController* device = m_app.deviceController();
    QVERIFY(!device->isDeviceConnected());
    QVERIFY(!device->hasDeviceInterface());
    // Counted from the clearLog() just before the removal: the controller is closed, and not a
    // second time.
    QCOMPARE(countOf(kSerialA, ZdSim::TransferRecord::Close), 1);
    QVERIFY(logged(QStringLiteral("[MainController][NotifyPluginDeviceConnected]")));
    // Either spelling of the disconnect notice in the log is accepted.
    QVERIFY(logged(QStringLiteral("device.did.disconnect")) || logged(QStringLiteral("deviceDidDisconnect")));
    QVERIFY(pageShown(MainWindow::PAGE_VANTOR_INFO));
    QVERIFY(info->calls.contains(QStringLiteral("setStackPage(1202)")));
    QCOMPARE(m_store.suspended, suspended + 1);
    QVERIFY(!m_app.isAutoInstalling());
}

// Covers the two ways of asking for the loading page and the delayed change to the disconnected
// page when no device turns up.
void TestHubConnection::loadingPageFallsBackToDisconnected()
{
    auto* info = dynamic_cast<RecordingInfoPage*>(m_app.getWidgetById(MainWindow::PAGE_VANTOR_INFO));
    QVERIFY(info);
    // false: nothing shown and nothing later.
    m_app.showDeviceLoading(false);
    info->calls.clear();
    // Leaves time for a delayed fallback to show itself; any call on the info page after the clear
    // would count as a failure.
    QTest::qWait(100);
    QVERIFY(info->calls.isEmpty());

    // The start-up raises 58 with 0, as every start-up event: it still shows.
    m_app.eventReceived(&m_app, EVENT_SHOW_LOADING_PAGE, 0);
    QVERIFY(pageShown(MainWindow::PAGE_LOADING_DEVICE));
    // Checked with no wait in between, so the event loop cannot yet have let the fallback replace
    // the loading page.
    QVERIFY(!pageShown(MainWindow::PAGE_VANTOR_INFO));
    // 12 000 ms scaled.
    QTRY_VERIFY_WITH_TIMEOUT(pageShown(MainWindow::PAGE_VANTOR_INFO), 5000);
    QVERIFY(info->calls.contains(QStringLiteral("setStackPage(1202)")));
}

void TestHubConnection::openFailureShowsDisconnected()
{
    // Keeps the hub from opening the listed controller by itself. The test needs the fault in
    // place first and wants to start the open itself.
    m_openListed = false;
    ZdSim::ControllerPtr c = ZdSim::Bus::instance().plug(ZdSim::Model::ZD77, kSerialB, QStringLiteral("ZD77"));
    c->injectFault(ZdSim::Fault::OpenFails, -1);
    // Nothing is connected: the arrival lists the devices.
    QTRY_VERIFY_WITH_TIMEOUT(!m_results.isEmpty(), 20000);
    QCOMPARE(m_results.last().first, int(DEVICE_EVENT_DEVICE_LIST_FOUND));
    m_openListed = true;

    auto* info = dynamic_cast<RecordingInfoPage*>(m_app.getWidgetById(MainWindow::PAGE_VANTOR_INFO));
    // The case before ended on the disconnected page. Going to the loading page first makes the
    // wait below depend on this failure and not on what was already showing.
    m_app.uiController()->showWidgetById(MainWindow::PAGE_LOADING_DEVICE);
    info->calls.clear();
    m_app.openDeviceByThread(idOf(ZdSim::Model::ZD77, kSerialB));
    QTRY_VERIFY_WITH_TIMEOUT(pageShown(MainWindow::PAGE_VANTOR_INFO), 20000);
    QVERIFY(info->calls.contains(QStringLiteral("setStackPage(1202)")));
    QVERIFY(!m_app.deviceController()->isDeviceConnected());
    // A later attempt at the same device is not refused: the failed one is over.
    g_log.clear();
    m_app.openDeviceByThread(idOf(ZdSim::Model::ZD77, kSerialB));
    // Checked right after the call: the hub must accept the new attempt and not take the failed
    // one for a running open.
    QVERIFY(!logged(QStringLiteral("still running")));
    // Lets the second attempt come to its end before the controller is taken away, and the removal
    // be handled before the next step.
    QTest::qWait(300);
    ZdSim::Bus::instance().unplug(kSerialB);
    QTest::qWait(200);

    // A result from anything but an open thread deletes nothing.
    auto* bystander = new QObject;
    // The guarded pointer turns null if the object is deleted, which makes the check possible
    // without touching freed memory.
    QPointer<QObject> guard(bystander);
    m_app.eventReceived(bystander, DEVICE_EVENT_DEVICE_CONNECT_FAILED, QVariantMap());
    // Carries out pending deleteLater() calls now. Without this, a deletion that had only been
    // scheduled would go unnoticed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(guard);
    delete bystander;
}

// Holds an open in the middle of its work, reports the device as gone, and then lets the open
// succeed. The late success must not bring the hub back into a connected state.
void TestHubConnection::removalDuringAnOpenDropsItsResult()
{
    m_openListed = false;
    m_results.clear();
    ZdSim::ControllerPtr c = ZdSim::Bus::instance().plug(ZdSim::Model::ZD77, kSerialC, QStringLiteral("ZD77"));
    setTargets(c);
    const QString id = idOf(ZdSim::Model::ZD77, kSerialC);
    // Looks for the id in the list instead of comparing the whole list, because controller A is
    // still on the bus and may be listed too.
    QTRY_VERIFY_WITH_TIMEOUT(!m_results.isEmpty() && m_results.last().second.toMap().contains(id), 20000);
    m_openListed = true;
    // The open is held inside the core's first transfer.
    auto hold = TestSupport::holdNextFeatureTransfer(c);
    g_log.clear();
    m_app.openDeviceByThread(id);
    // Returns once the open thread has reached the held transfer. From here until the release the
    // attempt cannot finish, so the removals below surely fall inside it.
    QVERIFY(hold->entered.tryAcquire(1, 10000));
    DeviceController* device = m_app.deviceController();
    QVERIFY(device->openAttempt());

    // Another device's removal concerns nothing being opened.
    m_app.onDeviceLeft(idOf(ZdSim::Model::ZD77, kSerialB));
    QVERIFY(logged(QStringLiteral("Not the device being opened")));
    QVERIFY(device->openAttempt());

    // The removal of the device being opened lets the attempt go, with the
    // core it still uses; its result, a success, sets up nothing.
    m_app.onDeviceLeft(id);
    // The attempt is let go at once, although its thread is still held in the transfer.
    QVERIFY(!device->openAttempt());
    // Taken before the release, so the result of the held open can only land at or after this
    // index.
    const qsizetype before = m_results.size();
    hold->go.release();
    QTRY_VERIFY_WITH_TIMEOUT(logged(QStringLiteral("dropped the result of an abandoned open attempt")), 20000);
    // The result still reaches the observers; a listing of the bus may
    // arrive around it, so look for it among everything since the release.
    bool connectedSeen = false;
    for (qsizetype i = before; i < m_results.size(); ++i)
        connectedSeen = connectedSeen || m_results.at(i).first == DEVICE_EVENT_DEVICE_CONNECTED;
    QVERIFY(connectedSeen);
    QVERIFY(!device->isDeviceConnected());
    QVERIFY(!device->hasDeviceInterface());
    // Neither of these two lines of the connection set-up may appear, which shows that the hub
    // stopped before it and did not undo it afterwards.
    QVERIFY(!logged(QStringLiteral("device serial number is empty")));
    QVERIFY(!logged(QStringLiteral("DEVICE_EVENT_DEVICE_CONNECTED")));

    // Lists that come in while the controller is being unplugged stay with the test; otherwise the
    // hub could open a device that is still on the bus.
    m_openListed = false;
    ZdSim::Bus::instance().unplug(kSerialC);
    QTest::qWait(200);
    m_openListed = true;
}

// Raises the event for several devices directly, with no matching controllers needed on the bus.
// The hub must remember it, show the message, and then leave the disconnected page away.
void TestHubConnection::severalDevicesSuppressTheDisconnectedPage()
{
    m_popups.madeKinds.clear();
    m_app.eventReceived(&m_app, DEVICE_EVENT_MULTI_DEVICES_CONNECTED, QVariant());
    DeviceController* device = m_app.deviceController();
    QVERIFY(device->isMultiDevicesConnected());
    QVERIFY(!device->isDeviceConnected());
    QVERIFY(m_popups.madeKinds.contains(UiPopupFactory::MultiDeviceMessage));

    // Leaves the disconnected page first, so that finding it hidden afterwards means
    // showDeviceDisconnected() did not bring it up.
    m_app.uiController()->showWidgetById(MainWindow::PAGE_LOADING_DEVICE);
    m_app.showDeviceDisconnected();
    QVERIFY(!pageShown(MainWindow::PAGE_VANTOR_INFO));
    // The flag stays set until it is cleared by hand and would go on holding back the disconnected
    // page in later cases.
    device->setMultiDevicesConnected(false);
}

// Connects a controller of another model and checks that plug-in system and profile controller are
// replaced, and that the old ones are cut off from store, sound control and observers.
void TestHubConnection::otherModelReplacesProfileObjects()
{
    // The shared pointer keeps the old system alive after the hub lets go of it, so it can still
    // be asked and made to emit below. The profile controller is only watched, because its
    // deletion is part of the check.
    const std::shared_ptr<KxVantorPluginSystem> oldSystem = m_app.pluginSystem();
    QPointer<KxProfileController> oldProfile = m_app.profileController();
    QVERIFY(oldSystem && oldProfile);

    // The second argument picks the smaller firmware table; the hub treats this ZD77L as type
    // ZD44, as checked after the connection.
    setTargets(ZdSim::Bus::instance().plug(ZdSim::Model::ZD77L, kSerial44, QStringLiteral("ZD77L")), true);
    QTRY_VERIFY_WITH_TIMEOUT(!m_results.isEmpty(), 20000); // the arrival's listing
    m_results.clear();
    connectById(ZdSim::Model::ZD77L, kSerial44);
    QVERIFY(m_app.isCurrentDeviceTypeZD44());

    // Saved after the connection is up, so events raised while connecting do not disturb the
    // comparisons at the end.
    const int userEvents = m_userEvents;
    const int packageChanges = m_packageChanges;
    m_app.initKxProfile();
    const std::shared_ptr<KxVantorPluginSystem> system = m_app.pluginSystem();
    QVERIFY(system);
    QVERIFY(system != oldSystem);
    QVERIFY(m_app.profileController());
    QVERIFY(m_app.profileController() != oldProfile);
    // The old controller may be deleted a little later, from the event loop, so its end is waited
    // for.
    QTRY_VERIFY_WITH_TIMEOUT(oldProfile.isNull(), 5000);
    // The old plug-in system was given none; the new one the same control.
    QCOMPARE(oldSystem->soundController(), nullptr);
    QCOMPARE(system->soundController(), m_sound);
    QCOMPARE(m_app.serviceInteractor()->pluginSystem, system.get());
    // The list has grown during the run, so only its last two entries are compared: the detaching
    // null and the new system.
    QCOMPARE(m_store.managers.mid(m_store.managers.size() - 2), (QList<KxVantorPluginSystem*>{nullptr, system.get()}));

    // The old system's notices reach nothing; the new one's reach the observers once.
    oldSystem->completePackageChangeTask();
    emit oldSystem->userEvent(QJsonObject());
    // The old system has just been made to raise both notices. Unchanged counters show that its
    // observers were disconnected, even though the object still lives.
    QCOMPARE(m_packageChanges, packageChanges);
    QCOMPARE(m_userEvents, userEvents);
    system->completePackageChangeTask();
    emit system->userEvent(QJsonObject());
    QCOMPARE(m_packageChanges, packageChanges + 1);
    QCOMPARE(m_userEvents, userEvents + 1);
}

// Uses the ZD77L connected by the case before. Even with the dealer removed, the set-up must run
// through to its product report, under the device name ZD44.
void TestHubConnection::deviceReportedWithoutDealer()
{
    m_app.deviceController()->cleanDeviceDealer();
    m_app.initDeviceInterface();
    QVERIFY(logged(QStringLiteral("dealer->initDeviceInterface(m_audioMixerData)")));
    QVERIFY(m_analytics.names().contains(QStringLiteral("ProductInfo")));
    for (const auto& e : m_analytics.events)
        if (e.first == QStringLiteral("ProductInfo"))
            QCOMPARE(e.second.value(QStringLiteral("DeviceName")), QStringLiteral("ZD44"));
}

// The test object needs the application passed to its constructor, which the plain QTEST_MAIN
// cannot do, as it creates the test class without arguments.
ORV_HUB_TEST_MAIN(TestHubConnection, 0.001)

#include "tst_hub_connection.moc"
