// The relay between placed actions and the hot-key store (events for an
// action, an action's settings requests, the store asking an action for its
// settings) and the plug-in information service.
#include "HotkeyStoreFixture.h"
#include "LoggedLines.h"

#include "constants/KxProfileTasks.h"
#include "constants/OrvKxPluginEventType.h"
#include "profiles/profileservices/HotkeyProfileControllerImpl.h"
#include "profiles/profileservices/PluginInfoQueryService.h"
#include "tasks/PluginTaskCommand.h"

#include <QtCore/QJsonArray>
#include <QtTest/QtTest>

using namespace HotkeyStoreFixture;
using namespace OrvKxPluginEventType;

namespace {

// Each expected reply below carries this name under "task": the controller writes the task's name
// into the result beside what it takes from the action's answer.
const QString kTask = KxProfileTasks::kSentEventToPlugin;

// Adds to the fixture's action() what the relay tests read back. w = 2 and layout = 3 are chosen
// to differ from the 0 of a fresh record, so informationService can tell a stored value from a
// default. The height is not set here and is expected to read as 1.
QVariantMap placed(const QString& id, const QString& category, int page, const QByteArray& payload)
{
    QVariantMap entry = action(id, category);
    entry.insert("page", page);
    entry.insert("w", 2);
    entry.insert("layout", 3);
    // Without a payload the key is left out instead of being stored empty. k2 depends on this: a
    // get request for it must still be answered, with an empty object.
    if (!payload.isEmpty())
        entry.insert("payload", payload);
    return entry;
}

// Profile p1 (current, placed on the device) with k1, k2 and a multi-action
// step m1; p2 with o1.
void startWithActions(Setup& setup)
{
    // The file names no current profile; the switch task below makes p1 current. m1 is placed on
    // page -99, and informationService expects isMultiAction to be set for it but not for k1 on
    // page 2.
    writeStoreFile(103, "", {{"p1", "One", "widgets",
                              {placed("k1", "c.key", 2, R"({"v":1})"), placed("k2", "c.key2", 0, {}),
                               placed("m1", "c.multi", -99, R"({"step":1})")}},
                             {"p2", "Two", "widgets", {placed("o1", "c.key", 2, {})}}});
    setup.start();
    setup.run(KxProfileTasks::kSwitchHotkeyProfile, {{"id", "p1"}});
}

// The stored payloads of a profile's actions by action id, as the store
// file holds them now.
QMap<QString, QJsonObject> storedPayloadsOf(const QString& profileId)
{
    QMap<QString, QJsonObject> payloads;
    const int profiles = storedValue("ProfileGroup/ProfileArray/size").toInt();
    for (int p = 0; p < profiles; ++p) {
        if (storedValue(QStringLiteral("ProfileGroup/ProfileArray/%1/profile_id").arg(p + 1)).toString() != profileId)
            continue;
        const QStringList ids = storedActionIds(p);
        // An id listed twice in one profile would keep only its last payload, so a check of the
        // map's size also checks that the ids differ.
        for (int a = 0; a < ids.size(); ++a)
            payloads.insert(ids[a], storedPayload(p, a));
    }
    return payloads;
}

// p0 holds a copy of p1's k1 (as an archive of p1 imported beside it
// leaves it), p1 holds k1 and k2, p2 holds o1.
void writeThreeProfiles(const QString& currentId)
{
    // The two k1 records carry different payloads, {"copy":1} and {"v":1}, so a test can see which
    // of them a message changed. p0 is written first, which makes it the first holder of k1 when
    // neither p0 nor p1 is current.
    writeStoreFile(103, currentId,
                   {{"p0", "Copy", "widgets", {placed("k1", "c.key", 2, R"({"copy":1})")}},
                    {"p1", "One", "widgets", {placed("k1", "c.key", 2, R"({"v":1})"), placed("k2", "c.key2", 0, {})}},
                    {"p2", "Two", "widgets", {placed("o1", "c.key", 2, {})}}});
}

// Puts the compared members into one object, so that a single QCOMPARE covers them together. A
// member that is not listed here goes unchecked.
QJsonObject fields(const PluginInfoObject& o)
{
    return QJsonObject{{"category", o.category}, {"w", o.w},           {"h", o.h},
                       {"layout", o.layout},     {"payload", o.payload}, {"multi", o.isMultiAction}};
}

} // namespace

