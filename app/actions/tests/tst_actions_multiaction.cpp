// The multi-action, its client, run and step controller, and the delay step
// offscreen: the real command server on 127.0.0.1 with the landed routines and
// handlers, a stand-in store of the current profile's actions behind the
// routines, and the real MultiActionController raising its events.

#include "ActionsTestSupport.h"
#include "CoarseTimer.h"
#include "HandlerTestSupport.h"
#include "TestHome.h"

#include "actions/multiaction/KxActionScheduler.h"
#include "actions/multiaction/KxPluginDelegateMultiAction.h"
#include "actions/multiaction/MultiActionController.h"
#include "actions/multiaction/MultiActionWidgets.h"
#include "actions/multiaction/PluginDelay.h"
#include "actions/multiaction/PluginMultiAction.h"
#include "records/AppEventIds.h"
#include "records/IProfileTaskRunner.h"
#include "remotehandlers/CommandRoutines.h"
#include "remotehandlers/DeferredCommandHandlers.h"
#include "remotehandlers/RemoteTokenPublisher.h"
#include "settings/CommonSettingController.h"

#include "OrvClock.h"
#include "constants/OrvPluginCategories.h"
#include "widgets/BasePropertyWidget.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QRegularExpression>
#include <QtGui/QMovie>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>

#include <memory>

using namespace HandlerTest;
using ActionsTest::json;
using ActionsTest::kAppTriggered;
using ActionsTest::payloads;

namespace {

// The two step categories that initTestCase puts in the support list. Tests of refused or
// unsupported steps use names outside this pair, such as "x.y" or "com.other.thing".
const QString kVolume = OrvPluginCategories::kOrvaneMixerVolume;
const QString kPanelOff = OrvPluginCategories::kSystemPanelOff;
// Task names as they travel in a message's "task" field. RecordingDispatcher finds messages by
// exact comparison with them, so a changed name shows up as a wait that times out.
const QString kCreate = QStringLiteral("remote.command.multiaction.create.instance");
const QString kReindex = QStringLiteral("remote.command.multiaction.query.multiaction.reindex");
const QString kDelete = QStringLiteral("remote.command.multiaction.delete.instance");
const QString kManipulate = QStringLiteral("remote.command.manipulate.multiaction");
const QString kSupportQuery = QStringLiteral("remote.command.query.package.unsupport.list");

// The event that acts as the key press of a multi-action. It toggles: sent to an idle action it
// starts a run, sent during a run it stops it.
QJsonObject trigger()
{
    return QJsonObject{{"event", QJsonObject{{"type", kAppTriggered}}}, {"target", "m"}};
}

// Every message the server forwards to the application, with the server's
// time of arrival.
class RecordingDispatcher : public Dispatcher
{
public:
    // The clock starts once and is not restarted by clear(), so a start time read from it in a
    // test can be subtracted from the stamps in `at`.
    RecordingDispatcher() { clock.start(); }
    void remoteEventReceived(QWebSocket* client, const QJsonObject& message) override
    {
        // Recorded before the base class dispatches it, so a message that a routine then refuses
        // is still in the list. `received` and `at` grow together, and one index serves both.
        received << message;
        at << clock.elapsed();
        Dispatcher::remoteEventReceived(client, message);
    }
    // Positions in `received`, in order of arrival; they also index `at` and hold until the next
    // clear().
    QList<int> indexesOf(const QString& task) const
    {
        QList<int> out;
        for (int i = 0; i < received.size(); ++i)
            if (received.at(i).value("task").toString() == task)
                out << i;
        return out;
    }
    QList<QJsonObject> named(const QString& task) const
    {
        QList<QJsonObject> out;
        for (int i : indexesOf(task))
            out << received.at(i);
        return out;
    }
    void clear()
    {
        // Both lists must be emptied together, or an index from indexesOf() would pick another
        // message's time.
        received.clear();
        at.clear();
    }
    QElapsedTimer clock;
    QList<QJsonObject> received;
    QList<qint64> at;
};

// The current profile's stored actions as the routines read them, and the
// key tasks they run; `log` also gets the controller's events, in order.
class Store : public IProfileTaskRunner
{
public:
    // Answers a query from `actions` at once and logs every other task, so `log` holds only what
    // was to be run and not the look-ups made on the way.
    void executeTask(const QJsonObject& task, QJsonObject& result) override
    {
        const QString name = task.value("task").toString();
        const QJsonObject param = task.value("param").toObject();
        if (name == QLatin1String("profile.controller.task.query.plugin")) {
            const QString id = param.value("id").toString();
            // For an unknown id the result is left without "success"; the query is not logged
            // either way.
            if (actions.contains(id))
                result.insert("success", actions.value(id));
            return;
        }
        // The event type goes first so that tests can check it with startsWith(); a task without
        // an event gets an empty type and so begins with a space. Both values go into one arg()
        // call, so a percent sign inside the task text is not taken for a place marker.
        log << QStringLiteral("%1 %2").arg(task.value("param").toObject().value("event").toObject().value("type").toString(),
                                           compact(task));
    }
    // The stored category is what marks this id as a multi-action when a routine looks up the
    // owner of a step.
    void storeMultiAction(const QString& id)
    {
        actions.insert(id, QJsonObject{{"id", id}, {"category", OrvPluginCategories::kSystemMultiAction}});
    }
    // "groupId" ties the step to its owner. The category is kVolume whatever the step was inserted
    // with, so a kPanelOff step from addStep() is stored as kVolume too.
    void storeStep(const QString& id, const QString& groupId)
    {
        actions.insert(id, QJsonObject{{"id", id}, {"category", kVolume}, {"groupId", groupId}});
    }
    // Keyed by action id. init() does not empty it, so entries of earlier tests remain and ids
    // must differ between tests.
    QMap<QString, QJsonObject> actions;
    QStringList log;
};

// The application object: answers the support-list query on its subject.
class SupportHost : public Host
{
public:
    // After the base class has noted the call, pushes the whole support list on the subject both
    // the asking action and others listen to. With an id the push names one action; with an empty
    // id "pluginId" is left out and the push counts for every multi-action.
    void notifyPackageSupportListChange(const QString& pluginId) override
    {
        Host::notifyPackageSupportListChange(pluginId);
        QJsonObject params{{"supportList", QJsonArray::fromStringList(support)}};
        if (!pluginId.isEmpty())
            params.insert("pluginId", pluginId);
        server->sendSubjectMessage("remote.subject.package.categories",
                                   {{"task", "remote.command.update.package.unsupport.list"}, {"params", params}});
    }
};

// A GIF whose logical screen is w x h, with one 1 x 1 frame.
QByteArray tinyGif(int w, int h)
{
    QByteArray gif("GIF89a");
    // Writes a number low byte first, as GIF does: 300 is 0x012C and goes out as 2C 01.
    auto le16 = [&gif](int v) { gif.append(char(v & 0xff)).append(char((v >> 8) & 0xff)); };
    le16(w);
    le16(h);
    gif.append(char(0x80)).append(char(0)).append(char(0));
    // The length is given because the bytes contain zeros; append() without it would stop at the
    // first one.
    gif.append("\xff\x00\x00\x00\x00\xff", 6);
    gif.append(char(0x2C));
    le16(0);
    le16(0);
    le16(1);
    le16(1);
    gif.append(char(0)).append(char(2));
    gif.append("\x02\x44\x01\x00", 4);
    gif.append(char(0x3B));
    return gif;
}

} // namespace

