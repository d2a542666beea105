// The microphone effect action and the profile switch actions (hot-key,
// mixer, DSP, knob) offscreen: real faces and panels driven by clicks, the
// real command server on 127.0.0.1 with the landed mixer, profile and DSP
// handlers over a recording application object and UI facade.

#include "ActionsTestSupport.h"
#include "TestHome.h"

#include "actions/BuiltInActionClasses.h"
#include "actions/frame/ActionReconnect.h"
#include "actions/effect/EffectWidgets.h"
#include "actions/effect/PluginEffect.h"
#include "actions/profileswitch/PluginSwitchDspProfile.h"
#include "actions/profileswitch/PluginSwitchKnobProfile.h"
#include "actions/profileswitch/PluginSwitchProfile.h"
#include "actions/profileswitch/ProfileSwitchWidgets.h"
#include "remotehandlers/DeferredCommandHandlers.h"
#include "remotehandlers/MixerCommandHandlers.h"
#include "remotehandlers/ProfileCommandHandlers.h"
#include "remotehandlers/RemoteTokenPublisher.h"
#include "settings/CommonSettingController.h"

#include "OrvClock.h"
#include "constants/OrvPluginCategories.h"

#include <QtCore/QJsonArray>
#include <QtCore/QTranslator>
#include <QtTest/QSignalSpy>
#include <QtWidgets/QAbstractItemView>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QRadioButton>

#include <memory>

using namespace HandlerTest;
using namespace ActionsTest;

namespace {

// Uses isHidden(), not isVisible(): a child of a window that was never shown is not visible in Qt,
// whatever its own flag says. isHidden() reads the label's own flag, so the check also works on
// faces that these tests never show.
bool invalidShown(KXPlugin* action)
{
    return !child<QLabel>(action->pluginWidget(), "lblMaskInvalid")->isHidden();
}

QString faceTitle(KXPlugin* action)
{
    return child<QLabel>(action->pluginWidget(), "lblTitle")->text();
}

// Picks item `index` of a combo box as the user does: through its list.
void choose(QComboBox* combo, int index)
{
    // The combo box must sit in a panel that is already exposed. Going through the popup makes the
    // choice a user's one, which QComboBox reports with its activated signals; setCurrentIndex()
    // would not emit those, and the settings would not be seen as chosen by hand.
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    // A failed QVERIFY here leaves only this helper; the calling test runs on and its next
    // comparison fails as well.
    QVERIFY(QTest::qWaitForWindowExposed(view->window()));
    const QModelIndex item = view->model()->index(index, combo->modelColumn());
    // An item outside the visible part of the list has a rectangle outside the viewport, so the
    // click would miss it without this scroll.
    view->scrollTo(item);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(item).center());
    // The list closes after the click has been handled. Waiting for that keeps a leftover popup
    // from catching the next click of the test.
    QTRY_VERIFY(!view->window()->isVisible());
}

// Texts in list order, so a comparison checks order, count and placeholder entries at once.
QStringList items(QComboBox* combo)
{
    QStringList out;
    for (int i = 0; i < combo->count(); ++i)
        out << combo->itemText(i);
    return out;
}

} // namespace

// One server, one set of handlers and one host object serve all cases. Qt Test runs the private
// slots in the order of their declaration, with init() before each case and each data row, so a
// case that changes shared state which init() does not restore must put it back itself.
class TestActionsSwitches : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void rowsMakeTheActions();
    void effectState_data();
    void effectState();
    void effectTriggers_data();
    void effectTriggers();
    void effectEvents();
    void effectReaders();
    void effectPanel();

    void dspSwitchValidAndInvalid();
    void dspSwitchBadLists();
    void profileSwitchList_data();
    void profileSwitchList();
    void mixerSwitchPayload();
    void knobSwitchPlaceholder();
    void knobSwitchWithoutName();
    // Has to stay the last test slot: it destroys the shared server, and nothing creates it again.
    void marksWhileDisconnected();

private:
    // Builds an action and initialises it as one step. The ids run "id-1", "id-2" and so on, and
    // m_next is not reset between cases, so no two actions made here share an id. The caller owns
    // the action, which goes away at the end of the test function.
    template <typename T>
    std::unique_ptr<T> make(const QJsonObject& initObject = {})
    {
        auto action = std::make_unique<T>();
        action->init(QStringLiteral("id-%1").arg(++m_next), initObject);
        return action;
    }
    // Polls until the action's connection has been greeted, for at most kWaitMs. reconnect() is
    // tested first because it may still be null when the polling starts.
    template <typename T>
    bool greeted(T* action)
    {
        return QTest::qWaitFor([&] { return action->reconnect() && action->reconnect()->isGreeted(); }, kWaitMs);
    }
    // Asks the server side, not the action, whether a client has registered for the subject. One
    // matching client is enough, so with two actions of the same kind a true result does not prove
    // that both have subscribed.
    bool subscribed(const QString& subject)
    {
        return QTest::qWaitFor(
            [&] {
                for (const RemoteClient& c : m_rcc->clients())
                    if (c.subjects.contains(subject))
                        return true;
                return false;
            },
            kWaitMs);
    }

    QTemporaryDir m_home;
    std::unique_ptr<RemoteCommandController> m_rcc;
    std::unique_ptr<RecordingDispatcher> m_dispatcher;
    std::unique_ptr<Host> m_host;
    std::unique_ptr<Ui> m_ui;
    std::unique_ptr<RemoteTokenPublisher> m_tokens;
    std::unique_ptr<ProfileCommandHandlers> m_profileHandlers;
    std::unique_ptr<MixerCommandHandlers> m_mixerHandlers;
    std::unique_ptr<DeferredCommandHandlers> m_deferred;
    // Held by value; the host object gets only its address.
    Dsp m_dsp;
    int m_next = 0;
};

