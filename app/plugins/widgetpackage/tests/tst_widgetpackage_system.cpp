// The widget package system: the language handed to its controller, the
// store's package operations on a temporary widgets folder, the placed
// partner actions against a real command server, the sound and file services
// with a recording sound controller, the real modal file dialog, and a widget
// client served through the real package server with the real sound
// controller on the in-memory host audio.

#include "WidgetPackageTestLog.h"

#include "plugins/packagesystem/KxWebSocketAgent.h"
#include "plugins/sound/KxSoundController.h"
#include "plugins/widgetpackage/DeleteConfirmDialog.h"
#include "plugins/widgetpackage/PluginPartnerAction.h"
#include "plugins/widgetpackage/WidgetPackageController.h"
#include "plugins/widgetpackage/WidgetPackageRepository.h"
#include "plugins/widgetpackage/WidgetPackageSystem.h"
#include "plugins/widgetpackage/WidgetPageProfiles.h"
#include "profiles/profileservices/PluginInfoQueryService.h"
#include "remote/RemoteCommandController.h"
#include "settings/CommonSettingController.h"

#include "OrvStoreWriter.h"
#include "StoreWrites.h"

#include "FileDialogAnswer.h"
#include "HostAudioFixture.h"
#include "MacSoundPlayer.h"
#include "OrvClock.h"
#include "SoundTestWav.h"
#include "JsonLines.h"
#include "TestHome.h"
#include "ModuleFolderForTests.h"

#include "constants/KxWidgetProtocol.h"

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QLoggingCategory>
#include <QtCore/QPointer>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtTest/QtTest>
#include <QtWebSockets/QWebSocket>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>

#include <unistd.h>

namespace {

// Upper bound in milliseconds for the event-loop waits; two longer ones use twice this.
// QTest::qWaitFor returns as soon as its condition holds, so the full time is spent only when a
// check is about to fail.
constexpr int kWaitMs = 5000;

// QJsonObject keeps its keys sorted and the compact form has no spaces or line breaks, so the
// result is stable enough to compare as text: "total" inserted before "devices" still comes out
// after it.
QString compact(const QJsonObject& object)
{
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// The result of mkpath is not looked at, because a folder that could not be made lets the open
// fail. A short write gives false as well, through the size compare.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// A widget folder holding a manifest of the category, "embed" unless told.
void writeWidget(const QString& folder, const QString& category, QJsonObject manifest = {})
{
    // These inserts overwrite, so a category or title already in the manifest is replaced. The
    // runtime information is kept when the caller supplied it.
    manifest.insert(QStringLiteral("Widget Category"), category);
    manifest.insert(QStringLiteral("Title"), category);
    if (!manifest.contains(QStringLiteral("Runtime Information")))
        manifest.insert(QStringLiteral("Runtime Information"),
                        QJsonObject{{"mac", QJsonObject{{"Format", "embed"}, {"Target", ""}}}});
    // QVERIFY returns from this helper and not from the test that called it, so after a failure
    // the case is marked failed but runs on.
    QVERIFY(writeFile(folder + QStringLiteral("/WidgetConfig.json"), QJsonDocument(manifest).toJson()));
}

// Every path below `folder`, once the store writer wrote what was handed on
// (the repository file lies in the widgets folder).
QStringList tree(const QString& folder)
{
    return StoreWrites::tree(folder);
}

// Undefined as the default keeps "no params" apart from null, empty or wrongly typed params: the
// key is left out for Undefined alone. The id is fixed at 1, so replies are told apart by name and
// not by id.
QJsonObject request(const QString& method, const QJsonValue& params = QJsonValue::Undefined)
{
    QJsonObject object{{"jsonrpc", "2.0"}, {"method", method}, {"id", 1}};
    if (!params.isUndefined())
        object.insert(QStringLiteral("params"), params);
    return object;
}

// Calls the handler directly, with no socket between. The result starts empty, so an expected "{}"
// means that the handler wrote nothing into it.
QJsonObject serve(WidgetPackageSystem& system, const QJsonObject& event)
{
    QJsonObject result;
    system.onMimicBackdoor(event, result);
    return result;
}

// Records what the services ask of the sound controller.
class RecordingSound : public ISoundController
{
public:
    // An entry is a verb followed by the id or the compact request, so one list compare covers
    // which calls came, in what order and with what arguments.
    void forceStopDevice(const QString& id) override { calls << QStringLiteral("stop ") + id; }
    void control(const QString& id, const QJsonObject& params) override
    {
        calls << QStringLiteral("control %1 %2").arg(id, compact(params));
    }
    void devicePlay(const QJsonObject& request) override { calls << QStringLiteral("play ") + compact(request); }
    QJsonObject getDeviceListJson() override
    {
        // The device list is fixed so that a reply can be compared whole, and the "list" entry
        // shows whether the controller was asked at all.
        calls << QStringLiteral("list");
        return QJsonObject{{"total", 1}, {"devices", QJsonArray{QJsonObject{{"deviceId", "d1"}, {"deviceName", "D"}}}}};
    }
    QStringList calls;
};

// One completion's calls.
struct Codes
{
    // Kept as a list and not as the last code, so that comparing with a single entry also catches
    // a completion that was called twice or not at all.
    QList<int> codes;
    WidgetPackageSystem::Completion callback()
    {
        // The callback holds a pointer to this object, which must therefore outlive the operation.
        // A successful install may report after installPackage() has returned, so the cases wait
        // for its code before they go on.
        return [this](int code) { codes.append(code); };
    }
};

// A client of the package server.
class Client : public QObject
{
public:
    Client()
    {
        // Frames are gathered from construction on, so a reply that arrives before waitFor() is
        // called is not lost.
        connect(&socket, &QWebSocket::textMessageReceived, this, [this](const QString& text) { frames << text; });
    }
    bool open(quint16 port)
    {
        // open() just starts the handshake. The wait runs the event loop, which the client and a
        // server in the same process both need to get on with it.
        socket.open(QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(port)));
        return QTest::qWaitFor([&] { return socket.state() == QAbstractSocket::ConnectedState; }, kWaitMs);
    }
    void send(const QJsonObject& object) { socket.sendTextMessage(compact(object)); }
    // The next frame whose method is `method`, or {}.
    QJsonObject waitFor(const QString& method)
    {
        // Frames are not consumed and the scan starts at the oldest, so a second wait for the same
        // name finds the earlier frame again. The name may stand in "method" or, as text, in
        // "result". On a timeout the object stays empty, which callers test with isEmpty().
        QJsonObject found;
        QTest::qWaitFor(
            [&] {
                for (const QString& frame : std::as_const(frames)) {
                    const QJsonObject object = QJsonDocument::fromJson(frame.toUtf8()).object();
                    if (object.value("method").toString() == method || object.value("result").toString() == method) {
                        found = object;
                        return true;
                    }
                }
                return false;
            },
            kWaitMs);
        return found;
    }
    QStringList frames;
    QWebSocket socket;
};

float peakOf(HostAudio::ObjectId device)
{
    // Clearing first makes the peak that of the new cycle and not of sound captured earlier. A
    // call also moves the device on by one cycle, so polling this function is what drives playback
    // in a case.
    HostAudio::System::instance().clearCapturedOutput(device);
    HostAudio::System::instance().runCycle(device, 512);
    return SoundTest::peak(HostAudio::System::instance().capturedOutput(device, 0));
}

} // namespace

