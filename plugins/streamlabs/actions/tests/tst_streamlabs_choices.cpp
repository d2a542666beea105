// The Streamlabs source visibility and audio mute actions over real loopback
// connections: each action's agent talks to the application's command server,
// on which the Streamlabs service is registered, and the service to the fake
// Streamlabs Desktop. The tests read what the fake records, the panels'
// combo boxes and labels and the faces' labels.

#include "../../tests/StreamlabsTestSupport.h"

#include "FakeStreamlabsDesktop.h"
#include "OrvClock.h"
#include "SlobsAgent.h"
#include "SlobsAudioWidget.h"
#include "SlobsSourceWidget.h"
#include "StreamlabsService.h"
#include "constants/KxRemoteCommands.h"
#include "constants/OrvKxPluginEventType.h"
#include "remote/RemoteCommandController.h"
#include "remote/RemoteCommandServices.h"
#include "widgets/OrvTooltipButton.h"

#include <QtCore/QJsonArray>
#include <QtCore/QLoggingCategory>
#include <QtCore/QTranslator>
#include <QtGui/QStandardItemModel>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <memory>

using namespace StreamlabsTest;
using namespace SlobsAgentPrivate;
using namespace OrvKxPluginEventType;

namespace {

// The same token goes to the fake through setToken and to the service through connectSlobs, so
// both ends of the connection agree on it.
const QString kToken = QStringLiteral("slobs-choices-token-7c1e");
const QByteArray kSecret = QByteArrayLiteral("streamlabs-choices-test-secret");

// Holds the whole chain for one test: fake, command server and service. Members are destroyed in
// reverse order, so the service goes before the controller it was given and before the fake it
// connects to. A test declares its Rig ahead of its actions, so those are destroyed first, while
// the service is still up.
struct Rig
{
    Rig()
    {
        fake.setToken(kToken);
        // A failure here is only recorded, because the constructor can't end the test that builds
        // the Rig. Each test therefore checks ok first. If listen fails, rcc.init is skipped by
        // the short circuit, while the service is still initialised.
        ok = fake.listen() && rcc.init();
        service.init(&rcc);
    }
    ~Rig()
    {
        // Runs in the destructor body, before any member is destroyed, so the service closes its
        // connection and deinitialises while rcc and fake still exist.
        service.closeSlobs();
        service.deinit();
    }
    // Connects the service and waits for its initial queries.
    bool authorize()
    {
        // Scenes and audio sources have to be set on the fake before this call, because the
        // initial queries read them.
        service.connectSlobs(kToken, fake.port());
        // Waits on what the fake has received, with a lower bound so that extra requests do no
        // harm. With fewer than 20 requests inside kWaitMs it returns false, and the caller's
        // QVERIFY ends the test.
        return QTest::qWaitFor([&] { return fake.requests().size() >= 20; }, kWaitMs);
    }

    FakeStreamlabsDesktop fake;
    RemoteCommandController rcc{nullptr, nullptr, kSecret};
    StreamlabsService service;
    bool ok = false;
};

// Wraps an event type in the envelope an action receives from its host. The target is the same
// "slot-1" that the tests pass to init.
QJsonObject hostEvent(const QString& type)
{
    return QJsonObject{{kFieldTarget, "slot-1"}, {kFieldEvent, QJsonObject{{kFieldType, type}}}};
}

// Looks a label up by object name in the action's face. The result is null if no such label
// exists, and the two helpers below dereference it unchecked, so renaming a label in the face
// means changing the name here too.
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
    // isVisibleTo tells whether the label would show if the face did. Plain isVisible would be
    // false for as long as the face itself is not on screen.
    return faceLabel(action, "lblMaskInvalid")->isVisibleTo(action->pluginWidget());
}

// Picks the settings payloads out of everything the action sent to its host, oldest first. An
// empty result means the action has not asked for anything to be saved, which several tests rely
// on.
QList<QJsonObject> settingsOf(const QSignalSpy& spy)
{
    QList<QJsonObject> out;
    for (const QList<QVariant>& args : spy) {
        const QJsonObject event = args.at(0).toJsonObject().value(kFieldEvent).toObject();
        if (event.value(kFieldType).toString() == kSetSettingsEvent)
            out.append(event.value(kFieldPayload).toObject());
    }
    return out;
}

