// The ZD44 dealer with a real device controller, a real command server on
// 127.0.0.1 with clients that present the run's secret, an in-memory knob
// controller and recording hub and UI: knob commands on the wire and their
// owners, knob notifications, the panel editor's knob events, knob profiles
// with the first-use restore and the stepped LED turn-off.

#include "DealerTestSupport.h"
#include "CoarseTimer.h"
#include "DeviceTestSupport.h"
#include "RecordingKnobController.h"

#include "device/DeviceController.h"
#include "device/LedSetting.h"
#include "device/OpenDeviceThread.h"
#include "device/Zd44Dealer.h"
#include "profiles/results/DealerResultParser.h"
#include "records/AppEventIds.h"
#include "records/OrvSlotList.h"
#include "remote/RemoteCommandController.h"
#include "remote/RemoteCommandServices.h"
#include "remote/RemoteHandlerTables.h"
#include "settings/CommonSettingController.h"

#include "KxCommandServerAccess.h"
#include "KxDeviceManager.h"
#include "OrvClock.h"
#include "TestHome.h"
#include "constants/KxRemoteCommands.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonDocument>
#include <QtCore/QTimer>
#include <QtTest/QtTest>
#include <QtWebSockets/QWebSocket>

using DealerTest::RecordingHub;
using DealerTest::RecordingKnobController;
using DealerTest::RecordingTaskRunner;
using DealerTest::RecordingUi;

