// The mixer dashboard action offscreen: its client of the real command
// server on 127.0.0.1 (greeting, subscription, requests, mix switches), its
// settings in their three shapes, touches, and the mirror of the mixer fed
// by subject messages that the server publishes.

#include "ActionsTestSupport.h"
#include "TestHome.h"

#include "actions/dashboard/DelegateMixerDashboard.h"
#include "actions/dashboard/PelkoMixerOutputKnob.h"
#include "actions/dashboard/PluginMixerDashboard.h"
#include "actions/dashboard/WidgetMixerDashboardIcon.h"
#include "remotehandlers/MixerCommandHandlers.h"
#include "settings/CommonSettingController.h"

#include "OrvClock.h"
#include "widgets/PelkoMixerVolumeKnob.h"

#include <QtCore/QFile>
#include <QtCore/QTranslator>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>

#include <memory>

using namespace HandlerTest;
using namespace ActionsTest;
using OrvMixerDashboard::Knob;

namespace {

// Names as they go over the wire. The tests compare whole frames as text, so each must match what
// is sent character for character.
const QString kParams = QStringLiteral("remote.subject.audio.mixer.params");
const QString kRequest = QStringLiteral("RequestMixerParams");
const QString kMixOutput = QStringLiteral("remote.command.update.mix.ouput");
const QString kSubscribe = QStringLiteral("remote.command.subscribe.subjects");

QJsonObject message(const QString& method, const QJsonObject& params)
{
    return QJsonObject{{"method", method}, {"params", params}};
}

QString reportText(const QJsonObject& report)
{
    return compact(report);
}

// The payload of the dashboard's report as compact text.
QString payloadOf(const QJsonObject& report)
{
    // Type and target are left out, so a comparison does not depend on the numbered name that
    // make() gives each action.
    return compact(report.value("event").toObject().value("payload").toObject());
}

WidgetMixerDashboardIcon* faceOf(PluginMixerDashboard* action)
{
    // The cast is not checked at run time; it relies on the dashboard's plug-in widget being this
    // class.
    return static_cast<WidgetMixerDashboardIcon*>(action->pluginWidget());
}

PelkoMixerVolumeKnob* knobIn(PluginMixerDashboard* action, const char* container)
{
    // The container narrows the search first, because the labels inside a knob have the same names
    // in each knob. The container must exist: the result of child() is dereferenced at once.
    return child<QWidget>(action->pluginWidget(), container)->findChild<PelkoMixerVolumeKnob*>();
}

QString number(PluginMixerDashboard* action, const char* container)
{
    return child<QLabel>(knobIn(action, container), "lblVolume")->text();
}

bool mutedOnFace(PluginMixerDashboard* action, const char* container)
{
    PelkoMixerVolumeKnob* knob = knobIn(action, container);
    // isVisibleTo() asks whether the label would show if the knob did, so the answer does not
    // depend on the state of the windows around it.
    return child<QLabel>(knob, "lblBackground")->isVisibleTo(knob);
}

// Which output cell carries the lock mark: "creator", "audience" or "".
QString lockMark(PluginMixerDashboard* action)
{
    const auto locked = [action](const char* container) {
        return child<QWidget>(action->pluginWidget(), container)->findChild<PelkoMixerOutputKnob*>()->isKnobLocked();
    };
    const bool creator = locked("widgetCreator");
    const bool audience = locked("widgetAudience");
    // Neither cell locked and both cells locked give the same empty text, so a comparison with
    // either name fails in both cases.
    return creator == audience ? QString() : (creator ? QStringLiteral("creator") : QStringLiteral("audience"));
}

QString inputsText(const PluginMixerDashboard::Inputs& inputs)
{
    // One word per input in channel order, with "m" after a muted one: volume 3 muted reads "3m".
    QStringList out;
    for (const MixerPart& p : inputs)
        out << QStringLiteral("%1%2").arg(p.volume).arg(p.muted ? "m" : "");
    return out.join(' ');
}

// A full update: mode, selected mix, and every input of both mixes at
// 10 * (channel + 1) + deck (unmuted), outputs at 80 + deck.
QJsonObject fullParams(int mode, int selected)
{
    // The last digit tells the mixes apart: channel 0 is 10 in deck 0 and 11 in deck 1, and
    // channel 5 is 60 and 61. A number on the face thus shows both its input and its mix.
    QJsonArray decks;
    for (int deck = 0; deck < 2; ++deck) {
        QJsonArray knobs;
        for (int c = 0; c < 6; ++c)
            knobs.append(QJsonObject{{"category", c}, {"volume", 10 * (c + 1) + deck}, {"muted", false}});
        decks.append(QJsonObject{{"deck", deck}, {"volume", 80 + deck}, {"muted", false}, {"knobs", knobs}});
    }
    return QJsonObject{{"mode", mode}, {"deck_selected", selected}, {"decks", decks}};
}

} // namespace

// Runs each action against one command server that lives for the whole test case. Mixer messages
// go from publish() through the server's socket to the action's delegate and into its mirror;
// commands come back through the recording dispatcher, and settings reports through eventSent into
// m_reports. Since the server, the dispatcher and the report list are shared, a test holds one
// action at a time, and init() waits until the previous connection is gone.
class TestActionsDashboard : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    // Qt Test calls this before each data row as well, so every row of settingsShapes() also
    // starts without a connected client.
    void init();

    void delegateFrames();
    void greetingSubscribesAndRequests();
    void defaults();
    void layouts_data();
    void layouts();
    void settingsShapes_data();
    void settingsShapes();
    void secondInitTakesTheDefaultsAlone();
    void touchWithSync();
    void touchWithoutSync();
    void otherEvents();
    void propertyPanelReactions();

    void volumeOfTheUnfollowedMix();
    void peaks();
    void updateMixerParams_data();
    void updateMixerParams();
    void deckChangeWithSyncOff();
    void badMessagesChangeNothing();