// One server, host, store and controller serve all the tests, while each test makes its own
// multi-actions. State that outlives a test is therefore shared: the stored actions and the id
// counter carry over, and init() empties the recorded messages, events and log.
class TestActionsMultiAction : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test calls this before each test function and again before each row of a data-driven one,
    // so every row starts with empty records.
    void init();

    void insertSendsCreateReindexAndPayload();
    void movesAndDeletes();
    void payloadReader_data();
    void payloadReader();
    void presetReader_data();
    void presetReader();
    void setUpAndSupportList();
    void firstLayoutRestoresTheSteps();
    void newStepIds();
    void runTwoStepsOnTheServersClock();
    void singleStepAndRestart();
    void skippedStepsRunInALoop();
    void stepControllerEvents();
    void routinesRefuseForeignSteps();
    void faceGifSizes_data();
    void faceGifSizes();
    void panelButtonsAndHint();
    void delayStep();

private:
    // A multi-action greeted by the server that knows the support list.
    std::unique_ptr<PluginMultiAction> make(const QJsonObject& settings = {}, const QString& id = QString())
    {
        // The caller owns the action. Its set-up goes on through the event loop after this
        // returns, so tests that need the support list wait with supported() first.
        auto action = std::make_unique<PluginMultiAction>();
        // The counter is raised before use, giving "multi-1", "multi-2" and so on, so an unnamed
        // action never meets the stored entry of an earlier one.
        const QString name = id.isEmpty() ? QStringLiteral("multi-%1").arg(++m_next) : id;
        // Stored before init() so that the routines already find the owner as a multi-action when
        // its first message comes; a step whose owner is something else is refused.
        m_store.storeMultiAction(name);
        action->init(name, settings);
        return action;
    }
    // The support list arrives by message, so this runs the event loop until the category is in
    // it, or returns false after kWaitMs. True also means that the connection is up and
    // subscribed.
    bool supported(PluginMultiAction& action, const QString& category)
    {
        return QTest::qWaitFor([&] { return action.isCategorySupport(category); }, kWaitMs);
    }
    // Inserts a step and sets the pause that follows it. The step can be stored only afterwards,
    // because insertAction() makes the id; without the stored entry the routines would refuse to
    // run the step as an unknown id.
    QString addStep(PluginMultiAction& action, const QString& category, int index, int delay)
    {
        QString id;
        action.insertAction(category, id, index, QStringLiteral("step"), QJsonObject());
        action.editActionDelayTime(id, delay);
        m_store.storeStep(id, action.m_id);
        return id;
    }

    // Declared first and so destroyed last: the directory is removed only after the members below
    // are gone.
    QTemporaryDir m_home;
    std::unique_ptr<RemoteCommandController> m_rcc;
    std::unique_ptr<RecordingDispatcher> m_dispatcher;
    std::unique_ptr<SupportHost> m_host;
    std::unique_ptr<RemoteTokenPublisher> m_tokens;
    std::unique_ptr<DeferredCommandHandlers> m_deferred;
    std::unique_ptr<CommandRoutines> m_routines;
    std::unique_ptr<MultiActionController> m_controller;
    Store m_store;
    // The controller's events as pairs of event id and data, in the order raised.
    QList<QPair<int, QVariant>> m_events;
    int m_next = 0;
};

void TestActionsMultiAction::initTestCase()
{
    // Done before the server and the settings controller are created, so that their work falls
    // under the temporary home.
    QVERIFY(useTemporaryHome(m_home));
    // Tests compare real milliseconds with step delays, for example a 500 ms pause with a measured
    // gap, so the clock must run unscaled.
    OrvClock::setScale(1.0);
    m_rcc = std::make_unique<RemoteCommandController>(nullptr, nullptr, kSecret);
    QVERIFY(m_rcc->init());
    m_dispatcher = std::make_unique<RecordingDispatcher>();
    // Only a plain pointer is handed over; cleanupTestCase() drops the server while the dispatcher
    // still exists.
    m_rcc->attachDispatcher(m_dispatcher.get());
    m_host = std::make_unique<SupportHost>();
    // The host is given plain pointers to objects this class holds. All of them must be set before
    // the handlers and routines below are built on the host.
    m_host->server = m_rcc.get();
    m_host->tasks = &m_store;
    m_host->settingsController = CommonSettingController::getInstance();
    // The list the host sends in answer to a support query. A step whose category is missing here
    // counts as unsupported and its create message is refused.
    m_host->support = QStringList{kVolume, kPanelOff};
    m_controller = std::make_unique<MultiActionController>();
    m_host->multiAction = m_controller.get();
    // Events go to m_events for checks of their data, and as "event <id>" into the store's log,
    // which shows how they fall between the key tasks. A failed comparison inside the lambda
    // leaves only the lambda, so that event is then not recorded.
    connect(m_controller.get(), &MultiActionController::eventDidDispatch, this,
            [this](QObject* sender, int id, const QVariant& data) {
                QCOMPARE(sender, m_controller.get());
                m_events << qMakePair(id, data);
                m_store.log << QStringLiteral("event %1").arg(id);
            });
    m_tokens = std::make_unique<RemoteTokenPublisher>(*m_host);
    // The deferred handlers take the token publisher by reference, so it is created before them
    // and released after them.
    m_deferred = std::make_unique<DeferredCommandHandlers>(*m_host, *m_tokens);
    // Handlers and routines go into separate tables of the dispatcher; without both, messages
    // would be recorded but not acted on.
    m_deferred->install(m_dispatcher->handlers);
    m_routines = std::make_unique<CommandRoutines>(*m_host);
    m_routines->install(m_dispatcher->routines);
}

void TestActionsMultiAction::cleanupTestCase()
{
    // Reverse order of creation, because each of these refers to the host or to one made before
    // it. The server goes last here; host, controller and dispatcher outlive it as members.
    m_routines.reset();
    m_deferred.reset();
    m_tokens.reset();
    m_rcc.reset();
}