// The cases share one temporary home and one command server, while the widgets folder is made anew
// for each run of a case. The systems and agents are locals of the cases, so they are gone before
// cleanup() deletes that folder.
class TestWidgetPackageSystem : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // Qt Test pairs a function with its table by the _data suffix and runs it once per row, with
    // init() and cleanup() around each row. Renaming one of the two without the other breaks the
    // pair.
    void languageCode_data();
    void languageCode();
    void installAndQueries();
    void installRefusals();
    void uninstall();
    void uninstallKeepsTheRecordOfAFolderThatStays();

    void attachUpdateDetach();
    void resumeWidget();
    void eventsAndImages();
    void launchedProgramRegistersWithItsToken();

    void controlSound_data();
    void controlSound();
    void withoutSoundController();
    void outputListReviewAndDelete();
    void fileDialog();

    void clientThroughThePackageServer();
    void clientClosedDuringTheFileDialog();

private:
    // Usable between init() and cleanup(), as m_root is null outside them.
    QString widgets() const { return m_root->filePath(QStringLiteral("widgets")); }
    // An unpacked package with one widget per category.
    QString source(const QString& name, const QStringList& categories)
    {
        // The widgets lie one level deeper than they end up: source/b/nested/com.test.b is
        // installed as pkg.b/com.test.b, so these packages also cover the search for widgets below
        // the top folder.
        const QString folder = m_root->filePath(QStringLiteral("source/") + name);
        for (const QString& category : categories)
            writeWidget(folder + QStringLiteral("/nested/") + category, category);
        return folder;
    }
    // The cases compare this with a count taken before they attach anything, so connections from
    // elsewhere do not disturb the result.
    int serverClients() const { return int(m_server->clients().size()); }

    // Members are destroyed in reverse order, so the home folder outlasts both the case folder and
    // the server.
    QTemporaryDir m_home;
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<RemoteCommandController> m_server;
};

void TestWidgetPackageSystem::initTestCase()
{
    // Comes first, so that what is set up afterwards, the server included, finds the temporary
    // home and not that of the user.
    QVERIFY(useTemporaryHome(m_home));
    // Some cases look for debug lines, such as "debug Package installed at". The rules switch
    // debug output on for both categories, so that these checks do not depend on the default
    // level.
    QLoggingCategory::setFilterRules(QStringLiteral("orv.plugins.widgetpackage.debug=true\n"
                                                    "orv.plugins.sound.debug=true"));
    g_previous = qInstallMessageHandler(captureLog);
    // The partner actions connect to this server once they are updated, and its client count is
    // how the cases see an action start and end.
    m_server = std::make_unique<RemoteCommandController>(nullptr, nullptr, QByteArrayLiteral("system-run-secret"));
    QVERIFY(m_server->init());
}

void TestWidgetPackageSystem::init()
{
    // No write of the case before lands in this one's folder or log.
    QVERIFY(StoreWrites::done());
    g_log.clear();
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    QVERIFY(QDir().mkpath(widgets()));
    // The settings object is shared by the whole process. Without this line the last row of
    // languageCode() would leave index 7 to the cases after it.
    CommonSettingController::getInstance()->setLanguage(1);
}

void TestWidgetPackageSystem::cleanup()
{
    // Must come before m_root.reset(), because pending writes may still be meant for files in that
    // folder.
    QVERIFY(StoreWrites::done());
    // The clock scale and the dialog maker are process-wide. Putting them back here, and not at
    // the end of the cases that change them, also covers a case that returned early at a failed
    // check.
    OrvClock::setScale(1.0);
    DeleteConfirmDialog::setMaker({});
    m_root.reset();
}

void TestWidgetPackageSystem::cleanupTestCase()
{
    // The server goes while the capturing handler is still installed, so its closing messages do
    // not reach the previous handler.
    m_server.reset();
    HostAudio::System::instance().removeAllDevices();
    qInstallMessageHandler(g_previous);
}

void TestWidgetPackageSystem::languageCode_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("code");
    // The two sides of the table differ: a negative index falls back to "en_us", whereas an index
    // after the last entry, 5, gives an empty code. Both are tried right at the edge (-1 and 6)
    // and further out (-4 and 7).
    QTest::newRow("unset") << -1 << "en_us";
    QTest::newRow("negative") << -4 << "en_us";
    QTest::newRow("zh_tw") << 0 << "zh_tw";
    QTest::newRow("jp") << 2 << "jp";
    QTest::newRow("de_DE") << 5 << "de_DE";
    QTest::newRow("past the table") << 6 << "";
    QTest::newRow("seven") << 7 << "";
}

void TestWidgetPackageSystem::languageCode()
{
    QFETCH(int, index);
    QFETCH(QString, code);
    // Set before the system is built, so the row checks the code the controller holds from
    // construction and not a later change of language.
    CommonSettingController::getInstance()->setLanguage(index);
    WidgetPackageSystem system(widgets());
    QCOMPARE(system.controller()->languageCode(), code);
}