// Builds the shared server side from the bottom up: home directory, clock, texts, server, host
// object, then the handlers that refer to the host. Each part is handed to the later ones as a
// plain pointer or reference, so the order of construction matters.
void TestActionsSwitches::initTestCase()
{
    QVERIFY(useTemporaryHome(m_home));
    // Delays that go through this clock shrink to a hundredth, so a repeat after 1000 ms comes
    // after 10 ms. QTest waits are not scaled and run in real milliseconds.
    OrvClock::setScale(0.01);
    // The cases compare literal English texts such as "Noise Gate" and "Mids Boost", so the
    // translation has to be loaded before an action or panel is made. The translator belongs to
    // the application object.
    auto* english = new QTranslator(qApp);
    QVERIFY(english->load(QStringLiteral(":/languages/language_en_US.qm")));
    QCoreApplication::installTranslator(english);
    m_rcc = std::make_unique<RemoteCommandController>(nullptr, nullptr, kSecret);
    QVERIFY(m_rcc->init());
    m_dispatcher = std::make_unique<RecordingDispatcher>();
    m_rcc->attachDispatcher(m_dispatcher.get());
    m_host = std::make_unique<Host>();
    m_ui = std::make_unique<Ui>();
    // The host keeps plain pointers; this test object remains the owner of the server, the UI
    // facade and the DSP object.
    m_host->server = m_rcc.get();
    m_host->uiFacade = m_ui.get();
    m_host->dsp = &m_dsp;
    m_host->settingsController = CommonSettingController::getInstance();
    m_tokens = std::make_unique<RemoteTokenPublisher>(*m_host);
    m_profileHandlers = std::make_unique<ProfileCommandHandlers>(*m_host, *m_tokens);
    m_mixerHandlers = std::make_unique<MixerCommandHandlers>(*m_host);
    m_deferred = std::make_unique<DeferredCommandHandlers>(*m_host, *m_tokens);
    // All three groups register in the same handler table of the recording dispatcher, so a
    // command is both recorded and carried out.
    m_profileHandlers->install(m_dispatcher->handlers);
    m_mixerHandlers->install(m_dispatcher->handlers);
    m_deferred->install(m_dispatcher->handlers);
}

// Releases the handlers before what they refer to, then the server. Left to the member order, the
// dispatcher would be destroyed before the server it is attached to, because m_rcc is declared
// first and so destroyed last. Resetting m_rcc does nothing if the last case has already emptied
// it.
void TestActionsSwitches::cleanupTestCase()
{
    m_deferred.reset();
    m_mixerHandlers.reset();
    m_profileHandlers.reset();
    m_tokens.reset();
    m_rcc.reset();
}

// Runs before each data row too. It drops what earlier cases recorded and returns the microphone
// data and the knob profile list to empty defaults. It leaves the server, the host's other
// pointers and the settings controller as they are.
void TestActionsSwitches::init()
{
    m_dispatcher->clear();
    m_ui->calls.clear();
    m_ui->knobProfiles.clear();
    m_host->micData = AudioMixer::MicCoreData();
}

// Each category must produce exactly its own class: comparing meta-object addresses would also
// tell a base class from the class derived from it.
void TestActionsSwitches::rowsMakeTheActions()
{
    using namespace OrvPluginCategories;
    QMap<QString, const QMetaObject*> expected{
        {kOrvaneMixerEffect, &PluginEffect::staticMetaObject},
        {kOrvaneMixerSwitchHotkeyProfile, &PluginSwitchHotkeyProfile::staticMetaObject},
        {kOrvaneMixerSwitchMixerProfile, &PluginSwitchMixerProfile::staticMetaObject},
        {kOrvaneMixerSwitchDspProfile, &PluginSwitchDspProfile::staticMetaObject},
        {kOrvaneMixerSwitchKnobProfile, &PluginSwitchKnobProfile::staticMetaObject}};
    for (const BuiltInActionClasses::Row& row : BuiltInActionClasses::rows()) {
        if (!expected.contains(row.category))
            continue;
        // make() hands over a new object, so the pointer takes ownership at once and a failed
        // comparison does not leak it.
        std::unique_ptr<KXPlugin> action(row.make());
        // take() removes the category when it matches, so the map is empty at the end only if each
        // expected category had a row.
        QCOMPARE(action->metaObject(), expected.take(row.category));
    }
    QVERIFY(expected.isEmpty());
}

// The application's effect state (through the real query) against the
// action's effect and preset.
void TestActionsSwitches::effectState_data()
{
    // Names and types of the columns must match the QFETCH lines in effectState().
    QTest::addColumn<QString>("payload");
    QTest::addColumn<bool>("eqEnabled");
    QTest::addColumn<int>("eqPreset");
    QTest::addColumn<bool>("echoEnabled");
    QTest::addColumn<bool>("on");
    const char* eq3 = R"({"version":1,"titlelist":["Off","On"],"effectType":2,"equalizerPresetId":3,"triggerType":2})";
    // Traced: entry 0 names preset 1 and entry 1 is enabled, so the equaliser runs, but with
    // preset 1. The action wants 3 and must therefore show off.
    QTest::newRow("eq preset 1 reported, 3 wanted") << eq3 << true << 1 << false << false;
    QTest::newRow("eq preset 3 reported") << eq3 << true << 3 << false << true;
    // The echo being on must not count for an action whose effect is the equaliser; preset 3
    // matches but its flag is off.
    QTest::newRow("eq off, echo on") << eq3 << false << 3 << true << false;
    QTest::newRow("echo on") << R"({"version":1,"titlelist":["Off","On"],"effectType":3})" << false << 0 << true
                             << true;
}