void TestActionsMultiAction::init()
{
    m_dispatcher->clear();
    m_events.clear();
    m_store.log.clear();
}

void TestActionsMultiAction::insertSendsCreateReindexAndPayload()
{
    auto action = make();
    // Waiting here lets the set-up messages, among them the support query, arrive before the
    // records are cleared; otherwise they would count in the two messages expected below.
    QVERIFY(supported(*action, kVolume));
    m_dispatcher->clear();
    QSignalSpy sent(action.get(), &KXPlugin::eventSent);
    QString id;
    // The result is the number of steps after the insertion: 1 here and 2 for the second step
    // below.
    QCOMPARE(action->insertAction(kVolume, id, 0, "Mixer - Volume", QJsonObject{{"deck", 1}}), 1);
    // The id is made by the action: a UUID in lower case without braces.
    QVERIFY(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$").match(id).hasMatch());
    // One insertion gives two messages in a fixed order: the create message, then the re-index
    // with the full order of ids.
    QTRY_COMPARE_WITH_TIMEOUT(m_dispatcher->received.size(), 2, kWaitMs);
    QCOMPARE(m_dispatcher->received.at(0),
             QJsonObject({{"task", kCreate},
                          {"params", QJsonObject{{"pluginId", action->m_id}, {"actionId", id}, {"category", kVolume},
                                                 {"title", "Mixer - Volume"}, {"index", 0},
                                                 {"payload", QJsonObject{{"deck", 1}}}}}}));
    QCOMPARE(m_dispatcher->received.at(1),
             QJsonObject({{"task", kReindex},
                          {"params", QJsonObject{{"pluginId", action->m_id}, {"actionList", QJsonArray{id}}}}}));
    QCOMPARE(sent.size(), 1);
    const QJsonObject payload = payloads(sent).first();
    QCOMPARE(payload.value("version").toInt(), 2);
    const QJsonObject step = payload.value("actionlist").toArray().first().toObject();
    // A new step starts with a delay of 1000 and unit 1 without being asked.
    QCOMPARE(step.value("delay").toInt(), 1000);
    QCOMPARE(step.value("unit").toInt(), 1);
    // The step's payload travels once, in the create message, and is not kept in the
    // multi-action's own payload.
    QVERIFY(!step.contains("payload"));
    QCOMPARE(action->runningState(), PluginMultiAction::kIdle);

    // Past the end appends; the step list info follows the order.
    QString last;
    // Index 99 with one step present is taken as the end, so the new step lands at 1 and the count
    // is 2.
    QCOMPARE(action->insertAction(kPanelOff, last, 99, "Off", QJsonObject()), 2);
    QCOMPARE(action->actionIndexOf(last), 1);
    QJsonArray list;
    QCOMPARE(action->queryActionListInfo(list), 2);
    QCOMPARE(list.at(1).toObject().value("id").toString(), last);
    // An empty id gives an empty title, an unknown id a null string. QCOMPARE treats null and
    // empty alike, so the null needs its own isNull() check.
    QCOMPARE(action->actionTitle(QString()), QStringLiteral(""));
    QVERIFY(action->actionTitle("nope").isNull());
    QCOMPARE(action->actionDelayTime("nope"), -1);
}

void TestActionsMultiAction::movesAndDeletes()
{
    auto action = make();
    QStringList ids;
    for (int i = 0; i < 4; ++i) {
        QString id;
        action->insertAction(kVolume, id, i, QString::number(i), QJsonObject());
        ids << id;
    }
    // The result is the old index. The target counts in the order with the step already taken out:
    // without step 0 the rest is 1, 2, 3, and placing it at 2 gives 1, 2, 0, 3.
    QCOMPARE(action->changeActionIndex(ids[0], 2), 0);
    QCOMPARE(action->model().order(), QStringList({ids[1], ids[2], ids[0], ids[3]}));
    QCOMPARE(action->changeActionIndex(ids[0], 0), 2);
    QCOMPARE(action->model().order(), ids);
    // Indexes outside the order are clamped into it.
    QCOMPARE(action->changeActionIndex(ids[1], 40), 1);
    QCOMPARE(action->model().order().last(), ids[1]);
    // The step was moved to the end by the index 40, so its old place is now 3, and moving it to 1
    // restores the first order.
    QCOMPARE(action->changeActionIndex(ids[1], 1), 3);
    QCOMPARE(action->model().order(), ids);
    QCOMPARE(action->changeActionIndex(ids[0], -3), 0);
    QCOMPARE(action->model().order(), ids);
    // An unknown id gives -1, which cannot be mistaken for an old index.
    QCOMPARE(action->changeActionIndex("unknown", 1), -1);

    action->editActionDelayTimeUnit(ids[2], IMultiActionDelegate::TimeUnit::Second);
    // Setting the unit leaves the number alone: 1000 is still the default the step was created
    // with.
    QCOMPARE(action->actionDelayTime(ids[2]), 1000);
    QCOMPARE(action->actionDelayTimeUnitType(ids[2]), IMultiActionDelegate::TimeUnit::Second);

    QTRY_VERIFY_WITH_TIMEOUT(!m_dispatcher->named(kReindex).isEmpty(), kWaitMs);
    // The wait above ends with the first re-index, but four insertions and the moves send several
    // messages. The extra 50 ms lets the rest arrive before the clear, so that they do not add to
    // the two counted below.
    QTest::qWait(50);
    m_dispatcher->clear();
    QSignalSpy sent(action.get(), &KXPlugin::eventSent);
    // Refused with -1 and without a message or a write; the counts of two messages and one
    // eventSent below come from the second deletion alone.
    QCOMPARE(action->deleteAction("unknown"), -1);
    // The result is the number of steps left, 3 of 4.
    QCOMPARE(action->deleteAction(ids[1]), 3);
    QTRY_COMPARE_WITH_TIMEOUT(m_dispatcher->received.size(), 2, kWaitMs);
    QCOMPARE(m_dispatcher->received.at(0).value("task").toString(), kDelete);
    QCOMPARE(m_dispatcher->received.at(0).value("params").toObject().value("actionId").toString(), ids[1]);
    QCOMPARE(m_dispatcher->received.at(1).value("task").toString(), kReindex);
    QCOMPARE(sent.size(), 1);
}

void TestActionsMultiAction::payloadReader_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<QStringList>("order");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<bool>("firstLayout");
    QTest::addColumn<int>("delayOfA");
    QTest::addColumn<int>("unitOfA");
    const QStringList defaults{"Stop Action", "Multi Action", "Multi Action"};
    // A payload without "version" is a first layout. The missing delay reads as 0, and unit 0
    // becomes 2.
    QTest::newRow("no version") << QByteArray(R"({"actionlist":[{"id":"A","category":"c","unit":0}]})")
                                << QStringList{"A"} << defaults << true << 0 << 2;
    // Unit 3 also becomes 2. The two given titles replace the first two defaults and the third
    // default stays.
    QTest::newRow("two titles, unit 3") << QByteArray(
        R"({"version":2,"titlelist":["x","y"],"actionlist":[{"id":"A","delay":7,"unit":3}]})")
                                        << QStringList{"A"} << QStringList{"x", "y", "Multi Action"} << false << 7
                                        << 2;
    // The face has three titles, so the fourth is dropped. There is no step "A", and the last two
    // columns show what an unknown id gives: delay -1 and unit 1.
    QTest::newRow("four titles") << QByteArray(R"({"version":2,"titlelist":["1","2","3","4"]})") << QStringList{}
                                 << QStringList{"1", "2", "3"} << false << -1 << 1;
    // The first entry of a repeated id wins, in place and in values: "A" stays before "B" with
    // delay 5, and the later 9 is ignored.
    QTest::newRow("id twice") << QByteArray(
        R"({"version":2,"actionlist":[{"id":"A","delay":5,"unit":1},{"id":"B"},{"id":"A","delay":9}]})")
                              << QStringList{"A", "B"} << defaults << false << 5 << 1;
    // A value of the wrong type is treated as if it were missing: no steps and the default titles.
    QTest::newRow("list not an array") << QByteArray(R"({"version":2,"actionlist":{"id":"A"},"titlelist":7})")
                                       << QStringList{} << defaults << false << -1 << 1;
}

