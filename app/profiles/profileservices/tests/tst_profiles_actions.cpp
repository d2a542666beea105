// Actions placed in a hot-key profile and action groups: placing (and the
// refusals that must leave the store as it was), saving a batch of moves,
// removing, stored settings, and the three group operations, also on stored
// data whose groups contain each other.
#include "HotkeyStoreFixture.h"

#include "constants/KxProfileTasks.h"
#include "profiles/profileservices/HotkeyProfileControllerImpl.h"
#include "tasks/PluginTaskCommand.h"
#include "StoreWrites.h"

#include <QtCore/QJsonArray>
#include <QtTest/QtTest>

#include <functional>

using namespace HotkeyStoreFixture;
using namespace KxProfileTasks;

namespace {

// A recording plug-in system that keeps each creation answer object as it
// arrives and lets a test rewrite what it answers.
class ScriptedPluginSystem : public RecordingPluginSystem
{
public:
    // The answer is copied before the base class runs, so the copy shows what the caller passed in
    // and nothing the recorder added. The rewrite comes after the base class and so can undo or
    // replace what it answered.
    void createPluginInstance(const QJsonObject& request, QJsonObject& result) override
    {
        answersOnArrival.append(result);
        RecordingPluginSystem::createPluginInstance(request, result);
        // An empty std::function tests false, so without a rewrite the recorder's answer passes
        // through unchanged.
        if (rewriteAnswer)
            rewriteAnswer(result);
    }

    QList<QJsonObject> answersOnArrival;
    std::function<void(QJsonObject&)> rewriteAnswer;
};

// Counts the store's saves: each logs one line.
struct SaveCounter
{
    // A message handler is a plain function pointer and cannot carry an object, so the state is
    // static. One counter may live at a time: a second would remember `handle` as its own previous
    // handler, and `handle` would then call itself without end.
    SaveCounter()
    {
        // The static count outlives each counter, so it is set back here.
        count = 0;
        previous = qInstallMessageHandler(&handle);
    }
    ~SaveCounter() { qInstallMessageHandler(previous); }

    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (message.contains(QLatin1String("[saveProfiles]")))
            ++count;
        // Passing the line on keeps the test library's own handler working; ignoreMessage() relies
        // on it to see expected messages.
        if (previous)
            previous(type, context, message);
    }

    static inline int count = 0;
    static inline QtMessageHandler previous = nullptr;
};

// With `key`, each element is read as an object and that field is taken; without it, the elements
// themselves are the strings. A missing or non-string value gives an empty string and is not
// skipped, so a comparison still notices it.
QStringList texts(const QJsonArray& array, const char* key = nullptr)
{
    QStringList out;
    for (const QJsonValue& v : array)
        out.append(key ? v.toObject().value(QLatin1String(key)).toString() : v.toString());
    return out;
}

// `entry` is taken by value, so the caller's map stays as it was. The payload is stored as raw
// JSON bytes, the form storedPayload() parses back.
QVariantMap withPayload(QVariantMap entry, const QByteArray& json)
{
    entry.insert("payload", json);
    return entry;
}

// Needs a started Setup. The store is a child of the controller, so the pointer is dead once
// start() builds a new controller.
HotkeyProfileController* storeOf(Setup& setup)
{
    return setup.controller->findChild<HotkeyProfileController*>();
}

} // namespace

// Qt Test runs the private slots in the order declared here, and a slot ending in _data supplies
// the rows for its namesake. Each test builds its own Setup, so no store content passes from one
// to the next.
class TestProfilesActions : public QObject
{
    Q_OBJECT

private slots:
    void placement_data();
    void placement();
    void refusedPlacement_data();
    void refusedPlacement();
    void placementWithoutProfile();
    void batchSavesOnce();
    void removal();
    void settings();
    void groupContent();
    void cloning();
    void deletingGroupContent();
    void deletingLoopedGroups();
};

