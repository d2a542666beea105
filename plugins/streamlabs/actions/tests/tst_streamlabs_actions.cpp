// The Streamlabs stream, record and scene actions over real loopback
// connections: each action's agent talks to the application's command server,
// on which the Streamlabs service is registered, and the service to the fake
// Streamlabs Desktop. The tests drive the actions through host events and
// their real widgets (clicks, combo-box choices) and read the faces' labels.

#include "../../tests/StreamlabsTestSupport.h"

#include "BaseSlobsPropertyView.h"
#include "FakeStreamlabsDesktop.h"
#include "OrvClock.h"
#include "SlobsAgent.h"
#include "SlobsRecordWidget.h"
#include "SlobsSceneWidget.h"
#include "SlobsStreamWidget.h"
#include "StreamlabsService.h"
#include "constants/KxRemoteCommands.h"
#include "constants/OrvKxPluginEventType.h"
#include "remote/RemoteCommandController.h"
#include "remote/RemoteCommandServices.h"
#include "widgets/BasePropertyWidget.h"
#include "widgets/KxBaseHotkeyWidget.h"

#include <QtCore/QJsonArray>
#include <QtCore/QLoggingCategory>
#include <QtCore/QTranslator>
#include <QtGui/QImageReader>
#include <QtGui/QMovie>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QButtonGroup>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <memory>

using namespace StreamlabsTest;
using namespace SlobsAgentPrivate;
using namespace OrvKxPluginEventType;

namespace {

// The fake is set to accept this token, and authorize() compares against it to decide what to wait
// for.
const QString kToken = QStringLiteral("slobs-actions-token-41d2");
const QByteArray kSecret = QByteArrayLiteral("streamlabs-actions-test-secret");

// What the application's own handlers received from clients.
class Dispatcher : public IRemoteCommandDispatcher
{
public:
    void remoteEventReceived(QWebSocket* client, const QJsonObject& message) override
    {
        // Messages that come without a client are dropped, so the list holds only what came in
        // over a connection.
        if (client)
            messages.append(message);
    }
    QList<QJsonObject> messages;
};

// Each test builds its own rig, so scenes, recorded requests and authorisation do not carry over.
// The service is declared last and is therefore destroyed first, while the controller it was
// initialised with still exists.
struct Rig
{
    Rig()
    {
        fake.setToken(kToken);
        // A constructor cannot fail a test through QVERIFY, so the outcome is kept in ok, which
        // tests check right after building the rig. If the fake cannot listen, the controller is
        // not initialised.
        ok = fake.listen() && rcc.init();
        rcc.attachDispatcher(&dispatcher);
        service.init(&rcc);
    }
    ~Rig()
    {
        // The connection to the fake is closed first, then the service is taken down, both while
        // the other members are alive.
        service.closeSlobs();
        service.deinit();
    }
    // Connects the service and waits for its initial queries.
    bool authorize(const QString& token = kToken)
    {
        service.connectSlobs(token, fake.port());
        // With a wrong token the queries are not waited for. This returns as soon as the fake has
        // seen the auth request, which may be before the service has handled the refusal.
        if (token != kToken)
            return QTest::qWaitFor([&] { return !fake.requestsOf("auth").isEmpty(); }, kWaitMs);
        // The threshold is tied to the number of requests the service makes at start. If that
        // number changes, this has to change too, or tests will time out or go on too early.
        return QTest::qWaitFor([&] { return fake.requests().size() >= 20; }, kWaitMs);
    }
    void push(const QJsonObject& message)
    {
        // Bypasses the fake and the service's own state: the message goes straight out on the
        // subject the agents listen to, so tests can send shapes the service would not build.
        rcc.sendSubjectMessage(KxRemoteSubjects::kSubjectStreamlabsResponse, message);
    }

    FakeStreamlabsDesktop fake;
    RemoteCommandController rcc{nullptr, nullptr, kSecret};
    Dispatcher dispatcher;
    StreamlabsService service;
    bool ok = false;
};

QJsonObject hostEvent(const QString& type)
{
    // The smallest valid host event: a target and a type, with no payload.
    return QJsonObject{{kFieldTarget, "slot-1"}, {kFieldEvent, QJsonObject{{kFieldType, type}}}};
}

// The face's parts.
QLabel* faceLabel(BaseSlobsWidget* action, const char* name)
{
    return action->pluginWidget()->findChild<QLabel*>(QLatin1String(name));
}
QString faceTitle(BaseSlobsWidget* action)
{
    return faceLabel(action, "lblTitle")->text();
}
bool faceInvalid(BaseSlobsWidget* action)
{
    // The face is not shown in these tests, so isVisible() would be false throughout;
    // isVisibleTo() tells whether the mark would show if the face did.
    return faceLabel(action, "lblMaskInvalid")->isVisibleTo(action->pluginWidget());
}

// The set-settings payloads an action reported.
QList<QJsonObject> settingsOf(const QSignalSpy& spy)
{
    QList<QJsonObject> out;
    for (const QList<QVariant>& args : spy) {
        // The first signal argument is the whole event, and the payload sits two levels down.
        // Other event types are skipped, so the result can be shorter than the spy's count; the
        // order of sending is kept.
        const QJsonObject event = args.at(0).toJsonObject().value(kFieldEvent).toObject();
        if (event.value(kFieldType).toString() == kSetSettingsEvent)
            out.append(event.value(kFieldPayload).toObject());
    }
    return out;
}

void checkPayloadLayout(const QJsonObject& payload)
{
    // A failed check returns from this helper only. The calling test is marked as failed but runs
    // on.
    QCOMPARE(payload.value("version").toInt(), 2);
    QVERIFY(payload.value("titlelist").isArray());
    QVERIFY(payload.value("iconlist").isArray());
    QVERIFY(payload.value("displayView").isObject());
}

QJsonObject sceneRecord(const QString& id, const QString& name)
{
    return QJsonObject{{"id", id}, {"name", name}, {"nodes", QJsonArray()}};
}

bool logged(const QString& text)
{
    const QStringList lines = LogCapture::lines();
    return std::any_of(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(text); });
}