void TestWidgetPackageSystem::installAndQueries()
{
    // A partner folder already in place (not recorded) at construction.
    writeWidget(widgets() + QStringLiteral("/partner.pkg/w"), QStringLiteral("com.test.partner"),
                QJsonObject{{"Runtime Information",
                             QJsonObject{{"Singleton", true},
                                         {"mac", QJsonObject{{"Format", "bin"}, {"Target", "bin/run"}}}}}});
    // Built after the partner folder was written, with no record made for it: the manifest on disk
    // is enough for the category to be supported.
    WidgetPackageSystem system(widgets());
    const QStringList atStart = system.supportedCategories();
    QCOMPARE(atStart, QStringList{"com.test.partner"});
    QVERIFY(system.isSupportSingleton(QStringLiteral("com.test.partner")));
    // The manifest's target is relative to the widget's own folder, so "bin/run" becomes
    // partner.pkg/w/bin/run below the widgets folder. An unknown category gives an empty string
    // and not a partial path.
    QCOMPARE(system.runtimeTarget(QStringLiteral("com.test.partner")), widgets() + "/partner.pkg/w/bin/run");
    QVERIFY(!system.isSupportSingleton(QStringLiteral("com.test.unknown")));
    QCOMPARE(system.runtimeTarget(QStringLiteral("com.test.unknown")), QString());
    QVERIFY(!system.isSupported(QStringLiteral("com.test.a.one")));

    Codes install;
    // The first argument names the package. The value object supplies the title and version that
    // the queries further down give back, and its id has to match the first argument for the code
    // to be 200.
    system.installPackage(QStringLiteral("pkg.a"), source("a", {"com.test.a.one", "com.test.a.two"}),
                          CloudPackageValueObject{"pkg.a", "Package A", "1.2"}, install.callback());
    // Told once the record is written.
    QTRY_COMPARE(install.codes, QList<int>{200});
    QVERIFY(logMatching(QStringLiteral("debug Package installed at")).size() == 1);
    // Read live: listed at once.
    QVERIFY(system.isSupported(QStringLiteral("com.test.a.one")));
    QVERIFY(system.isSupported(QStringLiteral("com.test.a.two")));
    // Categories are compared with case, so the same name in capitals is an unknown one.
    QVERIFY(!system.isSupported(QStringLiteral("COM.TEST.A.ONE")));
    // The compare covers the order too: the category that was in place comes first, then those of
    // the new package.
    QCOMPARE(system.supportedCategories(), QStringList({"com.test.partner", "com.test.a.one", "com.test.a.two"}));
    QCOMPARE(system.catalog().size(), 2);
    QCOMPARE(system.catalog().first().toObject().value("category").toString(), QStringLiteral("pkg.a"));
    QVERIFY(system.isPackageExisting(QStringLiteral("pkg.a")));
    QCOMPARE(system.queryPackageVersion(QStringLiteral("pkg.a")), QStringLiteral("1.2"));
    QCOMPARE(system.queryPackageContent(QStringLiteral("pkg.a")).value("title").toString(), QStringLiteral("Package A"));
    QCOMPARE(system.getCategoryFromPackageId(QStringLiteral("pkg.a")),
             QStringList({"com.test.a.one", "com.test.a.two"}));
    // An unknown package gives an empty list, which looks the same as a package without widgets.
    // isPackageExisting() is the call that tells the two apart.
    QVERIFY(system.getCategoryFromPackageId(QStringLiteral("pkg.none")).isEmpty());
    // The package a category's widget comes from, recorded or not.
    QCOMPARE(system.repository()->packageIdOf(QStringLiteral("com.test.a.two")), QStringLiteral("pkg.a"));
    // There is no record to consult for the partner, so its package id is the name of the top
    // folder that holds the widget.
    QCOMPARE(system.repository()->packageIdOf(QStringLiteral("com.test.partner")), QStringLiteral("partner.pkg"));
    QCOMPARE(system.repository()->packageIdOf(QStringLiteral("com.test.unknown")), QString());
    // Both calls have to say yes, one with nothing filled in and one with values that have nothing
    // to do with the installed package, so a caller cannot use the answer to turn a package away.
    QVERIFY(system.isPackageCompatible({}, {}, {}, {}));
    QVERIFY(system.isPackageCompatible(QStringLiteral("x"), QStringLiteral("99"), QStringLiteral("win"), {"y"}));

    // A second system reads the same folder back.
    WidgetPackageSystem again(widgets());
    // Works because the code 200 was awaited above, and that code comes after the record has been
    // written to disk.
    QVERIFY(again.isSupported(QStringLiteral("com.test.a.two")));
    QCOMPARE(again.queryPackageVersion(QStringLiteral("pkg.a")), QStringLiteral("1.2"));

    // No update in place.
    const QStringList before = tree(widgets());
    Codes update;
    system.updatePackage(QStringLiteral("pkg.a"), source("a2", {"com.test.a.three"}), update.callback());
    // Compared without a wait: the refusal is reported before updatePackage() returns, unlike the
    // 200 of an install.
    QCOMPARE(update.codes, QList<int>{500});
    QCOMPARE(tree(widgets()), before);
    QVERIFY(!system.isSupported(QStringLiteral("com.test.a.three")));
}

void TestWidgetPackageSystem::installRefusals()
{
    WidgetPackageSystem system(widgets());
    // A store item of another id: installed and registered all the same.
    Codes unknownItem;
    system.installPackage(QStringLiteral("pkg.b"), source("b", {"com.test.b"}),
                          CloudPackageValueObject{"pkg.other", "Other", "9"}, unknownItem.callback());
    // The value object's id, pkg.other, differs from pkg.b, hence 400. A caller must not read this
    // code as "nothing happened", since the files, the record and the category are all in place
    // under pkg.b.
    QCOMPARE(unknownItem.codes, QList<int>{400});
    QVERIFY(StoreWrites::fileExists(widgets() + "/pkg.b/com.test.b/WidgetConfig.json"));
    QVERIFY(system.isPackageExisting(QStringLiteral("pkg.b")));
    QVERIFY(system.isSupported(QStringLiteral("com.test.b")));
    QVERIFY(!system.isPackageExisting(QStringLiteral("pkg.other")));

    // Ids that cannot name a package folder: nothing written.
    const QString other = source("c", {"com.test.c"});
    // Taking the tree waits for pending writes, so the record of pkg.b is part of the snapshot.
    // Otherwise it could turn up later and look like the work of a refused call.
    const QStringList before = tree(widgets());
    // With an empty snapshot the compare after the loop would pass without proving much.
    QVERIFY(!before.isEmpty());
    // The flag tells a repository file that was read from one that was not; two failed reads could
    // otherwise compare as equal. The bytes are compared besides the tree because a record
    // rewritten in place leaves the list of paths unchanged.
    bool read = false;
    const QByteArray repository = StoreWrites::fileBytes(widgets() + QStringLiteral("/widgetpackages.repo"), &read);
    QVERIFY(read);
    // Joined to the widgets folder, these ids would not name a direct child of it: the empty id
    // gives the widgets folder itself, ".." its parent, "a/b" a deeper folder and "../pkg.b" a
    // neighbour. An uninstall that accepted one of the first two would remove far more than a
    // package.
    for (const QString& id : {QString(), QStringLiteral(".."), QStringLiteral("a/b"), QStringLiteral("../pkg.b")}) {
        Codes install;
        // The value object carries the same id, so the 400 is due to the id's form and not to the
        // mismatch tested above.
        system.installPackage(id, other, CloudPackageValueObject{id, "T", "1"}, install.callback());
        QCOMPARE(install.codes, QList<int>{400});
        Codes remove;
        system.uninstallPackage(id, remove.callback());
        // An uninstall answers such an id like a package it cannot find, with 404 and not with the
        // 400 of an install.
        QCOMPARE(remove.codes, QList<int>{404});
    }
    QCOMPARE(tree(widgets()), before);
    QCOMPARE(StoreWrites::fileBytes(widgets() + QStringLiteral("/widgetpackages.repo"), &read), repository);
    QVERIFY(read);
    QVERIFY(!system.isSupported(QStringLiteral("com.test.c")));
    QVERIFY(system.isPackageExisting(QStringLiteral("pkg.b")));
}

void TestWidgetPackageSystem::uninstall()
{
    WidgetPackageSystem system(widgets());
    Codes install;
    system.installPackage(QStringLiteral("pkg.a"), source("a", {"com.test.a"}), CloudPackageValueObject{"pkg.a", "A", "1"},
                          install.callback());
    system.installPackage(QStringLiteral("pkg.b"), source("b", {"com.test.b"}), CloudPackageValueObject{"pkg.b", "B", "1"},
                          install.callback());
    // Both installs report into one list. Waiting for the two codes also keeps their writes out of
    // the time measured below.
    QTRY_COMPARE(install.codes, QList<int>({200, 200}));

    // The wait goes through the clock: 1000 ms scaled to 50.
    OrvClock::setScale(0.05);
    QElapsedTimer timer;
    timer.start();
    Codes remove;
    system.uninstallPackage(QStringLiteral("pkg.a"), remove.callback());
    // uninstallPackage() blocks until it is done, so the code is there on return. At least 50 ms
    // shows that the wait took place, and less than 1000 ms that it followed the scale: 1000 x
    // 0.05 = 50.
    const qint64 elapsed = timer.elapsed();
    QCOMPARE(remove.codes, QList<int>{200});
    QVERIFY2(elapsed >= 50 && elapsed < 1000, qPrintable(QString::number(elapsed)));
    QVERIFY(StoreWrites::fileAbsent(widgets() + "/pkg.a"));
    QVERIFY(!system.isPackageExisting(QStringLiteral("pkg.a")));
    QVERIFY(!system.isSupported(QStringLiteral("com.test.a")));
    QVERIFY(!logMatching(QStringLiteral("debug wait 1 sec")).isEmpty());

    // A folder gone from under the record: 404 once, the record stays.
    QVERIFY(StoreWrites::removeFolder(widgets() + "/pkg.b"));
    // The first uninstall logged the wait line, so the log is emptied before its absence is
    // checked. A missing folder is noticed ahead of the wait, and the second call loses no time on
    // it.
    g_log.clear();
    Codes missing;
    system.uninstallPackage(QStringLiteral("pkg.b"), missing.callback());
    QCOMPARE(missing.codes, QList<int>{404});
    QCOMPARE(logMatching(QStringLiteral("critical target folder not exist")).size(), 1);
    QVERIFY(system.isPackageExisting(QStringLiteral("pkg.b")));
    QVERIFY(logMatching(QStringLiteral("debug wait 1 sec")).isEmpty());
}

