// Hot-key profile archives through the router's tasks (export, import, their
// reports and refusals) and the first run of a store: the default profile of
// each model and the import of the additional profiles.
#include "ArchiveTestSupport.h"
#include "HotkeyStoreFixture.h"
#include "LoggedLines.h"
#include "StoreWrites.h"
#include "ZipPy.h"

#include "constants/KxProfileTasks.h"
#include "profiles/profileservices/HotkeyProfileControllerImpl.h"
#include "settings/CommonSettingController.h"

#include <QtCore/QDirIterator>
#include <QtCore/QJsonArray>
#include <QtCore/QTranslator>
#include <QtCore/QUuid>

#include <functional>
#include <optional>
#include <QtTest/QtTest>

using namespace ArchiveTestSupport;
using namespace HotkeyStoreFixture;
using namespace KxProfileTasks;

namespace {

// Each of the two categories stands for one side of the export's name rule. writeTwoProfiles ties
// this one to a package marked built-in and leaves kOther unregistered, so exportPaths can expect
// names to be dropped for one action and kept for the other.
const QString kBuiltIn = QStringLiteral("com.orvane.builtin.key");
const QString kOther = QStringLiteral("com.partner.key");

// The names are built from the id, so "a2" gives "Pkg a2" and "Widget a2". A check on a name
// therefore also tells which action it came from.
QVariantMap namedAction(const QString& id, const QString& category, const QString& packageId)
{
    QVariantMap entry = action(id, category, QStringLiteral("widget"), QString(), packageId);
    entry.insert("packageName", "Pkg " + id);
    entry.insert("widgetName", "Widget " + id);
    // Once parsed, the path is C:\a, two spaces, b. The single backslash and the double space show
    // whether the payload passes through store and archive without being unescaped twice or having
    // its spaces squeezed.
    entry.insert("payload", QByteArray(R"({"titlelist":["a.png fan"],"path":"C:\\a  b"})"));
    return entry;
}

// A store with profile p1 (one built-in action, one of a partner) and p2.
void writeTwoProfiles(Setup& setup)
{
    // The category leads to a package, and the package is marked built-in in a second table. The
    // partner category gets neither entry.
    setup.plugins->packageOfCategory.insert(kBuiltIn, "pkg.builtin");
    setup.plugins->builtInPackages.insert("pkg.builtin");
    // p1 is written as the current profile and sits at index 0, p2 at index 1. Later checks rely
    // on that order: imported profiles are expected from index 2 on.
    writeStoreFile(103, "p1", {{"p1", "One", "widgets",
                                {namedAction("a1", kBuiltIn, "pkg.builtin"), namedAction("a2", kOther, "pkg.partner")}},
                               {"p2", "Two", "widgets", {action("b1", kOther)}}});
}

// Runs a task and waits for the store's report; `meanwhile` runs between the
// task's answer and the wait.
QJsonObject runAndReport(Setup& setup, const QString& task, const QJsonObject& param,
                         const std::function<void()>& meanwhile = {})
{
    // The spy has to exist before the task is run. A report sent while the task or `meanwhile` is
    // still busy would otherwise be lost, and the wait would run to its end.
    QSignalSpy reports(setup.controller.get(), &KxProfileController::finished);
    const QJsonObject answer = setup.run(task, param);
    // A job that reports later answers at first with its task name alone. Another answer is handed
    // back under a key that no expected report uses, so the caller's comparison fails and shows
    // it.
    if (answer != QJsonObject{{"task", task}})
        return QJsonObject{{"unexpected answer", answer}};
    // Anything that must happen while the job is still open goes here, before the blocking wait
    // below.
    if (meanwhile)
        meanwhile();
    // The list is looked at first because `meanwhile` may have run the event loop and already
    // received the report. wait() would then stand for a second one and time out after 30 seconds.
    if (reports.isEmpty() && !reports.wait(30000))
        return QJsonObject{{"no report", true}};
    return reports.takeFirst().at(0).value<QJsonObject>();
}

QJsonArray profileList(Setup& setup)
{
    // An error reply has no "success" entry and so reads as an empty array. Callers therefore
    // check the size before they index into the list.
    return setup.run(kQueryProfiles).value("success").toArray();
}

QJsonObject content(Setup& setup, const QString& id)
{
    // As with the list, an unknown id yields an empty object here and no visible error, so a wrong
    // id shows up in the checks that follow.
    return setup.run(kQueryProfileContent, {{"id", id}}).value("success").toObject();
}

// Every file below the temporary folder.
QStringList temporaryFiles()
{
    // The export's copy and the packer's end run on the store writer.
    StoreWrites::done();
    QStringList files;
    // Hidden files count as well, but folders do not: an empty work folder would not appear in
    // this list. Tests that care about folders ask leftoverWorkFolders in addition.
    QDirIterator it(OrvPaths::path(OrvPaths::Temp), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    return files;
}

QList<QJsonObject> actionsOf(const QJsonObject& profile)
{
    // Widgets come first, then function keys, each in the order of the profile. A slot that is
    // absent reads as an empty array and adds nothing.
    QList<QJsonObject> out;
    for (const char* slot : {"widget", "function_key"})
        for (const QJsonValue& a : profile.value(QLatin1String(slot)).toArray())
            out.append(a.toObject());
    return out;
}

} // namespace

// Each test has a Setup of its own. The usual path is to write a store file, start the controller,
// run a task through runAndReport, and then compare three things: the report, the values in the
// store, and what is left in the temporary folder.
class TestHotkeyArchive : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void exportPaths_data();
    void exportPaths();
    void exportOfUnknownProfile();
    void importTwice();
    void importedCopyKeepsItsOwnSettings();
    void importFailures_data();
    void importFailures();
    void oneJobAtATime();
    void firstRunZd77();
    void firstRunZd44();
    void additionsOnlyFromResources();
    void startProfile_data();
    void startProfile();

private:
    // installTranslator does not take ownership, so the translator is a member and lives as long
    // as the tests that need its texts.
    QTranslator m_translator;
};