private:
    // The caller owns the action. Its destruction at the end of the test is what closes the
    // connection that the next init() waits for.
    std::unique_ptr<PluginMixerDashboard> make(const QJsonObject& initObject = {}, int layout = 0)
    {
        auto action = std::make_unique<PluginMixerDashboard>(layout);
        m_reports.clear();
        // Connected before init(), so that a report sent while the action is being set up is
        // caught; defaults() counts on exactly one.
        connect(action.get(), &KXPlugin::eventSent, this, [this](const QJsonObject& o) { m_reports << o; });
        action->init(QStringLiteral("dash-%1").arg(++m_next), initObject);
        action->pluginWidget()->show();
        action->propertyWidget()->show();
        return action;
    }
    // The action subscribed to the mixer parameters and asked for them.
    bool ready(int requests = 1)
    {
        // Call this before publishing: a message sent earlier has no subscriber to reach. Both
        // conditions are needed, since the subscription and the request arrive as separate frames.
        return QTest::qWaitFor(
            [&] {
                int subscribed = 0;
                for (const RemoteClient& c : m_rcc->clients())
                    subscribed += c.subjects.contains(kParams);
                // Exactly one subscriber rules out a connection left from another action. The
                // number of requests is a minimum, counted since init() cleared the dispatcher.
                return subscribed == 1 && m_dispatcher->named(kRequest).size() >= requests;
            },
            kWaitMs);
    }
    void publish(const QString& method, const QJsonObject& params)
    {
        m_rcc->sendSubjectMessage(kParams, message(method, params));
    }
    // Sends a deck message that only moves the mixer mix (sync off) and waits
    // for it: everything published before has been handled.
    bool barrier(PluginMixerDashboard* action)
    {
        // The mark is above 1000 and new each time, so it cannot equal a real mix or an earlier
        // mark: with m_next at 7 it is 1008. It works because frames on one socket arrive in
        // order. Afterwards mixerMix() stays at the mark. Use it with sync off, as a deck message
        // would otherwise change the stored mix too.
        const int mark = 1000 + ++m_next;
        publish("NotificationAudioMixerDeckChanged", {{"mix", mark}});
        return QTest::qWaitFor([&] { return action->mixerMix() == mark; }, kWaitMs);
    }
    // The server's own socket of the one subscribed client.
    QWebSocket* serverSide()
    {
        // Lets a test write raw frames that publish() could not produce, as it always adds a
        // method and params. The result is null while nobody is subscribed, so callers check it.
        for (const RemoteClient& c : m_rcc->clients())
            if (c.subjects.contains(kParams))
                return c.socket;
        return nullptr;
    }

    QTemporaryDir m_home;
    std::unique_ptr<RemoteCommandController> m_rcc;
    std::unique_ptr<RecordingDispatcher> m_dispatcher;
    std::unique_ptr<Host> m_host;
    std::unique_ptr<HandlerTest::Ui> m_ui;
    std::unique_ptr<MixerCommandHandlers> m_mixerHandlers;
    // Complete events of the current action, in sending order. make() empties the list, and tests
    // clear it again to count from a chosen point.
    QList<QJsonObject> m_reports;
    // Shared by the action names and the barrier marks and never reset, so both stay unique over
    // the whole run.
    int m_next = 0;
};

void TestActionsDashboard::initTestCase()
{
    // Comes before the server and the settings controller are created, so that whichever of them
    // looks for the home directory finds the temporary one.
    QVERIFY(useTemporaryHome(m_home));
    OrvClock::setScale(0.01);
    // installTranslator() does not take ownership; the application as parent keeps the translator
    // alive for the whole run.
    auto* english = new QTranslator(qApp);
    QVERIFY(english->load(QStringLiteral(":/languages/language_en_US.qm")));
    QCoreApplication::installTranslator(english);
    m_rcc = std::make_unique<RemoteCommandController>(nullptr, nullptr, kSecret);
    QVERIFY(m_rcc->init());
    m_dispatcher = std::make_unique<RecordingDispatcher>();
    m_rcc->attachDispatcher(m_dispatcher.get());
    // Subscriptions are the server's own work; record them in line with the
    // forwarded commands, then let the server subscribe and answer.
    m_rcc->addExternalTaskHandler(kSubscribe, [this](QWebSocket& client, const QJsonObject& in) {
        // Text and time are parallel lists, so both must grow together. The entry is made before
        // the client is subscribed, hence once ready() sees the subscription its record exists.
        m_dispatcher->received << compact(in);
        m_dispatcher->at << m_dispatcher->clock.elapsed();
        const bool ok = m_rcc->subscribeSubjects(client, in);
        client.sendTextMessage(compact({{"task", kSubscribe}, {"success", ok}}));
    });
    m_host = std::make_unique<Host>();
    m_ui = std::make_unique<HandlerTest::Ui>();
    m_host->server = m_rcc.get();
    m_host->uiFacade = m_ui.get();
    m_host->settingsController = CommonSettingController::getInstance();
    m_mixerHandlers = std::make_unique<MixerCommandHandlers>(*m_host);
    m_mixerHandlers->install(m_dispatcher->handlers);
}

