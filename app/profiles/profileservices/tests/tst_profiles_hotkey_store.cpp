// The hot-key profile store: its file (round trip, migration, unreadable
// files), the operations on whole profiles, the clone search on stored data
// whose groups contain each other, and the removal of unused pictures.
#include "HotkeyStoreFixture.h"
#include "PlistPy.h"

#include "constants/KxProfileTasks.h"
#include "profiles/profileservices/HotkeyProfileControllerImpl.h"
#include "profiles/profileservices/JsonTextSearch.h"
#include "StoreWrites.h"

#include <QtCore/QDir>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtTest/QtTest>

using namespace HotkeyStoreFixture;
using namespace KxProfileTasks;

namespace {

// The key can be changed so that the same helper lists categories or group ids. An entry without
// the key adds an empty string, so positions still match those of the array.
QStringList ids(const QJsonArray& actions, const char* key = "id")
{
    QStringList out;
    for (const QJsonValue& a : actions)
        out.append(a.toObject().value(QLatin1String(key)).toString());
    return out;
}

// A failed check in here marks the test as failed but returns from this helper only; the calling
// test goes on to its next line.
void writeFile(const QString& path, const QByteArray& data)
{
    // Missing parent folders are made first. unusedImagesAreRemoved uses this for "sub/d.png", and
    // folderInPlaceIsNeverReplaced to turn the store's own path into a folder.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

} // namespace

// The tests write a store file, start a controller, run tasks and compare the replies with the
// file. The controller saves when it is destroyed, so a test that wants to write a second file
// first resets the controller; its last save would replace the new content.
class TestHotkeyStore : public QObject
{
    Q_OBJECT

private slots:
    void saveThenLoadKeepsRecords();
    void migration_data();
    void migration();
    void storeAndJsonSizeDefaults();
    void garbageFileIsKeptAside();
    void arraySizesBeyondTheEntries_data();
    void arraySizesBeyondTheEntries();
    void folderInPlaceIsNeverReplaced();
    void listingAndContent();
    void deepCopy();
    void copyOfUnknownSourceChangesNothing();
    void groupsContainingEachOther();
    void switching();
    void deleting();
    void restoring();
    void idListWithoutProfile();
    void unusedImagesAreRemoved();
    void textsWithPrefix();
};

void TestHotkeyStore::saveThenLoadKeepsRecords()
{
    Setup setup;
    // The fields are filled with values that differ from one another wherever the type allows it,
    // so that two swapped fields show up after the round trip.
    QVariantMap full{{"id", "a1"}, {"category", "com.orvane.multi"}, {"packageId", "pkg.m"},
                     {"packageName", "Pack"}, {"widgetName", "Multi"}, {"type", "widget"}, {"slot", "widget"},
                     {"groupId", "g9"}, {"page", -99}, {"x", 3}, {"y", 2}, {"w", 2}, {"h", 3}, {"layout", 1},
                     {"payload", QByteArray(R"({"titlelist":["A"],"n":{"d":2}})")}};
    QVariantMap second = action("a2", "com.orvane.multi", "function_key");
    second.insert("payload", QByteArray("not json"));
    writeStoreFile(103, "p1", {{"p1", "One", "widgets", {full, second}}, {"p2", "Two", "other", {}}});
    setup.start();
    // The first start reads the hand-written file, the switch saves it in the store's own form,
    // and the second start reads that form. The records below have thus been through both writing
    // and reading.
    setup.run(kSwitchHotkeyProfile, {{"id", "p1"}}); // saves
    setup.start();                                   // a fresh controller loads what was saved
    setup.run(kSwitchHotkeyProfile, {{"id", "p1"}});

    const QList<PluginInfo*> records = setup.controller->queryPluginListByCategory("com.orvane.multi");
    QCOMPARE(records.size(), 2);
    const PluginInfo& a = *records[0];
    QCOMPARE(QStringList({a.id, a.category, a.packageId, a.packageName, a.widgetName, a.type, a.slot, a.groupId}),
             QStringList({"a1", "com.orvane.multi", "pkg.m", "Pack", "Multi", "widget", "widget", "g9"}));
    QCOMPARE(QList<int>({a.page, a.x, a.y, a.w, a.h, a.layout}), QList<int>({-99, 3, 2, 2, 3, 1}));
    QCOMPARE(a.payload, QJsonDocument::fromJson(R"({"titlelist":["A"],"n":{"d":2}})").object());
    QVERIFY(a.preset.isEmpty());
    // No such entry was written to the file. The flag follows from the page: -99 sets it, while
    // a2, which has no such page, reads false. switching() relies on the same rule.
    QVERIFY(a.multiActionMode);
    QCOMPARE(records[1]->id, QStringLiteral("a2"));
    QVERIFY(records[1]->payload.isEmpty()); // unparsable payload reads empty
    QVERIFY(!records[1]->multiActionMode);
    // Loading again must replace the records. If it appended them, the list below would name p1
    // and p2 twice.
    setup.controller->loadActiveHotkeyProfile(); // a second load gives one copy of each
    const QJsonArray listed = setup.run(kQueryProfiles).value("success").toArray();
    QCOMPARE(ids(listed), QStringList({"p1", "p2"}));
    QCOMPARE(listed[1].toObject().value("type").toString(), QStringLiteral("other"));

    // The written file is a property list any reader takes, at version 103,
    // with the payload as compact JSON bytes and no dummy profile.
    QVERIFY(waitForStores());
    const QJsonObject plist = PlistPy::read(storePath());
    QCOMPARE(plist.value("App Info.HotkeyProfileVersion").toArray(), PlistPy::tagged("integer", 103));
    // The file joins the levels of a key with dots and counts array entries from 1, so this is the
    // first action of the first profile.
    const QJsonArray payload = plist.value("ProfileGroup.ProfileArray.1.plugins.1.payload").toArray();
    QCOMPARE(payload[0].toString(), QStringLiteral("data"));
    // The payload was given with "titlelist" first but is expected with "n" first: QJsonObject
    // keeps its keys sorted. The bytes are the parsed payload written anew, not the original text.
    QCOMPARE(QByteArray::fromBase64(payload[1].toString().toLatin1()),
             QByteArray(R"({"n":{"d":2},"titlelist":["A"]})"));
    QCOMPARE(plist.value("ProfileGroup.ProfileArray.size").toArray(), PlistPy::tagged("integer", 2));
    QVERIFY(!storeBytes().contains("com.orvane.corvalen.dummy"));
}

void TestHotkeyStore::migration_data()
{
    QTest::addColumn<QVariant>("version");
    QTest::addColumn<QStringList>("packageIds"); // after the load, of entries stored with "old" and ""
    QTest::addColumn<int>("width");              // stored "w" after the load (0: absent)
    // An invalid QVariant stands for a file without a version entry. Such a file gets both steps:
    // package ids are looked up anew and the missing size becomes 3.
    QTest::newRow("no version") << QVariant() << QStringList({"new", "new"}) << 3;
    // A file with an old version gets new package ids but no size; in the last row just the empty
    // package id is filled and "old" stays.
    QTest::newRow("version 50") << QVariant(50) << QStringList({"new", "new"}) << 0;
    QTest::newRow("version 103") << QVariant(103) << QStringList({"old", "new"}) << 0;
}

void TestHotkeyStore::migration()
{
    QFETCH(QVariant, version);
    QFETCH(QStringList, packageIds);
    QFETCH(int, width);
    Setup setup;
    // The plug-in system's answers are set before the start because the load asks for them while
    // it migrates.
    setup.plugins->packageOfCategory.insert("com.orvane.legacy", "new");
    setup.plugins->legacySizes.insert("com.orvane.legacy", QSize(3, 2));
    // Neither entry has "w" or "h". A width found in the store afterwards must therefore come from
    // the migration, and a width of 0 means the entry is still absent.
    QVariantMap withPackage{{"id", "a1"}, {"category", "com.orvane.legacy"}, {"packageId", "old"}, {"slot", "widget"}};
    QVariantMap withoutPackage{{"id", "a2"}, {"category", "com.orvane.legacy"}, {"packageId", ""}, {"slot", "widget"}};
    writeStoreFile(version, "p1", {{"p1", "One", "widgets", {withPackage, withoutPackage}}});
    setup.start();

    for (int i = 0; i < 2; ++i) {
        // Read before any task has run: the load itself has put these values in the store, whereas
        // the version number checked below changes with the next save.
        QCOMPARE(storedActionValue(0, i, "packageId").toString(), packageIds[i]);
        QCOMPARE(storedActionValue(0, i, "w").toInt(), width);
    }
    QCOMPARE(storedValue("App Info/HotkeyProfileVersion"), version); // until the next save
    setup.run(kSwitchHotkeyProfile, {{"id", "p1"}});
    QCOMPARE(storedValue("App Info/HotkeyProfileVersion").toInt(), 103);
    const QJsonObject shown = setup.run(kQueryPlugin, {{"id", "a1"}}).value("success").toObject();
    // With a legacy size the record shows 3 by 2. In the other two rows the size is still missing
    // from the store, and the record falls back to 1 by 1.
    QCOMPARE(shown.value("w").toInt(), width ? width : 1);
    QCOMPARE(shown.value("h").toInt(), width ? 2 : 1);
}

// The two ways of making a record differ in their defaults: one read from the store without a size
// becomes 1 by 1, one made from JSON gets 0 by 0. Sharing one default between them would break a
// caller of the other.
void TestHotkeyStore::storeAndJsonSizeDefaults()
{
    Setup setup;
    writeStoreFile(103, "p1", {{"p1", "One", "widgets", {QVariantMap{{"id", "a1"}, {"slot", "widget"}}}}});
    setup.start();
    setup.run(kSwitchHotkeyProfile, {{"id", "p1"}});
    const QJsonObject stored = setup.run(kQueryPlugin, {{"id", "a1"}}).value("success").toObject();
    QCOMPARE(stored.value("w").toInt(), 1);
    QCOMPARE(stored.value("h").toInt(), 1);

    HotkeyProfileController::Impl impl(nullptr);
    // Calls the implementation directly, with no store or plug-in system behind it, so the values
    // come from the JSON object alone.
    const auto fromJson = impl.makePluginInfo(QJsonObject{{"id", "j"}, {"page", 2}, {"payload", QJsonObject()}});
    QCOMPARE(fromJson->w, 0);
    QCOMPARE(fromJson->h, 0);
    QCOMPARE(fromJson->page, 2);
    QCOMPARE(fromJson->type, QString());
    QVERIFY(fromJson->payload.isEmpty());
}

void TestHotkeyStore::garbageFileIsKeptAside()
{
    Setup setup;
    // The text begins like a property list and breaks off inside a key, as a file cut short would.
    // It must be treated as unreadable, not as an empty store.
    const QByteArray garbage("<?xml version=\"1.0\"?><plist><dict><key>App Info.Recent");
    writeFile(storePath(), garbage);
    // The messages are logged during the start, so the expectation has to be set before it.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("unreadable settings file.*kept as .*KxHotkeyProfiles"
                                                           "\\.plist\\.unreadable-"));
    setup.start();
    const QStringList aside =
        StoreWrites::entries(OrvPaths::path(OrvPaths::Config), {QStringLiteral("KxHotkeyProfiles.plist.unreadable-*")}, QDir::AllEntries);
    QCOMPARE(aside.size(), 1);
    QFile kept(OrvPaths::filePath(OrvPaths::Config, aside.first()));
    QVERIFY(kept.open(QIODevice::ReadOnly));
    // The file is kept byte for byte under the new name, so nothing of its content is lost when
    // the store writes a new one.
    QCOMPARE(kept.readAll(), garbage);
    QCOMPARE(setup.run(kQueryProfiles).value("error").toString(), QStringLiteral("No profile existed !!"));
    // The store starts empty and writes a new file.
    setup.run(kCreateWidgetProfile);
    QCOMPARE(storedValue("ProfileGroup/ProfileArray/size").toInt(), 1);
}