int countLogged(const QString& text)
{
    // Captured lines outlive a single test, so callers take the count before a step and expect it
    // to grow by one instead of expecting an absolute number.
    const QStringList lines = LogCapture::lines();
    return int(std::count_if(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(text); }));
}

// A new action, initialised; with its first push from the service (the
// status or the scene list, after the auth state) waited for.
template <typename T>
std::unique_ptr<T> started(const QJsonObject& initObject = QJsonObject(), bool multiAction = false)
{
    auto action = std::make_unique<T>();
    // Set before init, so that the widgets are set up in the right mode from the start.
    action->m_multiActionMode = multiAction;
    QSignalSpy toFace(action.get(), &BaseSlobsWidget::sendToDisplayView);
    action->init(QStringLiteral("slot-1"), initObject);
    // Taken after init, so messages sent during init, such as stored settings, are not mistaken
    // for the service's first push.
    const int before = int(toFace.count());
    if (!QTest::qWaitFor([&] {
            for (int i = before; i < toFace.count(); ++i) {
                const QString task = toFace.at(i).at(0).toJsonObject().value("task").toString();
                // Matches by prefix, which covers the status results and the scene list alike. The
                // scan restarts at before on each poll, since several messages may arrive between
                // two polls.
                if (task.startsWith(QLatin1String("onQuery")))
                    return true;
            }
            return false;
        }, kWaitMs))
        return nullptr;
    // Reached only after the push came in; a timeout returns null, which is why callers verify the
    // pointer before using it.
    return action;
}

// An action whose subclass handed in no views.
class BareAction : public BaseSlobsWidget
{
public:
    // Passing null for both views exercises the base class alone. The single default title shows
    // whether the defaults were applied, and states records each authorisation push that gets
    // through.
    BareAction() : BaseSlobsWidget(nullptr, nullptr) {}
    void startWithDefault() override { setTitleList(QJsonArray{"only"}); }
    void onStreamlabsStateChanged(bool authorized, bool, int) override { states.append(authorized); }
    QList<bool> states;
};

} // namespace

// Qt Test runs initTestCase once, then the other slots in the order of declaration, with
// hostEvents repeated for each row of hostEvents_data. The slots share only the log capture and
// the translator; what they check on the network side lives in a local Rig.
class TestStreamlabsActions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void hostEvents_data();
    void hostEvents();
    void updateSettingsReports();
    void legacyPayload();
    void payloadOfWrongShapeKeepsLists();
    void changeTitleAndIcon();
    void stateButtonsAndDisabledItem();
    void withoutViewsAndBadGreeting();

    void streamFollowsTheFake();
    void recordStartingStaysOff();
    void wrongTokenShowsInvalidAndSendsNothing();
    void pushWithoutStatusTurnsOff();
    void panelNotConfigured();
    void pressedKey();
    void multiActionMode();

    void sceneNewAction();
    void sceneMissingStoredChoice();
    void sceneLegacyAndBadMessages();

private:
    QTranslator m_translator;
};

void TestStreamlabsActions::initTestCase()
{
    // Installed before anything logs, because many tests count captured lines.
    LogCapture::install();
    // The line for an unauthorised press is written at debug level, so it has to be switched on
    // for the tests that count it.
    QLoggingCategory::setFilterRules(QStringLiteral("orv.streamlabs.debug=true"));
    OrvClock::setScale(0.02);
    // Without the translation, translate() hands back the key, such as LAB_PLUGIN_LAUNCH_STLOBS,
    // and comparisons with English text would fail.
    QVERIFY(m_translator.load(QStringLiteral(":/Streamlabs/language_en_US.qm")));
    // The application keeps only the pointer, so the translator is a member of the test object and
    // not a local.
    QCoreApplication::installTranslator(&m_translator);
}

void TestStreamlabsActions::hostEvents_data()
{
    // Each row pairs a host message with the exact reply: no event object gives 403, a type nobody
    // handles gives 404, and the key events succeed.
    QTest::addColumn<QJsonObject>("message");
    QTest::addColumn<QJsonObject>("reply");
    QTest::newRow("no event") << QJsonObject{{kFieldTarget, "slot-1"}} << QJsonObject{{"error", 403}};
    QTest::newRow("no handler") << hostEvent(kDeviceDidConnectEvent) << QJsonObject{{"error", 404}};
    QTest::newRow("key up") << hostEvent(kKeyUpEvent) << QJsonObject{{"success", true}};
    QTest::newRow("key down") << hostEvent(kKeyDownEvent) << QJsonObject{{"success", true}};
}

void TestStreamlabsActions::hostEvents()
{
    QFETCH(QJsonObject, message);
    QFETCH(QJsonObject, reply);
    Rig rig;
    QVERIFY(rig.ok);
    auto action = started<SlobsStreamWidget>();
    QVERIFY(action);
    // Created after the start, so only what this one message causes is counted. No row may send an
    // event to the host or alter the titles.
    QSignalSpy sent(action.get(), &KXPlugin::eventSent);
    const QStringList titles = action->titleList();
    QJsonObject out;
    action->eventReceived(message, out);
    QCOMPARE(out, reply);
    QCOMPARE(sent.count(), 0);
    QCOMPARE(action->titleList(), titles);
}

void TestStreamlabsActions::updateSettingsReports()
{
    Rig rig;
    QVERIFY(rig.ok);
    auto action = started<SlobsRecordWidget>();
    QVERIFY(action);
    QSignalSpy sent(action.get(), &KXPlugin::eventSent);
    QJsonObject out;
    // The event carries no settings, so the report has to be built from what the action holds: the
    // default lists, as nothing was stored for it.
    action->eventReceived(hostEvent(kUpdateSettingsEvent), out);
    QCOMPARE(out, QJsonObject({{"success", true}}));
    QCOMPARE(sent.count(), 1);
    const QJsonObject event = sent.at(0).at(0).toJsonObject();
    QCOMPARE(event.value(kFieldTarget).toString(), QStringLiteral("slot-1"));
    const QList<QJsonObject> payloads = settingsOf(sent);
    QCOMPARE(payloads.size(), 1);
    checkPayloadLayout(payloads.at(0));
    QCOMPARE(payloads.at(0).value("titlelist").toArray(), QJsonArray({"Stop Record", "Record"}));
    QCOMPARE(payloads.at(0).value("iconlist").toArray(),
             QJsonArray({":/Streamlabs/images/slobs_record_off.png", ":/Streamlabs/images/slobs_record_on.png"}));
}