// The tests share no state. Each builds its own Setup, and Qt Test calls a slot once for each row
// of the slot with the same name plus _data, so each row also starts from a new store. Most tests
// go through the controller and read the outcome from the fixture's record of sent events and from
// the store file; restoreStoresReportedSettings works on the store's Impl directly.
class TestProfilesRelay : public QObject
{
    Q_OBJECT

private slots:
    void eventTask_data();
    void eventTask();
    void settingsRequests();
    void malformedMessages_data();
    void malformedMessages();
    void saveWidgetSettings_data();
    void saveWidgetSettings();
    void restoreStoresReportedSettings();
    void restoredActionsStoreTheirSettings_data();
    void restoredActionsStoreTheirSettings();
    void settingsReachTheProfileThatHoldsTheAction_data();
    void settingsReachTheProfileThatHoldsTheAction();
    void informationService();
    void serviceOutlivesController();
};

// actionReply is what k1 answers when the event reaches it, and expected is the controller's whole
// result, so a member passed on by mistake fails the comparison.
void TestProfilesRelay::eventTask_data()
{
    PluginTaskCommand tasks;
    QTest::addColumn<QJsonObject>("task");
    QTest::addColumn<QJsonObject>("actionReply");
    QTest::addColumn<QJsonObject>("expected");
    // The action's "extra" does not reach the caller: of a key event's answer, only the success or
    // error member is passed on.
    QTest::newRow("key down") << tasks.keyDownEvent("k1") << QJsonObject{{"success", true}, {"extra", 1}}
                              << QJsonObject{{"task", kTask}, {"success", true}};
    // An answer with both members is reported as a failure, and its success is dropped.
    QTest::newRow("error wins over success") << tasks.keyUpEvent("k1")
                                             << QJsonObject{{"error", "bad"}, {"success", true}}
                                             << QJsonObject{{"task", kTask}, {"error", "bad"}};
    // An action that answers nothing is no error: the result then holds the task's name alone.
    QTest::newRow("silent action") << tasks.deviceDidConnect("k1") << QJsonObject() << QJsonObject{{"task", kTask}};
    // For a triggered action the slot and category come from the stored record. The action claims
    // "mine" for both, and the caller still gets "widget" and "c.key".
    QTest::newRow("triggered: the store's slot and category")
        << tasks.execPluginTask("k1") << QJsonObject{{"success", "ran"}, {"slot", "mine"}, {"category", "mine"}}
        << QJsonObject{{"task", kTask}, {"success", "ran"}, {"slot", "widget"}, {"category", "c.key"}};
    // o1 is placed in p2 while p1 is current. The result is an error without slot or category, yet
    // eventTask still counts one sent event for this row.
    QTest::newRow("triggered unknown target") << tasks.execPluginTask("o1") << QJsonObject()
                                              << QJsonObject{{"task", kTask}, {"error", "The target is invalid"}};
    // A task without a target gives the same error as an unknown one, and its param is still
    // handed on as it came.
    QTest::newRow("no target") << QJsonObject{{"task", kTask}, {"param", QJsonObject{{"event", QJsonObject{{"type", kKeyDownEvent}}}}}}
                               << QJsonObject() << QJsonObject{{"task", kTask}, {"error", "The target is invalid"}};
    // An event given as plain text is relayed too, and the action's success keeps its type: the
    // number 1 stays a number.
    QTest::newRow("event not an object")
        << QJsonObject{{"task", kTask}, {"param", QJsonObject{{"target", "k1"}, {"event", kAppTriggeredEvent}}}}
        << QJsonObject{{"success", 1}} << QJsonObject{{"task", kTask}, {"success", 1}};
}