void TestActionsMultiAction::payloadReader()
{
    QFETCH(QByteArray, payload);
    QFETCH(QStringList, order);
    QFETCH(QStringList, titles);
    QFETCH(bool, firstLayout);
    QFETCH(int, delayOfA);
    QFETCH(int, unitOfA);
    auto action = make(QJsonObject{{"payload", QJsonDocument::fromJson(payload).object()}});
    QCOMPARE(action->model().order(), order);
    QCOMPARE(action->model().titleList, titles);
    QCOMPARE(action->isFirstLayout(), firstLayout);
    QCOMPARE(action->actionDelayTime("A"), delayOfA);
    QCOMPARE(int(action->actionDelayTimeUnitType("A")), unitOfA);
    // What is written reads back the same, without step payloads.
    QSignalSpy sent(action.get(), &KXPlugin::eventSent);
    QJsonObject reply;
    action->eventReceived(QJsonObject{{"event", QJsonObject{{"type", "orv.kx.plugin.event.update.settings"},
                                                            {"payload", QJsonObject{{"titlelist", "z"}}}}}},
                          reply);
    QCOMPARE(reply, QJsonObject({{"success", true}}));
    // Checked without waiting, so the write that a first layout makes about a second after set-up
    // is not counted.
    QCOMPARE(sent.size(), 1);
    const QJsonObject written = payloads(sent).first();
    QCOMPARE(written.value("version").toInt(), 2);
    // A fresh model that reads the written payload must write the same object, so nothing is lost
    // or added by a save and load. Version 2 is written even for a row whose input had no version.
    MultiActionModel again;
    again.read(written);
    QCOMPARE(again.write(), written);
    QCOMPARE(again.order(), order);
}

// A preset's face lists read as a stored payload's: entry by entry over the
// default faces. What the action then writes, given to a new action as its
// payload, is written back unchanged.
void TestActionsMultiAction::presetReader_data()
{
    QTest::addColumn<QByteArray>("preset");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QString>("firstIcon");
    const QStringList defaults{"Stop Action", "Multi Action", "Multi Action"};
    const QString on = QStringLiteral(":/images/mainpage_btn_kx_multi_action_on.svg");
    QTest::newRow("no lists") << QByteArray("{}") << defaults << on;
    // The lists are ignored because they are not arrays; the preset's own version and unknown keys
    // do not matter either.
    QTest::newRow("lists of another type")
        << QByteArray(R"({"version":7,"someKey":{"deep":[1,2]},"titlelist":"x","iconlist":7})") << defaults << on;
    QTest::newRow("one title") << QByteArray(R"({"titlelist":["Go"]})")
                               << QStringList{"Go", "Multi Action", "Multi Action"} << on;
    // Each list is cut or filled on its own: of four titles three are kept, while the single icon
    // replaces the first and leaves the other two defaults.
    QTest::newRow("four titles, one icon") << QByteArray(R"({"titlelist":["1","2","3","4"],"iconlist":[":/a.svg"]})")
                                           << QStringList{"1", "2", "3"} << ":/a.svg";
}

void TestActionsMultiAction::presetReader()
{
    QFETCH(QByteArray, preset);
    QFETCH(QStringList, titles);
    QFETCH(QString, firstIcon);
    // This event makes the action send its payload, which lets the test see what would be saved.
    const QJsonObject update{{"event", QJsonObject{{"type", "orv.kx.plugin.event.update.settings"}}}};
    auto action = make(QJsonObject{{"preset", QJsonDocument::fromJson(preset).object()}});
    QCOMPARE(action->model().titleList, titles);
    QCOMPARE(action->model().iconList.size(), 3);
    QCOMPARE(action->model().iconList.first(), firstIcon);
    QSignalSpy sent(action.get(), &KXPlugin::eventSent);
    QJsonObject reply;
    action->eventReceived(update, reply);
    QCOMPARE(sent.size(), 1);
    const QJsonObject written = payloads(sent).first();
    QCOMPARE(written.value("titlelist").toArray().size(), 3);

    // The written preset now comes in as a stored payload, under a new id. Equal output shows that
    // both ways of loading lead to the same faces.
    auto again = make(QJsonObject{{"payload", written}});
    QSignalSpy sentAgain(again.get(), &KXPlugin::eventSent);
    again->eventReceived(update, reply);
    QCOMPARE(sentAgain.size(), 1);
    QCOMPARE(payloads(sentAgain).first(), written);
}

