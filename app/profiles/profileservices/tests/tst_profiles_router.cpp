// The profile task router: routing by exact name, what it writes into the
// caller's result, the hot-key routines' own reading of their params, the
// relayed reports, the save on destruction, and store files written only when
// their content changes (and never half).
#include "FileSizeLimit.h"
#include "HotkeyStoreFixture.h"

#include "constants/KxProfileTasks.h"
#include "profiles/profileservices/HotkeyProfileController.h"
#include "profiles/profileservices/PluginInfo.h"
#include "tasks/PluginTaskCommand.h"

#include <QtCore/QDateTime>
#include <QtCore/QJsonArray>
#include <QtCore/QThread>
#include <QtTest/QSignalSpy>
#include <QtTest/QtTest>


using namespace HotkeyStoreFixture;

namespace {

// The answer to a task that is not routed. It is placed under "result", whereas a routed task that
// fails puts its text under "error" at the top level.
const QJsonObject kUnknown{{QStringLiteral("error"), QStringLiteral("Unknown Error")}};

// The three store files of the profile service.
QStringList storeFiles()
{
    // The order matters, because the tests pick files by index: 0 is the hot-key store, 1 the
    // mixer store and 2 the DSP store.
    return {storePath(), OrvPaths::filePath(OrvPaths::Config, QStringLiteral("KxMixerProfiles.plist")),
            OrvPaths::filePath(OrvPaths::Config, QStringLiteral("KxDspProfiles.plist"))};
}

// A fixed time in whole seconds and in UTC, so that it reads back equal from the file system
// whatever the local time zone is.
const QDateTime kLongAgo = QDateTime(QDate(2001, 2, 3), QTime(4, 5, 6), Qt::UTC);

// Dates a file back, so that any later write shows in its modification time.
void dateBack(const QString& path)
{
    // A write still waiting would come after the dating and give the file a new time, so the
    // stores have to finish first.
    QVERIFY(waitForStores());
    QFile f(path);
    // setFileTime() needs an open file, and ReadWrite opens it without cutting its content. It
    // would also create a missing file, so the caller checks first that the file exists.
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(kLongAgo, QFileDevice::FileModificationTime));
}

QDateTime modified(const QString& path)
{
    // Waits for the pending writes, so that a late one cannot be overlooked when the time is read.
    waitForStores();
    return QFileInfo(path).fileTime(QFileDevice::FileModificationTime).toUTC();
}

} // namespace

// Most tests drive a controller through Setup and compare its replies with what the store files
// then hold. Resetting the controller stands for quitting the program, since its destructor saves,
// and a later start reads the files back. Tests that look at files first have to let the waiting
// writes finish.
class TestProfilesRouter : public QObject
{
    Q_OBJECT

private slots:
    void routing_data();
    void routing();
    void refusedBeforeInit();
    void createProfileTitle_data();
    void createProfileTitle();
    void catalogueAndRecentProfile();
    void batchWithoutRequestsAnswersTaskOnly();
    void movesAndQueries();
    void storeReportsAreRelayedInOrder();
    void destructionSavesProfiles();
    void replacedControllerWritesNothingAfterIt();
    void storesWrittenOnlyWhenChanged();
    void failedWriteKeepsTheOldFile();
};