// Checks three things for each row: the result, that the plug-in system got exactly one event
// equal to the task's param, and that relaying an event leaves the store file untouched.
void TestProfilesRelay::eventTask()
{
    QFETCH(QJsonObject, task);
    QFETCH(QJsonObject, actionReply);
    QFETCH(QJsonObject, expected);
    Setup setup;
    startWithActions(setup);
    // The answer is registered for k1 whatever the row's target is, so rows with another target or
    // none do not receive it.
    setup.plugins->replies.insert("k1", actionReply);
    // Read after startWithActions() has switched to p1, so that only the event itself could change
    // the bytes compared at the end.
    const QByteArray before = storeBytes();

    QJsonObject result;
    setup.controller->executeTask(task, result);
    QCOMPARE(result, expected);
    QCOMPARE(setup.plugins->sentEvents.size(), 1);
    QCOMPARE(setup.plugins->sentEvents.first(), task.value("param").toObject());
    QCOMPARE(storeBytes(), before);
}

// Follows the way back from an action to the store: a get request is answered by an event to the
// same action, while a set request replaces the stored payload and is not answered.
void TestProfilesRelay::settingsRequests()
{
    Setup setup;
    startWithActions(setup);
    // As the hub wires them.
    QObject::connect(setup.plugins.get(), &KxInterfacePluginSystem::eventSent, setup.controller.get(),
                     &KxProfileController::eventReceived);
    // Undefined stands for "no payload member at all". It has to differ from an empty object,
    // which is a valid set request that clears the settings.
    const auto request = [&](const QString& target, const QString& type, const QJsonValue& payload = QJsonValue::Undefined) {
        QJsonObject event{{kFieldType, type}};
        if (!payload.isUndefined())
            event.insert(kFieldPayload, payload);
        // Sender and receiver live in the same thread, so the connection is direct: the request
        // has been handled when emit returns, and the checks can follow at once.
        emit setup.plugins->eventSent(QJsonObject{{kFieldTarget, target}, {kFieldEvent, event}});
    };

    request("k1", kGetSettingsEvent);
    QCOMPARE(setup.plugins->sentEvents.size(), 1);
    QCOMPARE(setup.plugins->sentEvents.last(),
             (QJsonObject{{"event", QJsonObject{{"payload", QJsonObject{{"v", 1}}},
                                                {"type", "orv.kx.plugin.event.did.receive.settings"}}},
                          {"target", "k1"}}));
    request("k2", kGetSettingsEvent);
    // k2 has no stored payload, but the answer must still carry one. A missing member would read
    // as Undefined, which does not equal the empty object compared here.
    QCOMPARE(setup.plugins->sentEvents.last().value("event").toObject().value("payload"), QJsonValue(QJsonObject()));
    QTest::ignoreMessage(QtCriticalMsg, "kGetSettingsEvent zz"); // held by no profile
    request("zz", kGetSettingsEvent);
    // Still the two answers to k1 and k2: an unknown id is logged and gets no event.
    QCOMPARE(setup.plugins->sentEvents.size(), 2);

    const QJsonObject settings{{"n", QJsonArray{1, 2}}, {"t", "x"}};
    request("k2", kSetSettingsEvent, settings);
    // Profile 0 is p1 and action 1 is k2. The array inside the settings shows that nested values
    // survive the way into the file and back.
    QCOMPARE(storedPayload(0, 1), settings);
    // An empty object replaces the earlier settings; it is not taken for a missing payload.
    request("k2", kSetSettingsEvent, QJsonObject());
    QCOMPARE(storedPayload(0, 1), QJsonObject());
    // k1 in the same profile keeps its payload through both changes to k2.
    QCOMPARE(storedPayload(0, 0), (QJsonObject{{"v", 1}}));
    QCOMPARE(setup.plugins->sentEvents.size(), 2);
}