// A combo box has no direct query for a disabled entry, so this asks the item in its model. The
// index must be an existing row, since item() returns null for others; the tests check the count
// first.
bool itemEnabled(QComboBox* box, int index)
{
    auto* model = qobject_cast<QStandardItemModel*>(box->model());
    return model && model->item(index)->isEnabled();
}

// Counts over all captured lines, which may include those of earlier tests. Callers take a count
// before the step they examine and compare it with the count afterwards instead of expecting an
// absolute number.
int countLogged(const QString& text)
{
    const QStringList lines = LogCapture::lines();
    return int(std::count_if(lines.begin(), lines.end(), [&](const QString& l) { return l.contains(text); }));
}

// A scene node as the fake serves it, also used as the body of an "itemUpdated" event. id and
// itemId are separate parameters so that a test can make them differ. The default scene is "S1",
// so a node placed in another scene has to name it.
QJsonObject node(const QString& id, const QString& itemId, const QString& sourceId, const QString& name, bool visible,
                 const QString& sceneId = QStringLiteral("S1"))
{
    return QJsonObject{{"id", id},           {"sceneItemId", itemId}, {"sourceId", sourceId}, {"name", name},
                       {"visible", visible}, {"sceneId", sceneId},    {"sceneNodeType", "item"}};
}

QJsonObject scene(const QString& id, const QString& name, const QJsonArray& nodes)
{
    return QJsonObject{{"id", id}, {"name", name}, {"nodes", nodes}};
}

QJsonObject audio(const QString& id, const QString& name, bool muted)
{
    return QJsonObject{{"sourceId", id}, {"name", name}, {"muted", muted}};
}

// An action initialised with initObject, once its first list push reached it.
template <typename T>
std::unique_ptr<T> started(const QJsonObject& initObject, QSignalSpy*& sent)
{
    // The action is owned by the caller through the returned pointer, the spy through the out
    // parameter. The spy is set even when null is returned, so callers wrap it in a unique_ptr
    // before they check the action; otherwise a failed check would leak it.
    auto action = std::make_unique<T>();
    // Both spies are attached before init, because an action can already send its settings inside
    // init, as the legacy payload tests show.
    sent = new QSignalSpy(action.get(), &KXPlugin::eventSent);
    QSignalSpy toFace(action.get(), &BaseSlobsWidget::sendToDisplayView);
    action->init(QStringLiteral("slot-1"), initObject);
    // A list push is recognised by a "task" that starts with "onQuery". An empty list counts too,
    // so the wait also ends for a service that has no sources. The settings of a new action may
    // come later, so tests that need them wait again.
    if (!QTest::qWaitFor([&] {
            for (const QList<QVariant>& args : toFace) {
                if (args.at(0).toJsonObject().value("task").toString().startsWith(QLatin1String("onQuery")))
                    return true;
            }
            return false;
        }, kWaitMs))
        return nullptr;
    return action;
}

// Triggers the action as the host would and returns the "success" it reports. True does not mean
// that a request went out: the press without a service in sourceLegacyPayload succeeds as well.
// Tests that expect a request wait for it on the fake.
bool press(BaseSlobsWidget* action)
{
    QJsonObject out;
    action->eventReceived(hostEvent(kAppTriggeredEvent), out);
    return out.value("success").toBool();
}

} // namespace

class TestStreamlabsChoices : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void sourceToggleAndItsEvent();
    void sourceSceneWithoutNodesSendsNothing();
    void sourceIdDiffersFromSceneItemId();
    void sourceMissingStoredChoices();
    void sourceLegacyPayload();

    void muteNewActionPressAndEvent();
    void muteEmptyListWhileStored();
    void muteMissingSourceAndLoginPane();
    void muteLegacyPayload_data();
    void muteLegacyPayload();