namespace {

// The command server and the clients must use the same bytes: Server passes them to the
// RemoteCommandController, and Client::open puts them in its connection request.
const QByteArray kSecret = "zd44-dealer-test-secret";
const QString kKnobEvents = QStringLiteral("remote.subject.knob.events");
const QString kSwitchKnobProfile = QStringLiteral("remote.subject.switch.knob.profile");
// Frames are compared as whole strings, so this must be spelled exactly as compact JSON, without
// spaces.
const QString kProfileChanged = QStringLiteral(R"({"task":"remote.command.subject.message"})");

// QJsonObject keeps its keys sorted, so equal objects give equal text whatever order they were
// filled in. That lets the tests compare frames as strings: "params" comes before "task", for
// example.
QString compact(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

// The expected frame comes from the dealer's own builder, so a comparison checks which message
// went out for which knob and in what order, not how the message is spelled.
QString intrinsic(const QString& id)
{
    return compact(Zd44Dealer::Notification::getUpdateKnobParams(id));
}

QString color(const QString& id)
{
    return compact(Zd44Dealer::Notification::getUpdateColorParams(id));
}

// The entry expected in the UI's call list when a knob position is shown in a colour. Positions
// count from 0: knobData(1, "#FF0000") gives updateZd44KnobData({"color":"#FF0000","id":1}). The
// text "#00000000" stands for a position shown without colour.
QString knobData(int position, const QString& colorText)
{
    return QStringLiteral(R"(updateZd44KnobData({"color":"%1","id":%2}))").arg(colorText).arg(position);
}

// Records what the dealer raises, then lets the hub hand it on as usual.
class RaisingHub : public RecordingHub
{
public:
    QList<int> raised;
    void raiseEvent(int eventId, const QVariant& data) override
    {
        // Noted before the base class hands the event on, so an event raised while this one is
        // being handled lands behind it in the list.
        raised << eventId;
        RecordingHub::raiseEvent(eventId, data);
    }
};

// The UI facade with the time of each knob colour it is shown.
class TimedUi : public RecordingUi
{
public:
    // Started once in the constructor; only differences between the stamps mean anything.
    QElapsedTimer clock;
    QList<qint64> knobDataAtMs;
    TimedUi() { clock.start(); }
    void updateZd44KnobData(const QVariant& data) override
    {
        // One stamp for each updateZd44KnobData call and for no other UI call, so the index here
        // counts knob colours, not entries of `calls`.
        knobDataAtMs << clock.elapsed();
        RecordingUi::updateZd44KnobData(data);
    }
};

// The real converter, recording the model types it is asked for.
class TypeRecordingParser : public DealerResultParser
{
public:
    // The list belongs to the test, which can still read it after the parser has been moved into
    // the dealer. It must be set before the first parse, because both overrides dereference it
    // unchecked.
    QList<int>* types = nullptr;
    QList<AudioMixer::PluginHotKeyNode> parserPluginCategory(KxDeviceType type, QJsonObject& result,
                                                             CommonSettingController* settings) override
    {
        *types << type;
        return DealerResultParser::parserPluginCategory(type, result, settings);
    }
    QList<AudioMixer::PluginKnobNode> parserKnobCategory(KxDeviceType type, QJsonObject& result) override
    {
        *types << type;
        return DealerResultParser::parserKnobCategory(type, result);
    }
};

// Both dealers over a real device controller; the ZD44 dealer's knob
// controller is the in-memory one (none when `withKnobs` is false).
struct Rig
{
    explicit Rig(bool withKnobs = true)
    {
        // The maker has to be in place before setupDeviceDealer, which is when the dealer gets its
        // knob controller. It runs again on a later setup of the dealer, and `knobs` then points
        // at the newest one. Without a maker the dealer's knobController() is null.
        if (withKnobs)
            controller.setKnobControllerMaker([this] {
                auto made = std::make_unique<RecordingKnobController>();
                // The raw pointer is taken before ownership leaves with the return value; the rig
                // only borrows it.
                knobs = made.get();
                return made;
            });
        controller.setupDeviceDealer(&hub);
        hub.controller = &controller;
        // Valid only because the dealer registered for DEVICE_ZD44 is a Zd44Dealer; the cast
        // itself checks nothing.
        dealer = static_cast<Zd44Dealer*>(controller.getKxDeviceDealer(DEVICE_ZD44));
        controller.setUiController(&ui);
        dealer->setResultParser(std::make_unique<DealerResultParser>());
    }
    // Runs while the hub, UI and controller all still exist, so the dealers are cleaned up before
    // anything they point at goes away.
    ~Rig() { controller.cleanDeviceDealer(); }

    // Gives the event straight to the controller and returns whether it was consumed. It does not
    // pass through the hub, so `hub.raised` holds what the dealer raised and not what the test
    // sent.
    bool event(int id, const QVariant& data = QVariant()) { return controller.eventProcessed(id, data, hub.mixerData); }

    // Members are destroyed in reverse order, so the controller goes first and the hub and UI it
    // holds pointers to go after it. Keep them declared ahead of it.
    RaisingHub hub;
    TimedUi ui;
    DeviceController controller;
    Zd44Dealer* dealer = nullptr;
    // Borrowed from the maker's product, and null when the rig was built without knobs.
    RecordingKnobController* knobs = nullptr;
};

// The hub's two tables as the application object fills and reads them.
class TableDispatcher : public IRemoteCommandDispatcher
{
public:
    // Looked up before `handlers`: a task present in both tables goes to its routine. A routine
    // gets the client and the whole message and does any answering itself.
    RemoteRoutineTable routines;
    // A handler fills a prepared reply instead of talking to the client. The reply goes out only
    // when the handler returns true and there is a client to send it to.
    RemoteHandlerMap handlers;
    // Tasks found in neither table. A test that expects every command to be routed checks that
    // this stayed empty.
    QStringList unsupported;

    void remoteEventReceived(QWebSocket* client, const QJsonObject& message) override
    {
        // A message without a string under "task" reads as an empty task and, with no entry of
        // that name, ends in `unsupported`.
        const QString task = message.value(QStringLiteral("task")).toString();
        const auto routine = routines.constFind(task);
        if (routine != routines.constEnd()) {
            (*routine)(client, message);
            return;
        }
        const auto handler = handlers.constFind(task);
        if (handler != handlers.constEnd()) {
            // The reply starts out with the task it answers, so the handler adds only its own
            // keys.
            QJsonObject reply{{QStringLiteral("task"), task}};
            if ((*handler)(message, reply) && client)
                client->sendTextMessage(compact(reply));
            return;
        }
        unsupported << task;
    }
};

// A command-server client of this run, subscribed to the knob subjects.
class Client
{
public:
    QWebSocket socket;
    // Every text frame received since the last clear, in order of arrival; sync() takes its own
    // marker out again.
    QStringList frames;

    // Connects, waits for the server's first frame, subscribes to both subjects and waits for
    // their answers. It returns with `frames` empty, so whatever a test finds there later was
    // caused by the test.
    bool open(quint16 port)
    {
        // Connected before the socket opens, so the server's first frame cannot be missed.
        QObject::connect(&socket, &QWebSocket::textMessageReceived, [this](const QString& f) { frames << f; });
        socket.open(KxCommandServerAccess::makeRequest(port, kSecret));
        if (!QTest::qWaitFor([&] { return !frames.isEmpty(); }, 5000))
            return false;
        for (const QString& subject : {kKnobEvents, kSwitchKnobProfile})
            socket.sendTextMessage(
                compact(QJsonObject{{"task", "remote.command.subscribe.subject"}, {"subject", subject}}));
        // Three frames in all: the first one, awaited above, and one answer for each of the two
        // subscriptions.
        const bool subscribed = QTest::qWaitFor([&] { return frames.size() >= 3; }, 5000);
        frames.clear();
        return subscribed;
    }
    void send(const QString& task, const QJsonObject& params)
    {
        socket.sendTextMessage(compact(QJsonObject{{"task", task}, {"params", params}}));
    }
    // Everything sent before has been handled once the server echoes this.
    bool sync()
    {
        // Already in compact form, because the echo is looked up by exact text.
        // knobCommandsOnTheWire also expects `unsupported` to stay empty after many syncs, so the
        // marker must not reach the dispatcher.
        const QString marker = QStringLiteral(R"({"task":"test.sync"})");
        socket.sendTextMessage(marker);
        // A WebSocket keeps messages in order both ways, so when the echo is here, frames the
        // server sent this client earlier are here too. This is what makes a check for an empty
        // `frames` meaningful.
        const bool ok = QTest::qWaitFor([&] { return frames.contains(marker); }, 5000);
        frames.removeAll(marker);
        return ok;
    }
};

// The command server with the dealer's entries in the hub's tables.
struct Server
{
    // Fills both tables before attaching the dispatcher, so the first command to arrive already
    // finds its routine. The dealer must outlive this object; the tests declare the Rig first for
    // that reason.
    explicit Server(Zd44Dealer* dealer) : rcc(nullptr, nullptr, kSecret), dealer(dealer)
    {
        dealer->initRCCRoutineTable(dispatcher.routines);
        dealer->installRemoteEventHandler(dispatcher.handlers);
        dealer->setRemoteCommandController(&rcc);
        // Kept so that the destructor can cut the connection while the dispatcher still exists.
        attached = rcc.attachDispatcher(&dispatcher);
    }
    // The dealer lives on after the server, so it is told to forget the RemoteCommandController
    // here. Otherwise its next notification would go through a dangling pointer.
    ~Server()
    {
        QObject::disconnect(attached);
        dealer->setRemoteCommandController(nullptr);
    }

    // The order matters: the port to connect to is read only after init() has succeeded, and a
    // failed init() skips the client altogether.
    bool start() { return rcc.init() && subscriber.open(rcc.listeningPort()); }

    RemoteCommandController rcc;
    Zd44Dealer* dealer;
    TableDispatcher dispatcher;
    QMetaObject::Connection attached;
    Client subscriber;
};

// The LED writes for one knob since the bus log was last cleared. The knob number is the sixth
// byte of the write; the tests read red, green and blue from bytes 7, 8 and 9.
QList<QByteArray> knobLedWrites(const QString& serial, int knob)
{
    QList<QByteArray> out;
    for (const QByteArray& w : DeviceTest::writesOf(serial))
        if (DeviceTest::startsWith(w, {0x01, 0x10, 0xC0, 0x0A, 0x01, knob}))
            out << w;
    return out;
}

// Each knob has a two-byte little-endian word at base + 2 * knob. For base 0x40 and knob 1 this
// reads 0x42 and 0x43, and the bytes 0A 00 give 10.
quint16 knobRegister(const ZdSim::ControllerPtr& c, int base, int knob)
{
    const QByteArray r = c->registers(0x10, quint8(base + 2 * knob), 2);
    return quint16(quint8(r[0]) | (quint8(r[1]) << 8));
}

} // namespace

// Each test builds its own Rig and, where it needs frames, its own Server. They share the plugged
// controller, the settings store and the clock scale, so a test that depends on one of the latter
// two sets it itself.
class TestZd44Dealer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void setupAndCatalogues();
    void withoutKnobController_data();
    void withoutKnobController();
    void knobCommandsOnTheWire();
    void deviceKnobEvents();
    void panelKnobEvents();
    void firstUse_data();
    void firstUse();
    void profileEvents();
    void switchTurnsLedsOffStepwise();

private:
    // Plugged in once by initTestCase; only knobCommandsOnTheWire opens it, the other tests work
    // without a device.
    ZdSim::ControllerPtr m_zd44;
    QString m_id44;
};