void TestStreamlabsActions::legacyPayload()
{
    Rig rig;
    QVERIFY(rig.ok);
    // Not made through started(): the connections below must exist before init, because the
    // conversion reports during init.
    SlobsStreamWidget action;
    QStringList order;
    // Both connections append to one list as the signals fire, which gives the order across two
    // different signals; two separate spies could not show that.
    connect(&action, &KXPlugin::eventSent, this, [&](const QJsonObject& e) {
        order.append(e.value(kFieldEvent).toObject().value(kFieldType).toString());
    });
    connect(&action, &BaseSlobsWidget::sendToPropertyView, this,
            [&](const QJsonObject& m) { order.append(m.value("task").toString()); });
    QSignalSpy sent(&action, &KXPlugin::eventSent);
    const int warnings = countLogged("convert legacy data to new format");
    // The old layout has no version, keeps its titles under "title" and each picture inside its
    // state. The second state has no picture on purpose.
    const QJsonObject payload{{"title", QJsonArray{"A", "B"}},
                              {"states", QJsonArray{QJsonObject{{"Image", "x.png"}}, QJsonObject()}}};
    action.init(QStringLiteral("slot-1"), QJsonObject{{"payload", payload}});
    QCOMPARE(action.titleList(), QStringList({"A", "B"}));
    // The missing picture becomes an empty entry instead of being left out, so index 1 still
    // belongs to state 1.
    QCOMPARE(action.iconList(), QStringList({"x.png", ""}));
    QCOMPARE(countLogged("convert legacy data to new format"), warnings + 1);
    const QList<QJsonObject> payloads = settingsOf(sent);
    QCOMPARE(payloads.size(), 1);
    checkPayloadLayout(payloads.at(0));
    QCOMPARE(payloads.at(0).value("titlelist").toArray(), QJsonArray({"A", "B"}));
    QCOMPARE(payloads.at(0).value("iconlist").toArray(), QJsonArray({"x.png", ""}));
    // The converted settings are reported to the host first, and only then passed to the panel.
    QCOMPARE(order, QStringList({kSetSettingsEvent, kCcGetWidgetSettings}));
    // No status has been handled yet, so the face is in state 0 and shows the first title.
    QCOMPARE(faceTitle(&action), QStringLiteral("A"));
}

void TestStreamlabsActions::payloadOfWrongShapeKeepsLists()
{
    Rig rig;
    QVERIFY(rig.ok);
    SlobsStreamWidget action;
    QSignalSpy sent(&action, &KXPlugin::eventSent);
    action.init(QStringLiteral("slot-1"));
    const QStringList titles = action.titleList();
    QCOMPARE(titles, QStringList({"Stop Stream", "Stream"}));
    // Each field is judged separately: a string in place of the title array leaves the old titles,
    // while the icon array is accepted and its number 7 becomes an empty entry. The display size
    // is taken as given.
    action.initWithPayload(QJsonObject{{"version", 2}, {"titlelist", "A"}, {"iconlist", QJsonArray{"a.png", 7}},
                                       {"displayView", QJsonObject{{"size", 20}}}});
    QCOMPARE(action.titleList(), titles);
    QCOMPARE(action.iconList(), QStringList({"a.png", ""}));
    QCOMPARE(action.displayAttribute().size, 20);
    QCOMPARE(sent.count(), 0); // version 2: nothing converted, nothing reported
}

void TestStreamlabsActions::changeTitleAndIcon()
{
    Rig rig;
    QVERIFY(rig.ok);
    auto action = started<SlobsStreamWidget>();
    QVERIFY(action);
    QVERIFY(rig.authorize());
    // Puts the key into state 1 first, so that edits of title 1 concern the state the face is
    // showing.
    QVERIFY(rig.fake.sendEvent("streamingStatusChange", "live"));
    QVERIFY(QTest::qWaitFor([&] { return faceTitle(action.get()) == QLatin1String("Stream"); }, kWaitMs));
    QSignalSpy sent(action.get(), &KXPlugin::eventSent);

    // With false as the last argument only the stored list changes: the face keeps "Stream" and
    // the host is told nothing.
    action->changeTitle(1, QStringLiteral("On air"), false);
    QCOMPARE(action->titleList().at(1), QStringLiteral("On air"));
    QCOMPARE(faceTitle(action.get()), QStringLiteral("Stream"));
    QCOMPARE(sent.count(), 0);

    // The panel's title editor: the edit of the current state 1 reaches the face.
    auto* edit = action->propertyWidget()->findChild<QLineEdit*>("lineEdtPluginTitle");
    QVERIFY(edit);
    action->propertyWidget()->show();
    edit->setFocus();
    // Selecting everything makes the typed text replace the old title instead of extending it.
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("Live"));
    QVERIFY(QTest::qWaitFor([&] { return faceTitle(action.get()) == QLatin1String("Live"); }, kWaitMs));
    // Typing four letters may report more than once, so only a minimum is checked, and the last
    // report must hold the final text. The "On air" set earlier is gone from it.
    QVERIFY(sent.count() >= 1);
    QCOMPARE(settingsOf(sent).last().value("titlelist").toArray(), QJsonArray({"Stop Stream", "Live"}));

    // Indices 5 and -1 lie outside the two states. They must be ignored and must not lengthen the
    // list.
    action->changeTitle(5, QStringLiteral("none"), true); // no such state
    action->changeIcon(-1, QStringLiteral("x.png"), true);
    QCOMPARE(action->titleList().size(), 2);
}