private:
    // A member and not a local, because installTranslator keeps only the pointer and does not take
    // ownership. It has to live for all the tests.
    QTranslator m_translator;
};

void TestStreamlabsChoices::initTestCase()
{
    LogCapture::install();
    // The debug output of this category is switched on so that its lines reach the capture
    // installed above, where countLogged looks for them.
    QLoggingCategory::setFilterRules(QStringLiteral("orv.streamlabs.debug=true"));
    OrvClock::setScale(0.02);
    QVERIFY(m_translator.load(QStringLiteral(":/Streamlabs/language_en_US.qm")));
    QCoreApplication::installTranslator(&m_translator);
}

void TestStreamlabsChoices::sourceToggleAndItsEvent()
{
    Rig rig;
    QVERIFY(rig.ok);
    // One visible and one hidden item let the test see both directions of the toggle. The second
    // scene is empty and only adds to the scene count.
    rig.fake.setScenes(QJsonArray{scene("S1", "One", QJsonArray{node("i1", "i1", "src1", "Camera", true),
                                                                 node("i2", "i2", "src2", "Mic", false)}),
                                  scene("S2", "Two", QJsonArray())});
    QVERIFY(rig.authorize());
    QSignalSpy* spy = nullptr;
    auto action = started<SlobsSourceWidget>(QJsonObject(), spy);
    std::unique_ptr<QSignalSpy> sent(spy);
    QVERIFY(action);

    // A new action picks the first scene and its first item, and saves them.
    QVERIFY(QTest::qWaitFor([&] { return !settingsOf(*sent).isEmpty(); }, kWaitMs));
    const QJsonObject payload = settingsOf(*sent).last();
    QCOMPARE(payload.value("scene_id").toString(), QStringLiteral("S1"));
    QCOMPARE(payload.value("scene_name").toString(), QStringLiteral("One"));
    QCOMPARE(payload.value("scene_item_id").toString(), QStringLiteral("i1"));
    QCOMPARE(payload.value("scene_item_name").toString(), QStringLiteral("Camera"));
    QCOMPARE(payload.value("version").toInt(), 2);
    auto* panel = static_cast<SlobsSourcePropertyView*>(action->propertyWidget());
    QCOMPARE(panel->sceneList()->count(), 2);
    QCOMPARE(panel->itemList()->count(), 2);
    QCOMPARE(panel->itemList()->currentText(), QStringLiteral("Camera"));
    // The title follows the item's visibility: "Source" while it is visible, "Closing" while it is
    // hidden. It is waited for because the state reaches the face asynchronously.
    QVERIFY(QTest::qWaitFor([&] { return faceTitle(action.get()) == QLatin1String("Source"); }, kWaitMs));
    QVERIFY(!faceInvalid(action.get()));

    // The press hides the visible item.
    QVERIFY(press(action.get()));
    QVERIFY(QTest::qWaitFor([&] { return rig.fake.requestsOf("setVisibility").size() == 1; }, kWaitMs));
    const FakeStreamlabsDesktop::Request request = rig.fake.requestsOf("setVisibility").at(0);
    QCOMPARE(request.resource, QStringLiteral("SceneItem[\"S1\", \"i1\", \"src1\"]"));
    // The press sends the opposite of the last known state: Camera is visible (true), so the
    // argument is false.
    QCOMPARE(request.args, QJsonArray({false}));
    QCOMPARE(faceTitle(action.get()), QStringLiteral("Source")); // nothing changes locally

    // Streamlabs Desktop's item update turns the face off.
    QVERIFY(rig.fake.sendEvent("itemUpdated", node("i1", "i1", "src1", "Camera", false)));
    QVERIFY(QTest::qWaitFor([&] { return faceTitle(action.get()) == QLatin1String("Closing"); }, kWaitMs));
    QVERIFY(!faceInvalid(action.get()));

    // The user's choice of the second item is stored.
    const int before = int(settingsOf(*sent).size());
    // Setting the index from code emits the combo box's change signal at once, so the new settings
    // can be checked on the next line without a wait.
    panel->itemList()->setCurrentIndex(1);
    QCOMPARE(settingsOf(*sent).size(), before + 1);
    QCOMPARE(settingsOf(*sent).last().value("scene_item_id").toString(), QStringLiteral("i2"));
    QCOMPARE(action->itemId(), QStringLiteral("i2"));
    QVERIFY(press(action.get()));
    QVERIFY(QTest::qWaitFor([&] { return rig.fake.requestsOf("setVisibility").size() == 2; }, kWaitMs));
    // i2 was listed with visible false, so this press sends true. That shows the state is taken
    // from the newly chosen item and not from i1.
    QCOMPARE(rig.fake.requestsOf("setVisibility").at(1).args, QJsonArray({true}));
}

