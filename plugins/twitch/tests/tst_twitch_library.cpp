// libBridgeTwitch as the application loads it: the delivered file in the
// probe, opened by the application's loader with a real dlopen (manifest,
// versions, titles in two languages, the factory, the services' lifetime on
// a recording router, the package check of the validator), and the library
// object linked in for the tasks that reach its hidden chat pages.

#include "TwitchTestSupport.h"

#include "ChatboxSessionManager.h"
#include "CloudServiceUrlManager.h"
#include "FakeCloudService.h"
#include "KXPlugin.h"
#include "KxInterfaceRcc.h"
#include "KxPluginLibrary.h"
#include "OrvClock.h"
#include "PlugInRemoteDownloader.h"
#include "TestHome.h"
#include "WebEngineTestMain.h"
#include "constants/KxRemoteCommands.h"
#include "library/TwitchDll.h"
#include "live/TwitchLiveServices.h"
#include "plugins/builtin/BuiltInRuntimeLoader.h"
#include "plugins/builtin/BuiltInValidator.h"
#include "twitch/FakeTwitchChatPages.h"

#include <QtCore/QJsonDocument>
#include <QtCore/QLoggingCategory>
#include <QtCore/QProcess>
#include <QtCore/QTemporaryDir>
#include <QtWebSockets/QWebSocket>

#include <memory>

using namespace TwitchTest;

namespace {

const QString kPackage = QStringLiteral("com.orvane.twitch");
const QString kSource = QStringLiteral("BridgeTwitch");

// What a library registers on the application's command router.
class RecordingRcc : public KxInterfaceRcc
{
public:
    // The subject is dropped and the message alone is kept, in the order of arrival.
    void sendSubjectMessage(const QString&, const QJsonObject& message) override { pushes.append(message); }
    void addExternalTaskHandler(const QString& task, ExternalTaskHandler handler) override
    {
        // insert() replaces an earlier handler for the same task, so the size of the map can't
        // tell one registration from two. That is why adds counts the calls separately.
        handlers.insert(task, std::move(handler));
        ++adds;
    }
    void removeExternalTaskHandler(const QString& task) override
    {
        // The call is counted even when the task has no handler, so an extra removal shows up in
        // removes although the map looks the same.
        handlers.remove(task);
        ++removes;
    }
    void dispatchEvent(const QJsonObject&) override {}
    void executeEvent(const QJsonObject&, QJsonObject&) override {}

    // Serves a request as the application's server does.
    bool call(const QJsonObject& request)
    {
        // A request without a "task" string is looked up under the empty name. The result tells
        // only whether a handler was found, not what the handler did with the request.
        const auto it = handlers.constFind(request.value(QStringLiteral("task")).toString());
        if (it == handlers.constEnd())
            return false;
        // This socket is never opened and lives only until call() returns. A handler may use it
        // during the call but must not keep a reference to it for a later answer.
        QWebSocket socket;
        it.value()(socket, request);
        return true;
    }

    // A QMap hands out its keys in sorted order, which startTwiceLeavesOnePair() relies on when it
    // compares them with a sorted list.
    QMap<QString, ExternalTaskHandler> handlers;
    int adds = 0;
    int removes = 0;
    QList<QJsonObject> pushes;
};

// The complete set of tasks the started services must register, no more and no fewer. A task added
// to the library has to be added here too, since both the names and the counts in
// startTwiceLeavesOnePair() come from this list.
const QStringList kServiceTasks{
    KxRemoteCommands::kQueryViewerCount, KxRemoteCommands::kQueryFollowerCount, KxRemoteCommands::kQueryChatUrl,
    KxRemoteCommands::kConnectTwitchIRC,  KxRemoteCommands::kCheckTwitchIRCToken, KxRemoteCommands::kSendTwitchCommand,
    KxRemoteCommands::kJoinTiwtchIRC};

} // namespace