void TestActionsDashboard::cleanupTestCase()
{
    // The handlers refer to the host, which points at the server, so they go first. The server is
    // then reset by hand because it was given a raw pointer to the dispatcher, which plain member
    // destruction, in reverse order of declaration, would delete before the server.
    m_mixerHandlers.reset();
    m_rcc.reset();
}

void TestActionsDashboard::init()
{
    // Connections of earlier actions are gone before the next one counts.
    QVERIFY(QTest::qWaitFor([&] { return m_rcc->clients().isEmpty(); }, kWaitMs));
    // Cleared after the wait and not before it, so that late frames of the previous action are
    // dropped as well.
    m_dispatcher->clear();
}

// ---- Delegate ----------------------------------------------------------------------

void TestActionsDashboard::delegateFrames()
{
    // Never connected: sends are lost without an error.
    {
        DelegateMixerDashboard idle;
        idle.requestParams();
        idle.switchToAudienceMix();
    }
    DelegateMixerDashboard delegate;
    QSignalSpy responses(&delegate, &DelegateMixerDashboard::response);
    delegate.connectToServer();
    QVERIFY(responses.wait(kWaitMs));
    // The first frame is the server's answer to registration. Taking it out makes the indexes
    // below start at 0. QJsonObject keeps its keys sorted, which is why "success" stands before
    // "task" in the expected text.
    QCOMPARE(compact(responses.takeFirst().at(0).toJsonObject()),
             QStringLiteral(R"({"success":true,"task":"remote.command.register.to.server"})"));
    QCOMPARE(m_rcc->clients().size(), 1);
    QWebSocket* server = m_rcc->clients().first().socket;

    const QString broken = QStringLiteral(R"({"error":"Content was broken"})");
    // Valid JSON that is not an object and text that breaks off are both turned into the same
    // error object. An object passes unchanged, even with nothing but a method. Each frame gives
    // one response, in order.
    server->sendTextMessage(QStringLiteral("[1,2]"));
    server->sendTextMessage(QStringLiteral(R"({"task":"x",)"));
    server->sendTextMessage(QStringLiteral(R"({"method":"m"})"));
    QTRY_COMPARE_WITH_TIMEOUT(responses.size(), 3, kWaitMs);
    QCOMPARE(compact(responses.at(0).at(0).toJsonObject()), broken);
    QCOMPARE(compact(responses.at(1).at(0).toJsonObject()), broken);
    QCOMPARE(compact(responses.at(2).at(0).toJsonObject()), QStringLiteral(R"({"method":"m"})"));

    delegate.switchToCreatorMix();
    delegate.switchToAudienceMix();
    QTRY_COMPARE_WITH_TIMEOUT(m_dispatcher->named(kMixOutput).size(), 2, kWaitMs);
    // Mix 0 is the creator mix and mix 1 the audience mix, the numbering the settings and the deck
    // messages use too.
    QCOMPARE(m_dispatcher->named(kMixOutput), (QStringList{R"({"mix":0,"task":"remote.command.update.mix.ouput"})",
                                                           R"({"mix":1,"task":"remote.command.update.mix.ouput"})"}));

    // After the server closes the connection the delegate stays silent.
    responses.clear();
    server->close();
    // The request below has to follow the real end of the connection; sent earlier, it could still
    // reach the dispatcher.
    QVERIFY(QTest::qWaitFor([&] { return m_rcc->clients().isEmpty(); }, kWaitMs));
    delegate.requestParams();
    // Silence cannot be waited for as a condition, so a fixed time gives a stray response or
    // request the chance to appear.
    QTest::qWait(50);
    QVERIFY(responses.isEmpty());
    QVERIFY(m_dispatcher->named(kRequest).isEmpty());
}

// ---- Action ------------------------------------------------------------------------

void TestActionsDashboard::greetingSubscribesAndRequests()
{
    auto action = make();
    QVERIFY(ready());
    // Comparing the whole list fixes the order too: with the subscription first, parameters
    // published in answer to the request find a subscriber.
    QCOMPARE(
        m_dispatcher->received,
        (QStringList{R"({"subjects":["remote.subject.audio.mixer.params"],"task":"remote.command.subscribe.subjects"})",
                     R"({"task":"RequestMixerParams"})"}));
    // The server's answer to the subscription is not a message of the table.
    QTest::qWait(50);
    // The one report is the one sent during make(); the 50 ms let the server's answer to the
    // subscription arrive, which must not add a second.
    QCOMPARE(m_reports.size(), 1);

    QJsonObject out;
    action->eventReceived(actionEvent("orv.kx.plugin.event.device.did.connect"), out);
    QCOMPARE(compact(out), QStringLiteral(R"({"success":true})"));
    QVERIFY(ready(2));
    // ready() accepts more requests than asked for, so the exact number is checked here: the
    // connect event repeats the request once.
    QCOMPARE(m_dispatcher->named(kRequest).size(), 2);
}