void TestHotkeyArchive::initTestCase()
{
    // Qt Test runs no test function when initTestCase fails. A missing language resource thus
    // stops the run here instead of showing up as wrong titles later.
    QVERIFY(m_translator.load(QStringLiteral(":/languages/language_en_US.qm")));
    QCoreApplication::installTranslator(&m_translator);
}

void TestHotkeyArchive::exportPaths_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("slowDisk");
    QTest::newRow("with the suffix") << "out/mine.corvalenAppHotkeys" << "out/mine.corvalenAppHotkeys" << false;
    // The suffix is appended as it stands, so "out/mine" becomes "out/minecorvalenAppHotkeys". The
    // report names the extended path, and a caller has to use that one to find the file.
    QTest::newRow("without it, no dot added") << "out/mine" << "out/minecorvalenAppHotkeys" << false;
    QTest::newRow("replaces an older file") << "out/old.corvalenAppHotkeys" << "out/old.corvalenAppHotkeys"
                                            << false;
    // The store writer copies the archive only after the export has packed
    // it: the packer's folder, where the archive lies, stays until then.
    QTest::newRow("on a slow disk") << "out/mine.corvalenAppHotkeys" << "out/mine.corvalenAppHotkeys" << true;
}

void TestHotkeyArchive::exportPaths()
{
    QFETCH(QString, given);
    QFETCH(QString, written);
    QFETCH(bool, slowDisk);
    Setup setup;
    writeTwoProfiles(setup);
    setup.start();
    // This runs in all rows, not just the replacing one. It also puts the "out" folder in place,
    // and an export into a missing folder is refused, as exportOfUnknownProfile shows.
    QVERIFY(writeFile(setup.home.filePath("out/old.corvalenAppHotkeys"), "an older export"));

    // The log has to be caught from before the export on, because the slow row waits for one of
    // its lines.
    LoggedLines logged{QtInfoMsg};
    // Empty in the normal rows. In the slow row the writer is held before the export starts;
    // holding it later could come after the copy had already been made.
    std::optional<StoreWrites::HeldWriter> held;
    if (slowDisk)
        held.emplace();
    const QJsonObject report =
        runAndReport(setup, kExportHotkeyProfile, {{"id", "p1"}, {"path", setup.home.filePath(given)}}, [&] {
            // The function is passed in all rows but acts only when the writer is held. A check
            // that fails inside it leaves just this function, and runAndReport still goes on to
            // its own wait.
            if (!held)
                return;
            // The disk stays slow until the copy is handed on and the packing
            // that handed it on has ended.
            QTRY_VERIFY_WITH_TIMEOUT(logged.count(QStringLiteral("the archive is copied to")) == 1, 30000);
            QCoreApplication::processEvents();
            // The wait for the report begins after this call. A writer that stayed held would keep
            // the copy from being made.
            held->release();
        });
    // The whole object is compared, so an extra entry fails too. The path must be the written one,
    // which differs from the given one in the row without a suffix.
    QCOMPARE(report, (QJsonObject{{"task", kExportHotkeyProfile},
                                  {"success", QJsonObject{{"path", setup.home.filePath(written)}}}}));
    const QJsonObject entries = ZipPy::read(setup.home.filePath(written));
    const QJsonObject document = QJsonDocument::fromJson(ZipPy::content(entries, "export.json")).object();
    QCOMPARE(document.value("version").toInt(), 1);
    QCOMPARE(document.value("title").toString(), QStringLiteral("One"));
    const QJsonArray actions = document.value("widget").toArray();
    QCOMPARE(actions.size(), 2);
    QCOMPARE(actions[0]["packageName"].toString(), QString()); // built-in: no names in the archive
    // An entry that is missing and one that is empty both read as an empty string here, so the
    // check accepts either form.
    QCOMPARE(actions[0]["widgetName"].toString(), QString());
    QCOMPARE(actions[1]["packageName"].toString(), QStringLiteral("Pkg a2"));
    QCOMPARE(actions[1]["payload"]["path"].toString(), QStringLiteral("C:\\a  b"));
    // The stored profile keeps the names, and nothing is left behind.
    QCOMPARE(content(setup, "p1").value("widget")[0]["packageName"].toString(), QStringLiteral("Pkg a1"));
    // temporaryFiles first waits for the store writer, so the list is taken after the copy and the
    // packer's clean-up have ended.
    QCOMPARE(temporaryFiles(), QStringList());
}