// Qt Test runs the private slots in the order they are declared, each after its _data slot if it
// has one. Most of them share the loader opened in initTestCase(); titles() opens one per
// language, and tasks() works on a TwitchDll of its own.
class TstTwitchLibrary : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void probeSeesTheEntryPoints();
    void manifest();
    void titles_data();
    void titles();
    void makeWidget_data();
    void makeWidget();
    void makeWidgetLayouts_data();
    void makeWidgetLayouts();
    void startTwiceLeavesOnePair();
    void tasks();
    void validatorAcceptsThePackage();

private:
    QTemporaryDir m_home;
    std::unique_ptr<BuiltInRuntimeLoader> m_loader;
};

void TstTwitchLibrary::initTestCase()
{
    // The home is replaced before the loader exists, so that loading and setup already run against
    // the temporary folder, which is also the path handed to setup() below.
    QVERIFY(useTemporaryHome(m_home));
    // Installed before the library is loaded because makeWidget() and startTwiceLeavesOnePair()
    // count lines in the captured log. The filter rules switch on the debug output of the two
    // categories.
    LogCapture::install();
    QLoggingCategory::setFilterRules(QStringLiteral("orv.twitch.debug=true\norv.plugins.debug=true"));
    // validatorAcceptsThePackage() changes the scale for its own work and puts 0.1 back, so the
    // two values have to stay the same.
    OrvClock::setScale(0.1);
    m_loader = std::make_unique<BuiltInRuntimeLoader>(kSource, kPackage);
    // The English texts expected in manifest(), such as "Clear Chat", depend on this locale.
    QVERIFY(m_loader->load(QStringLiteral("en_US"), QStringLiteral(ORV_FRAMEWORKS_DIR)));
    m_loader->setup(0, m_home.path(), 0);
}

void TstTwitchLibrary::cleanupTestCase()
{
    // The service is stopped while the loader still exists; reset() then destroys the loader
    // before the temporary home goes away with the test object.
    m_loader->stopService();
    m_loader.reset();
}

void TstTwitchLibrary::probeSeesTheEntryPoints()
{
    QProcess probe;
    probe.start(QStringLiteral(PLUGIN_PROBE),
                {QStringLiteral(ORV_FRAMEWORKS_DIR "/") + KxPluginLibrary::libraryFileName(kSource)});
    // This is false after 30 seconds and also when the program could not be started, so the exit
    // code is read only from a run that ended.
    QVERIFY(probe.waitForFinished(30000));
    QCOMPARE(probe.exitCode(), 0);
    // Output that is not JSON gives an empty object, whose "level" reads as 0 and "hasInstance" as
    // false, so garbage fails the checks below instead of passing unnoticed.
    const QJsonObject report = QJsonDocument::fromJson(probe.readAllStandardOutput()).object();
    QCOMPARE(report.value("level").toInt(), 4);
    QVERIFY(report.value("hasInstance").toBool());
}