// `extra` is laid over a common request, and the other columns say where the action lands and what
// is answered and stored. In these rows a payload is answered exactly when the request names a
// source_id, even if that source is not found.
void TestProfilesActions::placement_data()
{
    QTest::addColumn<QJsonObject>("extra");
    QTest::addColumn<int>("profile"); // stored profile that receives the action
    QTest::addColumn<QString>("answeredProfile");
    QTest::addColumn<QJsonValue>("answeredPayload"); // undefined: no "payload" answered
    QTest::addColumn<QJsonObject>("stored");

    const QJsonObject mine{{"mine", 1}};
    const QJsonObject fromSource{{"s", 1}};
    // Looking up a missing key in a QJsonObject gives Undefined, so this value matches an answer
    // without "payload" but not one with an empty payload.
    const QJsonValue none(QJsonValue::Undefined);
    QTest::newRow("current profile, new id") << QJsonObject{{"payload", mine}} << 1 << "p1" << none << mine;
    QTest::newRow("given id") << QJsonObject{{"id", "fixed"}} << 1 << "p1" << none << QJsonObject();
    // The action lands in p0, the first profile, although p1 is current, while the reply still
    // repeats the "zz" it was asked for.
    QTest::newRow("unknown profile: first profile, id answered as asked")
        << QJsonObject{{"profile_id", "zz"}} << 0 << "zz" << none << QJsonObject();
    QTest::newRow("other profile") << QJsonObject{{"profile_id", "p0"}} << 0 << "p0" << none << QJsonObject();
    QTest::newRow("source payload wins") << QJsonObject{{"source_id", "src"}, {"payload", mine}} << 1 << "p1"
                                         << QJsonValue(fromSource) << fromSource;
    QTest::newRow("unknown source keeps own payload")
        << QJsonObject{{"source_id", "nope"}, {"payload", mine}} << 1 << "p1" << QJsonValue(mine) << mine;
    QTest::newRow("unknown source without payload")
        << QJsonObject{{"source_id", "nope"}} << 1 << "p1" << QJsonValue(QJsonObject()) << QJsonObject();
    // "src" is stored in p1 but the request targets p0. The source is looked up in the target
    // profile, so the outcome is that of an unknown source.
    QTest::newRow("source of another profile is not found")
        << QJsonObject{{"profile_id", "p0"}, {"source_id", "src"}} << 0 << "p0" << QJsonValue(QJsonObject())
        << QJsonObject();
}

void TestProfilesActions::placement()
{
    QFETCH(QJsonObject, extra);
    QFETCH(int, profile);
    QFETCH(QString, answeredProfile);
    QFETCH(QJsonValue, answeredPayload);
    QFETCH(QJsonObject, stored);

    Setup setup;
    auto plugins = std::make_shared<ScriptedPluginSystem>();
    // This must come before start(), which hands `plugins` to the controller. The local pointer
    // keeps the derived type, so its recorded answers can be read later.
    setup.plugins = plugins;
    // The request sends an empty packageId, so the "pkg.new" expected in the reply and in the
    // store has to come from the plug-in system's answer.
    plugins->packageOfCategory.insert("c.new", "pkg.new");
    // Each profile starts with one action. After a placement the target must hold two and the
    // other still one, which shows where the action went.
    writeStoreFile(103, "p1", {{"p0", "First", "widgets", {action("x0", "c.x")}},
                               {"p1", "Current", "widgets", {withPayload(action("src", "c.s"), R"({"s":1})")}}});
    setup.start();

    QJsonObject param{{"category", "c.new"}, {"packageId", ""}, {"slot", "widget"}, {"page", 1},
                      {"x", 2},          {"y", 3},          {"w", 1},          {"h", 1}, {"unknown", "passed on"}};
    // insert() replaces a key that is already there, so a row could also override a value of the
    // common request.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        param.insert(it.key(), it.value());
    const QJsonObject reply = setup.run(kCreatePlugin, param);
    QCOMPARE(reply.value("task").toString(), kCreatePlugin);
    const QJsonObject success = reply.value("success").toObject();
    const QString id = success.value("id").toString();
    // An id given in the request is kept; otherwise a new one is made, a UUID of 36 characters.
    if (extra.contains("id"))
        QCOMPARE(id, extra.value("id").toString());
    else
        QCOMPARE(id.size(), 36);
    QCOMPARE(success.value("profile_id").toString(), answeredProfile);
    QCOMPARE(success.value("payload"), answeredPayload);
    QCOMPARE(success.value("packageId").toString(), QStringLiteral("pkg.new"));
    QCOMPARE(success.value("x").toInt(), 2);

    // The plug-in system gets the whole request with the id, and an answer
    // object that already holds the id.
    QCOMPARE(plugins->createRequests.size(), 1);
    const QJsonObject sent = plugins->createRequests.first();
    QCOMPARE(sent.value("id").toString(), id);
    QCOMPARE(sent.value("unknown").toString(), QStringLiteral("passed on"));
    // toObject() turns a missing payload into an empty object, so rows with an empty `stored`
    // accept a request with no payload at all.
    QCOMPARE(sent.value("payload").toObject(), stored);
    QCOMPARE(plugins->answersOnArrival.first(), (QJsonObject{{"id", id}}));

    // This reads the file after the writer is done, so it checks what was saved and not just the
    // controller's memory.
    const QStringList ids = storedActionIds(profile);
    QCOMPARE(ids.size(), 2);
    QCOMPARE(ids.last(), id);
    // Indexes here start at 0 but the file counts from 1: for profile 1 and action 1 the key read
    // is ProfileGroup/ProfileArray/2/plugins/2/packageId.
    QCOMPARE(storedActionValue(profile, 1, "packageId").toString(), QStringLiteral("pkg.new"));
    QCOMPARE(storedPayload(profile, 1), stored);
    // With two profiles, 1 - profile is the other one: 0 gives 1 and 1 gives 0.
    QCOMPARE(storedActionIds(1 - profile).size(), 1);
}