void TestZd44Dealer::initTestCase()
{
    // Comes first, so that settings are kept in a temporary home and not in the user's own.
    useTemporaryHome();
    // Shortens the waits for the whole test case. switchTurnsLedsOffStepwise measures real time,
    // so it sets 1.0 for itself and puts this value back at its end.
    OrvClock::setScale(0.001);
    const QString serial = QStringLiteral("SNZD44DEALER1");
    // The model is plugged in as ZD77L, and the device controller later reports it as DEVICE_ZD44.
    m_zd44 = ZdSim::Bus::instance().plug(ZdSim::Model::ZD77L, serial, QStringLiteral("ZD77L"));
    m_id44 = TestSupport::deviceIdOf(ZdSim::Model::ZD77L, serial);
    QMap<QString, QString> list;
    // The device manager may not list a new device at once, so the list is polled until it holds
    // this id.
    QTRY_VERIFY_WITH_TIMEOUT(KxSdk::KxDeviceManager::getInstance()->getDeviceList(list) == 0 && list.contains(m_id44),
                             5000);
}

void TestZd44Dealer::setupAndCatalogues()
{
    Rig rig;
    QVERIFY(rig.knobs);
    QCOMPARE(rig.dealer->knobController(), static_cast<IKnobController*>(rig.knobs));
    // Setting the dealer up initialises the knob controller once and asks nothing else of it.
    QCOMPARE(rig.knobs->calls, QStringList{"init()"});
    DealerTest::RecordingKnobControllerSink sink;
    // A null plug-in system must be accepted and hand over nothing; the sink set next must receive
    // the knob controller exactly once.
    rig.dealer->setPluginSystem(nullptr);
    rig.dealer->setPluginSystem(&sink);
    QCOMPARE(sink.appended, QList<IKnobController*>{rig.knobs});

    // 128 hands over the settings store and stays unconsumed; 324 is consumed.
    QCOMPARE(rig.dealer->settings(), nullptr);
    // Without a settings store the dealer still answers, and counts as being in its first run.
    QVERIFY(rig.dealer->getFirstRun());
    QVERIFY(!rig.event(128));
    QCOMPARE(rig.dealer->settings(), CommonSettingController::getInstance());
    QVERIFY(rig.event(324, 1));
    // Consuming 324 has no other effect: nothing reaches the hub or the UI.
    QVERIFY(rig.hub.received.isEmpty() && rig.ui.calls.isEmpty());
    QVERIFY(!rig.event(600));
    QVERIFY(rig.dealer->getSettingPageData().isValid());

    // The tutorial shows once.
    CommonSettingController::getInstance()->setZd44FirstRun(true);
    rig.dealer->executeTutorial();
    // The second call must show nothing, because the first one has cleared the first-run flag in
    // the settings.
    rig.dealer->executeTutorial();
    QCOMPARE(rig.ui.calls, QStringList{"showDialogZd44Tutorial()"});
    QVERIFY(!rig.dealer->getFirstRun());

    // Catalogues: no profile controller, then no UI facade.
    rig.ui.calls.clear();
    TestSupport::LogCapture logs;
    QVERIFY(!rig.dealer->initPluginCategory());
    QVERIFY(!rig.dealer->initZd77KnobCategory());
    // Both catalogue methods log the same line, so a count of 2 proves that each stopped at the
    // missing profile controller.
    QCOMPARE(TestSupport::LogCapture::captured().count(QStringLiteral("Profile Controller not exist!")), 2);
    RecordingTaskRunner profiles;
    profiles.answer = [](const QJsonObject&) { return QJsonObject{{"param", QJsonObject{}}}; };
    rig.dealer->setProfileController(&profiles);
    // The profile controller is now set, so only the missing UI can stop the next call. The empty
    // task list then shows that the UI is tested before any query is sent.
    rig.dealer->setUiController(nullptr);
    QVERIFY(!rig.dealer->initPluginCategory());
    QVERIFY(profiles.tasks.isEmpty());

    rig.dealer->setUiController(&rig.ui);
    QList<int> types;
    auto parser = std::make_unique<TypeRecordingParser>();
    parser->types = &types;
    rig.dealer->setResultParser(std::move(parser));
    QVERIFY(rig.dealer->initPluginCategory());
    QVERIFY(rig.dealer->initZd77KnobCategory());
    // Repeats the plug-in catalogue alone: the UI list below ends in setupPluginCategory, with no
    // second setupKnobCategory.
    rig.dealer->refreshWhenPackageInstalled();
    // The knob categories go through the parser as the ZD44's too.
    QCOMPARE(types, (QList<int>{DEVICE_ZD44, DEVICE_ZD44, DEVICE_ZD44}));
    // Three catalogue loads, three queries, and all of them are the plug-in query: the knob
    // catalogue is cut out of the same answer.
    QCOMPARE(profiles.tasks.size(), 3);
    for (const QJsonObject& task : std::as_const(profiles.tasks))
        QCOMPARE(task, PluginTaskCommand().queryPluginCategory());
    QCOMPARE(rig.ui.calls, (QStringList{"setupPluginCategory(0)", "setupKnobCategory(0)", "setupPluginCategory(0)"}));

    // Set-up again makes a new knob controller.
    RecordingKnobController* first = rig.knobs;
    rig.dealer->setup(&rig.hub, &rig.controller);
    QVERIFY(rig.knobs != first);
    QCOMPARE(rig.dealer->knobController(), static_cast<IKnobController*>(rig.knobs));
    // Cleaning drops the UI facade but keeps the knob controller, so knobController() still
    // answers afterwards.
    rig.dealer->clean();
    QCOMPARE(rig.dealer->knobController(), static_cast<IKnobController*>(rig.knobs));
    QCOMPARE(rig.dealer->uiController(), nullptr);
}

// A row with an event id is sent as that event. A row with id 0 is driven by `what`: a remote task
// name, or "profiles" for a direct call of initKnobProfiles. `line` is the full log line including
// the handler's signature, so changing a handler's parameter type changes the expected text.
void TestZd44Dealer::withoutKnobController_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("eventId");
    QTest::addColumn<QString>("line");
    QTest::newRow("415") << "" << 415 << "void Zd44Dealer::onCreateKnob(const QVariant &) Unable to create knob";
    QTest::newRow("416") << "" << 416 << "void Zd44Dealer::onShowKnobInfo(const QVariant &) Unable to show knob info";
    QTest::newRow("417") << "" << 417 << "void Zd44Dealer::onUpdateKnob(const QVariant &) Unable to update knob";
    QTest::newRow("418") << "" << 418 << "void Zd44Dealer::onUpdateSwitchKnob(const QVariant &) Unable to update knob";
    QTest::newRow("419") << "" << 419 << "void Zd44Dealer::onDeleteKnob(const QVariant &) Unable to delete knob";
    const QString unable = QStringLiteral("(const QJsonObject &) Unable to update knob plugin");
    // "Value", for example, gives the task UpdateKnobPluginValue and a line that starts with void
    // Zd44Dealer::onUpdateKnobPluginValue(const QJsonObject &).
    for (const char* name : {"IntrinsicData", "Value", "Color", "Mode"})
        QTest::newRow(name) << QStringLiteral("UpdateKnobPlugin%1").arg(QLatin1String(name)) << 0
                            << QStringLiteral("void Zd44Dealer::onUpdateKnobPlugin%1").arg(QLatin1String(name))
                                   + unable;
    QTest::newRow("profiles") << "profiles" << 0 << "Knob Controller not exist!";
}