void TestActionsSwitches::effectState()
{
    QFETCH(QString, payload);
    QFETCH(bool, eqEnabled);
    QFETCH(int, eqPreset);
    QFETCH(bool, echoEnabled);
    QFETCH(bool, on);
    // The first equaliser entry names the active preset; that preset's entry its enable flag.
    m_host->micData.equalizers = QList<AudioMixer::MicEQ>(5);
    // For the row with preset 3 this sets entry 0's presetIndex to 3 and entry 3's enabled flag.
    // With preset 0 both values land in entry 0. The list has five entries, so presets 0 to 4 are
    // valid indexes.
    m_host->micData.equalizers[0].presetIndex = eqPreset;
    m_host->micData.equalizers[eqPreset].enabled = eqEnabled;
    m_host->micData.echo.enabled = echoEnabled;
    // The microphone data must be in place before this line, because the action queries it by
    // itself once connected.
    auto effect = make<PluginEffect>(QJsonObject{{"payload", QJsonDocument::fromJson(payload.toUtf8()).object()}});
    QTRY_VERIFY_WITH_TIMEOUT(!m_dispatcher->named("remote.command.query.mixer.effect").isEmpty(), kWaitMs);
    QVERIFY(subscribed("remote.subject.mixer.effect"));
    QTRY_COMPARE_WITH_TIMEOUT(faceTitle(effect.get()), on ? QStringLiteral("On") : QStringLiteral("Off"), kWaitMs);
    // In the "off" rows the title can already read "Off" before the answer is in. The pause lets a
    // late answer arrive, so that a wrong switch to on would still be caught by the state check.
    QTest::qWait(50);
    QCOMPARE(effect->state(), on);
}

// Trigger type 1 toggles, 2 switches on, 3 switches off. An empty "sent" column means that no
// update command may go out. The expected texts list their keys alphabetically because QJsonObject
// keeps its keys sorted, and they are compared as plain strings.
void TestActionsSwitches::effectTriggers_data()
{
    QTest::addColumn<QString>("payload");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("sent");
    QTest::newRow("switch on while on") << R"({"version":1,"effectType":2,"equalizerPresetId":3,"triggerType":2})"
                                        << true << QString();
    QTest::newRow("switch off while on")
        << R"({"version":1,"effectType":2,"equalizerPresetId":3,"triggerType":3})" << true
        << R"({"effectType":2,"enable":false,"presetId":3,"task":"remote.command.update.mixer.effect"})";
    // The stored equaliser preset 3 must not leak into an echo command: echo has no presets, so
    // presetId is 0. A toggle sends the opposite of the current state, here off, so enable is
    // true.
    QTest::newRow("toggle echo while off")
        << R"({"version":1,"effectType":3,"equalizerPresetId":3,"triggerType":1})" << false
        << R"({"effectType":3,"enable":true,"presetId":0,"task":"remote.command.update.mixer.effect"})";
    QTest::newRow("toggle reverb while off")
        << R"({"version":1,"effectType":4,"reverbPresetId":2,"triggerType":1})" << false
        << R"({"effectType":4,"enable":true,"presetId":2,"task":"remote.command.update.mixer.effect"})";
}

void TestActionsSwitches::effectTriggers()
{
    QFETCH(QString, payload);
    QFETCH(bool, on);
    QFETCH(QString, sent);
    m_host->micData.equalizers = QList<AudioMixer::MicEQ>(5);
    m_host->micData.equalizers[0].presetIndex = 3;
    // Only the equaliser rows depend on this flag. Echo and reverb keep their defaults from
    // init(), which is why their rows expect off.
    m_host->micData.equalizers[3].enabled = on;
    auto effect = make<PluginEffect>(QJsonObject{{"payload", QJsonDocument::fromJson(payload.toUtf8()).object()}});
    QTRY_VERIFY_WITH_TIMEOUT(!m_dispatcher->named("remote.command.query.mixer.effect").isEmpty(), kWaitMs);
    // The trigger's result depends on the state, so the state has to be known first: "switch on"
    // sends nothing only because the effect is already on.
    QTRY_COMPARE_WITH_TIMEOUT(effect->state(), on, kWaitMs);
    QJsonObject reply;
    effect->eventReceived(actionEvent(kAppTriggered), reply);
    // Proving that nothing was sent needs a fixed wait; polling would succeed at once on an empty
    // list.
    QTest::qWait(200);
    const QStringList updates = m_dispatcher->named("remote.command.update.mixer.effect");
    QCOMPARE(updates, sent.isEmpty() ? QStringList() : QStringList{sent});
    // Follows the command to its end: the handler must have passed the new microphone data on to
    // the UI facade.
    if (!sent.isEmpty())
        QTRY_VERIFY_WITH_TIMEOUT(!m_ui->calls.filter("updateMicCoreData").isEmpty(), kWaitMs);
}