void TestStreamlabsActions::stateButtonsAndDisabledItem()
{
    QComboBox empty;
    // An empty box has no last item, so the result is -1 and nothing is inserted; a null box gives
    // the same answer.
    QCOMPARE(BaseSlobsPropertyView::addDisabledItemToLast(&empty, "x", "y"), -1);
    QCOMPARE(empty.count(), 0);
    QCOMPARE(BaseSlobsPropertyView::addDisabledItemToLast(nullptr, "x", "y"), -1);

    Rig rig;
    QVERIFY(rig.ok);
    SlobsStreamWidget three;
    three.init(QStringLiteral("slot-1"), QJsonObject{{"payload", QJsonObject{{"version", 2},
                                                                            {"titlelist", QJsonArray{"a", "b", "c"}},
                                                                            {"iconlist", QJsonArray{"", "", ""}}}}});
    auto* group = three.propertyWidget()->findChild<QButtonGroup*>();
    QVERIFY(group);
    QCOMPARE(group->buttons().size(), 3);
    // The button of the last state is the checked one: three titles give id 2, and the two titles
    // further down give id 1.
    QCOMPARE(group->checkedId(), 2);

    // A second init with as many states keeps the buttons and renames them;
    // one with another number builds them again.
    const QList<QAbstractButton*> built = group->buttons();
    three.init(QStringLiteral("slot-1"), QJsonObject{{"payload", QJsonObject{{"version", 2},
                                                                            {"titlelist", QJsonArray{"d", "e", "f"}},
                                                                            {"iconlist", QJsonArray{"", "", ""}}}}});
    // Compares pointers, so it shows that the same button objects were kept; the tooltip check
    // then shows they carry the new titles.
    QCOMPARE(group->buttons(), built);
    QCOMPARE(group->button(1)->toolTip(), QStringLiteral("e"));
    QCOMPARE(group->checkedId(), 2);
    three.init(QStringLiteral("slot-1"), QJsonObject{{"payload", QJsonObject{{"version", 2},
                                                                            {"titlelist", QJsonArray{"g", "h"}},
                                                                            {"iconlist", QJsonArray{"", ""}}}}});
    // Three buttons no longer fit two states. The group object stays the same, so the pointer
    // found at the start can still be used.
    QCOMPARE(group->buttons().size(), 2);
    QCOMPARE(group->button(0)->toolTip(), QStringLiteral("g"));
    QCOMPARE(group->checkedId(), 1);

    SlobsStreamWidget one;
    one.init(QStringLiteral("slot-2"), QJsonObject{{"payload", QJsonObject{{"version", 2},
                                                                          {"titlelist", QJsonArray{"a"}},
                                                                          {"iconlist", QJsonArray{""}}}}});
    auto* oneGroup = one.propertyWidget()->findChild<QButtonGroup*>();
    // With one state there is nothing to choose between, so either no group exists or it is empty.
    QVERIFY(!oneGroup || oneGroup->buttons().isEmpty());
}

void TestStreamlabsActions::withoutViewsAndBadGreeting()
{
    // The constructor itself logs the missing views, so the count is taken before the object is
    // built.
    const int criticals = countLogged("BaseSlobsWidget::Impl::init");
    BareAction bare;
    QCOMPARE(countLogged("BaseSlobsWidget::Impl::init"), criticals + 1);
    // Missing views do not make init fail: the defaults are still applied, as the title "only"
    // shows.
    QVERIFY(bare.init(QStringLiteral("slot-1"), QJsonObject()));
    QCOMPARE(bare.titleList(), QStringList({"only"}));
    // Calls that need a view answer -1 instead of touching one.
    QCOMPARE(bare.onSyncUI(), -1);
    QCOMPARE(bare.onKeyDownEvent(QJsonObject()), -1);
    QCOMPARE(bare.onKeyUpEvent(QJsonObject()), -1);
    QVERIFY(!bare.pluginWidget());
    QJsonObject out;
    bare.eventReceived(hostEvent(kKeyUpEvent), out);
    // The host still gets a success reply, although the key-up handler itself returned -1 just
    // above.
    QCOMPARE(out, QJsonObject({{"success", true}}));
    // The authorisation still reaches the action.
    bare.agent().onTextMessage(compact(SlobsAgent::toAuthState(true, true, 1)));
    // The text was handed straight to the agent, without a connection, so the result is there at
    // once and needs no waiting.
    QCOMPARE(bare.states, QList<bool>({true}));

    // A greeting without "success": the warning, nothing asked.
    const int warnings = countLogged("Slobs::onMessage");
    bare.agent().onTextMessage(compact(QJsonObject{{"task", KxRemoteCommands::kRegisterToServer}, {"error", "x"}}));
    QCOMPARE(countLogged("Slobs::onMessage"), warnings + 1);
    // A push that is not an object: the agent's own line, no handler.
    bare.agent().onTextMessage(QStringLiteral("[]"));
    // The count is still the one from the authorisation push, so neither malformed message reached
    // the action.
    QCOMPARE(bare.states.size(), 1);
}

