// The mixer toggle actions (mix switch, monitor, mixer mute) offscreen: real
// faces and panels driven by clicks, the real command server on 127.0.0.1
// with the landed mixer handlers over a recording application object and UI
// facade, and the real profile controller for the mixer profile.

#include "ActionsTestSupport.h"
#include "RecordingPluginSystem.h"
#include "TestHome.h"

#include "actions/BuiltInActionClasses.h"
#include "actions/frame/ActionReconnect.h"
#include "actions/mixer/MixerMuteWidgets.h"
#include "actions/mixer/PluginMixSwitch.h"
#include "actions/mixer/PluginMixerMute.h"
#include "actions/mixer/PluginMonitor.h"
#include "profiles/results/ParserTaskCommand.h"
#include "remotehandlers/MixerCommandHandlers.h"
#include "remotehandlers/ProfileCommandHandlers.h"
#include "remotehandlers/RemoteTokenPublisher.h"
#include "settings/CommonSettingController.h"
#include "tasks/PluginTaskCommand.h"

#include "OrvClock.h"
#include "constants/OrvPluginCategories.h"
#include "delegates/KxMixerPluginDelegate.h"

#include <QtCore/QTranslator>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QRadioButton>

#include <memory>

using namespace HandlerTest;
using namespace ActionsTest;

namespace {

// Task name of the image colour frame. Two tests look it up in the dispatcher: one to know that
// start-up traffic has come, the other to time the frame against a key event.
const QString kImageColour = QStringLiteral("remote.command.update.function.key.Image.Color");

// Reads the label on the face and not the record, so a test sees what is drawn. The two can differ
// for a while: after a trigger the state has already flipped while the face still has the old
// title.
QString faceTitle(KXPlugin* action)
{
    return child<QLabel>(action->pluginWidget(), "lblTitle")->text();
}

// Uses isHidden() and not isVisible(), because these tests do not show the face as a window. A
// child of an unshown window is never visible in Qt, while isHidden() still tells whether the mark
// itself was hidden.
bool invalidShown(KXPlugin* action)
{
    return !child<QLabel>(action->pluginWidget(), "lblMaskInvalid")->isHidden();
}

// An element that is not a string becomes an empty string and is not dropped, so the length and
// the positions of the list are kept for the comparison.
QStringList texts(const QJsonArray& a)
{
    QStringList out;
    for (const QJsonValue& v : a)
        out << v.toString();
    return out;
}

} // namespace

// The server, dispatcher, handlers and host are built once in initTestCase() and shared by every
// test; init() puts the shared state back before each one. The actions belong to the single test
// that makes them. A message goes from the action over the socket to the dispatcher and its
// handlers, which read and write m_host and m_ui, and comes back as a reply or a push. Almost
// every result therefore has to be waited for with a QTRY macro.
class TestActionsMixer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void rowsMakeTheActions();
    void readers_data();
    void readers();
    void panelEdits();

    void mixSwitchConversation();
    void mixSwitchSingleMixServesOnlySettings();
    void mixSwitchMarkWhileDisconnected();
    void imageColourFollowsTheFace();
    void monitorConversation();
    void brokenFramesAreIgnored();

    void muteSendsTheChosenChannels();
    void isMute_data();
    void isMute();
    void muteView();
    void muteWithoutDeviceKeepsTheKey();

private:
    // Gives each action its own id, "id-1", "id-2" and so on, which is how a frame's "sender" can
    // be matched to its action. Without an initObject the action starts from an empty object.
    template <typename T>
    std::unique_ptr<T> make(const QJsonObject& initObject = {}, bool multiAction = false)
    {
        auto action = std::make_unique<T>();
        // Set before init(), so that the mode is already known when the action reads its settings
        // and when its panel is built later.
        action->m_multiActionMode = multiAction;
        action->init(QStringLiteral("id-%1").arg(++m_next), initObject);
        return action;
    }
    // Runs the event loop until the connection is greeted or kWaitMs is over. It returns the
    // result instead of checking it, because a QVERIFY in here could not end the calling test.
    bool greeted(MixerToggleAction* action)
    {
        return QTest::qWaitFor([&] { return action->reconnect()->isGreeted(); }, kWaitMs);
    }
    void startProfiles();

    // Declared first and so destroyed last: QTemporaryDir deletes the directory on destruction,
    // and the objects declared below are gone by then.
    QTemporaryDir m_home;
    std::shared_ptr<RecordingPluginSystem> m_plugins;
    // Stays null until the first startProfiles() and is then kept for later calls. m_host->tasks
    // is a plain pointer to it and has to be cleared before it is deleted.
    std::unique_ptr<RecordingProfiles> m_profiles;
    std::unique_ptr<RemoteCommandController> m_rcc;
    std::unique_ptr<RecordingDispatcher> m_dispatcher;
    std::unique_ptr<Host> m_host;
    std::unique_ptr<Ui> m_ui;
    std::unique_ptr<RemoteTokenPublisher> m_tokens;
    std::unique_ptr<ProfileCommandHandlers> m_profileHandlers;
    std::unique_ptr<MixerCommandHandlers> m_mixerHandlers;
    int m_next = 0;
};