void TestWidgetPackageSystem::uninstallKeepsTheRecordOfAFolderThatStays()
{
    WidgetPackageSystem system(widgets());
    Codes install;
    system.installPackage(QStringLiteral("pkg.a"), source("a", {"com.test.a"}), CloudPackageValueObject{"pkg.a", "A", "1"},
                          install.callback());
    QTRY_COMPARE(install.codes, QList<int>{200});
    // A folder that cannot be removed: a read-only parent, or for the
    // super-user (whom permissions do not stop) a file marked immutable.
    const QString locked = widgets() + QStringLiteral("/pkg.a/com.test.a/WidgetConfig.json");
    // The install's record is written before the folder is locked.
    QVERIFY(StoreWrites::done());
    // Kept for the guard below: with the widgets folder left read-only, the temporary folder could
    // not be deleted at the end of the case.
    const QFile::Permissions permissions = QFileInfo(widgets()).permissions();
    // Stays false when chattr is not there or the file system refuses the flag, since execute()
    // then returns something other than 0. The case is skipped in that event for the super-user.
    bool immutable = false;
    if (::geteuid() == 0)
        immutable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), locked}) == 0;
    else
        QVERIFY(QFile::setPermissions(widgets(), QFile::ReadOwner | QFile::ExeOwner));
    // QVERIFY, QCOMPARE and QSKIP leave by returning from the function, so a guard is needed to
    // undo the lock on each way out. The immutable flag matters most, as even the super-user
    // cannot delete the file while it is set.
    const auto restore = qScopeGuard([&] {
        if (immutable)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), locked});
        QFile::setPermissions(widgets(), permissions);
    });
    if (::geteuid() == 0 && !immutable)
        QSKIP("no way to make a folder the super-user cannot remove");

    // Shortens the one-second wait of the uninstall to 10 ms.
    OrvClock::setScale(0.01);
    Codes remove;
    system.uninstallPackage(QStringLiteral("pkg.a"), remove.callback());
    // 500 stands for a folder that is there but would not go, as opposed to 404 for one that is
    // already gone. The package stays known and its category supported, so the store still shows
    // what is on disk.
    QCOMPARE(remove.codes, QList<int>{500});
    QCOMPARE(logMatching(QStringLiteral("critical [WidgetPackageSystem::uninstallPackage] Result is invalid")).size(), 1);
    QVERIFY(StoreWrites::fileExists(widgets() + "/pkg.a"));
    QVERIFY(system.isPackageExisting(QStringLiteral("pkg.a")));
    QVERIFY(system.isSupported(QStringLiteral("com.test.a")));
}

void TestWidgetPackageSystem::attachUpdateDetach()
{
    writeWidget(widgets() + QStringLiteral("/pkg.a/w"), QStringLiteral("com.test.a"));
    WidgetPackageSystem system(widgets());
    QVERIFY(!system.exists(QStringLiteral("X")));
    QVERIFY(!system.requestActionPtr(QStringLiteral("X")));
    QVERIFY(!system.requestPluginWidget(QStringLiteral("X")));
    QVERIFY(!system.requestPropertyWidget(QStringLiteral("X")));
    // For an id without an entry, update, detach and suspend do nothing. There is no result to
    // compare; the case just has to get past these lines.
    system.updateAction(QStringLiteral("X"), QJsonObject{{"preset", QJsonObject()}});
    system.detachAction(QStringLiteral("X"));
    system.suspendWidget(QStringLiteral("X"));

    // Taken before the first attach, so that the waits below can look for exactly one connection
    // more and later for none.
    const int clientsBefore = serverClients();
    system.attachAction(QStringLiteral("X"), QStringLiteral("com.test.a"), 41000);
    QPointer<PluginPartnerAction> action = system.requestActionPtr(QStringLiteral("X"));
    QVERIFY(action);
    QCOMPARE(action->m_category, QStringLiteral("com.test.a"));
    // The port is merely stored and read back at this point. The second attach below passes 41001,
    // so the two actions could be told apart.
    QCOMPARE(action->packageServerPort(), 41000);
    QCOMPARE(system.requestPluginWidget(QStringLiteral("X")), action->pluginWidget());
    QCOMPARE(system.requestPropertyWidget(QStringLiteral("X")), action->propertyWidget());
    QCOMPARE(system.getExistingActionIdsFromCategory(QStringLiteral("com.test.a")), QStringList{"X"});
    // As with the installed categories, the match respects case.
    QVERIFY(system.getExistingActionIdsFromCategory(QStringLiteral("COM.TEST.A")).isEmpty());

    // A second attach of the id keeps the first action; the new one ends.
    system.attachAction(QStringLiteral("X"), QStringLiteral("com.test.a"), 41001);
    QCOMPARE(system.requestActionPtr(QStringLiteral("X")), action.data());

    // The wrapper is unpacked on the way in: "titlelist" inside "preset" becomes the titles of the
    // action's settings. The same update also initialises the action.
    system.updateAction(QStringLiteral("X"),
                        QJsonObject{{"preset", QJsonObject{{"titlelist", QJsonArray{"preset title"}},
                                                           {"payload", QJsonObject{{"volume", 4}}}}}});
    QCOMPARE(action->settings().titles, QStringList{"preset title"});
    // Initialised: its client of the command server connects.
    QVERIFY(QTest::qWaitFor([&] { return serverClients() == clientsBefore + 1; }, kWaitMs));

    // The entry is dropped at once, so exists() is false right away. The connection and the object
    // itself end through the event loop, which is why the checks after it have to wait.
    system.detachAction(QStringLiteral("X"));
    QVERIFY(!system.exists(QStringLiteral("X")));
    QVERIFY(system.getExistingActionIdsFromCategory(QStringLiteral("com.test.a")).isEmpty());
    QVERIFY(QTest::qWaitFor([&] { return serverClients() == clientsBefore; }, kWaitMs));
    QVERIFY(QTest::qWaitFor([&] { return action.isNull(); }, kWaitMs));

    // Cleared actions go once the event loop turns.
    system.attachAction(QStringLiteral("Y"), QStringLiteral("com.test.a"), 41000);
    system.attachAction(QStringLiteral("Z"), QStringLiteral("com.test.a"), 41000);
    QPointer<PluginPartnerAction> y = system.requestActionPtr(QStringLiteral("Y"));
    system.clearActions();
    QVERIFY(!system.exists(QStringLiteral("Y")) && !system.exists(QStringLiteral("Z")));
    // The action must still be alive here, directly after clearActions(). The delayed deletion
    // lets code that is still running in an action return before the object goes.
    QVERIFY(y);
    QVERIFY(QTest::qWaitFor([&] { return y.isNull(); }, kWaitMs));
}