void TestActionsMultiAction::setUpAndSupportList()
{
    // Read before the action is made, so the gap covers its whole set-up and can only be longer
    // than the timer's own wait.
    const qint64 start = m_dispatcher->clock.elapsed();
    auto action = make();
    QTRY_COMPARE_WITH_TIMEOUT(m_dispatcher->named(kSupportQuery).size(), 1, kWaitMs);
    // One subscription of the connection, to both subjects.
    QVERIFY(!m_rcc->clients().isEmpty());
    // The action's connection is the newest, hence the last in the list of clients.
    QCOMPARE(m_rcc->clients().last().subjects,
             QStringList({"remote.subject.multiaction", "remote.subject.package.categories"}));
    const qint64 gap = m_dispatcher->at.at(m_dispatcher->indexesOf(kSupportQuery).first()) - start;
    // As early as a 100 ms coarse timer may come; whole-millisecond stamps.
    QVERIFY2(gap >= CoarseTimer::earliestMs(100) - 1, qPrintable(QString::number(gap)));
    QCOMPARE(m_dispatcher->named(kSupportQuery).first().value("params").toObject(),
             QJsonObject({{"pluginId", action->m_id}}));
    QVERIFY(supported(*action, kVolume));
    QVERIFY(!action->isCategorySupport("other.category"));

    // A push for another multi-action changes nothing; one for every
    // multi-action (no "pluginId") replaces the set.
    m_rcc->sendSubjectMessage("remote.subject.package.categories",
                              {{"task", "remote.command.update.package.unsupport.list"},
                               {"params", QJsonObject{{"supportList", QJsonArray{"x"}}, {"pluginId", "someone"}}}});
    m_rcc->sendSubjectMessage("remote.subject.package.categories",
                              {{"task", "remote.command.update.package.unsupport.list"},
                               {"params", QJsonObject{{"supportList", QJsonArray{"y"}}}}});
    // Both pushes go over one connection and arrive in order, so once "y" is seen the push for
    // "someone" has been handled as well, and the absence of "x" means that it was ignored.
    QTRY_VERIFY_WITH_TIMEOUT(action->isCategorySupport("y"), kWaitMs);
    QVERIFY(!action->isCategorySupport("x"));
    QVERIFY(!action->isCategorySupport(kVolume));
}

void TestActionsMultiAction::firstLayoutRestoresTheSteps()
{
    const qint64 start = m_dispatcher->clock.elapsed();
    // There is no "version", which makes this a first layout: the steps exist only in the payload
    // and have to be created one by one.
    auto action = make(QJsonObject{{"payload", json(R"({"actionlist":[
        {"id":"s-a","category":"com.orvane.mixer.volume","title":"Renamed","titlePreset":"Volume","delay":5,"unit":1,
         "payload":{"volume":40}},
        {"id":"s-b","category":"com.orvane.system.panel.off","titlePreset":"Off"}]})")}});
    QSignalSpy sent(action.get(), &KXPlugin::eventSent);
    QTRY_COMPARE_WITH_TIMEOUT(m_dispatcher->named(kCreate).size(), 2, kWaitMs);
    const QList<int> creates = m_dispatcher->indexesOf(kCreate);
    const qint64 after = m_dispatcher->at.at(creates.first()) - start;
    // The steps are created no sooner than a second after set-up began.
    QVERIFY2(after >= 1000, qPrintable(QString::number(after)));
    const QJsonObject first = m_dispatcher->received.at(creates.first()).value("params").toObject();
    // The create message carries the preset title "Volume" and not the user's "Renamed", together
    // with the payload stored for the step.
    QCOMPARE(first, QJsonObject({{"pluginId", action->m_id}, {"actionId", "s-a"}, {"category", kVolume},
                                 {"title", "Volume"}, {"index", 0}, {"payload", QJsonObject{{"volume", 40}}}}));
    QCOMPARE(m_dispatcher->received.at(creates.last()).value("params").toObject().value("index").toInt(), 1);
    // After both creates the payload is written once, now with version 2, so that the next load is
    // not a first layout and does not create the steps again.
    QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 1, kWaitMs);
    const QJsonObject payload = payloads(sent).first();
    QCOMPARE(payload.value("version").toInt(), 2);
    QVERIFY(!payload.value("actionlist").toArray().first().toObject().contains("payload"));
}