void TestActionsMixer::initTestCase()
{
    // Comes before the settings controller and the profile controller are created, so that they
    // start with the temporary home and not with that of the user.
    QVERIFY(useTemporaryHome(m_home));
    // Shortens the scaled delays to a hundredth: the repeat query after 1000 ms comes after 10 ms.
    // Tests that wait five such intervals therefore wait about 50 ms.
    OrvClock::setScale(0.01);
    // The tests compare English titles such as "Creator" and "Unmute", so the translation is
    // installed before any face or panel is made. The application owns the translator, which
    // therefore lives through all the tests.
    auto* english = new QTranslator(qApp);
    QVERIFY(english->load(QStringLiteral(":/languages/language_en_US.qm")));
    QCoreApplication::installTranslator(english);
    m_rcc = std::make_unique<RemoteCommandController>(nullptr, nullptr, kSecret);
    QVERIFY(m_rcc->init());
    m_dispatcher = std::make_unique<RecordingDispatcher>();
    // The server gets a plain pointer, so the dispatcher has to outlive it. cleanupTestCase() sees
    // to that by dropping the server while the dispatcher still exists.
    m_rcc->attachDispatcher(m_dispatcher.get());
    m_host = std::make_unique<Host>();
    m_ui = std::make_unique<Ui>();
    m_host->server = m_rcc.get();
    m_host->uiFacade = m_ui.get();
    m_host->settingsController = CommonSettingController::getInstance();
    // These two hooks close the loop: a facade call changes the state that a later query reads.
    // With deck 1 selected, an update with "on" false ends here as deck 0, and the reply to the
    // next query turns the face to "Creator". Without them the face would fall back to the old
    // value.
    m_ui->onMixerDeck = [this](int deck) { m_host->mixer.deckSelected = deck; };
    m_ui->onMicMonitor = [this](bool on) { m_ui->micMonitor = on; };
    // Created before the profile handlers, which keep working with this object by reference, and
    // therefore released after them in cleanupTestCase().
    m_tokens = std::make_unique<RemoteTokenPublisher>(*m_host);
    m_profileHandlers = std::make_unique<ProfileCommandHandlers>(*m_host, *m_tokens);
    m_mixerHandlers = std::make_unique<MixerCommandHandlers>(*m_host);
    m_profileHandlers->install(m_dispatcher->handlers);
    m_mixerHandlers->install(m_dispatcher->handlers);
    m_plugins = std::make_shared<RecordingPluginSystem>();
}

// Takes things down from the users to the used: the handlers before the publisher and the host
// they refer to, then the server. Left to the destructor, members go in reverse order of
// declaration, and the server would outlive its dispatcher.
void TestActionsMixer::cleanupTestCase()
{
    m_mixerHandlers.reset();
    m_profileHandlers.reset();
    m_tokens.reset();
    m_rcc.reset();
    // Cleared first, so that the host does not point to a deleted controller.
    m_host->tasks = nullptr;
    m_profiles.reset();
}

// QtTest calls this before each test function and before each data row. The start is no device,
// single mix, deck 0 and monitor off; a test that needs more sets it before it makes its action.
// The profile id is left alone, since startProfiles() uses it again with the kept controller.
void TestActionsMixer::init()
{
    m_dispatcher->clear();
    m_ui->calls.clear();
    m_host->calls.clear();
    m_host->knob = false;
    m_host->tasks = nullptr;
    m_host->mixer.mixerMode = 0;
    m_host->mixer.deckSelected = 0;
    m_ui->micMonitor = false;
}

// The real profile controller with one mixer profile, current in the mixer
// record, as the hub loads it.
void TestActionsMixer::startProfiles()
{
    if (!m_profiles) {
        // Done on the first call alone. The id of the new profile comes back under "success", and
        // an empty id means that the profile was not created.
        m_profiles = std::make_unique<RecordingProfiles>();
        QVERIFY(m_profiles->init(m_plugins, DEVICE_ZD77));
        QJsonObject created;
        m_profiles->executeTask(PluginTaskCommand().createMixerProfile(QStringLiteral("P")), created);
        m_host->mixer.profileId = created.value("success").toObject().value("id").toString();
        QVERIFY(!m_host->mixer.profileId.isEmpty());
    }
    // Every channel unmuted.
    for (int deck = 0; deck < 2; ++deck)
        for (int category = 0; category < 6; ++category) {
            // Two decks with six categories make twelve updates. They are needed on each call
            // because the controller outlives a test and would carry over channels muted earlier.
            QJsonObject r;
            m_profiles->executeTask(
                PluginTaskCommand().updateMixerKnobMuted(m_host->mixer.profileId, deck, category, false), r);
        }
    // Read back after the updates, so that mixerNodes holds the unmuted channels and not the
    // content from before. Two nodes are expected, one for each deck.
    QJsonObject content;
    m_profiles->executeTask(PluginTaskCommand().queryMixerProfileContent(m_host->mixer.profileId), content);
    m_host->mixer.mixerNodes = ParserTaskCommand().parserMixerProfileContent(content);
    QCOMPARE(m_host->mixer.mixerNodes.size(), 2);
    // Set last, when the profile and its nodes are complete. init() clears it again, so each test
    // that needs profiles has to call startProfiles() itself.
    m_host->tasks = m_profiles.get();
}

void TestActionsMixer::rowsMakeTheActions()
{
    QMap<QString, const QMetaObject*> expected{
        {OrvPluginCategories::kOrvaneMixSwitch, &PluginMixSwitch::staticMetaObject},
        {OrvPluginCategories::kOrvaneMonitor, &PluginMonitor::staticMetaObject},
        {OrvPluginCategories::kOrvaneMixerMuteAudioChannel, &PluginMixerMute::staticMetaObject}};
    // Each match is taken out of the map, so an empty map at the end proves that every expected
    // category has a row. Rows of other categories are passed over.
    for (const BuiltInActionClasses::Row& row : BuiltInActionClasses::rows()) {
        if (!expected.contains(row.category))
            continue;
        std::unique_ptr<KXPlugin> action(row.make());
        // Compares the meta object by address, which asks for exactly this class; a base class or
        // a derived class would fail.
        QCOMPARE(action->metaObject(), expected.take(row.category));
    }
    QVERIFY(expected.isEmpty());
}