void TestZd44Dealer::withoutKnobController()
{
    QFETCH(QString, what);
    QFETCH(int, eventId);
    QFETCH(QString, line);
    Rig rig(false);
    QCOMPARE(rig.dealer->knobController(), nullptr);
    // Hands over the settings store first; otherwise initKnobProfiles would return false for the
    // missing store and never get to the missing knob controller.
    QVERIFY(!rig.event(128));
    TableDispatcher tables;
    rig.dealer->initRCCRoutineTable(tables.routines);
    TestSupport::LogCapture logs;
    // One list serves all five events: slot 1 is the action's category, 6 the position and 24 the
    // knob id. The event still counts as consumed although nothing can be done with it.
    if (eventId)
        QVERIFY(rig.event(eventId, OrvSlotList::build({{1, "com.orvane.system.input"}, {6, 1}, {24, "K"}})));
    else if (what == QLatin1String("profiles"))
        QVERIFY(!rig.dealer->initKnobProfiles());
    else
        tables.remoteEventReceived(nullptr, QJsonObject{{"task", what}, {"params", QJsonObject{{"pluginId", "K"}}}});
    // On failure the message prints all captured lines, which shows at once when only the wording
    // differs.
    QVERIFY2(TestSupport::LogCapture::captured().contains(line),
             qPrintable(TestSupport::LogCapture::captured().join(QLatin1Char('\n'))));
    QVERIFY(rig.ui.calls.isEmpty());
    QVERIFY(rig.hub.raised.isEmpty());
}

