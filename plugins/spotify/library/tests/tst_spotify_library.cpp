// libBridgeSpotify as the application loads it: opened from the delivered
// folder (build/Frameworks) by the application's loader with a real dlopen;
// its manifest, versions and titles, the ten commands over a recording
// command router and the Spotify fake (in a thread of its own), the
// authorisation push, the tasks, the service's lifetime, and no secret in a
// log line or a push.

#include "SpotifyLibraryTestSupport.h"

#include "KXPlugin.h"
#include "KxInterfaceRcc.h"
#include "constants/KxSpotify.h"
#include "plugins/builtin/BuiltInRuntimeLoader.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QLoggingCategory>
#include <QtCore/QStandardPaths>
#include <QtWebSockets/QWebSocket>
#include <QtWidgets/QWidget>

#include <memory>

using namespace SpotifyTest;

using namespace SpotifyLibraryTest;


// Each test gets its own servers, router and loaded library from init(), and cleanup() takes them
// down again, so handlers, pushes and request counts start from zero. Tests that need traffic
// begin with startPolling().
class TestSpotifyLibrary : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void manifestVersionsAndTitles();
    void unknownCategoryGivesNull_data();
    void unknownCategoryGivesNull();
    void nowPlayingLayoutPassesThrough();
    void beforeStart();
    void commands();
    void authorisationPushAndLogout();
    void startTwiceOneService();
    void pushesAndThrottle();
    void suspendAndWakeUp();

private:
    // The service started with the stored record and polling.
    bool startPolling();
    // Requests the fake received on this path; an empty method counts all of them.
    int count(const QString& path, const QByteArray& method = QByteArray()) const;

    std::unique_ptr<BuiltInRuntimeLoader> m_loader;
    std::unique_ptr<ThreadedServices> m_services;
    std::unique_ptr<RecordingRcc> m_rcc;
};

void TestSpotifyLibrary::initTestCase()
{
    LogCapture::install();
    // Several tests count lines the library writes with qCDebug, so debug output has to be on.
    QLoggingCategory::setFilterRules(QStringLiteral("orv.spotify.*.debug=true\norv.plugins.debug=true"));
    // Moves QStandardPaths' writable locations to test folders. It has to precede init(), which
    // passes such a path to setup().
    QStandardPaths::setTestModeEnabled(true);
    OrvClock::setScale(0.1);
}

void TestSpotifyLibrary::cleanupTestCase()
{
    // The last two entries are bare prefixes, so a token that differs from the seeds only in its
    // ending is found as well.
    const QStringList secrets{kSeedAccess, kSeedRefresh, kSecret, QStringLiteral("fake-spotify-access-"),
                              QStringLiteral("fake-spotify-refresh-")};
    for (const QString& line : LogCapture::lines())
        for (const QString& secret : secrets)
            QVERIFY2(!line.contains(secret), qPrintable(line));
}

void TestSpotifyLibrary::init()
{
    m_services = std::make_unique<ThreadedServices>();
    QVERIFY(m_services->start());
    // Gives the fake the same tokens as storedRecord(), so the stored login is one it knows.
    m_services->spotify.call([](FakeSpotifyService& f) {
        f.setAccessToken(kSeedAccess);
        f.setRefreshToken(kSeedRefresh);
        return true;
    });
    m_rcc = std::make_unique<RecordingRcc>();
    // The library's own copy of the SDK takes the hosts from setup.
    m_loader = std::make_unique<BuiltInRuntimeLoader>(QStringLiteral("BridgeSpotify"), kPackage);
    QVERIFY(m_loader->load(QStringLiteral("en_US"), QStringLiteral(ORV_FRAMEWORKS_DIR)));
    m_loader->setup(0, QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), 0);
}

void TestSpotifyLibrary::cleanup()
{
    // Stopping removes the handlers through m_rcc, so the router must still exist here. For a test
    // that never started the service this does nothing.
    m_loader->stopService();
    QVERIFY(m_rcc->handlers.isEmpty());
    // No push ever carried a secret.
    for (const QJsonObject& push : m_rcc->pushes) {
        const QString text = QString::fromUtf8(QJsonDocument(push).toJson());
        QVERIFY2(!text.contains(kSecret) && !text.contains("fake-spotify-access") && !text.contains("fake-spotify-refresh"),
                 qPrintable(text));
    }
    // The loader goes before the router and the servers that its library works with.
    m_loader.reset();
    m_rcc.reset();
    m_services.reset();
}