// An unknown profile and an unusable destination give the same error text, and both arrive as a
// report after the plain first answer. A caller cannot tell the two apart by the text.
void TestHotkeyArchive::exportOfUnknownProfile()
{
    Setup setup;
    writeTwoProfiles(setup);
    setup.start();
    const QString target = setup.home.filePath("x.corvalenAppHotkeys");
    QCOMPARE(runAndReport(setup, kExportHotkeyProfile, {{"id", "nope"}, {"path", target}}),
             (QJsonObject{{"error", "No such file"}, {"task", kExportHotkeyProfile}}));
    QVERIFY(StoreWrites::fileAbsent(target));
    QCOMPARE(temporaryFiles(), QStringList());
    QVERIFY(leftoverWorkFolders().isEmpty());
    // A destination that cannot be written, or a relative one, is a failure.
    for (const QString& path : {setup.home.filePath("no/such/folder/x"), QStringLiteral("x")}) {
        QCOMPARE(runAndReport(setup, kExportHotkeyProfile, {{"id", "p1"}, {"path", path}}),
                 (QJsonObject{{"error", "No such file"}, {"task", kExportHotkeyProfile}}));
    }
    // The relative path "x" would have ended up in the working folder with the suffix added. That
    // is why this name is looked for and not "x" itself.
    QVERIFY(StoreWrites::fileAbsent(QStringLiteral("xcorvalenAppHotkeys")));
}