// The update-settings event sends nothing; "orv.will.remove" turns the
// state off without redrawing; no device makes it ask again.
void TestActionsSwitches::effectEvents()
{
    m_host->micData.noiseGate.enabled = true;
    auto effect = make<PluginEffect>(json(R"({"preset":{}})")); // the noise gate
    QTRY_VERIFY_WITH_TIMEOUT(!m_dispatcher->named("remote.command.query.mixer.effect").isEmpty(), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(effect->state(), kWaitMs);
    // Attached only after the state has settled, so the count covers just the two events below.
    QSignalSpy sent(effect.get(), &KXPlugin::eventSent);
    QJsonObject reply;
    effect->eventReceived(actionEvent(kUpdateSettings), reply);
    QVERIFY(sent.isEmpty());
    QVERIFY(reply.isEmpty());
    effect->eventReceived(actionEvent(QStringLiteral("orv.will.remove")), reply);
    QVERIFY(!effect->state());
    // The face still carries the title for "on" although the state is now off, which shows that no
    // redraw took place.
    QCOMPARE(faceTitle(effect.get()), QStringLiteral("Mic Effect"));
    QVERIFY(sent.isEmpty());

    // Without "success" the query is asked again after 1000 ms (scaled).
    m_host->settingsController = nullptr;
    m_dispatcher->clear();
    // A subject message makes the action query again. The list was just cleared, so three entries
    // mean this query and at least two repeats, not a single retry.
    effect->response(json(R"({"task":"remote.command.subject.message"})"));
    QTRY_VERIFY_WITH_TIMEOUT(m_dispatcher->named("remote.command.query.mixer.effect").size() >= 3, kWaitMs);
    // init() does not restore this pointer, and later cases need queries that succeed.
    m_host->settingsController = CommonSettingController::getInstance();
    // A broken frame changes nothing.
    effect->response(json(R"({"error":"Content was broken"})"));
}

// Checks how stored settings are read, right after init() and without waiting for the server:
// defaults, padding, wrong types, and a round trip through the written form.
void TestActionsSwitches::effectReaders()
{
    // An empty preset gives the defaults; an empty title list keeps them.
    auto a = make<PluginEffect>(json(R"({"preset":{}})"));
    QCOMPARE(a->record().titleList, (QStringList{"Effect Off", "Mic Effect"}));
    QCOMPARE(a->triggerType(), 1);
    auto b = make<PluginEffect>(json(R"({"preset":{"titlelist":[],"iconlist":["x"]}})"));
    QCOMPARE(b->record().titleList, (QStringList{"Effect Off", "Mic Effect"}));
    QCOMPARE(b->record().iconList, (QStringList{"x", ""})); // padded
    // Flat layout with wrong types; written back in the list layout.
    auto c = make<PluginEffect>(json(R"({"payload":{"offTitle":"O","effectType":"4","reverbPresetId":2,
        "triggerType":null}})"));
    QCOMPARE(c->record().titleList, (QStringList{"O", ""}));
    // The string "4" is not converted to a number but reads as 0. The null trigger type below also
    // reads 0, unlike the empty preset above, where the default is 1.
    QCOMPARE(c->effectType(), 0);
    QCOMPARE(c->reverbPresetId(), 2);
    QCOMPARE(c->triggerType(), 0);
    QSignalSpy sent(c.get(), &KXPlugin::eventSent);
    // Makes the action write its settings, here to obtain a payload that the next action can read
    // back.
    c->onSetSettingsEvent({});
    const QJsonObject payload = payloads(sent).first();
    QCOMPARE(payload.value("version").toInt(), 1);
    QCOMPARE(payload.value("reverbPresetId").toInt(), 2);
    // The written payload must lead to the same record when read again, although it is in the list
    // layout and the input was in the flat one.
    auto d = make<PluginEffect>(QJsonObject{{"payload", payload}});
    QCOMPARE(d->record().titleList, c->record().titleList);
    QCOMPARE(d->reverbPresetId(), 2);
    QCOMPARE(d->triggerType(), 0);
}