void TstTwitchLibrary::manifest()
{
    QCOMPARE(m_loader->getVersionCode(), 23);
    QCOMPARE(m_loader->getVersionName(), QStringLiteral("1.0.13"));
    const BuiltInSystemPrivate::PackageInfo info = m_loader->getPackageInfo();
    QCOMPARE(info.category, kPackage);
    QCOMPARE(info.title, QStringLiteral("Twitch"));
    QCOMPARE(info.library.source, kSource);
    QCOMPARE(info.library.provider, QStringLiteral("twitch"));
    // One expected entry of the manifest. An empty layouts list marks a hotkey; a filled one marks
    // a widget, and its first layout equals the default size w x h.
    struct Row
    {
        const char* category;
        const char* subtitle;
        int w, h;
        QList<QSize> layouts;
    };
    // The order matters: rows are compared with the subnodes by index, and the layouts likewise.
    // makeWidgetLayouts_data() uses the same layout positions, for example chatbox 2 for 3 x 4.
    const QList<Row> rows{
        {"com.orvane.twitch.viewer", "", 2, 2, {{2, 2}, {2, 1}}},
        {"com.orvane.twitch.follower", "", 2, 2, {{2, 2}, {2, 1}}},
        {"com.orvane.twitch.chatbox", "", 2, 4, {{2, 4}, {2, 2}, {3, 4}, {4, 3}}},
        {"com.orvane.twitch.chat.message", "Message", 1, 1, {}},
        {"com.orvane.twitch.chat.clear", "Clear Chat", 1, 1, {}},
        {"com.orvane.twitch.chat.emote", "EmoteChat", 1, 1, {}},
        {"com.orvane.twitch.chat.followers", "Fol Chat", 1, 1, {}},
        {"com.orvane.twitch.chat.slow", "Slow Chat", 1, 1, {}},
        {"com.orvane.twitch.chat.sub", "Sub Chat", 1, 1, {}},
        {"com.orvane.twitch.stream.title", "Title", 1, 1, {}},
        {"com.orvane.twitch.stream.marker", "Marker", 1, 1, {}},
        {"com.orvane.twitch.stream.clip", "Create Clip", 1, 1, {}},
        {"com.orvane.twitch.open.last.clip", "Last Clip", 1, 1, {}},
    };
    // Checked before the loop, because at(i) must not run past the end of a shorter list.
    QCOMPARE(info.subnode.size(), rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        const BuiltInSystemPrivate::WidgetInfo& w = info.subnode.at(i);
        const Row& row = rows.at(i);
        QCOMPARE(w.category, QString::fromLatin1(row.category));
        QCOMPARE(w.subtitle, QString::fromLatin1(row.subtitle));
        const bool widget = !row.layouts.isEmpty();
        QCOMPARE(w.type, widget ? QStringLiteral("widgets") : QStringLiteral("hotkey"));
        QCOMPARE(QSize(w.width, w.height), QSize(row.w, row.h));
        QVERIFY2(QFile::exists(w.menu_icon), qPrintable(w.menu_icon));
        QVERIFY(w.menu_icon.startsWith(QLatin1String(":/Twitch/images/")));
        if (!widget)
            QVERIFY(w.supportMultiAction);
        QCOMPARE(w.layouts.size(), row.layouts.size());
        for (int l = 0; l < row.layouts.size(); ++l) {
            QCOMPARE(QSize(w.layouts.at(l).w, w.layouts.at(l).h), row.layouts.at(l));
            // Layout titles count from 1 while the index counts from 0, so the chatbox's four
            // layouts are named "Multi Layout - 1" to "Multi Layout - 4".
            QCOMPARE(w.layouts.at(l).title, QStringLiteral("Multi Layout - %1").arg(l + 1));
            QVERIFY2(QFile::exists(w.layouts.at(l).icon), qPrintable(w.layouts.at(l).icon));
        }
    }
    // The rest of the resource tree.
    for (const char* file : {":/Twitch/chatbox_twitch.js", ":/Twitch/follower_twitch.js", ":/Twitch/twitch.css",
                             ":/Twitch/images/img_chatroom_wait.svg", ":/Twitch/images/img_chatroom_account.svg",
                             ":/Twitch/images/img_chatroom_start.svg", ":/Twitch/images/img_chatroom_connect.svg",
                             ":/Twitch/images/mainpage_btn_tw_emote_chat_off.svg",
                             ":/Twitch/images/mainpage_btn_tw_followsers_chat_off.svg",
                             ":/Twitch/images/mainpage_btn_tw_slow_chat_off.svg",
                             ":/Twitch/images/mainpage_btn_tw_sub_chat_off.svg",
                             ":/Twitch/images/mainpage_widget_tw_follower_bg.png"})
        QVERIFY2(QFile::exists(QLatin1String(file)), file);
    QFile script(QStringLiteral(":/Twitch/chatbox_twitch.js"));
    QVERIFY(script.open(QIODevice::ReadOnly));
    // readLine() keeps the line ending, so trimmed() is needed for the comparison. The first line
    // of the script has to be exactly this version comment.
    QCOMPARE(script.readLine().trimmed(), QByteArray("/* v1.0.1 */"));
}