// The same content is imported under two file names. Both imports must succeed and give profiles
// with ids of their own, while the actions inside keep the ids of the archive.
void TestHotkeyArchive::importTwice()
{
    Setup setup;
    writeTwoProfiles(setup);
    setup.start();
    const QString archive = setup.home.filePath("p1.corvalenAppHotkeys");
    QVERIFY(runAndReport(setup, kExportHotkeyProfile, {{"id", "p1"}, {"path", archive}}).contains("success"));
    // A ".zip" name goes through a working copy of its own.
    const QString zipped = setup.home.filePath("p1.zip");
    QVERIFY(QFile::copy(archive, zipped));

    QStringList newIds;
    for (const QString& path : {archive, zipped}) {
        const QJsonObject report = runAndReport(setup, kImportHotkeyProfile, {{"path", path}});
        const QJsonObject success = report.value("success").toObject();
        QCOMPARE(success.value("path").toString(), path);
        newIds.append(success.value("profileId").toString());
    }
    QCOMPARE(newIds.size(), 2);
    QVERIFY(newIds[0] != newIds[1]);
    QVERIFY(!newIds.contains("p1"));
    // Text that is not a UUID would parse to the null UUID and come back as different text. The
    // round trip thus holds for a well-formed, lower-case id without braces.
    QCOMPARE(QUuid::fromString(newIds[0]).toString(QUuid::WithoutBraces), newIds[0]);
    const QJsonArray listed = profileList(setup);
    // Two stored profiles plus two imports make four. Imports are appended in order, so the first
    // is found at index 2 and the second at index 3.
    QCOMPARE(listed.size(), 4);
    QCOMPARE(listed[2]["id"].toString(), newIds[0]);
    QCOMPARE(listed[3]["title"].toString(), QStringLiteral("One"));
    for (const QString& id : newIds) {
        const QJsonObject imported = content(setup, id);
        const QJsonArray actions = imported.value("widget").toArray();
        QCOMPARE(actions[0]["id"].toString(), QStringLiteral("a1")); // action ids as the archive has them
        QCOMPARE(actions[1]["id"].toString(), QStringLiteral("a2"));
        QCOMPARE(actions[0]["packageName"].toString(), QString()); // names come back from the plug-in system
    }
    QCOMPARE(storedValue("ProfileGroup/ProfileArray/size").toInt(), 4); // saved
    QCOMPARE(setup.controller->queryCurrentHotkeyProfileId(), QStringLiteral("p1")); // an import switches nothing
    QCOMPARE(temporaryFiles(), QStringList());
}

// An archive of the current profile imported beside it holds the same action
// ids: what the running actions report belongs to the current profile, and
// the copy keeps the archive's settings until it is the current one.
void TestHotkeyArchive::importedCopyKeepsItsOwnSettings()
{
    Setup setup;
    writeTwoProfiles(setup);
    setup.start();
    // p1 is made current explicitly so that its actions are the running ones when a1 reports its
    // settings below.
    setup.run(kSwitchHotkeyProfile, {{"id", "p1"}});
    // This test joins the plug-in system's events to the controller itself. Without the connection
    // the emitted settings would reach no profile and the first comparison would fail.
    QObject::connect(setup.plugins.get(), &KxInterfacePluginSystem::eventSent, setup.controller.get(),
                     &KxProfileController::eventReceived);
    const QString archive = setup.home.filePath("p1.corvalenAppHotkeys");
    QVERIFY(runAndReport(setup, kExportHotkeyProfile, {{"id", "p1"}, {"path", archive}}).contains("success"));
    const QString copy =
        runAndReport(setup, kImportHotkeyProfile, {{"path", archive}}).value("success")["profileId"].toString();
    QVERIFY(!copy.isEmpty());
    // The arguments are the profile's index and the action's index: 0 is p1, 1 is p2 and 2 is the
    // copy. The value is kept as the archive's state, to compare with after p1 has been edited.
    const QJsonObject shipped = storedPayload(2, 0);
    QCOMPARE(shipped.value("path").toString(), QStringLiteral("C:\\a  b"));
    // The event carries just the action id "a1", which both p1 and the copy hold. The id alone
    // does not say whose settings change; the current profile decides.
    const auto report = [&](const QJsonObject& settings) {
        emit setup.plugins->eventSent(
            {{"target", "a1"},
             {"event", QJsonObject{{"type", "orv.kx.plugin.event.set.settings"}, {"payload", settings}}}});
    };

    report({{"edited", "in p1"}});
    QCOMPARE(storedPayload(0, 0), (QJsonObject{{"edited", "in p1"}}));
    QCOMPARE(storedPayload(2, 0), shipped);

    // After the switch the very same event must land in the copy, and p1 must keep the value it
    // got before. Both directions are checked because a search by id through all profiles would
    // pass one of them at most.
    setup.run(kSwitchHotkeyProfile, {{"id", copy}});
    report({{"edited", "in the copy"}});
    QCOMPARE(storedPayload(2, 0), (QJsonObject{{"edited", "in the copy"}}));
    QCOMPARE(storedPayload(0, 0), (QJsonObject{{"edited", "in p1"}}));
}