void TestWidgetPackageSystem::resumeWidget()
{
    writeWidget(widgets() + QStringLiteral("/pkg.a/w"), QStringLiteral("com.test.a"));
    writeWidget(widgets() + QStringLiteral("/pkg.b/w"), QStringLiteral("com.test.b"));
    WidgetPackageSystem system(widgets());

    // resumeWidget() takes the record over and replaces an existing entry. With no entry for the
    // id it logs the critical line and creates nothing, although the record names an installed
    // category.
    auto record = std::make_unique<PluginInfoObject>();
    record->category = QStringLiteral("com.test.b");
    system.resumeWidget(QStringLiteral("X"), std::move(record));
    QCOMPARE(logMatching(QStringLiteral("critical")).filter(QStringLiteral("Can't find widget X")).size(), 1);
    QVERIFY(!system.exists(QStringLiteral("X")));

    const int clientsBefore = serverClients();
    system.attachAction(QStringLiteral("X"), QStringLiteral("com.test.a"), 41000);
    system.updateAction(QStringLiteral("X"), QJsonObject{{"preset", QJsonObject()}});
    QPointer<PluginPartnerAction> old = system.requestActionPtr(QStringLiteral("X"));
    QVERIFY(QTest::qWaitFor([&] { return serverClients() == clientsBefore + 1; }, kWaitMs));
    // X holds port 41000 and Y comes later with 42000. The resumed X must report 42000 below, so a
    // resume does not carry over the port of the action it replaces.
    system.attachAction(QStringLiteral("Y"), QStringLiteral("com.test.a"), 42000);

    // The first record was moved away by the call above, so a new one is needed.
    record = std::make_unique<PluginInfoObject>();
    record->category = QStringLiteral("com.test.b");
    // Two levels both named payload: the outer one is the whole saved state with its titles, the
    // inner one ends up in settings().payload as {"volume": 3}.
    record->payload = QJsonObject{{"titlelist", QJsonArray{"saved"}}, {"payload", QJsonObject{{"volume", 3}}}};
    system.resumeWidget(QStringLiteral("X"), std::move(record));
    PluginPartnerAction* resumed = system.requestActionPtr(QStringLiteral("X"));
    QVERIFY(resumed && resumed != old.data());
    // The category comes from the record and not from the old entry, so X changes from com.test.a
    // to com.test.b.
    QCOMPARE(resumed->m_category, QStringLiteral("com.test.b"));
    QCOMPARE(resumed->packageServerPort(), 42000);
    QCOMPARE(resumed->settings().payload, QJsonObject({{"volume", 3}}));
    QVERIFY(!logMatching(QStringLiteral("debug")).filter(QStringLiteral("Start to resume Widget X")).isEmpty());
    // The old action ended: its connection closed, the object gone; the new
    // one has connected.
    QVERIFY(QTest::qWaitFor([&] { return old.isNull(); }, kWaitMs));
    // One connection and not two, because the old one has to close as the new one opens. Y does
    // not count, as it was attached but not updated.
    QVERIFY(QTest::qWaitFor([&] { return serverClients() == clientsBefore + 1; }, kWaitMs));
    system.clearActions();
    QVERIFY(QTest::qWaitFor([&] { return serverClients() == clientsBefore; }, kWaitMs));
}

void TestWidgetPackageSystem::eventsAndImages()
{
    writeWidget(widgets() + QStringLiteral("/pkg.a/w"), QStringLiteral("com.test.a"));
    WidgetPackageSystem system(widgets());
    // Attached in the order b, a, so that the expected a, b cannot come from the order of
    // attaching.
    system.attachAction(QStringLiteral("b"), QStringLiteral("com.test.a"), 41000);
    system.attachAction(QStringLiteral("a"), QStringLiteral("com.test.a"), 41000);
    QStringList passed;
    for (const QString& id : {QStringLiteral("a"), QStringLiteral("b")}) {
        PluginPartnerAction* action = system.requestActionPtr(id);
        system.updateAction(id, QJsonObject{{"preset", QJsonObject()}});
        // Connected after the update, so an event passed on by the preset itself would not be
        // listed. The id is captured by copy because the loop variable does not outlast its turn.
        connect(action, &KXPlugin::eventPassThrough, this, [&passed, id](const QJsonObject&) { passed << id; });
    }
    // Every action in key order.
    const QJsonObject keyUp{{"target", "all"}, {"event", QJsonObject{{"type", "orv.kx.plugin.event.key.up"}}}};
    system.broadcastEvent(keyUp);
    QCOMPARE(passed, QStringList({"a", "b"}));

    passed.clear();
    system.notifyEventToAction(QStringLiteral("b"), keyUp);
    // An id without an action is passed over silently, as the check for critical lines below
    // confirms.
    system.notifyEventToAction(QStringLiteral("nobody"), keyUp);
    QCOMPARE(passed, QStringList{"b"});
    QVERIFY(logMatching(QStringLiteral("critical [PartnerAction]")).isEmpty());
    // An event the action cannot handle: the critical line.
    system.notifyEventToAction(QStringLiteral("b"),
                               QJsonObject{{"event", QJsonObject{{"type", "orv.kx.plugin.event.device.did.connect"}}}});
    QCOMPARE(logMatching(QStringLiteral("critical [PartnerAction][Action can not HANDLE this event]")).size(), 1);

    // A picture reaches the face of the action named, and nobody else's.
    QPixmap red(16, 16);
    // A plain colour can be recognised from a single pixel, whatever size the face gives the
    // picture.
    red.fill(Qt::red);
    system.syncImage(QStringLiteral("nobody"), red);
    system.syncImage(QStringLiteral("a"), red);
    const auto osd = [&system](const QString& id) {
        // The label is found by its object name, so renaming it in the face makes findChild()
        // return null. The check that follows then stops the case before the pointer is used.
        return system.requestPluginWidget(id)->findChild<QLabel*>(QStringLiteral("lblOSD"));
    };
    QVERIFY(osd("a") && osd("b"));
    QVERIFY(QTest::qWaitFor(
        [&] { return !osd("a")->pixmap().isNull() && osd("a")->pixmap().toImage().pixelColor(0, 0) == QColor(Qt::red); },
        kWaitMs));
    // Looked at after the picture has arrived at a, so b had the same time to show it by mistake.
    QVERIFY(osd("b")->pixmap().isNull());

    // Suspended: the entry stays.
    system.suspendWidget(QStringLiteral("a"));
    QVERIFY(system.exists(QStringLiteral("a")));
    system.clearActions();
}