void TestActionsMultiAction::newStepIds()
{
    auto action = make(QJsonObject{{"payload", json(R"({"version":2,"actionlist":[
        {"id":"A","title":"a"},{"id":"B","title":"b","titlePreset":"pb","delay":70,"unit":2},{"id":"C"}]})")}});
    QVERIFY(supported(*action, kVolume));
    QSignalSpy sent(action.get(), &KXPlugin::eventSent);
    // Pushes a list of new ids. In each entry "x" is the place of a step in the current order and
    // "id" is the id the step there is to take.
    const auto push = [this](const QJsonObject& params) {
        m_rcc->sendSubjectMessage("remote.subject.multiaction",
                                  {{"task", "remote.command.update.multiaction.list"}, {"params", params}});
    };
    push(QJsonObject{{"pluginId", "another"}, {"actions", QJsonArray{QJsonObject{{"x", 0}, {"id", "Z"}}}}});
    // Of the three entries only one applies: N replaces B at place 1. Place 9 is outside the three
    // steps, and A is already in the order at place 0, so C keeps its id.
    push(QJsonObject{{"pluginId", action->m_id},
                     {"actions", QJsonArray{QJsonObject{{"x", 1}, {"id", "N"}}, QJsonObject{{"x", 9}, {"id", "Q"}},
                                            QJsonObject{{"x", 2}, {"id", "A"}}}}});
    // One write in all. The push for "another", which arrives first, adds none.
    QTRY_COMPARE_WITH_TIMEOUT(sent.size(), 1, kWaitMs);
    QCOMPARE(action->model().order(), QStringList({"A", "N", "C"}));
    QJsonObject info;
    QCOMPARE(action->queryActionItemInfo("N", info), 1);
    // The new id takes over everything the step had: title, preset title, delay 70 and unit 2. The
    // category is empty because B was stored without one.
    QCOMPARE(info, QJsonObject({{"id", "N"}, {"category", ""}, {"title", "b"}, {"titlePreset", "pb"}, {"delay", 70},
                                {"unit", 2}}));
    // 0 means not found; the old id is gone from the model.
    QCOMPARE(action->queryActionItemInfo("B", info), 0);
}

void TestActionsMultiAction::runTwoStepsOnTheServersClock()
{
    auto action = make();
    QVERIFY(supported(*action, kVolume));
    // The delay belongs to the pause after its step, so the 500 of the first step is what
    // separates the two runs measured below.
    const QString s0 = addStep(*action, kVolume, 0, 500);
    const QString s1 = addStep(*action, kPanelOff, 1, 300);
    QTRY_COMPARE_WITH_TIMEOUT(m_dispatcher->named(kReindex).size(), 2, kWaitMs);
    // The messages are acted on after they arrive, so the log is awaited too; a late event would
    // otherwise land in the cleared log and upset the count of six.
    QTRY_COMPARE_WITH_TIMEOUT(m_store.log.size(), 4, kWaitMs); // two creates, two re-indexes
    m_dispatcher->clear();
    m_store.log.clear();
    QJsonObject reply;
    action->eventReceived(trigger(), reply);
    auto* title = action->face()->findChild<QLabel*>("lblTitle");
    // The face changes within the call that starts the run, before any message has reached the
    // server.
    QCOMPARE(title->text(), QStringLiteral("Stop Action"));
    QTRY_COMPARE_WITH_TIMEOUT(m_dispatcher->named(kManipulate).size(), 2, kWaitMs);
    QCOMPARE(m_dispatcher->named(kManipulate).first(),
             QJsonObject({{"task", kManipulate}, {"params", QJsonObject{{"actionId", s0}}}}));
    // Only the step's id is sent; the routine finds the step and its owner in the store.
    QCOMPARE(m_dispatcher->named(kManipulate).last().value("params").toObject().value("actionId").toString(), s1);
    const QList<int> runs = m_dispatcher->indexesOf(kManipulate);
    const qint64 gap = m_dispatcher->at.at(runs.last()) - m_dispatcher->at.at(runs.first());
    // The times are those of arrival at the server. The limit lies 50 ms under the delay for
    // timers that come early, and there is no upper limit, so a slow machine does not fail the
    // test.
    QVERIFY2(gap >= 450, qPrintable(QString::number(gap)));
    // The run is not over when the second step has been sent; the idle title returns later.
    QCOMPARE(title->text(), QStringLiteral("Stop Action"));
    QElapsedTimer idle;
    idle.start();
    QTRY_COMPARE_WITH_TIMEOUT(title->text(), QStringLiteral("Multi Action"), kWaitMs);
    QCOMPARE(action->runningState(), PluginMultiAction::kIdle);
    // Each run delivered key down, key up and then the run event to the step.
    QTRY_COMPARE_WITH_TIMEOUT(m_store.log.filter("event 410").size(), 2, kWaitMs);
    // Three entries for each of the two steps.
    QCOMPARE(m_store.log.size(), 6);
    QVERIFY2(m_store.log.at(0).startsWith("orv.kx.plugin.event.key.down"), qPrintable(m_store.log.join('\n')));
    QVERIFY(m_store.log.at(0).startsWith("orv.kx.plugin.event.key.down"));
    QVERIFY(m_store.log.at(0).contains(s0));
    QVERIFY(m_store.log.at(1).startsWith("orv.kx.plugin.event.key.up"));
    QCOMPARE(m_store.log.at(2), QStringLiteral("event 410"));
    // The run event's data is the bare id of the step.
    QCOMPARE(m_events.last().second.toString(), s1);
}

void TestActionsMultiAction::singleStepAndRestart()
{
    auto action = make();
    QVERIFY(supported(*action, kVolume));
    const QString s0 = addStep(*action, kVolume, 0, 400);
    QTRY_COMPARE_WITH_TIMEOUT(m_dispatcher->named(kReindex).size(), 1, kWaitMs);
    m_dispatcher->clear();
    QJsonObject reply;
    action->eventReceived(trigger(), reply);
    // With a single step the run is over within the call: the step is sent, and its 400 ms delay
    // is not waited for.
    QVERIFY(!action->scheduler()->isPending());
    QCOMPARE(action->runningState(), PluginMultiAction::kIdle);
    QTRY_COMPARE_WITH_TIMEOUT(m_dispatcher->named(kManipulate).size(), 1, kWaitMs);

    // Two steps; a stop and a new start before the old pause ends: each
    // step runs once for the new run, none for the old one.
    const QString s1 = addStep(*action, kVolume, 1, 400);
    // The earlier re-index was cleared above, so this one belongs to the second step.
    QTRY_COMPARE_WITH_TIMEOUT(m_dispatcher->named(kReindex).size(), 1, kWaitMs);
    m_dispatcher->clear();
    action->eventReceived(trigger(), reply); // start: s0
    action->eventReceived(trigger(), reply); // stop
    // Stopping cancels the pause, so nothing is left that could start the next step later.
    QVERIFY(!action->scheduler()->isPending());
    // Shorter than the 400 ms pause, so the new run begins while the old pause would still be
    // going; if it survived, its step would fall into the new run.
    QTest::qWait(100);
    action->eventReceived(trigger(), reply); // start again: s0
    QTRY_COMPARE_WITH_TIMEOUT(action->runningState(), PluginMultiAction::kIdle, kWaitMs);
    // Longer than one pause, so that a step left over from the stopped run would show up before
    // the count.
    QTest::qWait(500);
    QStringList ran;
    for (const QJsonObject& m : m_dispatcher->named(kManipulate))
        ran << m.value("params").toObject().value("actionId").toString();
    // The first s0 is from the stopped run, which never reached s1; the second s0 and the s1 are
    // from the new run.
    QCOMPARE(ran, QStringList({s0, s0, s1}));
}

void TestActionsMultiAction::skippedStepsRunInALoop()
{
    // No support list yet: every step is skipped, at once and without nesting.
    auto action = std::make_unique<PluginMultiAction>();
    // Loads the steps without init(), so the action has an order to run but no support list.
    action->initWithPayload(json(R"({"version":2,"actionlist":[{"id":"a","delay":5000},{"id":"b","delay":5000},
        {"id":"c","delay":0}]})"));
    QSignalSpy sent(action.get(), &KXPlugin::eventSent);
    // The scheduler is set by hand, and it needs the way back to the action before a run can
    // start.
    action->setScheduler(new KxActionScheduler());
    action->scheduler()->setMultiActionDelegate(action.get());
    // The delays add up to 10000 ms, yet the run has ended when the call returns: the pause of a
    // skipped step is skipped with it.
    QCOMPARE(action->startExecuteActions(), 0);
    QCOMPARE(action->runningState(), PluginMultiAction::kIdle);
    QVERIFY(!action->scheduler()->isPending());
    // Without a list no category is supported, so steps that are present count as unsupported,
    // while an empty order has none to count.
    QCOMPARE(action->anyCategoryUnsupport(), true);
    // An empty order does nothing.
    PluginMultiAction empty;
    // -1 tells an empty order apart from a run that started and found every step skipped, which
    // gives 0.
    QCOMPARE(empty.startExecuteActions(), -1);
    QCOMPARE(empty.anyCategoryUnsupport(), false);
}