void TestActionsDashboard::defaults()
{
    auto action = make();
    // One report, sent while the property panel takes the sync switch.
    QCOMPARE(m_reports.size(), 1);
    // The target can be rebuilt from m_next because no barrier() has moved the counter since
    // make().
    QCOMPARE(reportText(m_reports.first()),
             QStringLiteral(R"({"event":{"payload":{"iconlist":[],"input":1,"mix":0,"sync":true,)"
                            R"("titlelist":["Mixer Dashboard"],"version":1},)"
                            R"("type":"orv.kx.plugin.event.set.settings"},"target":"dash-%1"})")
                 .arg(m_next));
    QCOMPARE(action->actionTitle(), QStringLiteral("Mixer Dashboard"));
    QCOMPARE(action->actionIconFilePath(), QString());
    QVERIFY(child<QCheckBox>(action->propertyWidget(), "cbSyncWithMixer")->isChecked());
    QVERIFY(child<QRadioButton>(action->propertyWidget(), "radioCreator")->isChecked());
    QCOMPARE(lockMark(action.get()), QStringLiteral("creator"));

    // Peak rings: asking for them again changes no picture; volume rings do.
    WidgetMixerDashboardIcon* face = faceOf(action.get());
    // Volume 50 and peak 0 are far apart, so the picture shows which of the two the ring is
    // drawing. Equal values might look alike.
    face->setKnobVolume(Knob::Mic, 50);
    face->setKnobPeak(Knob::Mic, 0);
    QCoreApplication::processEvents();
    // Pending events are processed before each grab, so that the picture holds the state just set
    // and not an older one.
    const QImage peak = knobIn(action.get(), "widgetMic")->grab().toImage();
    face->setKnobInputType(OrvMixerDashboard::Type::Peak);
    QCoreApplication::processEvents();
    QCOMPARE(knobIn(action.get(), "widgetMic")->grab().toImage(), peak);
    face->setKnobInputType(OrvMixerDashboard::Type::Volume);
    QCoreApplication::processEvents();
    QVERIFY(knobIn(action.get(), "widgetMic")->grab().toImage() != peak);
}

void TestActionsDashboard::layouts_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("width");
    QTest::newRow("5 x 3 (maker's 0)") << 0 << 782;
    QTest::newRow("1 x 3") << 1 << 150;
    QTest::newRow("3 x 3") << 2 << 466;
    // 9, 5 and 0 all expect a width of 782: a number without a layout of its own falls back to the
    // 5 x 3 form.
    QTest::newRow("default argument") << 9 << 782;
    QTest::newRow("unknown") << 5 << 782;
}

void TestActionsDashboard::layouts()
{
    QFETCH(int, layout);
    QFETCH(int, width);
    auto action = make({}, layout);
    QCOMPARE(action->pluginWidget()->width(), width);
    QCOMPARE(action->pluginWidget()->height(), 340);
}

void TestActionsDashboard::settingsShapes_data()
{
    QTest::addColumn<QJsonObject>("initObject");
    QTest::addColumn<QString>("payload"); // of the report to the did-receive-settings event
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("lock");

    QFile shipped(QStringLiteral(":/Resources/zd77HotkeyProfileConfiguration.json"));
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    const QJsonObject preset = QJsonDocument::fromJson(shipped.readAll())
                                   .object()
                                   .value("widget")
                                   .toArray()
                                   .at(0)
                                   .toObject()
                                   .value("preset")
                                   .toObject();
    // A missing key or a wrong type anywhere in the chain above reads as an empty object without
    // an error. This check keeps the row from silently testing an empty preset.
    QVERIFY(!preset.isEmpty());
    QTest::newRow("shipped ZD77 preset")
        << QJsonObject{{"preset", preset}}
        << R"({"iconlist":[],"input":1,"mix":0,"sync":true,"titlelist":["Mixer Dashboard"],"version":1})"
        << "Mixer Dashboard"
        << "creator";
    // Without a "version" the older keys are read: "title" becomes a list of one, and
    // "locked_knob" 1 becomes mix 1. The icon list is dropped, and sync, which this form lacks, is
    // off.
    QTest::newRow("first layout")
        << QJsonObject{{"payload", json(R"({"title":"Old","input":0,"locked_knob":1,"iconlist":["a.png"]})")}}
        << R"({"iconlist":[],"input":0,"mix":1,"sync":false,"titlelist":["Old"],"version":1})"
        << "Old"
        << "audience";
    // An unusual mix is stored and reported unchanged, while the face and the panel treat it as
    // the creator mix. With two titles the second is the action's title.
    QTest::newRow("stored mix 5")
        << QJsonObject{{"payload", json(R"({"version":1,"titlelist":["A","B"],"iconlist":["x.png"],"input":0,)"
                                        R"("mix":5,"sync":false})")}}
        << R"({"iconlist":["x.png"],"input":0,"mix":5,"sync":false,"titlelist":["A","B"],"version":1})"
        << "B"
        << "creator";
    // Absent "input" and "sync" read as 0 and false, an empty title list gets the default title,
    // and the report states version 1 whatever version came in.
    QTest::newRow("payload without titles")
        << QJsonObject{{"payload", json(R"({"version":3,"titlelist":[],"mix":1})")}}
        << R"({"iconlist":[],"input":0,"mix":1,"sync":false,"titlelist":["Mixer Dashboard"],"version":1})"
        << "Mixer Dashboard"
        << "audience";
    // Presets name two keys differently: "input type" fills input, and "mix deck" fills mix.
    QTest::newRow("preset with an empty title list")
        << QJsonObject{{"preset", json(R"({"titlelist":[],"input type":0,"mix deck":1})")}}
        << R"({"iconlist":[],"input":0,"mix":1,"sync":false,"titlelist":["Mixer Dashboard"],"version":1})"
        << "Mixer Dashboard"
        << "audience";
    // A number given as text, or a bool where a number belongs, reads as 0, and a text in place of
    // a bool as false. The icon list keeps its length: the entry 1 stays as an empty text.
    QTest::newRow("wrong types read as nothing")
        << QJsonObject{{"payload", json(R"({"version":"x","titlelist":"T","iconlist":[1],"input":"1",)"
                                        R"("mix":true,"sync":"yes"})")}}
        << R"({"iconlist":[""],"input":0,"mix":0,"sync":false,"titlelist":["Mixer Dashboard"],"version":1})"
        << "Mixer Dashboard"
        << "creator";
    // An empty object counts as no settings at all, so input is 1 and sync is on. A payload
    // holding other keys reads those two as 0 and false instead.
    QTest::newRow("empty payload: defaults")
        << QJsonObject{{"payload", QJsonObject{}}}
        << R"({"iconlist":[],"input":1,"mix":0,"sync":true,"titlelist":["Mixer Dashboard"],"version":1})"
        << "Mixer Dashboard"
        << "creator";
}