void TestHotkeyStore::arraySizesBeyondTheEntries_data()
{
    QTest::addColumn<QString>("sizeKey");
    QTest::newRow("profiles") << "ProfileGroup/ProfileArray/size";
    // Entries are counted from 1, so index 2 is p2, the profile with three actions.
    QTest::newRow("actions") << "ProfileGroup/ProfileArray/2/plugins/size";
}

// A file whose array claims more entries than it holds (the fuzz target
// found two billion: the load ran for as long as the claim) is read for the
// entries it holds, gaps left out, and saved back with those.
void TestHotkeyStore::arraySizesBeyondTheEntries()
{
    QFETCH(QString, sizeKey);
    Setup setup;
    writeStoreFile(103, "p3", {{"p1", "One", "widgets", {}},
                               {"p2", "Two", "widgets", {action("a1", "c"), action("a2", "c"), action("a3", "c")}},
                               {"p3", "Three", "widgets", {}}});
    editMap(storePath(), [&sizeKey](QSettings::SettingsMap& s) {
        // Taking out entry 1 removes p1 and leaves the array to begin with a gap. The next line
        // does the same in the middle of p2's actions, where a2 was.
        removeKey(s, QStringLiteral("ProfileGroup/ProfileArray/1")); // a gap before the entries
        removeKey(s, QStringLiteral("ProfileGroup/ProfileArray/2/plugins/2"));
        // The claim of 100000 goes to the profiles in one row and to p2's actions in the other. A
        // loader that trusted it would step through that many empty entries.
        s.insert(sizeKey, 100000);
        // Array entries start at 1, so one under 0 must not turn into a profile called p0.
        s.insert(QStringLiteral("ProfileGroup/ProfileArray/0/profile_id"), QStringLiteral("p0")); // not an index
    });
    setup.start();
    QCOMPARE(ids(setup.run(kQueryProfiles).value("success").toArray()), QStringList({"p2", "p3"}));
    const QJsonObject content = setup.run(kQueryProfileContent, {{"id", "p2"}}).value("success").toObject();
    // a2 was removed from the file, and a3 must still be found behind the gap instead of the
    // reading ending there.
    QCOMPARE(ids(content.value("widget").toArray()), QStringList({"a1", "a3"}));
    setup.controller.reset(); // saves
    QCOMPARE(storedValue("ProfileGroup/ProfileArray/size").toInt(), 2);
    // The save closes the gaps: p2 moves from index 2 to index 1, with a1 and a3 as its two
    // actions. That is why index 1 is asked here and not 2.
    QCOMPARE(storedValue("ProfileGroup/ProfileArray/1/plugins/size").toInt(), 2);
}