// before is what the caller's result already holds and after is the whole result expected. An
// unmatched name gives kUnknown under "result"; a matched one adds its own members. Either way a
// given task name replaces an old "task", and the caller's other members stay.
void TestProfilesRouter::routing_data()
{
    QTest::addColumn<QJsonObject>("task");
    QTest::addColumn<QJsonObject>("before");
    QTest::addColumn<QJsonObject>("after");
    const QString recent = KxProfileTasks::kQueryRecentUsedHotkeyProfile;
    // No profile has been made current in these rows, so the recent id is an empty text and the
    // task still succeeds.
    const QJsonObject recentAnswer{{QStringLiteral("id"), QString()}};

    QTest::newRow("unknown name") << QJsonObject{{"task", "nope"}} << QJsonObject()
                                  << QJsonObject{{"result", kUnknown}, {"task", "nope"}};
    // Without a name the result has no "task" member at all, unlike the numeric name further down,
    // which reads as an empty text and is written as such.
    QTest::newRow("empty task object") << QJsonObject() << QJsonObject() << QJsonObject{{"result", kUnknown}};
    // Names are compared with their letter case and without trimming, as the next row shows for a
    // trailing blank.
    QTest::newRow("letter case differs") << QJsonObject{{"task", recent.toUpper()}} << QJsonObject()
                                         << QJsonObject{{"result", kUnknown}, {"task", recent.toUpper()}};
    QTest::newRow("trailing blank") << QJsonObject{{"task", recent + " "}} << QJsonObject()
                                    << QJsonObject{{"result", kUnknown}, {"task", recent + " "}};
    QTest::newRow("name not a text") << QJsonObject{{"task", 7}} << QJsonObject()
                                     << QJsonObject{{"result", kUnknown}, {"task", ""}};
    QTest::newRow("members stay, task replaced")
        << QJsonObject{{"task", "nope"}} << QJsonObject{{"keep", 1}, {"task", "old"}}
        << QJsonObject{{"keep", 1}, {"result", kUnknown}, {"task", "nope"}};
    // A missing param is no error in itself; the task simply finds nothing in it.
    QTest::newRow("known task without param") << QJsonObject{{"task", recent}} << QJsonObject{{"task", "old"}}
                                              << QJsonObject{{"success", recentAnswer}, {"task", recent}};
    // The 3 is read as an empty param, so the id is empty too and the task fails with its own
    // error, not with the unknown one.
    QTest::newRow("param not an object") << QJsonObject{{"task", KxProfileTasks::kQueryProfileContent}, {"param", 3}}
                                         << QJsonObject()
                                         << QJsonObject{{"error", "No such profile"},
                                                        {"task", KxProfileTasks::kQueryProfileContent}};
    // A number is not turned into text: 12 is read as an empty id and not as "12".
    QTest::newRow("numeric id reads empty")
        << QJsonObject{{"task", KxProfileTasks::kQueryProfilePackages}, {"param", QJsonObject{{"id", 12}}}}
        << QJsonObject() << QJsonObject{{"error", "No such profile"}, {"task", KxProfileTasks::kQueryProfilePackages}};
}

void TestProfilesRouter::routing()
{
    QFETCH(QJsonObject, task);
    QFETCH(QJsonObject, before);
    QFETCH(QJsonObject, after);
    Setup setup;
    setup.start();
    // The result starts out filled, because the router adds to the caller's object and does not
    // begin a new one.
    QJsonObject result = before;
    setup.controller->executeTask(task, result);
    QCOMPARE(result, after);
    QVERIFY(!writtenFileExists(storePath())); // none of these writes anything
}

// Works without Setup, since it needs a controller that has not been initialised. The temporary
// home is set first, so that the controller cannot reach the user's own files.
void TestProfilesRouter::refusedBeforeInit()
{
    QTemporaryDir home;
    QVERIFY(useTemporaryHome(home));
    KxProfileController controller;
    QJsonObject result;
    // A valid task name is answered like an unknown one as long as init() has not succeeded.
    controller.executeTask(PluginTaskCommand().queryWidgetsProfiles(), result);
    QCOMPARE(result, (QJsonObject{{"result", kUnknown}, {"task", KxProfileTasks::kQueryProfiles}}));
    QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("refused: no plug-in system"));
    // init() reports the missing plug-in system through its return value as well as in the log, so
    // a caller has to check it.
    QVERIFY(!controller.init(nullptr, DEVICE_ZD77));
}

// The default title is used only when target is no object or has no "title" member. A title that
// is present counts even when it is empty, and one that is not text reads as empty: 5 gives "" and
// not the default.
void TestProfilesRouter::createProfileTitle_data()
{
    QTest::addColumn<QJsonObject>("param");
    QTest::addColumn<QString>("title");
    QTest::newRow("no target") << QJsonObject() << "New Hotkey Profile";
    QTest::newRow("empty title kept") << QJsonObject{{"target", QJsonObject{{"title", ""}}}} << "";
    QTest::newRow("target not an object") << QJsonObject{{"target", "Mine"}} << "New Hotkey Profile";
    QTest::newRow("target without title")
        << QJsonObject{{"target", QJsonObject{{"name", "x"}}}} << "New Hotkey Profile";
    QTest::newRow("title not a text") << QJsonObject{{"target", QJsonObject{{"title", 5}}}} << "";
    // An empty source id asks for a new, empty profile and not for a copy of one that cannot be
    // found.
    QTest::newRow("empty source as none")
        << QJsonObject{{"source", ""}, {"target", QJsonObject{{"title", "A"}}}} << "A";
}