void TestActionsDashboard::settingsShapes()
{
    QFETCH(QJsonObject, initObject);
    QFETCH(QString, payload);
    QFETCH(QString, title);
    QFETCH(QString, lock);
    auto action = make(initObject);
    // Drops what make() caused, so the single report counted below is the answer to the event.
    // That report shows the settings as the action holds them after reading.
    m_reports.clear();
    QJsonObject out;
    action->eventReceived(actionEvent("orv.kx.plugin.event.did.receive.settings"), out);
    QCOMPARE(compact(out), QStringLiteral(R"({"success":true})"));
    QCOMPARE(m_reports.size(), 1);
    QCOMPARE(payloadOf(m_reports.first()), payload);
    QCOMPARE(action->actionTitle(), title);
    QCOMPARE(lockMark(action.get()), lock);
    // The expected state follows the lock mark and not the number stored: mix 5 leaves the
    // audience button unchecked.
    QCOMPARE(child<QRadioButton>(action->propertyWidget(), "radioAudience")->isChecked(), lock == "audience");
}

void TestActionsDashboard::secondInitTakesTheDefaultsAlone()
{
    // Initialised again without settings, the dashboard holds the defaults
    // only (the default title once, not after the stored ones).
    auto action = make(QJsonObject{{"payload", json(R"({"version":1,"titlelist":["A"],"mix":1})")}});
    QVERIFY(action->init(QStringLiteral("dashboard"), QJsonObject{}));
    QCOMPARE(action->settings().titleList, QStringList{DashboardSettings::kDefaultTitle});
    QCOMPARE(action->settings().mix, 0);
    // A third init catches a default title being added to a default one, which a start from the
    // stored title "A" would not show.
    QVERIFY(action->init(QStringLiteral("dashboard"), QJsonObject{}));
    QCOMPARE(action->settings().titleList, QStringList{DashboardSettings::kDefaultTitle});
}

void TestActionsDashboard::touchWithSync()
{
    auto action = make();
    // Sends are lost while the delegate is not connected, so the touch has to wait for the
    // connection.
    QVERIFY(ready());
    m_reports.clear();
    QJsonObject out;
    action->eventReceived(actionEvent(kAppTriggered), out);
    QCOMPARE(compact(out), QStringLiteral(R"({"success":true})"));
    QTRY_COMPARE_WITH_TIMEOUT(m_dispatcher->named(kMixOutput),
                              QStringList{R"({"mix":1,"task":"remote.command.update.mix.ouput"})"}, kWaitMs);
    // Until the mixer reports the switch the old mix holds.
    QCOMPARE(m_reports.size(), 1);
    QCOMPARE(payloadOf(m_reports.last()).contains(QLatin1String(R"("mix":0,)")), true);
    QCOMPARE(lockMark(action.get()), QStringLiteral("creator"));

    // The test plays the mixer's part here. With sync on, the stored mix follows this message and
    // not the touch that asked for the switch.
    publish("NotificationAudioMixerDeckChanged", {{"mix", 1}});
    QTRY_COMPARE_WITH_TIMEOUT(m_reports.size(), 2, kWaitMs);
    // Keys are sorted, so "sync" follows "mix" and the comma ends the number; without it the
    // pattern would match 10 as well.
    QVERIFY(payloadOf(m_reports.last()).contains(QLatin1String(R"("mix":1,)")));
    QCOMPARE(lockMark(action.get()), QStringLiteral("audience"));
    QVERIFY(child<QRadioButton>(action->propertyWidget(), "radioAudience")->isChecked());

    // The next touch asks for the creator mix.
    action->eventReceived(actionEvent(kAppTriggered), out);
    QTRY_COMPARE_WITH_TIMEOUT(m_dispatcher->named(kMixOutput).size(), 2, kWaitMs);
    QCOMPARE(m_dispatcher->named(kMixOutput).last(),
             QStringLiteral(R"({"mix":0,"task":"remote.command.update.mix.ouput"})"));
}