void TestHotkeyStore::folderInPlaceIsNeverReplaced()
{
    Setup setup;
    // Creating a file below the store's path makes that path a folder, which can be neither read
    // as a store nor be replaced without losing what is inside.
    writeFile(storePath() + "/inside.txt", "mine");
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("loadProfiles.*cannot be read"));
    setup.start();
    // The refused save is met twice, once when the profile is created and once when the controller
    // is destroyed. Each needs its own expected message.
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("saveProfiles\\] refused"));
    const QJsonObject reply = setup.run(kCreateWidgetProfile);
    QVERIFY(reply.contains("success")); // the profile exists in memory for this run
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("saveProfiles\\] refused"));
    setup.controller.reset();
    QVERIFY(waitForStores());
    QVERIFY(QFileInfo(storePath()).isDir());
    QCOMPARE(StoreWrites::entries(storePath(), {}, QDir::AllEntries | QDir::NoDotAndDotDot), QStringList({"inside.txt"}));
}

void TestHotkeyStore::listingAndContent()
{
    Setup setup;
    setup.start();
    QCOMPARE(setup.run(kQueryProfiles), (QJsonObject{{"error", "No profile existed !!"}, {"task", kQueryProfiles}}));
    setup.controller.reset(); // its save would replace the file written next

    // The slot "widgets" is close to "widget" but is not one the content lists, and neither is
    // a3's "elsewhere". The two actions must be left out of the reply, not moved into a
    // neighbouring slot.
    QVariantMap plain = action("a4", "c", "widgets", QString(), "b");
    plain.insert("payload", QByteArray(R"({"secret":1})"));
    writeStoreFile(103, "", {{"p1", "One", "widgets",
                              {action("a1", "c", "widget", QString(), "b"), action("a2", "c", "function_key", QString(), "a"),
                               action("a3", "c", "elsewhere", QString(), "b"), plain}}});
    setup.start();
    // The stored order of the packages is b, a, b, b. The reply names each one once, with a first.
    QCOMPARE(setup.run(kQueryProfilePackages, {{"id", "p1"}}).value("success").toArray(),
             (QJsonArray{"a", "b"}));
    const QJsonObject content = setup.run(kQueryProfileContent, {{"id", "p1"}}).value("success").toObject();
    QCOMPARE(content.value("version").toInt(), 1);
    QCOMPARE(content.value("title").toString(), QStringLiteral("One"));
    QCOMPARE(ids(content.value("widget").toArray()), QStringList({"a1"}));
    QCOMPARE(ids(content.value("function_key").toArray()), QStringList({"a2"}));
    // The listing gives no payloads. Code that needs one takes it from the record of the action,
    // as deepCopy does.
    QVERIFY(!content.value("widget").toArray()[0].toObject().contains("payload"));
    QCOMPARE(setup.run(kQueryProfileContent, {{"id", ""}}).value("error").toString(), QStringLiteral("No such profile"));

    // An empty title is accepted and saved; an unknown id is the case that is refused here.
    QJsonObject renamed = setup.run(kUpdateHotkeyProfileTitle, {{"id", "p1"}, {"title", ""}});
    QCOMPARE(renamed.value("success").toObject(), (QJsonObject{{"id", "p1"}, {"title", ""}}));
    QCOMPARE(storedValue("ProfileGroup/ProfileArray/1/title").toString(), QString());
    QCOMPARE(setup.run(kUpdateHotkeyProfileTitle, {{"id", "zz"}, {"title", "x"}}).value("error").toString(),
             QStringLiteral("No such profile"));
}