void TestWidgetPackageSystem::launchedProgramRegistersWithItsToken()
{
    // A "bin" widget whose program is the fixture.
    const QString widget = widgets() + QStringLiteral("/pkg.bin/widget");
    // Outside the widgets folder, so the file the program writes does not appear among the
    // package's own files.
    const QString record = m_root->filePath(QStringLiteral("record.jsonl"));
    writeWidget(widget, QStringLiteral("com.test.bin"),
                QJsonObject{{"Runtime Information",
                             QJsonObject{{"mac", QJsonObject{{"Format", "bin"},
                                                             {"Target", "bin/orv-fixture-v1-widget"}}}}}});
    QVERIFY(QDir().mkpath(widget + "/bin"));
    // QFile::copy() does not create folders, hence the mkpath before it. It does copy the
    // permissions, so the program stays executable.
    QVERIFY(QFile::copy(QStringLiteral(V1_FIXTURE_PROGRAM), widget + "/bin/orv-fixture-v1-widget"));
    // The settings file beside the program tells it where to record. From that record the case
    // learns how the program was started and which frames it received.
    QVERIFY(writeFile(widget + "/bin/fixture.json", QJsonDocument(QJsonObject{{"record", record}}).toJson()));
    // Reads the file again on each call, since the program keeps adding lines while the case
    // waits.
    const auto lines = [&record] { return TestSupport::jsonLines(record); };

    WidgetPackageSystem system(widgets());
    KxWebSocketAgent agent;
    agent.init();
    agent.setupWidgetPackageSystem(&system);
    // Also runs when a check returns early. Locals go in reverse order, so the agent lets go of
    // the system before either of them is destroyed.
    const auto detach = qScopeGuard([&] { agent.setupWidgetPackageSystem(nullptr); });
    // This time the port has to be the real one, as the started program connects to it. The agent
    // must therefore have been initialised first.
    system.attachAction(QStringLiteral("X"), QStringLiteral("com.test.bin"), agent.port());
    PluginPartnerAction* action = system.requestActionPtr(QStringLiteral("X"));
    // Closes the path of an event: notifyEventToAction() hands it to the action, the action emits
    // eventPassThrough, and the system receives it and sends it to the registered program.
    connect(action, &KXPlugin::eventPassThrough, &system, &WidgetPackageSystem::onWidgetReceived);
    system.updateAction(QStringLiteral("X"), QJsonObject{{"preset", QJsonObject()}});

    // Started by the action, registered with the token the system issued.
    QVERIFY(QTest::qWaitFor([&] { return system.controller()->findPlugin(QStringLiteral("X")) != nullptr; },
                            kWaitMs * 2));
    // value(0) gives an empty object when nothing was recorded, so a missing line shows up as a
    // failed compare and not as an access out of range.
    const QJsonObject start = lines().value(0);
    QCOMPARE(start.value("args").toArray(), QJsonArray({"X", QString::number(agent.port())}));
    // Kept until the end of the case, where the same token is offered again after the detach.
    const QString token = start.value("token").toString();
    QCOMPARE(token.size(), 64);

    // An event for the instance reaches its program.
    system.notifyEventToAction(
        QStringLiteral("X"), QJsonObject{{"target", "X"}, {"event", QJsonObject{{"type", "orv.kx.plugin.event.key.down"}}}});
    // The event type is translated on the way, so the record is searched for the widget protocol's
    // own key-down method. Other frames may come before it, which is why all lines are looked
    // through.
    QVERIFY(QTest::qWaitFor(
        [&] {
            for (const QJsonObject& line : lines())
                if (line.value("frame").toObject().value("method").toString() == KxWidgetProtocol::kWidgetKeyDown)
                    return true;
            return false;
        },
        kWaitMs));

    // Detached: the program ends and its token no longer registers.
    QPointer<QProcess> program = action->program();
    QVERIFY(program);
    system.detachAction(QStringLiteral("X"));
    QVERIFY(QTest::qWaitFor([&] { return program.isNull() || program->state() == QProcess::NotRunning; }, kWaitMs));
    QVERIFY(QTest::qWaitFor([&] { return !system.controller()->findPlugin(QStringLiteral("X")); }, kWaitMs));
    Client late;
    QVERIFY(late.open(agent.port()));
    // Cleared just before the request, so that the refusal found below belongs to this client. Its
    // id and token are the ones that worked before, so the detach is what made them worthless.
    g_log.clear();
    late.send(request(KxWidgetProtocol::kRegisterWidget, QJsonObject{{"id", "X"}, {"token", token}}));
    QVERIFY(QTest::qWaitFor([&] { return !logMatching(QStringLiteral("warning Widget registration refused")).isEmpty(); },
                            kWaitMs));
    QVERIFY(!system.controller()->findPlugin(QStringLiteral("X")));
}

void TestWidgetPackageSystem::controlSound_data()
{
    QTest::addColumn<QJsonObject>("event");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QStringList>("calls");
    // The expected text without its level. An empty one means that no critical line may appear at
    // all.
    QTest::addColumn<QString>("critical");

    const QJsonObject file{{"fileName", "/s/a.wav"}, {"outputDevice", "dev"}};
    // The id from the params is put into the request and controlType is left out of it, so the
    // rows with and without a type that play share this one string. The keys are in sorted order.
    const QString played = R"(play {"fileName":"/s/a.wav","id":"X","outputDevice":"dev"})";
    auto withType = [&file](const QJsonValue& type) {
        QJsonObject payload = file;
        payload.insert("controlType", type);
        return QJsonObject{{"id", "X"}, {"payload", payload}};
    };
    QTest::newRow("play without type") << request("kx.control.sound", QJsonObject{{"id", "X"}, {"payload", file}})
                                       << R"({"success":true})" << QStringList{played} << "";
    QTest::newRow("type 0") << request("kx.control.sound", withType(0)) << R"({"success":true})" << QStringList{played}
                            << "";
    // Neither text nor a fraction is a whole number, and both are taken like type 0, which matches
    // QJsonValue::toInt() returning its default of 0. Only the number 1 stops the sound.
    QTest::newRow("type as text plays") << request("kx.control.sound", withType("1")) << R"({"success":true})"
                                        << QStringList{played} << "";
    QTest::newRow("fraction plays") << request("kx.control.sound", withType(1.5)) << R"({"success":true})"
                                    << QStringList{played} << "";
    QTest::newRow("stop") << request("kx.control.sound", withType(1)) << R"({"success":true})"
                          << QStringList{"stop X"} << "";
    QTest::newRow("type 2") << request("kx.control.sound", withType(2)) << R"({"error":404})" << QStringList()
                            << "No such control type";
    // With an id present, a missing payload is answered as an error. Without an id or usable
    // params, as in the rows after this, there is no answer at all and nothing is logged as
    // critical.
    QTest::newRow("no payload") << request("kx.control.sound", QJsonObject{{"id", "X"}}) << R"({"error":404})"
                                << QStringList() << "Can not find control params";
    QTest::newRow("no id") << request("kx.control.sound", QJsonObject{{"payload", file}}) << "{}" << QStringList()
                           << "";
    QTest::newRow("no params") << request("kx.control.sound") << "{}" << QStringList() << "";
    QTest::newRow("params not an object") << request("kx.control.sound", QJsonArray{"X"}) << "{}" << QStringList()
                                          << "";
    // Method names are compared with case, so this one is not recognised.
    QTest::newRow("capitals") << request("KX.CONTROL.SOUND", QJsonObject{{"id", "X"}, {"payload", file}}) << "{}"
                              << QStringList() << "";
    QTest::newRow("no method") << QJsonObject{{"params", QJsonObject{{"id", "X"}, {"payload", file}}}} << "{}"
                               << QStringList() << "";
    // This request has another shape: "uuid" lies beside "method" and not inside "params", and the
    // result stays empty even though the device is stopped.
    QTest::newRow("stop request") << QJsonObject{{"method", "forceStopDevice"}, {"uuid", "Y"}} << "{}"
                                  << QStringList{"stop Y"} << "";
    // A missing uuid reads as an empty string and the stop is still passed on, hence the entry
    // that ends in a space.
    QTest::newRow("stop request without uuid") << QJsonObject{{"method", "forceStopDevice"}} << "{}"
                                               << QStringList{"stop "} << "";
}