void TestActionsDashboard::touchWithoutSync()
{
    auto action = make(QJsonObject{{"payload", json(R"({"version":1,"mix":0,"sync":false})")}});
    QVERIFY(ready());
    m_reports.clear();
    QStringList mixes;
    for (int i = 0; i < 3; ++i) {
        QJsonObject out;
        action->eventReceived(actionEvent(kAppTriggered), out);
        QCOMPARE(compact(out), QStringLiteral(R"({"success":true})"));
        // Joins the stored mix and the lock mark, so each entry shows that settings and face
        // agree: starting from mix 0, the three touches give 1, 0 and 1.
        mixes << QString::number(action->settings().mix) + lockMark(action.get());
    }
    QCOMPARE(mixes, (QStringList{"1audience", "0creator", "1audience"}));
    QCOMPARE(m_reports.size(), 3);
    // Index 1 is the second touch, the one that goes back to the creator mix. Each local switch is
    // reported by itself.
    QVERIFY(payloadOf(m_reports.at(1)).contains(QLatin1String(R"("mix":0,)")));
    // Nothing reached the server.
    QVERIFY(barrier(action.get()));
    QVERIFY(m_dispatcher->named(kMixOutput).isEmpty());
}

void TestActionsDashboard::otherEvents()
{
    auto action = make();
    m_reports.clear();
    QJsonObject out;
    action->eventReceived(actionEvent(kKeyUp), out);
    QCOMPARE(compact(out), QStringLiteral(R"({"error":"Unsupported"})"));
    out = {};
    action->eventReceived(actionEvent(kKeyDown), out);
    QCOMPARE(compact(out), QStringLiteral(R"({"error":"Unsupported"})"));
    // Events of SDK v2 packages are not served.
    out = {};
    action->eventReceived(actionEvent(kAppTriggered), out, 2);
    // The reply stays empty, unlike the "Unsupported" answer that the two key events get.
    QVERIFY(out.isEmpty());
    QCOMPARE(action->settings().mix, 0);
    out = {};
    action->eventReceived(actionEvent(kAppTriggered), out, 1);
    QCOMPARE(compact(out), QStringLiteral(R"({"success":true})"));
    // The one report belongs to the last event; the key events and the version 2 event cause none.
    // No check in this test needs the server, so it does not wait for ready().
    QCOMPARE(m_reports.size(), 1);
}

void TestActionsDashboard::propertyPanelReactions()
{
    auto action = make(QJsonObject{{"payload", json(R"({"version":1,"titlelist":["A","B"],"mix":0,"sync":false})")}});
    QVERIFY(ready());
    // Advanced mode shows the assigned-mix row.
    publish("NotificationAudioMixerModeChanged", {{"mode", 1}});
    QTRY_COMPARE_WITH_TIMEOUT(action->mixerMode(), 1, kWaitMs);
    QWidget* panel = action->propertyWidget();
    panel->show();
    m_reports.clear();

    QTest::mouseClick(child<QRadioButton>(panel, "radioAudience"), Qt::LeftButton);
    QCOMPARE(action->settings().mix, 1);
    QCOMPARE(lockMark(action.get()), QStringLiteral("audience"));
    QCOMPARE(m_reports.size(), 1);

    // The sync box takes the mixer's mix (0 here) and reports.
    child<QCheckBox>(panel, "cbSyncWithMixer")->click();
    QVERIFY(action->settings().sync);
    QCOMPARE(action->settings().mix, 0);
    QCOMPARE(lockMark(action.get()), QStringLiteral("creator"));
    QCOMPARE(m_reports.size(), 2);
    // With sync on a choice of mix goes to the mixer as well.
    QTest::mouseClick(child<QRadioButton>(panel, "radioAudience"), Qt::LeftButton);
    // The list holds one command, so the earlier click on the same button, made with sync off,
    // sent nothing to the mixer.
    QTRY_COMPARE_WITH_TIMEOUT(m_dispatcher->named(kMixOutput),
                              QStringList{R"({"mix":1,"task":"remote.command.update.mix.ouput"})"}, kWaitMs);

    // A title edit writes entry 0; actionTitle keeps the second.
    action->setPluginTitle(QStringLiteral("Typed"), true);
    QCOMPARE(action->settings().titleList, (QStringList{"Typed", "B"}));
    QCOMPARE(action->actionTitle(), QStringLiteral("B"));
}

// ---- Mirror --------------------------------------------------------------------------