void TestStreamlabsChoices::sourceSceneWithoutNodesSendsNothing()
{
    Rig rig;
    QVERIFY(rig.ok);
    rig.fake.setScenes(QJsonArray{scene("S1", "One", QJsonArray{node("i1", "i1", "src1", "Camera", true)}),
                                  scene("S2", "Two", QJsonArray())});
    QVERIFY(rig.authorize());
    QSignalSpy* spy = nullptr;
    auto action = started<SlobsSourceWidget>(QJsonObject(), spy);
    std::unique_ptr<QSignalSpy> sent(spy);
    QVERIFY(action);
    QVERIFY(QTest::qWaitFor([&] { return !settingsOf(*sent).isEmpty(); }, kWaitMs));
    const int before = int(settingsOf(*sent).size());
    auto* panel = static_cast<SlobsSourcePropertyView*>(action->propertyWidget());
    // The empty scene offers no item to go with it. The panel's item list empties, but the stored
    // pair stays S1 and i1, so the action never holds a scene from one choice and an item from
    // another.
    panel->sceneList()->setCurrentIndex(1);
    QCOMPARE(panel->itemList()->count(), 0);
    QCOMPARE(settingsOf(*sent).size(), before);
    QCOMPARE(action->sceneId(), QStringLiteral("S1"));
    QCOMPARE(action->itemId(), QStringLiteral("i1"));
}

// A node whose "id" is not its "sceneItemId": chosen, shown and toggled by
// its scene-item id, with its own source id.
void TestStreamlabsChoices::sourceIdDiffersFromSceneItemId()
{
    Rig rig;
    QVERIFY(rig.ok);
    // All three ids differ, so a mix-up shows. The expected resource below contains "si-7" and
    // "src7", and "n-7" must not appear in it.
    rig.fake.setScenes(QJsonArray{scene("S1", "One", QJsonArray{node("n-7", "si-7", "src7", "Overlay", true)})});
    QVERIFY(rig.authorize());
    QSignalSpy* spy = nullptr;
    auto action = started<SlobsSourceWidget>(QJsonObject(), spy);
    std::unique_ptr<QSignalSpy> sent(spy);
    QVERIFY(action);
    QVERIFY(QTest::qWaitFor([&] { return !settingsOf(*sent).isEmpty(); }, kWaitMs));
    QCOMPARE(settingsOf(*sent).last().value("scene_item_id").toString(), QStringLiteral("si-7"));
    QVERIFY(QTest::qWaitFor([&] { return faceTitle(action.get()) == QLatin1String("Source"); }, kWaitMs));
    QVERIFY(!faceInvalid(action.get()));
    QVERIFY(press(action.get()));
    QVERIFY(QTest::qWaitFor([&] { return rig.fake.requestsOf("setVisibility").size() == 1; }, kWaitMs));
    QCOMPARE(rig.fake.requestsOf("setVisibility").at(0).resource, QStringLiteral("SceneItem[\"S1\", \"si-7\", \"src7\"]"));
    QCOMPARE(rig.fake.requestsOf("setVisibility").at(0).args, QJsonArray({false}));
}