void TestWidgetPackageSystem::controlSound()
{
    QFETCH(QJsonObject, event);
    QFETCH(QString, result);
    QFETCH(QStringList, calls);
    QFETCH(QString, critical);
    WidgetPackageSystem system(widgets());
    RecordingSound sound;
    system.setSoundController(&sound);
    QCOMPARE(compact(serve(system, event)), result);
    QCOMPARE(sound.calls, calls);
    const QStringList criticals = logMatching(QStringLiteral("critical"));
    // Counted before the text is compared, so a row without an expected message fails on an
    // unexpected one, and first() is reached only with an entry in the list.
    QCOMPARE(criticals.size(), critical.isEmpty() ? 0 : 1);
    if (!critical.isEmpty())
        QCOMPARE(criticals.first(), QStringLiteral("critical ") + critical);
}

void TestWidgetPackageSystem::withoutSoundController()
{
    WidgetPackageSystem system(widgets());
    const QJsonObject file{{"fileName", "/s/a.wav"}, {"outputDevice", "dev"}};
    QCOMPARE(compact(serve(system, request("kx.control.sound", QJsonObject{{"id", "X"}, {"payload", file}}))),
             QStringLiteral(R"({"error":404})"));
    QJsonObject stop = file;
    stop.insert("controlType", 1);
    QCOMPARE(compact(serve(system, request("kx.control.sound", QJsonObject{{"id", "X"}, {"payload", stop}}))),
             QStringLiteral(R"({"error":404})"));
    QCOMPARE(compact(serve(system, request("kx.get.sound.output.list", QJsonObject{{"id", "X"}}))),
             QStringLiteral(R"({"error":403})"));
    // One warning for each of the three requests so far. Playing and stopping answer 404 and the
    // device list 403, so the code depends on the request and not just on the missing controller.
    QCOMPARE(logMatching(QStringLiteral("warning [WidgetPackageSystem]")).size(), 3);
    QCOMPARE(compact(serve(system, QJsonObject{{"method", "forceStopDevice"}, {"uuid", "X"}})), QStringLiteral("{}"));
    // Set, then taken away again.
    RecordingSound sound;
    system.setSoundController(&sound);
    // The recorder is still alive when the next request is served, so its empty list shows that
    // the system let go of the pointer and not merely that nobody was there to record.
    system.setSoundController(nullptr);
    serve(system, request("kx.control.sound", QJsonObject{{"id", "X"}, {"payload", file}}));
    QVERIFY(sound.calls.isEmpty());
}

void TestWidgetPackageSystem::outputListReviewAndDelete()
{
    WidgetPackageSystem system(widgets());
    RecordingSound sound;
    system.setSoundController(&sound);
    // The output list.
    QCOMPARE(compact(serve(system, request("kx.get.sound.output.list", QJsonObject{{"id", "X"}}))),
             QStringLiteral(R"({"success":{"devices":[{"deviceId":"d1","deviceName":"D"}],"total":1}})"));
    QCOMPARE(compact(serve(system, request("kx.get.sound.output.list"))), QStringLiteral(R"({"error":403})"));
    QCOMPARE(compact(serve(system, request("kx.get.sound.output.list", QJsonObject()))),
             QStringLiteral(R"({"error":403})"));
    // A single entry, from the first request: the two without an id were turned away before the
    // controller was asked. Their 403 is the same code as for a missing controller.
    QCOMPARE(sound.calls, QStringList{"list"});

    // The review of existing paths.
    const QString present = m_root->filePath(QStringLiteral("present.wav"));
    QVERIFY(writeFile(present, "x"));
    const QString folder = m_root->filePath(QStringLiteral("source"));
    QVERIFY(QDir().mkpath(folder));
    // Of the six entries three remain: the missing file, the number and the empty text are
    // dropped, while a folder counts as existing. Order and duplicates are kept, so present.wav
    // comes back twice.
    const QJsonArray paths{present, m_root->filePath("missing.wav"), 7, "", folder, present};
    QCOMPARE(serve(system, request("kx.review.fileinfo",
                                   QJsonObject{{"id", "X"}, {"payload", QJsonObject{{"filePaths", paths}}}})),
             QJsonObject({{"success", QJsonObject{{"reviewResult", QJsonArray{present, folder, present}}}}}));
    // No payload, or file paths that are not an array, count as an empty list and still succeed. A
    // missing id is an error, even with a good list.
    QCOMPARE(compact(serve(system, request("kx.review.fileinfo", QJsonObject{{"id", "X"}}))),
             QStringLiteral(R"({"success":{"reviewResult":[]}})"));
    QCOMPARE(compact(serve(system, request("kx.review.fileinfo",
                                           QJsonObject{{"id", "X"}, {"payload", QJsonObject{{"filePaths", "x"}}}}))),
             QStringLiteral(R"({"success":{"reviewResult":[]}})"));
    QCOMPARE(compact(serve(system, request("kx.review.fileinfo", QJsonObject{{"payload", QJsonObject{{"filePaths", paths}}}}))),
             QStringLiteral(R"({"error":400})"));

    // The delete question: no dialog without something to ask about.
    QStringList asked;
    int answer = 1;
    // Takes the place of the real dialog: it receives the file name, and what it returns becomes
    // the result. It refers to locals of this case, so it has to be removed before they go.
    DeleteConfirmDialog::setMaker([&](const QString& name) {
        asked << name;
        return answer;
    });
    for (const QJsonObject& empty :
         {request("kx.show.delete.hint.dialog"), request("kx.show.delete.hint.dialog", QJsonObject()),
          request("kx.show.delete.hint.dialog", QJsonObject{{"id", "X"}}),
          request("kx.show.delete.hint.dialog", QJsonObject{{"id", "X"}, {"payload", QJsonObject()}})})
        QCOMPARE(compact(serve(system, empty)), QStringLiteral("{}"));
    QVERIFY(asked.isEmpty());
    // The id is not needed; the name comes back unchanged with the answer.
    const QJsonObject ask = request("kx.show.delete.hint.dialog",
                                    QJsonObject{{"payload", QJsonObject{{"fileName", "/a/b/c.wav"}}}});
    QCOMPARE(compact(serve(system, ask)), QStringLiteral(R"({"success":{"fileName":"/a/b/c.wav","result":1}})"));
    // The maker reads this variable when it is called, so changing it is enough to have the same
    // request answered with 0.
    answer = 0;
    QCOMPARE(compact(serve(system, ask)), QStringLiteral(R"({"success":{"fileName":"/a/b/c.wav","result":0}})"));
    QCOMPARE(asked, QStringList({"/a/b/c.wav", "/a/b/c.wav"}));
    // Nobody to ask: not confirmed, with a warning.
    DeleteConfirmDialog::setMaker({});
    g_log.clear();
    QCOMPARE(compact(serve(system, ask)), QStringLiteral(R"({"success":{"fileName":"/a/b/c.wav","result":0}})"));
    QCOMPARE(logMatching(QStringLiteral("warning [DeleteConfirmDialog]")).size(), 1);
}