void TestStreamlabsActions::streamFollowsTheFake()
{
    Rig rig;
    QVERIFY(rig.ok);
    // Authorised before the action starts, so its first messages already describe a connected
    // service and the face begins without the mark.
    QVERIFY(rig.authorize());
    auto action = started<SlobsStreamWidget>();
    QVERIFY(action);
    QVERIFY(!faceInvalid(action.get()));
    QCOMPARE(faceTitle(action.get()), QStringLiteral("Stop Stream"));

    // A press sends the toggle; the face waits for the fake's event.
    QJsonObject out;
    action->eventReceived(hostEvent(kAppTriggeredEvent), out);
    QCOMPARE(out, QJsonObject({{"success", true}}));
    QVERIFY(QTest::qWaitFor([&] { return rig.fake.requestsOf("toggleStreaming").size() == 1; }, kWaitMs));
    // The request has reached the fake but no status event has followed, so the face must not have
    // changed on the press alone.
    QCOMPARE(faceTitle(action.get()), QStringLiteral("Stop Stream"));

    // "starting" is already one of the stream's on values, so the face turns on before the stream
    // is live.
    QVERIFY(rig.fake.sendEvent("streamingStatusChange", "starting"));
    QVERIFY(QTest::qWaitFor([&] { return faceTitle(action.get()) == QLatin1String("Stream"); }, kWaitMs));
    QMovie* movie = faceLabel(action.get(), "lblIcon")->movie();
    QVERIFY(movie);
    // It plays the streaming picture (from its bytes): its frames.
    QImageReader streaming(QStringLiteral(":/Streamlabs/images/slobs_stream_on.gif"));
    // Makes the next comparison meaningful: a picture with a single frame would match a movie that
    // does not animate.
    QVERIFY(streaming.imageCount() > 1);
    QCOMPARE(movie->frameCount(), streaming.imageCount());

    // The same state again redraws nothing.
    QSignalSpy restarted(movie, &QMovie::started);
    QSignalSpy toFace(action.get(), &BaseSlobsWidget::sendToDisplayView);
    QVERIFY(rig.fake.sendEvent("streamingStatusChange", "live"));
    QVERIFY(rig.fake.sendEvent("streamingStatusChange", "live"));
    // Waits until both pushes have been delivered to the face; otherwise zero restarts could
    // simply mean that nothing had arrived yet.
    QVERIFY(QTest::qWaitFor([&] { return toFace.count() == 2; }, kWaitMs));
    QCOMPARE(restarted.count(), 0);
    QCOMPARE(faceTitle(action.get()), QStringLiteral("Stream"));

    // "ending" is not an on value, so the key turns off before the stream has fully stopped.
    QVERIFY(rig.fake.sendEvent("streamingStatusChange", "ending"));
    QVERIFY(QTest::qWaitFor([&] { return faceTitle(action.get()) == QLatin1String("Stop Stream"); }, kWaitMs));
    QVERIFY(!faceInvalid(action.get()));
}

void TestStreamlabsActions::recordStartingStaysOff()
{
    Rig rig;
    QVERIFY(rig.ok);
    QVERIFY(rig.authorize());
    auto action = started<SlobsRecordWidget>();
    QVERIFY(action);
    QSignalSpy toFace(action.get(), &BaseSlobsWidget::sendToDisplayView);
    QVERIFY(rig.fake.sendEvent("recordingStatusChange", "starting"));
    // The title is expected to stay the same, so it cannot be waited for. The arrival of the push
    // is waited for instead, and then the title is read.
    QVERIFY(QTest::qWaitFor([&] { return toFace.count() == 1; }, kWaitMs));
    QCOMPARE(faceTitle(action.get()), QStringLiteral("Stop Record"));
    QVERIFY(rig.fake.sendEvent("recordingStatusChange", "recording"));
    QVERIFY(QTest::qWaitFor([&] { return faceTitle(action.get()) == QLatin1String("Record"); }, kWaitMs));

    QJsonObject out;
    action->eventReceived(hostEvent(kAppTriggeredEvent), out);
    QVERIFY(QTest::qWaitFor([&] { return rig.fake.requestsOf("toggleRecording").size() == 1; }, kWaitMs));
    // The record action must choose its own branch of the shared toggle code, so no streaming
    // request may appear.
    QVERIFY(rig.fake.requestsOf("toggleStreaming").isEmpty());
}

void TestStreamlabsActions::wrongTokenShowsInvalidAndSendsNothing()
{
    Rig rig;
    QVERIFY(rig.ok);
    auto action = started<SlobsStreamWidget>();
    QVERIFY(action);
    // Before any connection: not authorised, the face marked, the panel's hint.
    QVERIFY(faceInvalid(action.get()));
    // Returning true here means only that the fake saw the auth request, not that the token was
    // accepted.
    QVERIFY(rig.authorize(QStringLiteral("wrong-token")));
    QSignalSpy toFace(action.get(), &BaseSlobsWidget::sendToDisplayView);
    // Asks for a push so that there is something to wait for; the face is checked again once it
    // has arrived.
    action->agent().queryStreamingStatus();
    QVERIFY(QTest::qWaitFor([&] { return toFace.count() == 1; }, kWaitMs));
    QVERIFY(faceInvalid(action.get()));

    const int lines = countLogged("[APP EVENT][APP Triggered]");
    QJsonObject out;
    action->eventReceived(hostEvent(kAppTriggeredEvent), out);
    // Success means that the event had a handler, not that a toggle was sent. The log line and the
    // fake's requests tell the difference.
    QCOMPARE(out, QJsonObject({{"success", true}}));
    QCOMPARE(countLogged("[APP EVENT][APP Triggered]"), lines + 1);
    // A round trip over the same connection: a toggle sent before would be through.
    action->agent().queryStreamingStatus();
    QVERIFY(QTest::qWaitFor([&] { return toFace.count() == 2; }, kWaitMs));
    // The second status answer has come back by now, so an empty list is a real result and not one
    // read too early.
    QVERIFY(rig.fake.requestsOf("toggleStreaming").isEmpty());
}

void TestStreamlabsActions::pushWithoutStatusTurnsOff()
{
    Rig rig;
    QVERIFY(rig.ok);
    auto action = started<SlobsStreamWidget>();
    QVERIFY(action);
    // Sent without any connection to the fake, which keeps the action unauthorised while its
    // status still changes.
    rig.push(SlobsAgent::toStreamingStatus(QStringLiteral("live")));
    QVERIFY(QTest::qWaitFor([&] { return faceTitle(action.get()) == QLatin1String("Stream"); }, kWaitMs));
    // Still not authorised: state 1 with the mark.
    QVERIFY(faceInvalid(action.get()));
    // Carries the right task but no status, which is read as an empty string and so switches the
    // key off.
    rig.push(QJsonObject{{"task", kQueryStreamingStatusResult}});
    QVERIFY(QTest::qWaitFor([&] { return faceTitle(action.get()) == QLatin1String("Stop Stream"); }, kWaitMs));
    // Another activity's push and a push of the wrong type change nothing.
    rig.push(QJsonObject{{"task", kQueryRecordingStatusResult}, {"recordingStatus", "recording"}});
    rig.push(QJsonObject{{"task", kQueryStreamingStatusResult}, {"streamingStatus", 7}});
    // The two pushes above are still under way, as the event loop has not run since. Of the three
    // in total, the recording one has no handler here, so the spy must reach 2: the number 7 and
    // "Live".
    QSignalSpy toFace(action.get(), &BaseSlobsWidget::sendToDisplayView);
    rig.push(SlobsAgent::toStreamingStatus(QStringLiteral("Live")));
    QVERIFY(QTest::qWaitFor([&] { return toFace.count() == 2; }, kWaitMs));
    // "Live" differs from "live" in its first letter only, and the match is exact, so the key
    // stays off.
    QCOMPARE(faceTitle(action.get()), QStringLiteral("Stop Stream"));
}