void TestHotkeyArchive::importFailures_data()
{
    QTest::addColumn<QList<ZipPy::Entry>>("entries"); // none: no file at all
    QTest::addColumn<QByteArray>("plainFile");        // written instead of an archive when not empty
    QTest::addColumn<QJsonValue>("error");
    const ZipPy::Entry history{"history", "2024/01/01 00:00:00\nProfileVersion: 103\n1.1.2.73"};
    // The codes fall into two kinds. 404 stands for a file that is missing, is no archive or is
    // refused while unpacking; 401 for an archive that unpacks but has no usable export.json.
    QTest::newRow("missing file") << QList<ZipPy::Entry>{} << QByteArray() << QJsonValue(404);
    QTest::newRow("not a zip file") << QList<ZipPy::Entry>{} << QByteArray("plain text") << QJsonValue(404);
    QTest::newRow("no export.json") << QList<ZipPy::Entry>{history} << QByteArray() << QJsonValue(401);
    QTest::newRow("export.json not an object")
        << QList<ZipPy::Entry>{history, {"export.json", "[1,2]"}} << QByteArray() << QJsonValue(401);
    // Title and widget list are present, so the missing version alone is what turns this document
    // down.
    QTest::newRow("no version") << QList<ZipPy::Entry>{{"export.json", R"({"title":"T","widget":[]})"}}
                                << QByteArray() << QJsonValue(401);
    // The export.json in this row does carry a version. The expected 404 instead of 401 shows that
    // the entry's name stops the import before the document counts.
    QTest::newRow("climbing entry")
        << QList<ZipPy::Entry>{{"export.json", R"({"version":1})"}, {"../../../../../escaped", "x"}} << QByteArray()
        << QJsonValue(404);
    // The third field is a Unix mode: 0120000 marks a symbolic link and 0777 its permissions. The
    // content is then the link's target, so following it would read a file outside the archive.
    QTest::newRow("link") << QList<ZipPy::Entry>{{"export.json", "/etc/hostname", 0120777}} << QByteArray()
                          << QJsonValue(404);
}

void TestHotkeyArchive::importFailures()
{
    QFETCH(QList<ZipPy::Entry>, entries);
    QFETCH(QByteArray, plainFile);
    QFETCH(QJsonValue, error);
    Setup setup;
    writeTwoProfiles(setup);
    setup.start();
    const QString path = setup.home.filePath("in/bad.corvalenAppHotkeys");
    // Entries make a real archive, plain bytes make a file that is no archive, and with neither
    // nothing is written, which is the "missing file" row.
    if (!entries.isEmpty())
        QVERIFY(QDir().mkpath(setup.home.filePath("in")) && ZipPy::make(path, entries));
    else if (!plainFile.isEmpty())
        QVERIFY(writeFile(path, plainFile));
    // Taken after the start, since starting may itself write. Equal bytes afterwards mean the
    // failed import did not touch the stored profiles.
    const QByteArray before = storeBytes();

    QCOMPARE(runAndReport(setup, kImportHotkeyProfile, {{"path", path}}),
             (QJsonObject{{"error", error}, {"task", kImportHotkeyProfile}}));
    QCOMPARE(profileList(setup).size(), 2);
    QCOMPARE(storeBytes(), before);
    QVERIFY(StoreWrites::fileAbsent(setup.home.filePath("escaped")));
    QCOMPARE(temporaryFiles(), QStringList());
    // The store takes the next job.
    QVERIFY(runAndReport(setup, kExportHotkeyProfile, {{"id", "p2"}, {"path", setup.home.filePath("p2")}})
                .contains("success"));
}