void TestZd44Dealer::knobCommandsOnTheWire()
{
    Rig rig;
    // The action K sits at position 1, which is why the register, LED and UI checks below look at
    // knob 1.
    rig.knobs->addProfile(QStringLiteral("P1"), QStringLiteral("One"),
                          {{QStringLiteral("K"), QStringLiteral("com.orvane.system.input"), 1}});
    rig.knobs->current = QStringLiteral("P1");
    rig.knobs->loadKnobs(QStringLiteral("P1"));

    // A ZD44 on the virtual bus, opened and set up as the hub does.
    rig.controller.setDeviceManager(KxSdk::KxDeviceManager::getInstance());
    OpenDeviceThread* thread = rig.controller.getOpenDeviceThread(m_id44);
    QVERIFY(thread);
    // Connected before the thread starts, or the event announcing the device could be lost.
    QObject::connect(thread, &OpenDeviceThread::eventDidDispatch, &rig.hub, &RecordingHub::eventReceived);
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
    QTRY_VERIFY_WITH_TIMEOUT(rig.hub.count(DEVICE_EVENT_DEVICE_CONNECTED) == 1, 20000);
    // The event carries a map with the device's id as key; key and value are what
    // createDeviceInterface needs.
    const QVariantMap map = rig.hub.received.last().second.toMap();
    rig.controller.createDeviceInterface(map.firstKey(), map.first().toString(), &rig.hub);
    QCOMPARE(rig.controller.getDeviceType(), DEVICE_ZD44);
    QVERIFY(rig.controller.hasKnobInterface());

    Server server(rig.dealer);
    QVERIFY(server.start());
    Client& a = server.subscriber;
    Client b;
    // Client a sends the first command for K and so becomes its owner; b is there to be refused
    // later on.
    QVERIFY(b.open(server.rcc.listeningPort()));
    const QString serial = m_zd44->serial();
    TestSupport::LogCapture logs;

    // Relative mode publishes nothing.
    a.send(KxRemoteCommands::kUpdateKnobPluginMode, QJsonObject{{"mode", 2}, {"pluginId", "K"}});
    QVERIFY(a.sync());
    QVERIFY(a.frames.isEmpty());

    // Range, step and value: absolute mode, then counted from the minimum
    // (the value leaves through the knob's short buffer).
    ZdSim::Bus::instance().clearLog();
    a.send(KxRemoteCommands::kUpdateKnobPluginIntrinsicData,
           QJsonObject{{"maximum", 110}, {"minimum", 10}, {"pluginId", "K"}, {"step", 5}, {"value", 20}});
    QVERIFY(a.sync());
    // 20 less the minimum of 10 leaves 10, and the bound is 110 - 10 = 100; the step goes out
    // unchanged. Only the value needs polling: it is the last write, so step and bound are in
    // place once it has arrived.
    QTRY_COMPARE_WITH_TIMEOUT(knobRegister(m_zd44, 0x40, 1), 10, 5000); // value
    QCOMPARE(knobRegister(m_zd44, 0x4E, 1), 5);                         // step
    QCOMPARE(knobRegister(m_zd44, 0x5C, 1), 100);                       // bound
    // The mode went first: an absolute knob with the range it had.
    const QList<QByteArray> writes = DeviceTest::writesOf(serial);
    QVERIFY(writes.size() >= 6);
    // The first write goes to the bound's register of knob 1, and the last one is the value word
    // 10, low byte first. The order shows that the mode change precedes the new value.
    QVERIFY(DeviceTest::startsWith(writes[0], {0x01, 0x10, 0x5C + 2, 0x02}));
    QVERIFY(DeviceTest::startsWith(writes.last(), {0x01, 0x10, 0x40 + 2, 0x02, 10, 0}));

    // An absolute report of 5 is the value 15 to the knob action.
    m_zd44->injectInput(ZdSim::InputReport().knobCount(1, 5).bytes());
    QTRY_COMPARE_WITH_TIMEOUT(a.frames.size(), 1, 5000);
    QCOMPARE(a.frames.first(),
             QStringLiteral(R"({"params":{"pluginId":"K","value":15},"task":"NotificationKnobPluginValueChanged"})"));
    // Notifications go to every subscriber, so b gets the value too although it does not own the
    // knob. Both lists are then emptied for the next steps.
    QTRY_COMPARE_WITH_TIMEOUT(b.frames.size(), 1, 5000);
    a.frames.clear();
    b.frames.clear();

    // Black is shown as no colour on the settings page; red as red.
    struct Case
    {
        QString sent;
        QString shown;
        int red;
    };
    for (const Case& c : {Case{"#000000", "#00000000", 0}, Case{"#FF0000", "#FF0000", 0xFF}}) {
        // Cleared for each colour, so the last LED write found below cannot come from the previous
        // one.
        ZdSim::Bus::instance().clearLog();
        rig.ui.calls.clear();
        a.send(KxRemoteCommands::kUpdateKnobPluginColor, QJsonObject{{"color", c.sent}, {"pluginId", "K"}});
        QVERIFY(a.sync());
        QCOMPARE(rig.ui.calls, QStringList{knobData(1, c.shown)});
        QTRY_VERIFY_WITH_TIMEOUT(!knobLedWrites(serial, 1).isEmpty(), 5000);
        const QByteArray led = knobLedWrites(serial, 1).last();
        QCOMPARE(quint8(led[7]), quint8(c.red));
        QCOMPARE(quint8(led[8]), quint8(0));
        QCOMPARE(quint8(led[9]), quint8(0));
    }

    // Mode 0 asks the action for its range again.
    a.send(KxRemoteCommands::kUpdateKnobPluginMode, QJsonObject{{"mode", 0}, {"pluginId", "K"}});
    QVERIFY(a.sync());
    QCOMPARE(a.frames, QStringList{intrinsic("K")});
    a.frames.clear();

    // A maximum below the minimum: bounds kept, absolute mode and the value still set.
    a.send(KxRemoteCommands::kUpdateKnobPluginMode, QJsonObject{{"mode", 1}, {"pluginId", "K"}});
    a.send(KxRemoteCommands::kUpdateKnobPluginIntrinsicData,
           QJsonObject{{"maximum", 5}, {"minimum", 10}, {"pluginId", "K"}, {"step", 1}, {"value", 30}});
    QVERIFY(a.sync());
    // 30 - 10 = 20, so the minimum of 10 is still in force. Step and bound remain 5 and 100 from
    // the first range command.
    QTRY_COMPARE_WITH_TIMEOUT(knobRegister(m_zd44, 0x40, 1), 20, 5000);
    QCOMPARE(knobRegister(m_zd44, 0x4E, 1), 5);
    QCOMPARE(knobRegister(m_zd44, 0x5C, 1), 100);

    // Wrongly typed keys read as empty or 0 and end in the knob's refusals.
    a.send(KxRemoteCommands::kUpdateKnobPluginValue, QJsonObject{{"pluginId", "K"}, {"value", "high"}});
    a.send(KxRemoteCommands::kUpdateKnobPluginValue, QJsonObject{{"pluginId", 7}, {"value", 50}});
    a.send(KxRemoteCommands::kUpdateKnobPluginValue, QJsonObject{{"value", 50}});
    QVERIFY(a.sync());
    // That nothing happens cannot be polled for, so the test waits long enough for a buffered
    // value to have reached the register.
    QTest::qWait(400);
    QCOMPARE(knobRegister(m_zd44, 0x40, 1), 20);
    // A well-formed value still gets through, 60 - 10 = 50, so the register stood still because of
    // the refusals and not because the knob was stuck.
    a.send(KxRemoteCommands::kUpdateKnobPluginValue, QJsonObject{{"pluginId", "K"}, {"value", 60}});
    QVERIFY(a.sync());
    QTRY_COMPARE_WITH_TIMEOUT(knobRegister(m_zd44, 0x40, 1), 50, 5000);

    // The knob belongs to the first client: the second changes nothing.
    rig.ui.calls.clear();
    b.frames.clear();
    logs.clear();
    b.send(KxRemoteCommands::kUpdateKnobPluginColor, QJsonObject{{"color", "#00FF00"}, {"pluginId", "K"}});
    b.send(KxRemoteCommands::kUpdateKnobPluginValue, QJsonObject{{"pluginId", "K"}, {"value", 90}});
    b.send(KxRemoteCommands::kUpdateKnobPluginMode, QJsonObject{{"mode", 0}, {"pluginId", "K"}});
    QVERIFY(b.sync());
    QTest::qWait(400);
    QVERIFY(rig.ui.calls.isEmpty());
    QCOMPARE(knobRegister(m_zd44, 0x40, 1), 50);
    QVERIFY(b.frames.isEmpty());
    // One refusal is logged for each of b's three commands.
    QCOMPARE(TestSupport::LogCapture::matching(QStringLiteral("UpdateKnobPlugin")).size(), 3);
    QVERIFY(TestSupport::LogCapture::matching(QStringLiteral("UpdateKnobPluginColor for knob \"K\" refused")).size()
            == 1);
    // In-process commands are accepted.
    server.dispatcher.remoteEventReceived(nullptr,
                                          QJsonObject{{"task", KxRemoteCommands::kUpdateKnobPluginValue},
                                                      {"params", QJsonObject{{"pluginId", "K"}, {"value", 70}}}});
    // A null client marks a command from inside the process, which passes the owner check although
    // a still holds the knob: 70 - 10 = 60.
    QTRY_COMPARE_WITH_TIMEOUT(knobRegister(m_zd44, 0x40, 1), 60, 5000);
    // Once the owner has gone, the second client may steer the knob.
    a.socket.close();
    // The server must have noticed the disconnect before b sends, since the knob is free only once
    // its owner is gone.
    QTRY_COMPARE_WITH_TIMEOUT(server.rcc.clients().size(), 1, 5000);
    b.send(KxRemoteCommands::kUpdateKnobPluginColor, QJsonObject{{"color", "#00FF00"}, {"pluginId", "K"}});
    QVERIFY(b.sync());
    QCOMPARE(rig.ui.calls, QStringList{knobData(1, "#00FF00")});
    // The log still holds the red writes from above, so the test waits for the latest write to
    // have its green byte at 0xFF.
    QTRY_VERIFY_WITH_TIMEOUT(!knobLedWrites(serial, 1).isEmpty() && quint8(knobLedWrites(serial, 1).last()[8]) == 0xFF,
                             5000);

    // An empty plug-in id is refused with a warning naming the command.
    ZdSim::Bus::instance().clearLog();
    logs.clear();
    b.send(KxRemoteCommands::kUpdateKnobPluginIntrinsicData,
           QJsonObject{{"maximum", 50}, {"minimum", 0}, {"pluginId", ""}, {"step", 1}, {"value", 5}});
    QVERIFY(b.sync());
    QVERIFY(DeviceTest::writesOf(serial).isEmpty());
    QCOMPARE(TestSupport::LogCapture::matching(QStringLiteral("UpdateKnobPluginIntrinsicData refused")).size(), 1);
    // Every command of this test was found among the routines, and the dealer installed no entry
    // in the handler table.
    QVERIFY(server.dispatcher.unsupported.isEmpty());
    QVERIFY(server.dispatcher.handlers.isEmpty());

    // Moves on the device: an exchange (418) leaves the old position's LED
    // alone, a move to a free position (417) and a deletion turn it off.
    auto black = [&](int knob) {
        const QList<QByteArray> leds = knobLedWrites(serial, knob);
        return leds.size() == 1 && leds[0].mid(7, 3) == QByteArray(3, '\0');
    };
    ZdSim::Bus::instance().clearLog();
    // K goes from 1 to 2 by exchange, then from 2 to 3 by a move, and is deleted at 3. So 2 and 3
    // must go dark, while 1 must see no LED write at all.
    QVERIFY(rig.event(418, OrvSlotList::build({{6, 2}, {21, "P1"}, {24, "K"}})));
    QVERIFY(rig.event(417, OrvSlotList::build({{6, 3}, {21, "P1"}, {24, "K"}})));
    QTRY_VERIFY_WITH_TIMEOUT(black(2), 5000);
    QVERIFY(rig.event(419, QStringLiteral("K")));
    QTRY_VERIFY_WITH_TIMEOUT(black(3), 5000);
    QVERIFY(knobLedWrites(serial, 1).isEmpty());
    QVERIFY(!rig.knobs->loaded.contains(QStringLiteral("K")));
    // -1 means that the knob has no position.
    QCOMPARE(rig.knobs->queryKnobPosX(QStringLiteral("K"), QString()), -1);

    // The controller on the virtual bus stays plugged in after this test, so everything opened on
    // it here is taken down before the rig goes.
    rig.controller.removeDeviceInterface();
    rig.controller.resetState();
    rig.controller.closeDevice();
    rig.controller.deleteZD77Core();
}