void TestHotkeyStore::deepCopy()
{
    Setup setup;
    // top: T, group G (members M1 and nested group N, whose member is M2).
    QVariantMap m1 = action("m1", "c.m1", "widget", "g");
    m1.insert("payload", QByteArray(R"({"v":1})"));
    writeStoreFile(103, "", {{"src", "Source", "special",
                              {action("t", "c.t"), action("g", "c.group"), m1, action("n", "c.group", "widget", "g"),
                               action("m2", "c.m2", "widget", "n")}}});
    setup.start();
    // The whole reply is kept, so the comparison after the copy also notices a changed order or a
    // changed group link in the source.
    const QJsonObject before = setup.run(kQueryProfileContent, {{"id", "src"}});

    const QJsonObject copy =
        setup.run(kCreateWidgetProfile, {{"source", "src"}, {"target", QJsonObject{{"title", "Copy"}}}})
            .value("success").toObject();
    // The type is taken from the source because the request gives a title and nothing else.
    QCOMPARE(copy.value("type").toString(), QStringLiteral("special"));
    QCOMPARE(copy.value("title").toString(), QStringLiteral("Copy"));
    const QJsonArray actions = copy.value("widget").toArray();
    // Depth first: T, G, M1, N, M2.
    QCOMPARE(ids(actions, "category"), QStringList({"c.t", "c.group", "c.m1", "c.group", "c.m2"}));
    const QStringList newIds = ids(actions);
    QCOMPARE(QSet<QString>(newIds.begin(), newIds.end()).size(), 5);
    for (const QString& id : newIds)
        QVERIFY(!QStringList({"t", "g", "m1", "n", "m2"}).contains(id));
    // The new ids stand in the order T, G, M1, N, M2. M1 and N must therefore name newIds[1], the
    // copy of G, and M2 must name newIds[3], the copy of N; an old id here would tie the copy to
    // the source.
    QCOMPARE(ids(actions, "groupId"), QStringList({"", "", newIds[1], newIds[1], newIds[3]}));
    QCOMPARE(setup.run(kQueryProfileContent, {{"id", "src"}}), before);
    QCOMPARE(setup.run(kQueryProfiles).value("success").toArray().size(), 2);
    QCOMPARE(storedValue("ProfileGroup/ProfileArray/size").toInt(), 2);
    // The payload travels with the copy.
    setup.run(kSwitchHotkeyProfile, {{"id", copy.value("id").toString()}});
    QCOMPARE(setup.controller->queryExistedPluginInfo(newIds[2])->payload, (QJsonObject{{"v", 1}}));
}