// A placement can fail in two ways: the plug-in system refuses the category, or it accepts but its
// answer has lost the id. The two replies differ, and the refusal carries no "task" key.
void TestProfilesActions::refusedPlacement_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<bool>("dropId");
    QTest::addColumn<QJsonObject>("expected");
    QTest::addColumn<QString>("logged");
    QTest::newRow("refused by the plug-in system")
        << "c.fails" << false << QJsonObject{{"error", false}} << "\\[KxProfileController\\]\\[onCreatePlugin\\]";
    QTest::newRow("answer without id")
        << "c.new" << true
        << QJsonObject{{"error", "Can't create the plugin because parameter is wrong."}, {"task", kCreatePlugin}}
        << "Fatal Error: id for Plugin Not Found";
}

void TestProfilesActions::refusedPlacement()
{
    QFETCH(QString, category);
    QFETCH(bool, dropId);
    QFETCH(QJsonObject, expected);
    QFETCH(QString, logged);

    Setup setup;
    auto plugins = std::make_shared<ScriptedPluginSystem>();
    setup.plugins = plugins;
    plugins->failingCategories.insert("c.fails");
    // The controller passes in an answer that already holds the id, so the id has to be taken out
    // after the recorder has run.
    if (dropId)
        plugins->rewriteAnswer = [](QJsonObject& answer) { answer.remove("id"); };
    writeStoreFile(103, "p1", {{"p1", "Current", "widgets", {action("a1", "c.a")}}});
    setup.start();
    // Taken after start(), so anything written while loading is already included and a difference
    // can only come from the refused request.
    const QByteArray before = storeBytes();

    // An expected message has to be announced before the call that logs it. Qt Test fails the test
    // if it does not arrive, so this line is a check as well.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(logged));
    const QJsonObject reply =
        setup.run(kCreatePlugin, {{"category", category}, {"slot", "widget"}, {"source_id", "a1"}, {"id", "new"}});
    QCOMPARE(reply, expected);
    QCOMPARE(storeBytes(), before);
    // The file alone would not show a record left behind in memory, so the controller's lists are
    // asked too: the refused action is absent and a1, named as source, is still there once.
    QVERIFY(setup.controller->queryPluginListByCategory(category).isEmpty());
    QCOMPARE(setup.controller->queryPluginListByCategory("c.a").size(), 1);
}