bool TestSpotifyLibrary::startPolling()
{
    m_loader->startService(m_rcc.get(), storedRecord());
    // The first playing push shows that the whole path works: login accepted, player polled,
    // answer relayed. False after kWaitMs, so callers wrap the call in QVERIFY.
    return QTest::qWaitFor([this] { return !m_rcc->pushesOf("NotificationSpotifyCurrentlyPlaying").isEmpty(); }, kWaitMs);
}

int TestSpotifyLibrary::count(const QString& path, const QByteArray& method) const
{
    int n = 0;
    // The method matters for "/v1/me/player", where a GET is a poll and a PUT a device transfer.
    for (const LoopbackHttpServer::Request& r : m_services->spotify.requestsTo(path))
        n += (method.isEmpty() || r.method == method) ? 1 : 0;
    return n;
}

void TestSpotifyLibrary::manifestVersionsAndTitles()
{
    QCOMPARE(m_loader->getVersionCode(), 25);
    QCOMPARE(m_loader->getVersionName(), QStringLiteral("1.0.13"));
    const BuiltInSystemPrivate::PackageInfo info = m_loader->getPackageInfo();
    QCOMPARE(info.category, kPackage);
    QCOMPARE(info.title, QStringLiteral("Spotify"));
    QCOMPARE(info.library.source, QStringLiteral("BridgeSpotify"));
    QCOMPARE(info.library.provider, QStringLiteral("spotify"));
    QStringList categories;
    for (const BuiltInSystemPrivate::WidgetInfo& w : info.subnode) {
        categories.append(w.category);
        QVERIFY2(QFile::exists(w.menu_icon), qPrintable(w.menu_icon));
        // Exactly the "hotkey" entries may be part of a multi-action; the now-playing widget, of
        // type "widgets", may not.
        QCOMPARE(w.supportMultiAction, w.type == QLatin1String("hotkey"));
    }
    // Compares the order too, so moving an entry in the manifest fails here.
    QCOMPARE(categories, (QStringList{"com.orvane.spotify.play", "com.orvane.spotify.previous", "com.orvane.spotify.next",
                                      "com.orvane.spotify.volume.up", "com.orvane.spotify.volume.down",
                                      "com.orvane.spotify.shuffle", "com.orvane.spotify.repeat",
                                      "com.orvane.spotify.info"}));
    QCOMPARE(info.subnode.last().type, QStringLiteral("widgets"));
    QCOMPARE(info.subnode.last().layouts.size(), 3);
    for (const auto& layout : info.subnode.last().layouts)
        QVERIFY2(QFile::exists(layout.icon), qPrintable(layout.icon));
    QMap<QString, QString> titles;
    m_loader->installMapping(titles);
    // One title for each key in the library's kTitleKeys.
    QCOMPARE(titles.size(), 9);
    QCOMPARE(titles.value("LAB_PLUGIN_MULTIMEDIA_PLAY_PAUSE"), QStringLiteral("Play/Pause"));
    QCOMPARE(titles.value("LAB_SIDEBAR_SP_PLAYING_NOW"), QStringLiteral("Playing Now"));
    // A key without a translation comes back unchanged, so a text that starts with "LAB_" is a
    // missing title.
    for (const QString& text : titles)
        QVERIFY2(!text.startsWith("LAB_"), qPrintable(text));
    // Each locale gets a loader of its own, which is loaded but never started. In all five the
    // shuffle title is expected to be the English word.
    for (const char* locale : {"de_DE", "ja_JP", "ko_KR", "zh_CN", "zh_TW"}) {
        BuiltInRuntimeLoader other(QStringLiteral("BridgeSpotify"), kPackage);
        QVERIFY(other.load(QLatin1String(locale), QStringLiteral(ORV_FRAMEWORKS_DIR)));
        QMap<QString, QString> translated;
        other.installMapping(translated);
        QCOMPARE(translated.value("LAB_SIDEBAR_SP_SHUFFLE"), QStringLiteral("Shuffle"));
    }
}