// Payload and preset readers: the lists read, the lists and "version" the
// next set-settings event writes.
void TestActionsMixer::readers_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("initObject");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("icons");
    // The version that is written, which does not depend on the one that was read: 2 for the mix
    // switch and the mute, 1 for the monitor.
    QTest::addColumn<int>("version");

    const QString mix = OrvPluginCategories::kOrvaneMixSwitch;
    const QString monitor = OrvPluginCategories::kOrvaneMonitor;
    const QString mute = OrvPluginCategories::kOrvaneMixerMuteAudioChannel;
    const QStringList mixIcons{PluginMixSwitch::kAudienceIcon, PluginMixSwitch::kCreatorIcon};
    // Version 1 of the mix switch has its entries the other way round: "A","B" is read as "B","A".
    // It is written as version 2, so the next read does not swap it again.
    QTest::newRow("mix: version 1 swapped")
        << mix << R"({"payload":{"version":1,"titlelist":["A","B"],"iconlist":["x","y"]}})" << QStringList{"B", "A"}
        << QStringList{"y", "x"} << 2;
    QTest::newRow("mix: version \"2\" is not 2")
        << mix << R"({"payload":{"version":"2","titlelist":["A","B"],"iconlist":["x","y"]}})"
        << QStringList{"B", "A"} << QStringList{"y", "x"} << 2;
    // A list that is too short is filled up with empty strings and not with the defaults: one
    // title gives "A" and "", and the absent icon list gives two empty entries.
    QTest::newRow("mix: version 2 in order, padded")
        << mix << R"({"payload":{"version":2,"titlelist":["A"]}})" << QStringList{"A", ""} << QStringList{"", ""}
        << 2;
    // In the flat layout of the mix switch the "off" values go to entry 0 and the "on" values to
    // entry 1. A key that is absent gives an empty string.
    QTest::newRow("mix: flat without offTitle")
        << mix << R"({"payload":{"onTitle":"On","offImagePath":"o.png","onImagePath":"n.png"}})"
        << QStringList{"", "On"} << QStringList{"o.png", "n.png"} << 2;
    // The presence of "preset" decides, not its content: an empty one still hides the payload and
    // gives the default titles and icons.
    QTest::newRow("mix: empty preset wins over the payload")
        << mix << R"({"preset":{},"payload":{"version":2,"titlelist":["A","B"]}})"
        << QStringList{"Audience", "Creator"} << mixIcons << 2;
    // A value of the wrong type counts as absent, element by element: the string "x" gives no
    // titles, and [1,"b"] gives "" and "b". The number in place of displayView leaves the default
    // size, which readers() checks as 13.
    QTest::newRow("mix: wrong types")
        << mix << R"({"payload":{"version":2,"titlelist":"x","iconlist":[1,"b"],"displayView":5}})"
        << QStringList{"", ""} << QStringList{"", "b"} << 2;
    QTest::newRow("monitor: preset keeps the default titles")
        << monitor << R"({"preset":{"titlelist":[],"iconlist":["a.png","b.png"]}})"
        << QStringList{"Monitor Off", "Monitor"} << QStringList{"a.png", "b.png"} << 1;
    QTest::newRow("monitor: any version is the list layout")
        << monitor << R"({"payload":{"version":7,"titlelist":["A","B"],"iconlist":["x","y"]}})"
        << QStringList{"A", "B"} << QStringList{"x", "y"} << 1;
    QTest::newRow("monitor: empty payload gives the defaults")
        << monitor << R"({"payload":{}})" << QStringList{"Monitor Off", "Monitor"}
        << QStringList{PluginMonitor::kOffIcon, PluginMonitor::kOnIcon} << 1;
    // The opposite order to the flat mix switch: here the "on" values, the muted state, are entry
    // 0.
    QTest::newRow("mute: flat, muted first")
        << mute << R"({"payload":{"onTitle":"M","offTitle":"U","onImagePath":"m","offImagePath":"u"}})"
        << QStringList{"M", "U"} << QStringList{"m", "u"} << 2;
    QTest::newRow("mute: version 1 swapped")
        << mute << R"({"payload":{"version":1,"titlelist":["A","B"]}})" << QStringList{"B", "A"}
        << QStringList{"", ""} << 2;
    // A preset without an icon list keeps the default icons, but a title list that is there is
    // filled up with an empty string, not with the default title.
    QTest::newRow("mute: preset with one title")
        << mute << R"({"preset":{"titlelist":["Only"]}})" << QStringList{"Only", ""}
        << QStringList{PluginMixerMute::kMutedIcon, PluginMixerMute::kUnmutedIcon} << 2;
}

// Takes each row through a whole cycle: read the settings, have them written by an update-settings
// event, and read the written payload into a second action.
void TestActionsMixer::readers()
{
    QFETCH(QString, category);
    QFETCH(QString, initObject);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, icons);
    QFETCH(int, version);
    std::unique_ptr<KXPlugin> made;
    for (const auto& row : BuiltInActionClasses::rows())
        if (row.category == category)
            made.reset(row.make());
    auto* action = qobject_cast<MixerToggleAction*>(made.get());
    QVERIFY(action);
    // Attached before init(), so that the check below would also catch an event sent while the
    // settings are read. Loading must not write anything back.
    QSignalSpy sent(action, &KXPlugin::eventSent);
    QVERIFY(action->init("r", QJsonDocument::fromJson(initObject.toUtf8()).object()));
    QCOMPARE(action->record().titleList, titles);
    QCOMPARE(action->record().iconList, icons);
    // Entry 1 is the action's title right after init() in all three classes, whatever the face
    // shows.
    QCOMPARE(action->actionTitle(), titles.at(1));
    QVERIFY(sent.isEmpty());
    QJsonObject reply;
    action->eventReceived(actionEvent(kUpdateSettings), reply);
    QVERIFY(reply.isEmpty());
    // The answer goes out through eventSent and not through the reply argument, and exactly once
    // for one request.
    QCOMPARE(sent.size(), 1);
    const QJsonObject event = sent.first().first().toJsonObject();
    QCOMPARE(event.value("target").toString(), QStringLiteral("r"));
    QCOMPARE(event.value("event").toObject().value("AppVersion").toString(), QStringLiteral("1.0.0"));
    const QJsonObject payload = payloads(sent).first();
    QCOMPARE(payload.value("version").toInt(), version);
    QCOMPARE(texts(payload.value("titlelist").toArray()), titles);
    QCOMPARE(texts(payload.value("iconlist").toArray()), icons);
    QCOMPARE(payload.value("displayView").toObject().value("size").toInt(), 13);

    // What the action wrote reads back to the same record.
    std::unique_ptr<KXPlugin> again;
    for (const auto& row : BuiltInActionClasses::rows())
        if (row.category == category)
            again.reset(row.make());
    // This catches an order that is swapped twice: a version 1 list that was turned round on
    // reading and written with the wrong version would come back as "A","B".
    again->init("r2", QJsonObject{{"payload", payload}});
    QCOMPARE(static_cast<MixerToggleAction*>(again.get())->record().titleList, titles);
}