void TestHotkeyStore::copyOfUnknownSourceChangesNothing()
{
    Setup setup;
    writeStoreFile(103, "", {{"p1", "One", "widgets", {}}});
    setup.start();
    // The bytes before and after are compared because a refused copy must not leave an empty new
    // profile in the store.
    const QByteArray before = storeBytes();
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("InvalidProfileId.*zz"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("UI reqeust the invalid profile"));
    QCOMPARE(setup.run(kCreateWidgetProfile, {{"source", "zz"}}),
             (QJsonObject{{"error", "No such profile"}, {"task", kCreateWidgetProfile}}));
    QCOMPARE(storeBytes(), before);
    QCOMPARE(setup.run(kQueryProfiles).value("success").toArray().size(), 1);
}

void TestHotkeyStore::groupsContainingEachOther()
{
    Setup setup;
    // The search from the top reaches the loop through the top-level g1.
    writeStoreFile(103, "", {{"p1", "Loop", "widgets", loopedGroups()}});
    setup.start();
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("doCloneGroupSearch.*g1.*reached again"));
    const QJsonObject copy = setup.run(kCreateWidgetProfile, {{"source", "p1"}}).value("success").toObject();
    // g1, then g2 inside it, then g2's members (the second g1 and m); the
    // second g1 is not searched again.
    QCOMPARE(ids(copy.value("widget").toArray(), "category"), QStringList({"c.group", "c.group", "c.group", "c.m"}));

    // Two groups that only contain each other are not reachable from the top.
    setup.controller.reset();
    writeStoreFile(103, "", {{"p1", "Pair", "widgets",
                              {action("t", "c.t"), action("a", "c.group", "widget", "b"),
                               action("b", "c.group", "widget", "a")}}});
    setup.start();
    const QJsonObject pair = setup.run(kCreateWidgetProfile, {{"source", "p1"}}).value("success").toObject();
    // a lies in b and b in a, so neither is at the top level. The copy starts from the top and
    // therefore contains t alone.
    QCOMPARE(ids(pair.value("widget").toArray(), "category"), QStringList({"c.t"}));

    // A group chain deeper than the cap stops there.
    setup.controller.reset();
    writeStoreFile(103, "", {{"p1", "Deep", "widgets", groupChain(40)}});
    setup.start();
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("doCloneGroupSearch.*nested too deep"));
    const QJsonObject deep = setup.run(kCreateWidgetProfile, {{"source", "p1"}}).value("success").toObject();
    // The copy keeps the levels from 0 up to the cap, which gives one more than the cap. The chain
    // of 40 has to stay longer than the cap, or neither the message nor this count would appear.
    QCOMPARE(deep.value("widget").toArray().size(), HotkeyProfileController::Impl::kMaxGroupDepth + 1);
}