void TestStreamlabsChoices::sourceMissingStoredChoices()
{
    Rig rig;
    QVERIFY(rig.ok);
    rig.fake.setScenes(QJsonArray{scene("S1", "One", QJsonArray{node("i1", "i1", "src1", "Camera", true)})});
    QVERIFY(rig.authorize());

    // A stored item that left its scene: disabled last entry, the warning,
    // the mark; the press sends "visible" true (not found: hidden) without
    // a source id.
    const QJsonObject stored{{"version", 2},           {"titlelist", QJsonArray{"Closing", "Source"}},
                             {"iconlist", QJsonArray{"a", "b"}}, {"scene_id", "S1"},
                             {"scene_name", "One"},     {"scene_item_id", "gone"},
                             {"scene_item_name", "Old cam"}};
    QSignalSpy* spy = nullptr;
    // The stored object goes under "payload", as the host hands over saved settings, so the action
    // starts from a choice instead of picking the first item.
    auto action = started<SlobsSourceWidget>(QJsonObject{{"payload", stored}}, spy);
    std::unique_ptr<QSignalSpy> sent(spy);
    QVERIFY(action);
    auto* panel = static_cast<SlobsSourcePropertyView*>(action->propertyWidget());
    // Two entries are the listed Camera plus the stored item, which is appended under its saved
    // name so that the panel can still show what was chosen.
    QVERIFY(QTest::qWaitFor([&] { return panel->itemList()->count() == 2; }, kWaitMs));
    QCOMPARE(panel->itemList()->currentIndex(), 1);
    QCOMPARE(panel->itemList()->currentText(), QStringLiteral("Old cam"));
    QVERIFY(!itemEnabled(panel->itemList(), 1));
    // Grey in the closed box as in the list; the listed scene above it not.
    QVERIFY(drawsTextAt(panel->itemList(), kStaleTextLevel));
    QVERIFY(drawsTextAt(panel->sceneList(), kListedTextLevel));
    QCOMPARE(panel->warningLabel()->text(), QStringLiteral("Invalid selection, please try again."));
    QVERIFY(QTest::qWaitFor([&] { return faceInvalid(action.get()); }, kWaitMs));
    QCOMPARE(faceTitle(action.get()), QStringLiteral("Closing"));
    // Finding the stored item missing must not replace it: nothing is saved until the user
    // chooses, so the choice is still there if the item comes back.
    QVERIFY(settingsOf(*sent).isEmpty());
    QVERIFY(press(action.get()));
    QVERIFY(QTest::qWaitFor([&] { return rig.fake.requestsOf("setVisibility").size() == 1; }, kWaitMs));
    QCOMPARE(rig.fake.requestsOf("setVisibility").at(0).resource, QStringLiteral("SceneItem[\"S1\", \"gone\", \"\"]"));
    QCOMPARE(rig.fake.requestsOf("setVisibility").at(0).args, QJsonArray({false}));

    // A stored scene that is gone: disabled scene entry, no items, the log line.
    const int warnings = countLogged("unable to refresh scene item list");
    // Only the scene id and name change. The item stays "gone", but with no scene to look in it
    // can't be listed at all, so the item box is empty here instead of holding a disabled entry.
    QJsonObject otherScene = stored;
    otherScene.insert("scene_id", "S9");
    otherScene.insert("scene_name", "Nine");
    QSignalSpy* spy2 = nullptr;
    auto second = started<SlobsSourceWidget>(QJsonObject{{"payload", otherScene}}, spy2);
    std::unique_ptr<QSignalSpy> sent2(spy2);
    QVERIFY(second);
    auto* panel2 = static_cast<SlobsSourcePropertyView*>(second->propertyWidget());
    QVERIFY(QTest::qWaitFor([&] { return panel2->sceneList()->count() == 2; }, kWaitMs));
    QCOMPARE(panel2->sceneList()->currentText(), QStringLiteral("Nine"));
    QVERIFY(!itemEnabled(panel2->sceneList(), 1));
    QVERIFY(drawsTextAt(panel2->sceneList(), kStaleTextLevel));
    QCOMPARE(panel2->itemList()->count(), 0);
    // Compared with "greater than" because the line may be logged more than once, for example when
    // lists are refreshed again.
    QVERIFY(countLogged("unable to refresh scene item list") > warnings);
    QVERIFY(faceInvalid(second.get()));
    QVERIFY(settingsOf(*sent2).isEmpty());
}