// Edits in the panel: the state's entry, a style keeps the other keys at
// their defaults, an index other than 0 or 1 stores and sends nothing.
void TestActionsMixer::panelEdits()
{
    auto monitor = make<PluginMonitor>(json(R"({"payload":{"version":1,"titlelist":["Off","On"],
        "iconlist":["a","b"],"displayView":{"size":20}}})"));
    QCOMPARE(monitor->record().displayView.size, 20);
    // A displayView that names the size alone leaves the family empty.
    QCOMPARE(monitor->record().displayView.family, QString());
    QCOMPARE(faceTitle(monitor.get()), QStringLiteral("Off"));
    QWidget* panel = monitor->propertyWidget();
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel));
    QSignalSpy sent(monitor.get(), &KXPlugin::eventSent);
    // The panel starts on state 1 ("ON"): its title edit writes entry 1.
    auto* title = child<QLineEdit>(panel, "lineEdtPluginTitle");
    QCOMPARE(title->text(), QStringLiteral("On"));
    // Selecting the old text makes the typed keys replace it. Each key may send an event of its
    // own, so the checks look at the last payload, which holds the whole word.
    title->selectAll();
    QTest::keyClicks(title, "Live");
    QVERIFY(!sent.isEmpty());
    QCOMPARE(texts(payloads(sent).last().value("titlelist").toArray()), (QStringList{"Off", "Live"}));
    QCOMPARE(faceTitle(monitor.get()), QStringLiteral("Off")); // the face shows state 0
    QCOMPARE(payloads(sent).last().value("version").toInt(), 1);

    sent.clear();
    // The signals are emitted by hand to bring in indexes outside 0 and 1. The valid index
    // afterwards shows that the connection works and that the silence before it came from the
    // range check.
    auto* mixPanel = static_cast<MixerTogglePanel*>(panel);
    emit mixPanel->titleChanged(2, QStringLiteral("x"));
    emit mixPanel->assetChanged(-1, QStringLiteral("y"));
    QVERIFY(sent.isEmpty());
    QCOMPARE(monitor->record().titleList.size(), 2);
    emit mixPanel->assetChanged(0, QStringLiteral("new.png"));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(texts(payloads(sent).last().value("iconlist").toArray()), (QStringList{"new.png", "b"}));
}