void TestProfilesRouter::createProfileTitle()
{
    QFETCH(QJsonObject, param);
    QFETCH(QString, title);
    Setup setup;
    setup.start();
    const QJsonObject reply = setup.run(KxProfileTasks::kCreateWidgetProfile, param);
    QCOMPARE(reply.value("task").toString(), KxProfileTasks::kCreateWidgetProfile);
    const QJsonObject created = reply.value("success").toObject();
    QCOMPARE(created.value("title").toString(), title);
    QCOMPARE(created.value("type").toString(), QStringLiteral("widgets"));
    QCOMPARE(created.value("widget").toArray().size(), 0);
    QCOMPARE(created.value("id").toString().size(), 36);
    // Lists the profiles afterwards to show that the new one was kept and not just reported.
    // Exactly one is expected, as start() makes no profile of its own here.
    const QJsonArray listed = setup.run(KxProfileTasks::kQueryProfiles).value("success").toArray();
    QCOMPARE(listed.size(), 1);
    QCOMPARE(listed[0].toObject().value("title").toString(), title);
}

void TestProfilesRouter::catalogueAndRecentProfile()
{
    Setup setup;
    setup.plugins->catalogue = QJsonObject{{"built_in", QJsonArray{QJsonObject{{"category", "com.orvane.system"}}}}};
    setup.start();
    // The plug-in system's catalogue is passed on unchanged, and under "param", where the other
    // queries answer under "success".
    QCOMPARE(setup.run(KxProfileTasks::kQueryPluginCategory),
             (QJsonObject{{"param", setup.plugins->catalogue}, {"task", KxProfileTasks::kQueryPluginCategory}}));

    const QString id =
        setup.run(KxProfileTasks::kCreateWidgetProfile).value("success").toObject().value("id").toString();
    QVERIFY(setup.run(KxProfileTasks::kSwitchHotkeyProfile, {{"id", id}}).contains("success"));
    // The task and the direct getter below must agree on the id that was just switched to.
    QCOMPARE(
        setup.run(KxProfileTasks::kQueryRecentUsedHotkeyProfile),
        (QJsonObject{{"success", QJsonObject{{"id", id}}}, {"task", KxProfileTasks::kQueryRecentUsedHotkeyProfile}}));
    QCOMPARE(setup.controller->queryCurrentHotkeyProfileId(), id);
    QCOMPARE(setup.controller->queryDummyHotkeyProfileId(), QStringLiteral("com.orvane.corvalen.dummy"));
}

void TestProfilesRouter::batchWithoutRequestsAnswersTaskOnly()
{
    Setup setup;
    setup.start();
    // A batch without requests is neither a success nor a failure, so the reply holds the task's
    // name alone. Refreshing an unknown profile is answered in the same way.
    QCOMPARE(setup.run(KxProfileTasks::kUpdatePluginSlotBatch),
             (QJsonObject{{"task", KxProfileTasks::kUpdatePluginSlotBatch}}));
    QCOMPARE(setup.run(KxProfileTasks::kRefreshUnsupport, {{"id", "unknown"}, {"packageId", "p"}}),
             (QJsonObject{{"task", KxProfileTasks::kRefreshUnsupport}}));
    // Doing nothing must not create the store file either.
    QVERIFY(!writtenFileExists(storePath()));
}

