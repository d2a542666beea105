// libBridgeYouTube as the application loads it: opened from the delivered
// folder (build/Frameworks) by the application's loader with a real dlopen;
// its manifest, versions, titles, actions, the services' lifetime over a
// counting router, the package check of the application's validator, and
// a watching action made through the library, end to end: the real command
// server with the real token publisher, the library's live services, the
// fake cloud and the fake YouTube pages.

#include "../../tests/YoutubeTestSupport.h"

#include "CloudServiceUrlManager.h"
#include "FakeCloudService.h"
#include "FakeYouTubePages.h"
#include "KXPlugin.h"
#include "KxInterfaceRcc.h"
#include "KxPluginLibrary.h"
#include "OrvClock.h"
#include "TestHome.h"
#include "WebEngineTestMain.h"
#include "plugins/builtin/BuiltInRuntimeLoader.h"
#include "plugins/builtin/BuiltInValidator.h"

#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QLoggingCategory>
#include <QtCore/QStandardPaths>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QLabel>

#include <memory>

using namespace YoutubeTest;

namespace {

const QString kPackage = QStringLiteral("com.orvane.youtube");
const QString kToken = QStringLiteral("ya29.library-e2e-token-6b2f");

class CountingRcc : public KxInterfaceRcc
{
public:
    void sendSubjectMessage(const QString&, const QJsonObject&) override {}
    void addExternalTaskHandler(const QString& task, ExternalTaskHandler handler) override
    {
        handlers.insert(task, std::move(handler));
        ++adds;
    }
    void removeExternalTaskHandler(const QString& task) override
    {
        handlers.remove(task);
        ++removes;
    }
    void dispatchEvent(const QJsonObject&) override {}
    void executeEvent(const QJsonObject&, QJsonObject&) override {}
    QMap<QString, ExternalTaskHandler> handlers;
    int adds = 0;
    int removes = 0;
};

} // namespace

class TestYoutubeLibrary : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void manifestVersionsAndTitles();
    void germanTitles();
    void makeWidget_data();
    void makeWidget();
    void startTwiceLeavesOneService();
    void validatorAcceptsThePackage();
    void watchingActionShowsTheFakePagesCount();

private:
    QTemporaryDir m_home;
    FakeCloudService m_cloud;
    FakeYouTubePages m_pages;
    AppSide m_app;
    std::unique_ptr<BuiltInRuntimeLoader> m_loader;
};

void TestYoutubeLibrary::initTestCase()
{
    QVERIFY(useTemporaryHome(m_home));
    LogCapture::install();
    QLoggingCategory::setFilterRules(QStringLiteral("orv.*.debug=true"));
    OrvClock::setScale(0.2);
    QVERIFY(m_cloud.start());
    m_cloud.pointCloudHostsAt();
    QVERIFY(m_pages.start());
    QVERIFY(m_app.start(RemoteRunSecret::value()));
    m_loader = std::make_unique<BuiltInRuntimeLoader>(QStringLiteral("BridgeYouTube"), kPackage);
    QVERIFY(m_loader->load(QStringLiteral("en_US"), QStringLiteral(ORV_FRAMEWORKS_DIR)));
    m_loader->setup(m_app.rcc->listeningPort(),
                    QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), 0);
}

void TestYoutubeLibrary::cleanupTestCase()
{
    m_loader->stopService();
    m_loader.reset();
    QVERIFY(!LogCapture::contains(kToken));
}