void TestStreamlabsChoices::sourceLegacyPayload()
{
    // No Rig is needed: the conversion of old settings happens inside init, so the results are
    // checked right after it without waiting.
    SlobsSourceWidget action;
    QSignalSpy sent(&action, &KXPlugin::eventSent);
    // The old form has no "version" and keeps the item under "item_id". It becomes version 2 with
    // the item under "scene_item_id", and both names, which the old form lacks, become "UNKNOWN".
    action.init(QStringLiteral("slot-1"), QJsonObject{{"payload", QJsonObject{{"scene_id", "S1"}, {"item_id", "i4"}}}});
    QCOMPARE(action.sceneId(), QStringLiteral("S1"));
    QCOMPARE(action.sceneName(), QStringLiteral("UNKNOWN"));
    QCOMPARE(action.itemId(), QStringLiteral("i4"));
    QCOMPARE(action.itemName(), QStringLiteral("UNKNOWN"));
    const QList<QJsonObject> payloads = settingsOf(sent);
    // The converted settings are sent back to the host exactly once, so that the next start
    // already finds the new form.
    QCOMPARE(payloads.size(), 1);
    QCOMPARE(payloads.at(0).value("version").toInt(), 2);
    QCOMPARE(payloads.at(0).value("scene_item_id").toString(), QStringLiteral("i4"));
    QCOMPARE(payloads.at(0).value("scene_item_name").toString(), QStringLiteral("UNKNOWN"));
    // Without an authorised service the press sends nothing and says so.
    const int lines = countLogged("[APP EVENT][APP Triggered]");
    QVERIFY(press(&action));
    QCOMPARE(countLogged("[APP EVENT][APP Triggered]"), lines + 1);
}

void TestStreamlabsChoices::muteNewActionPressAndEvent()
{
    Rig rig;
    QVERIFY(rig.ok);
    // One source of each state: A is not muted and is picked as the first entry, while B is muted
    // and serves the change of choice at the end.
    rig.fake.setAudioSources(QJsonArray{audio("A", "Desktop", false), audio("B", "Mic", true)});
    QVERIFY(rig.authorize());
    QSignalSpy* spy = nullptr;
    auto action = started<SlobsAudioWidget>(QJsonObject(), spy);
    std::unique_ptr<QSignalSpy> sent(spy);
    QVERIFY(action);
    QVERIFY(QTest::qWaitFor([&] { return !settingsOf(*sent).isEmpty(); }, kWaitMs));
    const QJsonObject payload = settingsOf(*sent).last();
    QCOMPARE(payload.value("audio_source_id").toString(), QStringLiteral("A"));
    QCOMPARE(payload.value("audio_source_name").toString(), QStringLiteral("Desktop"));
    // The order matters: the first title belongs to the unmuted state and the second to the muted
    // one, as the face checks below show. The icons follow the same order.
    QCOMPARE(payload.value("titlelist").toArray(), QJsonArray({"Unmute", "Mute"}));
    QCOMPARE(payload.value("iconlist").toArray(),
             QJsonArray({":/Streamlabs/images/slobs_mute_off.png", ":/Streamlabs/images/slobs_mute_on.gif"}));
    QVERIFY(QTest::qWaitFor([&] { return !faceInvalid(action.get()); }, kWaitMs));
    QCOMPARE(faceTitle(action.get()), QStringLiteral("Unmute"));
    auto* panel = static_cast<SlobsAudioPropertyView*>(action->propertyWidget());
    QCOMPARE(panel->audioList()->count(), 2);
    QCOMPARE(panel->collectionTip()->property("gaV4Lab").toString(), QStringLiteral("LAB_TIP_SLOBS_COLLECTION_SWITCH"));
    QVERIFY(qobject_cast<OrvTooltipButton*>(panel->collectionTip()));

    QVERIFY(press(action.get()));
    QVERIFY(QTest::qWaitFor([&] { return rig.fake.requestsOf("setMuted").size() == 1; }, kWaitMs));
    QCOMPARE(rig.fake.requestsOf("setMuted").at(0).resource, QStringLiteral("AudioSource[\"A\"]"));
    // A is not muted, so the press asks for true. The face still reads "Unmute" on the next line,
    // because it changes only when the update event arrives.
    QCOMPARE(rig.fake.requestsOf("setMuted").at(0).args, QJsonArray({true}));
    QCOMPARE(faceTitle(action.get()), QStringLiteral("Unmute"));

    QVERIFY(rig.fake.sendEvent("sourceUpdated", QJsonObject{{"sourceId", "A"}, {"name", "Desktop"}, {"muted", true},
                                                            {"audio", true}}));
    QVERIFY(QTest::qWaitFor([&] { return faceTitle(action.get()) == QLatin1String("Mute"); }, kWaitMs));
    // The update refreshes the source's state but must leave the panel's selection alone.
    QCOMPARE(panel->audioList()->currentText(), QStringLiteral("Desktop"));
    QVERIFY(press(action.get()));
    QVERIFY(QTest::qWaitFor([&] { return rig.fake.requestsOf("setMuted").size() == 2; }, kWaitMs));
    // After the event A counts as muted, so the same press now sends false.
    QCOMPARE(rig.fake.requestsOf("setMuted").at(1).args, QJsonArray({false}));

    // The user's choice of B is stored.
    const int before = int(settingsOf(*sent).size());
    panel->audioList()->setCurrentIndex(1);
    QCOMPARE(settingsOf(*sent).size(), before + 1);
    QCOMPARE(settingsOf(*sent).last().value("audio_source_id").toString(), QStringLiteral("B"));
    // B's muted state came with the list, so the face switches to "Mute" at once, without another
    // event.
    QCOMPARE(faceTitle(action.get()), QStringLiteral("Mute"));
}