// The panel: the lists once, the user's choices move the rows and store the
// presets; only choices and clicks signal.
void TestActionsSwitches::effectPanel()
{
    // Both presets are stored, equaliser 3 and reverb 1, so the case can show which of them a
    // change of effect resets.
    auto effect = make<PluginEffect>(json(R"({"payload":{"version":1,"effectType":2,"equalizerPresetId":3,
        "reverbPresetId":1,"triggerType":2}})"));
    QWidget* panel = effect->propertyWidget();
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel));
    auto* effects = child<QComboBox>(panel, "cbEffect");
    auto* eq = child<QComboBox>(panel, "cbEqualizerProfile");
    auto* reverb = child<QComboBox>(panel, "cbReverbProfile");
    auto* toggle = child<QRadioButton>(panel, "rbToggle");
    QCOMPARE(items(effects), (QStringList{"Noise Gate", "Compressor", "Equalizer", "Echo", "Reverb"}));
    QCOMPARE(eq->count(), 5);
    QCOMPARE(reverb->count(), 4);
    QCOMPARE(eq->currentText(), QStringLiteral("Mids Boost"));
    QVERIFY(eq->isVisible());
    QVERIFY(!reverb->isVisible());
    // The trigger buttons move with the profile row: y is 166 while an effect with profiles is
    // chosen and 116 without, so the row takes 50 pixels.
    QCOMPARE(toggle->y(), 166);
    QVERIFY(child<QRadioButton>(panel, "rbOn")->isChecked());
    // A second synchronisation must not append the entries again.
    effect->onSyncUI();
    QCOMPARE(effects->count(), 5); // filled once

    // Two spies for two stages: "changed" counts the panel's own signal, "sent" the settings the
    // action stores as a result.
    QSignalSpy sent(effect.get(), &KXPlugin::eventSent);
    QSignalSpy changed(static_cast<WidgetPropertyEffect*>(panel), &WidgetPropertyEffect::settingDidChange);
    choose(effects, 3); // Echo
    QCOMPARE(changed.size(), 1);
    QVERIFY(!eq->isVisible());
    QVERIFY(!reverb->isVisible());
    QVERIFY(!child<QLabel>(panel, "lblProfile")->isVisible());
    QCOMPARE(toggle->y(), 116);
    QCOMPARE(sent.size(), 1);
    QJsonObject payload = payloads(sent).last();
    QCOMPARE(payload.value("effectType").toInt(), 3);
    // Choosing an effect resets both presets: the stored 3 and 1 are written as 0, not kept for a
    // later return to the equaliser.
    QCOMPARE(payload.value("equalizerPresetId").toInt(), 0);
    QCOMPARE(payload.value("reverbPresetId").toInt(), 0);

    choose(effects, 4); // Reverb
    QVERIFY(reverb->isVisible());
    QVERIFY(!eq->isVisible());
    QCOMPARE(toggle->y(), 166);
    choose(reverb, 2);
    QCOMPARE(payloads(sent).last().value("reverbPresetId").toInt(), 2);
    QTest::mouseClick(toggle, Qt::LeftButton);
    QVERIFY(toggle->isChecked());
    QVERIFY(!child<QRadioButton>(panel, "rbOn")->isChecked());
    QCOMPARE(payloads(sent).last().value("triggerType").toInt(), 1);
    QTest::mouseClick(toggle, Qt::LeftButton); // a second click keeps it
    QVERIFY(toggle->isChecked());

    // Setters signal nothing; no trigger type at all reads 0.
    changed.clear();
    auto* p = static_cast<WidgetPropertyEffect*>(panel);
    p->setTriggerType(WidgetPropertyEffect::TRIGGER_NONE);
    QCOMPARE(p->currentTriggerType(), WidgetPropertyEffect::TRIGGER_NONE);
    // Index 9 lies beyond the five entries, so the combo box ends with no selection and its data
    // is an invalid QVariant.
    p->setCurrentEqualizerProfileItem(9);
    QCOMPARE(eq->currentIndex(), -1);
    QVERIFY(!p->currentEqualizerProfileData().isValid());
    QVERIFY(changed.isEmpty());
}

// Two actions get the same list; one has a stored id that is in it, the other one that is not. The
// case follows both through list, face, panel and key, then repairs the second by a choice in its
// panel.
void TestActionsSwitches::dspSwitchValidAndInvalid()
{
    const QByteArray list =
        R"({"task":"remote.command.update.dsp.profiles","dspProfiles":[{"title":"A","id":"1"},{"title":"B","id":"2"}]})";
    // Stored id "2": B, valid, the key switches to it.
    auto valid = make<PluginSwitchDspProfile>(json(R"({"payload":{"version":1,"profileId":"2","profileName":"B"}})"));
    auto invalid = make<PluginSwitchDspProfile>(json(R"({"payload":{"version":1,"profileId":"9","profileName":"Old"}})"));
    QVERIFY(subscribed("remote.subject.switch.dsp.profile"));
    // Before a list has arrived both faces carry the sign, even the one whose stored id will turn
    // out to be valid.
    QTRY_VERIFY_WITH_TIMEOUT(invalidShown(valid.get()) && invalidShown(invalid.get()), kWaitMs); // greeted
    // subscribed() is content with a single client. The list is broadcast once and not repeated,
    // so the second action needs time to register too, or it would miss the list.
    QTRY_VERIFY_WITH_TIMEOUT(m_rcc->clients().size() >= 2, kWaitMs);
    QTest::qWait(100);
    m_rcc->sendSubjectMessage("remote.subject.switch.dsp.profile", json(list));
    auto* combo = child<QComboBox>(valid->propertyWidget(), "cbSwitchDspProfile");
    QTRY_COMPARE_WITH_TIMEOUT(items(combo), (QStringList{"A", "B"}), kWaitMs);
    QCOMPARE(combo->currentText(), QStringLiteral("B"));
    QVERIFY(!valid->isInvalid());
    QVERIFY(!invalidShown(valid.get()));
    QVERIFY(child<QLabel>(valid->propertyWidget(), "lblSceneInvalid")->isHidden());
    m_dispatcher->clear();
    QJsonObject reply;
    valid->eventReceived(actionEvent(kAppTriggered), reply);
    QCOMPARE(reply.value("success").toBool(), true);
    // Follows the key press over the network to the handler, then to the UI facade, which must be
    // called with the stored id 2.
    QTRY_COMPARE_WITH_TIMEOUT(m_dispatcher->named("remote.command.switch.dsp.profile"),
                              QStringList{R"({"profileId":"2","task":"remote.command.switch.dsp.profile"})"}, kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(m_ui->calls.filter("updateDspProfile"), QStringList{"updateDspProfile(2)"}, kWaitMs);

    // Stored id "9": A, B, Old with Old current; invalid; keys do nothing.
    auto* other = child<QComboBox>(invalid->propertyWidget(), "cbSwitchDspProfile");
    // The stored name is appended behind the real profiles as a placeholder, so real entries keep
    // their indexes: A is 0, B is 1, Old is 2.
    QTRY_COMPARE_WITH_TIMEOUT(items(other), (QStringList{"A", "B", "Old"}), kWaitMs);
    QCOMPARE(other->currentText(), QStringLiteral("Old"));
    QVERIFY(invalid->isInvalid());
    QVERIFY(invalidShown(invalid.get()));
    QVERIFY(!child<QLabel>(invalid->propertyWidget(), "lblSceneInvalid")->isHidden());
    // The two faces look different: only the invalid one carries the sign.
    valid->pluginWidget()->resize(150, 108);
    invalid->pluginWidget()->resize(150, 108);
    QVERIFY(valid->pluginWidget()->grab().toImage() != invalid->pluginWidget()->grab().toImage());
    m_dispatcher->clear();
    for (const QString& type : {kKeyDown, kKeyUp, kAppTriggered})
        invalid->eventReceived(actionEvent(type), reply);
    // No command may follow, so the test has to wait out a fixed time before it looks at the empty
    // list.
    QTest::qWait(200);
    QVERIFY(m_dispatcher->named("remote.command.switch.dsp.profile").isEmpty());

    // Choosing A leaves the invalid state and stores A.
    QWidget* panel = invalid->propertyWidget();
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel));
    QSignalSpy sent(invalid.get(), &KXPlugin::eventSent);
    choose(other, 0);
    // The placeholder goes as soon as a real profile is chosen; the list holds only what the
    // application reported.
    QCOMPARE(items(other), (QStringList{"A", "B"}));
    QVERIFY(!invalid->isInvalid());
    QVERIFY(!invalidShown(invalid.get()));
    QVERIFY(child<QLabel>(panel, "lblSceneInvalid")->isHidden());
    QCOMPARE(sent.size(), 1);
    QCOMPARE(payloads(sent).first().value("profileId").toString(), QStringLiteral("1"));
    QCOMPARE(payloads(sent).first().value("profileName").toString(), QStringLiteral("A"));
    // The version travels in the event envelope beside the payload, not inside it.
    QCOMPARE(sent.first().first().toJsonObject().value("event").toObject().value("AppVersion").toString(),
             QStringLiteral("1.1.0"));
    // The same key that did nothing above now sends. The list was cleared before the three ignored
    // events, so the one entry comes from this event.
    invalid->eventReceived(actionEvent(kAppTriggered), reply);
    QTRY_COMPARE_WITH_TIMEOUT(m_dispatcher->named("remote.command.switch.dsp.profile").size(), 1, kWaitMs);
}