void TestActionsMixer::mixSwitchConversation()
{
    m_host->knob = false;
    auto mix = make<PluginMixSwitch>();
    QVERIFY(!invalidShown(mix.get())); // no mark before the first reply
    auto* hint = child<QLabel>(mix->propertyWidget(), "leHint");
    QCOMPARE(hint->text(), QStringLiteral("You can switch between Creator-Mix and Audience-Mix in Dual Mix Mode only."));
    QVERIFY(!hint->isHidden());
    // Before any reply the switch stands in state 1, which is "Creator".
    QCOMPARE(faceTitle(mix.get()), QStringLiteral("Creator"));

    // Subscribed before the first query; no device: the mark, the hint, and
    // the query again after 1000 ms (scaled).
    QTRY_VERIFY_WITH_TIMEOUT(!m_dispatcher->named("remote.command.query.headphone.output").isEmpty(), kWaitMs);
    QVERIFY(m_rcc->clients().size() == 1);
    // With the subject already registered when the query arrives, a change made between the query
    // and its reply is still pushed to this client.
    QCOMPARE(m_rcc->clients().first().subjects, QStringList{"remote.subject.headphone.output"});
    QTRY_VERIFY_WITH_TIMEOUT(invalidShown(mix.get()), kWaitMs);
    // At least three queries, the first and two repeats, show that the query goes on repeating and
    // is not just tried a second time.
    QTRY_VERIFY_WITH_TIMEOUT(m_dispatcher->named("remote.command.query.headphone.output").size() >= 3, kWaitMs);
    QVERIFY(mix->state());
    QVERIFY(!mix->enabled());

    // Dual mix with the audience mix selected.
    m_host->mixer.mixerMode = 1;
    m_host->mixer.deckSelected = 1;
    // Nothing is pushed for this change; the repeating query finds the device. The mode then
    // decides whether the switch is enabled, and deck 1 gives state false, "Audience".
    m_host->knob = true;
    QTRY_VERIFY_WITH_TIMEOUT(mix->enabled(), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(faceTitle(mix.get()), QStringLiteral("Audience"), kWaitMs);
    QVERIFY(!invalidShown(mix.get()));
    QVERIFY(hint->isHidden());
    QVERIFY(!mix->state());
    // The count stays the same over five repeat intervals, so a good reply has stopped the
    // repetition. If it still ran, about five more queries would have come in.
    const int asked = m_dispatcher->named("remote.command.query.headphone.output").size();
    QTest::qWait(int(OrvClock::scaled(MixerToggleAction::kRequeryMs) * 5));
    QCOMPARE(m_dispatcher->named("remote.command.query.headphone.output").size(), asked);

    // A trigger sends the state before the flip, and the key follows the
    // server's push.
    m_dispatcher->clear();
    QJsonObject reply;
    mix->eventReceived(actionEvent(kAppTriggered), reply);
    // The state was false and flips here at once, while the message carries the old value: "on" is
    // false although state() is already true. The face waits for the reply.
    QVERIFY(mix->state());
    QTRY_COMPARE_WITH_TIMEOUT(m_dispatcher->named("remote.command.update.headphone.output"),
                              QStringList{R"({"on":false,"task":"remote.command.update.headphone.output"})"},
                              kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(faceTitle(mix.get()), QStringLiteral("Creator"), kWaitMs);
    QCOMPARE(m_host->mixer.deckSelected, 0);
}

// A device that answers in single mix disables the switch just as a missing one does, but is not
// asked again. Key and trigger events are ignored, and the settings request is still answered.
void TestActionsMixer::mixSwitchSingleMixServesOnlySettings()
{
    m_host->knob = true;
    m_host->mixer.mixerMode = 0;
    auto mix = make<PluginMixSwitch>();
    QTRY_VERIFY_WITH_TIMEOUT(invalidShown(mix.get()), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!m_dispatcher->named(kImageColour).isEmpty(), kWaitMs);
    // Lets frames that are still on their way arrive before the clear, as they would otherwise
    // count as caused by the events below.
    QTest::qWait(200);
    m_dispatcher->clear();
    QSignalSpy sent(mix.get(), &KXPlugin::eventSent);
    QJsonObject reply;
    for (const QString& type : {kKeyDown, kKeyUp, kAppTriggered})
        mix->eventReceived(actionEvent(type), reply);
    QVERIFY(child<QLabel>(mix->pluginWidget(), "lblMaskClick")->isHidden());
    mix->eventReceived(actionEvent(kUpdateSettings), reply);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(payloads(sent).first().value("version").toInt(), 2);
    QTest::qWait(200);
    // Looks at every frame and not just at the update command. The 200 ms cover both the image
    // colour delay of about 100 ms and many repeat intervals, so either kind of frame would have
    // shown up.
    QVERIFY2(m_dispatcher->received.isEmpty(), qPrintable(m_dispatcher->received.join('\n')));
    QVERIFY(mix->state());
}

// While the command server is out of reach the mix switch shows its mark;
// the reply after the reconnection decides again.
void TestActionsMixer::mixSwitchMarkWhileDisconnected()
{
    m_host->knob = true;
    m_host->mixer.mixerMode = 1;
    auto mix = make<PluginMixSwitch>();
    QTRY_VERIFY_WITH_TIMEOUT(mix->enabled(), kWaitMs);
    QVERIFY(!invalidShown(mix.get()));
    QTRY_COMPARE_WITH_TIMEOUT(m_rcc->clients().size(), 1, kWaitMs);
    // Closed from the server's side, so the action meets a lost connection that it did not ask
    // for.
    m_rcc->clients().first().socket->close();
    QTRY_VERIFY_WITH_TIMEOUT(mix->reconnect()->isDown(), kWaitMs);
    QVERIFY(invalidShown(mix.get()));
    // Two waits, because the connection comes back first and the mark goes away later, with the
    // reply to the new query.
    QTRY_VERIFY_WITH_TIMEOUT(!mix->reconnect()->isDown(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!invalidShown(mix.get()), kWaitMs);
}

// The image-colour frame follows a change of the face image by about 100 ms.
void TestActionsMixer::imageColourFollowsTheFace()
{
    m_host->knob = true;
    auto monitor = make<PluginMonitor>();
    QVERIFY(greeted(monitor.get()));
    QTRY_COMPARE_WITH_TIMEOUT(faceTitle(monitor.get()), QStringLiteral("Monitor Off"), kWaitMs);
    // The first drawing of the face causes a colour frame too. Waiting 300 ms, well over the
    // delay, keeps it out of the count of one below.
    QTest::qWait(300);
    m_dispatcher->clear();
    // Taken from the dispatcher's own clock, so that it can be subtracted from the recorded
    // arrival times. The limit of 90 leaves 10 ms for an early timer.
    const qint64 before = m_dispatcher->clock.elapsed();
    QJsonObject reply;
    monitor->eventReceived(actionEvent(kKeyUp), reply);
    QTRY_COMPARE_WITH_TIMEOUT(m_dispatcher->named(kImageColour).size(), 1, kWaitMs);
    QCOMPARE(parse(m_dispatcher->named(kImageColour).first()).value("sender").toString(), monitor->m_id);
    QVERIFY(m_dispatcher->at.first() - before >= 90);
}

void TestActionsMixer::monitorConversation()
{
    m_host->knob = true;
    m_ui->micMonitor = false;
    auto monitor = make<PluginMonitor>();
    QTRY_VERIFY_WITH_TIMEOUT(!m_dispatcher->named("remote.command.query.monitor").isEmpty(), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(faceTitle(monitor.get()), QStringLiteral("Monitor Off"), kWaitMs);
    auto* info = child<QPushButton>(monitor->propertyWidget(), "btnInfo");
    QVERIFY(info);
    QCOMPARE(info->toolTip(), QStringLiteral("In Dual Mix, only control the monitor of the MIC in the Creator Mix"));
    QCOMPARE(info->property("gaV4Lab").toString(), QStringLiteral("LAB_TIP_MICEF_MONITOR"));

    // A trigger while off sends "on" true at once; the icon follows at key
    // up, the title at the reply after the push.
    m_dispatcher->clear();
    QJsonObject reply;
    monitor->eventReceived(actionEvent(kAppTriggered), reply);
    QVERIFY(monitor->state());
    // The title is still the old one although the state has flipped. It changes when the push
    // leads to a new query and the reply to that query says true.
    QCOMPARE(faceTitle(monitor.get()), QStringLiteral("Monitor Off"));
    QTRY_COMPARE_WITH_TIMEOUT(m_dispatcher->named("remote.command.update.monitor"),
                              QStringList{R"({"on":true,"task":"remote.command.update.monitor"})"}, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(faceTitle(monitor.get()), QStringLiteral("Monitor"), kWaitMs);
    QVERIFY(m_ui->micMonitor);

    // "success" must be a boolean.
    monitor->response(json(R"({"task":"remote.command.query.monitor","success":1})"));
    // The number 1 is not taken as true, so the reply reads as off and turns a key that was on
    // back to "Monitor Off".
    QCOMPARE(faceTitle(monitor.get()), QStringLiteral("Monitor Off"));
    QVERIFY(!monitor->state());
}

// A frame that is not a JSON object, replies of other commands and messages
// without "task" leave the key as it is.
void TestActionsMixer::brokenFramesAreIgnored()
{
    m_host->knob = true;
    m_host->mixer.mixerMode = 1;
    auto mix = make<PluginMixSwitch>();
    QTRY_VERIFY_WITH_TIMEOUT(mix->enabled(), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_rcc->clients().size(), 1, kWaitMs);
    // Listens at the delegate, so that the test knows when both frames have been taken in.
    // Otherwise the checks below could pass before the frames arrived.
    QSignalSpy responses(mix->delegate(), &KxMixerPluginDelegate::response);
    m_rcc->clients().first().socket->sendTextMessage(QStringLiteral("[not an object"));
    // This one is valid JSON, but an array; it is reported just like text that cannot be parsed.
    m_rcc->clients().first().socket->sendTextMessage(QStringLiteral("[1,2]"));
    QTRY_COMPARE_WITH_TIMEOUT(responses.size(), 2, kWaitMs);
    QCOMPARE(responses.first().first().toJsonObject(), json(R"({"error":"Content was broken"})"));
    // Each of these two holds mode 0, which would disable the switch if it were read as the answer
    // to the query. The first has another task, the second has none.
    mix->response(json(R"({"task":"remote.command.update.headphone.output","success":"x","mode":0})"));
    mix->response(json(R"({"success":1,"mode":0})"));
    QVERIFY(mix->enabled());
    QVERIFY(!invalidShown(mix.get()));
    QCOMPARE(faceTitle(mix.get()), QStringLiteral("Creator"));
    // Wrong types in a reply read as 0.
    mix->response(json(R"({"task":"remote.command.query.headphone.output","success":"1","mode":"1"})"));
    // The string "1" is not converted, so the mode reads as 0, single mix, and the switch is
    // disabled and goes back to state 1.
    QVERIFY(!mix->enabled());
    QVERIFY(mix->state());
}

void TestActionsMixer::muteSendsTheChosenChannels()
{
    startProfiles();
    m_host->mixer.mixerMode = 0;
    m_host->zd77Dealer = true;
    auto mute = make<PluginMixerMute>();
    QTRY_VERIFY_WITH_TIMEOUT(!m_dispatcher->named("remote.command.query.mixer.mute").isEmpty(), kWaitMs);
    // The recorded query shows that the question arrived, not that the answer is back, so the
    // reply gets some time before the state is checked.
    QTest::qWait(100);
    QVERIFY(!mute->muteState());
    QCOMPARE(faceTitle(mute.get()), QStringLiteral("Mute"));
    QCOMPARE(mute->actionIconFilePath(), PluginMixerMute::kUnmutedIcon);

    m_dispatcher->clear();
    QJsonObject reply;
    mute->eventReceived(actionEvent(kAppTriggered), reply);
    QVERIFY(!mute->muteState()); // nothing changes before the server's push
    QTRY_COMPARE_WITH_TIMEOUT(m_dispatcher->named("remote.command.update.mixer.mute").size(), 1, kWaitMs);
    const QJsonObject sent = parse(m_dispatcher->named("remote.command.update.mixer.mute").first());
    // The message holds the wanted value, the opposite of the present state: unmuted now, so true
    // is sent, and false at the second press.
    QCOMPARE(sent.value("muted").toBool(), true);
    const QJsonArray mixers = sent.value("mixers").toArray();
    QCOMPARE(mixers.size(), 2);
    QStringList described;
    for (int m = 0; m < 2; ++m) {
        QCOMPARE(mixers.at(m).toObject().value("mixer").toInt(), m);
        for (const QJsonValue& c : mixers.at(m).toObject().value("channels").toArray())
            described << QStringLiteral("%1/%2/%3")
                             .arg(c.toObject().value("type").toString())
                             .arg(c.toObject().value("category").toInt())
                             .arg(b(c.toObject().value("muted").toBool()));
    }
    // Two mixers with six channels each, in fixed order. The microphone of mixer 1 is called
    // "mic_in" in an update, while a reply calls it "mic" in both mixers; isMute_data() has a row
    // for that.
    QCOMPARE(described, (QStringList{"mic/0/true", "line_in/1/true", "console/2/true", "system/3/true",
                                     "game/4/true", "chat/5/true", "mic_in/0/true", "line_in/1/true",
                                     "console/2/true", "system/3/true", "game/4/true", "chat/5/true"}));
    // The server pushes; the next query reports the first mix muted.
    QTRY_VERIFY_WITH_TIMEOUT(mute->muteState(), kWaitMs);
    QCOMPARE(faceTitle(mute.get()), QStringLiteral("Unmute"));
    QVERIFY(m_ui->calls.contains("setupMixerBarMuted(0,0,true)"));

    // Pressed again: everything unmuted.
    mute->eventReceived(actionEvent(kAppTriggered), reply);
    QTRY_VERIFY_WITH_TIMEOUT(!mute->muteState(), kWaitMs);
    QCOMPARE(parse(m_dispatcher->named("remote.command.update.mixer.mute").last()).value("muted").toBool(), false);
    m_host->tasks = nullptr;
}

// The key-state rule over a reply, with the view's choice at that moment.
void TestActionsMixer::isMute_data()
{
    QTest::addColumn<bool>("all");
    QTest::addColumn<QList<int>>("checked");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("mixers");
    QTest::addColumn<bool>("muted");

    // Indexes of the check boxes: 0 to 5 belong to mixer 0 and 6 to 11 to mixer 1, each half
    // starting with the microphone.
    const QList<int> every{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    // Mixer 0 is muted throughout and mixer 1 not at all. With all channels chosen, the mixer with
    // the number of the mode decides, so the same reply gives true in mode 0 and false in mode 1.
    const QString creatorsMuted =
        R"([{"mixer":0,"channels":[{"type":"mic","muted":true},{"type":"line_in","muted":true},
        {"type":"console","muted":true},{"type":"system","muted":true},{"type":"game","muted":true},
        {"type":"chat","muted":true}]},
        {"mixer":1,"channels":[{"type":"mic","muted":false},{"type":"line_in","muted":false},
        {"type":"console","muted":false},{"type":"system","muted":false},{"type":"game","muted":false},
        {"type":"chat","muted":false}]}])";
    QTest::newRow("all, mode 0") << true << every << 0 << creatorsMuted << true;
    QTest::newRow("all, mode 1") << true << every << 1 << creatorsMuted << false;
    // A channel that is absent counts as not muted: the five others are muted, and the result is
    // still false.
    QTest::newRow("all, mixer 0 lacks game")
        << true << every << 0
        << R"([{"mixer":0,"channels":[{"type":"mic","muted":true},{"type":"line_in","muted":true},
              {"type":"console","muted":true},{"type":"system","muted":true},{"type":"chat","muted":true}]}])"
        << false;
    // The unmuted line_in does not matter, because box 0 alone is checked.
    QTest::newRow("selection: creators mic muted")
        << false << QList<int>{0} << 0
        << R"([{"mixer":0,"channels":[{"type":"mic","muted":true},{"type":"line_in","muted":false}]}])" << true;
    QTest::newRow("selection: audience mic is \"mic\" in a reply")
        << false << QList<int>{6} << 1
        << R"([{"mixer":1,"channels":[{"type":"mic_in","muted":false},{"type":"mic","muted":true}]}])" << true;
    QTest::newRow("no box checked") << false << QList<int>{} << 1 << creatorsMuted << true;
    // An entry with a null mixer is left out, and with nothing left to speak against it the key
    // counts as muted. An absent mixer key, in the next row, reads as 0 instead; that entry then
    // lacks five channels and gives false.
    QTest::newRow("mixer null is skipped")
        << true << every << 0 << R"([{"mixer":null,"channels":[{"type":"mic","muted":false}]}])" << true;
    QTest::newRow("no mixer key counts as 0")
        << true << every << 0 << R"([{"channels":[{"type":"mic","muted":true}]}])" << false;
    QTest::newRow("empty success") << true << every << 1 << "[]" << true;
    // Entries that are not objects, a channel list that is not an array and an unknown mixer are
    // all skipped. Note the difference from a real list that lacks a channel, which gives false.
    QTest::newRow("junk elements")
        << true << every << 0 << R"([1,"x",{"mixer":0,"channels":"no"},{"mixer":5,"channels":[]}])" << true;
}