void TestHotkeyArchive::oneJobAtATime()
{
    Setup setup;
    writeTwoProfiles(setup);
    setup.start();
    const QString archive = setup.home.filePath("p1.corvalenAppHotkeys");
    QVERIFY(runAndReport(setup, kExportHotkeyProfile, {{"id", "p1"}, {"path", archive}}).contains("success"));

    // Created after the export above has reported, so that the count further down covers the
    // import alone.
    QSignalSpy reports(setup.controller.get(), &KxProfileController::finished);
    QThread* reportThread = nullptr;
    // A direct connection runs the function in whichever thread emits the signal. A queued one
    // would run it in the receiver's thread and hide a report sent from the worker.
    connect(setup.store(), &HotkeyProfileController::finished, this,
            [&reportThread] { reportThread = QThread::currentThread(); }, Qt::DirectConnection);
    setup.run(kImportHotkeyProfile, {{"path", archive}});
    // One expectation covers one message, so each of the two refused jobs needs its own. An
    // expected message that never comes fails the test.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("already doing something now. abort"));
    setup.run(kImportHotkeyProfile, {{"path", archive}});
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("already doing something now. abort"));
    setup.run(kExportHotkeyProfile, {{"id", "p1"}, {"path", setup.home.filePath("second")}});
    // The GUI thread reads the list while the import runs.
    const QDeadlineTimer deadline(30000);
    int reads = 0;
    // The loop ends with the report or after 30 seconds. The short wait inside runs the event
    // loop; without it a report handed to this thread could never arrive.
    while (reports.isEmpty() && !deadline.hasExpired()) {
        // Two profiles are there until the import adds the third, so a reader must see at least
        // two at any moment and never a half-built list.
        QVERIFY(profileList(setup).size() >= 2);
        ++reads;
        QTest::qWait(1);
    }
    // Gives a report from one of the refused jobs time to turn up, so that the count of one below
    // means something.
    QTest::qWait(50);
    QCOMPARE(reports.size(), 1);
    QVERIFY(reads > 0);
    QCOMPARE(reportThread, QThread::currentThread());
    QVERIFY(StoreWrites::fileAbsent(setup.home.filePath("secondcorvalenAppHotkeys")));
    // Two profiles plus one import make three: the second import was dropped, not put off until
    // later.
    QCOMPARE(profileList(setup).size(), 3);

    // A store that goes while its job runs waits for the job and leaves nothing.
    setup.run(kImportHotkeyProfile, {{"path", archive}});
    // Destroying the controller right after the task has answered is meant to catch the import at
    // work. The work folders are looked at with no further waiting.
    setup.controller.reset();
    QVERIFY(leftoverWorkFolders().isEmpty());
}