void TestSpotifyLibrary::unknownCategoryGivesNull_data()
{
    QTest::addColumn<QString>("category");
    // Differs from the real play id only in its capital P, which pins down the exact comparison.
    QTest::newRow("other case") << "com.orvane.spotify.Play";
    QTest::newRow("empty") << "";
}

// Unknown categories give null, with the debug line. The actions are made in
// tst_spotify_key_actions, tst_spotify_play_action and tst_spotify_now_playing.
void TestSpotifyLibrary::unknownCategoryGivesNull()
{
    QFETCH(QString, category);
    LogCapture::clear();
    std::unique_ptr<KXPlugin> action(m_loader->makeWidget(category, 2));
    QVERIFY(!action);
    // The library writes the line before it looks the category up, so a refused id is logged too.
    QCOMPARE(LogCapture::count("[dll] makeInstance()"), 1);
}

// The delivered library makes the now-playing widget in the layout asked for.
void TestSpotifyLibrary::nowPlayingLayoutPassesThrough()
{
    // The widget's size tells which layout it was given: 0 is 466 x 224, 1 is 308 x 224 and 2 is
    // 466 x 108.
    for (const auto& [layout, size] : {std::pair{0, QSize(466, 224)}, {1, QSize(308, 224)}, {2, QSize(466, 108)}}) {
        std::unique_ptr<KXPlugin> action(m_loader->makeWidget(QStringLiteral("com.orvane.spotify.info"), layout));
        QVERIFY(action);
        QCOMPARE(action->m_category, QStringLiteral("com.orvane.spotify.info"));
        QCOMPARE(action->pluginWidget()->size(), size);
    }
}

// Before startService: the limit query answers false, stop logs nothing,
// the other tasks do nothing.
void TestSpotifyLibrary::beforeStart()
{
    LogCapture::clear();
    QJsonObject reply;
    // The one task that writes a reply without a service; the two further down return before
    // touching theirs.
    m_loader->executeTask(QJsonObject{{"task", "apiLimitReached"}}, reply);
    QCOMPARE(reply, (QJsonObject{{"result", false}}));
    m_loader->stopService();
    QCOMPARE(LogCapture::count("SpotifyDll::stopService"), 0);
    QJsonObject untouched;
    m_loader->executeTask(QJsonObject{{"task", "logout"}}, untouched);
    m_loader->executeTask(QJsonObject{{"task", "suspend"}}, untouched);
    QVERIFY(untouched.isEmpty());
    QCOMPARE(m_rcc->stores, 0);
    QVERIFY(m_rcc->pushes.isEmpty());
}