void TestStreamlabsActions::panelNotConfigured()
{
    Rig rig;
    QVERIFY(rig.ok);
    auto action = started<SlobsStreamWidget>();
    QVERIFY(action);
    QWidget* panel = action->propertyWidget();
    // Shown for real, because isVisible() on the label and clicks on the button need a visible
    // window.
    panel->show();
    auto* label = panel->findChild<QLabel*>("txtWarningMessage");
    auto* button = panel->findChild<QPushButton*>("btnGoAuth");
    QVERIFY(label && button);
    QVERIFY(QTest::qWaitFor([&] { return label->isVisible(); }, kWaitMs));
    QCOMPARE(button->toolTip(), QStringLiteral("Go to Settings"));

    // Authorised but not configured: the face is fine, the panel is not.
    rig.push(SlobsAgent::toAuthState(true, false, 0));
    // The face looks at authorisation alone, so its mark goes away. This also proves the push was
    // handled before the panel is checked.
    QVERIFY(QTest::qWaitFor([&] { return !faceInvalid(action.get()); }, kWaitMs));
    QVERIFY(label->isVisible());
    QVERIFY(button->isVisible());
    QCOMPARE(label->text(), QStringLiteral("Launch Streamlabs Desktop"));

    QTest::mouseClick(button, Qt::LeftButton);
    const QJsonObject launch{{"task", "LaunchSettingPage"}, {"params", QJsonObject{{"page", 7}}}};
    // The click has to travel over the connection to the application's own handler. The whole
    // object is compared, so an extra or missing field would fail.
    QVERIFY(QTest::qWaitFor([&] { return rig.dispatcher.messages.contains(launch); }, kWaitMs));

    // All three conditions now hold: authorised, configured and a port above zero.
    rig.push(SlobsAgent::toAuthState(true, true, 59650));
    QVERIFY(QTest::qWaitFor([&] { return !label->isVisible(); }, kWaitMs));
    QVERIFY(!button->isVisible());
    // The hint is cleared as well as hidden, so old text cannot reappear with the label.
    QVERIFY(label->text().isEmpty());
}

void TestStreamlabsActions::pressedKey()
{
    Rig rig;
    QVERIFY(rig.ok);
    SlobsStreamWidget action;
    action.init(QStringLiteral("slot-1"));
    QLabel* icon = faceLabel(&action, "lblIcon");
    QLabel* mask = faceLabel(&action, "lblMaskClick");
    QCOMPARE(action.onKeyDownEvent(QJsonObject()), 0);
    QVERIFY(mask->isVisibleTo(action.pluginWidget()));
    // While pressed, the icon is a ready-made 100 by 72 picture drawn at its own size. Scaling is
    // off so that it is not stretched, and the release turns it back on.
    QCOMPARE(icon->pixmap().size(), QSize(100, 72));
    QVERIFY(!icon->hasScaledContents());
    QCOMPARE(faceTitle(&action), QStringLiteral("Stop Stream"));
    QCOMPARE(action.onKeyUpEvent(QJsonObject()), 0);
    QVERIFY(!mask->isVisibleTo(action.pluginWidget()));
    QVERIFY(icon->hasScaledContents());
    QCOMPARE(faceTitle(&action), QStringLiteral("Stop Stream"));

    // A state without a title: the pressed face without one, no error.
    SlobsStreamWidget untitled;
    // Empty lists leave state 0 with neither title nor picture; the pressed picture must still be
    // built at its usual size.
    untitled.initWithPayload(QJsonObject{{"version", 2}, {"titlelist", QJsonArray()}, {"iconlist", QJsonArray()}});
    QCOMPARE(untitled.onKeyDownEvent(QJsonObject()), 0);
    QCOMPARE(faceLabel(&untitled, "lblIcon")->pixmap().size(), QSize(100, 72));
    QVERIFY(faceTitle(&untitled).isEmpty());
}

void TestStreamlabsActions::multiActionMode()
{
    Rig rig;
    QVERIFY(rig.ok);
    // Runs both modes through the same checks, so the normal mode serves as the control for the
    // multi-action one.
    for (bool multi : {false, true}) {
        auto action = started<SlobsSceneWidget>(QJsonObject(), multi);
        QVERIFY(action);
        auto* group = action->propertyWidget()->findChild<QButtonGroup*>();
        QVERIFY(group);
        QCOMPARE(group->buttons().size(), 2);
        // The buttons exist in both modes and are only hidden in a multi-action. The panel is not
        // shown, hence isVisibleTo().
        for (QAbstractButton* b : group->buttons())
            QCOMPARE(b->isVisibleTo(action->propertyWidget()), !multi);
        QCOMPARE(action->propertyWidget()->findChild<QLineEdit*>("lineEdtPluginTitle")->isReadOnly(), multi);
    }
}