void TestHotkeyStore::switching()
{
    Setup setup;
    // The plug-in system is set up with one category for each case: a built-in one with new names,
    // and one whose creation fails. The case of an empty package id is added after the start.
    setup.plugins->packageOfCategory.insert("c.builtin", "pkg.builtin");
    setup.plugins->builtInPackages.insert("pkg.builtin");
    setup.plugins->names.insert("c.builtin", {"Built-in", "Action"});
    setup.plugins->failingCategories.insert("c.fails");
    QVariantMap builtIn = action("b1", "c.builtin", "widget", QString(), "pkg.builtin");
    builtIn.insert("payload", QByteArray(R"({"p":2})"));
    QVariantMap multi = action("m1", "c.multi");
    multi.insert("page", -99);
    writeStoreFile(103, "", {{"p1", "One", "widgets",
                              {action("e1", "c.empty", "widget", QString(), ""), builtIn, action("f1", "c.fails"),
                               multi}}});
    setup.start();
    // Known only now, so that the load left the package id empty.
    setup.plugins->packageOfCategory.insert("c.empty", "pkg.filled");

    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("\\[switchProfile\\] c.fails f1.*Failed to initialize"));
    // One action that cannot be created does not fail the switch: f1 is logged, the remaining
    // actions are created and the reply is a success.
    const QJsonObject reply = setup.run(kSwitchHotkeyProfile, {{"id", "p1"}});
    QCOMPARE(reply.value("success").toObject().value("id").toString(), QStringLiteral("p1"));
    QCOMPARE(setup.plugins->deleteAllCount, 1);
    const QList<QJsonObject>& sent = setup.plugins->createRequests;
    // Four requests for four actions, in stored order: e1, b1, f1, m1. The indexes below rely on
    // that, and the failing f1 is among them.
    QCOMPARE(sent.size(), 4);
    QCOMPARE(sent[0].value("packageId").toString(), QStringLiteral("pkg.filled"));
    // For a built-in action the request leaves the package id out altogether, while e1 above is
    // sent with the id just found for it.
    QVERIFY(!sent[1].contains("packageId"));
    QCOMPARE(sent[1].value("payload").toObject(), (QJsonObject{{"p", 2}}));
    QCOMPARE(sent[1].value("packageName").toString(), QString()); // the request keeps the old names
    QCOMPARE(sent[0].value("multiActionMode"), QJsonValue(false));
    QCOMPARE(sent[3].value("multiActionMode"), QJsonValue(true));
    QCOMPARE(storedActionValue(0, 0, "packageId").toString(), QStringLiteral("pkg.filled"));
    // The new names come back from the creation and go into the stored record. The request checked
    // above was made before that and still had none.
    QCOMPARE(storedActionValue(0, 1, "packageName").toString(), QStringLiteral("Built-in"));
    QCOMPARE(storedActionValue(0, 1, "widgetName").toString(), QStringLiteral("Action"));
    QCOMPARE(storedValue("App Info/RecentUsedHotkeyProfileId").toString(), QStringLiteral("p1"));
    QCOMPARE(setup.plugins->instances.keys(), QStringList({"b1", "e1", "m1"}));

    // The dummy profile: every instance goes, nothing is answered or kept.
    const QByteArray before = storeBytes();
    QTest::ignoreMessage(QtWarningMsg, "switch to dummy profile");
    // The reply has neither "success" nor "error", so a caller must not wait for one of them when
    // it switches to this id.
    QCOMPARE(setup.run(kSwitchHotkeyProfile, {{"id", "com.orvane.corvalen.dummy"}}),
             (QJsonObject{{"task", kSwitchHotkeyProfile}}));
    QCOMPARE(setup.plugins->deleteAllCount, 2);
    QVERIFY(setup.plugins->instances.isEmpty());
    // The actions are gone, yet p1 stays the current profile and the store keeps its bytes.
    // Switching to the dummy is a state of this run and does not survive it.
    QCOMPARE(setup.controller->queryCurrentHotkeyProfileId(), QStringLiteral("p1"));
    QCOMPARE(storeBytes(), before);

    QCOMPARE(setup.run(kSwitchHotkeyProfile, {{"id", "zz"}}).value("error").toString(), QStringLiteral("No such profile"));
    // The count is still 2: an id that is not listed is refused before any instance is removed, so
    // a mistaken request leaves the running actions alone.
    QCOMPARE(setup.plugins->deleteAllCount, 2);
}