// The first half sends the request through the router with no profiles at all. The second works on
// the store's implementation directly, to set up a list that disagrees with the loaded profiles.
void TestProfilesActions::placementWithoutProfile()
{
    Setup setup;
    setup.start(); // no store file: no profile at all
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("createWidget\\] no profile to place into"));
    QCOMPARE(setup.run(kCreatePlugin, {{"category", "c"}}),
             (QJsonObject{{"error", "No such profile"}, {"task", kCreatePlugin}}));
    QVERIFY(setup.plugins->createRequests.isEmpty());
    // The refusal must not save either, or an empty store file would appear here.
    QVERIFY(!writtenFileExists(storePath()));

    // A listed id that no profile carries does not fall back to the first profile.
    HotkeyProfileController::Impl impl(nullptr);
    int created = 0;
    PluginSystemProxy proxy;
    proxy.createPluginInstance = [&created](const QJsonObject&, QJsonObject&) { ++created; };
    impl.m_pluginSystemProxy = &proxy;
    auto first = std::make_unique<HotkeyProfileEntity>();
    first->id = "p0";
    // The list takes over ownership, so `first` is empty after this line.
    impl.insertProfileToList("p0", std::move(first));
    // "ghost" is in the id list but has no profile behind it. An id that is not listed, like "zz"
    // in placement_data(), falls back to the first profile; a listed one must be refused instead
    // of landing in p0.
    impl.m_profileIds.append("ghost");
    QJsonObject reply;
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("InvalidProfileId.*ghost"));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("createWidget\\] no profile to place into ghost"));
    QVERIFY(!impl.createWidget({{"category", "c"}, {"profile_id", "ghost"}}, reply));
    // Called directly, the store answers the error alone; the "task" key seen above is added on
    // the way through the controller.
    QCOMPARE(reply, (QJsonObject{{"error", "No such profile"}}));
    QCOMPARE(created, 0);
    QVERIFY(impl.m_profiles.front()->plugins.empty());
}

// Two moves sent as one batch must cost one save, not one per action.
void TestProfilesActions::batchSavesOnce()
{
    Setup setup;
    writeStoreFile(103, "p1", {{"p1", "One", "widgets", {action("a1", "c"), action("a2", "c")}}});
    setup.start();
    PluginTaskCommand tasks;
    QJsonObject reply;
    // Created after start(), so saves made while loading are not counted.
    SaveCounter saves;
    setup.controller->executeTask(
        tasks.updatePluginBatch({tasks.updatePlugin("a1", "", "widget", 3, 1, 1), tasks.updatePlugin("a2", "g", "widget", 3, 2, 1)}),
        reply);
    QCOMPARE(SaveCounter::count, 1);
    // action() stores page 2, so reading 3 proves the move reached the file. The group "g" set on
    // a2 is no action's id and is accepted as it is.
    QCOMPARE(storedActionValue(0, 0, "page").toInt(), 3);
    QCOMPARE(storedActionValue(0, 1, "groupId").toString(), QStringLiteral("g"));
}

// The steps build on each other: no current profile, then p1 made current, an action of the other
// profile, a group, and last an action whose instance could not be created.
void TestProfilesActions::removal()
{
    Setup setup;
    setup.plugins->failingCategories.insert("c.fails");
    writeStoreFile(103, "", {{"p1", "One", "widgets",
                              {action("g", "c.group"), action("m1", "c.m", "widget", "g"),
                               action("f1", "c.fails", "function_key")}},
                             {"p2", "Two", "widgets", {action("b1", "c.b")}}});
    setup.start();
    // Without a current profile.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("InvalidProfileId"));
    QCOMPARE(setup.run(kDeletePlugin, {{"id", "g"}}),
             (QJsonObject{{"error", "No Such Profile"}, {"task", kDeletePlugin}}));
    // The refusal comes before the plug-in system is asked to delete anything.
    QCOMPARE(setup.plugins->deleteRequests.size(), 0);

    // Switching to p1 creates its instances. The one for f1 fails because of its category, which
    // leaves f1 stored but not running for the last step.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("switchProfile\\] c.fails f1"));
    setup.run(kSwitchHotkeyProfile, {{"id", "p1"}});

    // An action of a profile that is not current.
    QTest::ignoreMessage(QtCriticalMsg, "delete failed b1");
    QCOMPARE(setup.run(kDeletePlugin, {{"id", "b1"}}),
             (QJsonObject{{"error", "No such widget"}, {"task", kDeletePlugin}}));
    QCOMPARE(setup.plugins->deleteRequests.size(), 0);

    // A group action: the plug-in system's answer with the id and the slot;
    // its member keeps its group id.
    QCOMPARE(setup.run(kDeletePlugin, {{"id", "g"}}),
             (QJsonObject{{"id", "g"}, {"slot", "widget"}, {"success", true}, {"task", kDeletePlugin}}));
    // With g gone the entries move up, so index 0 in the next check is m1.
    QCOMPARE(storedActionIds(0), QStringList({"m1", "f1"}));
    QCOMPARE(storedActionValue(0, 0, "groupId").toString(), QStringLiteral("g"));

    // An action without a running instance stays; the store is saved and
    // unused pictures go all the same.
    QVERIFY(removeWrittenFile(storePath()));
    const QString picture = unusedPicture();
    QVERIFY(StoreWrites::fileExists(picture));
    QTest::ignoreMessage(QtCriticalMsg, "delete failed f1");
    QCOMPARE(setup.run(kDeletePlugin, {{"id", "f1"}}),
             (QJsonObject{{"error", "No such widget"}, {"task", kDeletePlugin}}));
    // The file was removed before the request, because a save that changes nothing leaves an
    // existing file alone. Finding both ids here shows it was written anew.
    QCOMPARE(storedActionIds(0), QStringList({"m1", "f1"}));
    QVERIFY(StoreWrites::fileAbsent(picture));
}