void TestStreamlabsActions::sceneNewAction()
{
    Rig rig;
    QVERIFY(rig.ok);
    rig.fake.setScenes(QJsonArray{sceneRecord("A", "Alpha"), sceneRecord("B", "Beta")});
    // The active scene is the second one, so taking the first listed scene can be told apart from
    // taking the active one.
    rig.fake.setActiveSceneId(QStringLiteral("B"));
    QVERIFY(rig.authorize());

    auto action = std::make_unique<SlobsSceneWidget>();
    QSignalSpy sent(action.get(), &KXPlugin::eventSent);
    QSignalSpy toFace(action.get(), &BaseSlobsWidget::sendToDisplayView);
    action->init(QStringLiteral("slot-1"), QJsonObject());
    // A new action has no stored scene. It can choose only once the list has arrived, so its first
    // settings report comes after a wait and not from init.
    QVERIFY(QTest::qWaitFor([&] { return settingsOf(sent).size() == 1; }, kWaitMs));
    QJsonObject payload = settingsOf(sent).at(0);
    checkPayloadLayout(payload);
    QCOMPARE(payload.value("scene_id").toString(), QStringLiteral("A"));
    QCOMPARE(payload.value("scene_name").toString(), QStringLiteral("Alpha"));
    auto* panel = static_cast<SlobsScenePropertyView*>(action->propertyWidget());
    QComboBox* box = panel->sceneList();
    QCOMPARE(box->count(), 2);
    QCOMPARE(box->currentText(), QStringLiteral("Alpha"));
    // The choice is A while B is active, so the key is off although the service is authorised.
    QCOMPARE(faceTitle(action.get()), QStringLiteral("Inactive"));
    QVERIFY(!faceInvalid(action.get()));

    // The press asks for A; the face turns on with the fake's switch.
    QJsonObject out;
    action->eventReceived(hostEvent(kAppTriggeredEvent), out);
    QVERIFY(QTest::qWaitFor([&] { return rig.fake.requestsOf("makeSceneActive").size() == 1; }, kWaitMs));
    // The request carries the scene's id, not its name.
    QCOMPARE(rig.fake.requestsOf("makeSceneActive").at(0).args, QJsonArray({"A"}));
    QCOMPARE(faceTitle(action.get()), QStringLiteral("Inactive"));
    QVERIFY(rig.fake.sendEvent("sceneSwitched", sceneRecord("A", "Alpha")));
    QVERIFY(QTest::qWaitFor([&] { return faceTitle(action.get()) == QLatin1String("Scene"); }, kWaitMs));

    // The refresh button: the list is fetched again and rebuilt without a choice of its own.
    const int before = int(rig.fake.requestsOf("getScenes").size());
    // The count before the click, so that the wait further down recognises the new list.
    const int pushes = int(toFace.count());
    panel->show();
    QTest::mouseClick(panel->findChild<QPushButton*>("btnRefresh"), Qt::LeftButton);
    // Two waits in sequence: the request reaches the fake, then the answer reaches the face. Only
    // then is it certain that the rebuilt list caused no further report.
    QVERIFY(QTest::qWaitFor([&] { return rig.fake.requestsOf("getScenes").size() > before; }, kWaitMs));
    QVERIFY(QTest::qWaitFor([&] { return toFace.count() > pushes; }, kWaitMs));
    QCOMPARE(settingsOf(sent).size(), 1);
    QCOMPARE(box->currentText(), QStringLiteral("Alpha"));

    // The user's choice of Beta is stored; the face follows it.
    box->setCurrentIndex(1);
    // Changing the index reports at once, in the same call, so no waiting is needed.
    QCOMPARE(settingsOf(sent).size(), 2);
    payload = settingsOf(sent).at(1);
    QCOMPARE(payload.value("scene_id").toString(), QStringLiteral("B"));
    QCOMPARE(payload.value("scene_name").toString(), QStringLiteral("Beta"));
    QCOMPARE(action->sceneId(), QStringLiteral("B"));
    // The fake switched to A earlier, so choosing B turns the key off again.
    QCOMPARE(faceTitle(action.get()), QStringLiteral("Inactive"));
    // A combo box emits no change for the index it already has, so nothing is stored a second
    // time.
    box->setCurrentIndex(1); // the same item: nothing
    QCOMPARE(settingsOf(sent).size(), 2);
}

void TestStreamlabsActions::sceneMissingStoredChoice()
{
    Rig rig;
    QVERIFY(rig.ok);
    rig.fake.setScenes(QJsonArray{sceneRecord("A", "Alpha"), sceneRecord("B", "Beta")});
    // The active scene is the stored one, yet it is absent from the list. This separates "is
    // active" from "is known".
    rig.fake.setActiveSceneId(QStringLiteral("Z"));
    QVERIFY(rig.authorize());

    // A version 2 payload needs no conversion, so any settings report in this test would mean the
    // stored choice was replaced.
    const QJsonObject stored{{"version", 2}, {"titlelist", QJsonArray{"Inactive", "Scene"}},
                             {"iconlist", QJsonArray{":/Streamlabs/images/slobs_scene_off.png",
                                                     ":/Streamlabs/images/slobs_scene_on.gif"}},
                             {"scene_id", "Z"}, {"scene_name", "Zeta"}};
    auto action = std::make_unique<SlobsSceneWidget>();
    QSignalSpy sent(action.get(), &KXPlugin::eventSent);
    QSignalSpy toFace(action.get(), &BaseSlobsWidget::sendToDisplayView);
    action->init(QStringLiteral("slot-1"), QJsonObject{{"payload", stored}});
    QVERIFY(QTest::qWaitFor([&] { return toFace.count() >= 2; }, kWaitMs)); // settings, then the list

    auto* panel = static_cast<SlobsScenePropertyView*>(action->propertyWidget());
    panel->show();
    QComboBox* box = panel->sceneList();
    // Two listed scenes plus one extra entry for the stored scene, appended last at index 2 and
    // selected.
    QCOMPARE(box->count(), 3);
    QCOMPARE(box->currentIndex(), 2);
    QCOMPARE(box->currentText(), QStringLiteral("Zeta"));
    QCOMPARE(box->itemData(2).toString(), QStringLiteral("Z"));
    // Whether a single entry is enabled can be read only from the standard item model behind the
    // box.
    auto* model = qobject_cast<QStandardItemModel*>(box->model());
    QVERIFY(model);
    QVERIFY(!(model->item(2)->flags() & Qt::ItemIsEnabled));
    // The closed box shows the missing scene grey, as the list does.
    QVERIFY(drawsTextAt(box, kStaleTextLevel));
    auto* warning = panel->findChild<QLabel*>("txtWarningMessage");
    QVERIFY(warning->isVisible());
    QCOMPARE(warning->text(), QStringLiteral("Invalid selection, please try again."));
    // A missing scene is a matter of choosing again, not of connecting, so the settings button
    // stays hidden.
    QVERIFY(!panel->findChild<QPushButton*>("btnGoAuth")->isVisible());
    // Active in Streamlabs Desktop, but not listed: state 0 with the mark.
    QCOMPARE(faceTitle(action.get()), QStringLiteral("Inactive"));
    QVERIFY(faceInvalid(action.get()));
    // Showing the missing scene must not count as a choice by the user.
    QCOMPARE(sent.count(), 0);

    // The stored choice stays; a press still asks for it.
    QJsonObject out;
    action->eventReceived(hostEvent(kAppTriggeredEvent), out);
    QVERIFY(QTest::qWaitFor([&] { return rig.fake.requestsOf("makeSceneActive").size() == 1; }, kWaitMs));
    // The press sends the stored id as it is, whether or not the list contains it.
    QCOMPARE(rig.fake.requestsOf("makeSceneActive").at(0).args, QJsonArray({"Z"}));

    // An empty list: the launch hint with its button, an empty box.
    rig.push(SlobsAgent::toSceneList({}, QString()));
    // An empty list removes the greyed entry too, instead of leaving it as the only item.
    QVERIFY(QTest::qWaitFor([&] { return box->count() == 0; }, kWaitMs));
    QCOMPARE(warning->text(), QStringLiteral("Launch Streamlabs Desktop"));
    QVERIFY(panel->findChild<QPushButton*>("btnGoAuth")->isVisible());
    QVERIFY(faceInvalid(action.get()));
    QCOMPARE(sent.count(), 0);
    // The id survives the empty list, so the choice is still there when the scenes come back.
    QCOMPARE(action->sceneId(), QStringLiteral("Z"));
}