// A list without "dspProfiles", ids of other types, a case-different id.
void TestActionsSwitches::dspSwitchBadLists()
{
    auto stored = make<PluginSwitchDspProfile>(json(R"({"payload":{"profileId":"b","profileName":"Bee"}})"));
    auto fresh = make<PluginSwitchDspProfile>();
    // Replies are handed to response() directly, which allows shapes that the real handlers need
    // not produce. A missing list counts as an empty one, so only the placeholder with the stored
    // name remains.
    stored->response(json(R"({"task":"remote.command.update.dsp.profiles"})"));
    QCOMPARE(items(child<QComboBox>(stored->propertyWidget(), "cbSwitchDspProfile")), QStringList{"Bee"});
    QVERIFY(stored->isInvalid());
    fresh->response(json(R"({"task":"remote.command.update.dsp.profiles","dspProfiles":"x"})"));
    // A fresh action has no stored name, so its placeholder is an empty text; the list still has
    // one entry.
    QCOMPARE(items(child<QComboBox>(fresh->propertyWidget(), "cbSwitchDspProfile")), QStringList{""});
    QVERIFY(fresh->isInvalid());
    // Ids are compared with case, so "B" does not satisfy the stored "b". The entry with numbers
    // and the bare 5 are not skipped but give empty titles, which makes three entries plus the
    // placeholder "Bee".
    stored->response(json(R"({"task":"remote.command.update.dsp.profiles","dspProfiles":[{"title":"B","id":"B"},
        {"title":7,"id":3}, 5]})"));
    QVERIFY(stored->isInvalid());
    QCOMPARE(items(child<QComboBox>(stored->propertyWidget(), "cbSwitchDspProfile")),
             (QStringList{"B", "", "", "Bee"}));
    // A fresh action takes the first entry without storing it.
    QSignalSpy sent(fresh.get(), &KXPlugin::eventSent);
    fresh->response(json(R"({"task":"remote.command.update.dsp.profiles","dspProfiles":[{"title":"A","id":"1"}]})"));
    QVERIFY(!fresh->isInvalid());
    QCOMPARE(fresh->selectedProfileId(), QStringLiteral("1"));
    QVERIFY(sent.isEmpty());
    QJsonObject reply;
    fresh->eventReceived(actionEvent(kUpdateSettings), reply);
    // The selected id is "1", yet the written id is still empty: the automatic selection serves
    // the key but is not saved as the user's choice.
    QCOMPARE(payloads(sent).first().value("profileId").toString(), QString());
}

// Both switches share one base class, so the same steps run for each; only the category and the
// command names differ.
void TestActionsSwitches::profileSwitchList_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("update");
    QTest::newRow("hot-key") << OrvPluginCategories::kOrvaneMixerSwitchHotkeyProfile
                             << "remote.command.update.hotkey.profile";
    QTest::newRow("mixer") << OrvPluginCategories::kOrvaneMixerSwitchMixerProfile
                           << "remote.command.update.mixer.profile";
}