void TestActionsMultiAction::stepControllerEvents()
{
    MultiActionController& c = *m_controller;
    // Called directly and not by message, so the events are there at once and in the order of the
    // calls.
    c.insertAction(QJsonObject{{"pluginId", "m"}, {"actionId", "s"}, {"title", "Mixer - Volume"},
                               {"category", kVolume}, {"index", 3}, {"payload", QJsonObject()}});
    // The 7 is no string; it stands in the middle to show what happens to the places around it.
    c.reIndexActions(QJsonObject{{"pluginId", "m"}, {"actionList", QJsonArray{"a", 7, "b"}}});
    c.deleteAction(QJsonObject{{"actionId", "s"}});
    c.queryProertyView(QJsonObject{{"actionId", "s"}});
    c.insertAction(QJsonObject{{"index", 1.5}, {"payload", QJsonObject{{"k", 1}}}});
    QCOMPARE(m_events.size(), 5);
    QCOMPARE(m_events.at(0).first, int(PLUGIN_TASK_CREATE_PLUGIN));
    const QVariantList place = m_events.at(0).second.toList();
    // The event's data is a list of fixed length in which values sit at agreed positions;
    // positions without a value hold an invalid QVariant.
    QCOMPARE(place.size(), 100);
    QCOMPARE(place.at(1).toString(), kVolume);
    QCOMPARE(place.at(3).toString(), QStringLiteral("widget"));
    // Positions 5, 6 and 7 hold what the re-index below calls page, x and y: -99, the step's index
    // 3, and -1.
    QCOMPARE(place.at(5).toInt(), -99);
    QCOMPARE(place.at(6).toInt(), 3);
    QCOMPARE(place.at(7).toInt(), -1);
    QCOMPARE(place.at(11).toString(), QStringLiteral("m"));
    QCOMPARE(place.at(24).toString(), QStringLiteral("s"));
    QCOMPARE(place.at(42).toBool(), true);
    // An empty payload is left out at position 43; the last insertion, with a filled one, shows it
    // there.
    QVERIFY(!place.at(43).isValid() && !place.at(4).isValid() && !place.at(8).isValid());
    QCOMPARE(m_events.at(1).first, int(PLUGIN_TASK_REINDEX_PLUGINS));
    const QJsonObject batch = m_events.at(1).second.toJsonObject();
    QCOMPARE(batch.value("task").toString(), QStringLiteral("profile.controller.task.update.plugin.slot.batch"));
    const QJsonArray requests = batch.value("param").toObject().value("requests").toArray();
    QCOMPARE(requests.size(), 3);
    // The entry that was no string becomes an empty id but keeps its place x 1, so "b" after it
    // still gets x 2.
    QCOMPARE(requests.at(1).toObject().value("param").toObject(),
             QJsonObject({{"id", ""}, {"groupId", "m"}, {"slot", "widget"}, {"page", -99}, {"x", 1}, {"y", -1}}));
    QCOMPARE(requests.at(2).toObject().value("param").toObject().value("x").toInt(), 2);
    QCOMPARE(m_events.at(2), qMakePair(int(PLUGIN_TASK_DELETE_PLUGIN), QVariant(QStringLiteral("s"))));
    QCOMPARE(m_events.at(3).first, int(PLUGIN_TASK_SHOW_PLUGIN_INFO));
    // The same kind of list as for a create, here with the step's id at position 24.
    QCOMPARE(m_events.at(3).second.toList().at(24).toString(), QStringLiteral("s"));
    const QVariantList lenient = m_events.at(4).second.toList();
    // An index that is not a whole number is read as 0 and does not stop the event.
    QCOMPARE(lenient.at(6).toInt(), 0);
    QCOMPARE(lenient.at(43).toJsonObject(), QJsonObject({{"k", 1}}));
}

void TestActionsMultiAction::routinesRefuseForeignSteps()
{
    m_store.storeMultiAction("owner");
    m_store.storeStep("mine", "owner");
    // Outwardly like a step, but its owner "a-group" has the category of a group and not of a
    // multi-action. The routines have to look up the owner to tell the two apart.
    m_store.actions.insert("grouped", QJsonObject{{"id", "grouped"}, {"category", kVolume}, {"groupId", "a-group"}});
    m_store.actions.insert("a-group", QJsonObject{{"id", "a-group"}, {"category", OrvPluginCategories::kSystemGroup}});
    // Hands the message straight to the dispatcher with no client, so it is handled before the
    // call returns and the checks need no waiting.
    const auto send = [this](const QString& task, const QJsonObject& params) {
        m_dispatcher->remoteEventReceived(nullptr, QJsonObject{{"task", task}, {"params", params}});
    };
    // Refused: a category outside the support list, an owner that is no
    // multi-action, steps of a group, unknown ids.
    send(kCreate, QJsonObject{{"pluginId", "owner"}, {"actionId", "n"}, {"category", "com.other.thing"}});
    send(kCreate, QJsonObject{{"pluginId", "a-group"}, {"actionId", "n"}, {"category", kVolume}});
    send(kDelete, QJsonObject{{"actionId", "grouped"}});
    send(kManipulate, QJsonObject{{"actionId", "grouped"}});
    send(kManipulate, QJsonObject{{"actionId", "unknown"}});
    send("remote.command.multiaction.query.property.view", QJsonObject{{"actionId", "a-group"}});
    send(kReindex, QJsonObject{{"pluginId", "a-group"}, {"actionList", QJsonArray{"grouped"}}});
    QVERIFY(m_events.isEmpty());
    // No key task was run either; the look-ups in the store are not logged, so an empty log is the
    // right measure.
    QVERIFY(m_store.log.isEmpty());

    // Let through: the multi-action's own step; a foreign id in a re-index
    // keeps its place but moves nothing.
    send(kCreate, QJsonObject{{"pluginId", "owner"}, {"actionId", "n"}, {"category", kVolume}});
    send(kReindex, QJsonObject{{"pluginId", "owner"}, {"actionList", QJsonArray{"grouped", "mine"}}});
    send(kDelete, QJsonObject{{"actionId", "mine"}});
    // Create, re-index and delete in turn. "n" is not in the store: a create is judged by its
    // owner and category, since the step does not exist yet.
    QCOMPARE(m_events.size(), 3);
    const QJsonArray requests =
        m_events.at(1).second.toJsonObject().value("param").toObject().value("requests").toArray();
    // "grouped" belongs to another owner, so its id is emptied, while "mine" still gets x 1 and
    // not 0.
    QCOMPARE(requests.at(0).toObject().value("param").toObject().value("id").toString(), QString());
    QCOMPARE(requests.at(1).toObject().value("param").toObject().value("id").toString(), QStringLiteral("mine"));
    QCOMPARE(requests.at(1).toObject().value("param").toObject().value("x").toInt(), 1);
}

void TestActionsMultiAction::faceGifSizes_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<QSize>("shown");
    QTest::newRow("25:18") << 150 << 108 << QSize(150, 108);
    // The picture is fitted into 150 x 108 with its proportions kept. 300 x 108 is halved to 150 x
    // 54; in the next row 100 x 200 is scaled by 108/200 to 54 x 108.
    QTest::newRow("wide") << 300 << 108 << QSize(150, 54);
    QTest::newRow("tall") << 100 << 200 << QSize(54, 108);
}