void TestHotkeyStore::deleting()
{
    Setup setup;
    writeStoreFile(103, "", {{"p1", "One", "widgets", {action("a1", "c")}}, {"p2", "Two", "widgets", {}}});
    setup.start();
    // Deleting the current profile has to remove its running actions, so p1 is made current to
    // have an instance to lose.
    setup.run(kSwitchHotkeyProfile, {{"id", "p1"}});
    QCOMPARE(setup.plugins->instances.size(), 1);

    setup.run(kDeleteWidgetProfile, {{"id", "p2"}}); // not current: no instance touched
    QCOMPARE(setup.plugins->instances.size(), 1);
    QCOMPARE(setup.run(kDeleteWidgetProfile, {{"id", "p1"}}),
             (QJsonObject{{"success", QJsonObject{{"id", "p1"}}}, {"task", kDeleteWidgetProfile}}));
    QVERIFY(setup.plugins->instances.isEmpty());
    // No other profile takes over when the current one is deleted; the current id becomes empty,
    // in memory and in the store.
    QCOMPARE(setup.controller->queryCurrentHotkeyProfileId(), QString());
    QCOMPARE(storedValue("App Info/RecentUsedHotkeyProfileId").toString(), QString());
    QCOMPARE(storedValue("ProfileGroup/ProfileArray/size").toInt(), 0);

    // An unknown id still saves the store and cleans the pictures.
    QVERIFY(removeWrittenFile(storePath()));
    writeFile(OrvPaths::filePath(OrvPaths::ConfigIcons, "old.gif"), "gif");
    QCOMPARE(setup.run(kDeleteWidgetProfile, {{"id", "zz"}}).value("error").toString(), QStringLiteral("No such profile"));
    QVERIFY(writtenFileExists(storePath()));
    QVERIFY(StoreWrites::fileAbsent(OrvPaths::filePath(OrvPaths::ConfigIcons, "old.gif")));
}

void TestHotkeyStore::restoring()
{
    Setup setup;
    // p2 is the current profile and p1 the one restored, so the test also shows that restoring
    // does not switch.
    writeStoreFile(103, "p2", {{"p1", "One", "special", {action("a1", "c"), action("a2", "c")}},
                               {"p2", "Two", "widgets", {}}});
    // firstRunZd44 shows that this model's default profile has no actions. Restoring p1 therefore
    // empties it, while title and type are kept.
    setup.start(DEVICE_ZD44);
    QCOMPARE(setup.run(kRestoreHotkeyProfileTitle, {{"id", "zz"}}).value("error").toString(),
             QStringLiteral("No such profile"));
    const QJsonObject restored = setup.run(kRestoreHotkeyProfileTitle, {{"id", "p1"}}).value("success").toObject();
    QCOMPARE(restored.value("title").toString(), QStringLiteral("One"));
    QCOMPARE(restored.value("type").toString(), QStringLiteral("special"));
    QVERIFY(restored.value("widget").toArray().isEmpty());
    QCOMPARE(storedValue("ProfileGroup/ProfileArray/1/plugins/size").toInt(), 0);
    QCOMPARE(setup.controller->queryCurrentHotkeyProfileId(), QStringLiteral("p2"));

    // A store without a proxy cannot place anything and leaves the profile.
    HotkeyProfileController store;
    store.init(DEVICE_ZD77);
    writeStoreFile(103, "", {{"p1", "One", "widgets", {action("a1", "c")}}});
    store.loadAllProfiles();
    QJsonObject reply;
    store.restoreProfile("p1", reply);
    QCOMPARE(reply, (QJsonObject{{"error", "No callback registered"}}));
    // The refusal has to come before the old actions are cleared. One action left in the file
    // shows that nothing was taken away without a replacement.
    QCOMPARE(storedValue("ProfileGroup/ProfileArray/1/plugins/size").toInt(), 1);
}