// Messages that must change nothing. Those without a usable target, event or type are dropped, and
// warned marks the rows where a set request for k1 must also be logged because its payload is no
// object.
void TestProfilesRelay::malformedMessages_data()
{
    QTest::addColumn<QJsonObject>("message");
    QTest::addColumn<bool>("warned");
    // A payload that would show in the store if one of the incomplete messages were carried out
    // after all.
    const QJsonObject set{{kFieldType, kSetSettingsEvent}, {kFieldPayload, QJsonObject{{"z", 1}}}};
    QTest::newRow("no target") << QJsonObject{{kFieldEvent, set}} << false;
    QTest::newRow("no event") << QJsonObject{{kFieldTarget, "k1"}} << false;
    QTest::newRow("event not an object") << QJsonObject{{kFieldTarget, "k1"}, {kFieldEvent, kSetSettingsEvent}} << false;
    QTest::newRow("unknown type")
        << QJsonObject{{kFieldTarget, "k1"}, {kFieldEvent, QJsonObject{{kFieldType, "orv.other"}}}} << false;
    QTest::newRow("set without payload")
        << QJsonObject{{kFieldTarget, "k1"}, {kFieldEvent, QJsonObject{{kFieldType, kSetSettingsEvent}}}} << true;
    // The text would parse to a valid settings object, but it is not parsed: the payload itself
    // has to be an object.
    QTest::newRow("set with a text payload")
        << QJsonObject{{kFieldTarget, "k1"},
                       {kFieldEvent, QJsonObject{{kFieldType, kSetSettingsEvent}, {kFieldPayload, "{\"z\":1}"}}}}
        << true;
    QTest::newRow("set with an array payload")
        << QJsonObject{{kFieldTarget, "k1"},
                       {kFieldEvent, QJsonObject{{kFieldType, kSetSettingsEvent}, {kFieldPayload, QJsonArray{1}}}}}
        << true;
}

// Calls eventReceived() directly, without the signal connection, and checks that neither the store
// nor the list of sent events has moved.
void TestProfilesRelay::malformedMessages()
{
    QFETCH(QJsonObject, message);
    QFETCH(bool, warned);
    Setup setup;
    startWithActions(setup);
    const QByteArray before = storeBytes();
    // Taken as a baseline, so the check does not depend on whether starting and switching sent
    // events of their own.
    const qsizetype sent = setup.plugins->sentEvents.size();
    // Qt Test fails a test whose announced message never comes, so this line also checks that the
    // warning is logged. The pattern names k1, so a row with warned set must use that target.
    if (warned)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("set-settings of k1 without a settings object"));
    setup.controller->eventReceived(message);
    QCOMPARE(storeBytes(), before);
    QCOMPARE(storedPayload(0, 0), (QJsonObject{{"v", 1}}));
    QCOMPARE(setup.plugins->sentEvents.size(), sent);
}

// The reported settings are stored when the answer has a "success" member, whatever its value, and
// "settings" is an object. In the other rows k1 keeps its {"v":1}.
void TestProfilesRelay::saveWidgetSettings_data()
{
    QTest::addColumn<QJsonObject>("actionReply");
    QTest::addColumn<QJsonObject>("stored");
    const QJsonObject kept{{"v", 1}};
    const QJsonObject reported{{"r", QJsonArray{"a"}}};
    QTest::newRow("success") << QJsonObject{{"success", true}, {"settings", reported}} << reported;
    // The presence of "success" decides, not its value, so even false lets the settings through.
    QTest::newRow("success false still stores") << QJsonObject{{"success", false}, {"settings", reported}} << reported;
    QTest::newRow("no settings") << QJsonObject{{"success", true}} << kept;
    QTest::newRow("no success") << QJsonObject{{"settings", reported}} << kept;
    QTest::newRow("settings not an object") << QJsonObject{{"success", true}, {"settings", "x"}} << kept;
}

// Drives the opposite direction to settingsRequests: the store asks through its proxy, the
// controller turns this into an update event for the action, and the action's answer is written to
// the store.
void TestProfilesRelay::saveWidgetSettings()
{
    QFETCH(QJsonObject, actionReply);
    QFETCH(QJsonObject, stored);
    Setup setup;
    startWithActions(setup);
    setup.plugins->replies.insert("k1", actionReply);
    // The store is a QObject child of the controller, which is how the test reaches it without an
    // accessor.
    auto* store = setup.controller->findChild<HotkeyProfileController*>();
    // The proxy is a pointer and its member a callable that may be unset, so both are checked
    // before the call below.
    QVERIFY(store && store->pluginSystemProxy() && store->pluginSystemProxy()->saveWidgetSettings);
    if (actionReply.value("settings").isString())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("saveWidgetSettings\\] settings of k1 are not an object"));
    store->pluginSystemProxy()->saveWidgetSettings("k1");
    // The question carries a type and no payload. The settings come back in the action's answer,
    // not as a separate set request.
    QCOMPARE(setup.plugins->sentEvents.last(),
             (QJsonObject{{"event", QJsonObject{{"type", "orv.kx.plugin.event.update.settings"}}}, {"target", "k1"}}));
    QCOMPARE(storedPayload(0, 0), stored);
}