void TestActionsMixer::isMute()
{
    QFETCH(bool, all);
    QFETCH(QList<int>, checked);
    QFETCH(int, mode);
    QFETCH(QString, mixers);
    QFETCH(bool, muted);
    auto mute = make<PluginMixerMute>();
    auto* view = static_cast<WidgetPluginMixerMute*>(mute->propertyWidget());
    view->setMuteAllChecked(all);
    // Sets all twelve boxes and not just the chosen ones, since a box may start checked when the
    // settings have no flag for it.
    for (int i = 0; i < MixerMuteChannels::kCount; ++i)
        view->setChannelChecked(i, checked.contains(i));
    const QJsonArray reply = QJsonDocument::fromJson(mixers.toUtf8()).array();
    // Asks the rule directly first, so that a failure here can be told from one in the handling of
    // the reply below.
    QCOMPARE(mute->isMute(mode, reply), muted);
    // The same through a reply: the face follows.
    mute->response(QJsonObject{{"task", "remote.command.query.mixer.mute"}, {"mode", mode}, {"success", reply}});
    QCOMPARE(mute->muteState(), muted);
    QCOMPARE(faceTitle(mute.get()), muted ? QStringLiteral("Unmute") : QStringLiteral("Mute"));
}

void TestActionsMixer::muteView()
{
    auto mute = make<PluginMixerMute>(
        json(R"({"payload":{"version":2,"titlelist":["U","M"],"iconlist":["u","m"],"muteAll":true,"creatorsMic":true,
            "creatorsLineIn":false,"audienceChat":true}})"));
    // Index 1 is the creators line in, given as false in the payload; index 2 is the creators
    // console, which the payload leaves out.
    QCOMPARE(mute->channels()[1], false);
    QCOMPARE(mute->channels()[2], true); // absent flags read true
    auto* view = static_cast<WidgetPluginMixerMute*>(mute->propertyWidget());
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view));
    QTRY_COMPARE_WITH_TIMEOUT(m_dispatcher->named("remote.command.query.mixer.mute").size(), 1, kWaitMs);
    auto* select = child<QRadioButton>(view, "rbMuteSelect");
    QCOMPARE(select->text(), QStringLiteral("Mute by selection"));
    QCOMPARE(child<QLabel>(view, "lblCreators")->text(), QStringLiteral("Creator / Master Mix"));
    QList<QWidget*> selection{child<QLabel>(view, "lblCreators"), child<QLabel>(view, "lblAudience")};
    for (const MixerMuteChannels::Channel& c : MixerMuteChannels::kTable)
        selection << child<QCheckBox>(view, c.box);
    // Two headings and twelve boxes. They are all disabled because the payload has muteAll true,
    // but the boxes still show the stored choice.
    QCOMPARE(selection.size(), 14);
    for (QWidget* w : selection)
        QVERIFY(w && !w->isEnabled());
    QVERIFY(!child<QCheckBox>(view, "cbCreatorsLineIn")->isChecked());

    // A click on a disabled box does nothing.
    QSignalSpy changed(view, &ActionPropertyPanel::settingDidChange);
    QSignalSpy sent(mute.get(), &KXPlugin::eventSent);
    QTest::mouseClick(child<QCheckBox>(view, "cbCreatorsMic"), Qt::LeftButton);
    QVERIFY(changed.isEmpty());

    // "Mute by selection": everything enabled, one report, then the settings
    // and a new query.
    m_dispatcher->clear();
    QTest::mouseClick(select, Qt::LeftButton);
    // Choosing one radio button also releases the other, so two buttons change; the panel has to
    // report this as one edit.
    QCOMPARE(changed.size(), 1);
    for (QWidget* w : selection)
        QVERIFY(w->isEnabled());
    QCOMPARE(sent.size(), 1);
    QCOMPARE(payloads(sent).first().value("muteAll").toBool(), false);
    QCOMPARE(payloads(sent).first().value("creatorsLineIn").toBool(), false);
    QTRY_COMPARE_WITH_TIMEOUT(m_dispatcher->named("remote.command.query.mixer.mute").size(), 1, kWaitMs);

    // Only the creators microphone and the audience chat.
    for (const char* name : {"cbCreatorsConsole", "cbCreatorsSystem", "cbCreatorsGame", "cbCreatorsChat",
                             "cbAudienceMic", "cbAudienceLineIn", "cbAudienceConsole", "cbAudienceSystem",
                             "cbAudienceGame"})
        QTest::mouseClick(child<QCheckBox>(view, name), Qt::LeftButton);
    // One report for the radio button and nine for the boxes. Line in of the creators was off from
    // the start, which leaves two of the twelve boxes checked.
    QCOMPARE(changed.size(), 10);
    QCOMPARE(payloads(sent).last().value("audienceGame").toBool(), false);
    QJsonArray chosen = mute->pressedMixers();
    QStringList taking;
    for (const QJsonValue& m : chosen)
        for (const QJsonValue& c : m.toObject().value("channels").toArray())
            if (c.toObject().value("muted").toBool())
                taking << QStringLiteral("%1:%2").arg(m.toObject().value("mixer").toInt()).arg(
                    c.toObject().value("type").toString());
    // The filter keeps the channels marked as muted, so channels that are listed but not chosen do
    // not matter here.
    QCOMPARE(taking, (QStringList{"0:mic", "1:chat"}));

    // Setters report nothing; back to all channels keeps the checks.
    changed.clear();
    view->setCreatorsMicChecked(false);
    view->setMuteAllChecked(true);
    // Setters have to be silent, because a report leads to a settings event and a new query.
    // Filling the panel from code would otherwise look like an edit by the user.
    QVERIFY(changed.isEmpty());
    QVERIFY(!child<QCheckBox>(view, "cbCreatorsMic")->isEnabled());
    QVERIFY(child<QCheckBox>(view, "cbAudienceChat")->isChecked());
    QVERIFY(view->isMuteAll());

    // Multi-action mode: state buttons hidden, the title read-only.
    auto multi = make<PluginMixerMute>({}, true);
    QWidget* panel = multi->propertyWidget();
    QVERIFY(child<QLineEdit>(panel, "lineEdtPluginTitle")->isReadOnly());
    bool anyStateButton = false;
    for (QAbstractButton* button : panel->findChildren<QAbstractButton*>())
        if (button->text() == QStringLiteral("Mute") || button->text() == QStringLiteral("Unmute"))
            anyStateButton = anyStateButton || !button->isHidden();
    QVERIFY(!anyStateButton);
    // The ordinary action is checked as well, to show that the read-only title comes from the
    // multi-action mode and not from the panel in general.
    QVERIFY(!child<QLineEdit>(mute->propertyWidget(), "lineEdtPluginTitle")->isReadOnly());
}