void TestHotkeyArchive::firstRunZd77()
{
    Setup setup;
    // The address has to be in the common settings before the start, because the default actions
    // are created during the start and take it up then.
    writeMap(CommonSettingController::commonSettingsFilePath(),
             {{"DefaultProfileLinks/Zd77ProductPage", "https://zd77.example/page"}});
    // The default profile is complete when startActive returns. The spy can be attached afterwards
    // because the report of the additional profile is delivered later, once this thread waits.
    QSignalSpy reports(&setup.startActive(DEVICE_ZD77), &KxProfileController::finished);

    // At once: the default profile, restored from the 25 defaults, and saved.
    const QJsonArray listed = profileList(setup);
    QCOMPARE(listed.size(), 1);
    QCOMPARE(listed[0]["title"].toString(), QStringLiteral("Hotkeys & Widgets Default"));
    const QJsonObject defaults = content(setup, listed[0]["id"].toString());
    const QList<QJsonObject> actions = actionsOf(defaults);
    QCOMPARE(actions.size(), 25);
    QCOMPARE(storedValue("App Info/HotkeyProfileVersion").toInt(), 103);
    QCOMPARE(storedValue("App Info/DefaultHotkeyProfileId").toString(), listed[0]["id"].toString());

    QStringList keyIds;
    QMap<QString, int> members; // group action id -> actions inside
    QStringList groupIds;
    for (const QJsonObject& a : actions) {
        if (a["slot"].toString() == "function_key")
            keyIds.append(a["id"].toString());
        // A group is an ordinary action of this category, and its members name it by its id in
        // "groupId". Counting the members per id lets the links be checked after all ids are
        // known.
        if (a["category"].toString() == "com.orvane.system.group")
            groupIds.append(a["id"].toString());
        if (!a["groupId"].toString().isEmpty())
            ++members[a["groupId"].toString()];
    }
    QCOMPARE(keyIds.size(), 4);
    // Four entries in the set mean four different ids, and the next check rules out an empty one.
    // Keys sharing an id could not be told apart later.
    QCOMPARE(QSet<QString>(keyIds.begin(), keyIds.end()).size(), 4);
    QVERIFY(!keyIds.contains(QString()));
    QCOMPARE(groupIds.size(), 2);
    // The groups must not bear these fixed names: ids are made new for the profile, and the
    // members have to follow them.
    QVERIFY(!groupIds.contains("group-spotify") && !groupIds.contains("group-obs"));
    // A member that still pointed to another id would lower one of these counts and add a third
    // key to the map, which the check on the size of two would catch.
    QCOMPARE(members.value(groupIds[0]), 9);
    QCOMPARE(members.value(groupIds[1]), 6);
    QCOMPARE(members.size(), 2);

    // The function keys were created with their presets; web addresses are settings.
    QStringList urls;
    // The requests are looked at because the presets are passed at creation. The comparison also
    // fixes the order, with the address from the common settings in second place.
    for (const QJsonObject& request : setup.plugins->createRequests)
        if (request["category"].toString() == "com.orvane.system.openurl")
            urls.append(request["preset"]["url"].toString());
    QCOMPARE(urls, QStringList({"https://www.orvane.com", "https://zd77.example/page",
                                "https://www.orvane.com/products/zm55", "https://www.orvane.com/products/capture"}));

    // Then, in the background, the additional profile.
    QVERIFY(reports.wait(30000));
    QCOMPARE(reports.size(), 1);
    // The report of the first run says just "success": true. An import asked for by a task instead
    // gives the path and the new profile's id.
    QCOMPARE(reports[0][0].value<QJsonObject>(),
             (QJsonObject{{"success", true}, {"task", kImportHotkeyProfile}}));
    const QJsonArray after = profileList(setup);
    QCOMPARE(after.size(), 2);
    QCOMPARE(after[1]["title"].toString(), QStringLiteral("VTuber+"));
    const QString picture = OrvPaths::filePath(OrvPaths::ConfigIcons, "vtuber-plus.svg");
    QVERIFY(QFileInfo(picture).size() > 0);
    QCOMPARE(temporaryFiles(), QStringList()); // the copied resource is gone too
    // The imported profile is stored once imported, its payload naming the
    // picture in this home.
    QCOMPARE(storedValue("ProfileGroup/ProfileArray/size").toInt(), 2);
    // Profile index 1 is the imported one and index 2 its third action. The icon must be the
    // absolute path in this home, not the one the archive was made with.
    QCOMPARE(storedPayload(1, 2).value("iconlist").toArray(), QJsonArray{picture});
}

// For this model the default profile exists but holds no actions, while the additional profile is
// imported just as for the other one.
void TestHotkeyArchive::firstRunZd44()
{
    Setup setup;
    QSignalSpy reports(&setup.startActive(DEVICE_ZD44), &KxProfileController::finished);
    const QJsonArray listed = profileList(setup);
    QCOMPARE(listed.size(), 1);
    QCOMPARE(listed[0]["title"].toString(), QStringLiteral("Hotkeys & Widgets Default"));
    QVERIFY(actionsOf(content(setup, listed[0]["id"].toString())).isEmpty());
    QVERIFY(reports.wait(30000));
    QCOMPARE(profileList(setup).at(1)["title"].toString(), QStringLiteral("VTuber+"));

    // A store that goes while the first-run import runs leaves nothing behind.
    Setup early;
    early.startActive(DEVICE_ZD44);
    // The check proves that the import is under way at this point; with nothing in the folder, the
    // clean-up tested next would pass without having done anything.
    QVERIFY(!temporaryFiles().isEmpty()); // the copy of the shipped archive, its working copy
    early.controller.reset();
    QCOMPARE(temporaryFiles(), QStringList());
    QVERIFY(leftoverWorkFolders().isEmpty());
}