void TestProfilesActions::settings()
{
    Setup setup;
    writeStoreFile(103, "p1", {{"p1", "One", "widgets",
                                {action("bare", "c"), withPayload(action("full", "c"), R"({"a":1,"b":[2]})")}}});
    setup.start();
    HotkeyProfileController* store = storeOf(setup);
    QJsonObject reply;
    // An action stored without a payload counts as found and answers empty settings; an unknown id
    // returns false.
    QVERIFY(store->getWidgetSettings("bare", reply));
    QCOMPARE(reply, (QJsonObject{{"settings", QJsonObject()}}));
    reply = QJsonObject();
    QVERIFY(store->getWidgetSettings("full", reply));
    QCOMPARE(reply, (QJsonObject{{"settings", QJsonObject{{"a", 1}, {"b", QJsonArray{2}}}}}));
    // The reply is filled beforehand to show that a failed query leaves it untouched.
    reply = QJsonObject{{"kept", 1}};
    QVERIFY(!store->getWidgetSettings("zz", reply));
    QCOMPARE(reply, (QJsonObject{{"kept", 1}}));

    // Writing replaces the whole payload.
    QVERIFY(store->setWidgetSettings("full", {{"c", 3}}));
    // The earlier keys a and b are gone: the new settings are not merged into the old ones.
    QCOMPARE(storedPayload(0, 1), (QJsonObject{{"c", 3}}));
    const QByteArray before = storeBytes();
    QVERIFY(!store->setWidgetSettings("zz", {{"c", 4}}));
    QCOMPARE(storeBytes(), before);

    // The record copy of an unknown id holds the record defaults.
    const auto copy = store->queryWidget(QStringLiteral("zz"));
    // An unknown id gives a default record, not null, so a caller cannot tell from the pointer
    // whether the action exists.
    QVERIFY(copy);
    QCOMPARE(copy->category, QString());
    QCOMPARE(copy->type, QStringLiteral("hotkey"));
    QCOMPARE(copy->slot, QStringLiteral("widgets"));
    QCOMPARE(copy->w, 1);
    QCOMPARE(copy->h, 1);
    QVERIFY(copy->payload.isEmpty());
}

void TestProfilesActions::groupContent()
{
    Setup setup;
    writeStoreFile(103, "p1", {{"p1", "One", "widgets",
                                {action("g", "c.group"), action("m1", "c.m", "widget", "g"), action("t", "c.t"),
                                 action("m2", "c.m", "function_key", "g")}}});
    setup.start();
    // This task reads "profileId", while placing an action reads "profile_id".
    const auto members = [&](const QString& profile, const QString& group) {
        return setup.run(kQueryGroupContent, {{"profileId", profile}, {"groupId", group}});
    };
    // An empty profile id means the current profile, p1. Members come in file order whatever their
    // slot, so m2 is listed although it sits in function_key.
    QCOMPARE(texts(members("", "g").value("success").toArray(), "id"), QStringList({"m1", "m2"}));
    QCOMPARE(members("p1", "g").value("success").toArray()[1].toObject().value("slot").toString(),
             QStringLiteral("function_key"));
    // An empty group id matches actions that have no group, so this lists the top level.
    QCOMPARE(texts(members("", "").value("success").toArray(), "id"), QStringList({"g", "t"}));
    // "t" exists but is an ordinary action; it answers an empty list, not an error.
    QCOMPARE(members("", "t").value("success"), QJsonValue(QJsonArray()));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("InvalidProfileId.*zz"));
    QTest::ignoreMessage(QtWarningMsg, "No such profile zz");
    QCOMPARE(members("zz", "g"), (QJsonObject{{"error", 404}, {"task", kQueryGroupContent}}));
}