void TestZd44Dealer::deviceKnobEvents()
{
    Rig rig;
    // Positions 1 and 3 are taken, so 0 and 2 are the empty ones among the four.
    rig.knobs->addProfile(
        QStringLiteral("P1"), QStringLiteral("One"),
        {{QStringLiteral("K1"), QStringLiteral("a"), 1}, {QStringLiteral("K3"), QStringLiteral("b"), 3}});
    rig.knobs->current = QStringLiteral("P1");
    AudioMixerData data;

    // No command server: nothing to publish, no LED to turn off.
    rig.dealer->initDeviceInterface(data);
    QVERIFY(rig.ui.calls.isEmpty());

    Server server(rig.dealer);
    QVERIFY(server.start());
    Client& s = server.subscriber;
    rig.dealer->initDeviceInterface(data);
    // Only the empty positions are shown without colour. The taken ones are instead asked for
    // their range and colour, in the order of their positions.
    QCOMPARE(rig.ui.calls, (QStringList{knobData(0, "#00000000"), knobData(2, "#00000000")}));
    QTRY_COMPARE_WITH_TIMEOUT(s.frames.size(), 4, 5000);
    QCOMPARE(s.frames, (QStringList{intrinsic("K1"), color("K1"), intrinsic("K3"), color("K3")}));
    s.frames.clear();

    // The routed handlers: a click, a turn on a position without a knob, a
    // turn list too short.
    rig.dealer->knobClicked(3, data);
    // The list is position and turn. Position 2 has no knob, yet the turn is published with an
    // empty plug-in id. The one-element list and the invalid variant publish nothing, which leaves
    // two frames in all.
    rig.dealer->knobTurned(QVariantList{2, -1}, data);
    rig.dealer->knobTurned(QVariantList{2}, data);
    rig.dealer->knobTurned(QVariant(), data);
    QVERIFY(s.sync());
    QCOMPARE(s.frames,
             (QStringList{R"({"params":{"clicked":true,"pluginId":"K3"},"task":"NotificationKnobPluginClicked"})",
                          R"({"params":{"pluginId":"","value":-1},"task":"NotificationKnobPluginValueChanged"})"}));

    // LED changes from the settings page: stored per knob and shown.
    CommonSettingController* settings = CommonSettingController::getInstance();
    // ledChanged stores colours, so the dealer needs the settings store first.
    QVERIFY(!rig.event(128));
    LedSetting led(LedSetting::SECTION_FN_KEY);
    // Node indexes count from 0, so 2 is the third knob, stored under C. The colour comes back in
    // lower case.
    led.setNodeIndex(2);
    led.setColor(QColor(0x12, 0xAB, 0x34));
    rig.dealer->ledChanged(QVariant::fromValue(led), data);
    QCOMPARE(settings->getZd44KnobCColor(QString()), QStringLiteral("#12ab34"));
    // Anything else leaves the stored colours alone.
    settings->setZd44KnobAColor(QStringLiteral("#abcdef"));
    // Neither value holds a LedSetting. The marker colour set just before on the first knob would
    // show if one were taken for a default setting with index 0.
    rig.dealer->ledChanged(QStringLiteral("#000000"), data);
    rig.dealer->ledChanged(QVariant(), data);
    QCOMPARE(settings->getZd44KnobAColor(QString()), QStringLiteral("#abcdef"));
}

void TestZd44Dealer::panelKnobEvents()
{
    Rig rig;
    rig.knobs->addProfile(QStringLiteral("P1"), QStringLiteral("One"));
    rig.knobs->current = QStringLiteral("P1");
    // Makes the recording controller fail to create an action of this category.
    rig.knobs->failingCategories << QStringLiteral("broken");
    Server server(rig.dealer);
    QVERIFY(server.start());
    Client& s = server.subscriber;

    // Place a knob action: named widget with its two properties, placed, announced.
    QVERIFY(rig.event(415, OrvSlotList::build({{1, "com.orvane.system.input"}, {2, "Input"}, {6, 2}})));
    QCOMPARE(rig.knobs->profile("P1")->knobs.size(), 1);
    // The id is made up during creation, so the test picks it up here and uses it for the later
    // events.
    const QString id = rig.knobs->profile("P1")->knobs.first().id;
    QWidget* widget = rig.knobs->widget(id);
    QVERIFY(widget);
    QCOMPARE(widget->objectName(), id);
    // Property names begin with the knob's own id, so they have to be built at run time.
    QCOMPARE(widget->property((id + "title").toUtf8().constData()).toString(), QStringLiteral("Input"));
    QCOMPARE(widget->property((id + "category").toUtf8().constData()).toString(),
             QStringLiteral("com.orvane.system.input"));
    QCOMPARE(rig.ui.calls, QStringList{"createKnobPos(2)"});
    // A failed creation places nothing and still announces (empty id).
    QVERIFY(rig.event(415, OrvSlotList::build({{1, "broken"}, {6, 3}})));
    QCOMPARE(rig.ui.calls, QStringList{"createKnobPos(2)"});
    QVERIFY(s.sync());
    QCOMPARE(s.frames, (QStringList{intrinsic(id), intrinsic(QString())}));
    s.frames.clear();

    // Property widget.
    rig.ui.calls.clear();
    QVERIFY(rig.event(416, id));
    QVERIFY(rig.event(416, QStringLiteral("unknown")));
    // A single entry for two events: an unknown id is consumed but opens no property widget.
    QCOMPARE(rig.ui.calls, QStringList{"setupKnobInfo()"});

    // Moves: 417 frees the old position, 418 (an exchange) keeps its LED.
    for (int eventId : {417, 418}) {
        // The first round moves the knob from 2 to 0 with 417, the second from 0 back to 2 with
        // 418. The settings page shows the old position without colour in both cases; the
        // difference between the events is seen only on the device.
        rig.ui.calls.clear();
        const int from = rig.knobs->queryKnobPosX(id, QString());
        const int to = from == 2 ? 0 : 2;
        QVERIFY(rig.event(eventId, OrvSlotList::build({{6, to}, {21, "P1"}, {24, id}})));
        QCOMPARE(rig.knobs->queryKnobPosX(id, QString()), to);
        QCOMPARE(rig.ui.calls, QStringList{knobData(from, "#00000000")});
        QVERIFY(s.sync());
        QCOMPARE(s.frames, (QStringList{intrinsic(id), color(id)}));
        s.frames.clear();
    }

    // Delete: the action goes and its LED turns off.
    rig.ui.calls.clear();
    QVERIFY(rig.event(419, id));
    QVERIFY(rig.knobs->profile("P1")->knobs.isEmpty());
    QVERIFY(!rig.knobs->loaded.contains(id));
    // Position 2 again, where the second round of the loop left the knob.
    QCOMPARE(rig.ui.calls, QStringList{knobData(2, "#00000000")});
}