void TestProfilesRouter::movesAndQueries()
{
    Setup setup;
    // Starts at x = 0 and y = 1, the place that shows up as the old one in the first move's tag.
    QVariantMap moved = action("a1", "com.orvane.x", "widget", QString(), "pkg.x");
    moved.insert("x", 0);
    moved.insert("y", 1);
    moved.insert("payload", QByteArray(R"({"k":1})"));
    writeStoreFile(103, "p1", {{"p1", "One", "widgets", {moved, action("a2", "com.orvane.y")}}});
    setup.start();
    QVERIFY(setup.run(KxProfileTasks::kSwitchHotkeyProfile, {{"id", "p1"}}).contains("success"));

    PluginTaskCommand tasks;
    QJsonObject reply;
    // The tag joins the place before the move to the place after it: [2, 0, 1][2, 3, 1] means that
    // x went from 0 to 3 while the other two numbers stayed.
    setup.controller->executeTask(tasks.updatePlugin("a1", "", "widget", 2, 3, 1), reply);
    QCOMPARE(reply.value("tag").toString(), QStringLiteral("[2, 0, 1][2, 3, 1]"));
    QCOMPARE(reply.value("slot").toString(), QStringLiteral("widget"));
    QCOMPARE(storedActionValue(0, 0, "x").toInt(), 3);

    // A request with only the id empties slot and group and zeroes the place.
    reply = setup.run(KxProfileTasks::kUpdatePluginSlot, {{"id", "a1"}});
    // Missing members are read as empty or zero and not as "leave as it is", so a caller that
    // moves an action has to send its whole place.
    QCOMPARE(reply.value("tag").toString(), QStringLiteral("[2, 3, 1][0, 0, 0]"));
    QCOMPARE(setup.run(KxProfileTasks::kUpdatePluginSlot, {{"id", "zz"}}).value("error").toString(),
             QStringLiteral("No such plugin"));

    // A batch whose elements all fail does not save and warns once per element.
    const QByteArray before = storeBytes();
    // Each ignoreMessage() covers one message, so two calls are needed for the two failing
    // elements: the unknown id "zz" and the 5, which is no request at all.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("updateWidgetSlotBatch.*Not Success"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("updateWidgetSlotBatch.*Not Success"));
    setup.controller->executeTask(tasks.updatePluginBatch({QJsonObject{{"param", QJsonObject{{"id", "zz"}}}}, 5}),
                                  reply);
    QCOMPARE(storeBytes(), before);
    // One element that succeeds is enough for the batch to be saved; the failing "zz" beside it
    // does not undo the move of a2.
    setup.controller->executeTask(tasks.updatePluginBatch({tasks.updatePlugin("a2", "g", "widget", 2, 4, 2),
                                                           QJsonObject{{"param", QJsonObject{{"id", "zz"}}}}}),
                                  reply);
    // Profile 0, action 1 is a2, the second action of p1.
    QCOMPARE(storedActionValue(0, 1, "groupId").toString(), QStringLiteral("g"));

    QCOMPARE(setup.run(KxProfileTasks::kQueryPlugin, {{"id", "a2"}}).value("success").toObject().value("x").toInt(), 4);
    const auto record = setup.controller->queryExistedPluginInfo("a1");
    QCOMPARE(record->category, QStringLiteral("com.orvane.x"));
    QCOMPARE(record->payload, (QJsonObject{{"k", 1}}));
    // The record carries the category and payload but not the place. a1's slot was emptied above,
    // and this still reads the default "widgets", so callers must not take a position from it.
    QCOMPARE(record->slot, QStringLiteral("widgets")); // place fields keep the record defaults
    // An unknown id gives null here, whereas the information service's queryInfo() answers with a
    // default record. Callers of this method have to check.
    QVERIFY(!setup.controller->queryExistedPluginInfo("zz"));
    QCOMPARE(setup.controller->queryPluginListByCategory("com.orvane.y").size(), 1);
    QCOMPARE(setup.controller->queryPluginListByCategory("com.orvane.none").size(), 0);
}