// The ten commands with their reads, clamps and defaults, as they reach the fake.
void TestSpotifyLibrary::commands()
{
    QVERIFY(startPolling());
    QCOMPARE(m_rcc->handlers.size(), 10);

    // 5 is clamped to 2, which reaches the server as "context".
    QVERIFY(m_rcc->send("SpotifyRepeatMode", QJsonObject{{"state", 5}}));
    QTRY_COMPARE_WITH_TIMEOUT(count("/v1/me/player/repeat"), 1, kWaitMs);
    QCOMPARE(m_services->spotify.requestsTo("/v1/me/player/repeat").first().target,
             QByteArray("/v1/me/player/repeat?state=context"));

    // 150 is clamped to 100 before the request is built.
    QVERIFY(m_rcc->send("SpotifySetVolume", QJsonObject{{"volume", 150}}));
    QTRY_COMPARE_WITH_TIMEOUT(count("/v1/me/player/volume"), 1, kWaitMs);
    QCOMPARE(m_services->spotify.requestsTo("/v1/me/player/volume").first().target,
             QByteArray("/v1/me/player/volume?volume_percent=100"));

    LogCapture::clear();
    // Sent without any "params", so the handler logs its warning before send() returns and no
    // request follows.
    QVERIFY(m_rcc->send("SpotifyPlay"));
    QCOMPARE(LogCapture::count("[Spotify][Event][Play][Need device Id]"), 1);
    // Neither message yields a "device_id": the first object lacks the key, and the string in the
    // second reads as an empty object.
    QVERIFY(m_rcc->send("SpotifyTransferDevice", QJsonObject{{"other", 1}}));
    QVERIFY(m_rcc->send("SpotifyTransferDevice", QJsonValue("device-phone")));  // params not an object
    // A request after them marks when they would have gone out.
    QVERIFY(m_rcc->send("SpotifyNextTrack"));
    QTRY_COMPARE_WITH_TIMEOUT(count("/v1/me/player/next"), 1, kWaitMs);
    // The extra wait gives a wrongly sent play or transfer time to arrive, since a zero count
    // proves nothing if taken too early.
    QTest::qWait(int(OrvClock::scaled(400)));
    QCOMPARE(count("/v1/me/player/play"), 0);
    // Polls use the same path with GET, so only a PUT would show a transfer.
    QCOMPARE(count("/v1/me/player", "PUT"), 0);

    // Shuffle without "state" is off: the player already agrees, nothing goes.
    QVERIFY(m_rcc->send("SpotifyShuffleState", QJsonObject()));
    QVERIFY(m_rcc->send("SpotifyQueryDevices"));
    QTRY_VERIFY_WITH_TIMEOUT(!m_rcc->pushesOf("SpotifyQueryDevices").isEmpty(), kWaitMs);
    const QJsonArray devices = m_rcc->pushesOf("SpotifyQueryDevices").last().value("params").toArray();
    QCOMPARE(devices.size(), 2);
    QCOMPARE(devices.at(0).toObject().value("id").toString(), QStringLiteral("device-computer"));
    // QJsonObject returns its keys sorted, so this checks the exact set of fields whatever order
    // they were written in.
    QCOMPARE(devices.at(0).toObject().keys(), (QStringList{"id", "is_active", "name", "type", "volume"}));
    // Read after the device list has come back, so a shuffle request sent before that query has
    // had time to arrive.
    QCOMPARE(count("/v1/me/player/shuffle"), 0);
}

// The authorisation push carries the flag and the record without its
// secrets; logout stores an empty record and pushes false.
void TestSpotifyLibrary::authorisationPushAndLogout()
{
    QVERIFY(startPolling());
    // startService gets the record as an argument and the push reads it from the application's
    // store, so the store has to be filled separately.
    m_rcc->stored = storedRecord();
    QVERIFY(m_rcc->send("SpotifyQueryAuthorizationState"));
    // The push is made inside the command handler, so no waiting is needed.
    QCOMPARE(m_rcc->pushesOf("SpotifyQueryAuthorizationState").size(), 1);
    const QJsonObject push = m_rcc->pushesOf("SpotifyQueryAuthorizationState").first();
    QCOMPARE(push.value("params"), QJsonValue(true));
    const QJsonObject configs = push.value("configs").toObject();
    QCOMPARE(configs.value("user id").toString(), QStringLiteral("fake-user-1"));
    QCOMPARE(configs.value("product").toString(), QStringLiteral("premium"));
    for (const char* key : {"access token", "refresh token", "client secret"})
        QVERIFY(!configs.contains(QLatin1String(key)));

    // Leaves only the logout's own push to be counted.
    m_rcc->pushes.clear();
    QJsonObject reply;
    m_loader->executeTask(QJsonObject{{"task", "logout"}}, reply);
    QCOMPARE(m_rcc->stored, QJsonObject());
    // Counted at once: a push caused by authorisationChanged comes over a queued connection and is
    // not delivered until an event loop runs.
    QCOMPARE(m_rcc->pushesOf("SpotifyQueryAuthorizationState").size(), 1);
    QCOMPARE(m_rcc->pushesOf("SpotifyQueryAuthorizationState").first().value("params"), QJsonValue(false));
}