void TestActionsMultiAction::faceGifSizes()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(QSize, shown);
    const QString path = m_home.filePath(QStringLiteral("face-%1x%2.gif").arg(w).arg(h));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(tinyGif(w, h));
    // Closed before the face opens it, so that the whole picture is on disk.
    file.close();
    WidgetIconMultiAction face;
    face.setIconAsset(path);
    QCOMPARE(face.movie()->scaledSize(), shown);
    QCOMPARE(face.movie()->state(), QMovie::Running);
    // The suffix test is case-sensitive: "GIF" is a still picture.
    const QString upper = m_home.filePath(QStringLiteral("still-%1.GIF").arg(w));
    // The content is the same and only the suffix differs. QFile::copy() does not overwrite, so
    // the name must be new for each row; the widths 150, 300 and 100 see to that.
    QVERIFY(QFile::copy(path, upper));
    face.setIconAsset(upper);
    // The movie of the first picture is stopped when a still one takes its place.
    QCOMPARE(face.movie()->state(), QMovie::NotRunning);
    QVERIFY(face.findChild<QLabel*>("lblIcon")->hasScaledContents());
}

void TestActionsMultiAction::panelButtonsAndHint()
{
    auto action = make(QJsonObject{{"payload", json(R"({"version":2,"actionlist":[{"id":"q","category":"x.y"}]})")}});
    WidgetPropertyMultiAction* panel = action->panel();
    auto* warning = panel->findChild<QLabel*>("labelWarning");
    // isHidden() reads the label's own flag and works though the panel is not on screen, where
    // isVisible() would be false in either case. The hint stays hidden until a support list has
    // come.
    QVERIFY(warning->isHidden());
    QTRY_VERIFY_WITH_TIMEOUT(!warning->isHidden(), kWaitMs); // the support list has no "x.y"
    // 0 steps are left. With the only unsupported step gone the hint disappears within the call,
    // without a new list.
    QCOMPARE(action->deleteAction("q"), 0);
    QVERIFY(warning->isHidden());
    QStringList states;
    QString current;
    // Finds the state buttons by their traits: checkable, with a tool tip, and not hidden within
    // the base widget. Others among its buttons are passed over.
    for (QAbstractButton* b : panel->base()->findChildren<QAbstractButton*>())
        if (b->isCheckable() && !b->toolTip().isEmpty() && b->isVisibleTo(panel->base())) {
            states << b->toolTip();
            if (b->isChecked())
                current = b->toolTip();
        }
    // Sorted so that the text of a failure does not depend on the order of the child widgets.
    states.sort();
    QVERIFY2(states.contains("On") && states.contains("Run"), qPrintable(states.join(',')));
    QCOMPARE(current, QStringLiteral("On"));

    // The edit button asks for the editor, naming the action with "plugin id".
    m_dispatcher->clear();
    QTest::mouseClick(panel->findChild<QPushButton*>("btnEdit"), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(m_dispatcher->named("remote.command.launch.multiaction.editor").size(), 1, kWaitMs);
    QCOMPARE(m_dispatcher->named("remote.command.launch.multiaction.editor").first().value("params").toObject(),
             QJsonObject({{"plugin id", action->m_id}}));
    // A delegate without a connection cannot send the request and says so with -1.
    KxPluginDelegateMultiAction offline;
    QCOMPARE(offline.launchMultiActionEditor("x"), -1);

    // Title 2 is stored but shown by no run state.
    QSignalSpy sent(action.get(), &KXPlugin::eventSent);
    // The signal is raised in place of typing into the panel. The new title goes into the payload
    // at index 2, while the idle face goes on showing its own title.
    emit panel->onTitleChanged(2, "Third");
    QCOMPARE(action->face()->findChild<QLabel*>("lblTitle")->text(), QStringLiteral("Multi Action"));
    QCOMPARE(payloads(sent).last().value("titlelist").toArray().at(2).toString(), QStringLiteral("Third"));
}

void TestActionsMultiAction::delayStep()
{
    PluginDelay legacy;
    // Set before init(), so the step is loaded as part of a multi-action.
    legacy.m_multiActionMode = true;
    QSignalSpy sent(&legacy, &KXPlugin::eventSent);
    // The older form of the payload, without a version and with one title and one image under keys
    // of their own.
    QVERIFY(legacy.init("d1", QJsonObject{{"payload", json(R"({"offTitle":"Wait","offImagePath":"w.png",
        "delayMs":500,"unit":1})")}}));
    QCOMPARE(legacy.actionTitle(), QStringLiteral("Wait"));
    QJsonObject reply;
    // The delay step does nothing on any of these events: the reply stays empty and nothing is
    // sent, not even for the settings update that makes a multi-action write its payload.
    for (const char* type : {"orv.kx.plugin.event.key.down", "orv.kx.plugin.event.key.up",
                             "orv.kx.plugin.event.app.triggered", "orv.kx.plugin.event.update.settings"})
        legacy.eventReceived(QJsonObject{{"event", QJsonObject{{"type", type}}}}, reply);
    QVERIFY(reply.isEmpty());
    QVERIFY(sent.isEmpty());
    legacy.onSetSettingsEvent(QJsonObject());
    // Saving turns the older form into the list form: "Wait" becomes the only entry of "titlelist"
    // and also "actionTitle", and "w.png" the only entry of "iconlist". Delay and unit pass
    // through unchanged.
    QCOMPARE(payloads(sent).first(), json(R"({"version":1,"titlelist":["Wait"],"iconlist":["w.png"],"delayMs":500,
        "unit":1,"actionTitle":"Wait"})"));
    auto* base = legacy.propertyWidget()->findChild<BasePropertyWidget*>("base");
    QVERIFY(base);
    // Every checkable button with a tool tip must be hidden, in contrast to the multi-action's
    // panel, which shows "On" and "Run".
    for (QAbstractButton* b : base->findChildren<QAbstractButton*>())
        if (b->isCheckable() && !b->toolTip().isEmpty())
            QVERIFY(!b->isVisibleTo(base));

    PluginDelay versioned;
    // With a version the lists are read in place of the older keys. An empty or missing list
    // leaves title and icon empty, and the unknown "displayView" is not carried into the payload.
    versioned.init("d2", QJsonObject{{"payload", json(R"({"version":3,"titlelist":[],"displayView":{"size":30}})")}});
    QCOMPARE(versioned.title(), QString());
    QCOMPARE(versioned.actionTitle(), QString());
    QCOMPARE(versioned.icon(), QString());
    QVERIFY(!versioned.payload().contains("displayView"));
}

// Supplies main() with the application object that the widgets need. The moc file is included
// after it because a Q_OBJECT class declared in a .cpp file has its generated code compiled here.
QTEST_MAIN(TestActionsMultiAction)
#include "tst_actions_multiaction.moc"