void TestProfilesRelay::restoreStoresReportedSettings()
{
    // Restoring places the defaults anew and asks each new instance for its
    // settings, which land on the record just placed.
    Setup setup;
    // The store's Impl is driven directly here, with a proxy made by hand in place of the
    // controller's.
    HotkeyProfileController store;
    HotkeyProfileController::Impl impl(&store);
    PluginSystemProxy proxy;
    QStringList asked;
    // The new instance's id travels back through the answer object; the restore takes each
    // record's id from there.
    proxy.createPluginInstance = [](const QJsonObject&, QJsonObject& answer) {
        answer.insert("id", HotkeyProfileController::Impl::newId());
    };
    // setWidgetSettings() has to find the id, so this also checks that a record is already in the
    // profile when its action is asked. A failing QVERIFY leaves only the lambda, but the test
    // still counts as failed.
    proxy.saveWidgetSettings = [&](const QString& id) {
        asked.append(id);
        QVERIFY(impl.setWidgetSettings(id, {{"reported", id}}));
    };
    impl.m_pluginSystemProxy = &proxy;
    auto profile = std::make_unique<HotkeyProfileEntity>();
    profile->id = "p1";
    impl.insertProfileToList("p1", std::move(profile));
    impl.m_currentProfileId = "p1";
    PluginInfo widget;
    widget.category = "c.w";
    widget.slot = "widget";
    // A copy that differs in its slot alone. With one default in each list, the restore must place
    // exactly two records.
    PluginInfo key = widget;
    key.slot = "function_key";
    impl.m_defaultWidgets = {widget};
    impl.m_defaultFunctionKeys = {key};

    QJsonObject reply;
    QVERIFY(impl.restoreProfile("p1", reply));
    const auto& restored = impl.m_profiles.front()->plugins;
    QCOMPARE(int(restored.size()), 2);
    // Each new action is asked once, in the order in which the records stand in the profile.
    QCOMPARE(asked, QStringList({restored[0]->id, restored[1]->id}));
    // Each payload names its own action, so settings stored with the wrong record would show.
    for (const auto& info : restored)
        QCOMPARE(info->payload, (QJsonObject{{"reported", info->id}}));
}

void TestProfilesRelay::restoredActionsStoreTheirSettings_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("restored"); // empty: the first run makes and restores the default profile
    QTest::newRow("first run") << QString() << QString();
    QTest::newRow("restore of the current profile") << "p1" << "p1";
    QTest::newRow("restore of a profile that is not current") << "p1" << "p2";
    QTest::newRow("restore while no profile is current") << QString() << "p2";
}