void TestHotkeyStore::idListWithoutProfile()
{
    Setup setup;
    HotkeyProfileController::Impl impl(nullptr);
    int cleared = 0;
    PluginSystemProxy proxy;
    // The counter tells whether the switch got as far as removing the running actions.
    proxy.deleteAllPlugins = [&cleared] { ++cleared; };
    impl.m_pluginSystemProxy = &proxy;
    // The id list and the profiles are kept apart, and here they disagree. The id passes the first
    // check on the list, and the failure comes later, when the profile itself is looked up.
    impl.m_profileIds.append("ghost"); // listed, but no profile carries it
    QJsonObject reply;
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("InvalidProfileId.*ghost"));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("^No such profile ghost"));
    QVERIFY(!impl.switchProfile("ghost", reply));
    QCOMPARE(reply, (QJsonObject{{"error", "No such profile"}}));
    // Unlike an id that is not listed at all, this one is found to have no profile after the
    // instances were removed, hence the count of 1.
    QCOMPARE(cleared, 1);
    reply = QJsonObject();
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("InvalidProfileId.*ghost"));
    QVERIFY(!impl.getProfileContent("ghost", reply));
    QCOMPARE(reply, (QJsonObject{{"error", "No such profile"}}));
}

void TestHotkeyStore::unusedImagesAreRemoved()
{
    Setup setup;
    const QString config = OrvPaths::path(OrvPaths::Config);
    const QString icons = OrvPaths::path(OrvPaths::ConfigIcons);
    // The names cover the cases: pictures in use, pictures not in use, a file of another type, and
    // a picture in a subfolder.
    for (const char* name : {"a.png", "b.png", "c.jpeg", "old.gif", "keep.txt", "sub/d.png"})
        writeFile(icons + "/" + name, "x");
    writeFile(config + "/outside.gif", "x");
    // a.png is named in a nested list, b.png only through xb.png; c.jpeg's
    // path does not start with the profile folder.
    QVariantMap first = action("a1", "c", "widget");
    first.insert("payload", QJsonDocument(QJsonObject{{"iconlist", QJsonArray{QJsonArray{icons + "/a.png"}}},
                                                      {"other", "/elsewhere/c.jpeg"}})
                                .toJson(QJsonDocument::Compact));
    QVariantMap second = action("a2", "c", "function_key");
    // The text names xb.png, which does not exist, but it contains "b.png". That is enough for
    // b.png to count as used, so the clean-up keeps a file in doubt.
    second.insert("payload", QJsonDocument(QJsonObject{{"icon", config + "/icon/xb.png"}}).toJson(QJsonDocument::Compact));
    writeStoreFile(103, "", {{"p1", "One", "widgets", {first}}, {"p2", "Two", "widgets", {second}}});
    setup.start();

    // The unknown id changes no profile but still starts the clean-up, so what disappears is owed
    // to the pictures alone.
    setup.run(kDeleteWidgetProfile, {{"id", "zz"}});
    QStringList left = StoreWrites::entries(icons, {}, QDir::Files);
    left.sort();
    // c.jpeg and old.gif are gone. keep.txt stays because it is no picture, and the checks below
    // show that neither the subfolder nor the folder above is cleaned.
    QCOMPARE(left, QStringList({"a.png", "b.png", "keep.txt"}));
    QVERIFY(StoreWrites::fileExists(icons + "/sub/d.png"));
    QVERIFY(StoreWrites::fileExists(config + "/outside.gif"));

    // Once the profile naming a.png is gone, a.png goes too.
    setup.run(kDeleteWidgetProfile, {{"id", "p1"}});
    // A picture is judged by the profiles that are left: p1 was the one naming a.png, while p2
    // still keeps b.png.
    QVERIFY(StoreWrites::fileAbsent(icons + "/a.png"));
    QVERIFY(StoreWrites::fileExists(icons + "/b.png"));
}

void TestHotkeyStore::textsWithPrefix()
{
    const QJsonObject doc{{"/p/key", "no"},
                          {"a", QJsonArray{"/p/1", QJsonObject{{"b", "/p/2"}, {"c", 5}}, QJsonArray{"/q/3", "/p/4"}}},
                          {"z", "/p/5"}};
    // Values are searched and keys are not, so "/p/key" is missing from the result. The texts come
    // in document order, from nested arrays and objects too; "/q/3" has another prefix and 5 is no
    // text.
    QCOMPARE(findTextsWithPrefix(doc, "/p/"), QStringList({"/p/1", "/p/2", "/p/4", "/p/5"}));
    // The search also takes a bare value as its root, not just an object or array.
    QCOMPARE(findTextsWithPrefix(QJsonValue("/p/x"), "/p/"), QStringList({"/p/x"}));
    QVERIFY(findTextsWithPrefix(QJsonValue(3), "").isEmpty());
}

QTEST_GUILESS_MAIN(TestHotkeyStore)
#include "tst_profiles_hotkey_store.moc"