// The restore happens only when the recent profile is the first one and the stored default is not.
// An empty or unknown default therefore restores with P1 recent, while any default restores
// nothing with P2 recent.
void TestZd44Dealer::firstUse_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("recent");
    QTest::addColumn<bool>("restores");
    QTest::newRow("nothing stored, recent first") << ""
                                                  << "P1" << true;
    QTest::newRow("another default stored, recent first") << "PX"
                                                          << "P1" << true;
    QTest::newRow("default is the first") << "P1"
                                          << "P2" << false;
    QTest::newRow("default is the first and recent") << "P1"
                                                     << "P1" << false;
    QTest::newRow("recent is not the first") << ""
                                             << "P2" << false;
}

void TestZd44Dealer::firstUse()
{
    QFETCH(QString, stored);
    QFETCH(QString, recent);
    QFETCH(bool, restores);
    CommonSettingController* settings = CommonSettingController::getInstance();
    // The store is shared between rows, so each row writes its own starting value, even an empty
    // one.
    settings->setZd44KnobProfileDefault(stored);
    Rig rig;
    rig.knobs->addProfile(QStringLiteral("P1"), QStringLiteral("One"),
                          {{QStringLiteral("old"), QStringLiteral("com.orvane.camera.zoom"), 3}});
    rig.knobs->addProfile(QStringLiteral("P2"), QStringLiteral("Two"),
                          {{QStringLiteral("K2"), QStringLiteral("com.orvane.camera.focus"), 2}});
    rig.knobs->current = recent;

    // Without the settings store or the UI facade nothing happens.
    QVERIFY(!rig.dealer->initKnobProfiles());
    // Only the set-up call is recorded, so the knob controller was not asked for anything before
    // the missing store was noticed.
    QVERIFY(rig.knobs->calls == QStringList{"init()"});
    QVERIFY(!rig.event(128));

    QVERIFY(rig.dealer->initKnobProfiles());
    const int index = recent == QLatin1String("P1") ? 0 : 1;
    // The first number is the count of profiles, the second the index of the recent one. Then its
    // knob is placed: "old" at 3 for P1, "K2" at 2 for P2.
    QStringList ui{QStringLiteral("setupKnobProfiles(2,%1)").arg(index),
                   QStringLiteral("setupKnobPos(%1)").arg(index == 0 ? 3 : 2)};
    if (restores)
        ui << "createKnobPos(0)"
           << "createKnobPos(1)";
    QCOMPARE(rig.ui.calls, ui);
    // Restoring fills the current profile anew; it does not switch to another one.
    QCOMPARE(rig.knobs->current, recent);
    QCOMPARE(settings->getZd44KnobProfileDefault(), restores ? QStringLiteral("P1") : stored);
    // The dealer does the restore through its own events: first 576, then one 415 for each of the
    // two default actions.
    QCOMPARE(rig.hub.raised, restores ? (QList<int>{576, 415, 415}) : QList<int>{});
    QCOMPARE(rig.knobs->calls.contains(QStringLiteral("restoreDefaultProfile()")), restores);
    if (restores) {
        const auto& knobs = rig.knobs->profile("P1")->knobs;
        // Two knobs, not three: the former action at position 3 is gone.
        QCOMPARE(knobs.size(), 2);
        QCOMPARE(knobs[0].category, QStringLiteral("com.orvane.system.input"));
        QCOMPARE(knobs[0].x, 0);
        QCOMPARE(knobs[1].category, QStringLiteral("com.orvane.system.output"));
        QCOMPARE(knobs[1].x, 1);
        QWidget* input = rig.knobs->widget(knobs[0].id);
        QCOMPARE(input->property((knobs[0].id + "title").toUtf8().constData()).toString(),
                 QStringLiteral("Audio Volume Control - ")
                     + QCoreApplication::translate("QObject", "LAB_SIDEBAR_KNOBS_AUDIO_CONTROL_INPUT"));
    }
}