void TestWidgetPackageSystem::fileDialog()
{
    WidgetPackageSystem system(widgets());
    const QString chosen = m_root->filePath(QStringLiteral("sounds/chosen.wav"));
    QVERIFY(writeFile(chosen, "RIFF"));
    // The dialog the widget sees: its caption and filter.
    QString caption;
    QStringList filters;
    // serve() does not return while the modal dialog is open. The dialog runs its own event loop,
    // in which this timer still fires and can read the dialog from inside.
    QTimer probe;
    connect(&probe, &QTimer::timeout, this, [&] {
        // Null until the dialog is up, so the timer tries again every 5 ms and stops after the
        // first sighting.
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            caption = dialog->windowTitle();
            filters = dialog->nameFilters();
            probe.stop();
        }
    });
    probe.start(5);
    // The answer has to be arranged before the request, because there is no chance to do it
    // afterwards while serve() blocks.
    TestSupport::answerFileDialog(chosen);
    QCOMPARE(serve(system, request("kx.select.audio.file", QJsonObject{{"id", "X"}})),
             QJsonObject({{"success", chosen}}));
    // Caption and filter are expected as untranslated keys, as this program installs no
    // translator.
    QCOMPARE(caption, QStringLiteral("LAB_FILTER_AUDIO_SELECT"));
    QCOMPARE(filters, QStringList{"LAB_FILTER_AUDIO_FILES(*.wav *.mp3)"});
    // The folder is remembered for next time.
    QCOMPARE(CommonSettingController::getInstance()->getFileDialogDir(), QFileInfo(chosen).absolutePath());

    // An empty path stands for a dialog closed without a choice, which is answered with 404.
    TestSupport::answerFileDialog(QString());
    QCOMPARE(compact(serve(system, request("kx.select.audio.file", QJsonObject{{"id", "X"}}))),
             QStringLiteral(R"({"error":404})"));
    // Without an id no dialog opens.
    QCOMPARE(compact(serve(system, request("kx.select.audio.file", QJsonObject()))), QStringLiteral("{}"));
    QVERIFY(!QApplication::activeModalWidget());
}

void TestWidgetPackageSystem::clientThroughThePackageServer()
{
    // Devices belong to the process-wide audio system. Starting from none makes the count of two
    // further down certain.
    HostAudio::System::instance().removeAllDevices();
    const HostAudio::ObjectId desk = HostAudioFixture::publishDevice("uid-desk", "m", false, true, "Desk");
    HostAudioFixture::publishDevice("uid-phones", "m", false, true, "Phones");
    const QString tone = m_root->filePath(QStringLiteral("tone.wav"));
    QVERIFY(SoundTest::writeToneWav(tone, 48000, 0.6f));
    // The factory gives the controller real players on the in-memory output. The controller is
    // declared before the system and the agent, so it is destroyed after both.
    KxSoundController sound([] { return std::make_shared<MacSoundPlayer>(makeHostAudioSoundOutput()); });

    WidgetPackageSystem system(widgets());
    system.setSoundController(&sound);
    KxWebSocketAgent agent;
    agent.init();
    agent.setupWidgetPackageSystem(&system);
    const auto detach = qScopeGuard([&] { agent.setupWidgetPackageSystem(nullptr); });

    Client x;
    QVERIFY(x.open(agent.port()));
    // No program is launched here, so the case asks the system for the token that a started widget
    // would have been given. Registration needs the id together with the token issued for it.
    const QString token = system.issueLaunchToken(QStringLiteral("X"));
    x.send(request(KxWidgetProtocol::kRegisterWidget, QJsonObject{{"id", "X"}, {"token", token}}));
    QVERIFY(!x.waitFor(KxWidgetProtocol::kRegisterWidget).isEmpty());
    QVERIFY(system.controller()->findPlugin(QStringLiteral("X")));

    // The reply comes under another name than the request: the list arrives as an update message
    // that carries the id and, as its payload, what the controller returns.
    x.send(request(KxWidgetProtocol::kGetSoundOutputList, QJsonObject{{"id", "X"}}));
    const QJsonObject list = x.waitFor(KxWidgetProtocol::kUpdateSoundOutputList);
    QCOMPARE(list.value("params").toObject(),
             QJsonObject({{"id", "X"}, {"payload", sound.getDeviceListJson()}}));
    // Guards the compare above, which two equally empty lists would pass as well. The devices are
    // the two published at the start.
    QCOMPARE(list.value("params").toObject().value("payload").toObject().value("total").toInt(), 2);

    x.send(request(KxWidgetProtocol::kControlSound,
                   QJsonObject{{"id", "X"}, {"payload", QJsonObject{{"fileName", tone}, {"outputDevice", "uid-desk"}}}}));
    // Each try runs one cycle of the device, so this wait drives the playback as well as measuring
    // it. The limit merely tells sound from silence.
    QVERIFY(QTest::qWaitFor([&] { return peakOf(desk) > 0.1f; }, kWaitMs));

    // X's connection closes: its sound stops.
    x.socket.close();
    QVERIFY(QTest::qWaitFor([&] { return !system.controller()->findPlugin(QStringLiteral("X")); }, kWaitMs));
    // Measured on a fresh cycle after the registration is gone. Exactly zero is asked for, so a
    // sound that is merely quieter or fading would fail.
    QCOMPARE(peakOf(desk), 0.0f);
    HostAudio::System::instance().removeAllDevices();
}

void TestWidgetPackageSystem::clientClosedDuringTheFileDialog()
{
    WidgetPackageSystem system(widgets());
    KxWebSocketAgent agent;
    agent.init();
    agent.setupWidgetPackageSystem(&system);
    const auto detach = qScopeGuard([&] { agent.setupWidgetPackageSystem(nullptr); });
    // Held by pointer so that the client can be destroyed in the middle of its own request.
    auto x = std::make_unique<Client>();
    QVERIFY(x->open(agent.port()));
    x->send(request(KxWidgetProtocol::kRegisterWidget,
                    QJsonObject{{"id", "X"}, {"token", system.issueLaunchToken(QStringLiteral("X"))}}));
    QVERIFY(!x->waitFor(KxWidgetProtocol::kRegisterWidget).isEmpty());

    const QString chosen = m_root->filePath(QStringLiteral("chosen.wav"));
    QVERIFY(writeFile(chosen, "RIFF"));
    bool closed = false;
    QTimer watch;
    connect(&watch, &QTimer::timeout, this, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // The qWait() below runs the event loop, in which this timer fires again. Because "closed"
        // is set before that wait, the nested calls return here and do not destroy the client or
        // answer the dialog a second time.
        if (!dialog || closed)
            return;
        // The client goes while the dialog is open; then the user chooses.
        closed = true;
        x.reset();
        // Time for the server to see the connection close.
        QTest::qWait(300);
        TestSupport::answerFileDialog(chosen);
    });
    watch.start(10);
    // The request arrives through the server; the dialog runs inside it.
    x->send(request(KxWidgetProtocol::kSelectAudioFile, QJsonObject{{"id", "X"}}));
    // Needs both: "closed" shows that the dialog did open and the client left, and the missing
    // modal widget that the dialog has ended since. The bound is doubled because the 300 ms pause
    // and the dialog lie within it.
    QVERIFY(QTest::qWaitFor([&] { return closed && !QApplication::activeModalWidget(); }, kWaitMs * 2));
    watch.stop();
    // Its record goes once the request has returned.
    QVERIFY(QTest::qWaitFor([&] { return !system.controller()->findPlugin(QStringLiteral("X")); }, kWaitMs));
    // The chosen path has no client left to go to, and that must pass without a critical line.
    QVERIFY(logMatching(QStringLiteral("critical")).isEmpty());
}

int main(int argc, char** argv)
{
    // Qt requires this attribute to be set before the application object is created.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // A widget application and not a core one, since the cases use pixmaps, labels and a real file
    // dialog. The test object is declared after it and so is destroyed first, while the
    // application still exists.
    QApplication app(argc, argv);
    TestWidgetPackageSystem test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_widgetpackage_system.moc"