void TstTwitchLibrary::titles_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("viewer");
    QTest::addColumn<QString>("lastClip");
    QTest::newRow("en_US") << "en_US" << "Viewer Count" << "Open Last Clip";
    QTest::newRow("de_DE") << "de_DE" << "Zuschauerzahl" << "Letzten Clip öffnen";
    // Empty expected texts mean that titles() makes only the general checks for these languages:
    // the number of keys, their prefix, a translation for each, and the group name.
    for (const char* locale : {"ja_JP", "ko_KR", "zh_CN", "zh_TW"})
        QTest::newRow(locale) << locale << QString() << QString();
}

void TstTwitchLibrary::titles()
{
    QFETCH(QString, locale);
    QFETCH(QString, viewer);
    QFETCH(QString, lastClip);
    // A separate loader for each row, since the language is chosen in load() and the shared loader
    // has to stay on en_US.
    BuiltInRuntimeLoader loader(kSource, kPackage);
    QVERIFY(loader.load(locale, QStringLiteral(ORV_FRAMEWORKS_DIR)));
    QMap<QString, QString> titles;
    // The map starts empty, so its size afterwards is what this one library contributed.
    loader.installMapping(titles);
    QCOMPARE(titles.size(), 14);
    for (auto it = titles.cbegin(); it != titles.cend(); ++it) {
        QVERIFY(it.key().startsWith(QLatin1String("LAB_")));
        // Every language has a text for every key.
        QVERIFY2(!it.value().startsWith(QLatin1String("LAB_")), qPrintable(locale + " " + it.key()));
    }
    QCOMPARE(titles.value("LAB_SIDEBAR_GROUP_TW"), QStringLiteral("Twitch"));
    if (!viewer.isEmpty()) {
        // The key is spelled as the library spells it. With any other spelling value() returns an
        // empty string and the comparison fails.
        QCOMPARE(titles.value("LAB_SIDEBAR_TW_VEIWER"), viewer);
        QCOMPARE(titles.value("LAB_SIDEBAR_TW_OPEN_LAST_CLIP"), lastClip);
    }
}

// The class each category's action is made of ("" while it is not built).
// The multi-cell widgets, whose face size follows the layout.
bool liveWidget(const QString& category)
{
    return category == QLatin1String("com.orvane.twitch.viewer") || category == QLatin1String("com.orvane.twitch.follower")
           || category == QLatin1String("com.orvane.twitch.chatbox");
}

void TstTwitchLibrary::makeWidgetLayouts_data()
{
    // layout is an index into the layouts that manifest() lists for the category. The expected
    // faces follow from the cells: width is 158 x columns - 8 and height is 116 x rows - 8. For 3
    // x 4 that gives 474 - 8 = 466 and 464 - 8 = 456; a single cell gives the 150 x 108 that
    // makeWidget() expects of the hotkeys.
    QTest::addColumn<QString>("category");
    QTest::addColumn<int>("layout");
    QTest::addColumn<QSize>("face");
    QTest::newRow("viewer 2 x 2") << "com.orvane.twitch.viewer" << 0 << QSize(308, 224);
    QTest::newRow("viewer 2 x 1") << "com.orvane.twitch.viewer" << 1 << QSize(308, 108);
    QTest::newRow("follower 2 x 1") << "com.orvane.twitch.follower" << 1 << QSize(308, 108);
    QTest::newRow("chatbox 2 x 4") << "com.orvane.twitch.chatbox" << 0 << QSize(308, 456);
    QTest::newRow("chatbox 2 x 2") << "com.orvane.twitch.chatbox" << 1 << QSize(308, 224);
    QTest::newRow("chatbox 3 x 4") << "com.orvane.twitch.chatbox" << 2 << QSize(466, 456);
    QTest::newRow("chatbox 4 x 3") << "com.orvane.twitch.chatbox" << 3 << QSize(624, 340);
}