// The list from a reply, the stored id selected; a deleted target sends "";
// program selections send no settings, a user's choice one.
void TestActionsSwitches::profileSwitchList()
{
    QFETCH(QString, category);
    QFETCH(QString, update);
    std::unique_ptr<KXPlugin> made;
    // The action comes from the table of built-in classes, as a base class pointer. The cast below
    // holds because both categories in the data map to classes derived from
    // PluginSwitchProfileBase.
    for (const auto& row : BuiltInActionClasses::rows())
        if (row.category == category)
            made.reset(row.make());
    auto* action = static_cast<PluginSwitchProfileBase*>(made.get());
    // The spy is attached before init(), so settings sent while initialising or connecting would
    // be counted too.
    QSignalSpy sent(action, &KXPlugin::eventSent);
    action->init("sw", json(R"({"payload":{"version":1,"titlelist":["S"],"profileId":"p2"}})"));
    QVERIFY(greeted(action));
    const QString query = update == "remote.command.update.hotkey.profile" ? "remote.command.query.hotkey.profile"
                                                                          : "remote.command.query.mixer.profile";
    QTRY_VERIFY_WITH_TIMEOUT(!m_dispatcher->named(query).isEmpty(), kWaitMs);
    // The ids "p2" and "P2" differ only in case. The stored "p2" must select "Two", not "Three".
    // The additional "type" key of the first entry has no effect on the list.
    QJsonObject answer{{"task", query},
                       {"success", QJsonArray{QJsonObject{{"id", "p1"}, {"title", "One"}, {"type", "widgets"}},
                                              QJsonObject{{"id", "p2"}, {"title", "Two"}},
                                              QJsonObject{{"id", "P2"}, {"title", "Three"}}}}};
    action->response(answer);
    QWidget* panel = action->propertyWidget();
    auto* combo = child<QComboBox>(panel, "cbProfile");
    QCOMPARE(items(combo), (QStringList{"One", "Two", "Three"}));
    QCOMPARE(combo->currentText(), QStringLiteral("Two"));
    // "success" null keeps the list; missing empties it.
    action->response(QJsonObject{{"task", query}, {"success", QJsonValue()}});
    QCOMPARE(combo->count(), 3);
    // The target deleted elsewhere: no selection, the key sends "".
    answer["success"] = QJsonArray{QJsonObject{{"id", "p1"}, {"title", "One"}}};
    action->response(answer);
    // This switch adds no placeholder for a lost target, unlike the DSP switch; it simply has no
    // selection.
    QCOMPARE(combo->currentIndex(), -1);
    m_dispatcher->clear();
    QJsonObject reply;
    action->eventReceived(actionEvent(kAppTriggered), reply);
    QTRY_COMPARE_WITH_TIMEOUT(m_dispatcher->named(update),
                              QStringList{QStringLiteral(R"({"profileId":"","task":"%1"})").arg(update)}, kWaitMs);
    // Here the update-settings event sends nothing, whereas the DSP and knob switches answer it
    // with their settings.
    action->eventReceived(actionEvent(kUpdateSettings), reply);
    action->onSyncUI();
    QVERIFY(sent.isEmpty());
    // The stored id survives the loss of the target. Only the key's command takes the empty
    // selection, so the id can match again if the profile returns in a later list.
    QCOMPARE(action->profileId(), QStringLiteral("p2"));

    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel));
    // The field is drawn in its own dark colour on the panel's ground.
    QCOMPARE(combo->grab().toImage().pixelColor(4, combo->height() / 2), QColor(30, 30, 30));
    // The first settings event of the whole case comes from this choice, so the spy must hold
    // exactly one.
    choose(combo, 0);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(payloads(sent).first().value("profileId").toString(), QStringLiteral("p1"));
    action->response(QJsonObject{{"task", query}});
    QCOMPARE(combo->count(), 0);
}

// Compares what the two switches read with what they write; the record is filled during init(), so
// no waiting is needed.
void TestActionsSwitches::mixerSwitchPayload()
{
    // The hot-key switch writes no action title; the mixer's writes title 0.
    auto hotkey = make<PluginSwitchHotkeyProfile>(json(R"({"payload":{"offTitle":"A","offImagePath":"p.png",
        "profileId":"x"}})"));
    // One title only: a profile switch has a single state, whereas the microphone effect pads its
    // list to two.
    QCOMPARE(hotkey->record().titleList, QStringList{"A"});
    QCOMPARE(hotkey->payload().value("version").toInt(), 1);
    QVERIFY(!hotkey->payload().contains("actionTitle"));
    QCOMPARE(hotkey->payload().value("profileId").toString(), QStringLiteral("x"));
    auto mixer = make<PluginSwitchMixerProfile>(json(R"({"payload":{"version":1,"titlelist":["T"],
        "actionTitle":"Other"}})"));
    QCOMPARE(mixer->actionTitle(), QStringLiteral("Other"));
    // The stored "Other" is read but not written back; the first title "T" takes its place in the
    // payload.
    QCOMPARE(mixer->payload().value("actionTitle").toString(), QStringLiteral("T"));
    auto fresh = make<PluginSwitchMixerProfile>();
    QCOMPARE(fresh->record().iconList, QStringList{PluginSwitchMixerProfile::kIcon});
    QCOMPARE(faceTitle(fresh.get()), QStringLiteral("Switch"));
    QVERIFY(!fresh->pluginWidget()->findChild<QLabel*>("lblMaskInvalid")->isVisible());
}