// Each restored action is asked for its settings, which its new instance
// reports from its preset (the function keys' titles, pictures and links,
// the groups' pictures): they are stored with the restored profile whichever
// profile is current, and no other profile changes.
void TestProfilesRelay::restoredActionsStoreTheirSettings()
{
    QFETCH(QString, current);
    QFETCH(QString, restored);
    Setup setup;
    setup.plugins->reportsCreationSettings = true;
    QString profileId = restored;
    // The restore stores the profile once, whole, when it has ended.
    const QString saved = QStringLiteral("[HotkeyProfileController][saveProfiles]");
    if (restored.isEmpty()) {
        // Declared outside the block below because the spy must outlive the log capture. The
        // capture ends before the wait for the import, so saves made during that wait are not
        // counted as saves of the restore.
        std::unique_ptr<QSignalSpy> reports;
        {
            LoggedLines logged{QtDebugMsg};
            reports = std::make_unique<QSignalSpy>(&setup.startActive(DEVICE_ZD77), &KxProfileController::finished);
            QCOMPARE(logged.count(saved), 1);
        }
        // The first run makes up the id of its default profile, so the test has to read it from
        // the store.
        profileId = storedValue("App Info/DefaultHotkeyProfileId").toString();
        QVERIFY(reports->wait(30000)); // the additional profiles' import has ended
    } else {
        writeThreeProfiles(current);
        setup.start(DEVICE_ZD77);
        LoggedLines logged{QtDebugMsg};
        QVERIFY(setup.run(KxProfileTasks::kRestoreHotkeyProfileTitle, {{"id", restored}}).contains("success"));
        QCOMPARE(logged.count(saved), 1);
    }

    const QMap<QString, QJsonObject> stored = storedPayloadsOf(profileId);
    // Counts distinct ids, since the map holds each id once.
    QCOMPARE(stored.size(), 25);
    QStringList presets;
    // Each instance the plug-in system created must be in the restored profile, with the settings
    // it was created with. Instances without settings are compared too, but give no title.
    for (auto it = setup.plugins->createdWith.cbegin(); it != setup.plugins->createdWith.cend(); ++it) {
        QVERIFY2(stored.contains(it.key()), qPrintable(it.key()));
        QCOMPARE(stored.value(it.key()), it.value());
        // A preset without a "title" adds an empty string here, which is where the three empty
        // entries of the expected list come from.
        if (!it.value().isEmpty())
            presets.append(it.value().value("title").toString());
    }
    // Sorted so that the comparison does not depend on the order in which the instances are
    // visited.
    presets.sort();
    // The mixer dashboard and the two groups carry no "title" in their presets.
    QCOMPARE(presets, QStringList({"", "", "", "Capture", "Orvane", "ZD77", "ZM55"}));
    // Restoring a profile does not make it current: with p1 current and p2 restored, the file
    // still names p1, and an empty current id stays empty.
    QCOMPARE(storedValue("App Info/RecentUsedHotkeyProfileId").toString(), current);
    if (!restored.isEmpty() && restored != "p1")
        QCOMPARE(storedPayloadsOf("p1").value("k1"), (QJsonObject{{"v", 1}}));
}

// heldBy names the one profile that may change. The current profile is searched first, then the
// others in file order, so k1 belongs to p1 while p1 is current and to p0 while p2 is.
void TestProfilesRelay::settingsReachTheProfileThatHoldsTheAction_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("heldBy"); // empty: no profile holds it
    QTest::newRow("the current profile's action") << "p1" << "k2" << "p1";
    QTest::newRow("held twice: the current profile's") << "p1" << "k1" << "p1";
    QTest::newRow("held twice, neither current: the first profile's") << "p2" << "k1" << "p0";
    QTest::newRow("a profile that is not current") << "p1" << "o1" << "p2";
    QTest::newRow("no profile current") << QString() << "o1" << "p2";
    QTest::newRow("held by no profile") << "p1" << "zz" << QString();
}

// What a running action sends to store and asks for: its settings are those
// of the profile that holds it, also when another profile (or none) is
// current; an id that two profiles hold is the current profile's.
void TestProfilesRelay::settingsReachTheProfileThatHoldsTheAction()
{
    QFETCH(QString, current);
    QFETCH(QString, target);
    QFETCH(QString, heldBy);
    Setup setup;
    writeThreeProfiles(current);
    setup.start();
    QObject::connect(setup.plugins.get(), &KxInterfacePluginSystem::eventSent, setup.controller.get(),
                     &KxProfileController::eventReceived);
    // The payloads of all three profiles are kept, so that the test also notices a change in a
    // profile that should have been left alone.
    QMap<QString, QMap<QString, QJsonObject>> before;
    for (const char* id : {"p0", "p1", "p2"})
        before.insert(id, storedPayloadsOf(id));

    const QJsonObject settings{{"reported", target}};
    // The set goes first, so the answer to the get further down must already show the new
    // settings.
    emit setup.plugins->eventSent(
        {{kFieldTarget, target}, {kFieldEvent, QJsonObject{{kFieldType, kSetSettingsEvent}, {kFieldPayload, settings}}}});
    if (heldBy.isEmpty())
        QTest::ignoreMessage(QtCriticalMsg, qPrintable("kGetSettingsEvent " + target));
    emit setup.plugins->eventSent({{kFieldTarget, target}, {kFieldEvent, QJsonObject{{kFieldType, kGetSettingsEvent}}}});

    for (auto it = before.begin(); it != before.end(); ++it) {
        // Only the holder's expected payloads are changed. With p2 current and k1 as target, p0's
        // k1 goes from {"copy":1} to {"reported":"k1"}, while p1's k1 must stay {"v":1}.
        if (it.key() == heldBy)
            it.value().insert(target, settings);
        QCOMPARE(storedPayloadsOf(it.key()), it.value());
    }
    if (heldBy.isEmpty()) {
        QVERIFY(setup.plugins->sentEvents.isEmpty());
    } else {
        QCOMPARE(setup.plugins->sentEvents.size(), 1);
        QCOMPARE(setup.plugins->sentEvents.last().value("event").toObject().value("payload").toObject(), settings);
    }
    // Reaching an action in another profile must not switch to that profile.
    QCOMPARE(storedValue("App Info/RecentUsedHotkeyProfileId").toString(), current);
}