void TestActionsDashboard::volumeOfTheUnfollowedMix()
{
    auto action = make(QJsonObject{{"payload", json(R"({"version":1,"input":0,"mix":1,"sync":false})")}});
    QVERIFY(ready());
    publish("UpdateMixerParams", fullParams(1, 1));
    // The audience mic is 10 * (0 + 1) + 1 = 11; a face showing the creator mix would read 10.
    QTRY_COMPARE_WITH_TIMEOUT(number(action.get(), "widgetMic"), QStringLiteral("11"), kWaitMs);

    // The creator mic goes to 0: muted in the mirror, the face keeps the audience mix.
    publish("NotificationAudioMixerVolumeChanged", {{"part", 1}, {"knob", 3}, {"vol", 0}});
    // Part 1 is the creator mix and part 2 the audience mix. Input knobs start at 3, so knob 3 is
    // input 0, and knob 8, used below, is input 5; knob 2 is the output of the mix. Volume 0 sets
    // the mute without a mute message.
    QTRY_VERIFY_WITH_TIMEOUT(action->creatorInputs()[0].muted, kWaitMs);
    QCOMPARE(action->creatorInputs()[0].volume, 0);
    QCoreApplication::processEvents();
    QVERIFY(!mutedOnFace(action.get(), "widgetMic"));
    QCOMPARE(number(action.get(), "widgetMic"), QStringLiteral("11"));

    // Assigning the creator mix shows it.
    QTest::mouseClick(child<QRadioButton>(action->propertyWidget(), "radioCreator"), Qt::LeftButton);
    QCOMPARE(lockMark(action.get()), QStringLiteral("creator"));
    QTRY_VERIFY(mutedOnFace(action.get(), "widgetMic"));
    // Line-in is input 1, so the creator mix has 10 * (1 + 1) + 0 = 20. No new mixer message was
    // published: the numbers come from the mirror, which is kept for the mix not shown as well.
    QCOMPARE(number(action.get(), "widgetLineIn"), QStringLiteral("20"));

    // A later non-zero volume clears the mute.
    publish("NotificationAudioMixerVolumeChanged", {{"part", 1}, {"knob", 3}, {"vol", 40}});
    QTRY_COMPARE_WITH_TIMEOUT(number(action.get(), "widgetMic"), QStringLiteral("40"), kWaitMs);
    QVERIFY(!mutedOnFace(action.get(), "widgetMic"));
    // The audience output and a mute message of the audience mix.
    publish("NotificationAudioMixerVolumeChanged", {{"part", 2}, {"knob", 2}, {"vol", 33}});
    publish("NotificationAudioMixerMuted", {{"part", 2}, {"knob", 8}, {"muted", true}});
    // The mute was published after the volume, so once it has arrived the 33 is in place and needs
    // no waiting of its own.
    QTRY_VERIFY_WITH_TIMEOUT(action->audienceInputs()[5].muted, kWaitMs);
    QCOMPARE(action->audienceOutput().volume, 33);
    // Still 80 + 0 from the full update: a volume for part 2 leaves part 1 alone.
    QCOMPARE(action->creatorOutput().volume, 80);
}

void TestActionsDashboard::peaks()
{
    auto action = make(QJsonObject{{"payload", json(R"({"version":1,"input":1,"mix":0,"sync":false})")}});
    QVERIFY(ready());
    publish("UpdateMixerParams", fullParams(0, 0));
    QVERIFY(barrier(action.get()));
    QCoreApplication::processEvents();
    // Mic and chat are the first and the last of the six inputs, levels 0 and 5, so both ends of
    // the array are covered.
    const auto looks = [&] {
        QList<QImage> out;
        for (const char* c : {"widgetMic", "widgetChat"})
            out << knobIn(action.get(), c)->grab().toImage();
        return out;
    };
    const QList<QImage> before = looks();
    // Basic mode: a peak message for part 1 changes nothing.
    publish("NotificationAudioMixerPeakUpdated",
            {{"part", 1}, {"output", 50}, {"levels", QJsonArray{90, 90, 90, 90, 90, 90}}});
    QVERIFY(barrier(action.get()));
    QCoreApplication::processEvents();
    // barrier() has moved the mixer mix in between, which the face does not follow while sync is
    // off; the pictures can therefore be compared exactly.
    QCOMPARE(looks(), before);
    // A peak message for the basic mix (part 0) draws the levels.
    publish("NotificationAudioMixerPeakUpdated",
            {{"part", 0}, {"output", 50}, {"levels", QJsonArray{90, 0, 0, 0, 0, 90}}});
    QVERIFY(barrier(action.get()));
    QCoreApplication::processEvents();
    const QList<QImage> after = looks();
    QVERIFY(after.at(0) != before.at(0));
    QVERIFY(after.at(1) != before.at(1));
    // Advanced mode following the creator mix: the audience part's levels stay away.
    publish("NotificationAudioMixerModeChanged", {{"mode", 1}});
    QVERIFY(barrier(action.get()));
    QCoreApplication::processEvents();
    // A fresh reference, since the change of mode may itself have altered the picture.
    const QList<QImage> advanced = looks();
    publish("NotificationAudioMixerPeakUpdated",
            {{"part", 2}, {"output", 50}, {"levels", QJsonArray{0, 0, 0, 0, 0, 0}}});
    QVERIFY(barrier(action.get()));
    QCoreApplication::processEvents();
    QCOMPARE(looks(), advanced);
    // The creator mix (part 1) is followed: its levels are drawn.
    publish("NotificationAudioMixerPeakUpdated",
            {{"part", 1}, {"output", 50}, {"levels", QJsonArray{0, 0, 0, 0, 0, 0}}});
    QVERIFY(barrier(action.get()));
    QCoreApplication::processEvents();
    // The same zeros that were ignored for part 2 change the mic when sent for part 1, which shows
    // that the comparison before could have noticed them.
    QVERIFY(looks().at(0) != advanced.at(0));
}

void TestActionsDashboard::updateMixerParams_data()
{
    QTest::addColumn<bool>("sync");
    QTest::addColumn<int>("mix"); // stored mix afterwards
    QTest::newRow("sync on takes deck_selected") << true << 1;
    QTest::newRow("sync off keeps the mix") << false << 0;
}