// A second start stops the first: one service, one handler set, one request
// per command; a stop logs its line once.
void TestSpotifyLibrary::startTwiceOneService()
{
    // startPolling() below makes the second start. The first stop inside startService finds no
    // router and removes nothing, so two starts give 10 + 10 adds and 10 removes.
    m_loader->startService(m_rcc.get(), storedRecord());
    QVERIFY(startPolling());
    QCOMPARE(m_rcc->adds, 20);
    QCOMPARE(m_rcc->removes, 10);
    QCOMPARE(m_rcc->handlers.size(), 10);
    QVERIFY(m_rcc->send("SpotifyNextTrack"));
    QTRY_COMPARE_WITH_TIMEOUT(count("/v1/me/player/next"), 1, kWaitMs);
    // Leaves time for a duplicate request from a leftover handler or service to arrive before the
    // count is checked again.
    QTest::qWait(int(OrvClock::scaled(400)));
    QCOMPARE(count("/v1/me/player/next"), 1);
    LogCapture::clear();
    m_loader->stopService();
    // The stop in cleanup() then finds no service and returns before the log line.
    QCOMPARE(LogCapture::count("SpotifyDll::stopService"), 1);
    QVERIFY(m_rcc->handlers.isEmpty());
}

// Playing information goes out as pushes; a limit answer dispatches the
// throttle warning, true then false.
void TestSpotifyLibrary::pushesAndThrottle()
{
    QVERIFY(startPolling());
    const QJsonObject info = m_rcc->pushesOf("NotificationSpotifyCurrentlyPlaying").first().value("params").toObject();
    QCOMPARE(info.value("device").toObject().value("id").toString(), QStringLiteral("device-computer"));
    QCOMPARE(info.value("track").toObject().value("name").toString(), QStringLiteral("First Song"));

    // The polls get a 429 with "Retry-After: 2" from now on, so the next one runs into the limit
    // without any command being sent.
    m_services->spotify.call([](FakeSpotifyService& f) {
        f.setReply("/v1/me/player", route(429, "{}", "2"));
        return true;
    });
    const QJsonObject on{{"task", "SpotifyThrottledWarning"}, {"spotifyThrottled", true}};
    const QJsonObject off{{"task", "SpotifyThrottledWarning"}, {"spotifyThrottled", false}};
    QTRY_VERIFY_WITH_TIMEOUT(m_rcc->dispatched.contains(on), kWaitMs);
    QJsonObject reply;
    // Asked before the fake's normal answer is restored, while the limit still holds.
    m_loader->executeTask(QJsonObject{{"task", "apiLimitReached"}}, reply);
    QCOMPARE(reply, (QJsonObject{{"result", true}}));
    m_services->spotify.call([](FakeSpotifyService& f) {
        f.clearReply("/v1/me/player");
        return true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(m_rcc->dispatched.contains(off), kWaitMs);
    // indexOf gives the first match, so this compares the first warning with the first all-clear.
    QVERIFY(m_rcc->dispatched.indexOf(on) < m_rcc->dispatched.indexOf(off));
}

// "suspend": the empty information, no polls; "wakeUp": a device-list request.
void TestSpotifyLibrary::suspendAndWakeUp()
{
    QVERIFY(startPolling());
    QJsonObject reply;
    m_loader->executeTask(QJsonObject{{"task", "suspend"}}, reply);
    // Read right after the task returns: suspending must push the empty information before it
    // comes back.
    const QJsonObject empty = m_rcc->pushesOf("NotificationSpotifyCurrentlyPlaying").last().value("params").toObject();
    QCOMPARE(empty.value("is_playing"), QJsonValue(false));
    QCOMPARE(empty.value("device").toObject().value("id").toString(), QString());
    const int polls = count("/v1/me/player", "GET");
    QTest::qWait(int(OrvClock::scaled(3000) * 2));
    // Allows for one poll that was already on its way when the service was suspended.
    QVERIFY(count("/v1/me/player", "GET") <= polls + 1);
    m_loader->executeTask(QJsonObject{{"task", "wakeUp"}}, reply);
    QTRY_COMPARE_WITH_TIMEOUT(count("/v1/me/player/devices"), 1, kWaitMs);
    // Neither "suspend" nor "wakeUp" writes to the reply.
    QVERIFY(reply.isEmpty());
}

// In a build with Qt Widgets this creates a QApplication, which the now-playing widget needs. The
// moc include below it is required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestSpotifyLibrary)
#include "tst_spotify_library.moc"