void TstTwitchLibrary::makeWidgetLayouts()
{
    QFETCH(QString, category);
    QFETCH(int, layout);
    QFETCH(QSize, face);
    // The test owns the action and deletes it at the end of the row, while the loader that made it
    // is still open.
    std::unique_ptr<KXPlugin> action(m_loader->makeWidget(category, layout));
    QVERIFY(action);
    QCOMPARE(action->pluginWidget()->size(), face);
}

void TstTwitchLibrary::makeWidget_data()
{
    // class: the action's class name, "" for null (a kind whose class is not built yet).
    QTest::addColumn<QString>("category");
    QTest::addColumn<int>("layout");
    QTest::addColumn<QString>("className");
    // Maps each category to the exact class name reported by the meta-object. A category missing
    // here would get an empty name from value() below, and its row would then expect null.
    const QMap<QString, QString> built{{"com.orvane.twitch.viewer", "PluginTwitchLiveViewer"},
                                       {"com.orvane.twitch.follower", "PluginTwitchLiveFollower"},
                                       {"com.orvane.twitch.chatbox", "PluginTwitchLiveChatbox"},
                                       {"com.orvane.twitch.chat.message", "PluginTwitchChatMessage"},
                                       {"com.orvane.twitch.chat.clear", "PluginTwitchChatClear"},
                                       {"com.orvane.twitch.chat.emote", "PluginTwitchChatEmote"},
                                       {"com.orvane.twitch.chat.followers", "PluginTwitchChatFollowers"},
                                       {"com.orvane.twitch.chat.slow", "PluginTwitchChatSlow"},
                                       {"com.orvane.twitch.chat.sub", "PluginTwitchChatSub"},
                                       {"com.orvane.twitch.stream.title", "PluginTwitchStreamTitle"},
                                       {"com.orvane.twitch.stream.marker", "PluginTwitchStreamMarker"},
                                       {"com.orvane.twitch.stream.clip", "PluginTwitchStreamClip"},
                                       {"com.orvane.twitch.open.last.clip", "PluginTwitchLastClip"}};
    for (const char* category :
         {"com.orvane.twitch.viewer", "com.orvane.twitch.follower", "com.orvane.twitch.chatbox",
          "com.orvane.twitch.chat.message", "com.orvane.twitch.chat.clear", "com.orvane.twitch.chat.emote",
          "com.orvane.twitch.chat.followers", "com.orvane.twitch.chat.slow", "com.orvane.twitch.chat.sub",
          "com.orvane.twitch.stream.title", "com.orvane.twitch.stream.marker", "com.orvane.twitch.stream.clip",
          "com.orvane.twitch.open.last.clip"})
        QTest::newRow(category) << category << 0 << built.value(QString::fromLatin1(category));
    // Categories are matched with regard to case, so these two rows must give null although their
    // lower-case forms exist.
    QTest::newRow("another case") << "com.orvane.twitch.Viewer" << 1 << QString();
    QTest::newRow("another case (action)") << "com.orvane.twitch.chat.CLEAR" << 0 << QString();
    // The package id is a prefix of the valid categories but is not one itself, so it must not
    // produce an action.
    QTest::newRow("package id") << "com.orvane.twitch" << 0 << QString();
    QTest::newRow("unknown") << "com.orvane.twitch.raid" << 0 << QString();
    QTest::newRow("empty") << "" << 0 << QString();
}