void TestActionsDashboard::updateMixerParams()
{
    QFETCH(bool, sync);
    QFETCH(int, mix);
    auto action = make(QJsonObject{{"payload", QJsonObject{{"version", 1}, {"input", 0}, {"mix", 0}, {"sync", sync}}}});
    QVERIFY(ready());
    m_reports.clear();
    publish("UpdateMixerParams", fullParams(7, 1));
    QTRY_COMPARE_WITH_TIMEOUT(m_reports.size(), 1, kWaitMs);
    // Leaves time for a second report: a full update of two decks and twelve inputs is to be
    // reported once, not once per value.
    QTest::qWait(20);
    QCOMPARE(m_reports.size(), 1);
    QCOMPARE(action->settings().mix, mix);
    QVERIFY(payloadOf(m_reports.first()).contains(QStringLiteral(R"("mix":%1,)").arg(mix)));
    // The message carried mode 7, which the action holds as 1, the advanced mode.
    QCOMPARE(action->mixerMode(), 1);
    // The mirror takes deck_selected in both rows; sync decides only whether the stored mix
    // follows it.
    QCOMPARE(action->mixerMix(), 1);
    QCOMPARE(inputsText(action->creatorInputs()), QStringLiteral("10 20 30 40 50 60"));
    QCOMPARE(inputsText(action->audienceInputs()), QStringLiteral("11 21 31 41 51 61"));
    QCOMPARE(lockMark(action.get()), mix == 1 ? QStringLiteral("audience") : QStringLiteral("creator"));
    QTRY_COMPARE(number(action.get(), "widgetChat"), mix == 1 ? QStringLiteral("61") : QStringLiteral("60"));

    // A deck other than 0 is the audience mix; inputs left out keep their values.
    publish("UpdateMixerParams", json(R"({"mode":1,"deck_selected":1,"decks":[{"deck":2,"volume":5,)"
                                      R"("knobs":[{"category":1,"volume":3,"muted":true}]}]})"));
    QTRY_COMPARE_WITH_TIMEOUT(m_reports.size(), 2, kWaitMs);
    // Category 1 goes from 21 to 3 and is muted, while the five inputs absent from the message
    // keep the values of the first update.
    QCOMPARE(inputsText(action->audienceInputs()), QStringLiteral("11 3m 31 41 51 61"));
    QCOMPARE(action->audienceOutput().volume, 5);
}

void TestActionsDashboard::deckChangeWithSyncOff()
{
    auto action = make(QJsonObject{{"payload", json(R"({"version":1,"mix":0,"sync":false})")}});
    QVERIFY(ready());
    m_reports.clear();
    publish("NotificationAudioMixerDeckChanged", {{"mix", 1}});
    QTRY_COMPARE_WITH_TIMEOUT(action->mixerMix(), 1, kWaitMs);
    // The mirror has moved to 1 while the setting stays at 0, and nothing is reported because no
    // setting changed. barrier() relies on this.
    QCOMPARE(action->settings().mix, 0);
    QCOMPARE(lockMark(action.get()), QStringLiteral("creator"));
    QVERIFY(m_reports.isEmpty());
}

void TestActionsDashboard::badMessagesChangeNothing()
{
    auto action = make(QJsonObject{{"payload", json(R"({"version":1,"mix":0,"sync":false})")}});
    QVERIFY(ready());
    publish("UpdateMixerParams", fullParams(1, 0));
    QVERIFY(barrier(action.get()));
    // Taken after a full update, so each input has its own non-zero value and a wrong write would
    // show in the text.
    const QString creator = inputsText(action->creatorInputs());
    const QString audience = inputsText(action->audienceInputs());
    m_reports.clear();

    // Inputs are 0 to 5, so 6 is the first number past the end and -1 the last before the start.
    // The output volume repeats the 80 already held.
    publish("UpdateMixerParams", json(R"({"mode":1,"decks":[{"deck":0,"volume":80,"knobs":[{"category":9,"volume":1},)"
                                      R"({"category":-1,"volume":1},{"category":6,"muted":true}]}]})"));
    // Input knobs are 3 to 8. Knob 9 would be input 6, one past the end, 12 would be input 9, and
    // 0 and -2 would give negative indexes.
    for (int knob : {12, 9, -2, 0}) {
        publish("NotificationAudioMixerVolumeChanged", {{"part", 1}, {"knob", knob}, {"vol", 1}});
        publish("NotificationAudioMixerMuted", {{"part", 2}, {"knob", knob}, {"muted", true}});
    }
    QJsonArray ten;
    for (int i = 0; i < 10; ++i)
        ten.append(99);
    // Ten levels for six inputs. The mode is advanced and the creator mix is followed, so the
    // message is one the face draws, and the four extra levels must do no harm.
    publish("NotificationAudioMixerPeakUpdated", {{"part", 1}, {"output", 1}, {"levels", ten}});
    // Frames without a name, unknown names and what the delegate makes of broken frames.
    QWebSocket* server = serverSide();
    QVERIFY(server);
    for (const char* frame : {"[1]", "{\"params\":{}}", "{\"method\":\"NoSuchMessage\"}", "{\"task\":7}",
                              "{\"error\":\"Content was broken\"}"})
        server->sendTextMessage(QString::fromLatin1(frame));
    // The raw frames and the published mark use the same socket, so the mark's arrival means that
    // all of them have been handled.
    QVERIFY(barrier(action.get()));

    QCOMPARE(inputsText(action->creatorInputs()), creator);
    QCOMPARE(inputsText(action->audienceInputs()), audience);
    QCOMPARE(action->mixerMode(), 1);
    // Only the full update reported (with nothing usable in it).
    QCOMPARE(m_reports.size(), 1);
    // The deck entry itself was valid and its volume was read; only the inputs listed in it were
    // out of range.
    QCOMPARE(action->creatorOutput().volume, 80);
}

QTEST_MAIN(TestActionsDashboard)
#include "tst_actions_dashboard.moc"