// Stored tree: G holds N, and N holds m1 and m2; E is empty; F holds bad and ok. That makes eight
// actions before any copy.
void TestProfilesActions::cloning()
{
    Setup setup;
    setup.plugins->failingCategories.insert("c.fails");
    writeStoreFile(103, "p1", {{"p1", "One", "widgets",
                                {action("G", "c.group"), action("N", "c.group", "widget", "G"),
                                 action("m1", "c.m1", "widget", "N"), withPayload(action("m2", "c.m2", "widget", "N"), R"({"k":2})"),
                                 action("E", "c.group"), action("F", "c.group"), action("bad", "c.fails", "widget", "F"),
                                 action("ok", "c.ok", "widget", "F")}}});
    setup.start();
    const auto clone = [&](const QString& source, const QString& target, const QString& profile = QString()) {
        return setup.run(kCloneGroup, {{"profileId", profile}, {"source", source}, {"groupId", target}});
    };

    // Target "T" is no action's id: the copies are made all the same.
    const QJsonArray copies = clone("G", "T").value("success").toArray();
    // Only the content of G is copied, not G itself, and a nested group comes before its members,
    // since they need its new id.
    QCOMPARE(texts(copies, "category"), QStringList({"c.group", "c.m1", "c.m2"}));
    const QString nested = copies[0].toObject().value("id").toString();
    QCOMPARE(nested.size(), 36);
    QCOMPARE(copies[0].toObject().value("groupId").toString(), QStringLiteral("T"));
    // The copies of m1 and m2 must point to the copy of N. If they kept "N", they would turn up as
    // extra members of the source group.
    QCOMPARE(texts(copies, "groupId").mid(1), QStringList({nested, nested}));
    QCOMPARE(setup.plugins->createRequests.size(), 3);
    QCOMPARE(setup.plugins->createRequests[0].value("id").toString(), nested);
    QCOMPARE(setup.plugins->createRequests[2].value("payload").toObject(), (QJsonObject{{"k", 2}}));
    QStringList ids = storedActionIds(0);
    // Eight stored actions plus three copies make 11. The copies are appended, so they start at
    // index 8, in the order they were answered.
    QCOMPARE(ids.size(), 11);
    QCOMPARE(ids.mid(8), texts(copies, "id"));
    QCOMPARE(storedActionValue(0, 2, "groupId").toString(), QStringLiteral("N")); // the source is untouched

    // A refused copy is dropped; the others stay.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("\\[cloneGroup\\] widget.*Failed to initialize"));
    QCOMPARE(texts(clone("F", "T2").value("success").toArray(), "category"), QStringList({"c.ok"}));
    // One of the two copies was refused, so the count goes from 11 to 12.
    QCOMPARE(storedActionIds(0).size(), 12);

    // An empty source is refused before any profile lookup; an empty group
    // answers an empty list and saves.
    const QByteArray before = storeBytes();
    // "zz" is unknown too, yet the answer is 403 and no profile error is expected in the log: the
    // source is checked first.
    QCOMPARE(clone("", "T", "zz"), (QJsonObject{{"error", 403}, {"task", kCloneGroup}}));
    QCOMPARE(storeBytes(), before);
    QVERIFY(removeWrittenFile(storePath()));
    QCOMPARE(clone("E", "T"), (QJsonObject{{"success", QJsonArray()}, {"task", kCloneGroup}}));
    QVERIFY(writtenFileExists(storePath()));

    QVERIFY(removeWrittenFile(storePath()));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("InvalidProfileId.*zz"));
    QTest::ignoreMessage(QtWarningMsg, "No such profile zz");
    QCOMPARE(clone("G", "T", "zz"), (QJsonObject{{"error", 404}, {"task", kCloneGroup}}));
    // A clone into an unknown profile saves nothing, unlike deleting a group with one, which still
    // writes the store.
    QVERIFY(!writtenFileExists(storePath()));
}