void TestYoutubeLibrary::manifestVersionsAndTitles()
{
    QCOMPARE(m_loader->getVersionCode(), 19);
    QCOMPARE(m_loader->getVersionName(), QStringLiteral("1.0.9"));
    const BuiltInSystemPrivate::PackageInfo info = m_loader->getPackageInfo();
    QCOMPARE(info.category, kPackage);
    QCOMPARE(info.title, QStringLiteral("YouTube"));
    QCOMPARE(info.library.source, QStringLiteral("BridgeYouTube"));
    QCOMPARE(info.library.provider, QStringLiteral("youtube"));
    QStringList categories;
    for (const BuiltInSystemPrivate::WidgetInfo& w : info.subnode) {
        categories.append(w.category);
        QCOMPARE(w.type, QStringLiteral("widgets"));
        QVERIFY2(QFile::exists(w.menu_icon), qPrintable(w.menu_icon));
    }
    QCOMPARE(categories, (QStringList{"com.orvane.youtube.follower", "com.orvane.youtube.subscribe",
                                      "com.orvane.youtube.chatbox"}));
    // The layouts of each subnode, their pictures in the library's resources.
    QFile manifest(QStringLiteral(":/YouTube/CategoryConfig.json"));
    QVERIFY(manifest.open(QIODevice::ReadOnly));
    const QJsonArray subnodes = QJsonDocument::fromJson(manifest.readAll()).object().value("subnode").toArray();
    const QList<int> counts{2, 2, 4};
    for (int i = 0; i < 3; ++i) {
        const QJsonArray layouts = subnodes.at(i).toObject().value("layouts").toArray();
        QCOMPARE(int(layouts.size()), counts.at(i));
        for (const QJsonValue& l : layouts)
            QVERIFY2(QFile::exists(l.toObject().value("icon").toString()), qPrintable(l.toObject().value("icon").toString()));
    }
    QMap<QString, QString> titles;
    m_loader->installMapping(titles);
    QCOMPARE(titles, (QMap<QString, QString>{{"LAB_SIDEBAR_GROUP_YT", "YouTube"},
                                             {"LAB_SIDEBAR_YT_MESSAGE", "Message"},
                                             {"LAB_SIDEBAR_YT_WATCH", "Watching Now"},
                                             {"LAB_SIDEBAR_YT_CHATBOX", "Chatbox"}}));
}

void TestYoutubeLibrary::germanTitles()
{
    BuiltInRuntimeLoader german(QStringLiteral("BridgeYouTube"), kPackage);
    QVERIFY(german.load(QStringLiteral("de_DE"), QStringLiteral(ORV_FRAMEWORKS_DIR)));
    QMap<QString, QString> titles;
    german.installMapping(titles);
    QCOMPARE(titles.size(), 4);
    QCOMPARE(titles.value("LAB_SIDEBAR_YT_WATCH"), QStringLiteral("Zuschauer jetzt"));
}

void TestYoutubeLibrary::makeWidget_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<int>("layout");
    QTest::addColumn<QSize>("size");
    QTest::newRow("watching 2x2") << "com.orvane.youtube.follower" << 0 << QSize(308, 224);
    QTest::newRow("watching 2x1") << "com.orvane.youtube.follower" << 1 << QSize(308, 108);
    QTest::newRow("subscribe 2x2") << "com.orvane.youtube.subscribe" << 0 << QSize(308, 224);
    QTest::newRow("subscribe 2x1") << "com.orvane.youtube.subscribe" << 1 << QSize(308, 108);
    QTest::newRow("chat 2x4") << "com.orvane.youtube.chatbox" << 0 << QSize(308, 456);
    QTest::newRow("chat 2x2") << "com.orvane.youtube.chatbox" << 1 << QSize(308, 224);
    QTest::newRow("chat 3x4") << "com.orvane.youtube.chatbox" << 2 << QSize(466, 456);
    QTest::newRow("chat 4x3") << "com.orvane.youtube.chatbox" << 3 << QSize(624, 340);
    QTest::newRow("chat unknown layout") << "com.orvane.youtube.chatbox" << 9 << QSize(308, 456);
    QTest::newRow("other case") << "com.orvane.youtube.Follower" << 0 << QSize();
    QTest::newRow("upper case") << "COM.ORVANE.YOUTUBE.CHATBOX" << 0 << QSize();
    QTest::newRow("package id") << "com.orvane.youtube" << 0 << QSize();
}