void TestActionsSwitches::knobSwitchPlaceholder()
{
    // Filled before the action exists, since the action asks for the knob profiles by itself and
    // the handler takes them from the UI facade.
    m_ui->knobProfiles = {{"k1", "First"}, {"k2", "Second"}};
    auto knob = make<PluginSwitchKnobProfile>(json(R"({"payload":{"version":1,"titlelist":["K"],"profileId":"gone",
        "profileName":"Gone"}})"));
    QWidget* panel = knob->propertyWidget();
    auto* combo = child<QComboBox>(panel, "cbProfile");
    QTRY_COMPARE_WITH_TIMEOUT(items(combo), (QStringList{"First", "Second", "Gone"}), kWaitMs);
    QCOMPARE(combo->currentText(), QStringLiteral("Gone"));
    // The placeholder carries no data, which tells it apart from a real profile even if the titles
    // were equal.
    QVERIFY(!combo->currentData().isValid());
    QVERIFY(invalidShown(knob.get()));
    // With a placeholder the face carries the mark and the panel's error text stays empty. A lost
    // profile without a stored name is reported the other way round, as knobSwitchWithoutName()
    // shows.
    QCOMPARE(child<QLabel>(panel, "labProfileError")->text(), QString());
    QCOMPARE(panel->size(), QSize(970, 234));

    // Picking a real profile removes the placeholder, clears the mark and stores it.
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel));
    QSignalSpy sent(knob.get(), &KXPlugin::eventSent);
    choose(combo, 1);
    QCOMPARE(items(combo), (QStringList{"First", "Second"}));
    QVERIFY(!invalidShown(knob.get()));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(payloads(sent).first().value("profileId").toString(), QStringLiteral("k2"));
    QCOMPARE(payloads(sent).first().value("profileName").toString(), QStringLiteral("Second"));
    m_dispatcher->clear();
    QJsonObject reply;
    knob->eventReceived(actionEvent(kAppTriggered), reply);
    // The facade's record shows that the newly chosen id k2 was sent, not the stored "gone".
    QTRY_COMPARE_WITH_TIMEOUT(m_ui->calls.filter("switchKnobProfile"), QStringList{"switchKnobProfile(k2)"}, kWaitMs);
    // "success" null leaves the list.
    knob->response(json(R"({"task":"remote.command.query.knob.profile","success":null})"));
    QCOMPARE(combo->count(), 2);
}

// Without a stored name there is nothing to show as a placeholder: the list keeps its one real
// entry, nothing is selected, the face stays unmarked and the panel shows the error text.
void TestActionsSwitches::knobSwitchWithoutName()
{
    m_ui->knobProfiles = {{"k1", "First"}};
    auto knob = make<PluginSwitchKnobProfile>(json(R"({"payload":{"version":1,"profileId":"gone"}})"));
    auto* combo = child<QComboBox>(knob->propertyWidget(), "cbProfile");
    QTRY_COMPARE_WITH_TIMEOUT(combo->count(), 1, kWaitMs);
    QCOMPARE(combo->currentIndex(), -1);
    QVERIFY(!invalidShown(knob.get()));
    QCOMPARE(child<QLabel>(knob->propertyWidget(), "labProfileError")->text(),
             QStringLiteral("Invalid selection, please try again."));
    // The empty title list was padded: the face reads an empty title.
    QCOMPARE(knob->record().titleList, QStringList{""});
    QSignalSpy sent(knob.get(), &KXPlugin::eventSent);
    QJsonObject reply;
    knob->eventReceived(actionEvent(kUpdateSettings), reply);
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent.first().first().toJsonObject().value("event").toObject().value("AppVersion").toString(),
             QStringLiteral("1.1.0"));
    // The id that was not found is written back unchanged; a list without it does not erase the
    // user's setting.
    QCOMPARE(payloads(sent).first().value("profileId").toString(), QStringLiteral("gone"));
}

// The DSP and knob switches mark their faces while the command server is out
// of reach (the last case: the server goes away).
void TestActionsSwitches::marksWhileDisconnected()
{
    m_ui->knobProfiles = {{"k1", "First"}};
    auto knob = make<PluginSwitchKnobProfile>(json(R"({"payload":{"version":1,"profileId":"k1"}})"));
    auto dsp = make<PluginSwitchDspProfile>(json(R"({"payload":{"version":1,"profileId":"1"}})"));
    // Both actions must first reach the unmarked state. A mark that was there from the start would
    // make the final check pass without the server going away.
    QTRY_COMPARE_WITH_TIMEOUT(child<QComboBox>(knob->propertyWidget(), "cbProfile")->currentText(),
                              QStringLiteral("First"), kWaitMs);
    QVERIFY(subscribed("remote.subject.switch.dsp.profile"));
    m_rcc->sendSubjectMessage("remote.subject.switch.dsp.profile",
                              json(R"({"task":"remote.command.update.dsp.profiles","dspProfiles":[{"title":"A","id":"1"}]})"));
    QTRY_VERIFY_WITH_TIMEOUT(!invalidShown(dsp.get()), kWaitMs);
    QVERIFY(!invalidShown(knob.get()));
    // The host's plain pointer is cleared before the server is destroyed, so the handlers that use
    // the host do not find a dangling one.
    m_host->server = nullptr;
    m_rcc.reset();
    // The actions learn of the loss through their closed connections, which takes a moment, hence
    // the polling. Profiles and ids are still valid, so the marks can come only from the lost
    // connection.
    QTRY_VERIFY_WITH_TIMEOUT(invalidShown(dsp.get()) && invalidShown(knob.get()), kWaitMs);
}

// With Qt Widgets in use this macro creates a QApplication, which the faces and panels need. The
// .moc file is included below because the Q_OBJECT class is declared in this source file and not
// in a header.
QTEST_MAIN(TestActionsSwitches)
#include "tst_actions_switches.moc"