void TstTwitchLibrary::makeWidget()
{
    QFETCH(QString, category);
    QFETCH(int, layout);
    QFETCH(QString, className);
    std::unique_ptr<KXPlugin> action(m_loader->makeWidget(category, layout));
    // Tests both directions at once: a known category must give an action, and an unknown one must
    // give null rather than some default.
    QCOMPARE(action != nullptr, !className.isEmpty());
    if (action) {
        QCOMPARE(QString::fromLatin1(action->metaObject()->className()), className);
        QCOMPARE(action->m_category, category);
        // Without a parent the unique_ptr is the only owner; a parent could delete the action as
        // well.
        QVERIFY(!action->parent());
        QVERIFY(action->pluginWidget() && action->propertyWidget());
        // The live widgets are left out because their size depends on the layout, which
        // makeWidgetLayouts() covers.
        if (!liveWidget(category))
            QCOMPARE(action->pluginWidget()->size(), QSize(150, 108));
        QCOMPARE(action->propertyWidget()->size(), QSize(824, 234));
    }
    // Checked for null results too: the request is logged whether or not an action comes of it.
    // The "unknown" row looks for [dll] makeInstance() "com.orvane.twitch.raid" 0.
    QVERIFY(LogCapture::count(QStringLiteral("[dll] makeInstance() \"%1\" %2").arg(category).arg(layout)) >= 1);
}

void TstTwitchLibrary::startTwiceLeavesOnePair()
{
    RecordingRcc rcc;
    m_loader->startService(&rcc, QJsonObject{});
    // keys() is sorted and kServiceTasks is not necessarily, so a sorted copy is compared.
    QCOMPARE(QStringList(rcc.handlers.keys()), [] { QStringList s = kServiceTasks; s.sort(); return s; }());
    m_loader->startService(&rcc, QJsonObject{});
    // The first pair removed its handlers; the second registered them again.
    QCOMPARE(rcc.handlers.size(), kServiceTasks.size());
    // With seven tasks, two starts make 14 registrations and the second start causes 7 removals.
    // The map alone would hold 7 entries even if the first pair had stayed alive, because its
    // handlers would simply be replaced; the counters tell the cases apart.
    QCOMPARE(rcc.adds, 2 * kServiceTasks.size());
    QCOMPARE(rcc.removes, kServiceTasks.size());
    QVERIFY(LogCapture::count(QStringLiteral("TwitchDll::startService")) >= 2);
    QVERIFY(LogCapture::count(QStringLiteral("[TwitchDll::startService] cbsm port")) >= 2);
    // The service has to be stopped before rcc goes out of scope, since the handlers are taken off
    // through that pointer.
    m_loader->stopService();
    QVERIFY(rcc.handlers.isEmpty());
    QCOMPARE(rcc.removes, 2 * kServiceTasks.size());
    // A second stop finds nothing left to release, so removes stays at 14. cleanupTestCase()
    // depends on this too, as it stops the same loader once more.
    m_loader->stopService();
    QCOMPARE(rcc.removes, 2 * kServiceTasks.size());
}