// queryInfo() hands out a separate record for each call, while queryWidgetContextList() returns
// pointers to the records the store itself holds. Both look at the current profile only.
void TestProfilesRelay::informationService()
{
    Setup setup;
    startWithActions(setup);
    const std::shared_ptr<PluginInfoQueryService> service = setup.plugins->infoService;
    QVERIFY(service);

    // The answer for an unknown id: a record with default values, not null, which is why the
    // results are dereferenced without a check.
    const QJsonObject fresh{{"category", ""}, {"w", 0},  {"h", 0},
                            {"layout", 0},    {"payload", QJsonObject()}, {"multi", false}};
    // Settings requests do find o1 in p2, but this query does not look beyond the current profile.
    QCOMPARE(fields(*service->queryInfo("o1")), fresh); // placed only in another profile

    auto first = service->queryInfo("k1");
    auto second = service->queryInfo("k1");
    QVERIFY(first.get() != second.get());
    QCOMPARE(fields(*first), (QJsonObject{{"category", "c.key"}, {"w", 2},  {"h", 1},
                                          {"layout", 3},        {"payload", QJsonObject{{"v", 1}}}, {"multi", false}}));
    QCOMPARE(fields(*second), fields(*first));
    // Changing one record must reach neither the other copy nor the store, as the two checks below
    // show.
    first->payload.insert("changed", true);
    QCOMPARE(second->payload, (QJsonObject{{"v", 1}}));
    QCOMPARE(service->queryInfo("k1")->payload, (QJsonObject{{"v", 1}}));

    const auto multi = service->queryInfo("m1");
    QVERIFY(multi->isMultiAction);
    QCOMPARE(multi->category, QStringLiteral("c.multi"));
    QCOMPARE(multi->payload, (QJsonObject{{"step", 1}}));

    QVERIFY(service->queryWidgetContextList("c.none").isEmpty());
    const QList<PluginInfo*> keys = service->queryWidgetContextList("c.key");
    // o1 has the category c.key too, but it is placed in p2 and so is not listed.
    QCOMPARE(keys.size(), 1);
    QCOMPARE(keys.first()->id, QStringLiteral("k1"));
    QVERIFY(keys == setup.controller->queryPluginListByCategory("c.key")); // the store's own records

    // Without a controller the service answers as if it knew no action: default records and empty
    // lists.
    const PluginInfoQueryService orphan(nullptr);
    QCOMPARE(fields(*orphan.queryInfo("k1")), fresh);
    QVERIFY(orphan.queryWidgetContextList("c.key").isEmpty());
}

// Plug-ins may hold the shared service longer than the controller lives. After the reset it must
// answer like a service that never had one, so it may not rely on the controller still being
// there.
void TestProfilesRelay::serviceOutlivesController()
{
    Setup setup;
    startWithActions(setup);
    const std::shared_ptr<PluginInfoQueryService> service = setup.plugins->infoService;
    setup.controller.reset();
    QCOMPARE(service->queryInfo("k1")->category, QString());
    QVERIFY(service->queryWidgetContextList("c.key").isEmpty());
}

// Runs on a QCoreApplication: there is no need for a display, but there is an event loop for the
// queued work and the spy's wait.
QTEST_GUILESS_MAIN(TestProfilesRelay)
#include "tst_profiles_relay.moc"