void TestStreamlabsActions::sceneLegacyAndBadMessages()
{
    Rig rig;
    QVERIFY(rig.ok);
    SlobsSceneWidget action;
    QSignalSpy sent(&action, &KXPlugin::eventSent);
    // An old payload with a scene id but no name and no version: it is converted, and the missing
    // name is filled in as "UNKNOWN".
    action.init(QStringLiteral("slot-1"), QJsonObject{{"payload", QJsonObject{{"scene_id", "s7"},
                                                                             {"title", QJsonArray{"Off", "On"}}}}});
    QList<QJsonObject> payloads = settingsOf(sent);
    QCOMPARE(payloads.size(), 1);
    checkPayloadLayout(payloads.at(0));
    QCOMPARE(payloads.at(0).value("scene_id").toString(), QStringLiteral("s7"));
    QCOMPARE(payloads.at(0).value("scene_name").toString(), QStringLiteral("UNKNOWN"));
    QCOMPARE(payloads.at(0).value("titlelist").toArray(), QJsonArray({"Off", "On"}));

    // A property message without "task" only logs its warning.
    auto* panel = static_cast<SlobsScenePropertyView*>(action.propertyWidget());
    const int warnings = countLogged("SlobsSceneWidget::onPropertyMessageReceived");
    // Emits the panel's own signal to imitate a message from the page. The first has no task and
    // warns; the second has an unknown task and is passed over silently.
    emit panel->sendToWidget(QJsonObject{{"scene_id", "x"}});
    emit panel->sendToWidget(QJsonObject{{"task", "somethingElse"}});
    // One more warning for two messages, which shows that the unknown task adds none.
    QCOMPARE(countLogged("SlobsSceneWidget::onPropertyMessageReceived"), warnings + 1);
    // The message without a task carried a scene id, and that id must not be taken over.
    QCOMPARE(action.sceneId(), QStringLiteral("s7"));
    QCOMPARE(settingsOf(sent).size(), 1);

    // A press while not authorised sends nothing and logs the id.
    const int lines = countLogged("[APP EVENT][APP Triggered]");
    QJsonObject out;
    action.eventReceived(hostEvent(kAppTriggeredEvent), out);
    QCOMPARE(countLogged("[APP EVENT][APP Triggered]"), lines + 1);
    QVERIFY(logged("\"s7\""));

    // Scene lists of odd shapes: the face and the page take what they can.
    auto listening = started<SlobsSceneWidget>();
    QVERIFY(listening);
    QSignalSpy toFace(listening.get(), &BaseSlobsWidget::sendToDisplayView);
    QSignalSpy chosen(listening.get(), &KXPlugin::eventSent);
    rig.push(QJsonObject{{"task", kQueryScenesResult}, {"activeId", 5}, {"list", "nope"}});
    // The first push has a string where the list belongs. This one holds a number and a proper
    // scene, and both get an entry, so the box ends with two items and "Seven" at index 1.
    rig.push(QJsonObject{{"task", kQueryScenesResult}, {"list", QJsonArray{1, QJsonObject{{"id", "s7"}, {"name", "Seven"}}}}});
    QComboBox* box = static_cast<SlobsScenePropertyView*>(listening->propertyWidget())->sceneList();
    QVERIFY(QTest::qWaitFor([&] { return box->count() == 2; }, kWaitMs));
    QCOMPARE(toFace.count(), 3); // both lists and the page's first choice
    QCOMPARE(box->itemText(1), QStringLiteral("Seven"));
    // Only one choice is reported over both pushes.
    QCOMPARE(settingsOf(chosen).size(), 1);
    QCOMPARE(faceTitle(listening.get()), QStringLiteral("Inactive"));
    // This rig was not authorised, so the mark stays whatever the lists contain.
    QVERIFY(faceInvalid(listening.get()));
}

// Creates a QApplication, which the widgets need. The generated code is included below because the
// Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestStreamlabsActions)
#include "tst_streamlabs_actions.moc"