void TestHotkeyArchive::additionsOnlyFromResources()
{
    Setup setup;
    const QString list = setup.home.filePath("additions.json");
    const QString plain = setup.home.filePath("plain.corvalenAppHotkeys");
    // The file really exists, so its absence from the result is owed to its path not being a
    // resource and not to a failed copy.
    QVERIFY(writeFile(plain, "x"));
    QVERIFY(writeFile(list, QJsonDocument(QJsonObject{{"addition", QJsonArray{
                                                           QJsonObject{{"path", "https://example.com/p.corvalenAppHotkeys"}},
                                                           QJsonObject{{"path", plain}},
                                                           QJsonObject{{"path", ":/Resources/Profiles/VTuber+.corvalenAppHotkeys"}},
                                                       }}}).toJson()));
    HotkeyProfileController::Impl impl(nullptr);
    const QStringList files = impl.prepareAdditionProfiles(list);
    // Of the three entries, the web address and the local file are passed over. The resource is
    // copied to the temporary folder under its own file name, and the path of that copy is
    // returned.
    QCOMPARE(files, QStringList({OrvPaths::filePath(OrvPaths::Temp, "VTuber+.corvalenAppHotkeys")}));
    QVERIFY(QFileInfo(files[0]).size() > 0);
}

void TestHotkeyArchive::startProfile_data()
{
    QTest::addColumn<QString>("defaultId");
    QTest::addColumn<QString>("currentId");
    QTest::addColumn<QString>("startsOn");
    // The rows fix the order of choice: the current id if a profile has it, then the default id,
    // then the first profile. With "lost" and "gone" neither matches, so p1 is taken.
    QTest::newRow("as stored") << "p1" << "p2" << "p2";
    QTest::newRow("current names no profile") << "p2" << "gone" << "p2";
    QTest::newRow("neither names a profile") << "lost" << "gone" << "p1";
    QTest::newRow("both empty") << "" << "" << "p1";
}

void TestHotkeyArchive::startProfile()
{
    QFETCH(QString, defaultId);
    QFETCH(QString, currentId);
    QFETCH(QString, startsOn);
    Setup setup;
    writeTwoProfiles(setup);
    // Both ids are written over the ones writeTwoProfiles has stored, so the edit has to come
    // after it and before the start.
    editMap(storePath(), [&](QSettings::SettingsMap& s) {
        s.insert("App Info/DefaultHotkeyProfileId", defaultId);
        s.insert("App Info/RecentUsedHotkeyProfileId", currentId);
    });
    // The warning is expected just in the rows where the current id is "gone". With an empty id no
    // expectation is set, since an unmet one would fail the row.
    if (startsOn != currentId && !currentId.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("current profile gone does not exist"));
    QSignalSpy reports(&setup.startActive(), &KxProfileController::finished);
    QCOMPARE(setup.controller->queryCurrentHotkeyProfileId(), startsOn);
    // The running actions must belong to the chosen profile: b1 for p2, a1 and a2 for p1. The id
    // alone could be right while the wrong actions had been created.
    QCOMPARE(setup.plugins->instances.keys(), startsOn == "p2" ? QStringList({"b1"}) : QStringList({"a1", "a2"}));
    // The choice is saved as well, so the id that named no profile is replaced in the store and
    // the next start finds a valid one.
    QCOMPARE(storedValue("App Info/RecentUsedHotkeyProfileId").toString(), startsOn);
    QCOMPARE(profileList(setup).size(), 2); // no first run
    // Runs the event loop briefly, so that a report from an unwanted first-run import would have a
    // chance to arrive before the check.
    QTest::qWait(20);
    QVERIFY(reports.isEmpty());
}

// The tests run on a QCoreApplication: the waits and queued signals get their event loop, and no
// display is needed.
QTEST_GUILESS_MAIN(TestHotkeyArchive)
#include "tst_profiles_hotkey_archive.moc"