void TestStreamlabsChoices::muteEmptyListWhileStored()
{
    Rig rig;
    QVERIFY(rig.ok);
    // No audio sources are set on the fake, so the service is authorised but its list is empty.
    QVERIFY(rig.authorize());
    const int warnings = countLogged("FIXME: No audio source found in the list");
    QSignalSpy* spy = nullptr;
    auto action = started<SlobsAudioWidget>(
        QJsonObject{{"payload", QJsonObject{{"version", 2}, {"audio_source_id", "A"}, {"audio_source_name", "Desktop"}}}},
        spy);
    std::unique_ptr<QSignalSpy> sent(spy);
    QVERIFY(action);
    auto* panel = static_cast<SlobsAudioPropertyView*>(action->propertyWidget());
    // With an empty list the stored source is not added as a disabled entry, unlike in
    // muteMissingSourceAndLoginPane, where another source is listed. The panel shows the launch
    // text and the button instead.
    QCOMPARE(panel->audioList()->count(), 0);
    QCOMPARE(panel->warningLabel()->text(), QStringLiteral("Launch Streamlabs Desktop"));
    // isHidden reports only whether the widget itself was hidden, so the check holds even though
    // the panel is not on screen.
    QVERIFY(!panel->warningLabel()->isHidden());
    QVERIFY(!panel->findChild<QPushButton*>("btnGoAuth")->isHidden());
    QVERIFY(countLogged("FIXME: No audio source found in the list") > warnings);
    // The empty list must not wipe the stored source, which may well be listed again later.
    QVERIFY(settingsOf(*sent).isEmpty());
    QVERIFY(faceInvalid(action.get()));
}