void TestProfilesActions::deletingGroupContent()
{
    Setup setup;
    writeStoreFile(103, "", {{"p1", "One", "widgets",
                              {action("G", "c.group"), action("N", "c.group", "widget", "G"),
                               action("m1", "c.m", "widget", "N"), action("m2", "c.m", "widget", "N"),
                               action("a", "c.a", "widget", "G"), action("t", "c.t")}},
                             {"p2", "Two", "widgets", {action("H", "c.group"), action("h1", "c.m", "widget", "H")}}});
    setup.start();
    // start() loads the store without creating instances, and removing an action needs a running
    // one. This switch creates them for p1.
    setup.run(kSwitchHotkeyProfile, {{"id", "p1"}});

    // The removal works on the current profile: in another one nothing goes.
    QTest::ignoreMessage(QtCriticalMsg, "delete failed h1");
    // The member h1 is found in p2, but its removal is tried in p1 and fails. The request still
    // answers success, with an empty list of removed ids.
    QCOMPARE(setup.run(kDeleteGroup, {{"profileId", "p2"}, {"groupId", "H"}}),
             (QJsonObject{{"success", QJsonArray()}, {"task", kDeleteGroup}}));
    QCOMPARE(storedActionIds(1), QStringList({"H", "h1"}));

    // Without a profileId the current profile is used. Content goes from the inside out: m1 and m2
    // before their group N, then a. G itself stays, since only its content is deleted.
    QCOMPARE(setup.run(kDeleteGroup, {{"groupId", "G"}}),
             (QJsonObject{{"success", QJsonArray{"m1", "m2", "N", "a"}}, {"task", kDeleteGroup}}));
    // The exact list also shows that the failed attempt on h1 never reached the plug-in system.
    QCOMPARE(setup.plugins->deleteRequests, QStringList({"m1", "m2", "N", "a"}));
    QCOMPARE(storedActionIds(0), QStringList({"G", "t"}));

    // An unknown profile answers 404 and still saves and cleans pictures.
    QVERIFY(removeWrittenFile(storePath()));
    const QString picture = unusedPicture();
    QVERIFY(StoreWrites::fileExists(picture));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("InvalidProfileId.*zz"));
    QTest::ignoreMessage(QtWarningMsg, "No such profile zz");
    QCOMPARE(setup.run(kDeleteGroup, {{"profileId", "zz"}, {"groupId", "G"}}),
             (QJsonObject{{"error", 404}, {"task", kDeleteGroup}}));
    // The file had been removed, so its return proves the save took place despite the 404.
    QVERIFY(writtenFileExists(storePath()));
    QVERIFY(StoreWrites::fileAbsent(picture));
}

void TestProfilesActions::deletingLoopedGroups()
{
    Setup setup;
    writeStoreFile(103, "p1", {{"p1", "Loop", "widgets", loopedGroups()}});
    setup.start();
    setup.run(kSwitchHotkeyProfile, {{"id", "p1"}});
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("doDeleteGroupSearch.*g1.*reached again"));
    // From g1 the search goes to g2, whose members are the second g1 and m. That g1 is already
    // being searched, so it is removed without going into it again, then m, and g2 last.
    QCOMPARE(setup.run(kDeleteGroup, {{"groupId", "g1"}}).value("success"), QJsonValue(QJsonArray{"g1", "m", "g2"}));

    // A chain deeper than the cap stops there.
    setup.controller.reset();
    // The chain is d0 to d40, so 40 groups lie below d0. kMaxGroupDepth has to stay below 40 for
    // this test to reach the cap.
    writeStoreFile(103, "p1", {{"p1", "Deep", "widgets", groupChain(40)}});
    setup.start();
    setup.run(kSwitchHotkeyProfile, {{"id", "p1"}});
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("doDeleteGroupSearch.*nested too deep"));
    const QJsonArray removed = setup.run(kDeleteGroup, {{"groupId", "d0"}}).value("success").toArray();
    // Each level holds one group, so a cap of n removes d1 to d(n+1), which is n + 1 ids. The
    // deepest goes first and d1, directly inside d0, goes last.
    QCOMPARE(removed.size(), HotkeyProfileController::Impl::kMaxGroupDepth + 1);
    QCOMPARE(removed.last().toString(), QStringLiteral("d1"));
}

// Runs the tests under a QCoreApplication, so no display is needed. The moc include below belongs
// here because the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_GUILESS_MAIN(TestProfilesActions)
#include "tst_profiles_actions.moc"