// A reply without "success" leaves the key and is not asked again.
void TestActionsMixer::muteWithoutDeviceKeepsTheKey()
{
    m_host->tasks = nullptr;
    auto mute = make<PluginMixerMute>();
    QTRY_COMPARE_WITH_TIMEOUT(m_dispatcher->named("remote.command.query.mixer.mute").size(), 1, kWaitMs);
    // Puts the key into the muted state first, since an empty list counts as muted. The two
    // replies after it have null or no "success" at all, and the key has to keep this state.
    mute->response(json(R"({"task":"remote.command.query.mixer.mute","success":[],"mode":0})"));
    QVERIFY(mute->muteState());
    mute->response(json(R"({"task":"remote.command.query.mixer.mute","success":null,"mode":0})"));
    mute->response(json(R"({"task":"remote.command.query.mixer.mute","error":"No device"})"));
    QVERIFY(mute->muteState());
    QTest::qWait(int(OrvClock::scaled(MixerToggleAction::kRequeryMs) * 5));
    // Unlike the mix switch without a device, the mute does not repeat its query: after five
    // intervals the first one is still the only one.
    QCOMPARE(m_dispatcher->named("remote.command.query.mixer.mute").size(), 1);
}

// Creates the QApplication that the widgets need and runs the test slots in the order of their
// declaration. The moc file is included below because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_MAIN(TestActionsMixer)
#include "tst_actions_mixer.moc"