void TestStreamlabsChoices::muteMissingSourceAndLoginPane()
{
    Rig rig;
    QVERIFY(rig.ok);
    rig.fake.setAudioSources(QJsonArray{audio("B", "Mic", true)});
    QVERIFY(rig.authorize());
    QSignalSpy* spy = nullptr;
    auto action = started<SlobsAudioWidget>(
        QJsonObject{{"payload", QJsonObject{{"version", 2}, {"audio_source_id", "A"}, {"audio_source_name", "Desktop"}}}},
        spy);
    std::unique_ptr<QSignalSpy> sent(spy);
    QVERIFY(action);
    auto* panel = static_cast<SlobsAudioPropertyView*>(action->propertyWidget());
    // Two entries are the listed Mic and, after it, the stored Desktop. No wait is needed, since
    // started returns only after the first list push.
    QCOMPARE(panel->audioList()->count(), 2);
    QCOMPARE(panel->audioList()->currentIndex(), 1);
    QCOMPARE(panel->audioList()->currentText(), QStringLiteral("Desktop"));
    QVERIFY(!itemEnabled(panel->audioList(), 1));
    QVERIFY(drawsTextAt(panel->audioList(), kStaleTextLevel));
    QCOMPARE(panel->warningLabel()->text(), QStringLiteral("Invalid selection, please try again."));
    QVERIFY(QTest::qWaitFor([&] { return faceInvalid(action.get()); }, kWaitMs));
    QVERIFY(settingsOf(*sent).isEmpty());
    // The stored source is muted (not found: not muted).
    QVERIFY(press(action.get()));
    QVERIFY(QTest::qWaitFor([&] { return rig.fake.requestsOf("setMuted").size() == 1; }, kWaitMs));
    QCOMPARE(rig.fake.requestsOf("setMuted").at(0).resource, QStringLiteral("AudioSource[\"A\"]"));
    QCOMPARE(rig.fake.requestsOf("setMuted").at(0).args, QJsonArray({true}));

    // Authorised without a port: the login pane shows.
    panel->onStreamlabsStateChanged(true, true, 0);
    QCOMPARE(panel->warningLabel()->text(), QStringLiteral("Launch Streamlabs Desktop"));
    QVERIFY(!panel->warningLabel()->isHidden());
}

// Each row gives the object that the test wraps in one more "payload", so "inner" means the second
// level. The first row reaches init as payload, payload, audioSource "x".
void TestStreamlabsChoices::muteLegacyPayload_data()
{
    QTest::addColumn<QJsonObject>("payload");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::newRow("inner source") << QJsonObject{{"payload", QJsonObject{{"audioSource", "x"}}}} << "x" << "UNKNOWN";
    QTest::newRow("inner name") << QJsonObject{{"payload", QJsonObject{{"audioSource", "x"}, {"audio_source_name", "Mic"}}}}
                                << "x" << "Mic";
    // Here "audioSource" sits one level too high and is ignored. With no inner object at all, both
    // id and name come out empty, not "UNKNOWN".
    QTest::newRow("no inner payload") << QJsonObject{{"audioSource", "y"}} << "" << "";
    // The inner key exists but holds a number. It acts like an empty object: the id is empty, and
    // the missing name becomes "UNKNOWN".
    QTest::newRow("inner not an object") << QJsonObject{{"payload", 5}} << "" << "UNKNOWN";
}

void TestStreamlabsChoices::muteLegacyPayload()
{
    QFETCH(QJsonObject, payload);
    QFETCH(QString, id);
    QFETCH(QString, name);
    SlobsAudioWidget action;
    QSignalSpy sent(&action, &KXPlugin::eventSent);
    // Adds the outer "payload" level around the row's object. The conversion is finished when init
    // returns, so this test needs neither a Rig nor a wait.
    action.init(QStringLiteral("slot-1"), QJsonObject{{"payload", payload}});
    QCOMPARE(action.sourceId(), id);
    QCOMPARE(action.sourceName(), name);
    const QList<QJsonObject> payloads = settingsOf(sent);
    // Every row saves exactly once, even those that yield an empty id, and what is saved matches
    // what the action itself reports.
    QCOMPARE(payloads.size(), 1);
    QCOMPARE(payloads.at(0).value("version").toInt(), 2);
    QCOMPARE(payloads.at(0).value("audio_source_id").toString(), id);
    QCOMPARE(payloads.at(0).value("audio_source_name").toString(), name);
}

// Supplies main with the application object the widgets need. The moc file has to be included
// after it because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestStreamlabsChoices)
#include "tst_streamlabs_choices.moc"