void TestZd44Dealer::profileEvents()
{
    // firstUse leaves its last row's default in the shared store, so this test sets the one it
    // relies on.
    CommonSettingController::getInstance()->setZd44KnobProfileDefault(QStringLiteral("P1"));
    Rig rig;
    rig.knobs->addProfile(
        QStringLiteral("P1"), QStringLiteral("One"),
        {{QStringLiteral("K1"), QStringLiteral("a"), 0}, {QStringLiteral("K2"), QStringLiteral("b"), 1}});
    rig.knobs->addProfile(QStringLiteral("P2"), QStringLiteral("Two"));
    rig.knobs->current = QStringLiteral("P1");
    rig.knobs->loaded = {QStringLiteral("K1"), QStringLiteral("K2")};
    QVERIFY(!rig.event(128));
    Server server(rig.dealer);
    QVERIFY(server.start());
    Client& s = server.subscriber;

    // Retitle: the message, the current profile and the LEDs unchanged.
    QVERIFY(rig.event(574, OrvSlotList::build({{2, "Renamed"}, {21, "P1"}})));
    QCOMPARE(rig.knobs->profile("P1")->title, QStringLiteral("Renamed"));
    QCOMPARE(rig.knobs->current, QStringLiteral("P1"));
    QVERIFY(rig.ui.calls.isEmpty());
    QVERIFY(s.sync());
    QCOMPARE(s.frames, QStringList{kProfileChanged});
    s.frames.clear();

    // Create: the current profile's actions unloaded, LEDs off, the new one current.
    QVERIFY(rig.event(571, OrvSlotList::build({{2, "Fresh"}, {22, "P1"}})));
    // The LEDs go off one step at a time, so the message comes only after the event has returned
    // and has to be polled for.
    QTRY_COMPARE_WITH_TIMEOUT(s.frames, QStringList{kProfileChanged}, 5000);
    QVERIFY(rig.knobs->loaded.isEmpty());
    QCOMPARE(rig.knobs->profiles.last().title, QStringLiteral("Fresh"));
    QCOMPARE(rig.knobs->current, rig.knobs->profiles.last().id);
    QCOMPARE(rig.ui.calls.mid(0, 2), (QStringList{knobData(0, "#00000000"), knobData(1, "#00000000")}));
    // Three profiles now, with the new one at index 2 selected.
    QCOMPARE(rig.ui.calls.last(), QStringLiteral("setupKnobProfiles(3,2)"));
    s.frames.clear();

    // Copy: a retitled copy of the profile, made current.
    QVERIFY(rig.event(572, OrvSlotList::build({{2, "Copied"}, {21, "P1"}})));
    QTRY_COMPARE_WITH_TIMEOUT(s.frames, QStringList{kProfileChanged}, 5000);
    // P1, P2, the created profile and the copy, which brings both of P1's knobs with it.
    QCOMPARE(rig.knobs->profiles.size(), 4);
    QCOMPARE(rig.knobs->profiles.last().title, QStringLiteral("Copied"));
    QCOMPARE(rig.knobs->profiles.last().knobs.size(), 2);
    QCOMPARE(rig.knobs->current, rig.knobs->profiles.last().id);
    s.frames.clear();

    // Delete: the profile goes; no other profile is loaded here.
    rig.knobs->calls.clear();
    QVERIFY(rig.event(573, OrvSlotList::build({{21, "P2"}})));
    QTRY_COMPARE_WITH_TIMEOUT(s.frames, QStringList{kProfileChanged}, 5000);
    QVERIFY(!rig.knobs->profile("P2"));
    QVERIFY(!rig.knobs->calls.contains(QStringLiteral("loadKnobs(P1)")));
    s.frames.clear();

    // A short list, or no list, reads the ids as empty: the current profile.
    for (const QVariant& data : {QVariant(QVariantList{1, 2}), QVariant(7)}) {
        rig.knobs->calls.clear();
        QVERIFY(rig.event(575, data));
        // No message marks the end of a switch, so the dealer's own pending flag is polled.
        QTRY_VERIFY_WITH_TIMEOUT(!rig.dealer->profileStepsPending(), 5000);
        QCOMPARE(rig.knobs->calls.first(), QStringLiteral("queryKnobList()"));
        QVERIFY(rig.knobs->calls.contains(QStringLiteral("unloadKnobs()")));
        QVERIFY(rig.knobs->calls.contains(QStringLiteral("setCurrentProfile()")));
    }
    QVERIFY(s.sync());
    QVERIFY(s.frames.isEmpty());
}

void TestZd44Dealer::switchTurnsLedsOffStepwise()
{
    // The gaps between LED steps are measured below, so time must run at its normal pace.
    OrvClock::setScale(1.0);
    Rig rig;
    rig.knobs->addProfile(QStringLiteral("A"), QStringLiteral("A"),
                          {{QStringLiteral("A0"), QStringLiteral("a"), 0},
                           {QStringLiteral("A1"), QStringLiteral("a"), 1},
                           {QStringLiteral("A2"), QStringLiteral("a"), 2}});
    rig.knobs->addProfile(QStringLiteral("B"), QStringLiteral("B"), {{QStringLiteral("B3"), QStringLiteral("b"), 3}});
    rig.knobs->current = QStringLiteral("A");
    rig.knobs->loadKnobs(QStringLiteral("A"));
    // Drops the calls made while preparing, so the later lookups find only what the events caused.
    rig.knobs->calls.clear();
    Server server(rig.dealer);
    QVERIFY(server.start());
    Client& s = server.subscriber;

    // Counts how often the event loop gets to run during the switch. Were the steps separated by
    // blocking sleeps, this 5 ms timer could hardly fire.
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(5);

    QVERIFY(rig.event(575, OrvSlotList::build({{21, "B"}, {22, "A"}})));
    // A retitle arriving meanwhile runs after the switch.
    QVERIFY(rig.event(574, OrvSlotList::build({{2, "Later"}, {21, "A"}})));
    // Right after both events, the unload and the first LED have been done within the call itself;
    // the other LEDs and the retitle are still waiting.
    QCOMPARE(rig.ui.calls.size(), 1);
    QVERIFY(rig.knobs->calls.contains(QStringLiteral("unloadKnobs(A)")));
    QVERIFY(!rig.knobs->calls.contains(QStringLiteral("updateProfileTitle(A,Later)")));

    // Placing the new profile's knob is the last UI call of the switch, so the full list can be
    // compared once it appears.
    QTRY_VERIFY_WITH_TIMEOUT(rig.ui.calls.contains(QStringLiteral("setupKnobPos(3)")), 5000);
    tick.stop();
    QCOMPARE(rig.ui.calls, (QStringList{knobData(0, "#00000000"), knobData(1, "#00000000"), knobData(2, "#00000000"),
                                        "setupKnobPos(3)"}));
    const QList<qint64> at = rig.ui.knobDataAtMs;
    // Three colours give two gaps to check.
    for (int i = 1; i < 3; ++i) {
        const qint64 gap = at[i] - at[i - 1];
        // As early as a 100 ms coarse timer may come; whole-millisecond stamps.
        QVERIFY2(gap >= CoarseTimer::earliestMs(100) - 1 && gap < 1000, qPrintable(QString::number(gap)));
    }
    // Two gaps of about 100 ms leave room for some forty ticks; asking for ten allows for a slow
    // machine.
    QVERIFY2(ticks >= 10, qPrintable(QString::number(ticks)));
    QCOMPARE(rig.knobs->current, QStringLiteral("B"));
    QVERIFY(rig.knobs->loaded.contains(QStringLiteral("B3")));

    // Then the retitle, in order; the switch itself published nothing.
    QTRY_VERIFY_WITH_TIMEOUT(!rig.dealer->profileStepsPending(), 5000);
    const qsizetype loadedAt = rig.knobs->calls.indexOf(QStringLiteral("loadKnobs(B)"));
    const qsizetype titledAt = rig.knobs->calls.indexOf(QStringLiteral("updateProfileTitle(A,Later)"));
    // indexOf gives -1 for a call that never came. The first test rules that out for loadKnobs,
    // and the second then rules it out for the retitle as well.
    QVERIFY(loadedAt >= 0 && titledAt > loadedAt);
    QVERIFY(s.sync());
    QCOMPARE(s.frames, QStringList{kProfileChanged});
    OrvClock::setScale(0.001);
}

QTEST_MAIN(TestZd44Dealer)
#include "tst_device_zd44dealer.moc"