void TestYoutubeLibrary::makeWidget()
{
    QFETCH(QString, category);
    QFETCH(int, layout);
    QFETCH(QSize, size);
    std::unique_ptr<KXPlugin> action(m_loader->makeWidget(category, layout));
    QCOMPARE(action != nullptr, size.isValid());
    if (!action)
        return;
    QCOMPARE(action->m_category, category);
    QCOMPARE(action->pluginWidget()->size(), size);
    QCOMPARE(action->propertyWidget()->size(), QSize(824, 234));
}

void TestYoutubeLibrary::startTwiceLeavesOneService()
{
    CountingRcc rcc;
    m_loader->startService(&rcc, QJsonObject());
    QCOMPARE(rcc.adds, 3);
    m_loader->startService(&rcc, QJsonObject());
    QCOMPARE(rcc.removes, 3);
    QCOMPARE(rcc.adds, 6);
    QCOMPARE(rcc.handlers.keys(), (QStringList{"remote.command.query.youtube.chat.url",
                                               "remote.command.query.youtube.subscribe.url",
                                               "remote.command.query.youtube.watching.count"}));
    QJsonObject reply;
    m_loader->executeTask(QJsonObject{{"task", "Suspend"}}, reply);
    QVERIFY(reply.isEmpty());
    m_loader->stopService();
    QVERIFY(rcc.handlers.isEmpty());
}

void TestYoutubeLibrary::validatorAcceptsThePackage()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile manifest(QStringLiteral(":/YouTube/CategoryConfig.json"));
    QVERIFY(manifest.open(QIODevice::ReadOnly));
    QFile out(folder.filePath(QStringLiteral("CategoryConfig.json")));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(manifest.readAll());
    out.close();
    const QString file = KxPluginLibrary::libraryFileName(QStringLiteral("BridgeYouTube"));
    QVERIFY(QFile::copy(QStringLiteral(ORV_FRAMEWORKS_DIR "/") + file, folder.filePath(file)));
    OrvClock::setScale(4.0);
    BuiltInValidator::setProbeProgram(QStringLiteral(PLUGIN_PROBE));
    BuiltInValidator validator;
    const int code = validator.validate(folder.path(), QStringLiteral("CategoryConfig.json"));
    OrvClock::setScale(0.2);
    QCOMPARE(code, 0);
    QVERIFY(validator.getInfo());
    QCOMPARE(validator.getInfo()->category, kPackage);
    QCOMPARE(validator.getInfo()->versionName, QStringLiteral("1.0.9"));
}

void TestYoutubeLibrary::watchingActionShowsTheFakePagesCount()
{
    m_app.host.youtube.insert(QStringLiteral("Amy"), {QStringLiteral("id-amy"), kToken});
    m_pages.setLivePage(QStringLiteral("/live/amy"), QStringLiteral("1,234 watching now"));
    m_cloud.setReply(FakeCloudService::streamsPath(QStringLiteral("id-amy")),
                     QJsonObject{{"streams", QJsonArray{QJsonObject{{"view_count", 3},
                                                                    {"live_url", m_pages.url("/live/amy")}}}}});
    m_loader->startService(m_app.rcc.get(), QJsonObject());
    std::unique_ptr<KXPlugin> action(m_loader->makeWidget(QStringLiteral("com.orvane.youtube.follower"), 0));
    QVERIFY(action);
    QVERIFY(action->init(QStringLiteral("e2e-watching"), QJsonObject()));
    auto* count = action->pluginWidget()->findChild<QLabel*>(QStringLiteral("lblPluginViewerCount"));
    QVERIFY(count);
    // The library's own clock runs unscaled: the pass, the lookup and the
    // page script's first report take some seconds.
    QTRY_COMPARE_WITH_TIMEOUT(count->text(), QStringLiteral("1234"), 90000);
    const auto lookups = m_cloud.requests(FakeCloudService::streamsPath(QStringLiteral("id-amy")));
    QVERIFY(!lookups.isEmpty());
    QCOMPARE(lookups.first().headers.value("authorization"), ("Bearer " + kToken).toLatin1());
    action.reset();
    m_loader->stopService();
    QVERIFY(!LogCapture::contains(kToken));
}

ORV_WEBENGINE_TEST_MAIN(TestYoutubeLibrary)
#include "tst_youtube_library.moc"