void TestProfilesRouter::storeReportsAreRelayedInOrder()
{
    Setup setup;
    setup.start();
    // The store is a child of the controller, so the test can emit the store's signal itself
    // without running a real import or export.
    auto* store = setup.controller->findChild<HotkeyProfileController*>();
    QVERIFY(store);
    // Watches the controller and not the store: the reports have to come out of the controller's
    // own finished signal.
    QSignalSpy relayed(setup.controller.get(), &KxProfileController::finished);
    const QList<QJsonObject> reports{{{"task", "import.hotkey.profile"}, {"success", true}},
                                     {{"task", "export.hotkey.profile"}, {"error", "No such file"}},
                                     {{"task", "import.hotkey.profile"}, {"error", 404}}};
    // The reports come from a worker thread, as archive jobs raise them.
    QThread* worker = QThread::create([&] {
        for (const QJsonObject& report : reports)
            emit store->finished(report);
    });
    worker->start();
    QVERIFY(worker->wait(5000));
    delete worker;
    // Reports from another thread reach the controller's thread through its event loop, so the
    // check has to keep processing events until all three have arrived.
    QTRY_COMPARE(relayed.size(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(relayed[i][0].value<QJsonObject>(), reports[i]);
}

void TestProfilesRouter::destructionSavesProfiles()
{
    Setup setup;
    setup.start();
    setup.run(KxProfileTasks::kCreateWidgetProfile, {{"target", QJsonObject{{"title", "Kept"}}}});
    // With the file gone, only the save made by the destructor can bring the profile back.
    QVERIFY(removeWrittenFile(storePath()));
    setup.controller.reset();
    QCOMPARE(storedValue("ProfileGroup/ProfileArray/1/title").toString(), QStringLiteral("Kept"));

    // A controller retired before it loaded the profiles leaves the file alone.
    const QByteArray before = storeBytes();
    // Initialised, but loadActiveHotkeyProfile() was not called, so the store's list is still
    // empty. Saving it now would replace the stored profiles with nothing, which is why the save
    // is refused with a warning.
    auto early = std::make_unique<KxProfileController>();
    QVERIFY(early->init(setup.plugins, DEVICE_ZD77));
    // Announced before the reset, because the message is logged while the destructor runs.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("saveProfiles\\] refused: .* not been loaded"));
    early.reset();
    QCOMPARE(storeBytes(), before);
}

// A change of model: the controller that served the first model is closed,
// a new one reads the stores and is changed, and the old one goes later (as
// a deferred delete does). The new one reads what the old one had not yet
// written (a DSP update waiting for its quiet time), and what it stores is
// still in every file after the old one has gone.
void TestProfilesRouter::replacedControllerWritesNothingAfterIt()
{
    Setup setup;
    writeStoreFile(103, "p1", {{"p1", "One", "widgets", {}}, {"p2", "Two", "widgets", {}}});
    // Held outside Setup, with a plug-in system of its own, so that the old and the new controller
    // can exist at the same time.
    auto old = std::make_unique<KxProfileController>();
    QVERIFY(old->init(std::make_shared<RecordingPluginSystem>(), DEVICE_ZD77));
    old->loadActiveHotkeyProfile();
    // Does for the old controller what setup.run() does for the one that Setup owns.
    const auto runOnOld = [&old](const QString& task, const QJsonObject& param = {}) {
        QJsonObject result;
        old->executeTask(QJsonObject{{QStringLiteral("task"), task}, {QStringLiteral("param"), param}}, result);
        return result;
    };
    const QJsonObject voice = runOnOld(KxProfileTasks::kCreateDsp, {{"title", "Voice"}}).value("success").toObject();
    const QString dspId = voice.value("id").toString();
    QVERIFY(!dspId.isEmpty());
    QJsonObject updated = voice;
    updated.insert(QStringLiteral("title"), QStringLiteral("Voice 2"));
    QVERIFY(runOnOld(KxProfileTasks::kUpdateDsp, {{"payload", updated}}).contains("success"));

    // Has to come before the new controller starts: closing writes the waiting DSP update.
    // Otherwise the new one would read the title "Voice" and not "Voice 2".
    old->close();
    setup.startActive(DEVICE_ZD44);
    QCOMPARE(setup.run(KxProfileTasks::kQueryDspContent, {{"id", dspId}})
                 .value("success").toObject().value("title").toString(),
             QStringLiteral("Voice 2"));
    // From here each store gets a change that the old controller does not know: a title and the
    // current id in the hot-key store, then a title in the mixer store and one in the DSP store.
    QVERIFY(
        setup.run(KxProfileTasks::kUpdateHotkeyProfileTitle, {{"id", "p1"}, {"title", "Renamed"}}).contains("success"));
    QVERIFY(setup.run(KxProfileTasks::kSwitchHotkeyProfile, {{"id", "p2"}}).contains("success"));
    const QString mixerId = setup.run(KxProfileTasks::kQueryMixerProfiles)
                                .value("success").toArray().first().toObject().value("id").toString();
    const QJsonObject mixed = setup.run(KxProfileTasks::kUpdateMixerProfileTitle, {{"id", mixerId}, {"title", "Mixed"}});
    QVERIFY2(mixed.contains("success"), QJsonDocument(mixed).toJson().constData());
    updated.insert(QStringLiteral("title"), QStringLiteral("Voice 3"));
    QVERIFY(setup.run(KxProfileTasks::kUpdateDsp, {{"payload", updated}}).contains("success"));
    // Closing writes the update to "Voice 3", which may still be waiting, before the old
    // controller is destroyed.
    setup.controller->close();

    // The old controller goes: its stores and its plug-in system write nothing.
    old.reset();
    QVERIFY(waitForStores());
    QCOMPARE(storedValue("ProfileGroup/ProfileArray/1/title").toString(), QStringLiteral("Renamed"));
    QCOMPARE(storedValue("ProfileGroup/ProfileArray/2/title").toString(), QStringLiteral("Two"));
    QCOMPARE(storedValue("App Info/RecentUsedHotkeyProfileId").toString(), QStringLiteral("p2"));
    // Turns a whole store into text, so that the test can look for a title without knowing where
    // the file keeps it. The quotes in the search make sure that the complete value matches.
    const auto storedText = [](const QString& file) {
        return QJsonDocument(QJsonObject::fromVariantMap(storedMap(file))).toJson();
    };
    QVERIFY2(storedText(storeFiles()[1]).contains("\"Mixed\""), storedText(storeFiles()[1]).constData());
    QVERIFY2(storedText(storeFiles()[2]).contains("\"Voice 3\""), storedText(storeFiles()[2]).constData());
}

void TestProfilesRouter::storesWrittenOnlyWhenChanged()
{
    Setup setup;
    writeStoreFile(103, "p1", {{"p1", "One", "widgets", {action("a1", "com.orvane.c", "widget")}}});
    // A first start: the mixer store makes its default profile; a DSP
    // profile is added and both titled, then the program quits.
    setup.startActive();
    // The default mixer profile gets a new id when it is made, so the id has to be asked for
    // before the title can be changed.
    const QString mixerId =
        setup.run(KxProfileTasks::kQueryRecentUsedMixerProfile).value("success").toObject().value("id").toString();
    QVERIFY(!mixerId.isEmpty());
    QVERIFY(
        setup.run(KxProfileTasks::kUpdateMixerProfileTitle, {{"id", mixerId}, {"title", "Mixed"}}).contains("success"));
    const QJsonObject dsp = setup.run(KxProfileTasks::kCreateDsp, {{"title", "Voice"}});
    QVERIFY2(dsp.contains("success"), QJsonDocument(dsp).toJson());
    // Quitting completes the stores' writes, so the bytes read below are the final ones.
    setup.controller.reset();

    QList<QByteArray> before;
    for (const QString& file : storeFiles()) {
        QVERIFY2(writtenFileExists(file), qPrintable(file));
        // Bytes and time are both needed: a store that rewrites the same content would keep its
        // bytes, and only the modification time would give it away.
        before.append(writtenBytes(file));
        dateBack(file);
    }
    // A start and quit that change nothing read everything back and leave
    // every file as it is, bytes and modification time.
    for (int run = 0; run < 2; ++run) {
        setup.startActive();
        const QJsonArray mixers = setup.run(KxProfileTasks::kQueryMixerProfiles).value("success").toArray();
        QCOMPARE(mixers.size(), 1);
        QCOMPARE(mixers[0].toObject().value("title").toString(), QStringLiteral("Mixed"));
        QCOMPARE(setup.run(KxProfileTasks::kQueryDspProfiles).value("success").toArray().size(), 1);
        QCOMPARE(setup.run(KxProfileTasks::kQueryProfiles).value("success").toArray().size(), 1);
        // The reset comes before the file checks because the destructor's save is one of the
        // writes that must not happen.
        setup.controller.reset();
        for (int i = 0; i < storeFiles().size(); ++i) {
            QCOMPARE(writtenBytes(storeFiles()[i]), before[i]);
            QCOMPARE(modified(storeFiles()[i]), kLongAgo);
        }
    }

    // A change is written (its store only) and read back.
    setup.startActive();
    QVERIFY(
        setup.run(KxProfileTasks::kUpdateHotkeyProfileTitle, {{"id", "p1"}, {"title", "Renamed"}}).contains("success"));
    QVERIFY(modified(storePath()) != kLongAgo);
    // No lock file is left beside the store.
    QVERIFY(!writtenFileExists(storePath() + QStringLiteral(".lock")));
    // The other two files are checked only after the controller has gone, so that its saves on
    // destruction are covered too.
    setup.controller.reset();
    QCOMPARE(modified(storeFiles()[1]), kLongAgo);
    QCOMPARE(modified(storeFiles()[2]), kLongAgo);
    // A new controller has only the file to read from, so the title found below must have been
    // stored.
    setup.startActive();
    QCOMPARE(
        setup.run(KxProfileTasks::kQueryProfiles).value("success").toArray()[0].toObject().value("title").toString(),
        QStringLiteral("Renamed"));
}

// A store's write must replace the file completely or not at all. The test makes the hot-key and
// the mixer store fail in the middle of a write, checks that the files are as before, and then
// saves once more with room.
void TestProfilesRouter::failedWriteKeepsTheOldFile()
{
    Setup setup;
    writeStoreFile(103, "p1", {{"p1", "One", "widgets", {}}});
    setup.startActive();
    const QString mixerId =
        setup.run(KxProfileTasks::kQueryRecentUsedMixerProfile).value("success").toObject().value("id").toString();
    const QList<QByteArray> before{writtenBytes(storeFiles()[0]), writtenBytes(storeFiles()[1])};
    QVERIFY(!before[0].isEmpty() && !before[1].isEmpty());
    const QString config = OrvPaths::path(OrvPaths::Config);
    // The list includes hidden files, so that a temporary file left behind by a broken write would
    // show as well.
    const QStringList files = StoreWrites::entries(config, {}, QDir::Files | QDir::Hidden);
    {
        // Titles longer than any file may grow: each store's write breaks off.
        const QString longTitle(64 * 1024, QLatin1Char('t'));
        // The title alone is 65536 characters against a limit of 16384 bytes, so the write cannot
        // fit in any encoding of the file. The limit ends with this block.
        FileSizeLimit limit(16 * 1024);
        // The message is required, not just tolerated: a write that failed silently would fail the
        // test.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("saveProfiles\\] could not write"));
        setup.run(KxProfileTasks::kUpdateHotkeyProfileTitle, {{"id", "p1"}, {"title", longTitle}});
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("onSaveProfiles\\] could not write"));
        setup.run(KxProfileTasks::kUpdateMixerProfileTitle, {{"id", mixerId}, {"title", longTitle}});
        // The writes break off on the writer's thread, inside the limit.
        QVERIFY(waitForStores());
        QCOMPARE(writtenBytes(storeFiles()[0]), before[0]);
        QCOMPARE(writtenBytes(storeFiles()[1]), before[1]);
        // Nothing half-written stays beside them.
        QCOMPARE(StoreWrites::entries(config, {}, QDir::Files | QDir::Hidden), files);
    }
    // The next save, with room, writes the change.
    QVERIFY(
        setup.run(KxProfileTasks::kUpdateHotkeyProfileTitle, {{"id", "p1"}, {"title", "Short"}}).contains("success"));
    QCOMPARE(storedValue("ProfileGroup/ProfileArray/1/title").toString(), QStringLiteral("Short"));
}

// An application without a display is enough, but the event loop is needed: the reports from the
// worker thread arrive through it.
QTEST_GUILESS_MAIN(TestProfilesRouter)
#include "tst_profiles_router.moc"