// The library object linked in: "suspend" closes the chat pages; other tasks
// change nothing; the reply stays empty.
void TstTwitchLibrary::tasks()
{
    FakeCloudService cloud;
    QVERIFY(cloud.start());
    cloud.pointCloudHostsAt();
    // Requests for the remote table are answered with 404 by the local server, so the test gets no
    // table from anywhere.
    LoopbackHttpServer::Route none;
    none.status = 404;
    cloud.setReply("/table/", none);
    // The function refers to the local cloud object, so it is cleared at the end of the test,
    // before cloud is destroyed.
    PlugInRemoteAPI::setRemoteTableUrlSource([&cloud] { return cloud.baseUrl() + QStringLiteral("/table/"); });
    FakeTwitchChatPages pages;
    QVERIFY(pages.start());
    pages.setChatPage("/a", {});
    pages.setChatPage("/b", {});
    // Ties each account to its fake chat page. The ids must match the "acct-" + user strings sent
    // in the requests below.
    cloud.setRelatedUrls("acct-a", QString(), pages.url("/a"));
    cloud.setRelatedUrls("acct-b", QString(), pages.url("/b"));

    TwitchDll dll;
    QJsonObject reply;
    dll.onTask(QJsonObject{{"task", "suspend"}}, reply);  // before startService: nothing
    QVERIFY(reply.isEmpty());
    RecordingRcc rcc;
    dll.startService(&rcc, QJsonObject{});
    QVERIFY(dll.liveServices() && dll.ircServices());
    // Each request goes through the registered handler, as from a client. call() returning true
    // shows only that the handler ran; the chat pages appear later, hence the timed wait that
    // follows.
    for (const char* user : {"a", "b"})
        QVERIFY(rcc.call(QJsonObject{{"task", KxRemoteCommands::kQueryChatUrl},
                                     {"userName", user},
                                     {"accountId", QStringLiteral("acct-") + user},
                                     {"accessToken", "x"}}));
    QTRY_COMPARE_WITH_TIMEOUT(dll.liveServices()->chatViews().size(), 2, kWaitMs);
    // None of these is the exact word "suspend": the first differs only in case and the last is
    // empty. Both pages must survive each of them.
    for (const char* task : {"Suspend", "wakeUp", "connect", ""}) {
        dll.onTask(QJsonObject{{"task", task}}, reply);
        QCOMPARE(dll.liveServices()->chatViews().size(), 2);
    }
    // A message with no "task" key at all must also leave the pages open.
    dll.onTask(QJsonObject{{"payload", QJsonObject{{"token", "t"}}}}, reply);
    QCOMPARE(dll.liveServices()->chatViews().size(), 2);
    dll.onTask(QJsonObject{{"task", "suspend"}}, reply);
    // Checked without waiting: the views must be gone by the time onTask() returns.
    QVERIFY(dll.liveServices()->chatViews().isEmpty());
    QVERIFY(ChatboxSessionManager::getInstance()->sessionToken(pages.url("/a")).isEmpty());
    // The same reply object went through every onTask() call, so this one check covers all of
    // them.
    QVERIFY(reply.isEmpty());
    dll.stopService();
    QVERIFY(!dll.liveServices() && !dll.ircServices());
    QVERIFY(rcc.handlers.isEmpty());
    PlugInRemoteAPI::setRemoteTableUrlSource({});
}

// A package folder with the library's manifest and the delivered file.
void TstTwitchLibrary::validatorAcceptsThePackage()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile manifest(QStringLiteral(":/Twitch/CategoryConfig.json"));
    QVERIFY(manifest.open(QIODevice::ReadOnly));
    QFile out(folder.filePath(QStringLiteral("CategoryConfig.json")));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(manifest.readAll());
    // Closing writes out what QFile still holds in its buffer, so the validator reads the complete
    // manifest.
    out.close();
    const QString file = KxPluginLibrary::libraryFileName(kSource);
    // The library keeps its own file name next to the manifest. QFile::copy() never overwrites,
    // which the fresh folder makes no problem.
    QVERIFY(QFile::copy(QStringLiteral(ORV_FRAMEWORKS_DIR "/") + file, folder.filePath(file)));
    OrvClock::setScale(4.0);
    BuiltInValidator::setProbeProgram(QStringLiteral(PLUGIN_PROBE));
    BuiltInValidator validator;
    const int code = validator.validate(folder.path(), QStringLiteral("CategoryConfig.json"));
    // Restored before the first check on the result, because a failing QCOMPARE leaves the
    // function at once and the larger scale would stay in force.
    OrvClock::setScale(0.1);
    QCOMPARE(code, 0);
    // getInfo() returns a pointer, so it is checked before the two lines below go through it.
    QVERIFY(validator.getInfo());
    QCOMPARE(validator.getInfo()->category, kPackage);
    QCOMPARE(validator.getInfo()->versionName, QStringLiteral("1.0.13"));
}

// The class is declared with Q_OBJECT in a .cpp file, so its generated .moc has to be included
// here, after the declaration.
ORV_WEBENGINE_TEST_MAIN(TstTwitchLibrary)
#include "tst_twitch_library.moc"
